// The administration windows on the terminal a scenario user logs in to: each opened from the
// menu of the main window, its boxes recorded.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Messages.h"
#include "WindowManager.h"
#include "exsim.h"
#include "terminal_fixture.h"
#include "trader_input.h"

class AdminTerminalTest : public TerminalTest {
 protected:
  void SetUp() override {
    TerminalTest::SetUp();
    boxes = std::make_unique<ScopedMessageRecorder>();
    Start("xuser");
  }
  void TearDown() override {
    TerminalTest::TearDown();
    boxes.reset();
  }
  // The terminal logged in (again) for the scenario user, with his password.
  void Start(const char* user) {
    if (form) LogOut();
    me = sim->scenario().FindTrader(user);
    ASSERT_NE(me, nullptr) << user;
    LogIn(user, me->password.c_str());
    (*boxes)->Clear();
  }
  // The window of a menu item (its key where it is not the item's function code), opened from
  // the menu; null when the menu does not offer it or it did not come up.
  template <class W>
  W* Open(const char* code, const char* key = nullptr) {
    return OpenFromMenu<W>(code, key);
  }
  std::vector<AnsiString> Texts() const {
    std::vector<AnsiString> out;
    for (const auto& b : (*boxes)->Boxes()) out.push_back(b.text);
    return out;
  }

  std::unique_ptr<ScopedMessageRecorder> boxes;
  const exsim::Trader* me = nullptr;
};
