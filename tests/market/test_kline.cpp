// The K-line chart: the shown range, the candle layout and colours as tables, the keys and the
// pushed quotes through the window, and the market window's link (F6, the switch to and from
// the multi-day chart, the daily download from the simulator).
#include <gtest/gtest.h>

#include <QKeyEvent>

#include <memory>

#include "HttpParameter.h"
#include "KLineMath.h"
#include "Messages.h"
#include "exsim.h"
#include "frmDealChartForm.h"
#include "frmKLineChartForm.h"
#include "frmTradeForm.h"
#include "gbk.h"
#include "wait_until.h"
#include "window_sim.h"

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
AnsiString Quote(const AnsiString& code, const AnsiString& latest = "100.1") {
  return code + "~券~99.5~100.5~100.0000~100.2~101~99~" + latest +
         "~100.3~5000~501234.56~7~2.5~2.40~2.1~2.9~2.6~2.55~09:31:00~99.9~2.45~9:30~11:30~13:00~15:00";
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
    w->MarkInfoMsg(Quote("019001") + "^" + Quote("580001"));
  }
  void TearDown() override {
    delete KLineChartForm.data();
    delete DealChartForm.data();
    w.reset();
    StopWindowSim(sim, boxes);
  }
  void Key(int key) {
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
    bool handled = false;
    KLineChartForm->FormShortCut(&e, handled);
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
  w->MarkInfoMsg(Quote("019001", "100.3"));
  ASSERT_EQ(k->Shown.size(), 1u);
  EXPECT_EQ(k->Shown[0].Date, 20240103);
  EXPECT_EQ(k->Shown[0].Close, 100300);
  w->MarkInfoMsg(Quote("019001", "100.4") + "^" + Quote("580001", "90"));
  ASSERT_EQ(k->Shown.size(), 1u);
  EXPECT_EQ(k->Shown[0].Close, 100400);
  // A history ending before today gets today after it.
  k->ShowHistory(q, Days(9, 20231220));
  EXPECT_EQ(k->Shown.size(), 9u);
  w->MarkInfoMsg(Quote("019001", "100.5"));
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
  EXPECT_EQ(std::make_pair(k->First, k->Last), std::make_pair(89, 98));
  Key(Qt::Key_End);
  EXPECT_EQ(k->Day, 9);
  // Esc first takes the cursor away, then hides the window and empties it.
  Key(Qt::Key_Escape);
  EXPECT_FALSE(k->Cursor);
  EXPECT_TRUE(k->isVisible());
  Key(Qt::Key_Escape);
  EXPECT_FALSE(k->isVisible());
  EXPECT_TRUE(k->History.empty());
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
  for (const exsim::Request& r : sim->Requests()) asked = asked || r.msg == "3070019001";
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

}  // namespace
