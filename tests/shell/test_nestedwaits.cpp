// Waits inside waits, while the server holds every answer a second. A window that sends as it
// is shown (its show handler's query), quietly or behind the wait window: a close the program
// asks of it during the wait (a timer, a push, a step of a test) is made once the window
// stands on the screen, so that a modal window's loop ends with the result it was closed with
// and a window without one is not left up. A window that stood when a quiet wait began closes
// once the reply is in, not under the request. The windows that come up during a quiet wait (a
// modal box, a nested wait window) close as they ask, and the wait ends after them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QTimer>
#include <QWindow>

#include <functional>

#include "../net/sim_fixture.h"
#include "FormWait.h"
#include "boxes.h"
#include "wait.h"

namespace {

constexpr char kQueryPath[] = "/zori/logic/query/QueryServlet.zq";
constexpr int kDelayMs = 1000;  // every answer of the query servlet

// A dialog whose show handler runs one request, as the business windows' FormShow does.
class QueryOnShow : public QDialog {
 public:
  std::function<void()> onShow;
  std::function<bool()> replied;
  int shows = 0, closes = 0, ends = 0;
  bool hiddenAfterTheReply = false;
  QueryOnShow() {
    connect(this, &QDialog::finished, this, [this] { ++ends; });
  }

 protected:
  void showEvent(QShowEvent* e) override {
    QDialog::showEvent(e);
    if (shows++ == 0 && onShow) onShow();
  }
  void hideEvent(QHideEvent* e) override {
    hiddenAfterTheReply = replied && replied();
    QDialog::hideEvent(e);
  }
  void closeEvent(QCloseEvent* e) override {
    ++closes;
    QDialog::closeEvent(e);
  }
};

// A client of the simulator, as a window holds one.
std::unique_ptr<THttpClient> ClientOf(exsim::Server& sim) {
  auto c = std::make_unique<THttpClient>();
  c->Server = "127.0.0.1";
  c->Port = sim.Port();
  return c;
}

// Ends a nested loop that is still running at the bound (the case then fails on hung).
class HangGuard {
 public:
  bool hung = false;
  explicit HangGuard(std::function<void()> end) {
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, [this, end = std::move(end)] {
      hung = true;
      end();
    });
    timer_.start(testwait::kBoundMs);
  }
  void Stop() { timer_.stop(); }

 private:
  QTimer timer_;
};

class NestedWaits : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    StartSim([](exsim::Server& s) {
      s.RegisterCommand("9001", [](exsim::Call& c) { return exsim::Reply::Text("echo:" + c.command); });
    });
    LogIn();
    exsim::Fault f;
    f.kind = exsim::Fault::Delay;
    f.path = "QueryServlet";
    f.delayMs = kDelayMs;
    f.times = -1;
    sim->AddFault(f);
  }
  void TearDown() override {
    sim->ClearFaults();
    SimTest::TearDown();
  }
};

