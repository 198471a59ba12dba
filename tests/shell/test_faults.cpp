// The logged-in terminal against the simulator's faults, set through its control path as they
// would be against a running terminal: the failure is shown and the terminal stays usable, or
// the session ends through the exit countdown without a question.
#include <gtest/gtest.h>
#include <httplib.h>

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include "HttpParameter.h"
#include "Messages.h"
#include "WindowManager.h"
#include "control.h"
#include "exsim.h"
#include "frmMain.h"
#include "frmTC.h"
#include "frmSettingForm.h"
#include "terminal_fixture.h"
#include "trader_input.h"

namespace {

class Faults : public TerminalTest {
 protected:
  void SetUp() override {
    TerminalTest::SetUp();
    // The trader does not wait out the countdown: he presses 确定 with the mouse as it shows.
    TTCForm::RunModal = [](TTCForm& f) {
      QTimer::singleShot(0, &f, [&f] { EXPECT_TRUE(traderinput::Click(f.btn_commit)); });
      f.ShowModal();
    };
  }
  void TearDown() override {
    TerminalTest::TearDown();
    TTCForm::RunModal = [](TTCForm& f) { f.ShowModal(); };
  }
  // Logged in, with the bulletins' download thread ended: its bond-information queries would go
  // on beside a window's wait window and meet a fault meant for the window's own query.
  void LogIn(const char* user, const char* pwd) {
    TerminalTest::LogIn(user, pwd);
    form->StopBondInfoThread();
  }
  // Posts to the simulator's control path; the status it answers.
  int Control(const std::string& path, const std::string& body) {
    httplib::Client c("127.0.0.1", sim->Port());
    auto r = c.Post(path, body, "text/plain");
    return r ? r->status : -1;
  }
  int Play(const std::string& spec) { return Control("/exsim/fault", spec); }
  // Opens the preferences window, which asks the server for the default account at once.
  TSettingForm* OpenSettings() { return OpenFromMenu<TSettingForm>("XTDZ"); }
  void CloseSettings(TSettingForm* f) {
    f->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // The default account of the logged-in trader, as the scenario gives it.
  AnsiString DefaultAccount() { return sim->scenario().FindTrader("zuser")->defaultAccount; }
  size_t On(const std::string& path) {
    size_t n = 0;
    for (const auto& r : sim->Requests()) n += r.path == path;
    return n;
  }
  std::vector<AnsiString> Texts() {
    std::vector<AnsiString> out;
    for (const auto& b : boxes->Boxes()) out.push_back(b.text);
    return out;
  }
  ScopedMessageRecorder boxes;
};

const char kQuery[] = "zori/logic/query/QueryServlet.zq";

TEST(FaultSpec, ParsesEveryKindAndRefusesWhatItDoesNotKnow) {
  std::string error;
  auto f = exsim::ParseFaultSpec("raw:Query:-1:200,gz0,a:b,c", &error);
  ASSERT_TRUE(f) << error;
  EXPECT_EQ(f->kind, exsim::Fault::Raw);
  EXPECT_EQ(f->path, "Query");
  EXPECT_EQ(f->times, -1);
  EXPECT_EQ(f->status, 200);
  EXPECT_EQ(f->contentType, "gz0");
  EXPECT_EQ(f->text, "a:b,c");
  f = exsim::ParseFaultSpec("apperror:::1001:余额不足", &error);
  ASSERT_TRUE(f) << error;
  EXPECT_EQ(f->times, 1);
  EXPECT_EQ(f->text, "1001:余额不足");  // GBK, as the simulator sends it
  f = exsim::ParseFaultSpec("proxyauth::-1:puser:ppass", &error);
  ASSERT_TRUE(f) << error;
  EXPECT_EQ(f->text, "puser:ppass");
  f = exsim::ParseFaultSpec("delay:x:2:150", &error);
  ASSERT_TRUE(f) << error;
  EXPECT_EQ(f->delayMs, 150);
  EXPECT_EQ(f->times, 2);
  for (const char* bad : {"", "bogus", "drop::0", "drop::x", "drop:::extra", "delay::1", "status::1:abc",
                          "oversize::1:999999999999", "proxyauth::1:nocolon", "raw::1"})
    EXPECT_FALSE(exsim::ParseFaultSpec(bad, &error)) << bad;
}

TEST_F(Faults, ControlPathSetsAndClearsFaults) {
  LogIn("zuser", "zpass");
  EXPECT_EQ(Play("bogus::1"), 400);
  EXPECT_EQ(Play("drop:Query:1\nbogus"), 400);  // nothing of a refused body is set
  EXPECT_EQ(Play(std::string("apperror:") + kQuery + ":-1:1001:余额不足"), 200);
  for (int i = 0; i < 2; ++i) {
    boxes->Clear();
    TSettingForm* f = OpenSettings();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(Texts(), std::vector<AnsiString>{"余额不足"});
    CloseSettings(f);
  }
  EXPECT_EQ(Control("/exsim/clear", ""), 200);
  boxes->Clear();
  TSettingForm* f = OpenSettings();
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(boxes->Boxes().empty());
  EXPECT_EQ(f->TeSEdit1->Text(), DefaultAccount());
}

// Each fault on the window's request: a box with the failure, its code and the text of the
// error table shipped beside the program, nothing shown as a result, and the same window works
// once the fault is gone.
TEST_F(Faults, BrokenRepliesShowTheFailureAndLeaveTheTerminalUsable) {
  struct Case {
    std::string spec;
    AnsiString box;  // the box's text
  } cases[] = {
      {"drop", "-12030:与服务器的连接已中断,请稍后重试!"},
      {"cutbody", "-12030:与服务器的连接已中断,请稍后重试!"},
      {"truncated", "-10003:应答数据已损坏,解压失败!"},
      {"garbage", "-10003:应答数据已损坏,解压失败!"},
      {"raw::1:200,gz0,ICAgICAgIHh5eg==", "-10099:应答数据长度错误,解压失败!"},  // a header of blanks
      {"status::1:500,boom", "-500:应用服务器内部错误(HTTP 500)!"},
      {"oversize::1:1048577", "-1011:接收数据的缓冲区不足!"},  // beyond the receive buffer: refused, not cut
      {"oversize::1:1000", ""},          // a reply that is no account: nothing found
  };
  LogIn("zuser", "zpass");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spec);
    std::string spec = c.spec;
    size_t colon = spec.find(':');
    spec = colon == std::string::npos ? spec + ":" + kQuery + ":1" : spec.insert(colon + 1, kQuery);
    ASSERT_EQ(Play(spec), 200);
    boxes->Clear();
    TSettingForm* f = OpenSettings();
    ASSERT_NE(f, nullptr);
    if (c.box.empty()) {
      EXPECT_TRUE(boxes->Boxes().empty());
      EXPECT_EQ(f->TeSEdit1->Text(), "没有设置默认账户");
    } else {
      ASSERT_EQ(boxes->Boxes().size(), 1u) ;
      EXPECT_EQ(boxes->Boxes()[0].text, c.box);
    }
    CloseSettings(f);
    boxes->Clear();
    f = OpenSettings();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(boxes->Boxes().empty());
    EXPECT_EQ(f->TeSEdit1->Text(), DefaultAccount());
    CloseSettings(f);
  }
  EXPECT_FALSE(form->ExitRoutineRan());
}

