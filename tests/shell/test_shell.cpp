// The shell against the exchange simulator: the login window in the private-network mode, the
// version hand-over, the initial data, the menu by trader type, the dispatcher and the exit.
#include <gtest/gtest.h>

#include <QCryptographicHash>

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <fstream>

#include "CASecurity.h"
#include "update_countdown.h"
#include "DLLLoader.h"
#include "Functions.h"
#include "HttpClient.h"
#include "HttpParameter.h"
#include "IniFile.h"
#include "Launcher.h"
#include "Login.h"
#include "Messages.h"
#include "ShellSettings.h"
#include "Synchronizer.h"
#include "ThreadAlive.h"
#include "TextFields.h"
#include "Update.h"
#include "boxes.h"
#include "WindowManager.h"
#include "exsim.h"
#include "frmLogin.h"
#include "frmMain.h"
#include "gbk.h"
#include "dialogs.h"
#include "login_window.h"
#include "terminal_fixture.h"
#include "testcerts.h"

using namespace Qt::StringLiterals;
namespace fs = std::filesystem;

namespace {

class Shell : public TerminalTest {
 protected:
  void SetUp() override {
    TerminalTest::SetUp();
    base = BaseFolder;
  }
  void TearDown() override {
    SetProgramLauncher(nullptr);
    CAAdapterFolder.clear();
    TerminalTest::TearDown();
  }
  std::vector<exsim::Request> On(const std::string& path) {
    std::vector<exsim::Request> out;
    for (const auto& r : sim->Requests())
      if (r.path == path) out.push_back(r);
    return out;
  }
  AnsiString base;
  testboxes::RealBoxes boxes;  // the login's and the update's boxes, answered with their buttons
};

TEST_F(Shell, PrivateNetworkLoginSetsUpSessionAndRemembersSettings) {
  {
    TLoginForm f;
    Fill(f, "zuser", "zpass");
    loginwindow::ClickLogin(f);
    EXPECT_TRUE(f.LoginOK);
    EXPECT_TRUE(boxes.Boxes().empty()) << boxes.Boxes()[0].text;
    auto logins = On("zqbjsecurity/login.lg");
    ASSERT_EQ(logins.size(), 1u);
    ASSERT_NE(logins[0].Field("caflag"), nullptr);
    EXPECT_EQ(*logins[0].Field("caflag"), "N");
    // The text went enciphered, with the trader's certificate beside it; exsim opened it.
    EXPECT_EQ(logins[0].msgRaw.find("zuser"), AnsiString::npos) << logins[0].msgRaw;
    ASSERT_NE(logins[0].Field("cert"), nullptr);
    EXPECT_EQ(exsim::Base64Decode(*logins[0].Field("cert")).value_or(""),
              testcerts::DerOf(testcerts::PrivateNetworkCerts().trader.certPem));
    EXPECT_EQ(logins[0].msg.rfind("zuser,", 0), 0u);
    EXPECT_NE(logins[0].msg.find(",1,"), AnsiString::npos);
    EXPECT_EQ(logins[0].msg.substr(logins[0].msg.size() - 11), ",1,sreserve");
    EXPECT_FALSE(HttpParameter.Sid.empty());
    EXPECT_EQ(HttpParameter.UserName, "zuser");
    EXPECT_EQ(HttpParameter.Port, sim->Port());
    EXPECT_EQ(HttpParameter.SslPort, ShellSettings.SslPort);  // [SETTINGS] SslPort, the server's HTTPS port
    EXPECT_EQ(HttpParameter.InitMsgNum, 1);
    EXPECT_FALSE(tagContext.LoginReply.empty());
    for (const char* t : {"tpshgcjd.xls", "ydyxqcjd.xls", "abscjd.xls", "cds.xls"})
      EXPECT_TRUE(fs::file_size(fs::path(base) / "pattern" / t) > 0) << t;
  }
  TIniFile ini(base + "/Config.ini");
  EXPECT_EQ(ini.ReadString("TLoginForm", "LoginType", ""), "N");
  EXPECT_EQ(ini.ReadString("TLoginForm", "UserName", ""), "zuser");
  EXPECT_EQ(ini.ReadString("TLoginForm", "SrvAddr", ""), "127.0.0.1");
  TLoginForm again;
  EXPECT_TRUE(again.rbUseDB->isChecked());
  EXPECT_FALSE(again.edtCaPwd->isEnabled());
  EXPECT_EQ(again.edtUserName->text(), u"zuser"_s);
  EXPECT_EQ(again.edtSrvPort->text(), QString::number(sim->Port()));
}

TEST_F(Shell, WrongPasswordShowsServerTextAndKeepsWindowUsable) {
  TLoginForm f;
  Fill(f, "zuser", "wrong");
  loginwindow::ClickLogin(f);
  EXPECT_FALSE(f.LoginOK);
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_NE(boxes.Boxes()[0].text.find("用户名或口令错误!"), AnsiString::npos) << boxes.Boxes()[0].text;
  EXPECT_TRUE(f.btnLogin->isEnabled());
  EXPECT_FALSE(HttpParameterSet);
}

// Failures of the certificate in the private network: the login ends in its message and
// nothing reaches the login path.
TEST_F(Shell, PrivateNetworkCertificateFailuresEndTheLogin) {
  std::string other = dir.path().toStdString() + "/other", empty = dir.path().toStdString() + "/empty";
  fs::create_directories(other);
  fs::create_directories(empty);
  testcerts::Issued signOnly = testcerts::MakeSignOnly(testcerts::PrivateNetworkCerts().ca, other, "signonly");
  struct Case {
    const char* name;
    std::function<void()> arrange;
    const char* message;
  } cases[] = {
      {"placeholder that opens no certificate", [] { ShellSettings.CertPlaceholder = "9876"; },
       "-990:访问CA证书失败，您是否正确的使用了CA?"},
      {"empty personal store", [&] { setenv("AMBREL_CERT_STORE", empty.c_str(), 1); },
       "-990:访问CA证书失败，您是否正确的使用了CA?"},
      {"no server certificate", [&] { fs::remove(base + "/server.der"); },
       "-984:访问CA证书失败，您是否正确的使用了CA?"},
      {"server certificate that cannot encipher",
       [&] { std::ofstream(base + "/server.der", std::ios::binary | std::ios::trunc) << testcerts::DerOf(signOnly.certPem); },
       "-986:上传数据加密失败"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes.Clear();
    ResetCABuffers();
    ShellSettings = TShellSettings();
    setenv("AMBREL_CERT_STORE", testcerts::PrivateNetworkCerts().store.c_str(), 1);
    testcerts::InstallServerCert(testcerts::PrivateNetworkCerts(), dir.path().toStdString());
    c.arrange();
    TLoginForm f;
    Fill(f, "zuser", "zpass");
    loginwindow::ClickLogin(f);
    EXPECT_FALSE(f.LoginOK);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, c.message);
    EXPECT_TRUE(f.btnLogin->isEnabled());
    EXPECT_FALSE(HttpParameterSet);
  }
  EXPECT_TRUE(On("zqbjsecurity/login.lg").empty());
}

// The simulator with its login key opens no session for a private-network login text that
// arrives plain, certificate or not.
TEST_F(Shell, ExsimRefusesAPlainPrivateNetworkLogin) {
  THttpClient c;
  c.Server = "127.0.0.1";
  c.Port = sim->Port();
  c.SetParameter("caflag", "N");
  c.SetParameter("cert", exsim::Base64Encode(testcerts::DerOf(testcerts::PrivateNetworkCerts().trader.certPem)));
  SendRawOnce = true;
  AnsiString message;
  try {
    c.Send("/zqbjsecurity/login.lg", "zuser," + exsim::Md5Hex("zpass") + ",NO MAC!,1,12345678,1,sreserve");
  } catch (const std::exception& e) {
    message = ExceptionMessage(e);
  }
  EXPECT_NE(message.find("登录数据解密失败!"), AnsiString::npos) << message;
  EXPECT_TRUE(sim->Sessions().empty());
}

TEST_F(Shell, MissingCaAdapterAlertsAndEndsTheLogin) {
  std::vector<std::string> alerts;
  dialogs::SetAlertBox([&](const std::string& text, const std::string&) { return alerts.push_back(text), 1; });
  CAAdapterFolder = base;  // no adapter library there
  TLoginForm f;
  Fill(f, "zuser", "zpass");
  loginwindow::ClickLogin(f);
  dialogs::SetAlertBox(nullptr);
  EXPECT_FALSE(f.LoginOK);
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0], "can't not find cadll");
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, "-980:访问CA证书失败，您是否正确的使用了CA?");
  EXPECT_TRUE(On("zqbjsecurity/login.lg").empty());
}

