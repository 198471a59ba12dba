// The administration windows on the terminal a scenario user logs in to: each opened from the
// menu of the main window, its boxes recorded.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Messages.h"
#include "WindowManager.h"
#include "exsim.h"
#include "gbk.h"
#include "terminal_fixture.h"
#include "trader_input.h"

// More traders of type X, to whom the menu offers the administration windows, in a test's
// scenario copy: xzuser of 101 in role Z and xmuser of 102 in role M, whose role is another,
// and x9user of the participant 901 (whose accounts are typed in, not chosen).
inline void AddMoreAdministrators(const std::string& scenario) {
  // The scenario's files are UTF-8; the program's texts, these among them, GBK.
  auto utf8 = [](const char* gbk) { return FromGbk(gbk).toStdString(); };
  std::ofstream(scenario + "/participants.txt", std::ios::app) << "901~" << utf8("中央结算代理") << "~N\n";
  std::ofstream(scenario + "/traders.txt", std::ios::app)
      << "xzuser~xzpass~T10105~" << utf8("冯十二") << "~X~101~A101000001:11001~A101000001~Z\n"
      << "xmuser~xmpass~T10205~" << utf8("卫十三") << "~X~102~B102000001:12001~B102000001~M\n"
      << "x9user~x9pass~T90101~" << utf8("蒋十四") << "~X~901~Z901000001:90001~Z901000001\n";
}

class AdminTerminalTest : public TerminalTest {
 protected:
  void SetUp() override {
    TerminalTest::SetUp();
    boxes = std::make_unique<ScopedMessageRecorder>();
    Start(User());
  }
  // The scenario user the terminal logs in first.
  virtual const char* User() const { return "xuser"; }
  void TearDown() override {
    TerminalTest::TearDown();
    boxes.reset();
  }
  // The terminal logged in (again) for the scenario user, with his password.
  void Start(const char* user) {
    LogInAs(user, me);
    if (HasFatalFailure()) return;
    (*boxes)->Clear();
  }
  // The window of a menu item (its key where it is not the item's function code), opened from
  // the menu; null when the menu does not offer it or it did not come up.
  template <class W>
  W* Open(const char* code, const char* key = nullptr) {
    return OpenFromMenu<W>(code, key);
  }
  // The whole command text of the last request of a command number (beside the terminal's own
  // requests); empty when none.
  AnsiString LastCmd(const char* number) const {
    const std::vector<exsim::Request> all = sim->RequestsStartingWith(number);
    return all.empty() ? AnsiString() : AnsiString(all.back().cmd);
  }
  // The text (msg) of the last request of a command; "(none)" when none went out.
  AnsiString LastOf(const char* cmd) const {
    const std::vector<exsim::Request> all = sim->RequestsOf(cmd);
    return all.empty() ? AnsiString("(none)") : AnsiString(all.back().msg);
  }
  std::vector<AnsiString> Texts() const {
    std::vector<AnsiString> out;
    for (const auto& b : (*boxes)->Boxes()) out.push_back(b.text);
    return out;
  }

  std::unique_ptr<ScopedMessageRecorder> boxes;
  const exsim::Trader* me = nullptr;
};