TEST_F(NestedWaits, ACloseAskedDuringTheWaitIsMadeOnceTheWindowIsUp) {
  struct Case {
    const char* what;
    bool waitWindow, modal, accept;
  } cases[] = {
      {"quiet, modal, closed", false, true, false},
      {"quiet, modal, accepted", false, true, true},
      {"quiet, not modal, closed", false, false, false},
      {"wait window, modal, closed", true, true, false},
      {"wait window, modal, accepted", true, true, true},
      {"wait window, not modal, closed", true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto owned = ClientOf(*sim);
    THttpClient& client = *owned;
    QueryOnShow d;
    d.replied = [&] { return !client.GetResult().empty(); };
    AnsiString reply;
    bool askedDuringTheWait = false;
    // The close is asked as soon as the request has gone out: the server holds the answer a
    // second, so it comes during the wait whatever the load.
    client.OnSend = [&](THttpClient*) {
      QTimer::singleShot(0, &d, [&] {
        askedDuringTheWait = client.GetResult().empty();
        if (c.accept) d.accept();
        else d.close();
      });
    };
    d.onShow = [&] {
      client.SetParameter("cmd", "9001show");
      if (c.waitWindow) client.SendForm(kQueryPath, "");
      else client.SendQuiet(kQueryPath, "");
      reply = client.GetResult();
    };
    HangGuard guard([&] {
      if (d.isHidden()) d.show();
      d.done(QDialog::Rejected);
    });
    int result = -1;
    if (c.modal) {
      result = d.exec();
    } else {
      d.show();
      EXPECT_TRUE(testwait::Until([&] { return d.ends > 0; }));
    }
    guard.Stop();
    EXPECT_FALSE(guard.hung);
    EXPECT_TRUE(askedDuringTheWait);
    EXPECT_EQ(reply, "echo:9001show");
    EXPECT_EQ(d.ends, 1);
    EXPECT_EQ(d.closes, c.accept ? 0 : 1);  // an accepted dialog ends without a close
    EXPECT_TRUE(d.hiddenAfterTheReply);
    EXPECT_TRUE(d.isHidden());
    EXPECT_FALSE(d.windowHandle() && d.windowHandle()->isVisible());  // nothing left on the screen
    if (c.modal) {
      EXPECT_EQ(result, c.accept ? QDialog::Accepted : QDialog::Rejected);
    }
  }
}

// The windows that come up while a quiet send waits (a timer opens them) end as they ask: a
// modal dialog the trader answers in its own loop, and a request behind the wait window; the
// quiet send returns once they have, with its own reply.
TEST_F(NestedWaits, WindowsOpenedDuringAQuietWaitCloseAsTheyAsk) {
  for (bool waitWindow : {false, true}) {
    SCOPED_TRACE(waitWindow ? "wait window" : "modal dialog");
    auto outer = ClientOf(*sim), inner = ClientOf(*sim);
    QDialog box;
    AnsiString innerReply;
    int boxResult = -1;
    outer->OnSend = [&](THttpClient*) {
      QTimer::singleShot(0, [&] {
        if (waitWindow) {
          inner->SetParameter("cmd", "9001inner");
          inner->SendForm(kQueryPath, "");
          innerReply = inner->GetResult();
          return;
        }
        QTimer::singleShot(0, &box, [&] { box.accept(); });  // in the box's own loop
        boxResult = box.exec();
      });
    };
    HangGuard guard([&] {
      box.hide();
      if (TFormWait* w = inner->WaitForm()) w->hide();
    });
    outer->SetParameter("cmd", "9001outer");
    outer->SendQuiet(kQueryPath, "");
    guard.Stop();
    EXPECT_FALSE(guard.hung);
    EXPECT_EQ(outer->GetResult(), "echo:9001outer");
    if (waitWindow) {
      EXPECT_EQ(innerReply, "echo:9001inner");
    } else {
      EXPECT_EQ(boxResult, QDialog::Accepted);
    }
    EXPECT_TRUE(box.isHidden());
  }
}

// A window that stood when a quiet send began and that the program closes meanwhile closes
// once the reply is in: not under the request, and not never.
TEST_F(NestedWaits, AWindowStandingWhenAQuietWaitBeganClosesOnceTheReplyIsIn) {
  auto client = ClientOf(*sim);
  QueryOnShow other;
  other.show();
  ASSERT_TRUE(testwait::Until([&] { return other.windowHandle() && other.windowHandle()->isVisible(); }));
  AnsiString replyAtClose = "<not closed>";
  QObject::connect(&other, &QDialog::finished, [&] { replyAtClose = client->GetResult(); });
  client->OnSend = [&](THttpClient*) { QTimer::singleShot(0, &other, [&] { other.close(); }); };
  client->SetParameter("cmd", "9001standing");
  client->SendQuiet(kQueryPath, "");
  EXPECT_EQ(other.closes, 0);  // nothing went away under the request
  ASSERT_TRUE(testwait::Until([&] { return other.isHidden(); }));
  EXPECT_EQ(other.closes, 1);
  EXPECT_EQ(replyAtClose, "echo:9001standing");
}

// A quiet send of a client that finds another of its own under way (a timer of the window that
// sent, a show as the terminal comes back from an icon) takes its turn once that one's reply is
// in: both get their own replies, and nothing is said to the trader.
TEST_F(NestedWaits, AQuietSendBehindAnotherOfItsClientTakesItsTurnSilently) {
  auto client = ClientOf(*sim);
  testboxes::RealBoxes boxes;
  AnsiString behindReply, behindFailure;
  bool ran = false;
  int sends = 0;
  client->OnSend = [&](THttpClient*) {
    if (sends++ > 0) return;
    QTimer::singleShot(0, [&] {
      ran = true;
      try {
        client->SetParameter("cmd", "9001behind");
        client->SendQuiet(kQueryPath, "");
        behindReply = client->GetResult();
      } catch (const std::exception& e) {
        behindFailure = ExceptionMessage(e);
      }
    });
  };
  HangGuard guard([] {});
  client->SetParameter("cmd", "9001first");
  client->SendQuiet(kQueryPath, "");
  guard.Stop();
  EXPECT_FALSE(guard.hung);
  EXPECT_TRUE(ran);
  EXPECT_EQ(client->GetResult(), "echo:9001first");  // its own reply, though another came after it
  EXPECT_EQ(client->GetErrMsg(), "");
  EXPECT_EQ(behindFailure, "");
  EXPECT_EQ(behindReply, "echo:9001behind");
  EXPECT_TRUE(boxes.Boxes().empty()) << boxes.LastText();
}

}  // namespace