TEST_F(Shell, InputChecksRefuseBeforeAnythingIsSent) {
  struct Case {
    const char *user, *pwd, *addr, *port, *message;
  } cases[] = {
      {"", "p", "127.0.0.1", "80", "用户账户非法"},
      {"u", "", "127.0.0.1", "80", "系统口令非法！"},
      {"u", "p", "localhost", "80", "服务器地址非法！"},
      {"u", "p", "127.0.0.1:80", "80", "服务器地址非法！"},
      {"u", "p", "255.255.255.255", "80", "服务器地址非法！"},
      {"u", "p", "127.0.0.1", "0", "服务器端口非法！"},
      {"u", "p", "127.0.0.1", "65536", "服务器端口非法！"},
      {"u", "p", "127.0.0.1", "x", "服务器端口非法！"},
  };
  for (const Case& c : cases) {
    boxes.Clear();
    TLoginForm f;
    loginwindow::ChooseMode(f.rbUseDB);
    f.edtUserName->setText(FromGbk(c.user));
    f.edtDbPwd->setText(FromGbk(c.pwd));
    f.edtSrvAddr->setText(FromGbk(c.addr));
    f.edtSrvPort->setText(FromGbk(c.port));
    loginwindow::ClickLogin(f);
    EXPECT_FALSE(f.LoginOK);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, c.message) << c.addr << " " << c.port;
  }
  EXPECT_TRUE(sim->Requests().empty());
}

