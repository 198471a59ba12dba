/*
 * Describes the agreement trade query as data for the paged base form, and adds one piece of
 * keyboard handling on top. The base is built from the description first; only then are the
 * condition boxes there to be given their key handler.
 */
#include "frmCurbQueryForm.h"

#include <QKeyEvent>

namespace {

// The columns stand in display order, with the deal and order numbers first, while the reply list
// in Spec has those numbers near its end. The two are matched by name, so each order can change
// alone.
const char kMeta[] =
    "<Meta><NO_DEAL Align=\"right\" Type=\"number\">成交编号</NO_DEAL>"
    "<NO_BUY Align=\"right\" Type=\"number\">买入订单号</NO_BUY><NO_SELL Align=\"right\" Type=\"number\">卖出订单号</NO_SELL>"
    "<DEAL_DATE Type=\"date\" Align=\"center\">成交日期</DEAL_DATE><DEAL_TIME Align=\"center\">成交时间</DEAL_TIME>"
    "<ID Align=\"center\">本方账户</ID><FIRMID_LOCAL Align=\"center\">本方交易单元号</FIRMID_LOCAL>"
    "<CUSTOMERID Align=\"center\">客户账户</CUSTOMERID><FIRM_ID Align=\"center\">客户交易单元号</FIRM_ID>"
    "<BOND_ID Align=\"center\">证券代码</BOND_ID><BOND_NAME Align=\"center\">证券简称</BOND_NAME>"
    "<DIR Align=\"center\">买卖方向</DIR><DEAL_PRICE Type=\"number\" Align=\"right\">成交价格</DEAL_PRICE>"
    "<DEAL_VOL Type=\"number\" Align=\"right\">成交数量</DEAL_VOL><DEAL_SUM Type=\"number\" Align=\"right\">成交金额</DEAL_SUM>"
    "<MEMO>备注</MEMO><PRODUCT_TYPE Visible=\"false\" Align=\"center\">产品类型</PRODUCT_TYPE>"
    "<SEQUENCENO PK=\"SEQUENCENO\" Visible=\"false\"></SEQUENCENO></Meta>";

}  // namespace

QuerySpec TCurbQueryForm::Spec() {
  QuerySpec s;
  s.caption = "协议交易查询";
  s.command = 3005;
  // Held in local variables so that their label names can be set before they are copied into the
  // condition list.
  QueryCondition type = ParticipantTypeCondition(), participant = ParticipantCondition();
  type.labelName = "LableTypeCompany";
  participant.labelName = "LableIDCompany";
  s.conditions = {SecurityCategoryCondition(), SecurityCodeCondition({"05", "10"}), type, participant,
                  DateFromCondition(), DateToCondition(), TraderCondition()};
  s.requestOrder = {"TYPE_COMPANY", "NAME_COMPANY", "BOND_TYPE", "BOND_ID", "TRADER", "DATE_START", "DATE_END"};
  // The lock counts every click, also one that its checks then refuse.
  s.steps = {kThrottleStep, "TRADER", "DATE_START", kPageCheck};
  s.reply = {Kept("DEAL_DATE"), Kept("DEAL_TIME"), Kept("ID"), Kept("FIRMID_LOCAL"), Kept("CUSTOMERID"),
             Kept("FIRM_ID"), Kept("BOND_ID"), Kept("BOND_NAME"), Translated("DIR", "QUOTE_DIRECTION"),
             Kept("DEAL_PRICE"), Kept("DEAL_VOL"), Kept("DEAL_SUM"), Kept("PRODUCT_TYPE"), Kept("MEMO"),
             Kept("NO_BUY"), Kept("NO_SELL"), Kept("NO_DEAL"), SequenceNo()};
  s.gridName = "XMLGridCurb";
  s.meta = kMeta;
  s.queryButton = {"BtnQuery", "查询(&Q)"};
  s.resetButton = {"BtnClear", "重置(&R)"};
  s.ownParticipantOutsideMSJ = true;
  return s;
}

TCurbQueryForm::TCurbQueryForm(QWidget* owner) : TPagedQueryForm(Spec(), owner) {
  // Both names must be among the conditions in Spec, as the boxes are used without a null check.
  // The handler captures this, so it is valid only while the form lives.
  for (const char* name : {"BOND_ID", "BOND_TYPE"})
    Conditions->Combo(name)->OnKeyDown = [this](QObject* Sender, QKeyEvent* Key, bool& Handled) {
      BOND_IDKeyDown(Sender, Key, Handled);
    };
}

void TCurbQueryForm::BOND_IDKeyDown(QObject*, QKeyEvent* Key, bool&) {
  // Qt reports the main key as Key_Return and the keypad's as Key_Enter, so both are tested. Focus
  // moves to the button, but the query is not started here.
  if (Key->key() == Qt::Key_Return || Key->key() == Qt::Key_Enter) QueryButton->setFocus();
}
