// The market window against the exchange's own market, as a logged-in trader sees it: the
// securities the exchange says traded all listed in 成交行情 with the exchange's figures, 证券信息
// offered on the deal grids under a real press and release of the right button, and the
// intraday, multi-day and K-line charts of a security that traded drawn (lines and candles in
// the plot, labels whole and spanning the day's prices).
#include <gtest/gtest.h>

#include <QApplication>
#include <QChartView>
#include <QLineSeries>
#include <QCandlestickSeries>
#include <QValueAxis>
#include <QCategoryAxis>
#include <QFontMetricsF>
#include <QImage>
#include <QMenu>
#include <QTabWidget>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <set>

#include "ChartPanes.h"
#include "TextFields.h"
#include "IntradayChart.h"
#include "WindowManager.h"
#include "XmlGrid.h"
#include "frmDealChartForm.h"
#include "frmKLineChartForm.h"
#include "frmTradeForm.h"
#include "frmTrendChartForm.h"
#include "HttpParameter.h"
#include "gbk.h"
#include "grid_input.h"
#include "market_window.h"
#include "scenario.h"
#include "state.h"
#include "terminal_fixture.h"

using namespace Qt::StringLiterals;

namespace {

class ExchangeMarket : public TerminalTest {
 protected:
  static constexpr int kSteps = 16;  // the timeline's steps: two counterparties deal every other step
  // The default scenario with its push schedule and a short timeline: the counterparties requote
  // and deal for a few seconds, then the market stands.
  void Configure(exsim::Options& o) override {
    LiveTimeline(o, 300, kSteps);
  }
  // The exchange's clock in the morning session, before its first step deals: the deals of the
  // run fall within the trading day the charts draw, whatever the machine's hour.
  void SetUp() override {
    TerminalTest::SetUp();
    sim->SetClock(sim->Clock().Now14().substr(0, 8) + "103000");
  }
  void TearDown() override {
    delete DealChartForm.data();
    delete KLineChartForm.data();
    TerminalTest::TearDown();
  }
  TTradeForm* Market() { return qobject_cast<TTradeForm*>(form->ResidentWindow("TTradeForm")); }

