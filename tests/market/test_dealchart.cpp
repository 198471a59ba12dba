// The multi-day chart through the market window: F5 opens it for the selected security,
// Down and Up change the number of days (each earlier day downloaded from the simulator),
// Page Down steps the security through the market window, Esc first removes the cross-hair.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineSeries>
#include <QValueAxis>

#include <functional>
#include <memory>

#include "HttpClient.h"
#include "HttpParameter.h"
#include "Messages.h"
#include "ThreadRecvData.h"
#include "exsim.h"
#include "wait_until.h"
#include "window_sim.h"
#include "frmDealChartForm.h"
#include "frmTradeForm.h"

namespace {

AnsiString ChartQuote(const AnsiString& code) {
  return code + "~券~99.5~100.5~100.0000~100.2~101~99~100.1~100.3~5000~501234.56~7~2.5~2.40~2.1~2.9~2.6~2.55~09:31:00~"
                "99.9~2.45~9:30~11:30~13:00~15:00";
}
AnsiString ChartDeal(const AnsiString& time, const AnsiString& code, int no, const AnsiString& price = "100.2") {
  return time + "~" + code + "~券~" + price + "~101.5~2.3~1000~100.2~" + std::to_string(no) + "~100~2.5~1.2~1~1";
}

class DealChart : public ::testing::Test {
 protected:
  void SetUp() override {
    sim = StartWindowSim("zuser", boxes);
    InitData.TraderInfo() = "T1~名~Z";
    InitData.BondList() = "019001~国债~01~Y~N^100001~券0~01~Y~N^100002~券1~01~Y~N";
    ServerDate = "2024-01-03";
    ServerDateTime = "2024-01-03 14:00:00";
    w = std::make_unique<TTradeForm>();
    TradeForm = w.get();
    w->MarkInfoMsg(ChartQuote("019001") + "^" + ChartQuote("100001") + "^" + ChartQuote("100002"));
    w->MarkDealMsg(ChartDeal("093505", "019001", 1) + "^" + ChartDeal("093550", "019001", 2, "100.3") + "^" +
                   ChartDeal("140000", "019001", 3, "100.4"));
  }
  void TearDown() override {
    w.reset();
    TThreadRecvData::WaitForDownloads();  // none runs on into the next test
    StopWindowSim(sim, boxes);
  }
  void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent e(QEvent::KeyPress, key, mods);
    bool handled = false;
    DealChartForm->FormShortCut(&e, handled);
  }
  std::unique_ptr<ScopedMessageRecorder> boxes;
  std::unique_ptr<exsim::Server> sim;
  std::unique_ptr<TTradeForm> w;
};

