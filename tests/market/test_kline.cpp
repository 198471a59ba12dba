// The K-line chart: the shown range, the candle layout and colours as tables, the keys and the
// pushed quotes through the window, and the market window's link (F6, the switch to and from
// the multi-day chart, the daily download from the simulator).
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>

#include <memory>

#include "HttpParameter.h"
#include "KLineMath.h"
#include "ThreadRecvData.h"
#include "Messages.h"
#include "exsim.h"
#include "frmDealChartForm.h"
#include "IntradayChart.h"
#include "frmKLineChartForm.h"
#include "frmMiniChartForm.h"
#include "frmTradeForm.h"
#include "gbk.h"
#include "wait_until.h"
#include "window_sim.h"

using namespace Qt::StringLiterals;

namespace {

std::vector<TStockHistory> Days(int n, int first = 20240101) {
  std::vector<TStockHistory> out;
  for (int i = 0; i < n; ++i) {
    TStockHistory d{};
    d.Date = first + i;
    d.Open = 100000 + i;
    d.Close = 100500 + i;
    d.High = 101000 + i;
    d.Low = 99000 + i;
    d.Volume = 1000 + i;
    d.LastAvg = 100000;
    d.OpenTime = 93000;
    d.BreakTime = 113000;
    d.RestoreTime = 130000;
    d.CloseTime = 150000;
    out.push_back(d);
  }
  return out;
}

TEST(KLineMath, RangesOfTheKeys) {
  struct Case {
    bool widen;
    int first, last, nowFirst, nowLast;
    bool changed;
  } cases[] = {
      {false, 50, 79, 58, 86, true},  {false, 74, 99, 87, 99, true}, {false, 90, 99, 90, 99, false},
      {true, 90, 99, 80, 99, true},   {true, 0, 9, 0, 19, true},     {true, 0, 99, 0, 99, false},
  };
  for (const Case& c : cases) {
    int f = c.first, l = c.last;
    EXPECT_EQ(c.widen ? kline::Widen(100, f, l) : kline::Narrow(100, f, l), c.changed) << c.first << ".." << c.last;
    EXPECT_EQ(f, c.nowFirst);
    EXPECT_EQ(l, c.nowLast);
  }
  int f = 0, l = 0;
  kline::InitialRange(9, f, l);
  EXPECT_EQ(std::make_pair(f, l), std::make_pair(0, 8));
  kline::InitialRange(12, f, l);
  EXPECT_EQ(std::make_pair(f, l), std::make_pair(2, 11));
  kline::InitialRange(0, f, l);
  EXPECT_EQ(std::make_pair(f, l), std::make_pair(-1, -1));
}

TEST(KLineMath, CandleLayoutForAPlotOf500Pixels) {
  struct Case {
    int n, width, gap;
    bool bars;
  } cases[] = {{10, 37, 13, false}, {5, 40, 20, false}, {100, 3, 2, false}, {200, 0, 2, false}, {300, 1, 1, true},
               {600, 1, 1, true}};
  for (const Case& c : cases) {
    const kline::CandleLayout l = kline::FitLayout(500, c.n);
    EXPECT_EQ(l.width, c.width) << c.n;
    EXPECT_EQ(l.gap, c.gap) << c.n;
    EXPECT_EQ(l.bars(), c.bars) << c.n;
  }
}

TEST(KLineMath, FreeSpaceRightOfTheDays) {
  // A plot of 500 pixels: 10 days of W 37, G 13 take 500 + 19; 5 days of W 40, G 20 leave 179.
  struct Case {
    int n, mode, oldWidth, current, free;
  } cases[] = {{10, 0, 19, 0, 0},    {5, 0, 19, 0, 179},  {5, -1, 19, 50, 50}, {5, -1, 19, 300, 179},
               {5, 1, 19, 50, 179},  {5, 1, 1, 50, 50},   {300, 1, 1, 50, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(kline::FreeRight(500, c.n, kline::FitLayout(500, c.n), c.mode, c.oldWidth, c.current), c.free)
        << c.n << " mode " << c.mode << " old " << c.oldWidth;
  }
}

TEST(KLineMath, ValuePanelOfADay) {
  TStockHistory d{};
  d.Date = 20240103;
  d.Open = 100100;
  d.High = 100500;
  d.Low = 99800;
  d.Close = 100000;
  d.AvgPrice = 0;
  d.LastClose = 100000;
  d.DealCount = 12;
  d.Volume = 5000.7;
  d.Amount = 501234.9;
  using kline::Tone;
  const struct {
    const char* text;
    Tone tone;
  } want[] = {{"20240103", Tone::Plain}, {"100.100", Tone::Above}, {"100.500", Tone::Above}, {"99.800", Tone::Below},
              {"100.000", Tone::Level},  {"", Tone::Below},        {"100.000", Tone::Level}, {"12", Tone::Level},
              {"5000", Tone::Plain},     {"501234", Tone::Plain}};
  const std::vector<kline::ValueCell> cells = kline::DayValues(d);
  ASSERT_EQ(cells.size(), std::size(want));
  for (size_t i = 0; i < cells.size(); ++i) {
    EXPECT_EQ(cells[i].text, want[i].text) << i;
    EXPECT_EQ(cells[i].tone, want[i].tone) << i;
  }
  // The left value box of the price chart gives way to the panel in its upper 430 rows.
  const struct {
    bool volume;
    int y;
    bool cursor, shown;
  } boxes[] = {{false, 100, true, false}, {false, 431, true, true}, {false, 100, false, true}, {true, 100, true, true}};
  for (const auto& b : boxes) EXPECT_EQ(kline::LeftValueBoxShown(b.volume, b.y, b.cursor), b.shown) << b.y;
}

TEST(KLineMath, CandleClassesPriceRangeAndToday) {
  using kline::Move;
  auto day = [](int open, int close) {
    TStockHistory d{};
    d.Open = open;
    d.Close = close;
    d.High = std::max(open, close);
    d.Low = std::min(open, close);
    return d;
  };
  // First equal day up; equal after a rise up, after a fall down, unchanged the same.
  const std::vector<TStockHistory> days = {day(10, 10), day(10, 12), day(12, 12), day(13, 11), day(10, 10),
                                           day(10, 10), day(11, 9)};
  EXPECT_EQ(kline::Moves(days),
            (std::vector<Move>{Move::Up, Move::Up, Move::Same, Move::Down, Move::Down, Move::Same, Move::Down}));
  // Highest high 13, lowest low 9: the half span 2 widened by 1.2 around 11.
  const kline::PriceRange r = kline::PriceRangeOf(days);
  EXPECT_NEAR(r.top, 13.4, 1e-9);
  EXPECT_NEAR(r.bottom, 8.6, 1e-9);
  const kline::PriceRange flat = kline::PriceRangeOf({day(100, 100)});
  EXPECT_DOUBLE_EQ(flat.top, 120);
  EXPECT_DOUBLE_EQ(flat.bottom, 100 / 1.2);
  // Today replaces the last day only when that is today's date.
  std::vector<TStockHistory> history = Days(2);
  TStockHistory today = day(5, 6);
  today.Date = 20240102;
  EXPECT_TRUE(kline::ApplyToday(history, today));
  EXPECT_EQ(history.size(), 2u);
  today.Date = 20240103;
  EXPECT_FALSE(kline::ApplyToday(history, today));
  EXPECT_EQ(history.size(), 3u);
  EXPECT_EQ(kline::SlashDate(20240103), "2024/01/03");
}

// A market-information record whose latest price (field 9) is latest.
AnsiString KLineQuote(const AnsiString& code, const AnsiString& latest = "100.1", const AnsiString& deals = "7") {
  return code + "~券~99.5~100.5~100.0000~100.2~101~99~" + latest +
         "~100.3~5000~501234.56~" + deals + "~2.5~2.40~2.1~2.9~2.6~2.55~09:31:00~99.9~2.45~9:30~11:30~13:00~15:00";
}

// A deal record of 14 fields.
AnsiString KLineDeal(const AnsiString& time, const AnsiString& code, int no) {
  return time + "~" + code + "~券~100.12345~101.5~2.34567~1000~100.12~" + std::to_string(no) + "~100~2.5~1.2~1~1";
}

class KLine : public ::testing::Test {
 protected:
  void SetUp() override {
    sim = StartWindowSim("zuser", boxes);
    InitData.TraderInfo() = "T1~名~Z";
    InitData.BondList() = "019001~24国债01~01~Y~N^580001~权证01~04~N~N";
    ServerDate = "2024-01-03";
    ServerDateTime = "2024-01-03 14:00:00";
    w = std::make_unique<TTradeForm>();
    TradeForm = w.get();
    w->MarkInfoMsg(KLineQuote("019001") + "^" + KLineQuote("580001"));
  }
  void TearDown() override {
    delete MiniChartForm.data();
    delete KLineChartForm.data();
    delete DealChartForm.data();
    w.reset();
    TThreadRecvData::WaitForDownloads();  // none runs on into the next test
    StopWindowSim(sim, boxes);
  }
  void Key(int key) {
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
    bool handled = false;
    KLineChartForm->FormShortCut(&e, handled);
  }
  // A key pressed in the pop-up.
  void MiniKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent e(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(MiniChartForm.data(), &e);
  }
  bool Asked(const AnsiString& msg) {
    for (const exsim::Request& r : sim->TradersRequests())
      if (r.msg == msg) return true;
    return false;
  }
  TKLineChartForm* Chart() {
    if (!KLineChartForm) {
      new TKLineChartForm(w.get());
      KLineChartForm->show();
    }
    return KLineChartForm;
  }
  std::unique_ptr<ScopedMessageRecorder> boxes;
  std::unique_ptr<exsim::Server> sim;
  std::unique_ptr<TTradeForm> w;
};

TEST_F(KLine, HistoryKeysAndPushedQuotes) {
  TKLineChartForm* k = Chart();
  TStockQuote q = w->QuoteMap.at("019001");
  k->ShowHistory(q, {});
  EXPECT_TRUE(k->Shown.empty());
  EXPECT_EQ(ToGbk(k->windowTitle()), "券  技术分析图(019001)");
  // A pushed quote of the security shows today's single candle, the next one updates it.
  w->MarkInfoMsg(KLineQuote("019001", "100.3"));
  ASSERT_EQ(k->Shown.size(), 1u);
  EXPECT_EQ(k->Shown[0].Date, 20240103);
  EXPECT_EQ(k->Shown[0].Close, 100300);
  w->MarkInfoMsg(KLineQuote("019001", "100.4") + "^" + KLineQuote("580001", "90"));
  ASSERT_EQ(k->Shown.size(), 1u);
  EXPECT_EQ(k->Shown[0].Close, 100400);
  // A history ending before today gets today after it.
  k->ShowHistory(q, Days(9, 20231220));
  EXPECT_EQ(k->Shown.size(), 9u);
  w->MarkInfoMsg(KLineQuote("019001", "100.5"));
  ASSERT_EQ(k->History.size(), 10u);
  EXPECT_EQ(k->Shown.back().Date, 20240103);
  // 12 days show the last 10; Up changes nothing on 10, Down then shows them all.
  k->ShowHistory(q, Days(12));
  EXPECT_EQ(std::make_pair(k->First, k->Last), std::make_pair(2, 11));
  Key(Qt::Key_Up);
  EXPECT_EQ(k->Shown.size(), 10u);
  Key(Qt::Key_Down);
  EXPECT_EQ(std::make_pair(k->First, k->Last), std::make_pair(0, 11));
  Key(Qt::Key_Down);
  EXPECT_EQ(k->Shown.size(), 12u);
  // Home and End put the cursor on the first and the last shown day; Left at the first day
  // scrolls when earlier days exist.
  k->ShowHistory(q, Days(100));
  Key(Qt::Key_Home);
  EXPECT_TRUE(k->Cursor);
  EXPECT_EQ(k->Day, 0);
  Key(Qt::Key_Left);
  EXPECT_EQ(std::make_pair(k->First, k->Last), std::make_pair(89, 99));  // room for one more day
  Key(Qt::Key_End);
  EXPECT_EQ(k->Day, 10);
  // Esc first takes the cursor away, then hides the window and empties it.
  Key(Qt::Key_Escape);
  EXPECT_FALSE(k->Cursor);
  EXPECT_TRUE(k->isVisible());
  Key(Qt::Key_Escape);
  EXPECT_FALSE(k->isVisible());
  EXPECT_TRUE(k->History.empty());
  for (const auto& b : (*boxes)->Boxes()) ADD_FAILURE() << b.text;
}

TEST_F(KLine, EdgeKeysScrollByOneDayAsTheFreeSpaceAllows) {
  TKLineChartForm* k = Chart();
  // A plot 720 pixels wide: 10 and 11 days (candles of at most 40) leave free space on the
  // right, 20 days of 26 + 10 fill it.
  for (TKLinePane* pane : {k->chrtKLine, k->chrtVolume}) {
    pane->setFixedWidth(782);
    pane->resize(782, pane->height());
  }
  ASSERT_EQ(k->PricePlot().width(), 720);
  k->ShowHistory(w->QuoteMap.at("019001"), Days(100));
  const int n = static_cast<int>(k->Shown.size());
  ASSERT_EQ(k->MaxOffset, 109);
  // The cursor moves day by day inside the range.
  Key(Qt::Key_Home);
  Key(Qt::Key_Right);
  EXPECT_EQ(k->Day, 1);
  Key(Qt::Key_Right);
  EXPECT_EQ(k->Day, 2);
  Key(Qt::Key_Left);
  EXPECT_EQ(k->Day, 1);
  // With free space the range takes the earlier day in front and keeps its last day; at the
  // last day of the history it gives its first day back, but never below 10 days.
  Key(Qt::Key_Home);
  Key(Qt::Key_Left);
  EXPECT_EQ(std::make_pair(k->First, k->Last), std::make_pair(89, 99));
  EXPECT_EQ(k->Day, 0);
  Key(Qt::Key_End);
  Key(Qt::Key_Right);
  EXPECT_EQ(std::make_pair(k->First, k->Last), std::make_pair(90, 99));
  Key(Qt::Key_Right);
  EXPECT_EQ(std::make_pair(k->First, k->Last), std::make_pair(90, 99));
  EXPECT_EQ(k->Day, n - 1);
  // Without free space both ends move.
  Key(Qt::Key_Down);
  ASSERT_EQ(std::make_pair(k->First, k->Last), std::make_pair(80, 99));
  ASSERT_EQ(k->MaxOffset, 0);
  Key(Qt::Key_Home);
  Key(Qt::Key_Left);
  EXPECT_EQ(std::make_pair(k->First, k->Last), std::make_pair(79, 98));
  Key(Qt::Key_End);
  Key(Qt::Key_Right);
  EXPECT_EQ(std::make_pair(k->First, k->Last), std::make_pair(80, 99));
  // The panel of the cursor day is drawn with the chart (kept as an artifact).
  k->chrtKLine->grab().save(QString::fromStdString(::testing::TempDir()) + u"kline_chart.png"_s);
  k->grab().save(QString::fromStdString(::testing::TempDir()) + u"kline_window.png"_s);
}

TEST_F(KLine, SpaceOpensTheDayTrendPopupFedForTodayAndEarlierDays) {
  TKLineChartForm* k = Chart();
  QCoreApplication::processEvents();
  w->MarkDealMsg(KLineDeal("100215", "019001", 1) + "^" + KLineDeal("100710", "019001", 2));
  std::vector<TStockHistory> days = Days(3, 20240101);  // the last one is the server's day
  // a day without deals: the market's deals are of the five business days before the exchange's
  days[0].Date = 20231225;
  k->ShowHistory(w->QuoteMap.at("019001"), days);
  Key(Qt::Key_End);
  Key(Qt::Key_Space);
  ASSERT_FALSE(MiniChartForm.isNull());
  TMiniChartForm* mini = MiniChartForm;
  EXPECT_TRUE(mini->isVisible());
  EXPECT_EQ(mini->Code, "019001");
  // Docked in the lower right corner of the K-line window, half its size, 3 pixels inside.
  const QRect kr = k->frameGeometry();
  EXPECT_EQ(mini->size(), QSize(kr.width() / 2, kr.height() / 2));
  EXPECT_EQ(mini->pos(), QPoint(kr.left() + kr.width() - mini->width() - 3, kr.top() + kr.height() - mini->height() - 3));
  // Today comes from the market window's live deals; its timer runs.
  ASSERT_TRUE(WaitFor([&] { return mini->DayText() == "2024-01-03"; }));
  EXPECT_EQ(mini->chrtMiniTrend->MinuteDeals.size(), 2u);
  EXPECT_TRUE(mini->tmExtendChart->isActive());
  EXPECT_EQ(ToGbk(mini->lbStockName->text()), "券 2024-01-03");
  EXPECT_EQ(mini->lbStockName->textFormat(), Qt::PlainText);
  // A deal batch draws today again.
  w->MarkDealMsg(KLineDeal("133000", "019001", 3));
  EXPECT_EQ(mini->chrtMiniTrend->MinuteDeals.size(), 3u);
  mini->grab().save(QString::fromStdString(::testing::TempDir()) + u"mini_chart.png"_s);

  // Left goes on to the K-line chart at most once a second and moves its cursor to the day
  // before, which is downloaded; Ctrl+Left does nothing.
  mini->LeftKeyTick -= 2000;
  MiniKey(Qt::Key_Left);
  EXPECT_EQ(k->Day, 1);
  MiniKey(Qt::Key_Left);
  MiniKey(Qt::Key_Left, Qt::ControlModifier);
  EXPECT_EQ(k->Day, 1);
  ASSERT_TRUE(WaitFor([&] { return mini->DayText() == "2024-01-02"; }));
  EXPECT_TRUE(Asked("307101900120240102"));
  EXPECT_FALSE(mini->chrtMiniTrend->MinuteDeals.empty());
  EXPECT_FALSE(mini->tmExtendChart->isActive());
  // Home passes without the limit; a day without deals shows the flat scale and no points.
  MiniKey(Qt::Key_Home);
  EXPECT_EQ(k->Day, 0);
  ASSERT_TRUE(WaitFor([&] { return mini->DayText() == "2023-12-25"; }));
  EXPECT_TRUE(mini->chrtMiniTrend->Shown.price.empty());
  EXPECT_NEAR(mini->chrtMiniTrend->Shown.priceLow, 94750, 0.01);
  EXPECT_NEAR(mini->chrtMiniTrend->Shown.priceHigh, 105250, 0.01);
  // Dragged by its title.
  const QPoint before = mini->pos();
  auto mouse = [&](QEvent::Type type, QPoint local, Qt::MouseButtons buttons) {
    QMouseEvent e(type, QPointF(local), QPointF(mini->pnTitle->mapToGlobal(local)), Qt::LeftButton, buttons,
                  Qt::NoModifier);
    QCoreApplication::sendEvent(mini->pnTitle, &e);
  };
  mouse(QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton);
  mouse(QEvent::MouseMove, QPoint(25, 15), Qt::LeftButton);
  mouse(QEvent::MouseButtonRelease, QPoint(25, 15), Qt::NoButton);
  EXPECT_EQ(mini->pos(), before + QPoint(20, 10));
  // Esc closes and frees it.
  MiniKey(Qt::Key_Escape);
  ASSERT_TRUE(WaitFor([] { return MiniChartForm.isNull(); }));
  // Opened again, it ends as soon as it loses the focus.
  Key(Qt::Key_Space);
  ASSERT_FALSE(MiniChartForm.isNull());
  QCoreApplication::processEvents();
  k->activateWindow();
  EXPECT_TRUE(WaitFor([] { return MiniChartForm.isNull(); }));
  for (const auto& b : (*boxes)->Boxes()) ADD_FAILURE() << b.text;
}

TEST_F(KLine, PageDownIsTakenOncePerSecond) {
  TKLineChartForm* k = Chart();
  TradeForm = nullptr;  // the step itself is the market window's (below)
  k->ShowHistory(w->QuoteMap.at("019001"), Days(3));
  Key(Qt::Key_PageDown);
  EXPECT_TRUE(k->History.empty());
  // A second press at once is ignored: the history handed over stays.
  k->ShowHistory(w->QuoteMap.at("019001"), Days(3));
  Key(Qt::Key_PageDown);
  EXPECT_EQ(k->History.size(), 3u);
  Key(Qt::Key_PageUp);  // the other key has its own second
  EXPECT_TRUE(k->History.empty());
}

TEST_F(KLine, MarketWindowOpensItAndDownloadsTheDays) {
  w->SelectedCode = "019001";
  QKeyEvent f6(QEvent::KeyPress, Qt::Key_F6, Qt::NoModifier);
  bool handled = false;
  w->FormShortCut(&f6, handled);
  ASSERT_FALSE(KLineChartForm.isNull());
  EXPECT_TRUE(handled);
  EXPECT_TRUE(KLineChartForm->isVisible());
  ASSERT_TRUE(WaitFor([&] { return KLineChartForm->History.size() > 10; }));
  EXPECT_EQ(KLineChartForm->Shown.size(), 10u);
  bool asked = false;
  for (const exsim::Request& r : sim->TradersRequests()) asked = asked || r.msg == "3070019001";
  EXPECT_TRUE(asked);
  // F5 switches to the multi-day chart of the same security and back.
  QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
  KLineChartForm->FormShortCut(&f5, handled);
  ASSERT_TRUE(WaitFor([&] { return DealChartForm && DealChartForm->isVisible(); }));
  EXPECT_FALSE(KLineChartForm->isVisible());
  EXPECT_EQ(DealChartForm->Code, "019001");
  DealChartForm->FormShortCut(&f5, handled);
  ASSERT_TRUE(WaitFor([&] { return KLineChartForm->isVisible() && KLineChartForm->History.size() > 10; }));
  EXPECT_EQ(KLineChartForm->Code, "019001");
  // Page Down through the market window: the next security with its own download.
  QKeyEvent down(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
  KLineChartForm->FormShortCut(&down, handled);
  ASSERT_TRUE(WaitFor([&] { return KLineChartForm->Code == "580001" && KLineChartForm->History.size() > 10; }));
  for (const auto& b : (*boxes)->Boxes()) ADD_FAILURE() << b.text;
}

// Today's candle: shown when the quote has deals (pushed to this terminal or not), always when
// the chart steps to a security; the downloaded days follow the deal-count rule again.
TEST_F(KLine, TodaysCandleFollowsTheQuotesDealCount) {
  struct Case {
    const char* deals;  // of 019001's quote
    bool step;          // reached by Page Down from 580001, else by F6
    bool todayAtOnce, todayAfterDownload;
  };
  const Case cases[] = {{"7", false, true, true}, {"0", false, false, false}, {"0", true, true, false},
                        {"7", true, true, true}};
  auto endsToday = [] { return !KLineChartForm->History.empty() && KLineChartForm->History.back().Date == 20240103; };
  for (const Case& c : cases) {
    delete KLineChartForm.data();
    TThreadRecvData::WaitForDownloads();
    w = std::make_unique<TTradeForm>();
    TradeForm = w.get();
    w->MarkInfoMsg(KLineQuote("019001", "100.1", c.deals) + "^" + KLineQuote("580001"));
    const std::string label = std::string(c.deals) + (c.step ? " step" : " F6");
    w->SelectedCode = c.step ? "580001" : "019001";
    QKeyEvent f6(QEvent::KeyPress, Qt::Key_F6, Qt::NoModifier);
    bool handled = false;
    w->FormShortCut(&f6, handled);
    ASSERT_FALSE(KLineChartForm.isNull()) << label;
    if (c.step) {
      ASSERT_TRUE(WaitFor([&] { return KLineChartForm->History.size() > 10; })) << label;
      Key(Qt::Key_PageDown);  // 580001 is the last: the next is the first
      ASSERT_TRUE(WaitFor([&] { return KLineChartForm->Code == "019001"; })) << label;
    }
    EXPECT_EQ(endsToday(), c.todayAtOnce) << label;
    ASSERT_TRUE(WaitFor([&] { return KLineChartForm->History.size() > 10; })) << label;
    EXPECT_EQ(endsToday(), c.todayAfterDownload) << label;
    EXPECT_EQ(KLineChartForm->Code, "019001") << label;
  }
}

// A download that ends after the chart moved on is kept for its security: stepping back shows
// its days at once, before the fresh download ends.
TEST_F(KLine, ADownloadForASecurityNoLongerShownIsKeptForIt) {
  w->SelectedCode = "019001";
  QKeyEvent f6(QEvent::KeyPress, Qt::Key_F6, Qt::NoModifier);
  bool handled = false;
  w->FormShortCut(&f6, handled);
  Key(Qt::Key_PageDown);
  ASSERT_TRUE(WaitFor([&] { return w->KLineDays.count("019001") && w->KLineDays.count("580001"); }));
  ASSERT_TRUE(WaitFor([&] { return KLineChartForm->Code == "580001" && KLineChartForm->History.size() > 10; }));
  const size_t days = w->KLineDays.at("019001").size();
  ASSERT_GT(days, 10u);
  sim->ClearRequests();
  Key(Qt::Key_PageUp);
  ASSERT_TRUE(WaitFor([&] { return KLineChartForm->Code == "019001"; }));
  EXPECT_EQ(KLineChartForm->History.size(), days + 1);  // the kept days and today
  EXPECT_EQ(KLineChartForm->History.back().Date, 20240103);
  EXPECT_TRUE(WaitFor([&] { return Asked("3070019001"); }));
  for (const auto& b : (*boxes)->Boxes()) ADD_FAILURE() << b.text;
}

}  // namespace
