// Two traders of two firms against one exchange: the terminal logged in for one of them, and
// the other trader's session (OtherTrader: his requests, queries and polled pushes). A flow with
// two sides runs from either end: the terminal declares and the other trader's inbox gets it by
// push, or he declares and the terminal's inbox shows it; the answer comes back the same way and
// the contract or deal is in both traders' queries.
//
// The exchange is the one a trader runs: the business state with its scenario counterparties,
// the declarations that wait for a trader pushed at his login. The market timeline and the push
// schedule stay off unless the test's Configure sets o.startPushGenerator (their pushes would
// mix with what the test looks for).
//
//   class RepoRoundTrip : public TwoFirmsTest {};
//   TEST_F(RepoRoundTrip, ...) {
//     LogInBoth("zuser", "zpass", "quser");
//     ... declare through the terminal's window to T10201 ...
//     const std::string inbox = other->WaitFor(2007, [](const std::string& r) { return r.rfind("K~A~", 0) == 0; });
//   }
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "InboxForm.h"
#include "Messages.h"
#include "Notify.h"
#include "other_trader.h"
#include "terminal_fixture.h"

class TwoFirmsTest : public TerminalTest {
 protected:
  void Configure(exsim::Options& o) override { o.pushWaitingAtLogin = true; }
  void TearDown() override {
    other.reset();
    TerminalTest::TearDown();
    InboxTable().Reset();
    InboxLamp() = nullptr;
  }
  // Logs user in at the terminal and opens the session of otherUser (a trader of another firm).
  void LogInBoth(const char* user, const char* pwd, const char* otherUser) {
    LogIn(user, pwd);
    other = std::make_unique<OtherTrader>(*sim, otherUser);
  }
  // Runs the terminal until done() holds, polling the other trader meanwhile (every 20 ms, as
  // a terminal polls).
  bool BothUntil(const std::function<bool()>& done) {
    auto polled = std::chrono::steady_clock::now();
    return Until([&] {
      if (other && std::chrono::steady_clock::now() - polled > std::chrono::milliseconds(20)) {
        other->Poll();
        polled = std::chrono::steady_clock::now();
      }
      return done();
    });
  }

  std::unique_ptr<OtherTrader> other;
  ScopedMessageRecorder boxes;
};
