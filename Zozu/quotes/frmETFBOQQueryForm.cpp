/*
 * Describes the warrant firm quote query as data and leaves the paging, request and grid to
 * TPagedQueryForm. Spec names the conditions shown, the order in which their values enter the
 * request, the checks before sending and the fields of the reply. The constructor passes that
 * description to the base class and then takes the security category out of sight. A field name
 * must agree wherever it occurs, because the parts of the description refer to each other by name.
 */
#include "frmETFBOQQueryForm.h"

#include "Controls.h"

namespace {

// Each element name matches a field in the reply list of Spec. The order differs on purpose of
// display: the order numbers lead here but come near the end of the reply. Columns marked
// Visible="false" are described without being shown.
const char kMeta[] =
    "<Meta><NO_BUY Type=\"number\" Align=\"right\" Width=\"100\">买入订单号</NO_BUY>"
    "<NO_SELL Type=\"number\" Align=\"right\" Width=\"100\">卖出订单号</NO_SELL>"
    "<IFQ_DATE Type=\"date\" Align=\"center\" Width=\"100\">报价日期</IFQ_DATE><IFQ_TIME Align=\"center\" Width=\"100\">报价时间</IFQ_TIME>"
    "<BOND_ID Align=\"center\" Width=\"100\">证券代码</BOND_ID><BOND_NAME Align=\"center\" Width=\"100\">证券名称</BOND_NAME>"
    "<BUY_COMPANYID Align=\"center\" Width=\"100\">买入报价方</BUY_COMPANYID>"
    "<BUY_PRICE Type=\"number\" Align=\"right\" Width=\"100\">买入价（净价）</BUY_PRICE>"
    "<BUY_VOL Type=\"number\" Align=\"right\" Width=\"100\">买入数量（份）</BUY_VOL>"
    "<BUY_DEAL_VOL Type=\"number\" Align=\"right\" Width=\"100\">买入成交数量</BUY_DEAL_VOL>"
    "<SELL_COMPANYID Align=\"center\" Width=\"100\">卖出报价方</SELL_COMPANYID>"
    "<SELL_PRICE Type=\"number\" Align=\"right\" Width=\"100\">卖出价（净价）</SELL_PRICE>"
    "<SELL_VOL Type=\"number\" Align=\"right\" Width=\"100\">卖出数量（份）</SELL_VOL>"
    "<SELL_DEAL_VOL Type=\"number\" Align=\"right\" Width=\"100\">卖出成交数量</SELL_DEAL_VOL>"
    "<STATUS Align=\"center\" Width=\"100\">状态</STATUS>"
    "<PRODUCT_TYPE Align=\"center\" Visible=\"false\">产品类型</PRODUCT_TYPE>"
    "<BOND_TYPE Visible=\"false\">证券类别</BOND_TYPE>"
    "<BUY_FULLPRICE Type=\"number\" Align=\"right\" Visible=\"false\">买入全价</BUY_FULLPRICE>"
    "<BUY_PROFITRATIO Type=\"number\" Align=\"right\" Visible=\"false\">买入到期收益率</BUY_PROFITRATIO>"
    "<SELL_FULLPRICE Type=\"number\" Align=\"right\" Visible=\"false\">卖出全价</SELL_FULLPRICE>"
    "<SELL_PROFITRATIO Type=\"number\" Align=\"right\" Visible=\"false\">卖出到期收益率</SELL_PROFITRATIO>"
    "<INTEREST Type=\"number\" Align=\"right\" Visible=\"false\">应计利息</INTEREST>"
    "<SEQUENCENO PK=\"SEQUENCENO\" Visible=\"false\">序号</SEQUENCENO></Meta>";

}  // namespace

// Static because the constructor needs the result as an argument for the base class, before this
// object's own part exists.
QuerySpec TETFBOQQueryForm::Spec() {
  QuerySpec s;
  s.caption = "权证确定报价查询";
  s.command = 3101;
  s.conditions = {SecurityCategoryCondition(),
                  WarrantCodeCondition(),
                  ParticipantTypeCondition("TYPE_COMPANY", "交易商类型："),
                  ParticipantCondition("NAME_COMPANY", "交易商代码："),
                  DateFromCondition(),
                  DateToCondition(),
                  TraderCondition()};
  // This order is independent of the order on screen: the trader stands last among the conditions
  // but goes before the dates in the request.
  s.requestOrder = {"TYPE_COMPANY", "NAME_COMPANY", "BOND_TYPE", "BOND_ID", "TRADER", "DATE_START", "DATE_END"};
  s.steps = {"TRADER", "DATE_START", kPageCheck, kThrottleStep};
  // STATUS is the one field translated, through ORDER_STATUS; the other named fields are kept as
  // received.
  s.reply = {Kept("IFQ_DATE"), Kept("IFQ_TIME"), Kept("BOND_ID"), Kept("BOND_NAME"), Kept("BUY_COMPANYID"),
             Kept("BUY_PRICE"), Kept("BUY_VOL"), Kept("BUY_DEAL_VOL"), Kept("BUY_FULLPRICE"),
             Kept("BUY_PROFITRATIO"), Kept("SELL_COMPANYID"), Kept("SELL_PRICE"), Kept("SELL_VOL"),
             Kept("SELL_DEAL_VOL"), Kept("SELL_FULLPRICE"), Kept("SELL_PROFITRATIO"), Kept("INTEREST"),
             Translated("STATUS", "ORDER_STATUS"), Kept("PRODUCT_TYPE"), Kept("BOND_TYPE"), Kept("NO_BUY"),
             Kept("NO_SELL"), SequenceNo()};
  s.gridName = "XMLGridBoq";
  s.meta = kMeta;
  return s;
}

TETFBOQQueryForm::TETFBOQQueryForm(QWidget* owner) : TPagedQueryForm(Spec(), owner) {
  // The security category is carried, not chosen.
  for (QWidget* w : {static_cast<QWidget*>(Conditions->Combo("BOND_TYPE")),
                     static_cast<QWidget*>(Conditions->Label("BOND_TYPE"))}) {
    // Only the two controls are put away. BOND_TYPE remains a condition, and requestOrder still
    // names it, so removing it from Spec would break the request.
    w->setEnabled(false);
    w->hide();
  }
  Conditions->CloseUp();  // the carried category leaves no gap
}
