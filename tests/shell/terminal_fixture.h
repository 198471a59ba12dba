// A terminal against the simulator: a fresh base folder, a copy of the default scenario served
// by exsim with its push schedule off and without the pushes of the declarations that wait at
// login (a quiet exchange; a test that wants the live one says so in Configure), and a main
// window logged in through the login window.
// The private-network login enciphers through the CA adapter as well: the base folder holds the
// server's login certificate, the personal store a trader certificate under the placeholder
// password, and exsim opens the login with the matching key.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <filesystem>
#include <functional>
#include <memory>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "wait.h"
#include "menu_click.h"
#include "CASecurity.h"
#include "DLLLoader.h"
#include "Functions.h"
#include "HttpClient.h"
#include "HttpParameter.h"
#include "Login.h"
#include "ShellSettings.h"
#include "Synchronizer.h"
#include "exsim.h"
#include "frmLogin.h"
#include "frmMain.h"
#include "WindowManager.h"
#include "scenario.h"
#include "gbk.h"
#include "login_window.h"
#include "testcerts.h"

// A machine's clock at which the market does not trade: a weekend, a holiday of the calendar, a
// business day after its session. The exchange started then (exsim::Options date the clock's
// day, and no time, as a machine's time outside the session gives none) trades on the next
// business day, early in its session at the scenario's time, and the terminal's clock stands on
// the exchange's from the login on.
struct MachineClock {
  const char* name;        // the case in the test's name
  const char* date;        // yyyymmdd
  const char* time;        // hh:mm:ss
  const char* tradingDay;  // the exchange's day, yyyymmdd
};
inline const std::vector<MachineClock>& OffTheTradingDay() {
  static const std::vector<MachineClock> clocks = {
      {"SaturdayMorning", "20261219", "10:00:00", "20261221"},
      {"SundayMorning", "20261220", "09:00:00", "20261221"},
      {"NewYearsDay", "20270101", "10:00:00", "20270104"},
      {"FridayEvening", "20261218", "17:00:00", "20261218"},
  };
  return clocks;
}
inline std::string MachineClockName(const ::testing::TestParamInfo<MachineClock>& info) { return info.param.name; }
inline void PrintTo(const MachineClock& c, std::ostream* os) { *os << c.date << " " << c.time; }

class TerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetClientSettings();
    TSynchronizer::Restart();
    ASSERT_TRUE(dir.isValid());
    BaseFolder = DataFolder = ToGbk(dir.path());
    ShellSettings = TShellSettings();
    ResetCABuffers();
    const testcerts::PrivateNetwork& net = testcerts::PrivateNetworkCerts();
    setenv("AMBREL_CERT_STORE", net.store.c_str(), 1);
    testcerts::InstallServerCert(net, dir.path().toStdString());
    scenario = dir.path().toStdString() + "/scenario";
    std::filesystem::copy(EXSIM_DEFAULT_SCENARIO, scenario, std::filesystem::copy_options::recursive);
    exsim::Options o;
    o.date = "scenario";  // the day the scenario is written for: its dates as they stand
    o.scenarioDir = scenario;
    o.startPushGenerator = false;
    o.pushWaitingAtLogin = false;
    o.loginKeyFile = net.login.keyPem;
    // The server's HTTPS port ([SETTINGS] SslPort), under a certificate of the private network's
    // authority, which the terminal trusts: what the terminal fetches to run comes over it.
    o.httpsPort = 0;
    o.certFile = net.login.certPem;
    o.keyFile = net.login.keyPem;
    setenv("AMBREL_CA_FILE", net.ca.certPem.c_str(), 1);
    Configure(o);
    sim = std::make_unique<exsim::Server>(o);
    sim->Start();
    if (sim->HttpsPort() > 0) ShellSettings.SslPort = sim->HttpsPort();
    tagContext = TagContext();
    for (auto& t : InitData.Texts) t.clear();
    TMainForm::PullIntervalMs = 20;
    // The boxes that recall the repos due today stand in front of whatever a test looks at;
    // the tests of the reminders and the newcomer's walk turn them on.
    TMainForm::RemindDueRepos = false;
  }
  // The simulator's options before it starts (the live exchange: push schedule, timeline,
  // waiting declarations at login).
  virtual void Configure(exsim::Options&) {}
  // One of the trader's open agreement repo contracts falls due today, so that his login
  // reminds him of it.
  void OwnRepoDueToday(const char* user) {
    const AnsiString own = sim->scenario().FindTrader(user)->participant;
    sim->WithTable("repocontracts", [&](exsim::Table* t) {
      for (auto& row : t->rows)
        if (t->Value(row, "B_COMPANYID") == own) {
          row[t->Column("MATURE_STATUS")] = "D";
          break;
        }
    });
  }
  // The live exchange of the test's scenario copy: its push schedule on, and a timeline of steps
  // a stepMs apart on which the counterparties requote and deal.
  void LiveTimeline(exsim::Options& o, int stepMs, int steps) const {
    exsim::Scenario s = exsim::LoadScenario(scenario);
    s.timelineMs = stepMs;
    s.timelineSteps = steps;
    o.scenario = s;
    o.scenarioDir.clear();
    o.startPushGenerator = true;
  }
  void TearDown() override {
    if (form) {
      form->askBeforeClose = false;
      form.reset();
    }
    TSynchronizer::Shutdown();
    THttpClient::WaitForStoppedSessions();
    TSynchronizer::Restart();
    if (sim) sim->Stop();  // null when the set-up stopped before the exchange started
    FunctionTable().Clear();
    TMainForm::PushRoutes().clear();
    TMainForm::RunLogin = [](TLoginForm& f) { f.exec(); };
    TMainForm::RemindDueRepos = true;
    ResetCABuffers();
    CALoader.Unload();
    unsetenv("AMBREL_CERT_STORE");
    unsetenv("AMBREL_CA_FILE");
  }
 public:
  // Fills the login window for the private-network mode against the simulator.
  static void Fill(TLoginForm& f, const char* user, const char* pwd, int port) {
    loginwindow::ChooseMode(f.rbUseDB);
    f.edtUserName->setText(FromGbk(user));
    f.edtDbPwd->setText(FromGbk(pwd));
    f.edtSrvAddr->setText(QStringLiteral("127.0.0.1"));
    f.edtSrvPort->setText(QString::number(port));
  }

 protected:
  void Fill(TLoginForm& f, const char* user, const char* pwd) { Fill(f, user, pwd, sim->Port()); }
  // Logs in through the login window in the private-network mode, shown as the terminal starts.
  void LogIn(const char* user, const char* pwd) {
    int port = sim->Port();
    TMainForm::RunLogin = [port, user, pwd](TLoginForm& f) {
      Fill(f, user, pwd, port);
      loginwindow::ClickLogin(f);
    };
    form = std::make_unique<TMainForm>();
    QCoreApplication::processEvents();
    ASSERT_TRUE(form->loginOk);
  }
  // The terminal logged in for a trader of the scenario with his own password (the trader before
  // him logged out); trader: his record.
  void LogInAs(const char* user, const exsim::Trader*& trader) {
    if (form) LogOut();
    trader = sim->scenario().FindTrader(user);
    ASSERT_NE(trader, nullptr) << user;
    LogIn(user, trader->password.c_str());
  }
  // The exchange's clock reaches the terminal on its channel, as it does every second in a run (a
  // quiet exchange pushes none; until one comes the terminal's clock runs on from the day and time
  // of the login's reply): once the push has been handled, the terminal's clock is the exchange's.
  void ClockReachesTheTerminal() {
    sim->Push(2000, sim->Clock().Now14());
    ASSERT_TRUE(TwoPollsLater());
    ASSERT_EQ(ServerDateTime.substr(0, 10), sim->Clock().TodayIso());
  }
  // Closes the terminal without its question, as the trader's exit does; the next LogIn starts
  // another trader's terminal against the same exchange.
  void LogOut() {
    form->askBeforeClose = false;
    form->close();
    form.reset();
  }
  // Chooses the item of a function code in the main window's menu with the mouse.
  ::testing::AssertionResult ChooseInMenu(const char* code) {
    ::testing::AssertionResult chosen = ClickMenuItem(form->menuBar(), form->GetMenuByKey(code));
    if (!chosen) ADD_FAILURE() << "the menu offers no " << code << ": " << chosen.message();
    return chosen;
  }
  // The window of a menu item (its key where it is not the item's function code), chosen in the
  // menu of the main window; null when the menu does not offer it or it did not come up.
  template <class W>
  W* OpenFromMenu(const char* code, const char* key = nullptr) {
    if (!ChooseInMenu(code)) return nullptr;
    const char* k = key ? key : code;
    Until([&] { return WindowManager && WindowManager->GetWindow(k); });
    return qobject_cast<W*>(WindowManager ? WindowManager->GetWindow(k) : nullptr);
  }
  // Runs the event loop until done() holds (a guard against a hang, not a timing assertion).
  bool Until(const std::function<bool()>& done) { return testwait::Until(done); }
  // The last request of the terminal but the ones it sends by itself (polls, bond information).
  exsim::Request LastAsked() {
    const std::vector<exsim::Request> all = sim->TradersRequests();
    return all.empty() ? exsim::Request{} : all.back();
  }
  // How many requests but the background ones the exchange has had.
  size_t Asked() { return sim->TradersRequests().size(); }
  // Runs the terminal until two of its polls have reached the exchange since now: what the
  // first of them brought has been handled once the events posted before the second are (for a
  // push that is to change nothing).
  bool TwoPollsLater() {
    auto polls = [&] {
      size_t n = 0;
      for (const exsim::Request& r : sim->Requests()) n += r.path.find("InfoRequest") != std::string::npos;
      return n;
    };
    const size_t from = polls();
    const bool reached = Until([&] { return polls() >= from + 2; });
    QCoreApplication::processEvents();
    return reached;
  }

  QTemporaryDir dir;
  std::string scenario;
  std::unique_ptr<exsim::Server> sim;
  std::unique_ptr<TMainForm> form;
};

// A terminal test with its exchange started as on a machine clock of OffTheTradingDay (the test's
// parameter): it trades on that clock's trading day.
template <class Fixture>
class OnMachineClock : public Fixture, public ::testing::WithParamInterface<MachineClock> {
 protected:
  void Configure(exsim::Options& o) override {
    Fixture::Configure(o);
    o.date = this->GetParam().date;
    o.time.clear();
  }
  void SetUp() override {
    Fixture::SetUp();
    if (this->HasFatalFailure()) return;
    ASSERT_EQ(this->sim->Clock().Today(), this->GetParam().tradingDay);
  }
};
