/*
 * Describes the firm quote query as data: the conditions asked for, the request's field order, the
 * checks before sending, the reply's fields and the grid's columns. The base form receives this
 * description at construction and the class adds no behaviour of its own. Fields are tied together
 * by name across the lists, so a renamed field must change in each list that uses it.
 */
#include "frmBOQQueryForm.h"

#include "KitCommon.h"
#include "SettlementColumns.h"

namespace {

// The element names match the reply fields in Spec, and the text inside each is the column's
// heading. ABSSPEED has no number type because its cells hold text such as T+1.
const char kMeta[] =
    "<Meta><IFQ_DATE Type=\"date\" Align=\"center\">报价日期</IFQ_DATE><IFQ_TIME Align=\"center\">报价时间</IFQ_TIME>"
    "<BOND_ID Align=\"center\">证券代码</BOND_ID><BOND_NAME Align=\"center\">证券简称</BOND_NAME>"
    "<BUY_COMPANYID Align=\"center\" Width=\"90\">买入报价方</BUY_COMPANYID>"
    "<BUY_PRICE Type=\"number\" Align=\"right\" Width=\"100\">买入价（净价）</BUY_PRICE>"
    "<BUY_VOL Type=\"number\" Align=\"right\" Width=\"110\">买入数量（千元面额/份）</BUY_VOL>"
    "<BUY_DEAL_VOL Type=\"number\" Align=\"right\" Width=\"100\">买入成交数量</BUY_DEAL_VOL>"
    "<BUY_FULLPRICE Type=\"number\" Align=\"right\" Width=\"80\">买入全价</BUY_FULLPRICE>"
    "<BUY_PROFITRATIO Type=\"number\" Align=\"right\" Width=\"100\">买入到期收益率</BUY_PROFITRATIO>"
    "<SELL_COMPANYID Align=\"center\" Width=\"80\">卖出报价方</SELL_COMPANYID>"
    "<SELL_PRICE Type=\"number\" Align=\"right\" Width=\"90\">卖出价（净价）</SELL_PRICE>"
    "<SELL_VOL Type=\"number\" Align=\"right\" Width=\"110\">卖出数量（千元面额/份）</SELL_VOL>"
    "<SELL_DEAL_VOL Type=\"number\" Align=\"right\" Width=\"100\">卖出成交数量</SELL_DEAL_VOL>"
    "<SELL_FULLPRICE Type=\"number\" Align=\"right\" Width=\"80\">卖出全价</SELL_FULLPRICE>"
    "<SELL_PROFITRATIO Type=\"number\" Align=\"right\" Width=\"100\">卖出到期收益率</SELL_PROFITRATIO>"
    "<INTEREST Type=\"number\" Align=\"right\">应计利息</INTEREST><STATUS Align=\"center\">状态</STATUS>"
    "<ABSBONDID Align=\"center\">中债代码</ABSBONDID><ABSBONDNAME Align=\"center\">中债简称</ABSBONDNAME>"
    "<ABSTGPLACE Align=\"center\">结算场所</ABSTGPLACE><ABSSPEED Align=\"center\">结算速度</ABSSPEED>"
    "<ABSPRICE Align=\"center\">价格类型</ABSPRICE>"
    "<ABSSETTLEDATE Type=\"date\" Align=\"center\" Width=\"90\">结算日期</ABSSETTLEDATE>"
    "<PRODUCT_TYPE Align=\"center\" Width=\"-1\">产品类型</PRODUCT_TYPE><BOND_TYPE Width=\"-1\">证券类别</BOND_TYPE>"
    "<NO_BUY Align=\"right\" Type=\"number\" Width=\"90\">买入订单号</NO_BUY>"
    "<NO_SELL Align=\"right\" Type=\"number\" Width=\"90\">卖出订单号</NO_SELL>"
    "<SEQUENCENO PK=\"SEQUENCENO\" Visible=\"false\">序号</SEQUENCENO></Meta>";

}  // namespace

// Static because the constructor calls it before the base form, and so the object, exists.
QuerySpec TBOQQueryForm::Spec() {
  QuerySpec s;
  s.caption = "确定报价查询";
  s.command = 3001;
  s.conditions = {SecurityCategoryCondition(), SecurityCodeCondition({"10", "04", "05"}), ParticipantTypeCondition(),
                  ParticipantCondition(),      DateFromCondition(),     DateToCondition(),
                  TraderCondition()};
  // The order of the request differs from that of the conditions on screen: the participant fields
  // come first here, the security fields there.
  s.requestOrder = {"TYPE_COMPANY", "NAME_COMPANY", "BOND_TYPE", "BOND_ID", "TRADER", "DATE_START", "DATE_END"};
  // The throttle comes last, after the checks, unlike in the agreement trade query, where it comes
  // first.
  s.steps = {"TRADER", "DATE_START", kPageCheck, kThrottleStep};
  // Prices pass through PriceText; the Translated fields name the table their codes are looked up
  // in. Settlement speed and date depend on ABSTGPLACE as well: with place 1 both are empty, while
  // at another place a speed of 1 shows as T+1.
  s.reply = {Kept("IFQ_DATE"), Kept("IFQ_TIME"), Kept("BOND_ID"), Kept("BOND_NAME"), Kept("BUY_COMPANYID"),
             Computed("BUY_PRICE", [](const ReplyRow& r) { return PriceText(r.Value("BUY_PRICE")); }), Kept("BUY_VOL"), Kept("BUY_DEAL_VOL"), Kept("BUY_FULLPRICE"),
             Kept("BUY_PROFITRATIO"), Kept("SELL_COMPANYID"), Computed("SELL_PRICE", [](const ReplyRow& r) { return PriceText(r.Value("SELL_PRICE")); }), Kept("SELL_VOL"),
             Kept("SELL_DEAL_VOL"), Kept("SELL_FULLPRICE"), Kept("SELL_PROFITRATIO"), Kept("INTEREST"),
             Translated("STATUS", "ORDER_STATUS"), Kept("ABSBONDID"), Kept("ABSBONDNAME"),
             Translated("ABSTGPLACE", "ABS_PLACE"), Computed("ABSSPEED", SettlementSpeed),
             Translated("ABSPRICE", "ABS_PRICE_TYPE"), Computed("ABSSETTLEDATE", SettlementDate), Kept("PRODUCT_TYPE"),
             Kept("BOND_TYPE"), Kept("NO_BUY"), Kept("NO_SELL"), SequenceNo()};
  s.gridName = "XMLGridBoq";
  s.meta = kMeta;
  return s;
}

TBOQQueryForm::TBOQQueryForm(QWidget* owner) : TPagedQueryForm(Spec(), owner) {}
