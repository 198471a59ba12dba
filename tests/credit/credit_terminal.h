// The credit windows on the terminal a trader logs in to: the exchange of the scenario's day,
// the windows opened from the menu of the main window (or from the window a trader opens them
// from), every box recorded. It answers to what the credit fixtures ask of their base: the
// exchange, the boxes, the trader, his requests, and another trader taken in his place (the
// terminal logged out and in again for him, against the same exchange).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "InboxForm.h"
#include "Messages.h"
#include "Notify.h"
#include "boxes.h"
#include "terminal_fixture.h"
#include "trader_input.h"

class CreditTerminal : public TerminalTest {
 protected:
  void SetUp() override {
    TerminalTest::SetUp();
    if (HasFatalFailure()) return;
    Start(FirstTrader());
  }
  // The trader the terminal is logged in for as the test begins.
  virtual const char* FirstTrader() const { return "zuser"; }
  void TearDown() override {
    TerminalTest::TearDown();
    InboxTable().Reset();
    InboxLamp() = nullptr;
    boxes.reset();
  }
  // The terminal logged in for user (the trader before him logged out), once the exchange's
  // clock has reached it; the boxes of the login are not the test's.
  void Start(const char* user) {
    LogInAs(user, me);
    if (HasFatalFailure()) return;
    ASSERT_NO_FATAL_FAILURE(ClockReachesTheTerminal());
    (*boxes)->Clear();
  }
  std::vector<exsim::Request> Sent(const char* cmd) const { return sim->RequestsOf(cmd); }
  AnsiString LastBox() const { return testboxes::LastText(**boxes); }
  AnsiString Refusal(const std::function<void()>& step) { return testboxes::Refusal(**boxes, step); }

  std::unique_ptr<ScopedMessageRecorder> boxes = std::make_unique<ScopedMessageRecorder>();
  const exsim::Trader* me = nullptr;
};
