// Losing the server: the exchange goes away while the trader is logged in. The keep-alive warns
// once for the outage, however long it lasts, in the words of the failure (its code goes to the
// log). When the exchange comes back without the session, the exit countdown says the session
// is gone and closes the terminal, and nothing more is said.
#include <QElapsedTimer>

#include "Messages.h"
#include "ThreadAlive.h"
#include "frmTC.h"
#include "terminal_fixture.h"

namespace {

class Outage : public TerminalTest {
 protected:
  void TearDown() override {
    TTCForm::RunModal = [](TTCForm& f) { f.ShowModal(); };
    TerminalTest::TearDown();
  }
  // The exchange back on its port, as it starts after a restart: without the sessions it had.
  void Restart(int port) {
    sim->Stop();
    exsim::Options o;
    o.scenarioDir = scenario;
    o.startPushGenerator = false;
    o.loginKeyFile = testcerts::PrivateNetworkCerts().login.keyPem;
    o.port = port;
    sim = std::make_unique<exsim::Server>(o);
    sim->Start();
  }
};

TEST_F(Outage, OneWarningForTheOutageThenTheCountdownWhenTheExchangeIsBack) {
  ScopedMessageRecorder boxes;
  LogIn("zuser", "zpass");
  std::vector<AnsiString> countdowns;
  TTCForm::RunModal = [&](TTCForm& f) {
    countdowns.push_back(f.Message);
    f.btn_commitClick(&f);
  };
  StopKeepAlive();  // one that ticks while the test runs
  ThreadAlive = new TThreadAlive();
  ThreadAlive->IntervalMs = 20;
  ThreadAlive->start();
  const int port = sim->Port();
  sim->Stop();
  ASSERT_TRUE(Until([] { return ThreadAlive->Sent() >= 10; }));
  ASSERT_EQ(boxes->Boxes().size(), 1u);
  EXPECT_EQ(boxes->Boxes()[0].caption, "警告");
  EXPECT_EQ(boxes->Boxes()[0].text,
            "与服务器同步异常，原因：\n\nWEB服务器未开启或IP,端口设置错误,访问失败!请切换服务器重新登录");

  // Back, but the session is gone: the countdown, and the terminal closes without a question.
  Restart(port);
  ASSERT_TRUE(Until([&] { return !countdowns.empty(); }));
  EXPECT_EQ(countdowns, std::vector<AnsiString>{"会话已失效，系统将关闭，请重新登录！"});
  ASSERT_TRUE(Until([&] { return form->ExitRoutineRan(); }));
  EXPECT_EQ(boxes->Boxes().size(), 1u) << boxes->Boxes().back().text;
}

}  // namespace
