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
#include "Frmtradeconfirm_oto.h"
#include "Lamps.h"
#include "Frmtradeconfirmmanage_oto.h"
#include "OpenWindow.h"
#include "frmPrivatePlaceBondInput.h"
#include "frmBoqSellTradeForm.h"
#include "frmDealQueryForm.h"
#include "frmPairConfirm.h"
#include "frmPairConfirmManage.h"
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

  // Every disagreement of the terminal's windows with a deal of its firm (bought when buying):
  // the own-deal list, 逐笔成交 and the day's average in the market window, 交收结果查询 and
  // 成交明细查询 run for the day, each field named; empty when they all agree.
  std::vector<std::string> TerminalViews(const exsim::Deal& d, bool buying) {
    std::vector<std::string> problems;
    auto same = [&](const std::string& view, const char* field, const AnsiString& record, const AnsiString& want) {
      const AnsiString got = GetRootAttribute(record, field, "");
      if (got != want) problems.push_back(view + " " + field + ": " + got + " (deal: " + want + ")");
    };
    const AnsiString amount = Fixed4(std::atof(d.price.c_str()) * static_cast<double>(d.volume) / 1000);
    const AnsiString account = buying ? d.buyAccount : d.sellAccount;
    const AnsiString place = d.place == "2" ? "上海清算" : "中央结算";
    if (!Until([&] { return gridinput::RowOfField(own->GRDealXMLGrid, "TRADENO", d.number) >= 0; }))
      return {"own deals: no row " + d.number};
    const AnsiString mine = own->GRDealXMLGrid->GetRecordsWhere("TRADENO", d.number);
    same("own deals", "QUOTEDIR", mine, buying ? "B" : "S");
    same("own deals", "COUNTER_PART", mine, buying ? d.seller : d.buyer);
    same("own deals", "NET_PRICE", mine, d.price);
    same("own deals", "PRICE", mine, d.fullPrice);
    same("own deals", "INTEREST", mine, d.interest);
    same("own deals", "TOTAL_MONEY", mine, amount);
    same("own deals", "BOQ_ABSTGPLACE", mine, d.place);
    if (!Until([&] { return gridinput::RowOfField(market->DealXMLGrid, "TRADENO", d.number) >= 0; }))
      return {"逐笔成交: no row " + d.number};
    const AnsiString each = market->DealXMLGrid->GetRecordsWhere("TRADENO", d.number);
    same("逐笔成交", "NET_PRICE", each, d.price);
    same("逐笔成交", "TOTAL_MONEY", each, amount);
    same("逐笔成交", "ABSTGPLACE", each, d.place);
    Until([&] { return market->QuoteMap.count(d.code) && market->QuoteMap[d.code].DealCount > 0; });
    const TStockQuote& q = market->QuoteMap[d.code];
    if (q.DealCount == 0 || q.AvgPrice < q.Low || q.AvgPrice > q.High)
      problems.push_back("成交行情 average " + std::to_string(q.AvgPrice) + " outside " + std::to_string(q.Low) +
                         ".." + std::to_string(q.High));
    // the day's queries of the firm, run from their windows
    const QDate day = QDate::fromString(QString::fromStdString(sim->Clock().TodayIso()), u"yyyy-MM-dd"_s);
    auto run = [&](TPagedQueryForm& w, const std::string& view) -> AnsiString {
      TXMLGrid* grid = w.Grid;
      w.show();
      for (const char* name : {"DATE_START", "DATE_END"})
        if (TbsSkinDateEdit* e = w.Conditions->Date(name)) e->SetDate(day);
      QTest::mouseClick(w.QueryButton, Qt::LeftButton);
      const int row = gridinput::RowOfField(grid, "NO_DEAL", d.number);
      if (row < 0) {
        problems.push_back(view + ": no row " + d.number);
        return "";
      }
      return grid->RowRecord(row);
    };
    // a gross settlement result for a deal settled gross only
    TMutualWayQueryForm settlement;
    if (d.settleMode != "2") {
      settlement.show();
      for (const char* name : {"DATE_START", "DATE_END"})
        if (TbsSkinDateEdit* e = settlement.Conditions->Date(name)) e->SetDate(day);
      QTest::mouseClick(settlement.QueryButton, Qt::LeftButton);
      if (gridinput::RowOfField(settlement.Grid, "NO_DEAL", d.number) >= 0)
        problems.push_back("交收结果查询: a net-settled deal " + d.number);
    }
    const AnsiString r = d.settleMode == "2" ? run(settlement, "交收结果查询") : AnsiString();
    if (!r.empty()) {
      same("交收结果查询", "ACCOUNTID", r, account);
      same("交收结果查询", "DEAL_FULLPRICE", r, d.fullPrice);
      same("交收结果查询", "DEAL_SUM", r, amount);
      same("交收结果查询", "ABSTGPLACE", r, place);
      // the exchange's own place shows neither speed nor settlement date
      same("交收结果查询", "ABSSPEED", r, d.place == "1" ? AnsiString() : "T+" + d.speed);
      same("交收结果查询", "ABSSETTLEDATE", r, d.place == "1" ? AnsiString() : d.settleDate);
    }
    TDealQueryForm details;
    const AnsiString dr = run(details, "成交明细查询");
    if (!dr.empty()) {
      same("成交明细查询", "ACCOUNTID", dr, account);
      same("成交明细查询", "DEAL_PRICE", dr, d.price);
      same("成交明细查询", "DEAL_FULLPRICE", dr, d.fullPrice);
      same("成交明细查询", "INTEREST", dr, d.interest);
      same("成交明细查询", "DEAL_SUM", dr, amount);
      same("成交明细查询", "ABSSETTLEDATE", dr, d.place == "1" ? AnsiString() : d.settleDate);
    }
    return problems;
  }
  // What a deal of 101's trader with 102's dealt: the parties as the two traders, at T+speed.
  ledger::Dealt Between(const std::string& code, const std::string& buyer, const std::string& seller,
                        double price, long long volume, const std::string& place, const std::string& speed) {
    ledger::Dealt x = ledger::Of(*sim, code);
    struct Firm { const char *participant, *trader, *account, *unit; };
    static const std::map<std::string, Firm> firms = {{"zuser", {"101", "T10101", "A101000001", "11001"}},
                                                     {"muser", {"102", "T10204", "B102000001", "12001"}},
                                                     {"tuser", {"103", "T10301", "C103000001", "13001"}}};
    const Firm &b = firms.at(buyer), &s = firms.at(seller);
    x.buyer = b.participant, x.buyTrader = b.trader, x.buyAccount = b.account, x.buyUnit = b.unit;
    x.seller = s.participant, x.sellTrader = s.trader, x.sellAccount = s.account, x.sellUnit = s.unit;
    x.price = price;
    x.volume = volume;
    x.place = place;
    x.speed = speed;
    x.settleDate = ledger::BusinessDaysAfter(sim->Clock().Today(), std::atoi(speed.c_str()));
    x.marketKind = "4";
    x.ownKind = "4";
    return x;
  }
  // The deal of the book that follows the given number of deals; nullopt when none came.
  std::optional<exsim::Deal> NextDeal(size_t before) {
    if (!Until([&] { return sim->State().Deals().size() > before; })) return std::nullopt;
    return sim->State().Deals()[before];
  }
  // The records of a paged query of the day (a count header, "^"-separated) whose field at
  // holds value.
  static std::vector<std::vector<std::string>> RowsWhere(const AnsiString& reply, size_t at, const AnsiString& value) {
    std::vector<std::vector<std::string>> out;
    for (const auto& r : ledger::Records(reply, true))
      if (r.size() > at && exsim::Trim(r[at]) == exsim::Trim(value)) out.push_back(r);
    return out;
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

  // the deal: zuser bought what muser sold, at the quote's place (上海清算) and speed (T+1) and
  // in its settlement mode (net), a firm quote taken in both code tables
  ASSERT_TRUE(Until([&] { return sim->State().Deals().size() == 1; }));
  const exsim::Deal d = sim->State().Deals().front();
  ledger::Dealt x = Between("019101", "zuser", "muser", 101.987, 3000, "2", "1");
  x.marketKind = "5";
  x.ownKind = "1";
  EXPECT_EQ(ledger::Check(ledger::Read(*sim, x, d.number, *ours, *other), x), std::vector<std::string>{});

  // the terminal's windows: its own-deal list, 逐笔成交, 交收结果查询 and 成交明细查询 with the
  // deal bought at its place and speed, its amount in ten thousands
  EXPECT_EQ(TerminalViews(d, true), std::vector<std::string>{});
  // the day's average in the units of the prices, and the charts' running average: amount x
  // 10000 / (volume x 10), in thousandths of the price
  const TStockQuote& q = market->QuoteMap["019101"];
  EXPECT_EQ(q.AvgPrice, 101987);
  ASSERT_EQ(market->DealMap["019101"].size(), 1u);
  const TStockDeal& chart = market->DealMap["019101"].front();
  const double average = static_cast<double>(chart.Amount) * 10000 / (static_cast<double>(chart.Volume) * 10) * 1000;
  EXPECT_NEAR(average, 101987, 101987 * 0.002);
}

