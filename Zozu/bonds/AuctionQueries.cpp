/*
 * Describes three paged auction queries as data and leaves running them to the paged query form.
 * AuctionSpec fills in what they share, and each Spec adds the order of the request values, the
 * fields of the reply and the grid's columns. The query by kind sends 3205 with its kind in front;
 * the deal query serves two windows, bids under 3206 and awards under 3204, chosen by one flag.
 * Each constructor then hides the conditions its window does not show, which needs the base form
 * to be built first.
 */
#include "AuctionQueries.h"

namespace {

// The products an auction query offers.
const std::vector<AnsiString> kAuctionProducts = {"01", "03", "06", "21"};

// The columns stand in display order, which differs from the reply's: QUOTE_DATE is second here
// but sixth in the reply. The two are matched by name, so a column renamed here must be renamed in
// the reply list of TAuctionKindQuery::Spec.
const char kKindMeta[] =
    "<Meta><AUCTION_DATE Type=\"date\" Align=\"center\">竞买预约日</AUCTION_DATE>"
    "<QUOTE_DATE Type=\"date\" Align=\"center\" Width=\"90\">竞买申报日</QUOTE_DATE>"
    "<ORDERNO Type=\"number\" Align=\"center\" Width=\"100\">竞买编号</ORDERNO>"
    "<BONDID Align=\"center\" Width=\"90\">证券代码</BONDID><NAME Align=\"center\" Width=\"90\">证券简称</NAME>"
    "<QTY Type=\"number\" Align=\"center\" Width=\"90\">数量</QTY>"
    "<PRICE Type=\"number\" Align=\"center\" Width=\"90\">价格</PRICE>"
    "<ACCOUNTID Align=\"center\" Width=\"90\">账户</ACCOUNTID><STATUS Align=\"center\">状态</STATUS>"
    "<DIR Align=\"center\">方向</DIR><WAY Align=\"center\" Width=\"90\">竞买方式</WAY>"
    "<COMPANY Align=\"center\" Width=\"90\">债券交易参与人</COMPANY>"
    "<TRADER Align=\"center\" Width=\"90\">交易员</TRADER><SETTLE Align=\"center\" Width=\"90\">结算方式</SETTLE>"
    "<SEQUENCENO PK=\"SEQUENCENO\" Visible=\"false\"></SEQUENCENO></Meta>";

// ORDERNO is the number of the deal here and AUCTIONNO that of the auction, whereas in the other
// two column sets ORDERNO is the auction's number.
const char kAwardMeta[] =
    "<Meta><AUCTION_DATE Type=\"date\" Align=\"center\" Width=\"90\">竞买预约日</AUCTION_DATE>"
    "<QUOTE_DATE Type=\"date\" Align=\"center\" Width=\"90\">竞买申报日</QUOTE_DATE>"
    "<AUCTIONNO Type=\"number\" Align=\"center\" Width=\"64\">竞买编号</AUCTIONNO>"
    "<ORDERNO Type=\"number\" Align=\"center\" Width=\"64\">成交编号</ORDERNO>"
    "<BONDID Align=\"center\" Width=\"90\">证券代码</BONDID><BONDNAME Align=\"center\" Width=\"90\">证券名称</BONDNAME>"
    "<DIR Align=\"center\" Width=\"90\">买卖方向</DIR><ACCOUNTID Align=\"left\" Width=\"90\">账户</ACCOUNTID>"
    "<FIRMID Align=\"center\" Width=\"90\">席位</FIRMID><PRICE Type=\"number\" Align=\"center\" Width=\"90\">价格</PRICE>"
    "<QTY Type=\"number\" Align=\"center\" Width=\"90\">数量</QTY>"
    "<S_COMPANY Align=\"center\" Width=\"90\">申报交易商</S_COMPANY><S_TRADER Align=\"center\" Width=\"90\">申报交易员</S_TRADER>"
    "<B_COMPANY Align=\"center\" Width=\"90\">竞标交易商</B_COMPANY><B_TRADER Align=\"center\" Width=\"90\">竞标交易员</B_TRADER>"
    "<WAY Align=\"center\" Width=\"90\">竞买方式</WAY><SETTLE Align=\"center\" Width=\"90\">结算方式</SETTLE>"
    "<SEQUENCENO PK=\"SEQUENCENO\" Visible=\"false\"></SEQUENCENO></Meta>";

// The bid number SB_NO is the row key, so these columns have no hidden SEQUENCENO and the reply
// list for bids does not end with SequenceNo().
const char kBidMeta[] =
    "<Meta><SB_NO PK=\"SB_NO\" Type=\"number\" Align=\"center\" Width=\"90\">申报编号</SB_NO>"
    "<AUCTION_DATE Type=\"date\" Align=\"center\" Width=\"90\">竞买预约日</AUCTION_DATE>"
    "<SB_DATE Type=\"date\" Align=\"center\" Width=\"90\">竞买申报日</SB_DATE>"
    "<ORDERNO Type=\"number\" Align=\"center\" Width=\"64\">竞买编号</ORDERNO>"
    "<BONDID Align=\"center\" Width=\"90\">证券代码</BONDID><BONDNAME Align=\"center\" Width=\"90\">证券简称</BONDNAME>"
    "<QTY Type=\"number\" Align=\"center\" Width=\"90\">数量</QTY>"
    "<REPLY_PRICE Type=\"number\" Align=\"center\" Width=\"90\">价格</REPLY_PRICE>"
    "<DIR Align=\"left\" Width=\"90\">买卖方向</DIR>"
    "<MIN_PRICE Type=\"number\" Align=\"center\" Width=\"90\">价格区间</MIN_PRICE>"
    "<BEST_PRICE Type=\"number\" Align=\"center\" Width=\"90\">最优价</BEST_PRICE>"
    "<STATUS Align=\"left\" Width=\"60\">状态</STATUS>"
    "<ACCOUNTID Align=\"left\" Width=\"110\">应价方证券账户</ACCOUNTID>"
    "<FIRMID Align=\"center\" Width=\"90\">应价方交易单元号</FIRMID>"
    "<ISNICKED Align=\"left\" Width=\"60\">是否匿名</ISNICKED>"
    "<WAY Align=\"center\" Width=\"90\">竞买方式</WAY><SETTLE Align=\"center\" Width=\"90\">结算方式</SETTLE>"
    "<S_COMPANY Align=\"center\" Width=\"110\">发起方债券交易参与人</S_COMPANY>"
    "<S_TRADER Align=\"center\" Width=\"110\">发起方交易员</S_TRADER>"
    "<B_COMPANY Align=\"center\" Width=\"110\">应价方债券交易参与人</B_COMPANY>"
    "<B_TRADER Align=\"center\" Width=\"110\">应价方交易员</B_TRADER></Meta>";

// The conditions the auction queries share; only the security code is shown.
std::vector<QueryCondition> AuctionConditions() {
  // The code condition starts without products of its own and is then limited to the four auction
  // products.
  QueryCondition codes = SecurityCodeCondition({});
  codes.onlyProducts = kAuctionProducts;
  return {SecurityCategoryCondition(), codes, ParticipantCondition("NAME_COMPANY", "对手方交易商代码："),
          DateFromCondition("DATE_START", "开始日期："), DateToCondition()};
}

// Sets only what the queries have in common; requestOrder, reply and meta stay empty and must be
// filled by the caller, as both Spec methods do.
QuerySpec AuctionSpec(const AnsiString& caption, int command) {
  QuerySpec s;
  s.caption = caption;
  s.command = command;
  s.conditions = AuctionConditions();
  s.steps = {kThrottleStep, "DATE_START", kPageCheck};
  s.gridName = "XMLGridBoq";
  // BONDID is a column of all three sets, which is why the shared part can name it.
  s.infoColumns = {"BONDID"};
  s.queryButton = {"BtnQuery", "查  询(&Q)"};
  s.keepPageOnFailure = true;
  return s;
}

// Works by exclusion: a condition added to a spec later is hidden too unless its name is let
// through here. BOND_ID stays in either case, and datesShown keeps DATE_START and DATE_END as a
// pair.
void HideAllButSecurity(TConditionBox* box, bool datesShown) {
  for (const QueryCondition& c : box->Conditions())
    if (c.name != "BOND_ID" && !(datesShown && (c.name == "DATE_START" || c.name == "DATE_END")))
      box->HideCondition(c.name);
}

}  // namespace

