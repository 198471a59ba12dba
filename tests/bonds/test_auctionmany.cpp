// The multi-winner bid manager (3201 "2", 3211, withdraw 1260) and the bid window its 申报
// brings up (1259, yield 3068), the manager opened from the menu of a logged-in terminal.
#include <gtest/gtest.h>

#include <QDate>
#include <QMessageBox>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

#include "BaseData.h"
#include "HttpParameter.h"
#include "XmlGrid.h"
#include "bond_terminal.h"
#include "clock.h"
#include "frmAuctionManageManyAdd.h"
#include "frmAuctionQuoteManageMany.h"
#include "grid_input.h"
#include "other_trader.h"
#include "trader_input.h"

namespace {

class AuctionMany : public BondTerminalTest {
 protected:
  TAuctionQuoteManageMany* OpenManager() {
    LogIn("zuser", "zpass");
    return HasFatalFailure() ? nullptr : Open<TAuctionQuoteManageMany>(TAuctionQuoteManageMany::Key);
  }
  // The exchange's yield of 122001 at a settlement speed and price, as a query of that trader
  // answers it.
  AnsiString YieldOf(const char* speed, const char* price) {
    OtherTrader self(*sim, "zuser");
    return Trim(self.Query(std::string("3068122001") + speed + price));
  }
  // The price typed over what the field holds, then left with Tab.
  static void TypePrice(TAuctionManageManyAddForm* bid, const char* price) { traderinput::TypeAndLeave(bid->PRICE, price); }
  // The bid window 申报 brings up on the auction of row no, loaded from it afresh.
  TAuctionManageManyAddForm* BidOn(TAuctionQuoteManageMany* w, const char* no) {
    if (!gridinput::ClickKey(w->Grid, no) || !Press(w, "TeThemeButton1")) return nullptr;
    return Window<TAuctionManageManyAddForm>(TAuctionManageManyAddForm::Key);
  }
  size_t Asked(const char* cmd) const { return sim->RequestsOf(cmd).size(); }
};

// The lists of today's multi-winner auctions and the own bids; a bid withdrawn asks first,
// drops its row and reloads both lists.
TEST_F(AuctionMany, ListsAndWithdraw) {
  TAuctionQuoteManageMany* w = OpenManager();
  ASSERT_NE(w, nullptr);
  const size_t auctions = Asked("32012"), bids = Asked("3211");
  EXPECT_GE(auctions, 1u);
  EXPECT_GE(bids, 1u);
  EXPECT_EQ(w->Grid->ShownCount, 2);
  EXPECT_EQ(w->XMLGrid2->ShownCount, 1);
  ASSERT_TRUE(gridinput::ClickKey(w->Grid, "31"));
  EXPECT_EQ(Shown(w->Grid, "AUCTIONWAY", w->Grid->SelectedRow), BaseData().GetCaption("AUCTION_WAY", "2", ""));
  EXPECT_EQ(PressAnswering(w, "TeButton3", {QMessageBox::Cancel}), std::vector<AnsiString>{"是否要撤销该条申报数据？"});
  EXPECT_EQ(Asked("1260"), 0u);
  EXPECT_EQ(PressAnswering(w, "TeButton3", {QMessageBox::Ok, QMessageBox::Ok}),
            (std::vector<AnsiString>{"是否要撤销该条申报数据？", "撤销成功！"}));
  ASSERT_EQ(Asked("1260"), 1u);
  EXPECT_EQ(sim->RequestsOf("1260").back().msg, "019001~32~530002~" + Day());
  EXPECT_EQ(Asked("32012"), auctions + 1);
  EXPECT_EQ(Asked("3211"), bids + 1);
  EXPECT_TRUE(w->XMLGrid2->IsEmpty());
  EXPECT_EQ(PressAnswering(w, "TeButton3", {QMessageBox::Ok}), std::vector<AnsiString>{"请选择一条申报数据！"});
  EXPECT_EQ(Asked("1260"), 1u);
}

// 申报 fills the bid window from the auction; the checks in their order, each typed over the
// bid as 申报 brings it up; the bid's fields; an empty reply reloads the manager.
TEST_F(AuctionMany, BidChecksAndDeclaration) {
  TAuctionQuoteManageMany* w = OpenManager();
  ASSERT_NE(w, nullptr);
  TAuctionManageManyAddForm* bid = BidOn(w, "31");
  ASSERT_NE(bid, nullptr);
  EXPECT_EQ(bid->BONDID->Text(), "122001");
  EXPECT_EQ(bid->edtNBondName->Text(), "24电力01");
  EXPECT_EQ(bid->QTY->Text(), "5000");
  EXPECT_EQ(bid->lowPrice->Text(), "99.50");
  EXPECT_EQ(bid->ACCOUNT->Text(), "A101000001");
  EXPECT_EQ(bid->FIRMID->Text(), "11001");
  EXPECT_FALSE(bid->IsNicked->isVisibleTo(bid));
  using F = TAuctionManageManyAddForm;
  struct Case {
    std::function<void(F*)> spoil;
    const char* message;
  } cases[] = {
      {[](F* f) { Type(f->QTY, ""); }, "请输入数量！"},
      {[](F* f) { Type(f->PRICE, ""); }, "请输入价格！"},
      {[](F* f) {
         Type(f->ACCOUNT->lineEdit(), "a10100000");
         Type(f->FIRMID, "11001");
       },
       "证券账户长度必须为10位！"},
      {[](F* f) { Type(f->FIRMID, "1100"); }, "交易单元号长度必须为5位！"},
      {[](F* f) { Type(f->QTY, "5001"); }, "数量不得大于竞拍申报总量！"},
      {[](F* f) { Type(f->QTY, "0"); }, "数量必须是在0-10亿之间！"},
      {[](F* f) { Type(f->PRICE, "99.4"); }, "价格不得低于底价！"},
      {[](F* f) { Type(f->PRICE, "1000"); }, "价格必须是在0-1000之间！"},
      {[](F* f) { Type(f->PRICE, "99.5001"); }, "价格大于零,并且小数点后最多为3位小数！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    F* f = BidOn(w, "31");
    ASSERT_NE(f, nullptr);
    Type(f->ACCOUNT->lineEdit(), "A101000001");
    Type(f->FIRMID, "11001");
    c.spoil(f);
    ScopedMessageRecorder boxes;
    EXPECT_TRUE(traderinput::Click(f->btn_commit));
    EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{c.message});
    EXPECT_EQ(Asked("1259"), 0u);
  }
  bid = BidOn(w, "31");
  ASSERT_NE(bid, nullptr);
  Choose(bid->ACCOUNT, "A101000002");
  EXPECT_EQ(bid->FIRMID->Text(), "11002");
  Type(bid->PRICE, "99.6");
  Type(bid->QTY, "100");
  const size_t loads = Asked("3211");
  EXPECT_EQ(Commit(bid), std::vector<AnsiString>{"新增成功！"});
  ASSERT_EQ(Asked("1259"), 1u);
  EXPECT_EQ(sim->RequestsOf("1259").back().msg, "122001~B~A101000002~11002~99.6~100~530001~" + Day());
  EXPECT_EQ(Asked("3211"), loads + 1);
  ASSERT_EQ(w->XMLGrid2->ShownCount, 2);
  const int row = gridinput::RowOfField(w->XMLGrid2, "PRICE", "99.6");
  ASSERT_GE(row, 0);
  EXPECT_EQ(Shown(w->XMLGrid2, "BONDID", row), "122001");
  EXPECT_EQ(Field(w->XMLGrid2, row, "QTY"), "100");
}

// The fill from an auction asks the yield at the auction's price and dates the settlement on
// the exchange's day of that fill (the next day once the exchange's clock said so); letters
// typed into the account become capitals.
TEST_F(AuctionMany, TheFillAsksTheYieldAndDatesTheSettlement) {
  TAuctionQuoteManageMany* w = OpenManager();
  ASSERT_NE(w, nullptr);
  TAuctionManageManyAddForm* bid = BidOn(w, "31");
  ASSERT_NE(bid, nullptr);
  EXPECT_EQ(Asked("3068" "122001" "0" "99.50"), 1u);
  const AnsiString shownAtFill = bid->edtRate->Text();
  EXPECT_FALSE(shownAtFill.empty());
  const QDate today = QDate::fromString(QString::fromStdString(Day()), QStringLiteral("yyyyMMdd"));
  EXPECT_EQ(bid->SETTLEDATE->Date(), today);
  // The exchange's next trading day, on the market's calendar (its clock never stands on a day
  // the market is closed).
  long day = 0;
  ASSERT_TRUE(exsim::DayNumber(Day(), day));
  const QDate next = QDate::fromString(QString::fromStdString(exsim::DayText(exsim::MoveBusinessDays(day, 1))),
                                       QStringLiteral("yyyyMMdd"));
  sim->Push(2000, ToGbk(next.toString(QStringLiteral("yyyyMMdd"))) + "093000");
  ASSERT_TRUE(Until([&] { return ServerDateTime.substr(0, 10) == ToGbk(next.toString(Qt::ISODate)); }));
  bid = BidOn(w, "31");
  ASSERT_NE(bid, nullptr);
  EXPECT_EQ(bid->SETTLEDATE->Date(), next);
  EXPECT_EQ(Asked("3068" "122001" "0" "99.50"), 2u);
  ASSERT_TRUE(traderinput::Activate(bid->ACCOUNT));
  QTest::mouseClick(bid->ACCOUNT->lineEdit(), Qt::LeftButton);
  Type(bid->ACCOUNT->lineEdit(), "b102");
  EXPECT_EQ(bid->ACCOUNT->Text(), "B102");
  // The yield shown is the exchange's at the auction's price on the day of the fill.
  EXPECT_EQ(shownAtFill, YieldOf("0", "99.50"));
}

// Leaving the price asks the yield at the chosen speed ("0" without one) and shows the
// exchange's answer; an empty price asks nothing; a refused price empties the yield with its
// message.
TEST_F(AuctionMany, LeavingThePriceShowsItsYieldAtTheChosenSpeed) {
  TAuctionQuoteManageMany* w = OpenManager();
  ASSERT_NE(w, nullptr);
  TAuctionManageManyAddForm* bid = BidOn(w, "31");
  ASSERT_NE(bid, nullptr);
  TypePrice(bid, "99.6");
  EXPECT_EQ(LastSent("3068"), "3068" "122001" "0" "99.6");
  const AnsiString sameDay = YieldOf("0", "99.6");
  EXPECT_EQ(bid->edtRate->Text(), sameDay);
  EXPECT_NE(bid->edtRate->Text(), YieldOf("0", "99.50"));
  // T+1 chosen in the list.
  Choose(bid->SPEED, "1");
  ASSERT_EQ(bid->SPEED->Text(), "1");
  EXPECT_EQ(LastSent("3068"), "3068" "122001" "1" "99.6");
  // (a day later the same price may well have the same yield to four places)
  EXPECT_EQ(bid->edtRate->Text(), YieldOf("1", "99.6"));
  const size_t before = sim->RequestsStartingWith("3068").size();
  TypePrice(bid, "");
  EXPECT_EQ(sim->RequestsStartingWith("3068").size(), before);
  EXPECT_EQ(bid->edtRate->Text(), "");
  ScopedMessageRecorder boxes;
  TypePrice(bid, "0");
  EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{"价格必须大于零!"});
  EXPECT_EQ(bid->edtRate->Text(), "");
  EXPECT_EQ(sim->RequestsStartingWith("3068").size(), before);
}

}  // namespace
