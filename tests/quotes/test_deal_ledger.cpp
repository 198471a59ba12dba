// One deal in every view of both firms: the terminal's trader (zuser, 101) takes the other
// firm's (muser, 102) firm quote from the board through the deal window; the deal is then read
// back in each firm's pushes, statements, settlement results, deal details and transfer data
// (the ledger check), and in the terminal's own-deal list, market window, settlement-result
// query and deal-detail query, each compared with what the traders dealt and the formulas, with
// the place and speed the quote was made at (not the security's own) and the amounts in each
// view's unit. A deal of the scenario's day reads the same in the terminal's windows. And an
// offer on a pending quote counts down on the real clock.
#include <QAction>
#include <QComboBox>
#include <QFocusEvent>
#include <QPointer>
#include <QTest>

#include <cmath>
#include <cstdio>
#include <set>

#include "Messages.h"
#include "TextFields.h"
#include "WindowManager.h"
#include "XmlDom.h"
#include "XmlGrid.h"
#include "figures.h"
#include "Frmtradeconfirm_oto.h"
#include "Lamps.h"
#include "Frmtradeconfirmmanage_oto.h"
#include "NegotiatedLists.h"
#include "PagedQueryForm.h"
#include "StatementForm.h"
#include "trader_input.h"
#include "frmPrivatePlaceBondInput.h"
#include "frmBoqSellTradeForm.h"
#include "frmPairConfirm.h"
#include "frmPairConfirmManage.h"
#include "frmIfqTradeForm.h"
#include "frmQuoteSpace.h"
#include "frmSelfTradeForm.h"
#include "frmTradeForm.h"
#include "gbk.h"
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
    // the exchange's clock reaches the terminal on its channel, as it does every second in a
    // run: the queries of the day ask for the exchange's day
    sim->SetClockInterval(1000);
    ASSERT_TRUE(Until([&] { return ServerDateTime.substr(0, 10) == sim->Clock().TodayIso(); }));
  }
  void TearDown() override {
    ours.reset();
    TwoFirmsTest::TearDown();
  }

  // Text typed over what an edit holds, which the trader then leaves.
  static void Type(QWidget* edit, const char* text) {
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, QString::fromLatin1(text));
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(edit, &out);
  }
  static void Press(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
  // The entry of a list that begins with text, reached with the arrow keys.
  static bool Choose(QComboBox* box, const AnsiString& text) {
    int wanted = -1;
    for (int i = 0; i < box->count() && wanted < 0; ++i)
      if (ToGbk(box->itemText(i)).rfind(text, 0) == 0) wanted = i;
    if (wanted < 0) return false;
    box->setFocus();
    for (int i = 0; i <= box->count() && box->currentIndex() != wanted; ++i)
      QTest::keyClick(box, box->currentIndex() < wanted ? Qt::Key_Down : Qt::Key_Up);
    return box->currentIndex() == wanted;
  }
  // The window a menu item opens, under its key.
  QWidget* Open(const char* code, const AnsiString& key) {
    QAction* item = form->GetMenuByKey(code);
    if (!item) return nullptr;
    EXPECT_TRUE(ClickMenuItem(form->menuBar(), item));
    Until([&] { return WindowManager && WindowManager->GetWindow(key); });
    return WindowManager ? WindowManager->GetWindow(key) : nullptr;
  }

  // Every disagreement of the terminal's windows with a deal of its firm (bought when buying)
  // and the formulas: the own-deal list, 逐笔成交 in the market window, 现券RTGS交收结果查询 and
  // 成交明细查询 opened from the menu and run for the exchange's day, each field named; empty
  // when they all agree.
  std::vector<std::string> TerminalViews(const ledger::Dealt& x, const AnsiString& number, bool buying) {
    std::vector<std::string> problems;
    const double net = x.price, interest = ledger::InterestOf(x), full = ledger::FullOf(x),
                 amount = ledger::TenThousandsOf(x);
    const double price = 0.00005, sum = 0.00006;
    auto same = [&](const std::string& view, const char* field, const AnsiString& record, const AnsiString& want) {
      const AnsiString got = GetRootAttribute(record, field, "");
      if (exsim::Trim(got) != exsim::Trim(want)) problems.push_back(view + " " + field + ": " + got + " (dealt: " + want + ")");
    };
    auto near = [&](const std::string& view, const char* field, const AnsiString& record, double want, double tolerance) {
      const AnsiString got = exsim::Trim(GetRootAttribute(record, field, ""));
      if (got.empty() || std::fabs(std::atof(got.c_str()) - want) > tolerance)
        problems.push_back(view + " " + field + ": " + got + " (formula: " + std::to_string(want) + ")");
    };
    const AnsiString account = buying ? x.buyAccount : x.sellAccount;
    if (!Until([&] { return gridinput::RowOfField(own->GRDealXMLGrid, "TRADENO", number) >= 0; }))
      return {"own deals: no row " + number};
    const AnsiString mine = own->GRDealXMLGrid->GetRecordsWhere("TRADENO", number);
    same("own deals", "QUOTEDIR", mine, buying ? "B" : "S");
    same("own deals", "COUNTER_PART", mine, buying ? x.seller : x.buyer);
    near("own deals", "NET_PRICE", mine, net, price);
    near("own deals", "PRICE", mine, full, sum);
    near("own deals", "INTEREST", mine, interest, sum);
    near("own deals", "TOTAL_MONEY", mine, amount, sum);
    same("own deals", "BOQ_ABSTGPLACE", mine, x.place);
    if (!Until([&] { return gridinput::RowOfField(market->DealXMLGrid, "TRADENO", number) >= 0; }))
      return {"逐笔成交: no row " + number};
    const AnsiString each = market->DealXMLGrid->GetRecordsWhere("TRADENO", number);
    near("逐笔成交", "NET_PRICE", each, net, price);
    near("逐笔成交", "TOTAL_MONEY", each, amount, sum);
    same("逐笔成交", "ABSTGPLACE", each, x.place);
    // the day's queries of the firm, run from their windows: the row of the deal (empty when
    // the answer has none)
    auto run = [&](const char* code) -> AnsiString {
      auto* w = qobject_cast<TPagedQueryForm*>(Open(code, code));
      if (!w) {
        problems.push_back(std::string(code) + ": no window");
        return "";
      }
      Press(w->QueryButton);
      int row = gridinput::RowOfField(w->Grid, "NO_DEAL", number);
      // on the page the window shows it, after the firm's earlier deals of the day
      while (row < 0 && w->CurrentPage < w->PageCount) {
        const int page = w->CurrentPage;
        Press(w->Paging->BtnNextPage);
        if (w->CurrentPage != page + 1) break;
        row = gridinput::RowOfField(w->Grid, "NO_DEAL", number);
      }
      return row < 0 ? AnsiString() : w->Grid->RowRecord(row);
    };
    const bool central = x.place == "1";  // settled at the exchange (中央结算)
    // a gross settlement result for a deal settled gross only
    const AnsiString r = run("STOCKSETTLEQUERY");
    if (x.settleMode != "2") {
      if (!r.empty()) problems.push_back("交收结果查询: a net-settled deal " + number);
    } else if (r.empty()) {
      problems.push_back("交收结果查询: no row " + number);
    } else {
      same("交收结果查询", "ACCOUNTID", r, account);
      near("交收结果查询", "DEAL_FULLPRICE", r, full, sum);
      near("交收结果查询", "DEAL_SUM", r, amount, sum);
      same("交收结果查询", "ABSTGPLACE", r, x.place == "2" ? "上海清算" : "中央结算");
      // a deal's speed and settlement day, none at the exchange's own place
      same("交收结果查询", "ABSSPEED", r, central ? "" : "T+" + x.speed);
      same("交收结果查询", "ABSSETTLEDATE", r, central ? "" : x.settleDate);
    }
    const AnsiString dr = run("CJCX");
    if (dr.empty()) {
      problems.push_back("成交明细查询: no row " + number);
    } else {
      same("成交明细查询", "ACCOUNTID", dr, account);
      near("成交明细查询", "DEAL_PRICE", dr, net, price);
      near("成交明细查询", "DEAL_FULLPRICE", dr, full, sum);
      near("成交明细查询", "INTEREST", dr, interest, sum);
      near("成交明细查询", "DEAL_SUM", dr, amount, sum);
      same("成交明细查询", "ABSSPEED", dr, central ? "" : "T+" + x.speed);
      same("成交明细查询", "ABSSETTLEDATE", dr, central ? "" : x.settleDate);
    }
    // 本方成交明细表 of the exchange's day: the row of the deal's security, account, price and
    // volume, its direction and settlement columns
    auto* statement = qobject_cast<TStatementForm*>(Open("CJMXB", "CJMXB"));
    if (!statement) return problems.push_back("本方成交明细表: no window"), problems;
    const std::string today = sim->Clock().Today();
    const QDate day(std::stoi(today.substr(0, 4)), std::stoi(today.substr(4, 2)), std::stoi(today.substr(6, 2)));
    EXPECT_TRUE(traderinput::TypeDate(statement->Conditions->Date("TeDateTimePicker1"), day));
    Press(statement->BtnQuery);
    AnsiString sr;
    TXMLGrid* g = statement->XMLGridReport;
    for (int row = g->FirstDataRow; row < g->FirstDataRow + g->ShownCount && sr.empty(); ++row) {
      const AnsiString rec = g->RowRecord(row);
      if (exsim::Trim(GetRootAttribute(rec, "BOND_ID", "")) == x.code &&
          exsim::Trim(GetRootAttribute(rec, "ACCOUNT", "")) == account &&
          std::fabs(std::atof(GetRootAttribute(rec, "PRICE", "").c_str()) - net) < price &&
          std::atoll(GetRootAttribute(rec, "VOL_DEAL", "").c_str()) == x.volume)
        sr = rec;
    }
    if (sr.empty()) {
      problems.push_back("本方成交明细表: no row of " + x.code + " " + account);
    } else {
      same("本方成交明细表", "DIRECTION", sr, buying ? "买入" : "卖出");
      same("本方成交明细表", "ABSTGPLACE", sr, x.place == "2" ? "上海清算" : "中央结算");
      same("本方成交明细表", "ABSSPEED", sr, central ? "" : "T+" + x.speed);
      same("本方成交明细表", "ABSSETTLEDATE", sr, central ? "" : x.settleDate);
    }
    statement->close();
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
  // the trader types the quantity: 3000 (thousands of face value), the whole quote, and his
  // account and trading unit
  w->FACE->setFocus();
  w->FACE->selectAll();
  QTest::keyClicks(w->FACE, "3000");
  QTest::keyClick(w->FACE, Qt::Key_Tab);
  ASSERT_EQ(w->FACE->value(), 3000);
  Type(w->findChild<TCustomEdit*>(QStringLiteral("ACCOUNTID")), "A101000001");
  Type(w->FIRMID, "11001");
  const size_t before = sim->State().Deals().size();
  boxes->Clear();
  Press(w->btn_commit);
  ASSERT_FALSE(boxes->Boxes().empty());
  ASSERT_EQ(boxes->Boxes().back().text, "交易成功！");

  // the deal: zuser bought what muser sold, at the quote's place (上海清算) and speed (T+1) and
  // in its settlement mode (net), a firm quote taken in both code tables
  const std::optional<exsim::Deal> d = NextDeal(before);
  ASSERT_TRUE(d);
  ledger::Dealt x = Between("019101", "zuser", "muser", 101.987, 3000, "2", "1");
  x.marketKind = "5";
  x.ownKind = "1";
  EXPECT_EQ(ledger::Check(ledger::Read(*sim, x, d->number, *ours, *other), x), std::vector<std::string>{});

  // the terminal's windows: its own-deal list, 逐笔成交, 交收结果查询 and 成交明细查询 with the
  // deal bought at its place and speed, its amount in ten thousands
  EXPECT_EQ(TerminalViews(x, d->number, true), std::vector<std::string>{});
  // the day's average of the security with the scenario's deals of the day in it, in thousandths
  // of the price: the amounts over the volumes
  double amount = x.price * static_cast<double>(x.volume), volume = static_cast<double>(x.volume);
  for (const exsim::ScenarioDeal& s : sim->scenario().deals)
    if (s.code == "019101") amount += s.price * static_cast<double>(s.volume), volume += static_cast<double>(s.volume);
  ASSERT_GT(volume, static_cast<double>(x.volume));
  const long long average = std::llround(amount / volume * 1000);
  ASSERT_TRUE(Until([&] { return market->QuoteMap["019101"].AvgPrice == average; })) << market->QuoteMap["019101"].AvgPrice;
  // and the charts' deal of it, the latest of the security's: amount x 10000 / (volume x 10),
  // in thousandths of the price (its amount in whole ten thousands)
  ASSERT_EQ(market->DealMap["019101"].size(), 2u);
  const TStockDeal& chart = market->DealMap["019101"].back();
  EXPECT_NEAR(static_cast<double>(chart.Amount) * 10000 / (static_cast<double>(chart.Volume) * 10) * 1000, 101987,
              101987 * 0.002);
}

// A deal of the scenario's day that the terminal's firm bought (019101, on a firm quote of
// muser's firm) is, in the terminal's windows, what the scenario states with the formulas.
TEST_F(DealLedger, AScenarioDealReadsAsTheScenarioStatesInTheTerminalsWindows) {
  const exsim::ScenarioDeal* stated = nullptr;
  for (const exsim::ScenarioDeal& s : sim->scenario().deals)
    if (s.code == "019101" && s.buyer == "101") stated = &s;
  ASSERT_NE(stated, nullptr);
  const ledger::Dealt x = ledger::Stated(*sim, *stated);
  // the deal is the firm's only one of the security: its number from the own-deal list
  TXMLGrid* list = own->GRDealXMLGrid;
  ASSERT_TRUE(Until([&] { return gridinput::RowOfField(list, "STOCK_CODE", "019101") >= 0; }));
  const AnsiString number = GetRootAttribute(list->GetRecordsWhere("STOCK_CODE", "019101"), "TRADENO", "");
  ASSERT_FALSE(number.empty());
  EXPECT_EQ(TerminalViews(x, number, true), std::vector<std::string>{});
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
  Press(inbox->Button("TeThemeButton1"));
  auto* confirm = qobject_cast<TPairConfirm*>(WindowManager->GetWindow(TPairConfirm::Key));
  ASSERT_NE(confirm, nullptr);
  Type(confirm->ACCOUNTID, "A101000001");
  Type(confirm->FIRMID, "11001");
  boxes->Clear();
  Press(confirm->btn_commit);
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
    const char *buyer, *seller, *buyAccount, *sellAccount, *buyUnit, *sellUnit;
    double price;
  } sides[] = {{*bought, "101", "103", "A101000001", "C103000001", "11001", "13001", 100.02},
               {*sold, "103", "102", "C103000001", "B102000001", "13001", "12001", 100.01}};
  for (const Side& x : sides) {
    SCOPED_TRACE(x.deal.number);
    EXPECT_EQ(x.deal.buyer + ">" + x.deal.seller, std::string(x.buyer) + ">" + x.seller);
    EXPECT_EQ(x.deal.buyAccount + " " + x.deal.buyUnit, std::string(x.buyAccount) + " " + x.buyUnit);
    EXPECT_EQ(x.deal.sellAccount + " " + x.deal.sellUnit, std::string(x.sellAccount) + " " + x.sellUnit);
    EXPECT_DOUBLE_EQ(x.deal.price, x.price);
    EXPECT_EQ(x.deal.speed, "1");
    EXPECT_EQ(exsim::figure::Day(x.deal.settleDay), ledger::BusinessDaysAfter(sim->Clock().Today(), 1));
    EXPECT_EQ(x.deal.volume, 1000);
  }
  // both settled gross ("2"), as the intermediary declared
  ledger::Dealt boughtX = Between("019001", "zuser", "tuser", 100.02, 1000, "1", "1"),
                soldX = Between("019001", "tuser", "muser", 100.01, 1000, "1", "1");
  boughtX.settleMode = soldX.settleMode = "2";
  EXPECT_EQ(ledger::Check(ledger::Read(*sim, boughtX, bought->number, *ours, middle), boughtX),
            std::vector<std::string>{});
  EXPECT_EQ(ledger::Check(ledger::Read(*sim, soldX, sold->number, middle, *other), soldX), std::vector<std::string>{});
  EXPECT_EQ(TerminalViews(boughtX, bought->number, true), std::vector<std::string>{});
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
  EXPECT_DOUBLE_EQ(d->price, 100.20);
  EXPECT_EQ(d->volume, 1000);
  // the reservation declared by the firm's second trader
  ledger::Dealt x = Between("019001", "muser", "zuser", 100.20, 1000, "1", "0");
  x.sellTrader = "T10102";
  EXPECT_EQ(ledger::Check(ledger::Read(*sim, x, d->number, *other, *ours), x), std::vector<std::string>{});
  EXPECT_EQ(TerminalViews(x, d->number, false), std::vector<std::string>{});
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
  // 协商成交报价 from the menu, its 新增 brings up the entry
  auto* list = qobject_cast<TNegotiatedList*>(Open("PPBOND", TPrivatePlaceBondManage::Key));
  ASSERT_NE(list, nullptr);
  Press(list->Button("btnNew"));
  auto* e = qobject_cast<TPrivatePlaceBondInput*>(WindowManager->GetWindow(TPrivatePlaceBondInput::Key));
  ASSERT_NE(e, nullptr);
  ASSERT_TRUE(Choose(e->BONDID, "019001"));
  ASSERT_EQ(e->PlaceCode(), "1");
  Type(e->QTY, "500");
  Type(e->PRICE, "100.30");
  Type(e->REQUESTNO, "786");
  Type(e->ACCOUNT, "A101000001");
  Type(e->FIRMID, "11001");
  ASSERT_TRUE(Choose(e->DIR, "买入"));
  Type(e->OTHERTRADER, "T10204");
  boxes->Clear();
  Press(e->btn_commit);
  ASSERT_FALSE(boxes->Boxes().empty());
  ASSERT_EQ(boxes->Boxes().back().text, "匹配成功！");
  const std::optional<exsim::Deal> d = NextDeal(before);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->buyer + " " + d->buyAccount + " " + d->buyUnit, "101 A101000001 11001");
  EXPECT_EQ(d->seller + " " + d->sellAccount + " " + d->sellUnit, "102 B102000001 12001");
  EXPECT_EQ(d->place + " T+" + d->speed, "1 T+0");
  EXPECT_EQ(exsim::figure::Day(d->settleDay), sim->Clock().Today());
  EXPECT_DOUBLE_EQ(d->price, 100.30);
  const ledger::Dealt x = Between("019001", "zuser", "muser", 100.30, 500, "1", "0");
  EXPECT_EQ(ledger::Check(ledger::Read(*sim, x, d->number, *ours, *other), x), std::vector<std::string>{});
  EXPECT_EQ(TerminalViews(x, d->number, true), std::vector<std::string>{});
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
  Press(inbox->Button("TeThemeButton1"));
  auto* confirm = qobject_cast<TTradeConfirm_OTOForm*>(WindowManager->GetWindow(TTradeConfirm_OTOForm::Key));
  ASSERT_NE(confirm, nullptr);
  EXPECT_EQ(confirm->ACCOUNTID->Text() + " " + confirm->FIRMID->Text(), "A101000001 11001");
  boxes->Clear();
  Press(confirm->btn_commit);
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
  EXPECT_EQ(TerminalViews(x, d->number, true), std::vector<std::string>{});
  const AnsiString day = sim->Clock().Today();
  const std::string settles = x.settleDate.substr(0, 4) + "-" + x.settleDate.substr(4, 2) + "-" + x.settleDate.substr(6, 2);
  for (OtherTrader* t : {ours.get(), other.get()}) {
    const bool buyer = t == ours.get();
    const auto rows =
        RowsWhere(t->Query("30971~30~" + std::string(buyer ? "101" : "102") + "~019001~" + day + "~" + day + "~~~"), 1,
                  d->number);
    ASSERT_EQ(rows.size(), 1u) << buyer;
    const auto& r = rows[0];
    EXPECT_EQ(r[3] + " " + r[4] + " " + r[5] + " " + r[6] + " " + r[11] + " " + r[13],
              std::string(buyer ? "B 100 100.125 1 A101000001 " : "S 100 100.125 1 B102000001 ") + settles);
    EXPECT_NEAR(std::atof(r[14].c_str()), ledger::InterestOf(x), 0.00005);
    EXPECT_NEAR(std::atof(r[15].c_str()), ledger::FullOf(x) * 100 * 10, 0.005 + 100 * 10 * 0.00005);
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
  // the book's one deal more than the scenario states: its deals and connect deals (one number for
  // the two firms' rows)
  std::set<AnsiString> connect;
  const exsim::Table& stated = sim->scenario().tables.at("otodealdetails");
  for (const exsim::Row& row : stated.rows) connect.insert(stated.Value(row, "NO"));
  EXPECT_TRUE(Until([&] { return sim->State().Deals().size() == sim->scenario().deals.size() + connect.size() + 1; }));
}

}  // namespace
