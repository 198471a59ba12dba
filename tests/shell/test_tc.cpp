// The exit countdown dialog: the message, the seconds left, the close after the tenth tick or
// on "确定(&O)", one dialog at a time, and the terminal closed once after it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>

#include <string>

#include "Controls.h"
#include "frmTC.h"
#include "gbk.h"
#include "trader_input.h"

namespace {

class ExitCountdown : public ::testing::Test {
 protected:
  void TearDown() override {
    TTCForm::RunModal = [](TTCForm& f) { f.ShowModal(); };
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  int closed = 0;
  std::function<void()> Close() {
    return [this] { ++closed; };
  }
};

TEST_F(ExitCountdown, CountsTenSecondsDownThenClosesTheTerminal) {
  struct Tick {
    int ticks;
    const char* timeText;
    bool open;
  } ticks[] = {{1, "剩余时间：9 秒", true}, {5, "剩余时间：5 秒", true}, {9, "剩余时间：1 秒", true},
               {10, "剩余时间：0 秒", false}};
  QPointer<TTCForm> seen;
  TTCForm::RunModal = [&](TTCForm& f) {
    seen = &f;
    f.show();
    EXPECT_EQ(f.Caption(), "退出");
    EXPECT_EQ(f.lb_hint->Caption(), "系统已闭市，请关闭系统！");
    EXPECT_TRUE(f.time->isActive());
    EXPECT_EQ(f.time->interval(), 1000);
    EXPECT_FALSE(f.btn_close->isVisible());
    EXPECT_EQ(f.btn_commit->Caption(), "确定(&O)");
    EXPECT_EQ(CurrentExitCountdown(), &f);
    int done = 0;
    for (const Tick& t : ticks) {
      while (done < t.ticks) f.timeTimer(), ++done;
      EXPECT_EQ(f.PB->value(), t.ticks);
      EXPECT_EQ(f.lb_time->Caption(), t.timeText);
      EXPECT_EQ(f.isVisible(), t.open) << t.ticks;
      EXPECT_EQ(closed, 0);  // the terminal closes only after the dialog's run
    }
    EXPECT_FALSE(f.time->isActive());
  };
  ShowExitCountdown("系统已闭市，请关闭系统！", Close());
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(CurrentExitCountdown(), nullptr);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(seen.isNull());  // freed when it closed
}

TEST_F(ExitCountdown, OkClosesAtOnceFromTheModalRun) {
  // The real modal run: the button is pressed from the event loop the dialog runs.
  TTCForm::RunModal = [](TTCForm& f) {
    QTimer::singleShot(0, &f, [&f] { EXPECT_TRUE(traderinput::Click(f.btn_commit)); });
    f.ShowModal();
  };
  ShowExitCountdown("网络请求超时，系统将关闭，请重新登录！", Close());
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(CurrentExitCountdown(), nullptr);
}

TEST_F(ExitCountdown, ASecondRequestWhileOneIsShownDoesNothing) {
  int runs = 0;
  TTCForm::RunModal = [&](TTCForm& f) {
    ++runs;
    ShowExitCountdown("网络请求超时，系统将关闭，请重新登录！", Close());
    EXPECT_EQ(f.Message, "系统已闭市，请关闭系统！");
    f.btn_commitClick(&f);
  };
  ShowExitCountdown("系统已闭市，请关闭系统！", Close());
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(closed, 1);
  // Once the first has ended, a new one is shown again.
  TTCForm::RunModal = [&](TTCForm& f) { ++runs, f.btn_commitClick(&f); };
  ShowExitCountdown("系统已闭市，请关闭系统！", Close());
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(closed, 2);
}

}  // namespace