// A combined declaration: the intermediary (tuser, 103) sells to the terminal's firm (101) what
// it buys from muser's (102), T+1; the terminal's trader confirms his side from his inbox window,
// muser his own. Each of the two deals is one deal in every view of its two firms, at the speed
// the intermediary declared and on the accounts and units the parties confirmed with, and the
// firm's sides in the combined declaration query carry the deal at its price.
TEST_F(DealLedger, ACombinedDeclarationsTwoDealsAreEachOneDealInEveryView) {
  OtherTrader middle(*sim, "tuser");
  ASSERT_EQ(middle.Post("1250", "019001~C103000001~13001~1000~100.02~100.01~1~2~T10101~T10204"), "");
  auto* inbox = qobject_cast<TPairConfirmManage*>(form->ResidentWindow("TPairConfirmManage"));
  ASSERT_NE(inbox, nullptr);
  const exsim::Table declared = sim->GetTable("combined");
  const AnsiString order = declared.Value(declared.rows.back(), "ORDERNO");
  ASSERT_TRUE(Until([&] { return gridinput::RowOfField(inbox->Grid, "RECNO", order) >= 0; }));
  gridinput::ClickRow(inbox->Grid, gridinput::RowOfField(inbox->Grid, "RECNO", order));
  inbox->Button("TeThemeButton1")->click();
  auto* confirm = qobject_cast<TPairConfirm*>(WindowManager->GetWindow(TPairConfirm::Key));
  ASSERT_NE(confirm, nullptr);
  confirm->ACCOUNTID->SetText("A101000001");
  confirm->FIRMID->SetText("11001");
  boxes->Clear();
  confirm->btn_commit->click();
  ASSERT_FALSE(boxes->Boxes().empty());
  ASSERT_EQ(boxes->Boxes().back().text, "确认成功！");
  const size_t before = sim->State().Deals().size();
  const auto offer = exsim::Split(other->WaitFor(2007,
                                                 [&](const std::string& r) {
                                                   const auto f = exsim::Split(r, '~');
                                                   return f.size() == 14 && f[0] == "O" && f[1] == "A" && f[12] == order;
                                                 }),
                                   '~');
  ASSERT_EQ(offer.size(), 14u);
  ASSERT_EQ(other->Post("1252", "019001~" + offer[13] + "~12001~B102000001~S~"), "");

  const std::optional<exsim::Deal> bought = NextDeal(before), sold = NextDeal(before + 1);
  ASSERT_TRUE(bought && sold);
  struct Side {
    const exsim::Deal& deal;
    const char *buyer, *seller, *buyAccount, *sellAccount, *buyUnit, *sellUnit, *price;
  } sides[] = {{*bought, "101", "103", "A101000001", "C103000001", "11001", "13001", "100.02"},
               {*sold, "103", "102", "C103000001", "B102000001", "13001", "12001", "100.01"}};
  for (const Side& x : sides) {
    SCOPED_TRACE(x.deal.number);
    EXPECT_EQ(x.deal.buyer + ">" + x.deal.seller, std::string(x.buyer) + ">" + x.seller);
    EXPECT_EQ(x.deal.buyAccount + " " + x.deal.buyUnit, std::string(x.buyAccount) + " " + x.buyUnit);
    EXPECT_EQ(x.deal.sellAccount + " " + x.deal.sellUnit, std::string(x.sellAccount) + " " + x.sellUnit);
    EXPECT_EQ(x.deal.price, x.price);
    EXPECT_EQ(x.deal.speed, "1");
    EXPECT_EQ(x.deal.settleDate, ledger::BusinessDaysAfter(sim->Clock().Today(), 1));
    EXPECT_EQ(x.deal.volume, 1000);
  }
  // both settled gross ("2"), as the intermediary declared
  ledger::Dealt boughtX = Between("019001", "zuser", "tuser", 100.02, 1000, "1", "1"),
                soldX = Between("019001", "tuser", "muser", 100.01, 1000, "1", "1");
  boughtX.settleMode = soldX.settleMode = "2";
  EXPECT_EQ(ledger::Check(ledger::Read(*sim, boughtX, bought->number, *ours, middle), boughtX),
            std::vector<std::string>{});
  EXPECT_EQ(ledger::Check(ledger::Read(*sim, soldX, sold->number, middle, *other), soldX), std::vector<std::string>{});
  EXPECT_EQ(TerminalViews(*bought, true), std::vector<std::string>{});
  // the combined declaration query of the terminal's firm: its side of the deal bought
  const AnsiString day = sim->Clock().Today();
  const auto rows = RowsWhere(ours->Query("31991~30~101~~~" + day + "~" + day + "~"), 1, "E" + bought->number);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][6] + " " + rows[0][7] + " " + rows[0][8] + " " + rows[0][9] + " " + rows[0][10],
            "1000 100.02 B A101000001 11001");
}

