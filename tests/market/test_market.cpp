// The market window and the trend chart of a logged-in terminal: the batches the exchange pushes
// and what the window's grids show, its filter and context menus used as the trader uses them;
// the trend arithmetic as tables; the menu codes and the push routes.
#include <gtest/gtest.h>

#include <QAction>
#include <QCandlestickSeries>
#include <QLineSeries>
#include <QMenu>

#include <charconv>
#include <fstream>
#include <map>
#include <random>

#include "BaseData.h"
#include "ForceCancel.h"
#include "HttpParameter.h"
#include "MarketData.h"
#include "Messages.h"
#include "TextFields.h"
#include "IntradayChart.h"
#include "TrendMath.h"
#include "XmlGrid.h"
#include "WindowManager.h"
#include "frmETFBOQQueryForm.h"
#include "frmETFDealQueryForm.h"
#include "frmETFHoldingForm.h"
#include "frmDealChartForm.h"
#include "frmKLineChartForm.h"
#include "frmTradeForm.h"
#include "frmTrendChartForm.h"
#include "gbk.h"
#include "grid_input.h"
#include "market_window.h"
#include "terminal_fixture.h"

using namespace Qt::StringLiterals;

namespace {

// A market-information record of 26 fields.
AnsiString MarketQuote(const AnsiString& code, const AnsiString& name = "券", const AnsiString& price = "100.1234",
                 const AnsiString& openYield = "2.5") {
  return code + "~" + name + "~99.5~100.5~100.0000~100.2~101~99~" + price + "~100.3~5000~501234.56~7~" + openYield +
         "~2.40~2.1~2.9~2.6~2.55~09:31:00~99.9~2.45~9:30~11:30~13:00~15:00";
}
// A deal record of 14 fields, time as pushed.
AnsiString MarketDeal(const AnsiString& time, const AnsiString& code, int no, const AnsiString& type = "1",
                const AnsiString& name = "券") {
  return time + "~" + code + "~" + name + "~100.12345~101.5~2.34567~1000~100123.6~" + std::to_string(no) +
         "~100~2.5~1.2~" + type + "~1";
}
AnsiString Col(TXMLGrid* g, const char* field, int row) {
  std::vector<AnsiString> names;
  int key = 0;
  g->GetFieldNames(names, key);
  int i = static_cast<int>(std::find(names.begin(), names.end(), field) - names.begin()) + 1;
  return g->GetCell(g->GridColumnOf(i), row);
}
AnsiString Attr(TXMLGrid* g, const char* field) {
  return GetRootAttribute(g->GetRecordsWhere("STOCK_CODE", "100001"), field, "?");
}

// The market window of a logged-in terminal, opened from the menu. The exchange lists, after the
// scenario's securities, forty general ones of its own (100001 to 100040, 券0 to 券39) and a
// deleted one (400001); the records reach the window as the exchange pushes them.
class Market : public TerminalTest {
 protected:
  void Configure(exsim::Options&) override {
    std::ofstream list(scenario + "/securities.txt", std::ios::app);
    std::ofstream terms(scenario + "/coupons.txt", std::ios::app);
    // the scenario's files are written in UTF-8
    auto line = [&](const std::string& code, const QString& title, const char* status) {
      const std::string name = title.toStdString();
      list << code << "~" << name << "~01~Y~" << status << "~2029-01-02~3.25~100~" << code << "A~" << name
           << "A~1~1~~~~~N~3.10~3.20~~100.00~~\n";
      terms << code << "~2023-01-02~1\n";  // an annual coupon from its value date
    };
    for (int i = 0; i < 40; ++i) line(std::to_string(100001 + i), u"券"_s + QString::number(i), "N");
    line("400001", u"停用"_s, "D");
  }
  void SetUp() override {
    TerminalTest::SetUp();
    LogIn("zuser", "zpass");
    ASSERT_NE(w = OpenMarketFromMenu(*form), nullptr);
    // the exchange's clock: 14:00 of the scenario's trading day
    sim->Push(2000, "20240102140000");
    ASSERT_TRUE(Until([] { return ServerDate == "2024-01-02"; }));
  }
  void TearDown() override {
    MarketForceCancels().Clear();
    TerminalTest::TearDown();
  }
  AnsiString Batch(int from, int count) {
    AnsiString t;
    for (int i = 0; i < count; ++i) t += (i ? "^" : "") + MarketQuote(std::to_string(100001 + from + i));
    return t;
  }
  // The exchange's push on channel, waited for until done holds.
  bool PushUntil(int channel, const AnsiString& payload, const std::function<bool()>& done) {
    sim->Push(channel, payload);
    return Until(done);
  }
  bool Choose(const AnsiString& entry) {
    const int item = w->BONDID->Items.IndexOf(entry);
    return item >= 0 && traderinput::ChooseRowInBox(w->BONDID, item);
  }
  // The grid's context menu asked for at a cell (row 0: its title), its tab in front, each time
  // with the pointer coming from the grid's corner.
  void AskMenu(TXMLGrid* g, int col, int row) {
    for (int i = 0; i < w->tc_market->count(); ++i)
      if (w->tc_market->widget(i)->isAncestorOf(g)) ASSERT_TRUE(ClickTab(w->tc_market, i));
    gridinput::MoveTo(g->InnerGrid->viewport(), QPoint(0, 0));
    if (row == 0)
      gridinput::ContextMenuAtTitle(g, col);
    else
      gridinput::ContextMenuAt(g, col, row);
  }
  static void CloseMenus() {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (qobject_cast<QMenu*>(top)) top->hide();
  }
  // 按收益率显示 / 按价格显示 from the quote grid's context menu.
  bool SwitchShowType() {
    AskMenu(w->HQXMLGrid, 2, 1);
    const bool clicked = ClickMenuItem(w->ShowType);
    CloseMenus();
    return clicked;
  }
  ScopedMessageRecorder quiet;
  TTradeForm* w = nullptr;
};

// The scenario's trading day, as the exchange's clock states it.
constexpr int kScenarioDay = 20240102;

TEST_F(Market, SecurityListFillsFilterAndProducts) {
  // The general securities after the first item, the scenario's before the exchange's forty;
  // the repo (209901), tri-party (209907), product 12 and 24 and the deleted securities are
  // not offered.
  EXPECT_EQ(w->BONDID->Items.Count(), 56);
  EXPECT_EQ(w->BONDID->Items[0], "显示30条");
  EXPECT_EQ(w->BONDID->Items[1], "019001  24国债01");
  EXPECT_EQ(w->BONDID->Items[16], "100001  券0");
  EXPECT_EQ(w->BONDID->Items[55], "100040  券39");
  for (int i = 0; i < w->BONDID->Items.Count(); ++i)
    for (const char* code : {"209901", "209907", "159901", "155001", "400001"})
      EXPECT_NE(w->BONDID->Items[i].substr(0, 6), code) << i;
  EXPECT_EQ(ProductCodes()["209901"], "05");
  EXPECT_EQ(ProductCodes()["400001"], "01");
  EXPECT_EQ(w->Caption(), "行情信息-价格");
}

TEST_F(Market, FirstBatchPicksThirtyAndRoutesRepoByProduct) {
  ASSERT_TRUE(PushUntil(2001, Batch(0, 40) + "^" + MarketQuote("209901") + "^" + MarketQuote("209907") + "^" +
                                  MarketQuote("999999"),
                        [&] { return w->QuoteRecords.size() == 43; }));
  EXPECT_EQ(w->HQXMLGrid->ShownCount, 30);
  EXPECT_EQ(w->DefaultCodes.size(), 30u);
  EXPECT_EQ(w->DefaultCodes.count("100030"), 1u);
  EXPECT_EQ(w->DefaultCodes.count("100031"), 0u);
  EXPECT_EQ(w->HQHGXMLGrid->ShownCount, 1);
  EXPECT_EQ(Col(w->HQHGXMLGrid, "STOCK_CODE", 1), "209901");
  EXPECT_EQ(w->SFHGXMLGrid->ShownCount, 1);
  EXPECT_EQ(Col(w->SFHGXMLGrid, "STOCK_CODE", 1), "209907");
  // A later batch updates only the default securities; new ones show only when chosen.
  ASSERT_TRUE(PushUntil(2001, MarketQuote("100035") + "^" + MarketQuote("100002", "券", "101.5") + "^" + MarketQuote("888888"),
                        [&] { return w->QuoteRecords.size() == 44; }));
  EXPECT_EQ(w->HQXMLGrid->ShownCount, 30);
  EXPECT_EQ(GetRootAttribute(w->HQXMLGrid->GetRecordsWhere("STOCK_CODE", "100002"), "CURRENT_PRICE", ""), "101.5");
  EXPECT_TRUE(w->HQXMLGrid->GetRecordsWhere("STOCK_CODE", "888888") == "<Record/>");
  // Everything pushed is kept, and every quote parsed.
  EXPECT_EQ(w->QuoteRecords.size(), 44u);
  EXPECT_EQ(w->QuoteMap.size(), 44u);
  // The filter shows only the chosen security, also in the next batch; the repo grids keep theirs.
  ASSERT_TRUE(Choose("100035  券34"));
  EXPECT_EQ(w->HQXMLGrid->ShownCount, 1);
  ASSERT_TRUE(PushUntil(2001, MarketQuote("100035", "券", "99.9") + "^" + MarketQuote("100001") + "^" + MarketQuote("209901", "券", "98"),
                        [&] { return Col(w->HQHGXMLGrid, "CURRENT_PRICE", 1) == "98"; }));
  EXPECT_EQ(w->HQXMLGrid->ShownCount, 1);
  EXPECT_EQ(Col(w->HQXMLGrid, "CURRENT_PRICE", 1), "99.9");
  EXPECT_EQ(Col(w->HQHGXMLGrid, "CURRENT_PRICE", 1), "98");
  ASSERT_TRUE(traderinput::ChooseRowInBox(w->BONDID, 0));
  EXPECT_EQ(w->HQXMLGrid->ShownCount, 30);
  EXPECT_EQ(Col(w->HQXMLGrid, "STOCK_CODE", 1), "100001");
  EXPECT_EQ(Col(w->HQXMLGrid, "STOCK_CODE", 30), "100030");
}

// The exchange's first batch names a security again (its market after a deal): the later record
// updates the row taken, and the thirty places go to thirty securities.
TEST_F(Market, FirstBatchCountsASecurityNamedTwiceOnce) {
  ASSERT_TRUE(PushUntil(2001, Batch(0, 29) + "^" + MarketQuote("100001", "券", "101.25") + "^" + Batch(29, 2),
                        [&] { return w->QuoteRecords.size() == 31; }));
  EXPECT_EQ(w->HQXMLGrid->ShownCount, 30);
  EXPECT_EQ(w->DefaultCodes.size(), 30u);
  EXPECT_EQ(w->DefaultCodes.count("100030"), 1u);
  EXPECT_EQ(w->DefaultCodes.count("100031"), 0u);
  EXPECT_EQ(GetRootAttribute(w->HQXMLGrid->GetRecordsWhere("STOCK_CODE", "100001"), "CURRENT_PRICE", ""), "101.25");
}

TEST_F(Market, QuoteConversionsAndNameCut) {
  // "中文名称很长的债券名字" is 22 GBK bytes: the name keeps 8 whole characters.
  const AnsiString name = ToGbk(u"中文名称很长的债券名字"_s);
  ASSERT_TRUE(PushUntil(2001, MarketQuote("100001", "A" + name, "100.1235"), [&] { return w->QuoteMap.count("100001"); }));
  const TStockQuote& q = w->QuoteMap.at("100001");
  EXPECT_STREQ(q.Code, "100001");
  EXPECT_EQ(AnsiString(q.Name), "A" + name.substr(0, 14));
  EXPECT_EQ(q.Latest, 100124);  // rounded half up at the third decimal
  EXPECT_EQ(q.LastAvg, 100000);
  EXPECT_EQ(q.Amount, 501235);
  EXPECT_EQ(q.Volume, 5000);
  EXPECT_EQ(q.DealCount, 7);
  EXPECT_EQ(q.OpenTime, 93000);
  EXPECT_EQ(q.CloseTime, 150000);
  const TStockHistory today = market::TodayRecord(q, TTradeForm::ServerDay());
  EXPECT_EQ(today.Date, kScenarioDay);
  EXPECT_EQ(today.Close, 100124);
}

TEST_F(Market, BadRecordsAreSkippedAndTheRestShown) {
  AnsiString badTime = MarketQuote("100002");
  badTime.replace(badTime.rfind("15:00"), 5, "xx");
  ASSERT_TRUE(PushUntil(2001, MarketQuote("100001") + "^" + badTime + "^100003~short^" + MarketQuote("100004") + "^",
                        [&] { return w->HQXMLGrid->ShownCount == 2; }));
  EXPECT_EQ(w->SkippedRecords, 2);  // the trailing empty piece is nothing to log
  EXPECT_EQ(w->HQXMLGrid->ShownCount, 2);
  EXPECT_EQ(w->QuoteRecords.count("100002"), 0u);
  ASSERT_TRUE(PushUntil(2002, MarketDeal("093015", "100001", 1) + "^0930~100001~x^" + MarketDeal("093016", "100001", 2) + "^" +
                                  MarketDeal("093017", "100001", 0).replace(0, 6, "0930aa"),
                        [&] { return w->DealXMLGrid->ShownCount == 2; }));
  EXPECT_EQ(w->AllDeals.size(), 2u);
}

TEST_F(Market, ServerTextsStayValues) {
  const AnsiString hostile = "a\"b<c>&d";
  ASSERT_TRUE(PushUntil(2001, MarketQuote("100001", hostile), [&] { return w->HQXMLGrid->ShownCount == 1; }));
  EXPECT_EQ(Col(w->HQXMLGrid, "STOCK_NAME", 1), hostile);
  ASSERT_TRUE(PushUntil(2002, MarketDeal("093015", "100001", 1, "4", hostile), [&] { return w->CurbXMLGrid->ShownCount == 1; }));
  EXPECT_EQ(Col(w->DealXMLGrid, "STOCK_NAME", 1), hostile);
  EXPECT_EQ(Col(w->CurbXMLGrid, "STOCK_NAME", 1), hostile);
  ASSERT_TRUE(PushUntil(2023, "093015~209907~" + hostile + "~2.1~7~1000~9~1", [&] { return w->SFDealXMLGrid->ShownCount == 1; }));
  EXPECT_EQ(Col(w->SFDealXMLGrid, "STOCK_NAME", 1), hostile);
}

TEST_F(Market, YieldSwitchAndValueDisplay) {
  ASSERT_TRUE(PushUntil(2001, MarketQuote("100001", "券", " 100. 5 ", "2.75"), [&] { return w->HQXMLGrid->ShownCount == 1; }));
  EXPECT_EQ(Col(w->HQXMLGrid, "CURRENT_PRICE", 1), "100.5");  // shown without blanks
  ASSERT_TRUE(SwitchShowType());
  EXPECT_EQ(w->Caption(), "行情信息-收益率");
  EXPECT_EQ(w->ShowType->text(), u"按价格显示"_s);
  EXPECT_EQ(Col(w->HQXMLGrid, "OPEN_PRICE", 1), "2.75");
  EXPECT_EQ(Col(w->HQXMLGrid, "LAST_AVG", 1), "2.40");
  EXPECT_EQ(Col(w->HQXMLGrid, "CURRENT_PRICE", 1), "2.6");
  EXPECT_EQ(w->HQXMLGrid->Columns()[w->HQXMLGrid->GridColumnOf(6)]->Title()->Caption(), "开盘价");
  ASSERT_TRUE(SwitchShowType());
  EXPECT_EQ(w->Caption(), "行情信息-价格");
  EXPECT_EQ(Col(w->HQXMLGrid, "OPEN_PRICE", 1), "100.2");
  // A value as pushed, in its place of a quote record, and as its cell shows it: a text column
  // shows a "0" as it came.
  const struct {
    const char* field;
    int at;
    const char* in;
    const char* shown;
  } cases[] = {{"BEST_BUY", 2, "", "-"},        {"BEST_BUY", 2, "0.000", "-"}, {"BEST_BUY", 2, "abc", "-"},
               {"BEST_BUY", 2, " 1 01 ", "101"}, {"STOCK_NAME", 1, "", ""},     {"STOCK_NAME", 1, "0", "0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " [" + c.in + "]");
    std::vector<std::string> f = exsim::Split(MarketQuote("100001"), '~');
    f[c.at] = c.in;
    AnsiString record;
    for (size_t i = 0; i < f.size(); ++i) record += (i ? "~" : "") + f[i];
    // each case after a record that shows otherwise, so that its own is the one shown
    ASSERT_TRUE(PushUntil(2001, MarketQuote("100001", "券", "100.7"), [&] { return Col(w->HQXMLGrid, "CURRENT_PRICE", 1) == "100.7"; }));
    ASSERT_TRUE(PushUntil(2001, record, [&] { return Col(w->HQXMLGrid, "CURRENT_PRICE", 1) == "100.1234"; }));
    EXPECT_EQ(Col(w->HQXMLGrid, c.field, 1), c.shown);
  }
}

TEST_F(Market, DealsRouteAndCapAndForceCancel) {
  // 136001 is of product 06 in the scenario's list.
  AnsiString batch;
  for (int i = 1; i <= 120; ++i) batch += (i > 1 ? "^" : "") + MarketDeal("10" + std::to_string(1000 + i).substr(1, 4), "100001", i);
  batch += "^" + MarketDeal("143000", "100001", 500, "4") + "^" + MarketDeal("143100", "136001", 501, "5");
  ASSERT_TRUE(PushUntil(2002, batch, [&] { return w->AllDeals.size() == 122; }));
  EXPECT_EQ(w->DealXMLGrid->ShownCount, 100);
  EXPECT_EQ(w->CurbXMLGrid->ShownCount, 1);
  EXPECT_EQ(Col(w->CurbXMLGrid, "TIME", 1), "14:30:00");
  EXPECT_EQ(Col(w->DealXMLGrid, "TIME", 1), "14:31:00");  // newest first
  EXPECT_EQ(w->FileDeals.size(), 121u);                  // product 06 makes no file line
  // Agreement trades do not reach the charts.
  EXPECT_EQ(w->DealMap.at("100001").size(), 120u);
  const TStockDeal& d = w->DealMap.at("100001").front();
  EXPECT_EQ(d.Date, kScenarioDay);
  EXPECT_EQ(d.Time, 100001);
  EXPECT_EQ(d.NetPrice, 100123);
  EXPECT_EQ(d.Yield, 23457);
  EXPECT_EQ(d.Amount, 100124);
  EXPECT_EQ(d.TradeNo, 1);
  // A force-cancelled deal leaves the each-deal grid at the next batch; older deals fill up. An
  // item "0" cancels nothing.
  sim->Push(2003, "501^0");
  ASSERT_TRUE(Until([] { return MarketForceCancels().deals.count(501) == 1; }));
  ASSERT_TRUE(PushUntil(2002, MarketDeal("143200", "100001", 502, "3"), [&] { return w->AllDeals.size() == 123; }));
  EXPECT_EQ(w->DealXMLGrid->ShownCount, 100);
  EXPECT_TRUE(w->DealXMLGrid->GetRecordsWhere("TRADENO", "501") == "<Record/>");
  EXPECT_FALSE(w->DealXMLGrid->GetRecordsWhere("TRADENO", "500") == "<Record/>");
  EXPECT_EQ(BaseData().GetCaption("ZBCJ_TYPE", "3", "?") != "?", true);
  // An empty batch changes nothing.
  sim->Push(2002, "");
  ASSERT_TRUE(PushUntil(2002, MarketDeal("143300", "100001", 503, "3"), [&] { return w->AllDeals.size() >= 124; }));
  EXPECT_EQ(w->AllDeals.size(), 124u);
}

TEST_F(Market, AgreementTradesOfEveryBatchShowNewestFirstWithinTheirTime) {
  // Each batch's agreement trades join those shown: by time, latest first, and of one time the
  // one that came last first, whichever batch brought it; other kinds stay out.
  struct Batch {
    std::vector<std::pair<const char*, int>> curb;  // time as pushed, deal number
    std::vector<int> shown;                         // the numbers from the top
  };
  const std::vector<Batch> batches = {
      {{{"100000", 701}, {"100000", 702}}, {702, 701}},
      {{{"100000", 703}, {"090000", 704}}, {703, 702, 701, 704}},
      {{{"110000", 705}, {"090000", 706}}, {705, 703, 702, 701, 706, 704}},
  };
  int other = 800;
  size_t deals = 0;
  for (const Batch& b : batches) {
    AnsiString text = MarketDeal("100000", "100002", ++other, "1");
    // the deal number, hidden in the grid, read from the security of each trade
    for (const auto& [time, no] : b.curb) text += "^" + MarketDeal(time, "1000" + std::to_string(no - 690), no, "4");
    deals += b.curb.size() + 1;
    ASSERT_TRUE(PushUntil(2002, text, [&] { return w->AllDeals.size() == deals; }));
    ASSERT_EQ(w->CurbXMLGrid->ShownCount, static_cast<int>(b.shown.size()));
    for (size_t r = 0; r < b.shown.size(); ++r)
      EXPECT_EQ(Col(w->CurbXMLGrid, "STOCK_CODE", static_cast<int>(r) + 1), "1000" + std::to_string(b.shown[r] - 690))
          << "row " << r + 1;
  }
  EXPECT_EQ(w->CurbDeals.size(), 6u);
}

TEST_F(Market, TriPartyDealsKeepTheNewestHundred) {
  AnsiString batch;
  for (int i = 0; i < 105; ++i) batch += (i ? "^" : "") + AnsiString("0930") + (i < 10 ? "0" : "") +
                                         std::to_string(i % 60) + "~209907~三方~2.1~7~1000~" + std::to_string(i) + "~1";
  ASSERT_TRUE(PushUntil(2023, batch + "^0", [&] { return w->SFDeals.size() == 106; }));
  EXPECT_EQ(w->SFDealXMLGrid->ShownCount, 100);
  EXPECT_TRUE(w->SFDealXMLGrid->GetRecordsWhere("TRADENO", "4") == "<Record/>");
  EXPECT_FALSE(w->SFDealXMLGrid->GetRecordsWhere("TRADENO", "5") == "<Record/>");
}

TEST_F(Market, SecurityInfoItemFollowsThePointer) {
  auto ask = [this](TXMLGrid* g, int col, int row) {
    AskMenu(g, col, row);
    CloseMenus();
  };
  ask(w->HQXMLGrid, 2, 1);  // an empty grid
  EXPECT_FALSE(w->BoqInfo->isVisible());
  ASSERT_TRUE(PushUntil(2001, MarketQuote("100001"), [&] { return w->HQXMLGrid->ShownCount == 1; }));
  ask(w->HQXMLGrid, 2, 1);
  EXPECT_TRUE(w->BoqInfo->isVisible());
  EXPECT_EQ(w->HQXMLGrid->cursor().shape(), Qt::WhatsThisCursor);
  ask(w->HQXMLGrid, 3, 1);
  EXPECT_FALSE(w->BoqInfo->isVisible());
  ask(w->HQXMLGrid, 2, 0);
  EXPECT_FALSE(w->BoqInfo->isVisible());
  ASSERT_TRUE(PushUntil(2002, MarketDeal("093015", "100001", 1), [&] { return w->DealXMLGrid->ShownCount == 1; }));
  ask(w->DealXMLGrid, 3, 1);  // the deal grids' short name is column 3
  EXPECT_TRUE(w->BoqInfo_eachdeal->isVisible());
}

TEST_F(Market, SelectionFeedsTheTrendChart) {
  auto* chart = qobject_cast<TTrendChartForm*>(form->ResidentWindow("TTrendChartForm"));
  ASSERT_NE(chart, nullptr);
  ChooseInMenu("FSZS");
  ASSERT_TRUE(Until([chart] { return chart->isVisible(); }));
  ASSERT_TRUE(PushUntil(2001, MarketQuote("100001", "券A"), [&] { return w->HQXMLGrid->ShownCount == 1; }));
  ASSERT_TRUE(PushUntil(2002, MarketDeal("100215", "100001", 1) + "^" + MarketDeal("100710", "100001", 2),
                        [&] { return w->DealXMLGrid->ShownCount == 2; }));
  ASSERT_TRUE(gridinput::ClickKey(w->HQXMLGrid, "100001"));
  EXPECT_EQ(w->SelectedCode, "100001");
  EXPECT_EQ(chart->Code, "100001");
  EXPECT_EQ(chart->Caption(), "券A 100001");
  EXPECT_EQ(chart->DayText(), "2024-01-02");
  // The open point, the two deals, the flat point before the second, and the line to 14:00.
  ASSERT_EQ(chart->chrtMiniTrend->Shown.price.size(), 5u);
  EXPECT_EQ(chart->chrtMiniTrend->Shown.price[0].x, 9 * 3600 + 30 * 60);
  EXPECT_EQ(chart->chrtMiniTrend->Shown.price[2].x, 10 * 3600 + 6 * 60);
  EXPECT_EQ(chart->chrtMiniTrend->Shown.price[4].x, 12 * 3600 + 30 * 60);  // 14:00 on the compressed axis
  EXPECT_EQ(chart->chrtMiniTrend->TimeLabel(12 * 3600 + 30 * 60), "14:00");
  // The break position reads the afternoon open.
  EXPECT_EQ(chart->chrtMiniTrend->TimeLabel(11 * 3600 + 30 * 60), "13:00");
  EXPECT_EQ(chart->chrtMiniTrend->TrendSeries->count(), 5);
  EXPECT_EQ(chart->chrtMiniTrend->VolumeSeries->count(), 2);
  // The next deal batch redraws the shown security.
  ASSERT_TRUE(PushUntil(2002, MarketDeal("133000", "100001", 3), [&] { return chart->chrtMiniTrend->VolumeSeries->count() == 3; }));
}

// ---- The trend arithmetic.

TStockHistory Day(int lastAvg) {
  TStockHistory d{};
  d.Date = 20240102;
  d.LastAvg = lastAvg;
  d.OpenTime = 93000;
  d.BreakTime = 113000;
  d.RestoreTime = 130000;
  d.CloseTime = 150000;
  return d;
}
// A deal whose amount makes its own price the average (amounts x10000, volumes x10).
TStockDeal D(int time, int price, int volume = 10000, int amount = -1) {
  if (amount < 0) amount = static_cast<int>(static_cast<long long>(volume) * price / 1000000);
  return TStockDeal{20240102, time, price, price, 0, volume, amount, 0};
}

// The pushed decimal texts read to the same double as the full conversion reads them, on the
// short path a price takes and on the long one; the prefix ends where a number ends.
TEST(MarketData, DecimalTextsReadAsTheFullConversion) {
  auto full = [](std::string_view t) {
    while (!t.empty() && static_cast<unsigned char>(t.front()) <= ' ') t.remove_prefix(1);
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    double v = 0;
    return std::from_chars(t.data(), t.data() + t.size(), v).ec == std::errc() ? v : 0.0;
  };
  std::vector<std::string> texts = {"100.1235", " 99.5", "+2.5", "-0.125", "1e3", "1.5E-2", "12345678901234567",
                                    "123456789012345", "0.1", "3.", ".5", "", "abc", "1.2.3", "100.12345~9",
                                    "0.000000000000001", "999999999999999.9", "-", "+-5", "5e", "00100.500"};
  std::mt19937 random(7);
  for (int i = 0; i < 2000; ++i) {
    const int whole = static_cast<int>(random() % 100000), decimals = static_cast<int>(random() % 9);
    std::string t = std::to_string(whole);
    if (decimals) t += "." + std::to_string(random() % 1000000000).substr(0, static_cast<size_t>(decimals));
    texts.push_back(t);
  }
  for (const std::string& t : texts) {
    EXPECT_EQ(market::DecimalPrefix(t), full(t)) << t;
    EXPECT_EQ(market::Scaled1000(t), market::Truncated(full(t) * 1000 + 0.5)) << t;
  }
}

TEST(TrendMath, CompressedTime) {
  const trend::Session s;
  const struct {
    int t, x;
  } cases[] = {{93000, 93000}, {113000, 113000}, {121000, 113000}, {130000, 113000}, {131500, 114500}, {150000, 133000}};
  for (const auto& c : cases) EXPECT_EQ(trend::Compress(trend::Seconds(c.t), s), trend::Seconds(c.x)) << c.t;
  EXPECT_EQ(trend::Uncompress(trend::Seconds(114500), s), trend::Seconds(131500));
}

TEST(TrendMath, MinutesMergeOnlyWhenAdjacent) {
  std::vector<TStockDeal> out;
  trend::MergeMinutes({D(93510, 100, 1, 10), D(93550, 101, 2, 20), D(93605, 102), D(93610, 103), D(93550, 104)}, out);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].Time, 93510);
  EXPECT_EQ(out[0].NetPrice, 101);
  EXPECT_EQ(out[0].Volume, 3);
  EXPECT_EQ(out[0].Amount, 30);
  EXPECT_EQ(out[1].NetPrice, 103);
  EXPECT_EQ(out[2].NetPrice, 104);
}

