// The single-winner bid desk (3201 "1", 3202) and bid window (1258, live state 3203 on a
// timer), through their windows, the desk opened from the menu of a logged-in terminal.
#include <gtest/gtest.h>

#include <QTest>

#include <functional>

#include "BaseData.h"
#include "XmlGrid.h"
#include "bond_terminal.h"
#include "frmAuctionManageAdd.h"
#include "frmAuctionQuoteManage.h"
#include "grid_input.h"
#include "tables.h"
#include "trader_input.h"

namespace {

class AuctionQuote : public BondTerminalTest {
 protected:
  void SetUp() override {
    BondTerminalTest::SetUp();
    TAuctionManageAddForm::IntervalMs = 3600000;  // no poll by the timer unless a test asks
  }
  TAuctionQuoteManage* OpenDesk() {
    LogIn("zuser", "zpass");
    return HasFatalFailure() ? nullptr : Open<TAuctionQuoteManage>("AUCTIONQUOTE", TAuctionQuoteManage::Key);
  }
  // The bid window 申报 brings up on the auction of row 41, loaded from it afresh.
  TAuctionManageAddForm* BidOn(TAuctionQuoteManage* w) {
    if (!gridinput::ClickKey(w->Grid, "41") || !Press(w, "TeThemeButton1")) return nullptr;
    return Window<TAuctionManageAddForm>(TAuctionManageAddForm::Key);
  }
  // The bid on that auction, its account and unit typed.
  TAuctionManageAddForm* FilledBid(TAuctionQuoteManage* w) {
    TAuctionManageAddForm* bid = BidOn(w);
    if (!bid) return nullptr;
    Type(bid->ACCOUNT, "A101000001");
    Type(bid->FIRMID, "11001");
    return bid;
  }
};

// The desk lists today's single-winner auctions and the own bids; 申报 without a row asks
// for one; the bid window shows the auction and its live state.
TEST_F(AuctionQuote, DeskAndLiveState) {
  TAuctionQuoteManage* w = OpenDesk();
  ASSERT_NE(w, nullptr);
  // the desk's queries send the user name alone
  EXPECT_EQ(SentText("32011"), "zuser");
  EXPECT_EQ(SentText("3202"), "zuser");
  EXPECT_EQ(w->Grid->ShownCount, 3);  // 102's auction and the participant's own two
  EXPECT_TRUE(w->XMLGrid2->IsEmpty());
  TAuctionManageAddForm* bid = BidOn(w);
  ASSERT_NE(bid, nullptr);
  EXPECT_EQ(SentText(("3203540001~" + std::string(Day()) + "~").c_str()), "zuser");
  EXPECT_EQ(bid->BONDID->Text(), "019001");
  EXPECT_EQ(bid->endPrice->Text(), "100.00");
  EXPECT_EQ(bid->num->Text(), "1");
  EXPECT_EQ(bid->BESTPRICE->Text(), "100.05");
  EXPECT_EQ(bid->XMLGrid2->ShownCount, 1);
  bid->close();
  sim->WithTable("marketauctions", [](exsim::Table* t) { t->rows.clear(); });
  ASSERT_TRUE(Press(w, "TeButton1"));  // 刷新
  EXPECT_TRUE(w->Grid->IsEmpty());
  EXPECT_EQ(PressAnswering(w, "TeThemeButton1", {QMessageBox::Ok}), std::vector<AnsiString>{"请选择一条记录！"});
}

// The bid's checks, each on the bid as 申报 brings it up; its fields; an empty reply refreshes
// the desk, where the bid now shows.
TEST_F(AuctionQuote, BidChecksAndDeclaration) {
  TAuctionQuoteManage* w = OpenDesk();
  ASSERT_NE(w, nullptr);
  struct Case {
    std::function<void(TAuctionManageAddForm*)> spoil;
    const char* message;
  } cases[] = {
      {[](TAuctionManageAddForm* f) { Type(f->ACCOUNT, ""); }, "请输入证券账户！"},
      {[](TAuctionManageAddForm* f) { Type(f->ACCOUNT, "1101000001"); }, "证券账户第一位必须是大写字母！"},
      {[](TAuctionManageAddForm* f) { Type(f->FIRMID, "1100A"); }, "交易单元号必须是数字！"},
      {[](TAuctionManageAddForm* f) { Type(f->PRICE, "99.999"); }, "价格不得低于底价！"},
      {[](TAuctionManageAddForm* f) { Type(f->PRICE, "100.1234"); }, "价格大于零,并且小数点后最多为3位小数！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    TAuctionManageAddForm* bid = FilledBid(w);
    ASSERT_NE(bid, nullptr);
    c.spoil(bid);
    EXPECT_EQ(Commit(bid), std::vector<AnsiString>{c.message});
    EXPECT_TRUE(sim->RequestsOf("1258").empty());
  }
  TAuctionManageAddForm* bid = FilledBid(w);
  ASSERT_NE(bid, nullptr);
  Type(bid->PRICE, "100.00");  // the floor itself
  // The amount is the auction's, not the trader's to change: an auction that states none is
  // refused its bid.
  EXPECT_FALSE(bid->QTY->isEnabled());
  const exsim::Table auctions = sim->GetTable("marketauctions");
  sim->WithTable("marketauctions", [](exsim::Table* t) {
    for (auto& row : t->rows)
      if (t->Value(row, "NO") == "41") row[t->Column("QTY")] = "";
  });
  ASSERT_TRUE(Press(w, "TeButton1"));  // 刷新
  bid = FilledBid(w);
  ASSERT_NE(bid, nullptr);
  EXPECT_EQ(Commit(bid), std::vector<AnsiString>{"请输入数量！"});
  EXPECT_TRUE(sim->RequestsOf("1258").empty());
  sim->SetTable("marketauctions", exsim::TableText(auctions));
  ASSERT_TRUE(Press(w, "TeButton1"));
  bid = FilledBid(w);
  ASSERT_NE(bid, nullptr);
  Type(bid->PRICE, "100.00");
  // 是否匿名 ticked with the mouse on its box
  QTest::mouseClick(bid->IsNicked, Qt::LeftButton, {}, QPoint(6, bid->IsNicked->height() / 2));
  EXPECT_TRUE(bid->IsNicked->Checked());
  const size_t loads = sim->RequestsOf("3202").size();
  EXPECT_EQ(Commit(bid), std::vector<AnsiString>{"新增成功！"});
  ASSERT_EQ(sim->RequestsOf("1258").size(), 1u);
  EXPECT_EQ(sim->RequestsOf("1258").back().msg, "019001~B~A101000001~11001~Y~100.00~540001~" + Day());
  EXPECT_EQ(sim->RequestsOf("3202").size(), loads + 1);
  EXPECT_EQ(w->XMLGrid2->ShownCount, 1);
}

// On a short timer the window polls on; a failed poll is shown once and the next tick polls
// again.
TEST_F(AuctionQuote, PollsGoOnAfterAFailure) {
  TAuctionManageAddForm::IntervalMs = 30;
  TAuctionQuoteManage* w = OpenDesk();
  ASSERT_NE(w, nullptr);
  TAuctionManageAddForm* bid = BidOn(w);
  ASSERT_NE(bid, nullptr);
  auto polls = [&] {
    size_t n = 0;
    for (const auto& r : sim->TradersRequests()) n += r.cmd.rfind("3203", 0) == 0;
    return n;
  };
  ScopedMessageRecorder boxes;
  exsim::Fault down;
  down.kind = exsim::Fault::AppError;
  down.path = "QueryServlet";
  down.text = "E1:down";
  sim->AddFault(down);
  const size_t before = polls();
  ASSERT_TRUE(Until([&] { return polls() >= before + 2; }));
  EXPECT_EQ(boxes->Boxes().size(), 1u);
}

}  // namespace
