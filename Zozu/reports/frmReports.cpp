/*
 * Describes six statement windows as data: each Spec() returns a filled StatementSpec by value,
 * the form's constructor hands it to TStatementForm, and nothing is queried here. The four quote
 * statements go through QuoteStatement, which joins a field list, a column fragment and an
 * optional settlement part, while the deal and agreement-trade specs are written out in full.
 * Field names and column tags are separate texts, so a renamed or added field has to be changed in
 * both. The two field vectors are built at program start, so Spec() must not be called from
 * another file's static initialiser.
 */
#include "frmReports.h"

namespace {

// A fragment without the Meta root, so it has to stand between an opening tag and a tail that
// closes it. Its six tags match, in name and order, the settlement fields that QuoteStatement
// appends and the deal spec lists.
const char kSettlementMeta[] =
    "<ABSBONDID Align=\"center\">中债代码</ABSBONDID><ABSBONDNAME Align=\"center\">中债简称</ABSBONDNAME>"
    "<ABSTGPLACE Align=\"center\">结算场所</ABSTGPLACE><ABSSPEED Align=\"center\">结算速度</ABSSPEED>"
    "<ABSPRICE Align=\"center\">价格类型</ABSPRICE><ABSSETTLEDATE Type=\"date\" Align=\"center\" Width=\"90\">结算日期</ABSSETTLEDATE>";

// The first character of volumeWidth is read, so it may be empty but not null. Empty leaves the
// Width attribute out; "100" puts it on six columns, the four quantities and both traders.
AnsiString QuoteMeta(const char* volumeWidth) {
  const AnsiString w = volumeWidth[0] ? AnsiString(" Width=\"") + volumeWidth + "\"" : AnsiString();
  return "<BOND_ID Align=\"center\">证券代码</BOND_ID><BOND_NAME Align=\"center\">证券简称</BOND_NAME>"
         "<PRICE_BUY Type=\"number\" Align=\"right\">买入报价</PRICE_BUY>"
         "<VOL_BUY Type=\"number\" Align=\"right\"" + w + ">买入报价数量</VOL_BUY>"
         "<VOL_DEAL_BUY Type=\"number\" Align=\"right\"" + w + ">买入成交数量</VOL_DEAL_BUY>"
         "<TRADER_BUY Align=\"center\"" + w + ">买入报价交易员</TRADER_BUY>"
         "<PRICE_SELL Type=\"number\" Align=\"right\">卖出报价</PRICE_SELL>"
         "<VOL_SELL Type=\"number\" Align=\"right\"" + w + ">卖出报价数量</VOL_SELL>"
         "<VOL_DEAL_SELL Type=\"number\" Align=\"right\"" + w + ">卖出成交数量</VOL_DEAL_SELL>"
         "<TRADER_SELL Align=\"center\"" + w + ">卖出报价交易员</TRADER_SELL>";
}

// Closes the Meta element, so it has to come last. SEQUENCENO is the key column, yet it stands in
// none of the field lists here.
const char kHiddenTail[] =
    "<BOND_TYPE Visible=\"false\"></BOND_TYPE><SEQUENCENO PK=\"SEQUENCENO\" Visible=\"false\">序号</SEQUENCENO></Meta>";

// The same ten names in the same order as the tags of QuoteMeta.
const std::vector<AnsiString> kQuoteFields = {"BOND_ID",   "BOND_NAME", "PRICE_BUY",  "VOL_BUY",       "VOL_DEAL_BUY",
                                              "TRADER_BUY", "PRICE_SELL", "VOL_SELL", "VOL_DEAL_SELL", "TRADER_SELL"};

// Pairs with MarketMeta: the quoting party opens each side here, where kQuoteFields closes each
// side with the trader.
const std::vector<AnsiString> kMarketFields = {"BOND_ID",     "BOND_NAME",    "COMPANY_BUY", "PRICE_BUY",
                                               "VOL_BUY",     "VOL_DEAL_BUY", "COMPANY_SELL", "PRICE_SELL",
                                               "VOL_SELL",    "VOL_DEAL_SELL"};

// True sets a width of 80 on both party columns and 90 on the four quantity columns; false leaves
// these six without a Width.
AnsiString MarketMeta(bool widths) {
  const AnsiString party = widths ? " Width=\"80\"" : "", volume = widths ? " Width=\"90\"" : "";
  return "<BOND_ID Align=\"center\">证券代码</BOND_ID><BOND_NAME Align=\"center\">证券简称</BOND_NAME>"
         "<COMPANY_BUY Align=\"center\"" + party + ">买入报价方</COMPANY_BUY>"
         "<PRICE_BUY Type=\"number\" Align=\"right\">买入报价</PRICE_BUY>"
         "<VOL_BUY Type=\"number\" Align=\"right\"" + volume + ">买入报价数量</VOL_BUY>"
         "<VOL_DEAL_BUY Type=\"number\" Align=\"right\"" + volume + ">买入成交数量</VOL_DEAL_BUY>"
         "<COMPANY_SELL Align=\"center\"" + party + ">卖出报价方</COMPANY_SELL>"
         "<PRICE_SELL Type=\"number\" Align=\"right\">卖出报价</PRICE_SELL>"
         "<VOL_SELL Type=\"number\" Align=\"right\"" + volume + ">卖出报价数量</VOL_SELL>"
         "<VOL_DEAL_SELL Type=\"number\" Align=\"right\"" + volume + ">卖出成交数量</VOL_DEAL_SELL>";
}

// A quote statement: the reply fields, then the settlement fields where settled, then the
// security type; the columns likewise, then the hidden tail; code and name offer the security
// information.
StatementSpec QuoteStatement(const char* caption, int command, const std::vector<AnsiString>& fields,
                             const AnsiString& columns, bool settled, StatementSpec::DirectionRule direction,
                             PrintFormKind print) {
  StatementSpec s;
  s.caption = caption;
  s.command = command;
  s.fields = fields;
  // One flag decides the fields, the columns and the conversion, which keeps the three in step. On
  // ten base fields a settled statement ends with 10 + 6 + 1 = 17 fields, an unsettled one with
  // 11.
  if (settled)
    for (const char* f : {"ABSBONDID", "ABSBONDNAME", "ABSTGPLACE", "ABSSPEED", "ABSPRICE", "ABSSETTLEDATE"})
      s.fields.push_back(f);
  s.fields.push_back("BOND_TYPE");
  s.meta = "<Meta>" + columns + (settled ? kSettlementMeta : "") + kHiddenTail;
  s.direction = direction;
  s.convertSettlement = settled;
  s.infoColumns = {"BOND_ID", "BOND_NAME"};
  s.print = print;
  return s;
}

}  // namespace