  // The exchange's market information of a security (26 fields), field n (0-based).
  AnsiString Info(const AnsiString& code, int n) {
    return Trim(GetNthField(sim->State().MarketInfo(code), "~", n + 1));
  }
  // The securities of 成交行情 (neither agreement nor tri-party repo) that the exchange says
  // dealt today.
  std::vector<AnsiString> Traded() {
    std::vector<AnsiString> codes;
    for (const auto& sec : sim->scenario().securities) {
      if (sec.size() < 3 || sec[2] == "05" || sec[2] == "10") continue;
      if (std::atoi(Info(sec[0], 12).c_str()) > 0) codes.push_back(sec[0]);
    }
    return codes;
  }
  // The timeline has made all its deals, after the scenario's of the day and its connect deals
  // (one number for the two firms' rows): the market stands from now on.
  bool MarketStands() {
    std::set<AnsiString> connect;
    const exsim::Table& stated = sim->scenario().tables.at("otodealdetails");
    for (const exsim::Row& row : stated.rows) connect.insert(stated.Value(row, "NO"));
    const size_t opening = sim->scenario().deals.size() + connect.size();
    return Until([&] { return sim->State().Deals().size() >= opening + kSteps / 2; });
  }
  // The market stands and the terminal has taken all of it: two polls of its session begun
  // after the last deal, so that no later push moves the rows under a pointer that stands still.
  bool MarketShown() {
    if (!MarketStands()) return false;
    auto polls = [this] {
      int n = 0;
      for (const exsim::Session& s : sim->Sessions())
        if (s.user == "zuser") n = std::max(n, s.polls);
      return n;
    };
    const int from = polls();
    return Until([&] { return polls() >= from + 2; });
  }
  // The tab of the grid clicked to the front.
  void OpenTab(TTradeForm* market, TXMLGrid* grid) {
    for (int i = 0; i < market->tc_market->count(); ++i)
      if (market->tc_market->widget(i)->isAncestorOf(grid)) {
        ASSERT_TRUE(ClickTab(market->tc_market, i));
      }
    ASSERT_TRUE(grid->isVisible());
  }
  // A point of a grid's cell in its window's coordinates (where a real pointer is).
  static QPoint InWindow(TTradeForm* market, TXMLGrid* grid, int col, int row) {
    QWidget* view = grid->InnerGrid->viewport();
    return market->windowHandle()->mapFromGlobal(view->mapToGlobal(gridinput::CellPoint(grid, col, row)));
  }
  // The right button pressed and released (held for holdMs) on the last row of a grid, in a
  // column; the security of that row. The live market may list a new deal between the reading
  // of the row and the press: the gesture is made again, its pop-up closed, until the grid stood
  // still through it.
  static AnsiString RightPressOnTheLastRow(TTradeForm* market, TXMLGrid* grid, const char* codeField, int col,
                                           int holdMs) {
    QWindow* window = market->windowHandle();
    for (;;) {
      const int rows = grid->RowCount();
      const AnsiString record = grid->RowRecord(rows - 1);
      const QPoint at = InWindow(market, grid, col, rows - 1);
      QTest::mouseMove(window, at);
      QTest::mousePress(window, Qt::RightButton, {}, at);
      QTest::mouseRelease(window, Qt::RightButton, {}, at, holdMs);
      if (grid->RowCount() == rows && grid->RowRecord(rows - 1) == record)
        return GetRootAttribute(record, codeField, "");
      if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    }
  }
  // The requests of security information for code.
  size_t InfoRequests(const AnsiString& code) {
    size_t n = 0;
    for (const exsim::Request& r : sim->TradersRequests())
      if (const std::string* c = r.Field("cmd"); c && *c == "3043" + code) ++n;
    return n;
  }
  // The popup shown, its "证券信息" item clicked; true when the item was offered.
  bool ChooseSecurityInfo(QMenu* menu, QAction* item) {
    if (QApplication::activePopupWidget() != menu || !item->isVisible()) return false;
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    return true;
  }
  void CloseSecurityInfo() {
    if (WindowManager)
      if (QWidget* w = WindowManager->GetWindow("ZQXX")) delete w;
  }
};

// Pixels of a colour in a rectangle of an image.
int Pixels(const QImage& image, const QRect& area, const QColor& colour) {
  int n = 0;
  const QRect r = area.intersected(image.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (image.pixelColor(x, y).rgb() == colour.rgb()) ++n;
  return n;
}

// The share of the points along a line series' segments, as the view shows them, that bear the
// line's colour (or that of the line drawn over it, where the two meet); 0 without a segment.
double LineCoverage(const QImage& image, QChartView* view, QLineSeries* series, const QColor& colour,
                    const QColor& over) {
  int samples = 0, hits = 0;
  QChart* chart = view->chart();
  auto at = [&](int i) { return QPointF(view->mapFromScene(chart->mapToScene(chart->mapToPosition(series->at(i), series)))); };
  for (int i = 1; i < series->count(); ++i) {
    const QPointF a = at(i - 1), b = at(i);
    const int steps = static_cast<int>(std::abs(b.x() - a.x()));
    for (int k = 1; k < steps; ++k) {  // the inner points: the ends are shared with the steps
      const QPointF p = a + (b - a) * (double(k) / steps);
      ++samples;
      bool hit = false;
      for (int dy = -1; dy <= 1 && !hit; ++dy) {
        const QPoint q(static_cast<int>(p.x()), static_cast<int>(p.y()) + dy);
        if (!image.rect().contains(q)) continue;
        const QRgb c = image.pixel(q);
        hit = c == colour.rgb() || c == over.rgb();
      }
      hits += hit;
    }
  }
  return samples >= 10 ? double(hits) / samples : 0;
}

// Every label lies whole inside the view, its text within its box (drawn in font), and overlaps
// no other.
void ExpectWhole(const std::vector<chartpanes::Label>& labels, const QRect& view, const QFont& font, const char* chart) {
  const QFontMetricsF metrics(font);
  for (size_t i = 0; i < labels.size(); ++i) {
    const QString text = labels[i].text;
    EXPECT_TRUE(QRectF(view).contains(labels[i].box)) << chart << " " << text.toStdString() << " is cut";
    EXPECT_LE(metrics.horizontalAdvance(text), labels[i].box.width()) << chart << " " << text.toStdString() << " is cut";
    for (size_t j = i + 1; j < labels.size(); ++j)
      EXPECT_FALSE(labels[i].box.intersects(labels[j].box))
          << chart << " " << text.toStdString() << " over " << labels[j].text.toStdString();
  }
}

// The labels whose text reads as a number of the price axis (left of the plot, with a point).
std::vector<double> PriceLabelValues(const std::vector<chartpanes::Label>& labels, const QRectF& plot) {
  std::vector<double> values;
  for (const chartpanes::Label& l : labels)
    if (l.box.right() <= plot.left() && l.box.bottom() <= plot.top() + plot.height() * 2 / 3 + 8 &&
        l.text.contains(u'.'))
      values.push_back(l.text.toDouble());
  return values;
}
// The labels under the plot, left to right.
std::vector<QString> TimeLabels(const std::vector<chartpanes::Label>& labels, const QRectF& plot) {
  std::vector<std::pair<double, QString>> under;
  for (const chartpanes::Label& l : labels)
    if (l.box.top() >= plot.bottom()) under.push_back({l.box.center().x(), l.text});
  std::sort(under.begin(), under.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<QString> texts;
  for (const auto& u : under) texts.push_back(u.second);
  return texts;
}
// A chart view laid out at its size: the chart fills the view and has its plot.
bool LaidOut(QChartView* view) {
  return testwait::Until([view] {
    const QRectF plot = view->chart()->plotArea();
    return view->chart()->size().toSize() == view->viewport()->size() && plot.height() > view->height() / 2;
  });
}
QString HhNn(int hhnnss) { return QString::asprintf("%02d:%02d", hhnnss / 10000, hhnnss / 100 % 100); }

}  // namespace

// The exchange's first market batch brings the whole market: within the 15 seconds of its
// promise 成交行情 lists every security that dealt, with the exchange's count and latest price.
TEST_F(ExchangeMarket, EverySecurityThatTradedIsListedSoonAfterTheMarketArrives) {
  ScopedMessageRecorder boxes;
  LogIn("zuser", "zpass");
  TTradeForm* market = Market();
  ASSERT_NE(market, nullptr);
  // From the arrival of the market, not from the test's start: the promise is the window's.
  ASSERT_TRUE(Until([&] { return !market->QuoteMap.empty(); }));
  const auto arrived = std::chrono::steady_clock::now();
  ASSERT_TRUE(MarketStands());
  ASSERT_GE(Traded().size(), 3u) << "the exchange made too few deals";
  auto listed = [&] {
    for (const AnsiString& code : Traded()) {
      const int row = gridinput::RowOfKey(market->HQXMLGrid, code);
      if (row < 0) return false;
      const AnsiString record = market->HQXMLGrid->RowRecord(row);
      if (GetRootAttribute(record, "TOTAL_DEAL", "") != Info(code, 12) ||
          GetRootAttribute(record, "CURRENT_PRICE", "") != Info(code, 8))
        return false;
    }
    return true;
  };
  ASSERT_TRUE(Until(listed));
  EXPECT_LE(std::chrono::steady_clock::now() - arrived, std::chrono::seconds(15));
  // What the grid shows of one of them: its count and latest price as the exchange has them.
  const AnsiString code = Traded().front();
  const int row = gridinput::RowOfKey(market->HQXMLGrid, code);
  EXPECT_EQ(market->HQXMLGrid->GetCell(market->HQXMLGrid->GridColumnOf(13), row), Info(code, 12));
  for (const auto& b : boxes->Boxes()) ADD_FAILURE() << b.text;
}

// 证券信息 on the deal grids with the right button pressed and released on the grid's surface,
// held as a hand holds it and quick: the item is offered over the short name of the row under
// the pointer and asks for that row's security.
TEST_F(ExchangeMarket, SecurityInformationUnderARealRightPressOnTheDealGrids) {
  ScopedMessageRecorder boxes;
  LogIn("zuser", "zpass");
  TTradeForm* market = Market();
  ASSERT_NE(market, nullptr);
  ASSERT_EQ(OpenMarketFromMenu(*form), market);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(market));
  ASSERT_TRUE(Until([&] { return market->DealXMLGrid->ShownCount >= 6 && market->SFDealXMLGrid->ShownCount >= 1; }));
  ASSERT_TRUE(MarketShown());
  QWindow* window = market->windowHandle();

  struct Case {
    TXMLGrid* grid;
    const char* codeField;
    int hold;  // ms between press and release
  };
  const Case cases[] = {{market->DealXMLGrid, "STOCK_CODE", 500},
                        {market->DealXMLGrid, "STOCK_CODE", 1},
                        {market->SFDealXMLGrid, "BONDID", 500},
                        {market->SFDealXMLGrid, "BONDID", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.grid->objectName().toStdString() + " held " + std::to_string(c.hold));
    OpenTab(market, c.grid);
    // The last row, whose security is that of no row chosen before.
    const AnsiString code = RightPressOnTheLastRow(market, c.grid, c.codeField, 3, c.hold);
    ASSERT_FALSE(code.empty());
    EXPECT_EQ(GetRootAttribute(market->RememberedRecord(c.grid), c.codeField, ""), code);
    // The tri-party deals name their own security, not the one chosen on 逐笔成交.
    const AnsiString other = GetRootAttribute(market->DealRecord, "STOCK_CODE", "");
    const size_t before = InfoRequests(code), otherBefore = InfoRequests(other);
    ASSERT_TRUE(ChooseSecurityInfo(market->pm_eachdeal, market->BoqInfo_eachdeal));
    EXPECT_TRUE(Until([&] { return InfoRequests(code) > before; }));
    if (other != code) EXPECT_EQ(InfoRequests(other), otherBefore);
    CloseSecurityInfo();
    // Over another column than the short name nothing is offered, and no empty pop-up stays
    // to take the next click.
    const QPoint away = InWindow(market, c.grid, 1, c.grid->RowCount() - 1);
    QTest::mouseMove(window, away);
    QTest::mousePress(window, Qt::RightButton, {}, away);
    QTest::mouseRelease(window, Qt::RightButton, {}, away, c.hold);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  }

  // The pointer stands still while the trader changes the tab with the keyboard: the press
  // offers what is under it now, not what was under it on the other tab.
  // (Made again, like the presses above, when a new deal moved the rows meanwhile.)
  AnsiString code;
  for (bool still = false; !still;) {
    OpenTab(market, market->DealXMLGrid);
    const int rows = market->DealXMLGrid->RowCount();
    const AnsiString record = market->DealXMLGrid->RowRecord(rows - 1);
    const QPoint at = InWindow(market, market->DealXMLGrid, 3, rows - 1);
    OpenTab(market, market->HQXMLGrid);
    QTest::mouseMove(window, at);
    market->tc_market->setFocus();
    QTest::keyClick(market->tc_market, Qt::Key_Tab, Qt::ControlModifier);
    ASSERT_TRUE(market->DealXMLGrid->isVisible());
    QTest::mousePress(window, Qt::RightButton, {}, at);
    QTest::mouseRelease(window, Qt::RightButton, {}, at, 400);
    still = market->DealXMLGrid->RowCount() == rows && market->DealXMLGrid->RowRecord(rows - 1) == record;
    code = GetRootAttribute(record, "STOCK_CODE", "");
    if (QWidget* popup = QApplication::activePopupWidget(); popup && !still) popup->close();
  }
  const size_t before = InfoRequests(code);
  ASSERT_TRUE(ChooseSecurityInfo(market->pm_eachdeal, market->BoqInfo_eachdeal));
  EXPECT_TRUE(Until([&] { return InfoRequests(code) > before; }));
  CloseSecurityInfo();
  for (const auto& b : boxes->Boxes()) ADD_FAILURE() << b.text;
}

// The charts of a security that traded, grabbed as the trader sees them: the price and average
// lines and the volume bars in the plot, the candles of the K-line chart, and the labels whole,
// the time labels in the day's order, the price labels spanning the day's deals.
TEST_F(ExchangeMarket, TheChartsOfATradedSecurityDrawItsDay) {
  ScopedMessageRecorder boxes;
  LogIn("zuser", "zpass");
  TTradeForm* market = Market();
  auto* trend = qobject_cast<TTrendChartForm*>(form->ResidentWindow("TTrendChartForm"));
  ASSERT_NE(market, nullptr);
  ASSERT_NE(trend, nullptr);
  // A security the exchange says dealt, once its deals are in the market window.
  ASSERT_TRUE(MarketStands());
  AnsiString code;
  ASSERT_TRUE(Until([&] {
    for (const AnsiString& c : Traded())
      if (market->DealMap.count(c) && gridinput::RowOfKey(market->HQXMLGrid, c) >= 0) code = c;
    return !code.empty() && std::atoi(Info(code, 12).c_str()) > 0;
  }));
  // Half an hour later on the exchange's clock: the lines run on flat to the present.
  const std::string later = sim->Clock().Now14().substr(0, 8) + "110000";
  sim->SetClock(later);
  ASSERT_TRUE(Until([] { return ServerDateTime.size() >= 19 && ServerDateTime.substr(11, 5) >= "11:00"; }));
  ASSERT_EQ(OpenMarketFromMenu(*form), market);
  ASSERT_TRUE(traderinput::Choose(form->GetMenuByKey("FSZS")));  // 分时走势示意图
  ASSERT_TRUE(Until([&] { return trend->isVisible(); }));
  trend->resize(420, 300);
  ASSERT_TRUE(gridinput::ClickKey(market->HQXMLGrid, code));
  ASSERT_EQ(trend->Code, code);
  // The day's prices as the exchange dealt them (x1000), and the reference price.
  std::vector<TStockDeal> deals = market->DealMap[std::string(code)];
  ASSERT_FALSE(deals.empty());
  double low = 1e12, high = 0;
  for (const TStockDeal& d : deals) low = std::min(low, double(d.NetPrice)), high = std::max(high, double(d.NetPrice));
  const double base = market->QuoteMap[std::string(code)].LastAvg;
  const TStockQuote quote = market->QuoteMap[std::string(code)];

  {
    SCOPED_TRACE("分时走势示意图");
    TIntradayChart* chart = trend->chrtMiniTrend;
    ASSERT_TRUE(LaidOut(chart));
    const QImage image = chart->grab().toImage();
    const QRect plot = chart->chart->plotArea().toRect();
    EXPECT_GE(LineCoverage(image, chart, chart->TrendSeries, Qt::red, Qt::blue), 0.9) << "no price line";
    EXPECT_GE(LineCoverage(image, chart, chart->AverageSeries, Qt::blue, Qt::blue), 0.9) << "no average line";
    EXPECT_GT(Pixels(image, QRect(plot.left(), chart->DividerY() + 2, plot.width(), plot.bottom() - chart->DividerY() - 2),
                     Qt::blue),
              10)
        << "no volume bars";
    const std::vector<chartpanes::Label> labels = chart->Labels();
    QFont small = chart->font();
    small.setPixelSize(11);
    ExpectWhole(labels, chart->rect(), small, "trend");
    const std::vector<double> prices = PriceLabelValues(labels, chart->chart->plotArea());
    ASSERT_FALSE(prices.empty());
    const double top = *std::max_element(prices.begin(), prices.end()) * 1000;
    EXPECT_GE(top + 0.5, high);             // the top label over the day's highest deal
    EXPECT_LE(2 * base - top - 0.5, low);   // and as far under the reference
    EXPECT_LE(top, base * 1.1);             // a scale about the day's prices, not many times wider
    const std::vector<QString> times = TimeLabels(labels, chart->chart->plotArea());
    ASSERT_GE(times.size(), 3u);
    EXPECT_EQ(times.front(), HhNn(quote.OpenTime));
    EXPECT_EQ(times.back(), HhNn(quote.CloseTime));
    for (size_t i = 1; i < times.size(); ++i) EXPECT_LT(times[i - 1], times[i]) << "times out of the day's order";
  }

  QTest::keyClick(market, Qt::Key_F5);
  ASSERT_TRUE(Until([] { return DealChartForm && DealChartForm->isVisible(); }));
  {
    SCOPED_TRACE("多日分时走势");
    ASSERT_EQ(DealChartForm->Code, code);
    QWidget* view = DealChartForm->findChild<QChartView*>(u"chrtTrend"_s);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(LaidOut(static_cast<QChartView*>(view)));
    const QImage image = view->grab().toImage();
    const QRect plot = DealChartForm->chart->plotArea().toRect();
    auto* chartView = static_cast<QChartView*>(view);
    EXPECT_GE(LineCoverage(image, chartView, DealChartForm->TrendSeries[0], QColor(198, 195, 198), QColor(198, 195, 198)), 0.9)
        << "no price line";
    EXPECT_GE(LineCoverage(image, chartView, DealChartForm->AverageSeries[0], Qt::yellow, QColor(198, 195, 198)), 0.9)
        << "no average line";
    EXPECT_GT(Pixels(image, QRect(plot.left(), plot.top() + plot.height() * 2 / 3 + 2, plot.width(), plot.height() / 3 - 2),
                     Qt::yellow),
              10)
        << "no volume bars";
    const std::vector<chartpanes::Label> labels = DealChartForm->Labels();
    ExpectWhole(labels, view->rect(), view->font(), "multi-day");
    const std::vector<double> prices = PriceLabelValues(labels, DealChartForm->chart->plotArea());
    ASSERT_FALSE(prices.empty());
    const double top = *std::max_element(prices.begin(), prices.end()) * 1000;
    EXPECT_GE(top + 0.5, high);
    EXPECT_LE(2 * base - top - 0.5, low);
    EXPECT_LE(top, base * 1.1);
    const std::vector<QString> times = TimeLabels(labels, DealChartForm->chart->plotArea());
    ASSERT_GE(times.size(), 3u);
    EXPECT_EQ(times.front(), HhNn(quote.OpenTime));
    EXPECT_EQ(times.back(), HhNn(quote.CloseTime));
    for (size_t i = 1; i < times.size(); ++i) EXPECT_LT(times[i - 1], times[i]) << "times out of the day's order";
    // A fall under the reference price is labelled with its sign.
    bool fall = false;
    for (const chartpanes::Label& l : labels) fall = fall || (l.text.startsWith(u'-') && l.text.endsWith(u'%'));
    EXPECT_TRUE(fall);
  }

  QTest::keyClick(market, Qt::Key_F6);
  ASSERT_TRUE(Until([] { return KLineChartForm && KLineChartForm->isVisible() && !KLineChartForm->Shown.empty(); }));
  {
    SCOPED_TRACE("技术分析图");
    ASSERT_EQ(KLineChartForm->Code, code);
    // Once the download is in: the days it brought, then today's.
    const std::string key(code);
    ASSERT_TRUE(Until([&] { return market->KLineDays.count(key) > 0; }));
    const std::vector<TStockHistory>& downloaded = market->KLineDays[key];
    const bool endsToday = !downloaded.empty() && downloaded.back().Date == TTradeForm::ServerDay();
    EXPECT_EQ(KLineChartForm->Shown.size(), std::min<size_t>(10, downloaded.size() + (endsToday ? 0 : 1)));
    TKLinePane* pane = KLineChartForm->chrtKLine;
    const QImage image = pane->grab().toImage();
    const QRect plot = pane->Plot();
    EXPECT_GT(Pixels(image, plot, QColor(255, 84, 84)) + Pixels(image, plot, QColor(84, 255, 255)), 10) << "no candles";
    double dayHigh = 0, dayLow = 1e12;
    for (const TStockHistory& d : KLineChartForm->Shown)
      dayHigh = std::max(dayHigh, double(d.High)), dayLow = std::min(dayLow, double(d.Low));
    EXPECT_GE(KLineChartForm->Prices.top, dayHigh);
    EXPECT_LE(KLineChartForm->Prices.bottom, dayLow);
    // Its labels whole, the top one over the highest price shown, the axis's foot (a step under the
    // lowest label) under the lowest.
    const std::vector<chartpanes::Label> labels = pane->AxisLabels();
    ExpectWhole(labels, pane->rect(), pane->font(), "k-line");
    ASSERT_EQ(labels.size(), 10u);
    EXPECT_GE(labels.back().text.toDouble() * 1000 + 0.5, dayHigh);
    const double step = (labels[1].text.toDouble() - labels[0].text.toDouble()) * 1000;
    EXPECT_LE(labels.front().text.toDouble() * 1000 - step - 0.5, dayLow);
    EXPECT_EQ(KLineChartForm->Shown.back().Date, TTradeForm::ServerDay());
    EXPECT_EQ(KLineChartForm->Shown.back().Close, market->QuoteMap[std::string(code)].Latest);
  }
  for (const auto& b : boxes->Boxes()) ADD_FAILURE() << b.text;
}
