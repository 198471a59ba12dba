// An auction from its reservation to its award between two traders of two firms, through their
// windows, on one exchange: the initiator of participant 101 reserves an auction of a later day
// and finds it in his reservation query, declares two of today's reservations (a single-winner
// and a multi-winner auction), the bidder of participant 102 finds them on his desks and bids on
// each, the initiator sees the bids counted, and once the auctions' time has passed both find
// the awards and the bids in the auction queries, and the initiator his auctions dealt.
#include <gtest/gtest.h>

#include <memory>

#include "AuctionQueries.h"
#include "WindowManager.h"
#include "XmlDom.h"
#include "XmlGrid.h"
#include "bonds_fixture.h"
#include "frmAuctionInputModify.h"
#include "frmAuctionManage.h"
#include "frmAuctionManageAdd.h"
#include "frmAuctionManageManyAdd.h"
#include "frmAuctionNegoQuery.h"
#include "frmAuctionQuoteManage.h"
#include "frmAuctionQuoteManageMany.h"
#include "frmAuctionQuoteQuery.h"
#include "Frmauctionfuturequery.h"
#include "Frmauctioninfoquery.h"
#include "frmAuctionInput.h"
#include "frmAuctionManageNext.h"

namespace {

class AuctionFlow : public BondWindowTest {
 protected:
  AuctionFlow() { onTradingDay = true; }
  void SetUp() override {
    BondWindowTest::SetUp();
    InitData.BondList() = "122001~24电力01~03~N~N~~~~~~~~~~~~Y^019001~24国债01~01~Y~S";
    TAuctionManageAddForm::IntervalMs = 3600000;  // the live state is asked at the fill only
    sim->SetClock(Day() + "100000");
  }
  void Close() override {
    query.reset();
    if (!WindowManager) return;
    for (const char* key : {TAuctionManageNext::Key, TAuctionManage::Key, TAuctionInputModify::Key,
                            TAuctionQuoteManage::Key, TAuctionManageAddForm::Key, TAuctionQuoteManageMany::Key,
                            TAuctionManageManyAddForm::Key})
      delete WindowManager->GetWindow(key);
  }
  template <class W>
  W* OpenList(const char* key) {
    return qobject_cast<W*>(OpenOrActivateWindow(key, [] { return static_cast<QWidget*>(new W()); }));
  }
  // Clicks the row whose field holds value.
  static bool ClickWhere(TXMLGrid* grid, const char* field, const AnsiString& value) {
    const int row = gridinput::RowOfField(grid, field, value);
    if (row < 0) return false;
    gridinput::ClickRow(grid, row);
    return true;
  }
  // The initiator declares today's reservation of that number from the same-day manager.
  void DeclareReservation(TAuctionManage* manager, const char* no) {
    ASSERT_TRUE(SelectRow(manager->Grid, no));
    ClickButton(manager, "TeThemeButton1");
    auto* entry = qobject_cast<TAuctionInputModify*>(WindowManager->GetWindow(TAuctionInputModify::Key));
    ASSERT_NE(entry, nullptr);
    Commit(entry, "新增成功！");
  }
  // The multi-winner bid window on the auction of that number, from the desk.
  TAuctionManageManyAddForm* BidOn(const char* number) {
    auto* desk = OpenList<TAuctionQuoteManageMany>(TAuctionQuoteManageMany::Key);
    if (!desk || !ClickWhere(desk->Grid, "ORDERNO", number)) return nullptr;
    ClickButton(desk, "TeThemeButton1");
    return qobject_cast<TAuctionManageManyAddForm*>(WindowManager->GetWindow(TAuctionManageManyAddForm::Key));
  }
  // The one box a refused bid shows.
  static AnsiString RefusalOf(TAuctionManageManyAddForm* bid) {
    ScopedMessageRecorder boxes;
    bid->btn_commit->click();
    return boxes->Boxes().size() == 1 ? boxes->Boxes()[0].text : AnsiString("(no single box)");
  }
  // The rows of a query window after its query button.
  TXMLGrid* Query(TPagedQueryForm* w) {
    query.reset(w);
    ClickButton(w, "BtnQuery");
    return w->Grid;
  }
  AnsiString Field(TXMLGrid* grid, int row, const char* field) {
    return GetRootAttribute(grid->RowRecord(row), field, "");
  }

