// One deal in every view of both firms: the terminal's trader (zuser, 101) takes the other
// firm's (muser, 102) firm quote from the board through the deal window; the deal the exchange
// keeps is then read back in each firm's pushes, statements, settlement results, deal details
// and transfer data (the ledger check), and in the terminal's own-deal list, market window and
// settlement-result query, with the place and speed the quote was made at (not the security's
// own) and the amounts in each view's unit. And an offer on a pending quote counts down on the
// real clock.
#include <QAction>
#include <QPointer>
#include <QTest>

#include <cmath>
#include <cstdio>

#include "Messages.h"
#include "TextFields.h"
#include "WindowManager.h"
#include "XmlDom.h"
#include "XmlGrid.h"
#include "frmBoqSellTradeForm.h"
#include "frmIfqTradeForm.h"
#include "frmMutualWayQueryForm.h"
#include "frmQuoteSpace.h"
#include "frmSelfTradeForm.h"
#include "frmTradeForm.h"
#include "grid_input.h"
#include "grid_records.h"
#include "ledger.h"
#include "two_firms_fixture.h"

using namespace Qt::StringLiterals;

namespace {

class DealLedger : public TwoFirmsTest {
 protected:
  void SetUp() override {
    TwoFirmsTest::SetUp();
    LogInBoth("zuser", "zpass", "muser");
    // a second session of the terminal's firm reads what the exchange sends the firm
    ours = std::make_unique<OtherTrader>(*sim, "xuser");
    board = qobject_cast<TfrmQuoteSpace*>(form->ResidentWindow("TfrmQuoteSpace"));
    own = qobject_cast<TSelfTradeForm*>(form->ResidentWindow("TSelfTradeForm"));
    market = qobject_cast<TTradeForm*>(form->ResidentWindow("TTradeForm"));
    ASSERT_NE(board, nullptr);
    ASSERT_NE(own, nullptr);
    ASSERT_NE(market, nullptr);
    const std::string now = sim->Clock().Now14();
    sim->Push(2000, now);
    const AnsiString day = now.substr(0, 4) + "-" + now.substr(4, 2) + "-" + now.substr(6, 2);
    ASSERT_TRUE(Until([&] { return ServerDate == day; }));
  }
  void TearDown() override {
    ours.reset();
    TwoFirmsTest::TearDown();
  }
  static AnsiString Fixed4(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", v);
    return text;
  }