// An auction award: the terminal's firm (101) declares today's single-winner reservation of
// 019001 (1000, at least 100.10), muser (102) bids 100.20; once the auction's time has passed
// the exchange awards it, and the award is one deal in every view of both firms and in both
// firms' award queries, on the seller's declared account and the buyer's bid one.
TEST_F(DealLedger, AnAuctionAwardIsOneDealInEveryViewOfBothFirms) {
  const AnsiString day = sim->Clock().Today();
  ASSERT_EQ(ours->Post("1256", "019001~100.10~1000~A101000001~11001~510001~" + day + "~~1"), "");
  ASSERT_EQ(other->Post("1258", "019001~B~B102000001~12001~N~100.20~510001~" + day), "");
  const size_t before = sim->State().Deals().size();
  AnsiString close;
  {
    const exsim::Table t = sim->GetTable("marketauctions");
    for (const auto& row : t.rows)
      if (t.Value(row, "ORDERNO") == "510001") close = t.Value(row, "CLOSE");
  }
  ASSERT_EQ(close.size(), 14u);
  sim->SetClock(close);
  const std::optional<exsim::Deal> d = NextDeal(before);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->buyer + " " + d->buyAccount + " " + d->buyUnit, "102 B102000001 12001");
  EXPECT_EQ(d->seller + " " + d->sellAccount + " " + d->sellUnit, "101 A101000001 11001");
  EXPECT_EQ(d->price, "100.20");
  EXPECT_EQ(d->volume, 1000);
  // the reservation declared by the firm's second trader
  ledger::Dealt x = Between("019001", "muser", "zuser", 100.20, 1000, "1", "0");
  x.sellTrader = "T10102";
  EXPECT_EQ(ledger::Check(ledger::Read(*sim, x, d->number, *other, *ours), x), std::vector<std::string>{});
  EXPECT_EQ(TerminalViews(*d, false), std::vector<std::string>{});
  // each firm's award query: its side at the awarded price and quantity
  for (OtherTrader* t : {ours.get(), other.get()}) {
    const bool seller = t == ours.get();
    const auto rows =
        RowsWhere(t->Query("32041~30~" + std::string(seller ? "101" : "102") + "~~" + day + "~" + day + "~"), 3, d->number);
    ASSERT_EQ(rows.size(), 1u) << seller;
    EXPECT_EQ(rows[0][6] + " " + rows[0][7] + " " + rows[0][8] + " " + rows[0][9] + " " + rows[0][10],
              seller ? "S A101000001 11001 100.20 1000" : "B B102000001 12001 100.20 1000");
  }
}

