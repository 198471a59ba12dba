// The login window in the internet mode against the simulator over HTTPS with a client
// certificate: the CA adapter library from the program folder, the server's certificate in the
// base folder, the personal store in a temporary folder, and certificates made by the tests.
#include <gtest/gtest.h>

#include "boxes.h"
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "CASecurity.h"
#include "login_window.h"
#include "update_countdown.h"
#include "DLLLoader.h"
#include "HttpClient.h"
#include "HttpParameter.h"
#include "IniFile.h"
#include "Launcher.h"
#include "Login.h"
#include "Messages.h"
#include "ShellSettings.h"
#include "Synchronizer.h"
#include "exsim.h"
#include "frmLogin.h"
#include "gbk.h"
#include "Update.h"
#include "testcerts.h"

using namespace Qt::StringLiterals;
namespace fs = std::filesystem;

namespace {

// Logs in through the login window over HTTPS with a client certificate, and downloads a newer
// setup program the same way, against a simulator run by the test. SetUpTestSuite issues one set
// of certificates for the suite; SetUp then builds a fresh base folder, scenario copy and server
// for each test. A test fills the window with Fill, clicks it, and judges the outcome by the
// requests the server received, the message boxes shown and the files left in the base folder.
// Environment variables and client settings are process-wide, so TearDown clears them again.
class CertLogin : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    certs = testcerts::TempDir("shellcert");
    ca = testcerts::MakeAuthority(certs, "Shell Test CA");
    tls = testcerts::MakeServer(ca, certs, "tls");
    login = testcerts::MakeServer(ca, certs, "login");
    client = testcerts::MakeClient(ca, certs, "client");  // PKCS#12 password "1234"
    fs::create_directories(certs + "/store");
    fs::copy_file(client.p12, certs + "/store/client.p12");
  }
  static void TearDownTestSuite() { fs::remove_all(certs); }

  void SetUp() override {
    ASSERT_TRUE(fs::exists(ProgramFolder() + "/" + CALibraryName)) << "the adapter library (target Mardis)";
    ASSERT_TRUE(dir.isValid());
    setenv("AMBREL_CERT_STORE", (certs + "/store").c_str(), 1);
    setenv("AMBREL_CA_FILE", ca.certPem.c_str(), 1);
    ResetClientSettings();
    ResetCABuffers();
    TSynchronizer::Restart();
    base = ToGbk(dir.path());
    BaseFolder = base;
    DataFolder = base;
    // This certificate must pair with loginKeyFile below: both come from login, while tls serves
    // only the HTTPS channel. With the tls certificate here, the simulator's key could not open
    // the login envelope.
    std::ofstream(base + "/server.der", std::ios::binary) << testcerts::DerOf(login.certPem);
    {
      // The CN repeats the name given to MakeAuthority in SetUpTestSuite.
      TIniFile user(base + "/UserConfig.ini");
      user.WriteString("CA", "oldCAIssuer", "CN=Shell Test CA, O=Ambrel Test, C=CN");
      user.UpdateFile();
    }
    scenario = dir.path().toStdString() + "/scenario";
    // The tests add and remove files under setup/, so they work on a copy and the default scenario
    // stays as it is.
    fs::copy(EXSIM_DEFAULT_SCENARIO, scenario, fs::copy_options::recursive);
    exsim::Options o;
    o.date = "scenario";  // the day the scenario is written for: its dates as they stand
    o.scenarioDir = scenario;
    o.startPushGenerator = false;
    // Port 0 leaves the choice of a free port to the system; the real one is known only after
    // Start, from HttpsPort().
    o.httpsPort = 0;
    o.certFile = tls.certPem;
    o.keyFile = tls.keyPem;
    o.clientCaFile = ca.certPem;
    o.loginKeyFile = login.keyPem;
    sim = std::make_unique<exsim::Server>(o);
    sim->Start();
    ShellSettings = TShellSettings();
    // Set after the line above, which replaces the whole settings object and would wipe the port.
    ShellSettings.SslPort = sim->HttpsPort();
    tagContext = TagContext();
  }
  void TearDown() override {
    // Sessions still winding down are waited for while their server is running, hence before Stop.
    THttpClient::WaitForStoppedSessions();
    sim->Stop();
    ShellSettings = TShellSettings();
    ResetClientSettings();
    ResetCABuffers();
    CALoader.Unload();
    SetProgramLauncher(nullptr);
    unsetenv("AMBREL_CERT_STORE");
    unsetenv("AMBREL_CA_FILE");
  }
  // Two passwords go in: certPassword opens the PKCS#12 file in the personal store, the fixed one
  // belongs to the trader's account.
  void Fill(TLoginForm& f, const char* certPassword) {
    loginwindow::ChooseMode(f.rbUseCA);
    f.edtUserName->setText(u"zuser"_s);
    f.edtCaPwd->setText(FromGbk(certPassword));
    f.edtDbPwd->setText(u"zpass"_s);
    f.edtSrvAddr->setText(u"127.0.0.1"_s);
    f.edtSrvPort->setText(QString::number(sim->HttpsPort()));
  }
  std::vector<exsim::Request> On(const std::string& path) {
    std::vector<exsim::Request> out;
    // The path must match exactly, and the simulator records it without a leading slash. An empty
    // result means that no such request arrived.
    for (const auto& r : sim->Requests())
      if (r.path == path) out.push_back(r);
    return out;
  }
  // Streamed into failed assertions, so that a refused login shows the text of its first box;
  // empty when no box came up.
  AnsiString FirstBox() { return boxes.Boxes().empty() ? AnsiString() : boxes.Boxes()[0].text; }

  static inline std::string certs;
  static inline testcerts::Authority ca;
  static inline testcerts::Issued tls, login, client;
  QTemporaryDir dir;
  AnsiString base;
  std::string scenario;
  std::unique_ptr<exsim::Server> sim;
  testboxes::RealBoxes boxes;  // the login's boxes, answered with their buttons
};

