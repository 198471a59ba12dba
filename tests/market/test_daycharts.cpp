// The charts of the exchange's own day, as a logged-in trader reaches them: the resident trend
// chart (分时走势示意图) takes the security clicked in 成交行情 under its own title and draws its
// deals, with an average line that stays between the day's low and high; the K-line chart ends
// on one candle dated today.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineSeries>
#include <QTabWidget>
#include <QTest>

#include <cstdlib>
#include <set>

#include "ChartPanes.h"
#include "IntradayChart.h"
#include "Messages.h"
#include "TextFields.h"
#include "XmlGrid.h"
#include "frmDealChartForm.h"
#include "frmKLineChartForm.h"
#include "frmTradeForm.h"
#include "frmTrendChartForm.h"
#include "gbk.h"
#include "grid_input.h"
#include "market_window.h"
#include "terminal_fixture.h"

namespace {

class DayCharts : public TerminalTest {
 protected:
  static constexpr int kSteps = 8;
  void Configure(exsim::Options& o) override { LiveTimeline(o, 300, kSteps); }
  void SetUp() override {
    TerminalTest::SetUp();
    // The morning session, before the timeline deals: its deals fall within the day drawn.
    sim->SetClock(sim->Clock().Now14().substr(0, 8) + "103000");
  }
  void TearDown() override {
    delete KLineChartForm.data();
    delete DealChartForm.data();
    TerminalTest::TearDown();
  }
  // Field n (0-based) of the exchange's market information of a security.
  AnsiString Info(const AnsiString& code, int n) { return Trim(GetNthField(sim->State().MarketInfo(code), "~", n + 1)); }
  // The securities of 成交行情 that the exchange says dealt today, in deals the charts draw: an
  // agreement trade (kind "4" of the deal records) reaches no chart.
  std::vector<AnsiString> Traded() {
    std::set<AnsiString> drawn;
    for (const exsim::Deal& d : sim->State().Deals())
      if (d.kind != exsim::DealKind::Agreement) drawn.insert(d.code);
    std::vector<AnsiString> codes;
    for (const auto& sec : sim->scenario().securities)
      if (sec.size() >= 3 && sec[2] != "05" && sec[2] != "10" && std::atoi(Info(sec[0], 12).c_str()) > 0 &&
          drawn.count(sec[0]))
        codes.push_back(sec[0]);
    return codes;
  }
  void Trigger(const char* code) {
    QAction* item = form->GetMenuByKey(code);
    ASSERT_NE(item, nullptr) << code;
    EXPECT_TRUE(ClickMenuItem(form->menuBar(), item));
  }
  // The market window opened from the menu, with the security clicked in 成交行情 (the first one
  // that dealt when code is empty); null when it is not listed.
  TTradeForm* MarketOn(AnsiString& code) {
    TTradeForm* market = OpenMarketFromMenu(*form);
    if (!market || !Until([&] { return !code.empty() || !Traded().empty(); })) return nullptr;
    if (code.empty()) code = Traded().front();
    if (!Until([&] { return gridinput::RowOfKey(market->HQXMLGrid, code) >= 0 && market->QuoteMap.count(code); }))
      return nullptr;
    return gridinput::ClickKey(market->HQXMLGrid, code) ? market : nullptr;
  }
};

TEST_F(DayCharts, TheTrendChartDrawsTheClickedSecuritysDayWithinItsRange) {
  ScopedMessageRecorder boxes;
  LogIn("zuser", "zpass");
  TTradeForm* market = OpenMarketFromMenu(*form);
  auto* trend = qobject_cast<TTrendChartForm*>(form->ResidentWindow("TTrendChartForm"));
  ASSERT_NE(market, nullptr);
  ASSERT_NE(trend, nullptr);
  Trigger("FSZS");
  ASSERT_TRUE(Until([&] { return trend->isVisible(); }));
  // The market stands once the timeline has dealt; every security that dealt is listed.
  ASSERT_TRUE(Until([&] {
    int deals = 0;
    for (const auto& sec : sim->scenario().securities) deals += std::atoi(Info(sec[0], 12).c_str());
    return deals >= kSteps / 2;
  }));
  const std::vector<AnsiString> traded = Traded();
  ASSERT_GE(traded.size(), 2u);
  for (const AnsiString& code : traded) {
    SCOPED_TRACE(code);
    ASSERT_TRUE(Until([&] {
      const int row = gridinput::RowOfKey(market->HQXMLGrid, code);
      return row >= 0 && GetRootAttribute(market->HQXMLGrid->RowRecord(row), "TOTAL_DEAL", "") == Info(code, 12);
    }));
    ASSERT_TRUE(gridinput::ClickKey(market->HQXMLGrid, code));
    ASSERT_EQ(trend->Code, code);
    // Its own title, and its deals drawn.
    EXPECT_EQ(ToGbk(trend->windowTitle()), Info(code, 1) + " " + code);
    TIntradayChart* chart = trend->chrtMiniTrend;
    ASSERT_GT(chart->TrendSeries->count(), 0) << "no price line";
    ASSERT_GT(chart->AverageSeries->count(), 0) << "no average line";
    const double low = std::atof(Info(code, 7).c_str()), high = std::atof(Info(code, 6).c_str());
    ASSERT_LE(low, high);
    for (int i = 0; i < chart->TrendSeries->count(); ++i) {
      EXPECT_GE(chart->TrendSeries->at(i).y(), low - 0.0005);
      EXPECT_LE(chart->TrendSeries->at(i).y(), high + 0.0005);
    }
    for (int i = 0; i < chart->AverageSeries->count(); ++i) {
      EXPECT_GE(chart->AverageSeries->at(i).y(), low - 0.0005) << "the average under the day's low";
      EXPECT_LE(chart->AverageSeries->at(i).y(), high + 0.0005) << "the average over the day's high";
    }
  }
  for (const auto& b : boxes->Boxes()) ADD_FAILURE() << b.text;
}

TEST_F(DayCharts, TheKLineEndsOnOneCandleOfToday) {
  ScopedMessageRecorder boxes;
  LogIn("zuser", "zpass");
  AnsiString code;
  TTradeForm* market = MarketOn(code);
  ASSERT_NE(market, nullptr);
  QTest::keyClick(market, Qt::Key_F6);
  const std::string key(code);
  // Once the download of its days is in.
  ASSERT_TRUE(Until([&] {
    return KLineChartForm && KLineChartForm->isVisible() && KLineChartForm->Code == code && market->KLineDays.count(key) &&
           !KLineChartForm->Shown.empty();
  }));
  int today = 0;
  for (const TStockHistory& d : KLineChartForm->History) today += d.Date == TTradeForm::ServerDay();
  EXPECT_EQ(today, 1);
  EXPECT_EQ(KLineChartForm->History.back().Date, TTradeForm::ServerDay());
  EXPECT_EQ(KLineChartForm->Shown.back().Date, TTradeForm::ServerDay());
  for (size_t i = 1; i < KLineChartForm->History.size(); ++i)
    EXPECT_LT(KLineChartForm->History[i - 1].Date, KLineChartForm->History[i].Date) << "days out of order or twice";
  for (const auto& b : boxes->Boxes()) ADD_FAILURE() << b.text;
}

// The multi-day view of a security that dealt on earlier days: each earlier day it draws carries
// its date under it.
TEST_F(DayCharts, TheMultiDayViewDatesEveryDayItDraws) {
  ScopedMessageRecorder boxes;
  LogIn("zuser", "zpass");
  // 019001, the security whose earlier days the exchange keeps deals of.
  AnsiString code = "019001";
  TTradeForm* market = MarketOn(code);
  ASSERT_NE(market, nullptr);
  QTest::keyClick(market, Qt::Key_F5);
  ASSERT_TRUE(Until([] { return DealChartForm && DealChartForm->isVisible(); }));
  ASSERT_EQ(DealChartForm->Code, code);
  for (int i = 0; i < 3; ++i) QTest::keyClick(DealChartForm, Qt::Key_Down);
  ASSERT_EQ(DealChartForm->ShownDays, 4);
  // The earlier days once their downloads are in: every day drawn is dated, none twice.
  ASSERT_TRUE(Until([] { return !DealChartForm->Days[1].empty(); })) << "no earlier day drawn";
  std::set<QString> dates;
  for (const chartpanes::Label& l : DealChartForm->Labels())
    if (l.text.size() == 10 && l.text[4] == u'-') dates.insert(l.text);
  int drawn = 0;
  for (int d = 1; d < DealChartForm->ShownDays; ++d) {
    if (DealChartForm->Days[d].empty()) continue;
    ++drawn;
    const int date = DealChartForm->Days[d].front().Date;
    EXPECT_EQ(dates.count(QString::asprintf("%04d-%02d-%02d", date / 10000, date / 100 % 100, date % 100)), 1u) << d;
  }
  EXPECT_EQ(static_cast<int>(dates.size()), drawn);
  for (const auto& b : boxes->Boxes()) ADD_FAILURE() << b.text;
}

}  // namespace