TEST_F(Shell, NewerVersionHandsOverToUpdaterWithoutLogin) {
  sim->scenario().versionText = "9.9.9.9";
  // the default scenario's setup program, under the name this program asks for
  AnsiString setup = SetupProgramName(ExecutableFileName());
  std::ifstream shipped(std::string(EXSIM_DEFAULT_SCENARIO) + "/setup/setupzozu", std::ios::binary);
  const std::string program((std::istreambuf_iterator<char>(shipped)), {});
  ASSERT_FALSE(program.empty());
  auto launcher = std::make_shared<RecordingLauncher>();
  SetProgramLauncher(launcher);
  bool ended = false;
  auto previousEnd = TUpdate::EndProgram;
  TUpdate::EndProgram = [&] { ended = true; };
  bool reported = false, result = true;
  TLoginForm f;
  QObject::connect(&f, &TLoginForm::LoginFinished, [&](bool ok) { reported = true, result = ok; });
  Fill(f, "zuser", "zpass");
  {
    const loginwindow::UpdateWindowClick download;
    loginwindow::ClickLogin(f);
    EXPECT_TRUE(download.Clicked());
  }
  TUpdate::EndProgram = previousEnd;
  EXPECT_TRUE(ended);
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, "发现新客户端, 将自动下载客户端程序！");
  EXPECT_FALSE(f.LoginOK);
  EXPECT_TRUE(reported);
  EXPECT_FALSE(result);
  EXPECT_TRUE(On("zqbjsecurity/login.lg").empty());
  ASSERT_EQ(launcher->started.size(), 1u);
  EXPECT_TRUE(launcher->started[0].program.size() > 7 &&
              launcher->started[0].program.substr(launcher->started[0].program.size() - 7) == "/Renvik");
  EXPECT_EQ(launcher->started[0].program[0], '/');
  // The terminal's path, the folder it downloaded into, and the download's size and digest,
  // by which the updater knows the program it starts is this whole download.
  ASSERT_EQ(launcher->started[0].arguments.size(), 4u);
  EXPECT_EQ(launcher->started[0].arguments[0], ExecutablePath());
  EXPECT_EQ(launcher->started[0].arguments[1], base);
  EXPECT_EQ(launcher->started[0].arguments[2], std::to_string(program.size()));
  EXPECT_EQ(launcher->started[0].arguments[3],
            QCryptographicHash::hash(QByteArray::fromStdString(program), QCryptographicHash::Md5).toHex().toStdString());
  std::ifstream in(base + "/" + setup, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(bytes, program);
  // Over the server's HTTPS port in the private network too, and runnable by its owner only.
  auto fetched = On(setup);
  ASSERT_EQ(fetched.size(), 1u);
  EXPECT_TRUE(fetched[0].tls);
  EXPECT_EQ(fs::status(base + "/" + setup).permissions(), fs::perms::owner_all);
}