TEST_F(CertLogin, InternetModeLogsInOverHttpsWithTheClientCertificate) {
  {
    TLoginForm f;
    Fill(f, "1234");
    loginwindow::ClickLogin(f);
    ASSERT_TRUE(f.LoginOK) << FirstBox();
    EXPECT_TRUE(boxes.Boxes().empty()) << FirstBox();

    auto logins = On("zqbjsecurity/login.lg");
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_TRUE(logins[0].tls);
    // A subject is present only if the terminal offered its certificate in the TLS handshake.
    EXPECT_FALSE(logins[0].clientCertSubject.empty());
    ASSERT_NE(logins[0].Field("caflag"), nullptr);
    EXPECT_EQ(*logins[0].Field("caflag"), "U");
    // The server opened the envelope to the login text.
    EXPECT_EQ(logins[0].msg.rfind("zuser,", 0), 0u) << logins[0].msg;
    // The last 11 characters are exactly ",1,sreserve"; what stands between them and the user name
    // is not checked.
    EXPECT_EQ(logins[0].msg.substr(logins[0].msg.size() - 11), ",1,sreserve");

    EXPECT_TRUE(HttpParameterSet);
    EXPECT_FALSE(HttpParameter.Sid.empty());
    EXPECT_EQ(HttpParameter.UserName, "zuser");
    EXPECT_EQ(HttpParameter.SslPort, sim->HttpsPort());
    EXPECT_FALSE(tagContext.LoginReply.empty());
    for (const char* t : {"tpshgcjd.xls", "ydyxqcjd.xls", "abscjd.xls", "cds.xls"}) {
      EXPECT_TRUE(fs::exists(fs::path(base) / "pattern" / t) && fs::file_size(fs::path(base) / "pattern" / t) > 0) << t;
      auto fetched = On("pattern/" + std::string(t));
      // Exactly one request per template: a second fetch of the same file fails as well as a
      // missing one.
      ASSERT_EQ(fetched.size(), 1u) << t;
      EXPECT_TRUE(fetched[0].tls) << t;
    }

    // The session's next request goes over HTTPS to the session's port with its identity.
    THttpClient c;
    // The client is given only a path, so the port and the session id checked below have to come
    // from what the login stored.
    c.SendForm("zori/common/InitData.zq", "");
    auto init = On("zori/common/InitData.zq");
    ASSERT_EQ(init.size(), 1u);
    EXPECT_TRUE(init[0].tls);
    EXPECT_EQ(init[0].sid, HttpParameter.Sid);
    EXPECT_FALSE(c.GetResult().empty());
  }
  // Read after the block has destroyed the login window, so the check holds whether the settings
  // are written at login or when the window goes. The saved type is the same "U" that was sent as
  // caflag.
  TIniFile ini(base + "/Config.ini");
  EXPECT_EQ(ini.ReadString("TLoginForm", "LoginType", ""), "U");
  EXPECT_EQ(ini.ReadString("TLoginForm", "SrvPort", ""), std::to_string(sim->HttpsPort()));
}

