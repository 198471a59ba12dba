// An auction from its reservation to its award between two traders of two firms, through their
// windows, on one exchange: the initiator of participant 101 reserves an auction of a later day
// and finds it in his reservation query, declares two of today's reservations (a single-winner
// and a multi-winner auction), the bidder of participant 102 finds them on his desks and bids on
// each, the initiator sees the bids counted, and once the auctions' time has passed both find
// the awards and the bids in the auction queries, and the initiator his auctions dealt. The
// terminal is logged in for one of them and opens every window from its menu; the other acts
// and queries through his own session. Each side's windows are seen in a test of its own.
#include <gtest/gtest.h>

#include <QTest>

#include <algorithm>

#include "BaseData.h"
#include "bond_terminal.h"
#include "frmAuctionInput.h"
#include "frmAuctionInputModify.h"
#include "frmAuctionManage.h"
#include "frmAuctionManageAdd.h"
#include "frmAuctionManageManyAdd.h"
#include "frmAuctionManageNext.h"
#include "frmAuctionQuoteManage.h"
#include "frmAuctionQuoteManageMany.h"
#include "PagedQueryForm.h"
#include "other_trader.h"

namespace {

// The awards of the two auctions: 1000 at the single winner's 100.20; the 2000 to the best
// bids, 1200 and the remaining 800, all at the last awarded price 99.92.
struct Award {
  const char *auction, *price, *qty;
};
constexpr Award kAwards[] = {{"510001", "100.20", "1000"}, {"510002", "99.92", "1200"}, {"510002", "99.92", "800"}};

class AuctionFlow : public BondTerminalTest {
 protected:
  void SetUp() override {
    BondTerminalTest::SetUp();
    TAuctionManageAddForm::IntervalMs = 3600000;  // the live state is asked at the fill only
    sim->SetClock(Day() + "100000");
    today = Day();
  }
  // The initiator declares today's reservation of that number from the same-day manager.
  void DeclareReservation(TAuctionManage* manager, const char* no) {
    ASSERT_TRUE(gridinput::ClickKey(manager->Grid, no));
    ASSERT_TRUE(Press(manager, "TeThemeButton1"));
    auto* entry = Window<TAuctionInputModify>(TAuctionInputModify::Key);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(Commit(entry), std::vector<AnsiString>{"新增成功！"});
  }
  // The multi-winner bid window on the auction of that number, from the desk.
  TAuctionManageManyAddForm* BidOn(const char* number) {
    auto* desk = Open<TAuctionQuoteManageMany>("AUCTIONMANY", TAuctionQuoteManageMany::Key);
    if (!desk || !ClickWhere(desk->Grid, "ORDERNO", number) || !Press(desk, "TeThemeButton1")) return nullptr;
    return Window<TAuctionManageManyAddForm>(TAuctionManageManyAddForm::Key);
  }
  // The order numbers a list shows.
  static std::vector<AnsiString> OrdersIn(TXMLGrid* grid) {
    std::vector<AnsiString> out;
    for (int r = grid->FirstDataRow; r < grid->RowCount(); ++r) out.push_back(Field(grid, r, "ORDERNO"));
    return out;
  }
  // The records of the other trader's query (the count header dropped), split in fields.
  static std::vector<std::vector<std::string>> Records(const AnsiString& reply) {
    std::vector<std::vector<std::string>> out;
    if (reply.size() < 10) return out;
    for (const std::string& r : exsim::Split(reply.substr(10), '^'))
      if (!r.empty()) out.push_back(exsim::Split(r, '~'));
    return out;
  }
  // The other trader's queries of the day: kind "0" reservations, "1" declarations (3205), the
  // awards (3204) and the bids (3206).
  static std::vector<std::vector<std::string>> Auctions(OtherTrader& t, const char* kind) {
    return Records(t.Query(std::string("32051~30~") + kind + "~~~" + Today() + "~" + Today() + "~~"));
  }
  static std::vector<std::vector<std::string>> AwardsOf(OtherTrader& t) {
    return Records(t.Query("32041~30~~~" + Today() + "~" + Today() + "~"));
  }
  static std::vector<std::vector<std::string>> BidsOf(OtherTrader& t) {
    return Records(t.Query("32061~30~~~" + Today() + "~" + Today() + "~"));
  }
  static std::string Today() { return today; }
  static inline std::string today;
  // The one box a bid of 100 at 99.99 on the auction of that number shows, refused; the bid
  // window is closed then.
  AnsiString RefusedBid(const char* number) {
    TAuctionManageManyAddForm* bid = BidOn(number);
    if (!bid) return "(no bid window)";
    Type(bid->QTY, "100");
    Type(bid->PRICE, "99.99");
    const std::vector<AnsiString> boxes = Commit(bid);
    bid->close();
    return boxes.size() == 1 ? boxes[0] : AnsiString("(no single box)");
  }
};

// The initiator's windows: his reservation, his declarations, the bids counted, his own bid
// refused, the awards, a dealt auction not to be cancelled; the bidder of 102 bids and queries
// through his own session.
TEST_F(AuctionFlow, TheInitiatorReservesDeclaresAndSeesHisAuctionsAwarded) {
  LogIn("zuser", "zpass");
  OtherTrader bidder(*sim, "quser");
  // 101 reserves an auction of 122001 for the next trading day from 预约竞买's 新增; its
  // reservation query finds it among those made today, 102's does not.
  auto* reservations = Open<TAuctionManageNext>("AUCTIONNEXT");
  ASSERT_NE(reservations, nullptr);
  ASSERT_TRUE(Press(reservations, "btnNew"));
  auto* reserve = Window<TAuctionInputForm>(TAuctionInputForm::Key);
  ASSERT_NE(reserve, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(reserve));
  Choose(reserve->BONDID, "122001");
  Type(reserve->PRICE, "99.70");
  Type(reserve->QTY, "3000");
  Type(reserve->ACCOUNT, "A101000002");
  Type(reserve->FIRMID, "11002");
  TypeDay(reserve->SETTLEDATE, sim->Clock().DayIso(1));
  const std::vector<AnsiString> before = OrdersIn(reservations->Grid);
  EXPECT_EQ(Commit(reserve), std::vector<AnsiString>{"预约成功！"});
  // The reservation list comes up again with it: the one row it did not hold before.
  AnsiString reserved;
  for (const AnsiString& no : OrdersIn(reservations->Grid))
    if (std::find(before.begin(), before.end(), no) == before.end()) reserved = no;
  ASSERT_FALSE(reserved.empty());
  const int listed = gridinput::RowOfField(reservations->Grid, "ORDERNO", reserved);
  EXPECT_EQ(Field(reservations->Grid, listed, "BONDID"), "122001");
  TXMLGrid* future = Query("AUCTIONFUTUREQUERY");
  ASSERT_NE(future, nullptr);
  const int row = gridinput::RowOfField(future, "ORDERNO", reserved);
  ASSERT_GE(row, 0);
  EXPECT_EQ(Field(future, row, "QTY"), "3000");
  EXPECT_EQ(Field(future, row, "STATUS"), BaseData().GetCaption("AUCTION_STATUS", "0", ""));
  EXPECT_EQ(Field(future, row, "AUCTION_DATE"), Day());  // reserved today
  AnsiString auctionDay = sim->Clock().DayIso(1);
  std::erase(auctionDay, '-');
  EXPECT_EQ(Field(future, row, "QUOTE_DATE"), auctionDay);  // to be declared on its day
  // 102's reservation query: its own reservation of the day (019001, 3000), not 101's.
  const auto others = Auctions(bidder, "0");
  ASSERT_EQ(others.size(), 1u);
  EXPECT_EQ(others[0][1], "500005");
  EXPECT_EQ(others[0][2], "019001");
  EXPECT_EQ(others[0][3], "3000");

  // 101 opens a single-winner auction (reservation 11: 019001, 1000 at 100.10) and a
  // multi-winner one (12: 122001, 2000 at 99.90, way "2": one price for every winner).
  TAuctionManage* manager = Open<TAuctionManage>("AUCTION", TAuctionManage::Key);
  ASSERT_NE(manager, nullptr);
  DeclareReservation(manager, "11");
  DeclareReservation(manager, "12");
  ASSERT_EQ(manager->XMLGrid2->ShownCount, 4);
  TXMLGrid* declared = Query("AUCTIONINFOQUERY");
  ASSERT_NE(declared, nullptr);
  EXPECT_GE(gridinput::RowOfField(declared, "ORDERNO", "510001"), 0);
  EXPECT_GE(gridinput::RowOfField(declared, "ORDERNO", "510002"), 0);

  // 102 bids 100.20 on the single-winner auction, 1200 at 99.95 and 1000 at 99.92 on the other.
  EXPECT_EQ(bidder.Post("1258", "019001~B~B102000001~12001~N~100.20~510001~" + Day()), "");
  EXPECT_EQ(bidder.Post("1259", "122001~B~B102000001~12001~99.95~1200~510002~" + Day()), "");
  EXPECT_EQ(bidder.Post("1259", "122001~B~B102000001~12001~99.92~1000~510002~" + Day()), "");

  // 101 sees its auctions bid on; the time passes, the exchange awards them.
  manager = Open<TAuctionManage>("AUCTION", TAuctionManage::Key);
  ASSERT_NE(manager, nullptr);
  ASSERT_TRUE(Press(manager, "TeButton1"));  // 刷新
  const int bidOn = gridinput::RowOfField(manager->XMLGrid2, "ORDERNO", "510002");
  ASSERT_GE(bidOn, 0);
  EXPECT_EQ(Field(manager->XMLGrid2, bidOn, "AMOUNT"), "2");
  EXPECT_EQ(Field(manager->XMLGrid2, bidOn, "BESTPRICE"), "99.95");
  // Its own auction is not for it to bid on.
  EXPECT_NE(RefusedBid("510002").find("本方"), AnsiString::npos);
  sim->SetClock(Day() + "103000");
  // The awards, each in both firms' award queries.
  TXMLGrid* awards = Query("AUCTIONQUERY");
  ASSERT_NE(awards, nullptr);
  ASSERT_EQ(awards->ShownCount, 4);  // the scenario's award of the day and these three
  const auto bidderAwards = AwardsOf(bidder);
  EXPECT_EQ(bidderAwards.size(), 4u);
  for (const Award& a : kAwards) {
    bool found = false;
    for (int r = awards->FirstDataRow; r < awards->RowCount(); ++r)
      found |= Field(awards, r, "AUCTIONNO") == a.auction && Field(awards, r, "PRICE") == a.price &&
               Field(awards, r, "QTY") == a.qty && Field(awards, r, "B_TRADER") == "T10201";
    EXPECT_TRUE(found) << a.auction << " " << a.qty;
    // the bidder's award: auction, bond, his side B, his account and unit, price, amount, both traders
    const bool his = std::any_of(bidderAwards.begin(), bidderAwards.end(), [&](const std::vector<std::string>& f) {
      return f.size() >= 15 && f[2] == a.auction && f[6] == "B" && f[7] == "B102000001" && f[8] == "12001" &&
             f[9] == a.price && f[10] == a.qty && f[12] == "T10101" && f[14] == "T10201";
    });
    EXPECT_TRUE(his) << a.auction << " " << a.qty;
  }
  // A bid after the close is refused.
  EXPECT_NE(bidder.Post("1259", "122001~B~B102000001~12001~99.99~100~510002~" + Day()).find("竞买已结束"),
            AnsiString::npos);
  // The bidder's bids: the three awarded (status 2), at the prices he bid.
  int awarded = 0;
  for (const std::vector<std::string>& f : BidsOf(bidder))
    if (f.size() >= 12 && (f[3] == "510001" || f[3] == "510002") && f[11] == "2")
      awarded += (f[3] == "510001" && f[7] == "100.20") || (f[6] == "1200" && f[7] == "99.95") ||
                 (f[6] == "1000" && f[7] == "99.92");
  EXPECT_EQ(awarded, 3);
  // The initiator's declaration query: both auctions dealt; a dealt auction is no longer his to
  // cancel.
  manager = Open<TAuctionManage>("AUCTION", TAuctionManage::Key);
  ASSERT_NE(manager, nullptr);
  ASSERT_TRUE(ClickWhere(manager->XMLGrid2, "ORDERNO", "510001"));
  {
    ScopedMessageRecorder boxes;
    ASSERT_TRUE(traderinput::Click(manager->TeButton3));
    ASSERT_EQ(boxes->Boxes().size(), 2u);
    EXPECT_NE(boxes->Boxes()[1].text.find("申报状态不允许此操作"), AnsiString::npos);
  }
  EXPECT_GE(gridinput::RowOfField(manager->XMLGrid2, "ORDERNO", "510001"), 0);
  TXMLGrid* dealt = Query("AUCTIONINFOQUERY");
  ASSERT_NE(dealt, nullptr);
  for (const char* no : {"510001", "510002"}) {
    const int r = gridinput::RowOfField(dealt, "ORDERNO", no);
    ASSERT_GE(r, 0) << no;
    EXPECT_EQ(Field(dealt, r, "STATUS"), BaseData().GetCaption("AUCTION_STATUS", "3", "")) << no;
  }
}

// The bidder's windows: 101's reservation not in his reservation query, 101's auctions on his
// desks, his bids, the bids counted, a late bid refused, his awards and bids; the initiator of
// 101 reserves and declares through his own session.
TEST_F(AuctionFlow, TheBidderFindsTheAuctionsBidsAndSeesHisAwards) {
  LogIn("quser", "qpass");
  OtherTrader initiator(*sim, "zuser");
  AnsiString auctionDay = sim->Clock().DayIso(1);
  std::erase(auctionDay, '-');
  EXPECT_EQ(initiator.Post("1254", "122001~" + auctionDay + "~99.70~~3000~S~A101000002~11002~1~Y~N~~1"), "");
  std::string reserved;
  for (const std::vector<std::string>& f : Auctions(initiator, "0"))
    if (f.size() > 6 && f[2] == "122001" && f[3] == "3000" && f[4] == "99.70" && f[5] == std::string(auctionDay)) reserved = f[1];
  ASSERT_FALSE(reserved.empty());
  TXMLGrid* future = Query("AUCTIONFUTUREQUERY");
  ASSERT_NE(future, nullptr);
  EXPECT_LT(gridinput::RowOfField(future, "ORDERNO", reserved), 0);
  const int own102 = gridinput::RowOfField(future, "ORDERNO", "500005");  // 102's own reservation of the day
  ASSERT_GE(own102, 0);
  EXPECT_EQ(Field(future, own102, "BONDID"), "019001");
  EXPECT_EQ(Field(future, own102, "QTY"), "3000");

  // 101 declares its single-winner auction (019001, 1000 at 100.10) and its multi-winner one
  // (122001, 2000 at 99.90, way "2": one price for every winner).
  EXPECT_EQ(initiator.Post("1256", "019001~100.10~1000~A101000001~11001~510001~" + Day() + "~~1"), "");
  EXPECT_EQ(initiator.Post("1256", "122001~99.90~2000~A101000002~11002~510002~" + Day() + "~100~2"), "");

  // 102's single-winner desk lists the auction; a bid at 100.20.
  auto* desk = Open<TAuctionQuoteManage>("AUCTIONQUOTE", TAuctionQuoteManage::Key);
  ASSERT_NE(desk, nullptr);
  ASSERT_TRUE(ClickWhere(desk->Grid, "ORDERNO", "510001"));
  ASSERT_TRUE(Press(desk, "TeThemeButton1"));
  auto* single = Window<TAuctionManageAddForm>(TAuctionManageAddForm::Key);
  ASSERT_NE(single, nullptr);
  EXPECT_EQ(single->BONDID->Text(), "019001");
  Type(single->ACCOUNT, "B102000001");
  Type(single->FIRMID, "12001");
  Type(single->PRICE, "100.20");
  EXPECT_EQ(Commit(single), std::vector<AnsiString>{"新增成功！"});
  EXPECT_EQ(sim->RequestsOf("1258").back().msg, "019001~B~B102000001~12001~N~100.20~510001~" + Day());
  EXPECT_EQ(desk->XMLGrid2->ShownCount, 2);  // the scenario's bid and this one

  // The multi-winner desk: two bids of 1200 at 99.95 and 1000 at 99.92 take the 2000.
  auto* many = Open<TAuctionQuoteManageMany>("AUCTIONMANY", TAuctionQuoteManageMany::Key);
  ASSERT_NE(many, nullptr);
  for (const auto& [qty, price] : {std::pair{"1200", "99.95"}, std::pair{"1000", "99.92"}}) {
    ASSERT_TRUE(ClickWhere(many->Grid, "ORDERNO", "510002"));
    ASSERT_TRUE(Press(many, "TeThemeButton1"));
    auto* bid = Window<TAuctionManageManyAddForm>(TAuctionManageManyAddForm::Key);
    ASSERT_NE(bid, nullptr);
    EXPECT_EQ(bid->lowPrice->Text(), "99.90");
    Type(bid->QTY, qty);
    Type(bid->PRICE, price);
    EXPECT_EQ(Commit(bid), std::vector<AnsiString>{"新增成功！"});
  }
  EXPECT_EQ(many->XMLGrid2->ShownCount, 2);  // these two bids
  ASSERT_TRUE(Press(many, "TeButton1"));  // 刷新
  const int shown = gridinput::RowOfField(many->Grid, "ORDERNO", "510002");
  ASSERT_GE(shown, 0);
  EXPECT_EQ(Field(many->Grid, shown, "NUM"), "2");
  EXPECT_EQ(Field(many->Grid, shown, "BEST_PRICE"), "99.95");
  // The time passes: a bid after the close is refused.
  sim->SetClock(Day() + "103000");
  EXPECT_NE(RefusedBid("510002").find("竞买已结束"), AnsiString::npos);
  // The bidder's award and bid queries: the three bids awarded at the awarded prices, the
  // scenario's others not.
  TXMLGrid* awards = Query("AUCTIONQUERY");
  ASSERT_NE(awards, nullptr);
  EXPECT_EQ(awards->ShownCount, 4);  // the scenario's award of the day and these three
  for (const Award& a : kAwards) {
    bool found = false;
    for (int r = awards->FirstDataRow; r < awards->RowCount(); ++r)
      found |= Field(awards, r, "AUCTIONNO") == a.auction && Field(awards, r, "PRICE") == a.price &&
               Field(awards, r, "QTY") == a.qty && Field(awards, r, "ACCOUNTID") == "B102000001" &&
               Field(awards, r, "S_TRADER") == "T10101";
    EXPECT_TRUE(found) << a.auction << " " << a.qty;
  }
  TXMLGrid* bids = Query("AUCTIONQUOTEQUERY");
  ASSERT_NE(bids, nullptr);
  int awarded = 0;
  for (int r = bids->FirstDataRow; r < bids->RowCount(); ++r)
    if (Field(bids, r, "B_TRADER") == "T10201" && (Field(bids, r, "ORDERNO") == "510001" || Field(bids, r, "ORDERNO") == "510002"))
      awarded += Field(bids, r, "STATUS") == BaseData().GetCaption("STATUS", "2", "");
  EXPECT_EQ(awarded, 3);
  // 101's declarations: both auctions dealt.
  for (const char* no : {"510001", "510002"}) {
    bool dealt = false;
    for (const std::vector<std::string>& f : Auctions(initiator, "1")) dealt |= f.size() > 7 && f[1] == no && f[7] == "3";
    EXPECT_TRUE(dealt) << no;
  }
}

}  // namespace
