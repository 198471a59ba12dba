/*
 * Queries requests for quote for one fixed participant, the user's own. Since that participant is
 * not a condition on the window, RequestValue supplies its type and ID, and the other values come
 * from the conditions. Spec also turns codes of the reply into display texts, by table for
 * direction, status, place and price type and by function for settlement speed and date. The key
 * handler and the page number check complete what TPagedQueryForm does.
 */
#include "frmRfqQueryForm.h"

#include <QKeyEvent>

#include "HttpParameter.h"
#include "KitCommon.h"
#include "SettlementColumns.h"

namespace {

const char kMeta[] =
    "<Meta><NO_RFQ Type=\"number\" Align=\"right\">询价订单号</NO_RFQ>"
    "<RFQ_DATE Type=\"date\" Align=\"center\" Width=\"100\">询价日期</RFQ_DATE><RFQ_TIME Align=\"center\" Width=\"80\">询价时间</RFQ_TIME>"
    "<BOND_ID Align=\"center\">证券代码</BOND_ID><BOND_NAME Align=\"center\">证券简称</BOND_NAME>"
    "<IFQ_SENDER Align=\"center\" Width=\"90\">询价方</IFQ_SENDER>"
    "<IFQ_RECEIVER Align=\"center\" Width=\"90\">被询价方</IFQ_RECEIVER>"
    "<VOLUMN Type=\"number\" Align=\"right\">数量</VOLUMN><DIRECTION Align=\"center\">买卖方向</DIRECTION>"
    "<STATUS Align=\"center\" Width=\"100\">询价处理状态</STATUS>"
    "<ABSBONDID Align=\"center\">中债代码</ABSBONDID><ABSBONDNAME Align=\"center\">中债简称</ABSBONDNAME>"
    "<ABSTGPLACE Align=\"center\">结算场所</ABSTGPLACE><ABSSPEED Align=\"center\">结算速度</ABSSPEED>"
    "<ABSPRICE Align=\"center\">价格类型</ABSPRICE>"
    "<ABSSETTLEDATE Type=\"date\" Align=\"center\" Width=\"90\">结算日期</ABSSETTLEDATE>"
    "<PRODUCT_TYPE Align=\"center\" Visible=\"false\">产品类型</PRODUCT_TYPE>"
    "<SEQUENCENO PK=\"SEQUENCENO\" Visible=\"false\"></SEQUENCENO></Meta>";

}  // namespace

QuerySpec TRfqQueryForm::Spec() {
  QuerySpec s;
  s.caption = "询价明细查询";
  s.command = 3003;
  s.conditions = {SecurityCategoryCondition(), SecurityCodeCondition({"05", "10"}), DateFromCondition(),
                  DateToCondition(), TraderCondition()};
  // TYPE_COMPANY and NAME_COMPANY have no condition in the list above, so RequestValue must answer
  // both before the base class is asked.
  s.requestOrder = {"TYPE_COMPANY", "NAME_COMPANY", "BOND_TYPE", "BOND_ID", "TRADER", "DATE_START", "DATE_END"};
  // The date order after the lock: a refused date counts as a query.
  s.steps = {"TRADER", kWindowChecks, kPageCheck, kThrottleStep, "DATE_START"};
  // A Computed field gets the whole reply row, so SettlementSpeed and SettlementDate can draw on
  // more than the field they fill. Translated fields name the field first and the caption table
  // second.
  s.reply = {Kept("RFQ_DATE"),     Kept("RFQ_TIME"),   Kept("BOND_ID"),
             Kept("BOND_NAME"),    Kept("IFQ_SENDER"), Kept("IFQ_RECEIVER"),
             Kept("VOLUMN"),       Translated("DIRECTION", "QUOTE_DIRECTION"),
             Translated("STATUS", "RFQ_STATUS"),       Kept("ABSBONDID"),
             Kept("ABSBONDNAME"),  Translated("ABSTGPLACE", "ABS_PLACE"),
             Computed("ABSSPEED", SettlementSpeed),    Translated("ABSPRICE", "ABS_PRICE_TYPE"),
             Computed("ABSSETTLEDATE", SettlementDate), Kept("PRODUCT_TYPE"),
             Kept("NO_RFQ"),       SequenceNo()};
  s.gridName = "XMLGridRfq";
  s.meta = kMeta;
  s.queryButton = {"btnQuery", "查询(&Q)"};
  s.resetButton = {"TeButton2", "重置(&R)"};
  return s;
}

TRfqQueryForm::TRfqQueryForm(QWidget* owner) : TPagedQueryForm(Spec(), owner) {
  // The handler captures only the window, not the loop's name, so both boxes share one behaviour:
  // Enter in the category goes straight to the start date and passes over the code.
  for (const char* name : {"BOND_ID", "BOND_TYPE"})
    Conditions->Combo(name)->OnKeyDown = [this](QObject* Sender, QKeyEvent* Key, bool& Handled) {
      BOND_IDKeyDown(Sender, Key, Handled);
    };
}

void TRfqQueryForm::BOND_IDKeyDown(QObject*, QKeyEvent* Key, bool&) {
  if (Key->key() == Qt::Key_Return || Key->key() == Qt::Key_Enter) Conditions->Date("DATE_START")->setFocus();
}

// The sender is ignored and the text is read from the page box itself, so the outcome depends on
// nothing but what stands there.
void TRfqQueryForm::CheckWindow(const AnsiString&) { CheckIntegerInput(Paging->EdPageNumber->Text(), kBadPageNumber); }

AnsiString TRfqQueryForm::RequestValue(const AnsiString& name) {
  if (name == "TYPE_COMPANY") return "0";
  // The ID is passed on as it comes, without a Trim.
  if (name == "NAME_COMPANY") return GetParticipantIdOfUser();
  // This asks Conditions directly and so bypasses whatever the base class does to a value; the
  // names not handled here still go through it.
  if (name == "BOND_ID") return Conditions->RequestValue(name);
  return TPagedQueryForm::RequestValue(name);
}