// A scenario without a setup program answers the download with 404: the server's code is
// logged, the trader is told where to fetch it by hand, and no empty program is left where the
// updater would take it.
TEST_F(Shell, ARefusedSetupDownloadIsLoggedWithItsCodeAndLeavesNoFile) {
  sim->scenario().versionText = "9.9.9.9";
  const AnsiString setup = SetupProgramName(ExecutableFileName());
  // the server serves its one setup program under any setup name: take it away
  ASSERT_TRUE(fs::remove(scenario + "/setup/setupzozu"));
  ASSERT_FALSE(fs::exists(scenario + "/setup/" + setup));
  auto launcher = std::make_shared<RecordingLauncher>();
  SetProgramLauncher(launcher);
  const TUpdateCountdown atOnce(0);  // the window as the login shows it, its countdown run out
  bool ended = false;
  auto previousEnd = TUpdate::EndProgram;
  TUpdate::EndProgram = [&] { ended = true; };
  TLoginForm f;
  Fill(f, "zuser", "zpass");
  loginwindow::ClickLogin(f);
  TUpdate::EndProgram = previousEnd;
  EXPECT_TRUE(ended);
  EXPECT_FALSE(f.LoginOK);
  EXPECT_EQ(On(setup).size(), 1u);
  EXPECT_TRUE(launcher->started.empty());
  EXPECT_FALSE(fs::exists(base + "/" + setup));
  ASSERT_FALSE(boxes.Boxes().empty());
  EXPECT_EQ(boxes.Boxes().back().text, "下载客户端失败，请至127.0.0.1手动下载。");
  std::ifstream in(base + "/log.txt", std::ios::binary);
  const std::string log((std::istreambuf_iterator<char>(in)), {});
  const size_t line = log.find("下载客户端失败:-404\r\n");
  ASSERT_NE(line, std::string::npos) << log;
  EXPECT_TRUE(line == 0 || log[line - 1] == '\n') << "the line is written as it is, with no time stamp";
  EXPECT_EQ(log.find("无法请求"), std::string::npos) << log;
}

// The setup program is run only when it came over a connection whose server the terminal
// verified: from a server whose certificate it does not trust, or when the updater does not
// start, the trader is told so in a box, answered as he answers it, and nothing is run.
TEST_F(Shell, TheSetupProgramRunsOnlyFromAVerifiedServerAndAFailedStartIsSaid) {
  struct Launcher : RecordingLauncher {
    bool starts = true;
    bool Start(const AnsiString& program, const std::vector<AnsiString>& arguments) override {
      RecordingLauncher::Start(program, arguments);
      return starts;
    }
  };
  const AnsiString setup = SetupProgramName(ExecutableFileName());
  struct Case {
    const char* what;
    bool trusted, starts;
    const char* said;
    bool fileLeft;
  } cases[] = {
      {"a server the terminal cannot verify", false, true, "下载客户端失败，请至127.0.0.1手动下载。", false},
      {"an updater that does not start", true, false, nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sim->scenario().versionText = "9.9.9.9";
    auto launcher = std::make_shared<Launcher>();
    launcher->starts = c.starts;
    SetProgramLauncher(launcher);
    if (!c.trusted) unsetenv("AMBREL_CA_FILE");  // the system's authorities only
    const TUpdateCountdown atOnce(0);
    bool ended = false;
    auto previousEnd = TUpdate::EndProgram;
    TUpdate::EndProgram = [&] { ended = true; };
    testboxes::RealBoxes real;
    {
      TLoginForm f;
      Fill(f, "zuser", "zpass");
      loginwindow::ClickLogin(f);
    }
    TUpdate::EndProgram = previousEnd;
    setenv("AMBREL_CA_FILE", testcerts::PrivateNetworkCerts().ca.certPem.c_str(), 1);
    EXPECT_TRUE(ended);
    ASSERT_EQ(real.Boxes().size(), 2u);
    EXPECT_EQ(real.Boxes()[0].text, "发现新客户端, 将自动下载客户端程序！");
    const AnsiString said = c.said ? AnsiString(c.said) : "客户端更新程序未能启动，请运行" + base + "/" + setup + "安装新客户端。";
    EXPECT_EQ(real.Boxes()[1].text, said);
    EXPECT_EQ(real.Boxes()[1].caption, "信息");
    EXPECT_EQ(launcher->started.size(), c.trusted ? 1u : 0u);
    EXPECT_EQ(fs::exists(base + "/" + setup), c.fileLeft);
    fs::remove(base + "/" + setup);
  }
}

TEST_F(Shell, NoVersionTextStopsWithLoginButtonDisabled) {
  sim->scenario().versionText = "0";
  TLoginForm f;
  Fill(f, "zuser", "zpass");
  loginwindow::ClickLogin(f);
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, "获取版本信息出错！");
  EXPECT_FALSE(f.btnLogin->isEnabled());
  EXPECT_TRUE(On("zqbjsecurity/login.lg").empty());
}