TEST(TrendMath, PointsAndScales) {
  // An earlier day: the lines end at the end of the axis, the timer is off.
  trend::Plot p = trend::PlotDeals(Day(100000), {D(100200, 100100), D(100300, 100400), D(142000, 100200)}, false, 0,
                                   false);
  EXPECT_FALSE(p.timerOn);
  EXPECT_EQ(p.price.front().x, trend::Seconds(93000));
  EXPECT_EQ(p.price.back().x, trend::Seconds(133000));
  EXPECT_EQ(p.average.size(), 5u);  // no average point at the open; 10:02 and 10:03 need no flat point
  EXPECT_EQ(p.price.size(), 6u);
  EXPECT_EQ(p.price[3].x, trend::Seconds(125000) - 60);  // flat until the minute before 14:20 (12:50)
  // The deviation 400 with 5 % head-room.
  EXPECT_DOUBLE_EQ(p.priceLow, 100000 - 400 * double(1.05f));
  EXPECT_DOUBLE_EQ(p.priceHigh, 100000 + 400 * double(1.05f));
  EXPECT_NEAR(p.percentHigh, 0.42, 1e-6);
  EXPECT_EQ(p.volumeHigh, 10000);
  // Today, last deal 13:45, server time 14:00: final points at 12:30, the timer on.
  p = trend::PlotDeals(Day(100000), {D(134500, 100100)}, true, trend::Seconds(140000), false);
  EXPECT_TRUE(p.timerOn);
  EXPECT_EQ(p.price.back().x, trend::Seconds(123000));
  // No average while nothing has traded in volume.
  p = trend::PlotDeals(Day(100000), {D(100200, 100100, 0, 0), D(100300, 100200, 10, 1000)}, false, 0, false);
  EXPECT_EQ(p.average.size(), 2u);
  for (const trend::Point& a : p.average) EXPECT_TRUE(std::isfinite(a.y));
  // A reference of 0 leaves the percent axis as it was.
  p = trend::PlotDeals(Day(0), {D(100200, 100100)}, false, 0, false);
  EXPECT_FALSE(p.percentSet);
  trend::Plot flat;
  trend::FlatScale(Day(100000), flat);
  EXPECT_NEAR(flat.priceLow, 94750, 0.01);
  EXPECT_NEAR(flat.percentHigh, 5.25, 1e-4);
  trend::FlatScale(Day(0), flat);
  EXPECT_FALSE(flat.percentSet);
}

