// The exit countdown dialog: the message, the seconds left, the close after the tenth tick or
// on "确定(&O)", one dialog at a time, and the terminal closed once after it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>

#include <string>
#include <vector>

#include "Controls.h"
#include "frmTC.h"
#include "gbk.h"
#include "trader_input.h"
#include "wait.h"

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

// The dialog's own timer counts the ten seconds: each state it shows is read as it comes.
TEST_F(ExitCountdown, CountsTenSecondsDownThenClosesTheTerminal) {
  struct Seen {
    int value;
    std::string timeText;
    bool open;
    bool operator==(const Seen&) const = default;
  };
  std::vector<Seen> seenStates;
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
    // The dialog as it closes: closing frees it, so it is read then and not after.
    struct CloseWatch : QObject {
      TTCForm* form = nullptr;
      int value = -1;
      bool ticking = true;
      bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Close) {
          value = form->PB->value();
          ticking = form->time->isActive();
        }
        return false;
      }
    } watch;
    watch.form = &f;
    f.installEventFilter(&watch);
    // Each tick's state, until the tenth closes the dialog; the terminal closes only after the
    // dialog's run.
    auto look = [&] {
      EXPECT_EQ(closed, 0);
      if (seen.isNull() || !f.isVisible()) return true;
      const Seen now{f.PB->value(), f.lb_time->Caption(), true};
      if (now.value > 0 && (seenStates.empty() || !(seenStates.back() == now))) seenStates.push_back(now);
      return false;
    };
    ASSERT_TRUE(testwait::Until(look, 10000 + testwait::kBoundMs));
    if (seen) f.removeEventFilter(&watch);
    // the tenth tick closed it
    EXPECT_EQ(watch.value, 10);
    EXPECT_FALSE(watch.ticking);
  };
  ShowExitCountdown("系统已闭市，请关闭系统！", Close());
  std::vector<Seen> expected;
  for (int t = 1; t <= 9; ++t) expected.push_back({t, "剩余时间：" + std::to_string(10 - t) + " 秒", true});
  EXPECT_EQ(seenStates, expected);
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