// A negotiated deal: muser (102) quotes to sell 500 of 019001 to the terminal's trader under an
// agreement number; the terminal's trader enters the other side in 协商成交报价 and the two
// quotes deal. The deal is one deal in every view of both firms on the quotes' accounts and
// units, and both quotes stand dealt in the firms' quote queries at the place they agreed.
TEST_F(DealLedger, ANegotiatedDealIsOneDealInEveryViewOfBothFirms) {
  const size_t before = sim->State().Deals().size();
  ASSERT_EQ(other->Post("1135", "019001~S~12001~B102000001~100.30~500~T10101~786~1~0~1"), "");
  auto* e = qobject_cast<TPrivatePlaceBondInput*>(OpenOrActivateWindow(
      TPrivatePlaceBondInput::Key, [] { return static_cast<QWidget*>(new TPrivatePlaceBondInput()); }, true, false));
  ASSERT_NE(e, nullptr);
  for (int i = 0; i < e->BONDID->Items.Count(); ++i)
    if (e->BONDID->Items[i].substr(0, 6) == "019001") e->BONDID->SetItemIndex(i);
  ASSERT_EQ(e->PlaceCode(), "1");
  e->QTY->SetText("500");
  e->PRICE->SetText("100.30");
  e->REQUESTNO->SetText("786");
  e->ACCOUNT->SetText("A101000001");
  e->FIRMID->SetText("11001");
  e->DIR->SetItemIndex(0);
  e->OTHERTRADER->SetText("T10204");
  boxes->Clear();
  e->btn_commit->click();
  ASSERT_FALSE(boxes->Boxes().empty());
  ASSERT_EQ(boxes->Boxes().back().text, "匹配成功！");
  const std::optional<exsim::Deal> d = NextDeal(before);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->buyer + " " + d->buyAccount + " " + d->buyUnit, "101 A101000001 11001");
  EXPECT_EQ(d->seller + " " + d->sellAccount + " " + d->sellUnit, "102 B102000001 12001");
  EXPECT_EQ(d->place + " T+" + d->speed, "1 T+0");
  EXPECT_EQ(d->settleDate, sim->Clock().Today());
  EXPECT_EQ(d->price, "100.30");
  const ledger::Dealt x = Between("019001", "zuser", "muser", 100.30, 500, "1", "0");
  EXPECT_EQ(ledger::Check(ledger::Read(*sim, x, d->number, *ours, *other), x), std::vector<std::string>{});
  EXPECT_EQ(TerminalViews(*d, true), std::vector<std::string>{});
  const AnsiString day = sim->Clock().Today();
  for (OtherTrader* t : {ours.get(), other.get()}) {
    const bool buyer = t == ours.get();
    const auto rows = RowsWhere(
        t->Query("31141~30~~" + std::string(buyer ? "101" : "102") + "~~019001~~" + day + "~" + day + "~"), 11, "786");
    ASSERT_EQ(rows.size(), 1u) << buyer;
    EXPECT_EQ(rows[0][3] + " " + rows[0][6] + " " + rows[0][7] + " " + rows[0][12] + " " + rows[0][16],
              std::string(buyer ? "B" : "S") + " 100.30 500 3 1");
  }
}