// The average line is the volume-weighted average of the net prices drawn: deal amounts of full
// prices, and amounts rounded to whole units for a low price, keep it within the prices.
TEST(TrendMath, TheAverageStaysWithinThePricesDrawn) {
  const struct {
    int net, full, volume, amount;
  } cases[][3] = {
      // A bond with accrued interest: the amounts are of the full price, 1.2 above the net.
      {{100100, 101300, 500, 51}, {100210, 101410, 300, 30}, {100150, 101350, 200, 20}},
      // A warrant near 1.07: a few thousand of it make an amount of 0 or 1 ten thousand.
      {{1071, 1071, 3000, 0}, {1075, 1075, 9000, 1}, {1073, 1073, 1000, 0}},
  };
  for (const auto& day : cases) {
    std::vector<TStockDeal> deals;
    int time = 100000, low = 1 << 30, high = 0;
    for (const auto& d : day) {
      deals.push_back(TStockDeal{20240102, time, d.net, d.full, 0, d.volume, d.amount, 0});
      time += 500;
      low = std::min(low, d.net), high = std::max(high, d.net);
    }
    const trend::Plot p = trend::PlotDeals(Day(100000), deals, false, 0, false);
    ASSERT_FALSE(p.average.empty());
    for (const trend::Point& a : p.average) {
      EXPECT_GE(a.y, low) << day[0].net;
      EXPECT_LE(a.y, high) << day[0].net;
    }
  }
}