StatementSpec TDealReportForm::Spec() {
  StatementSpec s;
  s.caption = "本方成交明细表";
  s.command = 3062;
  s.fields = {"DATE",      "BOND_ID",   "BOND_NAME",  "ACCOUNT",  "DIRECTION",  "RIVAL",
              "PRICE",     "PROFITRATIO", "VOL_DEAL", "TRADER",   "ABSBONDID",  "ABSBONDNAME",
              "ABSTGPLACE", "ABSSPEED", "ABSPRICE",   "ABSSETTLEDATE", "BOND_TYPE", "CP_TYPE"};
  // The AnsiString wrapper is needed because two C strings cannot be joined with +. CP_TYPE needs
  // a hidden column too, so the tail is spelled out here in place of kHiddenTail.
  s.meta = AnsiString(
               "<Meta><DATE Type=\"date\" Align=\"center\">成交日期</DATE><BOND_ID Align=\"center\">证券代码</BOND_ID>"
               "<BOND_NAME Align=\"center\">证券简称</BOND_NAME><ACCOUNT Align=\"center\" Width=\"90\">成交账户</ACCOUNT>"
               "<DIRECTION Align=\"center\">买卖方向</DIRECTION><RIVAL Align=\"center\" Width=\"80\">对手方</RIVAL>"
               "<PRICE Type=\"number\" Align=\"right\">成交净价</PRICE>"
               "<PROFITRATIO Type=\"number\" Align=\"right\" Width=\"80\">到期收益率</PROFITRATIO>"
               "<VOL_DEAL Type=\"number\" Align=\"right\">成交量</VOL_DEAL><TRADER Align=\"center\">交易员</TRADER>") +
           kSettlementMeta +
           "<BOND_TYPE Visible=\"false\"></BOND_TYPE><CP_TYPE Visible=\"false\"></CP_TYPE>"
           "<SEQUENCENO PK=\"SEQUENCENO\" Type=\"number\" Align=\"right\" Visible=\"false\">序号</SEQUENCENO></Meta>";
  s.dateLabel = "日期：";
  s.directionAndAccount = true;
  s.convertDirection = true;
  s.convertSettlement = true;
  // Only the name column is listed; the other specs here list the code as well.
  s.infoColumns = {"BOND_NAME"};
  s.infoName = "StockInfo";
  s.infoCaption = "证券信息(&S)";
  s.print = PrintFormKind::Deal;
  return s;
}