  std::unique_ptr<TPagedQueryForm> query;
};

TEST_F(AuctionFlow, ReservedOpenedBidOnAndAwardedBetweenTwoFirms) {
  // 101 reserves an auction of 122001 for the next trading day; its reservation query finds
  // it among those made today, 102's does not.
  InitData.InitPart14() = sim->Clock().TodayIso() + "~" + sim->Clock().DayIso(1);
  auto* reserve = new TAuctionInputForm();  // it frees itself when it closes
  reserve->show();
  reserve->BONDID->SetItemIndex(reserve->BONDID->Items.IndexOf("122001  24电力01"));
  reserve->PRICE->SetText("99.70");
  reserve->QTY->SetText("3000");
  reserve->ACCOUNT->SetText("A101000002");
  reserve->FIRMID->SetText("11002");
  reserve->SETTLEDATE->SetDate(QDate::fromString(QString::fromStdString(sim->Clock().DayIso(1)), Qt::ISODate));
  Commit(reserve, "预约成功！");
  const AnsiString reserved = LastStored("reservations", "ORDERNO");
  TXMLGrid* future = Query(new TAuctionFutureQuery());
  const int row = gridinput::RowOfField(future, "ORDERNO", reserved);
  ASSERT_GE(row, 0);
  EXPECT_EQ(Field(future, row, "QTY"), "3000");
  EXPECT_EQ(Field(future, row, "STATUS"), BaseData().GetCaption("AUCTION_STATUS", "0", ""));
  EXPECT_EQ(Field(future, row, "AUCTION_DATE"), Day());  // reserved today
  AnsiString auctionDay = sim->Clock().DayIso(1);
  std::erase(auctionDay, '-');
  EXPECT_EQ(Field(future, row, "QUOTE_DATE"), auctionDay);  // to be declared on its day
  BecomeTrader("quser");
  future = Query(new TAuctionFutureQuery());
  EXPECT_LT(gridinput::RowOfField(future, "ORDERNO", reserved), 0);
  const int own102 = gridinput::RowOfField(future, "ORDERNO", "500005");  // 102's own reservation of the day
  ASSERT_GE(own102, 0);
  EXPECT_EQ(Field(future, own102, "BONDID"), "019001");
  EXPECT_EQ(Field(future, own102, "QTY"), "3000");
  BecomeTrader("zuser");

  // 101 opens a single-winner auction (reservation 11: 019001, 1000 at 100.10) and a
  // multi-winner one (12: 122001, 2000 at 99.90, way "2": one price for every winner).
  TAuctionManage* manager = OpenList<TAuctionManage>(TAuctionManage::Key);
  ASSERT_NE(manager, nullptr);
  DeclareReservation(manager, "11");
  DeclareReservation(manager, "12");
  ASSERT_EQ(manager->XMLGrid2->ShownCount, 4);
  query.reset(new TAuctionInfoQuery());
  ClickButton(query.get(), "BtnQuery");
  EXPECT_GE(gridinput::RowOfField(query->Grid, "ORDERNO", "510001"), 0);
  EXPECT_GE(gridinput::RowOfField(query->Grid, "ORDERNO", "510002"), 0);

  // 102's single-winner desk lists the auction; a bid at 100.20.
  BecomeTrader("quser");
  TAuctionQuoteManage* desk = OpenList<TAuctionQuoteManage>(TAuctionQuoteManage::Key);
  ASSERT_NE(desk, nullptr);
  desk->RefreshData();
  ASSERT_TRUE(ClickWhere(desk->Grid, "ORDERNO", "510001"));
  ClickButton(desk, "TeThemeButton1");
  auto* single = qobject_cast<TAuctionManageAddForm*>(WindowManager->GetWindow(TAuctionManageAddForm::Key));
  ASSERT_NE(single, nullptr);
  EXPECT_EQ(single->BONDID->Text(), "019001");
  single->ACCOUNT->SetText("B102000001");
  single->FIRMID->SetText("12001");
  single->PRICE->SetText("100.20");
  Commit(single, "新增成功！");
  EXPECT_EQ(sim->RequestsOf("1258").back().msg, "019001~B~B102000001~12001~N~100.20~510001~" + Day());
  EXPECT_EQ(desk->XMLGrid2->ShownCount, 2);  // the scenario's bid and this one

  // The multi-winner desk: two bids of 1200 at 99.95 and 1000 at 99.92 take the 2000.
  TAuctionQuoteManageMany* many = OpenList<TAuctionQuoteManageMany>(TAuctionQuoteManageMany::Key);
  ASSERT_NE(many, nullptr);
  for (const auto& [qty, price] : {std::pair{"1200", "99.95"}, std::pair{"1000", "99.92"}}) {
    ASSERT_TRUE(ClickWhere(many->Grid, "ORDERNO", "510002"));
    ClickButton(many, "TeThemeButton1");
    auto* bid = qobject_cast<TAuctionManageManyAddForm*>(WindowManager->GetWindow(TAuctionManageManyAddForm::Key));
    ASSERT_NE(bid, nullptr);
    EXPECT_EQ(bid->lowPrice->Text(), "99.90");
    bid->QTY->SetText(qty);
    bid->PRICE->SetText(price);
    Commit(bid, "新增成功！");
  }
  EXPECT_EQ(many->XMLGrid2->ShownCount, 2);  // these two bids
  many->RefreshData();
  const int shown = gridinput::RowOfField(many->Grid, "ORDERNO", "510002");
  ASSERT_GE(shown, 0);
  EXPECT_EQ(Field(many->Grid, shown, "NUM"), "2");
  EXPECT_EQ(Field(many->Grid, shown, "BEST_PRICE"), "99.95");

  // 101 sees its auctions bid on; the time passes, the exchange awards them.
  BecomeTrader("zuser");
  manager = OpenList<TAuctionManage>(TAuctionManage::Key);
  const int declared = gridinput::RowOfField(manager->XMLGrid2, "ORDERNO", "510002");
  ASSERT_GE(declared, 0);
  EXPECT_EQ(Field(manager->XMLGrid2, declared, "AMOUNT"), "2");
  EXPECT_EQ(Field(manager->XMLGrid2, declared, "BESTPRICE"), "99.95");
  // Its own auction is not for it to bid on.
  TAuctionManageManyAddForm* own = BidOn("510002");
  ASSERT_NE(own, nullptr);
  own->QTY->SetText("100");
  own->PRICE->SetText("99.99");
  EXPECT_NE(RefusalOf(own).find("本方"), AnsiString::npos);
  sim->SetClock(Day() + "103000");
  TXMLGrid* awards = Query(new TAuctionNegoQuery());
  ASSERT_EQ(awards->ShownCount, 4);  // the scenario's award of the day and these three
  struct Award {
    const char *auction, *price, *qty;
  } expected[] = {{"510001", "100.20", "1000"}, {"510002", "99.92", "1200"}, {"510002", "99.92", "800"}};
  for (const Award& a : expected) {
    bool found = false;
    for (int r = awards->FirstDataRow; r < awards->RowCount(); ++r)
      found |= Field(awards, r, "AUCTIONNO") == a.auction && Field(awards, r, "PRICE") == a.price &&
               Field(awards, r, "QTY") == a.qty && Field(awards, r, "B_TRADER") == "T10201";
    EXPECT_TRUE(found) << a.auction << " " << a.qty;
  }
  // A bid after the close is refused.
  BecomeTrader("quser");
  TAuctionManageManyAddForm* late = BidOn("510002");
  ASSERT_NE(late, nullptr);
  late->QTY->SetText("100");
  late->PRICE->SetText("99.99");
  EXPECT_NE(RefusalOf(late).find("竞买已结束"), AnsiString::npos);
  // The bidder's award and bid queries: the three bids awarded, the scenario's others not.
  awards = Query(new TAuctionNegoQuery());
  EXPECT_EQ(awards->ShownCount, 4);  // the scenario's award of the day and these three
  TXMLGrid* bids = Query(new TAuctionQuoteQuery());
  int awarded = 0;
  for (int r = bids->FirstDataRow; r < bids->RowCount(); ++r)
    if (Field(bids, r, "B_TRADER") == "T10201" && (Field(bids, r, "ORDERNO") == "510001" || Field(bids, r, "ORDERNO") == "510002"))
      awarded += Field(bids, r, "STATUS") == BaseData().GetCaption("STATUS", "2", "");
  EXPECT_EQ(awarded, 3);
  // The initiator's declaration query: both auctions dealt; a dealt auction is no longer his to
  // cancel.
  BecomeTrader("zuser");
  manager = OpenList<TAuctionManage>(TAuctionManage::Key);
  ASSERT_TRUE(ClickWhere(manager->XMLGrid2, "ORDERNO", "510001"));
  {
    ScopedMessageRecorder boxes;
    manager->TeButton3->click();
    ASSERT_EQ(boxes->Boxes().size(), 2u);
    EXPECT_NE(boxes->Boxes()[1].text.find("申报状态不允许此操作"), AnsiString::npos);
  }
  EXPECT_GE(gridinput::RowOfField(manager->XMLGrid2, "ORDERNO", "510001"), 0);
  TXMLGrid* dealt = Query(new TAuctionInfoQuery());
  for (const char* no : {"510001", "510002"}) {
    const int r = gridinput::RowOfField(dealt, "ORDERNO", no);
    ASSERT_GE(r, 0) << no;
    EXPECT_EQ(Field(dealt, r, "STATUS"), BaseData().GetCaption("AUCTION_STATUS", "3", "")) << no;
  }
}

}  // namespace