// A main window whose login ran against the simulator as the given trader.
std::unique_ptr<TMainForm> LoggedIn(int port, const char* user, const char* pwd) {
  TMainForm::RunLogin = [port, user, pwd](TLoginForm& f) {
    TerminalTest::Fill(f, user, pwd, port);
    loginwindow::ClickLogin(f);
  };
  auto form = std::make_unique<TMainForm>();
  QCoreApplication::processEvents();  // the queued login result
  return form;
}

TEST_F(Shell, AfterLoginFillsInitDataStatusBarAndMenu) {
  auto form = LoggedIn(sim->Port(), "zuser", "zpass");
  ASSERT_TRUE(form->loginOk) << (boxes.Boxes().empty() ? AnsiString() : boxes.Boxes()[0].text);
  EXPECT_EQ(On("zori/common/InitData.zq").size(), 1u);
  EXPECT_EQ(GetNthField(InitData[0], "~", 3), "Z");
  EXPECT_FALSE(InitData[1].empty());
  EXPECT_EQ(InitData.UserRole(), "Z");
  EXPECT_FALSE(InitData.BondList().empty());
  EXPECT_TRUE(InitData[2].empty());
  EXPECT_TRUE(form->trader->text().startsWith(u"用户:"_s));
  EXPECT_TRUE(form->company->text().startsWith(u"债券交易参与人: "_s));
  EXPECT_NE(form->GetMenuByKey("BJXX"), nullptr);
  EXPECT_NE(WindowManager, nullptr);
  EXPECT_TRUE(boxes.Boxes().empty());
  form->askBeforeClose = false;
  form->close();
}

// 确定 on the exit question: the keep-alive and the pushes end before the logout, every window
// of the terminal goes with the main window, and the session the trader has
// just ended is no news: nothing is sent after the logout and no box follows the question. With
// every other window gone, the main window's close is the last one, which ends the program.
TEST_F(Shell, ExitClosesEveryWindowAndNothingFollowsTheLogout) {
  auto form = LoggedIn(sim->Port(), "zuser", "zpass");
  ASSERT_TRUE(form->loginOk);
  // A keep-alive that ticks while the test runs.
  StopKeepAlive();
  ThreadAlive = new TThreadAlive();
  ThreadAlive->IntervalMs = 20;
  ThreadAlive->start();
  ASSERT_TRUE(Until([] { return ThreadAlive->Sent() > 0; }));
  std::vector<QWidget*> residents;
  for (const char* name : {"TfrmQuoteSpace", "TTradeForm", "TSelfTradeForm", "TTrendChartForm", "TFormSelfBoq"}) {
    QWidget* w = form->ResidentWindow(name);
    ASSERT_NE(w, nullptr) << name;
    ASSERT_TRUE(w->isVisible()) << name;  // shown by the default layout
    residents.push_back(w);
  }
  form->DispatchFunctionCode("GYXT");  // a business window open as well
  ASSERT_TRUE(Until([] { return WindowManager && WindowManager->GetWindow("GYXT"); }));
  QPointer<QWidget> about = WindowManager->GetWindow("GYXT");
  boxes.Answer(QMessageBox::Ok);  // the exit question
  form->DispatchFunctionCode("XTTC");  // queued: nothing closes inside the dispatch
  EXPECT_FALSE(form->ExitRoutineRan());
  QCoreApplication::processEvents();
  ASSERT_TRUE(form->ExitRoutineRan());
  EXPECT_EQ(ThreadAlive, nullptr);
  for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_FALSE(w->isVisible()) << w->metaObject()->className();
  EXPECT_TRUE(about.isNull() || !about->isVisible());
  EXPECT_FALSE(form->sysTime->isActive());
  EXPECT_FALSE(form->Timer1->isActive());
  QCoreApplication::processEvents();
  form.reset();
  QCoreApplication::processEvents();
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, "您是否真的退出系统？");
  auto all = sim->Requests();
  ASSERT_FALSE(all.empty());
  EXPECT_EQ(all.back().path, "zqbjsecurity/logout.lg");
  EXPECT_EQ(On("zqbjsecurity/logout.lg").size(), 1u);
}