TEST_F(CertLogin, NewSetupProgramComesOverHttpsWithTheClientCertificate) {
  // Changed on the running server: a version far above the terminal's own makes the login offer
  // the update.
  sim->scenario().versionText = "9.9.9.9";
  AnsiString setup = SetupProgramName(ExecutableFileName());
  std::ofstream(scenario + "/setup/" + setup, std::ios::binary) << "NEWSETUP";
  auto launcher = std::make_shared<RecordingLauncher>();
  SetProgramLauncher(launcher);
  auto previousEnd = TUpdate::EndProgram;
  bool ended = false;
  // The replacement only notes the call, so the test process lives on to check the results.
  TUpdate::EndProgram = [&] { ended = true; };
  {
    TLoginForm f;
    Fill(f, "1234");
    // Has to exist before ClickLogin, which brings up the update window that it clicks.
    const loginwindow::UpdateWindowClick download;
    loginwindow::ClickLogin(f);
    EXPECT_TRUE(download.Clicked());
    EXPECT_FALSE(f.LoginOK);
  }
  // Restored before the first ASSERT, which returns from the test on failure and would leave a
  // handler holding a reference to the dead local ended.
  TUpdate::EndProgram = previousEnd;
  EXPECT_TRUE(ended);
  // The update comes in place of the login: no login request may have been sent.
  EXPECT_TRUE(On("zqbjsecurity/login.lg").empty());
  auto fetched = On(setup);
  ASSERT_EQ(fetched.size(), 1u) << FirstBox();
  EXPECT_TRUE(fetched[0].tls);
  EXPECT_EQ(fetched[0].method, "GET");
  EXPECT_FALSE(fetched[0].clientCertSubject.empty());
  std::ifstream in(base + "/" + setup, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(bytes, "NEWSETUP");
  // An exact comparison: the owner may read, write and execute, and group and others have no
  // rights at all.
  EXPECT_EQ(fs::status(base + "/" + setup).permissions(), fs::perms::owner_all);
  // The updater is started only once the program is in place.
  ASSERT_EQ(launcher->started.size(), 1u);
  EXPECT_EQ(launcher->started[0].arguments[0], ExecutablePath());
}

TEST_F(CertLogin, FailedHttpsDownloadSaysSoAndStartsNoUpdater) {
  sim->scenario().versionText = "9.9.9.9";
  std::filesystem::remove(scenario + "/setup/setupzozu");  // no setup program in the scenario
  auto launcher = std::make_shared<RecordingLauncher>();
  SetProgramLauncher(launcher);
  auto previousEnd = TUpdate::EndProgram;
  // Nobody clicks in this test; a countdown of 0 lets the update window go on by itself.
  const TUpdateCountdown atOnce(0);  // the window as the login shows it, its countdown run out
  TUpdate::EndProgram = [] {};
  {
    TLoginForm f;
    Fill(f, "1234");
    loginwindow::ClickLogin(f);
  }
  TUpdate::EndProgram = previousEnd;
  EXPECT_TRUE(launcher->started.empty());
  ASSERT_FALSE(boxes.Boxes().empty());
  // The last box counts, since others may come before it. The host named in it is the address that
  // Fill typed.
  EXPECT_EQ(boxes.Boxes().back().text, "下载客户端失败，请至127.0.0.1手动下载。");
  auto fetched = On(SetupProgramName(ExecutableFileName()));
  // One request, over TLS: the failed download is neither repeated nor tried again without
  // encryption.
  ASSERT_EQ(fetched.size(), 1u);
  EXPECT_TRUE(fetched[0].tls);
}

}  // namespace
