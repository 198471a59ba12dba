// The live market's values as the terminal shows them, against the exchange's book: the market
// window keeps the market information of every security the timeline dealt with the book's
// volume, amount (in ten thousands of yuan), low, high and average, and 成交行情 shows them; the
// trend chart's average line and the K-line chart's day of today lie between the day's low and
// high price.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QStyle>
#include <QTest>

#include <cmath>
#include <cstdio>
#include <map>
#include <set>

#include "IntradayChart.h"
#include "Messages.h"
#include "XmlGrid.h"
#include "frmKLineChartForm.h"
#include "frmTradeForm.h"
#include "frmTrendChartForm.h"
#include "grid_input.h"
#include "market_window.h"
#include "scenario.h"
#include "terminal_fixture.h"
#include "trader_input.h"
#include "wait.h"

namespace {

class MarketValues : public TerminalTest {
 protected:
  // The default scenario with a short timeline: eight steps, four deals of two counterparties.
  void Configure(exsim::Options& o) override {
    LiveTimeline(o, 100, 8);
  }
  void TearDown() override {
    delete KLineChartForm.data();
    TerminalTest::TearDown();
  }
};

TEST_F(MarketValues, TheMarketWindowAndTheChartsShowTheBooksDeals) {
  ScopedMessageRecorder boxes;
  LogIn("zuser", "zpass");
  auto* market = qobject_cast<TTradeForm*>(form->ResidentWindow("TTradeForm"));
  auto* trend = qobject_cast<TTrendChartForm*>(form->ResidentWindow("TTrendChartForm"));
  ASSERT_NE(market, nullptr);
  ASSERT_NE(trend, nullptr);
  // the scenario's connect deals, one number for the two firms' rows: in the book beside the
  // market's deals, but settled between the firms outside the market's day
  std::set<AnsiString> connect;
  const exsim::Table& stated = sim->scenario().tables.at("otodealdetails");
  for (const exsim::Row& row : stated.rows) connect.insert(stated.Value(row, "NO"));
  // the scenario's deals of the day and the timeline's four
  ASSERT_TRUE(Until([&] { return sim->State().Deals().size() == sim->scenario().deals.size() + connect.size() + 4; }));

  // the book's day of each security: volume, amount, low and high
  struct Day {
    long long volume = 0;
    double amount = 0, low = 1e9, high = 0;
    double priced = 0;  // price x volume, for the average (a fund's volume in units)
  };
  std::map<AnsiString, Day> days;
  for (const exsim::Deal& d : sim->State().Deals()) {
    if (connect.count(d.number)) continue;
    Day& day = days[d.code];
    day.volume += d.volume;
    day.amount += d.NetSum() / 10000;
    day.priced += d.price * static_cast<double>(d.volume);
    day.low = std::min(day.low, d.price);
    day.high = std::max(day.high, d.price);
  }
  // 成交行情: the market information the window keeps of every security dealt (what its row
  // shows), with the book's figures
  for (const auto& [code, day] : days) {
    SCOPED_TRACE(code);
    const auto kept = [&, code = code, &day = day] {
      auto it = market->QuoteRecords.find(code);
      return it != market->QuoteRecords.end() && exsim::Split(it->second, '~').size() == 26 &&
             exsim::Split(it->second, '~')[10] == std::to_string(day.volume);
    };
    ASSERT_TRUE(Until(kept));
    const auto f = exsim::Split(market->QuoteRecords[code], '~');
    // DEAL_VOLUME_TOTAL, ten thousands of yuan to four decimals (a half rounded either way)
    EXPECT_NEAR(std::atof(f[11].c_str()), day.amount, 0.00005 + 1e-9);
    const double average = std::atof(f[9].c_str());
    EXPECT_NEAR(average, day.priced / static_cast<double>(day.volume), 0.00005);
    EXPECT_GE(average, day.low - 0.00005);
    EXPECT_LE(average, day.high + 0.00005);
    EXPECT_EQ(std::atof(f[7].c_str()), day.low);
    EXPECT_EQ(std::atof(f[6].c_str()), day.high);
    // and where 成交行情 shows its row, the row shows the same
    const int row = gridinput::RowOfField(market->HQXMLGrid, "STOCK_CODE", code);
    if (row >= 0) {
      const AnsiString r = market->HQXMLGrid->RowRecord(row);
      EXPECT_EQ(GetRootAttribute(r, "DEAL_VOLUME", ""), std::to_string(day.volume));
      EXPECT_EQ(GetRootAttribute(r, "DEAL_VOLUME_TOTAL", ""), f[11]);
      EXPECT_EQ(GetRootAttribute(r, "AVERAGE_PRICE", ""), f[9]);
    }
  }

  // the trend chart of the first of them: the average line between the day's low and high (the
  // charts' amounts are whole ten thousands, so within their rounding)
  ASSERT_EQ(OpenMarketFromMenu(*form), market);
  // the trader chooses the first security dealt in the market window's security list, then its
  // row in 成交行情
  const AnsiString code = days.begin()->first;
  const Day& day = days.begin()->second;
  ASSERT_TRUE(traderinput::ChooseInBox(market->BONDID, code));
  int row = -1;
  ASSERT_TRUE(Until([&] { return (row = gridinput::RowOfField(market->HQXMLGrid, "STOCK_CODE", code)) >= 0; }));
  gridinput::ClickRow(market->HQXMLGrid, row);
  ASSERT_TRUE(Until([&] { return trend->Code == code && !trend->chrtMiniTrend->Shown.average.empty(); }));
  const double rounding = 0.5 * 10000 / (static_cast<double>(day.volume) * 10) * 1000;  // x1000
  for (const trend::Point& p : trend->chrtMiniTrend->Shown.average) {
    EXPECT_GE(p.y, day.low * 1000 - rounding - 1);
    EXPECT_LE(p.y, day.high * 1000 + rounding + 1);
  }
  // the K-line chart's today: its average between its low and high
  QTest::keyClick(market, Qt::Key_F6);
  ASSERT_TRUE(Until([] { return KLineChartForm && KLineChartForm->isVisible() && !KLineChartForm->History.empty(); }));
  const TStockHistory& today = KLineChartForm->History.back();
  EXPECT_EQ(today.Date, TTradeForm::ServerDay());
  EXPECT_GE(today.AvgPrice, today.Low);
  EXPECT_LE(today.AvgPrice, today.High);
  EXPECT_EQ(today.Low, std::lround(day.low * 1000));
  EXPECT_EQ(today.High, std::lround(day.high * 1000));
  // and the 120 days before it from the day data of that security, each a day of its own
  EXPECT_TRUE(Until([] { return KLineChartForm->History.size() > 100; })) << KLineChartForm->History.size();
  for (const auto& b : boxes->Boxes()) ADD_FAILURE() << b.text;
}

}  // namespace