TEST_F(Faults, ProxyThatKeepsAskingFailsWith407AfterFiveTries) {
  LogIn("zuser", "zpass");
  ASSERT_EQ(Play(std::string("proxyauth:") + kQuery + ":-1:puser:ppass"), 200);
  size_t before = On(kQuery);
  TSettingForm* f = OpenSettings();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(On(kQuery), before + 5);
  ASSERT_EQ(boxes->Boxes().size(), 1u);
  EXPECT_EQ(boxes->Boxes()[0].text, "-407:代理服务器需要身份验证,请检查代理服务器帐户设置!");
  CloseSettings(f);
  ASSERT_EQ(Control("/exsim/clear", ""), 200);
  boxes->Clear();
  f = OpenSettings();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->TeSEdit1->Text(), DefaultAccount());
}

// The session ends (the push poll meets an invalid session, or the server forgets it): after the
// countdown the terminal closes by itself, with no box to click.
TEST_F(Faults, InvalidSessionEndsTheRunAfterTheCountdownWithoutABox) {
  for (bool forgotten : {false, true}) {
    SCOPED_TRACE(forgotten);
    LogIn("zuser", "zpass");
    boxes->Clear();
    if (forgotten) sim->DropSessions();
    else ASSERT_EQ(Play("invalidsession:InfoRequest:1:会话超时"), 200);
    ASSERT_TRUE(Until([&] { return form->ExitRoutineRan(); }));
    EXPECT_EQ(Texts(), std::vector<AnsiString>{});
    EXPECT_EQ(form->pullThread, nullptr);
    EXPECT_EQ(CurrentExitCountdown(), nullptr);
    EXPECT_EQ(On("zqbjsecurity/logout.lg"), 1u);  // the logout is still sent
    form.reset();
    sim->ClearRequests();
  }
}

TEST_F(Faults, BoxesUpWhenTheCountdownEndsAreClosedWithTheTerminal) {
  LogIn("zuser", "zpass");
  // The keep-alive thread's warning, shown as the real boxes are, with a loop of its own.
  auto recorder = SetMessageService(nullptr);
  bool returned = false;
  QTimer::singleShot(0, form.get(), [&] {
    CurrentMessageService().Show(nullptr, "与服务器同步异常，原因：\n\n会话已失效", "警告", MessageKind::Warning);
    returned = true;
  });
  sim->DropSessions();
  bool ended = Until([&] { return returned && form->ExitRoutineRan(); });
  SetMessageService(recorder);
  EXPECT_TRUE(ended);
  EXPECT_FALSE(form->isVisible());
}

}  // namespace