// Runs as an argument of the base constructor, before kind_ is set, so the kind cannot be put into
// the spec and is looked up when the request is built.
QuerySpec TAuctionKindQuery::Spec(const AnsiString& caption) {
  QuerySpec s = AuctionSpec(caption, 3205);
  s.conditions.push_back(CodeComboCondition("STATUS", "状态：", "AUCTION_STATUS"));
  // KIND belongs to no condition; RequestValue answers for it. The hidden conditions are named
  // here as well, so they keep their places in the request.
  s.requestOrder = {"KIND", "NAME_COMPANY", "BOND_ID", "DATE_START", "DATE_END", "STATUS"};
  // The order of the reply's fields, not of the columns. Translated fields name the code list that
  // turns their code into text; Kept ones are taken over as they come.
  s.reply = {Kept("AUCTION_DATE"), Kept("ORDERNO"), Kept("BONDID"), Kept("QTY"), Kept("PRICE"),
             Kept("QUOTE_DATE"), Kept("ACCOUNTID"), Translated("STATUS", "AUCTION_STATUS"), Kept("NAME"),
             Translated("DIR", "QUOTE_DIRECTION"), Translated("WAY", "AUCTION_WAY"), Kept("COMPANY"),
             Kept("TRADER"), Translated("SETTLE", "PAIR_SETTLEMODE"), SequenceNo()};
  s.meta = kKindMeta;
  return s;
}