  std::unique_ptr<OtherTrader> ours;
  TfrmQuoteSpace* board = nullptr;
  TSelfTradeForm* own = nullptr;
  TTradeForm* market = nullptr;
};

TEST_F(DealLedger, ABoardDealOnAFirmQuoteIsOneDealInEveryViewOfBothFirms) {
  // muser quotes 019101 to sell 3000 at 101.987, settled at 上海清算 ("2") T+1, where the
  // security's own place is 中央结算 ("1")
  ASSERT_EQ(other->Post("1000", "019101~~~101.987~3000~~~~~12001~~~B102000001~N~~N~~~~~2~1~N~ALL~1"), "");
  TXMLGrid* g = board->BOQGrid;
  ASSERT_TRUE(Until([&] { return gridinput::RowOfField(g, "BOQ_SELL_PRICE", "101.987") >= 0; }));
  const int row = gridinput::RowOfField(g, "BOQ_SELL_PRICE", "101.987");
  gridinput::ClickRow(g, row);
  gridinput::DoubleClickCell(g, 8, row);
  auto* w = qobject_cast<TBoqSellTradeForm*>(WindowManager->GetWindow("确定报价卖出-对手方[102]"));
  ASSERT_NE(w, nullptr);
  // the trader types the quantity: 3000 (thousands of face value), the whole quote
  w->FACE->setFocus();
  w->FACE->selectAll();
  QTest::keyClicks(w->FACE, "3000");
  QTest::keyClick(w->FACE, Qt::Key_Tab);
  ASSERT_EQ(w->FACE->value(), 3000);
  w->findChild<TCustomEdit*>(QStringLiteral("ACCOUNTID"))->SetText("A101000001");
  w->FIRMID->SetText("11001");
  boxes->Clear();
  w->btn_commit->click();
  ASSERT_FALSE(boxes->Boxes().empty());
  ASSERT_EQ(boxes->Boxes().back().text, "交易成功！");

  // the deal of the book
  ASSERT_TRUE(Until([&] { return sim->State().Deals().size() == 1; }));
  const exsim::Deal d = sim->State().Deals().front();
  EXPECT_EQ(d.buyer, "101");
  EXPECT_EQ(d.seller, "102");
  EXPECT_EQ(d.buyAccount, "A101000001");
  EXPECT_EQ(d.sellAccount, "B102000001");
  EXPECT_EQ(d.buyUnit, "11001");
  EXPECT_EQ(d.sellUnit, "12001");
  EXPECT_EQ(d.place, "2");
  EXPECT_EQ(d.speed, "1");
  EXPECT_EQ(d.settleDate, exsim::ShiftDates(sim->Clock().Today(), 1));
  EXPECT_EQ(d.price, "101.987");
  EXPECT_EQ(d.volume, 3000);
  // accrued interest from the coupon (3.25 % a year, paid on 2 January): a full price above the
  // net one, a yield of the full price
  EXPECT_GT(std::atof(d.interest.c_str()), 0.0);
  EXPECT_FALSE(d.yield.empty());

  // every view of both firms that the exchange answers
  const ledger::Views views = ledger::Read(*sim, d.number, *ours, *other);
  EXPECT_EQ(ledger::Check(views), std::vector<std::string>{});

  // the terminal's own-deal list: the deal bought, at its place, its amount in ten thousands
  const double amount = 101.987 * 3000 / 1000;
  ASSERT_TRUE(Until([&] { return gridinput::RowOfField(own->GRDealXMLGrid, "TRADENO", d.number) >= 0; }));
  const AnsiString mine = own->GRDealXMLGrid->GetRecordsWhere("TRADENO", d.number);
  EXPECT_EQ(GetRootAttribute(mine, "QUOTEDIR", ""), "B");
  EXPECT_EQ(GetRootAttribute(mine, "COUNTER_PART", ""), "102");
  EXPECT_EQ(GetRootAttribute(mine, "NET_PRICE", ""), "101.987");
  EXPECT_EQ(GetRootAttribute(mine, "PRICE", ""), d.fullPrice);
  EXPECT_EQ(GetRootAttribute(mine, "INTEREST", ""), d.interest);
  EXPECT_EQ(GetRootAttribute(mine, "TOTAL_MONEY", ""), Fixed4(amount));
  EXPECT_EQ(GetRootAttribute(mine, "BOQ_ABSTGPLACE", ""), "2");

  // the market window: the deal in 逐笔成交 with the same figures, and the day's average, in the
  // units of the prices, between the day's low and high
  ASSERT_TRUE(Until([&] { return gridinput::RowOfField(market->DealXMLGrid, "TRADENO", d.number) >= 0; }));
  const AnsiString each = market->DealXMLGrid->GetRecordsWhere("TRADENO", d.number);
  EXPECT_EQ(GetRootAttribute(each, "NET_PRICE", ""), "101.987");
  EXPECT_EQ(GetRootAttribute(each, "TOTAL_MONEY", ""), Fixed4(amount));
  EXPECT_EQ(GetRootAttribute(each, "ABSTGPLACE", ""), "2");
  ASSERT_TRUE(Until([&] { return market->QuoteMap.count("019101") && market->QuoteMap["019101"].DealCount == 1; }));
  const TStockQuote& q = market->QuoteMap["019101"];
  EXPECT_EQ(q.AvgPrice, 101987);
  EXPECT_GE(q.AvgPrice, q.Low);
  EXPECT_LE(q.AvgPrice, q.High);
  ASSERT_EQ(market->DealMap["019101"].size(), 1u);
  const TStockDeal& chart = market->DealMap["019101"].front();
  // the charts' running average: amount x 10000 / (volume x 10), in thousandths of the price
  const double average = static_cast<double>(chart.Amount) * 10000 / (static_cast<double>(chart.Volume) * 10) * 1000;
  EXPECT_NEAR(average, 101987, 101987 * 0.002);

  // the settlement results the terminal queries: the account, place, speed and amount
  auto settlement = std::make_unique<TMutualWayQueryForm>();
  settlement->show();
  const QDate day = QDate::fromString(QString::fromStdString(sim->Clock().TodayIso()), u"yyyy-MM-dd"_s);
  for (const char* name : {"DATE_START", "DATE_END"})
    if (TbsSkinDateEdit* e = settlement->Conditions->Date(name)) e->SetDate(day);
  settlement->QueryButton->click();
  const int settled = gridinput::RowOfField(settlement->Grid, "NO_DEAL", d.number);
  ASSERT_GT(settled, 0);
  const AnsiString r = settlement->Grid->RowRecord(settled);
  EXPECT_EQ(GetRootAttribute(r, "ACCOUNTID", ""), "A101000001");
  EXPECT_EQ(GetRootAttribute(r, "DEAL_FULLPRICE", ""), d.fullPrice);
  EXPECT_EQ(GetRootAttribute(r, "DEAL_SUM", ""), Fixed4(amount));
  EXPECT_EQ(GetRootAttribute(r, "ABSTGPLACE", ""), "上海清算");
  EXPECT_EQ(GetRootAttribute(r, "ABSSPEED", ""), "T+1");
  EXPECT_EQ(GetRootAttribute(r, "ABSSETTLEDATE", ""), d.settleDate);
}

// An offer on a pending quote reaches the quoting trader stamped with the exchange's clock, at
// whatever time of day the run takes place: its countdown starts at the time the offer allows
// and runs on, and the offer can be dealt.
class PendingCountdown : public TerminalTest {
 protected:
  AnsiString OnTime(TIfqTradeForm* w) {
    for (const XmlNode& r : w->XMLGrid1->DataNode().ChildElements()) return r.GetAttribute("ONTIME");
    return "?";
  }
  // Seconds of an "m:ss" or "mm:ss" countdown; -1 when it is none.
  static int Seconds(const AnsiString& t) {
    const size_t colon = t.find(':');
    if (colon == AnsiString::npos || colon == 0) return -1;
    return std::atoi(t.substr(0, colon).c_str()) * 60 + std::atoi(t.substr(colon + 1).c_str());
  }
};

TEST_F(PendingCountdown, AnOffersCountdownRunsOnTheRealClock) {
  ScopedMessageRecorder boxes;
  LogIn("zuser", "zpass");
  // zuser's pending quote buys 10 of 019001; muser sells into it
  ASSERT_EQ(PostAs(*sim, sim->OpenSession("zuser"), "1000",
                   "019001~~~~~10~100.25~~~11001~~~A101000001~N~~N~~~~~1~~N~ALL~1"),
            "");
  ASSERT_EQ(PostAs(*sim, sim->OpenSession("muser"), "1004", "019001~6500013~12001~B102000001~S~10"), "0000000001");
  QPointer<TIfqTradeForm> w;
  ASSERT_TRUE(Until([&] {
    w = WindowManager ? qobject_cast<TIfqTradeForm*>(WindowManager->GetWindow("0006500013")) : nullptr;
    return w && RecordsOf(w->XMLGrid1) == 1 && Seconds(OnTime(w)) > 0;
  })) << (w ? OnTime(w) : AnsiString("no window"));
  w->show();
  // the time left is the time the exchange allows an answer (minutes, item 2 of part 7 of the
  // initial data), less the little that has passed since the offer
  const int allowed = std::atoi(exsim::Split(sim->scenario().initParts[7], '~').at(1).c_str()) * 60;
  ASSERT_GT(allowed, 30);
  const int first = Seconds(OnTime(w));
  EXPECT_GT(first, allowed - 30);
  EXPECT_LE(first, allowed);
  // it runs on
  ASSERT_TRUE(Until([&] { return w && Seconds(OnTime(w)) > 0 && Seconds(OnTime(w)) < first; })) << OnTime(w);
  // and the offer is dealt
  gridinput::ClickRow(w->XMLGrid1, 1);
  EXPECT_TRUE(w->btn_commit->isEnabled());
  w->btn_commit->click();
  EXPECT_EQ(boxes->Boxes().back().text, "交易成功！");
  EXPECT_TRUE(Until([&] { return sim->State().Deals().size() == 1; }));
}

}  // namespace