// Two negotiated quotes that settle at 上海清算 ("2", where 019001's own place is "1") T+1 on
// its unit: the deal settles there and then in every view of both firms.
TEST_F(DealLedger, ANegotiatedDealSettlesAtThePlaceAndSpeedTheQuotesAgreed) {
  const size_t before = sim->State().Deals().size();
  ASSERT_EQ(other->Post("1135", "019001~S~20002~B102000001~100.30~500~T10101~787~2~1~1"), "");
  ASSERT_EQ(PostAs(*sim, sim->OpenSession("zuser"), "1135", "019001~B~20002~A101000001~100.30~500~T10204~787~2~1~1"),
            "OK");
  const std::optional<exsim::Deal> d = NextDeal(before);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->buyUnit + " " + d->sellUnit, "20002 20002");
  EXPECT_EQ(d->place + " T+" + d->speed, "2 T+1");
  ledger::Dealt x = Between("019001", "zuser", "muser", 100.30, 500, "2", "1");
  x.buyUnit = x.sellUnit = "20002";
  EXPECT_EQ(ledger::Check(ledger::Read(*sim, x, d->number, *ours, *other), x), std::vector<std::string>{});
}

// A bond-market-connect deal: muser (102) declares to sell 100 of 019001 to the terminal's
// trader T+1, who confirms it from his inbox window; the deal is one deal in every view of both
// firms, and the firms' connect deal queries show it with the book's settlement date, accrued
// interest and full-price amount in yuan (full price x volume x 10).
TEST_F(DealLedger, ABondConnectDealIsOneDealInEveryViewOfBothFirms) {
  const size_t before = sim->State().Deals().size();
  ASSERT_EQ(other->Post("1128", "019001~S~1~T10101~12001~B102000001~100.125~100~~1~"), "");
  const exsim::Table declared = sim->GetTable("otodeclarations");
  const AnsiString request = declared.Value(declared.rows.back(), "REQUESTNO");
  // the terminal's trader confirms it from his inbox on his default account and unit
  auto* inbox = qobject_cast<TTradeConfirmManage_OTOForm*>(form->ResidentWindow("TTradeConfirmManage_OTOForm"));
  ASSERT_NE(inbox, nullptr);
  ASSERT_TRUE(Until([&] { return inbox->SelectKey(request); }));
  inbox->Button("TeThemeButton1")->click();
  auto* confirm = qobject_cast<TTradeConfirm_OTOForm*>(WindowManager->GetWindow(TTradeConfirm_OTOForm::Key));
  ASSERT_NE(confirm, nullptr);
  EXPECT_EQ(confirm->ACCOUNTID->Text() + " " + confirm->FIRMID->Text(), "A101000001 11001");
  boxes->Clear();
  confirm->btn_commit->click();
  ASSERT_FALSE(boxes->Boxes().empty());
  ASSERT_EQ(boxes->Boxes().back().text, "确认成功！");
  EXPECT_EQ(sim->RequestsOf("1129").back().msg, "019001~11001~A101000001~" + request + "~B");
  const std::optional<exsim::Deal> d = NextDeal(before);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->buyer + " " + d->buyAccount + " " + d->buyUnit, "101 A101000001 11001");
  EXPECT_EQ(d->seller + " " + d->sellAccount + " " + d->sellUnit, "102 B102000001 12001");
  EXPECT_EQ(d->speed, "1");
  const ledger::Dealt x = Between("019001", "zuser", "muser", 100.125, 100, "1", "1");
  EXPECT_EQ(ledger::Check(ledger::Read(*sim, x, d->number, *ours, *other), x), std::vector<std::string>{});
  EXPECT_EQ(TerminalViews(*d, true), std::vector<std::string>{});
  const AnsiString day = sim->Clock().Today();
  const std::string settles = d->settleDate.substr(0, 4) + "-" + d->settleDate.substr(4, 2) + "-" + d->settleDate.substr(6, 2);
  for (OtherTrader* t : {ours.get(), other.get()}) {
    const bool buyer = t == ours.get();
    const auto rows =
        RowsWhere(t->Query("30971~30~" + std::string(buyer ? "101" : "102") + "~019001~" + day + "~" + day + "~~~"), 1,
                  d->number);
    ASSERT_EQ(rows.size(), 1u) << buyer;
    const auto& r = rows[0];
    EXPECT_EQ(r[3] + " " + r[4] + " " + r[5] + " " + r[6] + " " + r[11] + " " + r[13],
              std::string(buyer ? "B 100 100.125 1 A101000001 " : "S 100 100.125 1 B102000001 ") + settles);
    EXPECT_NEAR(std::atof(r[14].c_str()), std::atof(d->interest.c_str()), 0.00005);
    EXPECT_NEAR(std::atof(r[15].c_str()), std::atof(d->fullPrice.c_str()) * 100 * 10, 0.005);
  }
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
  // the trader opens it from the pending-quote lamp of the status bar
  EXPECT_FALSE(w->isVisible());
  ASSERT_TRUE(form->LampFlag("ifqpic"));
  QTest::mouseDClick(form->Lamp("ifqpic"), Qt::LeftButton);
  ASSERT_TRUE(Until([&] { return w && w->isVisible(); }));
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
  QTest::mouseClick(w->btn_commit, Qt::LeftButton);
  ASSERT_FALSE(boxes->Boxes().empty());
  EXPECT_EQ(boxes->Boxes().back().text, "交易成功！");
  EXPECT_TRUE(Until([&] { return sim->State().Deals().size() == 1; }));
}

}  // namespace