// 交易日志 and 做市报价查询 (a market maker's trader has it) name windows that this system does
// not have: each entry says so rather than doing nothing.
TEST_F(Shell, EntriesWithoutAWindowSaySo) {
  auto form = LoggedIn(sim->Port(), "zuser", "zpass");
  ASSERT_TRUE(form->loginOk);
  for (const auto& [code, text] : {std::pair{"JYRZ", "本终端没有交易日志窗口。"},
                                   std::pair{"ZSBJCX", "本终端没有做市报价查询窗口。"}}) {
    SCOPED_TRACE(code);
    boxes.Clear();
    QAction* entry = form->GetMenuByKey(code);
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(ClickMenuItem(form->menuBar(), entry));
    ASSERT_TRUE(Until([&] { return !boxes.Boxes().empty(); }));
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, text);
  }
  form->askBeforeClose = false;
}

TEST_F(Shell, CancelledCloseKeepsTerminalRunning) {
  auto form = LoggedIn(sim->Port(), "zuser", "zpass");
  boxes.Answer(QMessageBox::Cancel);  // the exit question
  form->close();
  EXPECT_FALSE(form->ExitRoutineRan());
  EXPECT_TRUE(On("zqbjsecurity/logout.lg").empty());
  form->askBeforeClose = false;
  form->close();
  EXPECT_TRUE(form->ExitRoutineRan());
}

TEST_F(Shell, FailedLoginEndsProgramWithoutLogout) {
  bool ended = false;
  auto previous = TMainForm::EndProgram;
  TMainForm::EndProgram = [&] { ended = true; };
  TMainForm::RunLogin = [](TLoginForm& f) {
    QTimer::singleShot(0, &f, [&f] { QTest::mouseClick(f.btnExit, Qt::LeftButton); });
    f.exec();
  };
  {
    TMainForm form;
    EXPECT_FALSE(form.loginOk);
    QCoreApplication::processEvents();
    EXPECT_TRUE(ended);
  }
  TMainForm::EndProgram = previous;
  EXPECT_TRUE(boxes.Boxes().empty());
  EXPECT_TRUE(On("zqbjsecurity/logout.lg").empty());
}

// A main window without login, for the menu and the dispatcher.
struct Bare {
  Bare() {
    TMainForm::RunLogin = [](TLoginForm&) {};
    form = std::make_unique<TMainForm>();
  }
  std::unique_ptr<TMainForm> form;
};

const char kMenu[] =
    "<Root>"
    "<Menu ID=\"M1\" Caption=\"交易|Ctrl+J\" Role=\"ZXQITBWN\">"
    "<MenuItem ID=\"A\" Caption=\"甲\" Role=\"BIW\"/>"
    "<MenuItem ID=\"B\" Caption=\"乙\" Role=\"Z|X\"/>"
    "<MenuItem ID=\"C\" Caption=\"丙\" Role=\"\"/>"
    "<MenuItem ID=\"D\" Caption=\"丁|Ctrl+Q\" Role=\"ZXQITBWN\" Enable=\"True\"/>"
    "<MenuItem ID=\"ZSBJCX\" Caption=\"戊\" Role=\"ZXQITBWN\"/>"
    "</Menu>"
    "<Menu ID=\"M2\" Caption=\"窗口(&amp;W)\" Role=\"Z\"/>"
    "</Root>";

TEST(ShellMenu, ItemsExistExactlyForTheTraderTypesInTheirRole) {
  struct Case {
    const char* type;
    const char* items;  // the function codes built, in order
  } cases[] = {
      {"Z", "BD"}, {"X", "BD"}, {"Q", "D"}, {"I", "AD"}, {"T", "D"},
      {"B", "AD"}, {"W", "AD"}, {"N", "D"}, {"", ""},
  };
  for (const Case& c : cases) {
    Bare b;
    InitData[0] = AnsiString("T01~name~") + c.type;
    InitData[1] = "P01~firm~P";
    b.form->BuildMenuFromXml(kMenu);
    AnsiString built;
    for (const char* code : {"A", "B", "C", "D", "ZSBJCX"})
      if (b.form->GetMenuByKey(code)) built += code;
    EXPECT_EQ(built, c.items) << "type " << c.type;
  }
}

