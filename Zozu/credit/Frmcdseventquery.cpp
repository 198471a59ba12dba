/*
 * Supplies the base query window with one constant description of caption, kind letter and
 * columns, held in a function-local static so that it is built once, on first use.
 */
#include "Frmcdseventquery.h"

const CDSDeclarationKind& TCDSEventQuery::Kind() {
  static const CDSDeclarationKind kind{
      "信用事件申报查询", "i", "FRONTFEE",
      {{"EVENT_DATE", "<EVENT_DATE Type=\"date\" Align=\"center\">信用事件支付日</EVENT_DATE>"},
       {"EVENT_AMOUNT", "<EVENT_AMOUNT Align=\"center\">信用事件支付金额</EVENT_AMOUNT>"},
       {"TOTAL_VALUE", "<TOTAL_VALUE Align=\"center\">支付债务面值合计</TOTAL_VALUE>"},
       {"STATUS", "<STATUS Width=\"110\" Align=\"center\">申报状态</STATUS>"}}};
  return kind;
}

TCDSEventQuery::TCDSEventQuery(QWidget* owner) : TCDSDeclarationQuery(Kind(), owner) {}