// ---- The logged-in terminal: the menu codes open the resident windows, the pushes reach them.

class MarketTerminal : public TerminalTest {};

TEST_F(MarketTerminal, CodesOpenResidentWindowsAndPushesReachThem) {
  ScopedMessageRecorder boxes;
  LogIn("zuser", "zpass");
  auto* market = qobject_cast<TTradeForm*>(form->ResidentWindow("TTradeForm"));
  auto* trend = qobject_cast<TTrendChartForm*>(form->ResidentWindow("TTrendChartForm"));
  ASSERT_NE(market, nullptr);
  ASSERT_NE(trend, nullptr);
  for (const char* code : {"CJHQ", "FSZS"}) {
    QWidget* w = code == AnsiString("CJHQ") ? static_cast<QWidget*>(market) : trend;
    w->hide();
    QAction* item = form->GetMenuByKey(code);
    ASSERT_NE(item, nullptr) << code;
    EXPECT_TRUE(ClickMenuItem(form->menuBar(), item));
    EXPECT_TRUE(Until([w] { return w->isVisible(); })) << code;
    w->close();  // resident: closing hides
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(qobject_cast<TTradeForm*>(form->ResidentWindow("TTradeForm")), market);
  }
  // A query window opens once under its code, then comes forward.
  const std::pair<const char*, std::function<bool(QWidget*)>> queries[] = {
      {"QZQDBJCX", [](QWidget* w) { return qobject_cast<TETFBOQQueryForm*>(w) != nullptr; }},
      {"QZKCMXCX", [](QWidget* w) { return qobject_cast<TETFHoldingForm*>(w) != nullptr; }},
      {"QZCJMXCX", [](QWidget* w) { return qobject_cast<TETFDealQueryForm*>(w) != nullptr; }}};
  for (const auto& [key, isItsWindow] : queries) {
    QAction* entry = form->GetMenuByKey(key);
    ASSERT_NE(entry, nullptr) << key;
    EXPECT_TRUE(ClickMenuItem(form->menuBar(), entry));
    const AnsiString k = key;
    ASSERT_TRUE(Until([k] { return WindowManager && WindowManager->GetWindow(k); })) << key;
    QWidget* opened = WindowManager->GetWindow(key);
    EXPECT_TRUE(isItsWindow(opened)) << key;
    EXPECT_TRUE(ClickMenuItem(form->menuBar(), entry));
    EXPECT_EQ(WindowManager->GetWindow(key), opened) << key;
    opened->close();
  }
  const AnsiString code = GetNthField(InitData.BondList(), "~", 1);
  sim->Push(2001, MarketQuote(code));
  EXPECT_TRUE(Until([market] { return market->QuoteMap.size() == 1; }));
  // 即时行情 opens the multi-day chart of the security selected in 成交行情.
  ASSERT_EQ(OpenMarketFromMenu(*form), market);
  ASSERT_TRUE(gridinput::ClickKey(market->HQXMLGrid, code));
  ChooseInMenu("JSHQ");
  EXPECT_TRUE(Until([] { return DealChartForm && DealChartForm->isVisible(); }));
  if (DealChartForm) {
    EXPECT_EQ(DealChartForm->Code, code);
    DealChartForm->hide();
  }
  sim->Push(2002, MarketDeal("093015", code, 77));
  EXPECT_TRUE(Until([market] { return market->DealXMLGrid->ShownCount == 1; }));
  sim->Push(2023, "093015~300001~三方~2.1~7~1000~9~1");
  EXPECT_TRUE(Until([market] { return market->SFDealXMLGrid->ShownCount == 1; }));
  for (const auto& b : boxes->Boxes()) ADD_FAILURE() << b.text;
}