// Unsettled, so 11 fields. QuoteStatement takes no infoCaption, so it is set on the returned spec.
StatementSpec TIFQReportForm::Spec() {
  StatementSpec s = QuoteStatement("本方待定报价明细表", 3061, kQuoteFields, QuoteMeta(""), false,
                                   StatementSpec::BuySideSet, PrintFormKind::Ifq);
  s.infoCaption = "证券信息";
  return s;
}

// Shares kQuoteFields with the pending quotes but adds the settlement part, which makes 17 fields.
StatementSpec TBOQReportForm::Spec() {
  return QuoteStatement("本方确定报价明细表", 3060, kQuoteFields, QuoteMeta("100"), true, StatementSpec::OneSideOnly,
                        PrintFormKind::Boq);
}

// Eleven fields and no settlement part, so convertSettlement keeps its default. Of the six specs
// this one alone sets guarded.
StatementSpec TCurbReportForm::Spec() {
  StatementSpec s;
  s.caption = "本方协议交易明细表";
  s.command = 3063;
  s.fields = {"DATE", "BOND_ID", "BOND_NAME", "ACCOUNT", "DIRECTION", "RIVAL", "PRICE", "PROFITRATIO", "VOL_DEAL",
              "TRADER", "BOND_TYPE"};
  s.meta =
      "<Meta><DATE Type=\"date\" Align=\"center\">成交日期</DATE><BOND_ID Align=\"center\">证券代码</BOND_ID>"
      "<BOND_NAME Align=\"center\">证券简称</BOND_NAME><ACCOUNT Align=\"center\">本方成交账户</ACCOUNT>"
      "<DIRECTION Align=\"center\">买卖方向</DIRECTION><RIVAL Align=\"center\">客户成交账户</RIVAL>"
      "<PRICE Type=\"number\" Align=\"right\">成交净价</PRICE><PROFITRATIO Type=\"number\" Align=\"right\">到期收益率</PROFITRATIO>"
      "<VOL_DEAL Type=\"number\" Align=\"right\">成交量</VOL_DEAL><TRADER Align=\"center\">交易员</TRADER>"
      "<BOND_TYPE Visible=\"false\"></BOND_TYPE>"
      "<SEQUENCENO PK=\"SEQUENCENO\" Type=\"number\" Visible=\"false\">序号</SEQUENCENO></Meta>";
  s.directionAndAccount = true;
  s.convertDirection = true;
  s.guarded = true;
  s.infoColumns = {"BOND_ID", "BOND_NAME"};
  s.print = PrintFormKind::Curb;
  return s;
}

// The argument of MarketMeta governs widths only; the settlement columns come from the separate
// flag after it.
StatementSpec TMarketBOQReportForm::Spec() {
  return QuoteStatement("市场确定报价明细表", 3065, kMarketFields, MarketMeta(true), true, StatementSpec::NoDirection,
                        PrintFormKind::MarketBoq);
}

StatementSpec TMarketIFQReportForm::Spec() {
  return QuoteStatement("市场待定报价明细表", 3066, kMarketFields, MarketMeta(false), false,
                        StatementSpec::NoDirection, PrintFormKind::MarketIfq);
}