TEST(ShellMenu, CaptionsShortcutsAndEnabledState) {
  Bare b;
  InitData[0] = "T01~name~Z";
  InitData[1] = "P01~firm~M";
  b.form->BuildMenuFromXml(kMenu);
  QMenu* trade = b.form->GetMenuByCaption("  交易  ");
  ASSERT_NE(trade, nullptr);
  EXPECT_EQ(trade->menuAction()->shortcut(), QKeySequence(u"Ctrl+J"_s));
  QAction* d = b.form->GetMenuByKey("D");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->text(), u"丁"_s);
  EXPECT_EQ(d->shortcut(), QKeySequence(u"Ctrl+Q"_s));
  EXPECT_FALSE(d->isEnabled());  // "True" is not "true"
  EXPECT_NE(b.form->GetMenuByKey("ZSBJCX"), nullptr);  // a market maker sees it
  EXPECT_EQ(b.form->GetMenuByCaption("窗口(&W)"), nullptr);
  EXPECT_NE(b.form->GetMenuByCaption("  窗口(&W)  "), nullptr);
}

TEST(ShellMenu, BadMenuXmlLeavesMenuEmpty) {
  Bare b;
  InitData[0] = "T01~name~Z";
  b.form->BuildMenuFromXml("<Root><Menu");
  EXPECT_TRUE(b.form->menuBar()->actions().isEmpty());
}

TEST(ShellDispatch, FunctionCodeOpensItsWindowOnceThenActivatesIt) {
  Bare b;
  InitData[0] = "T01~name~Z";
  b.form->BuildMenuFromXml(kMenu);
  WindowManager = new CWindowManager();
  int made = 0;
  FunctionTable().AddWindow("TESTWIN", [&made] {
    ++made;
    auto* w = new QWidget;
    w->setWindowTitle(u"测试"_s);
    return w;
  });
  b.form->DispatchFunctionCode("TESTWIN");
  QWidget* w = WindowManager->GetWindow("TESTWIN");
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isVisible());
  w->hide();
  w->setWindowState(Qt::WindowMinimized);
  b.form->DispatchFunctionCode("TESTWIN");
  EXPECT_EQ(made, 1);
  EXPECT_EQ(WindowManager->GetWindow("TESTWIN"), w);
  EXPECT_TRUE(w->isVisible());
  EXPECT_FALSE(w->windowState() & Qt::WindowMinimized);
  delete WindowManager;
  WindowManager = nullptr;
}

TEST(ShellDispatch, WindowUnderFunctionKeyKeepsTheFunctionEntry) {
  Bare b;
  InitData[0] = "T01~name~Z";
  b.form->BuildMenuFromXml(kMenu);
  QAction* own = b.form->GetMenuByKey("D");
  QMenu* windows = b.form->GetMenuByCaption("  窗口(&W)  ");
  b.form->AddWindowMenuItem(windows, "D", "窗口D");
  EXPECT_EQ(b.form->GetMenuByKey("D"), own);
  EXPECT_NE(b.form->GetWindowEntry("D"), nullptr);
  b.form->RemoveWindowMenuItem(windows, "D");
  EXPECT_EQ(b.form->GetMenuByKey("D"), own);
  b.form->DisableFunction("D");
  EXPECT_FALSE(own->isEnabled());
  b.form->EnableFunction("D");
  EXPECT_TRUE(own->isEnabled());
}

TEST(ShellDispatch, UrlCodeWithoutAddressSaysSo) {
  testboxes::RealBoxes boxes;
  Bare b;
  b.form->DispatchFunctionCode("URLNONE");
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, "没有找到菜单对应的URL，请通知Kestrow技术中心查看服务器配置!");
}

TEST(ShellSettingsFile, NonIntegerSkinIndexReadsAsZero) {
  QTemporaryDir dir;
  AnsiString path = ToGbk(dir.path()) + "/Config.ini";
  struct Case {
    const char* text;
    int value;
  } cases[] = {{"3", 3}, {"abc", 0}, {"2x", 0}, {"", 0}};
  for (const Case& c : cases) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << "[SKINLIST]\r\nDEFAULT=" << c.text << "\r\n";
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadInteger("SKINLIST", "DEFAULT", 0), c.value) << c.text;
  }
}
}  // namespace