// The exchange pushes a deal it pushed before: the tick list keeps one row per deal number, and
// the chart counts the deal once.
TEST_F(MarketTerminal, ADealPushedAgainIsListedOnce) {
  ScopedMessageRecorder boxes;
  LogIn("zuser", "zpass");
  auto* market = qobject_cast<TTradeForm*>(form->ResidentWindow("TTradeForm"));
  ASSERT_NE(market, nullptr);
  const AnsiString code = GetNthField(InitData.BondList(), "~", 1);
  const AnsiString batch = MarketDeal("093015", code, 71) + "^" + MarketDeal("093016", code, 72) + "^" + MarketDeal("093017", code, 73);
  sim->Push(2002, batch);
  ASSERT_TRUE(Until([market] { return market->DealXMLGrid->ShownCount == 3; }));
  sim->Push(2002, batch);
  sim->Push(2002, MarketDeal("093016", code, 72) + "^" + MarketDeal("093018", code, 74));
  ASSERT_TRUE(Until([market] { return market->DealXMLGrid->ShownCount >= 4; }));
  EXPECT_EQ(market->DealXMLGrid->ShownCount, 4);
  std::vector<AnsiString> numbers;
  for (const XmlNode& r : market->DealXMLGrid->DataNode().ChildElements()) numbers.push_back(r.GetAttribute("TRADENO"));
  std::sort(numbers.begin(), numbers.end());
  EXPECT_EQ(numbers, (std::vector<AnsiString>{"71", "72", "73", "74"}));
  EXPECT_EQ(market->DealMap[std::string(code)].size(), 4u);
  for (const auto& b : boxes->Boxes()) ADD_FAILURE() << b.text;
}