TAuctionKindQuery::TAuctionKindQuery(const AnsiString& caption, AnsiString kind, QWidget* owner)
    : TPagedQueryForm(Spec(caption), owner), kind_(std::move(kind)) {
  // The dates are hidden too, which leaves the security code as the one condition the user sees.
  HideAllButSecurity(Conditions.get(), false);
}

// With kind_ "2", the request's first value is 2; every other name goes to the base form, which
// knows the conditions.
AnsiString TAuctionKindQuery::RequestValue(const AnsiString& name) {
  return name == "KIND" ? kind_ : TPagedQueryForm::RequestValue(name);
}

QuerySpec TAuctionDealQuery::Spec(bool bids) {
  QuerySpec s = AuctionSpec(bids ? "竞买应价申报查询" : "竞买中标查询", bids ? 3206 : 3204);
  if (bids) s.conditions.push_back(CodeComboCondition("STATUS", "状态：", "AUCTION_STATUS"));
  // Unlike the query by kind, no KIND is sent; the way of each auction can be read from the WAY
  // column.
  s.requestOrder = {"NAME_COMPANY", "BOND_ID", "DATE_START", "DATE_END"};
  if (bids) {
    // Fields and columns of the bids run in the same order, SB_NO first, so a field inserted here
    // needs its column at the same place in kBidMeta to keep them parallel.
    s.reply = {Kept("SB_NO"), Kept("AUCTION_DATE"), Kept("SB_DATE"), Kept("ORDERNO"), Kept("BONDID"),
               Kept("BONDNAME"), Kept("QTY"), Kept("REPLY_PRICE"), Translated("DIR", "QUOTE_DIRECTION"),
               Kept("MIN_PRICE"), Kept("BEST_PRICE"), Translated("STATUS", "STATUS"), Kept("ACCOUNTID"),
               Kept("FIRMID"), Translated("ISNICKED", "IS_BASE_STOCK"), Translated("WAY", "AUCTION_WAY"),
               Translated("SETTLE", "PAIR_SETTLEMODE"), Kept("S_COMPANY"), Kept("S_TRADER"), Kept("B_COMPANY"),
               Kept("B_TRADER")};
    s.meta = kBidMeta;
  } else {
    // Same order as kAwardMeta, with the seller's side S_ and the bidder's side B_ as separate
    // company and trader fields; SequenceNo() fills the hidden key column at the end.
    s.reply = {Kept("AUCTION_DATE"), Kept("QUOTE_DATE"), Kept("AUCTIONNO"), Kept("ORDERNO"), Kept("BONDID"),
               Kept("BONDNAME"), Translated("DIR", "QUOTE_DIRECTION"), Kept("ACCOUNTID"), Kept("FIRMID"),
               Kept("PRICE"), Kept("QTY"), Kept("S_COMPANY"), Kept("S_TRADER"), Kept("B_COMPANY"),
               Kept("B_TRADER"), Translated("WAY", "AUCTION_WAY"), Translated("SETTLE", "PAIR_SETTLEMODE"),
               SequenceNo()};
    s.meta = kAwardMeta;
  }
  return s;
}

TAuctionDealQuery::TAuctionDealQuery(bool bids, QWidget* owner) : TPagedQueryForm(Spec(bids), owner) {
  // The flag is turned round: awards keep the two date conditions visible, bids show the security
  // code alone.
  HideAllButSecurity(Conditions.get(), !bids);
}
