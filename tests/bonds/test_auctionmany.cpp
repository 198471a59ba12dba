// The multi-winner bid manager (3201 "2", 3211, withdraw 1260) and the bid window (1259,
// yield 3068), through their windows, against the exchange simulator.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <QApplication>
#include <QTest>

#include "BaseData.h"
#include "HttpParameter.h"
#include "WindowManager.h"
#include "XmlGrid.h"
#include "bonds_fixture.h"
#include "post_as.h"
#include "frmAuctionManageManyAdd.h"
#include "frmAuctionQuoteManageMany.h"
#include "trader_input.h"

namespace {

class AuctionMany : public BondWindowTest {
 protected:
  AuctionMany() { onTradingDay = true; }
  void SetUp() override {
    BondWindowTest::SetUp();
    InitData.BondList() = "122001~24电力01~03~N~N^019001~24国债01~01~Y~S";
    InitData.AccountList() = "A101000001~11001^A101000002~11002";
  }
  void Close() override {
    if (!WindowManager) return;
    for (const char* key : {TAuctionQuoteManageMany::Key, TAuctionManageManyAddForm::Key})
      delete WindowManager->GetWindow(key);
  }
  TAuctionQuoteManageMany* Open() {
    return qobject_cast<TAuctionQuoteManageMany*>(OpenOrActivateWindow(
        TAuctionQuoteManageMany::Key, [] { return static_cast<QWidget*>(new TAuctionQuoteManageMany()); }));
  }
  // The exchange's yield of 122001 at a settlement speed and price, as a query of that trader
  // answers it.
  AnsiString YieldOf(const char* speed, const char* price) {
    if (sid_.empty()) sid_ = sim->OpenSession("zuser");
    return Trim(QueryAs(*sim, sid_, std::string("3068122001") + speed + price));
  }
  // The price typed over what the field holds, then left with Tab.
  static void TypePrice(TAuctionManageManyAddForm* bid, const char* price) {
    QTest::mouseClick(bid->PRICE, Qt::LeftButton);
    QTest::keyClick(bid->PRICE, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(bid->PRICE, Qt::Key_Delete);
    QTest::keyClicks(bid->PRICE, QString::fromLatin1(price));
    QTest::keyClick(bid->PRICE, Qt::Key_Tab);
  }
  std::string sid_;
  TAuctionManageManyAddForm* BidOn(TAuctionQuoteManageMany* w, const char* no) {
    EXPECT_TRUE(SelectRow(w->Grid, no));
    ClickButton(w, "TeThemeButton1");
    return qobject_cast<TAuctionManageManyAddForm*>(WindowManager->GetWindow(TAuctionManageManyAddForm::Key));
  }
};

// The lists of today's multi-winner auctions and the own bids; a bid withdrawn asks first,
// drops its row and reloads both lists.
TEST_F(AuctionMany, ListsAndWithdraw) {
  TAuctionQuoteManageMany* w = Open();
  ASSERT_NE(w, nullptr);
  std::vector<exsim::Request> reqs = sim->Requests();
  EXPECT_EQ(reqs[reqs.size() - 2].cmd, "32012");
  EXPECT_EQ(reqs.back().cmd, "3211");
  EXPECT_EQ(w->Grid->ShownCount, 2);
  EXPECT_EQ(w->XMLGrid2->ShownCount, 1);
  ASSERT_TRUE(SelectRow(w->Grid, "31"));
  EXPECT_EQ(GridCell(w->Grid, "AUCTIONWAY", w->Grid->SelectedRow), BaseData().GetCaption("AUCTION_WAY", "2", ""));
  {
    ScopedMessageRecorder no(MessageCancel);
    const size_t before = sim->Requests().size();
    EXPECT_TRUE(traderinput::Click(w->TeButton3));
    EXPECT_EQ(sim->Requests().size(), before);
  }
  ScopedMessageRecorder boxes;
  const size_t before = sim->Requests().size();
  EXPECT_TRUE(traderinput::Click(w->TeButton3));
  reqs = sim->Requests();
  ASSERT_EQ(reqs.size(), before + 3);
  EXPECT_EQ(reqs[before].cmd, "1260");
  EXPECT_EQ(reqs[before].msg, "019001~32~530002~" + Day());
  EXPECT_EQ(Texts(boxes), (std::vector<AnsiString>{"是否要撤销该条申报数据？", "撤销成功！"}));
  EXPECT_TRUE(w->XMLGrid2->IsEmpty());
  ScopedMessageRecorder none;
  EXPECT_TRUE(traderinput::Click(w->TeButton3));
  EXPECT_EQ(Texts(none), std::vector<AnsiString>{"请选择一条申报数据！"});
}

// 申报 fills the bid window from the auction; the checks in their order; the bid's fields; an
// empty reply reloads the manager.
TEST_F(AuctionMany, BidChecksAndDeclaration) {
  TAuctionQuoteManageMany* w = Open();
  TAuctionManageManyAddForm* bid = BidOn(w, "31");
  ASSERT_NE(bid, nullptr);
  EXPECT_EQ(bid->BONDID->Text(), "122001");
  EXPECT_EQ(bid->edtNBondName->Text(), "24电力01");
  EXPECT_EQ(bid->QTY->Text(), "5000");
  EXPECT_EQ(bid->lowPrice->Text(), "99.50");
  EXPECT_EQ(bid->ACCOUNT->Text(), "A101000001");
  EXPECT_EQ(bid->FIRMID->Text(), "11001");
  EXPECT_FALSE(bid->IsNicked->isVisibleTo(bid));
  const std::vector<Refusal<TAuctionManageManyAddForm>> cases = {
      {[](TAuctionManageManyAddForm* f) { f->QTY->SetText(""); }, "请输入数量！"},
      {[](TAuctionManageManyAddForm* f) { f->PRICE->SetText(""); }, "请输入价格！"},
      {[](TAuctionManageManyAddForm* f) {
         f->ACCOUNT->SetText("a10100000");
         f->FIRMID->SetText("11001");
       },
       "证券账户长度必须为10位！"},
      {[](TAuctionManageManyAddForm* f) { f->FIRMID->SetText("1100"); }, "交易单元号长度必须为5位！"},
      {[](TAuctionManageManyAddForm* f) { f->QTY->SetText("5001"); }, "数量不得大于竞拍申报总量！"},
      {[](TAuctionManageManyAddForm* f) { f->QTY->SetText("0"); }, "数量必须是在0-10亿之间！"},
      {[](TAuctionManageManyAddForm* f) { f->PRICE->SetText("99.4"); }, "价格不得低于底价！"},
      {[](TAuctionManageManyAddForm* f) { f->PRICE->SetText("1000"); }, "价格必须是在0-1000之间！"},
      {[](TAuctionManageManyAddForm* f) { f->PRICE->SetText("99.5001"); }, "价格大于零,并且小数点后最多为3位小数！"},
  };
  const AnsiString record = w->Grid->GetCurrentRecord();
  ExpectRefusals(bid, [&record](TAuctionManageManyAddForm* f) { LoadBid(f, record); }, cases, false);
  bid->LoadRecord(record);
  bid->ACCOUNT->SetItemIndex(1);
  EXPECT_EQ(bid->FIRMID->Text(), "11002");
  bid->PRICE->SetText("99.6");
  bid->QTY->SetText("100");
  ScopedMessageRecorder boxes;
  const size_t before = sim->Requests().size();
  EXPECT_TRUE(traderinput::Click(bid->btn_commit));
  std::vector<exsim::Request> reqs = sim->Requests();
  ASSERT_GT(reqs.size(), before);
  EXPECT_EQ(reqs[before].cmd, "1259");
  EXPECT_EQ(reqs[before].msg, "122001~B~A101000002~11002~99.6~100~530001~" + Day());
  EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{"新增成功！"});
  EXPECT_EQ(reqs.back().cmd, "3211");
  EXPECT_EQ(w->XMLGrid2->ShownCount, 2);
}

// The fill from an auction asks the yield at the auction's price and dates the settlement on
// the server's day of that fill; an account the window is given stays as it is, so that one
// beginning with a small letter is refused, while typed letters become capitals.
TEST_F(AuctionMany, TheFillAsksTheYieldAndDatesTheSettlement) {
  TAuctionQuoteManageMany* w = Open();
  const size_t before = sim->Requests().size();
  TAuctionManageManyAddForm* bid = BidOn(w, "31");
  ASSERT_NE(bid, nullptr);
  const std::vector<exsim::Request> yields = sim->RequestsOf("3068" "122001" "0" "99.50");
  ASSERT_EQ(yields.size(), 1u);
  EXPECT_EQ(sim->Requests().size(), before + 1);
  const AnsiString shownAtFill = bid->edtRate->Text();
  EXPECT_FALSE(shownAtFill.empty());
  const QDate today = QDate::fromString(QString::fromStdString(Day()), QStringLiteral("yyyyMMdd"));
  EXPECT_EQ(bid->SETTLEDATE->Date(), today);
  ServerDateTime = ToGbk(today.addDays(1).toString(QStringLiteral("yyyy-MM-dd"))) + " 09:30:00";
  bid->LoadRecord(w->Grid->GetCurrentRecord());
  EXPECT_EQ(bid->SETTLEDATE->Date(), today.addDays(1));
  EXPECT_EQ(sim->RequestsOf("3068" "122001" "0" "99.50").size(), 2u);

  bid->ACCOUNT->SetText("a101000001");
  EXPECT_EQ(bid->ACCOUNT->Text(), "a101000001");
  bid->FIRMID->SetText("11001");
  ExpectRefused(bid, "证券账户第一位必须是大写字母！");
  bid->show();
  bid->activateWindow();
  bid->ACCOUNT->setFocus();
  bid->ACCOUNT->lineEdit()->clear();
  QTest::keyClicks(bid->focusWidget(), "b102");
  EXPECT_EQ(bid->ACCOUNT->Text(), "B102");
  // The yield shown is the exchange's at the auction's price on the day of the fill.
  EXPECT_EQ(shownAtFill, YieldOf("0", "99.50"));
}

// Leaving the price asks the yield at the chosen speed ("0" without one) and shows the
// exchange's answer; an empty price asks nothing; a refused price empties the yield with its
// message.
TEST_F(AuctionMany, LeavingThePriceShowsItsYieldAtTheChosenSpeed) {
  TAuctionQuoteManageMany* w = Open();
  TAuctionManageManyAddForm* bid = BidOn(w, "31");
  ASSERT_NE(bid, nullptr);
  bid->show();
  bid->activateWindow();
  TypePrice(bid, "99.6");
  EXPECT_EQ(LastCmd(), "3068" "122001" "0" "99.6");
  const AnsiString sameDay = YieldOf("0", "99.6");
  EXPECT_EQ(bid->edtRate->Text(), sameDay);
  EXPECT_NE(bid->edtRate->Text(), YieldOf("0", "99.50"));
  // T+1 chosen in the list.
  QTest::keyClick(bid->SPEED, Qt::Key_Down);
  if (bid->SPEED->Text() != "1") QTest::keyClick(bid->SPEED, Qt::Key_Down);
  ASSERT_EQ(bid->SPEED->Text(), "1");
  EXPECT_EQ(LastCmd(), "3068" "122001" "1" "99.6");
  // (a day later the same price may well have the same yield to four places)
  EXPECT_EQ(bid->edtRate->Text(), YieldOf("1", "99.6"));
  const size_t before = sim->Requests().size();
  TypePrice(bid, "");
  EXPECT_EQ(sim->Requests().size(), before);
  EXPECT_EQ(bid->edtRate->Text(), "");
  ScopedMessageRecorder boxes;
  TypePrice(bid, "0");
  EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{"价格必须大于零!"});
  EXPECT_EQ(bid->edtRate->Text(), "");
  EXPECT_EQ(sim->Requests().size(), before);
}

}  // namespace