TEST_F(DealChart, F5OpensTheSelectedSecurityAndKeysChangeDaysAndSecurity) {
  QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
  bool handled = false;
  w->FormShortCut(&f5, handled);  // nothing selected yet
  EXPECT_TRUE(DealChartForm.isNull());
  w->SelectedCode = "019001";
  w->FormShortCut(&f5, handled);
  ASSERT_FALSE(DealChartForm.isNull());
  EXPECT_TRUE(handled);
  EXPECT_TRUE(DealChartForm->isVisible());
  EXPECT_EQ(DealChartForm->Caption(), "券  分时走势图(019001)");
  // Two deals of 09:35 are one minute; the 14:00 deal sits at 12:30 on the axis.
  ASSERT_EQ(DealChartForm->Days[0].size(), 2u);
  EXPECT_EQ(DealChartForm->Days[0][0].NetPrice, 100300);
  EXPECT_DOUBLE_EQ(DealChartForm->Position(0, 14 * 3600), 3 * 3600);
  EXPECT_EQ(DealChartForm->TimeLabel(3 * 3600), "14:00");
  EXPECT_DOUBLE_EQ(DealChartForm->Position(0, 12 * 3600 + 600), 2 * 3600);  // in the break: at its start
  // The scale: prices 100.2 to 100.4 around the reference 100.000.
  EXPECT_DOUBLE_EQ(DealChartForm->Scale.priceHigh, 100000 + 400 * double(1.05f));
  EXPECT_NEAR(DealChartForm->Scale.percentLow, -0.42, 1e-6);

  // Down: two days, the earlier one downloaded; Up at one day changes nothing.
  Key(Qt::Key_Up);
  EXPECT_EQ(DealChartForm->ShownDays, 1);
  Key(Qt::Key_Down);
  EXPECT_EQ(DealChartForm->ShownDays, 2);
  ASSERT_TRUE(WaitFor([] { return !DealChartForm->Days[1].empty(); }));
  EXPECT_EQ(DealChartForm->Days[1].size(), 6u);  // 8 deals: one without a price, two in one minute
  // the latest business day before the exchange's (2024-01-02, after New Year's Day): the Friday
  EXPECT_EQ(DealChartForm->Days[1].front().Date, 20231229);
  EXPECT_EQ(sim->TradersRequests().back().msg, "3071019001-1");
  EXPECT_GT(DealChartForm->TrendSeries[1]->count(), 0);
  EXPECT_TRUE(DealChartForm->TrendSeries[1]->isVisible());
  for (int i = 0; i < 6; ++i) Key(Qt::Key_Down);
  EXPECT_EQ(DealChartForm->ShownDays, 6);
  Key(Qt::Key_Up);
  EXPECT_EQ(DealChartForm->ShownDays, 5);
  EXPECT_FALSE(DealChartForm->TrendSeries[5]->isVisible());
  ASSERT_TRUE(WaitFor([] { return !DealChartForm->Days[4].empty(); }));
  EXPECT_EQ(DealChartForm->Days[4].front().Date, 20231226);

  // A download for another security is dropped.
  auto* stray = new TThreadRecvData("100001", "-3");
  stray->Finished = true;
  stray->Deals = {TStockDeal{20231229, 93000, 1, 1, 1, 1, 1, 1}};
  const auto before = DealChartForm->Days[3];
  DealChartForm->OnDayDownloaded(stray);
  EXPECT_EQ(DealChartForm->Days[3].size(), before.size());
  delete stray;

  // Page Down steps through the market window, in code order, wrapping; the earlier days are
  // fetched again for the new security (which has none).
  Key(Qt::Key_PageUp);
  ASSERT_TRUE(WaitFor([] { return DealChartForm->Code == "100002"; }));
  Key(Qt::Key_PageDown);
  ASSERT_TRUE(WaitFor([] { return DealChartForm->Code == "019001"; }));
  Key(Qt::Key_PageDown, Qt::ControlModifier);  // ignored with Ctrl
  QCoreApplication::processEvents();
  EXPECT_EQ(DealChartForm->Code, "019001");

  // Esc: the cross-hair first, then the window.
  Key(Qt::Key_Escape);
  EXPECT_FALSE(DealChartForm->CrossHair);
  EXPECT_TRUE(DealChartForm->isVisible());
  Key(Qt::Key_Escape);
  EXPECT_FALSE(DealChartForm->isVisible());
  // A hidden chart is not refreshed by a deal batch; the timer asks the market window.
  w->MarkDealMsg(ChartDeal("141000", "019001", 9));
  EXPECT_EQ(DealChartForm->Days[0].size(), 2u);
  w->OpenDealChart("019001", true);
  EXPECT_EQ(DealChartForm->Days[0].size(), 3u);
  ASSERT_TRUE(WaitFor([] {
    for (int d = 1; d < 5; ++d)
      if (DealChartForm->Days[d].empty()) return false;
    return true;
  }));
  for (const auto& b : (*boxes)->Boxes()) ADD_FAILURE() << b.text;
}

TEST_F(DealChart, WithoutDealsTheScaleLiesAroundTheReference) {
  w->OpenDealChart("100001", true);
  ASSERT_FALSE(DealChartForm.isNull());
  EXPECT_TRUE(DealChartForm->Days[0].empty());
  EXPECT_DOUBLE_EQ(DealChartForm->Scale.priceLow, 100000 - 100000 * (double(1.05f) - 1) * double(1.05f));
  EXPECT_NEAR(DealChartForm->Scale.percentHigh, 5.25, 1e-4);
  EXPECT_EQ(DealChartForm->TrendSeries[0]->count(), 0);
  w->OpenDealChart("999999", true);  // not a known security: nothing
  EXPECT_EQ(DealChartForm->Code, "100001");
}

}  // namespace