// 即时行情 and K线图 from the menu before a security was selected in 成交行情: the charts of the
// first security it shows; before any quote, the trader is told why nothing opens.
TEST_F(MarketTerminal, ChartEntriesOpenWithoutASelectedSecurity) {
  ScopedMessageRecorder boxes;
  LogIn("zuser", "zpass");
  auto* market = qobject_cast<TTradeForm*>(form->ResidentWindow("TTradeForm"));
  ASSERT_NE(market, nullptr);
  ChooseInMenu("JSHQ");
  ASSERT_EQ(boxes->Boxes().size(), 1u);
  EXPECT_EQ(boxes->Boxes()[0].text, "暂无证券行情，无法显示图表。");
  const AnsiString code = GetNthField(InitData.BondList(), "~", 1);
  sim->Push(2001, MarketQuote(code));
  ASSERT_TRUE(Until([market] { return market->HQXMLGrid->ShownCount == 1; }));
  ASSERT_TRUE(market->SelectedCode.empty());
  ChooseInMenu("JSHQ");
  ASSERT_TRUE(Until([] { return DealChartForm && DealChartForm->isVisible(); }));
  EXPECT_EQ(DealChartForm->Code, code);
  DealChartForm->hide();
  ChooseInMenu("KCHART");
  ASSERT_TRUE(Until([] { return KLineChartForm && KLineChartForm->isVisible(); }));
  EXPECT_EQ(KLineChartForm->Code, code);
  EXPECT_EQ(boxes->Boxes().size(), 1u);
}

}  // namespace
