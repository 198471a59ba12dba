// The update in the private network against the exchange as scripts/run starts it: its HTTPS
// port asks for a client certificate, and the personal store holds the private network's
// certificate under the placeholder password beside the internet mode's under another. A relay
// on the way of the plain HTTP requests answers a download of the setup program with a program
// of its own.
#include <gtest/gtest.h>

#include <httplib.h>

#include <QCryptographicHash>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

#include "IniFile.h"
#include "Launcher.h"
#include "ShellSettings.h"
#include "Update.h"
#include "boxes.h"
#include "frmLogin.h"
#include "login_window.h"
#include "terminal_fixture.h"
#include "testcerts.h"

namespace fs = std::filesystem;

namespace {

// Passes the plain HTTP requests on to the exchange and its answers back, but for a request for
// the setup program, which it answers with its own program.
class SwappingRelay {
 public:
  SwappingRelay(int exchangePort, std::string program) : exchange_("127.0.0.1", exchangePort), program_(std::move(program)) {
    auto pass = [this](const httplib::Request& req, httplib::Response& res) {
      if (req.path.find("setup") != std::string::npos) {
        ++swapped;
        res.set_content(program_, "application/octet-stream");
        return;
      }
      httplib::Headers headers;
      for (const auto& [name, value] : req.headers)
        if (name != "Host" && name != "Content-Length") headers.emplace(name, value);
      const std::string target = req.target.empty() ? req.path : req.target;
      auto answer = req.method == "POST"
                        ? exchange_.Post(target, headers, req.body, req.get_header_value("Content-Type"))
                        : exchange_.Get(target, headers);
      if (!answer) {
        res.status = 502;
        return;
      }
      res.status = answer->status;
      res.set_content(answer->body, answer->get_header_value("Content-Type"));
    };
    server_.Get(".*", pass);
    server_.Post(".*", pass);
    port_ = server_.bind_to_any_port("127.0.0.1");
    // Bound already: what the terminal sends waits in the queue until the server takes it.
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  ~SwappingRelay() {
    server_.stop();
    thread_.join();
  }
  int Port() const { return port_; }
  std::atomic<int> swapped{0};

 private:
  httplib::Client exchange_;
  std::string program_;
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
};

class PrivateNetworkUpdate : public TerminalTest {
 protected:
  void SetUp() override {
    // The store as scripts/run makes it: the private network's certificate under the placeholder
    // password, the internet mode's under the password the trader types.
    const testcerts::PrivateNetwork& net = testcerts::PrivateNetworkCerts();
    made = testcerts::TempDir("privupdate");
    store = made + "/store";
    fs::create_directories(store);
    testcerts::ClientOptions internet;
    internet.commonName = "internet trader";
    internet.password = "5678";
    fs::copy_file(testcerts::MakeClient(net.ca, made, "internet", internet).p12, store + "/internet.p12");
    fs::copy_file(net.trader.p12, store + "/trader.p12");
    TerminalTest::SetUp();
    setenv("AMBREL_CERT_STORE", store.c_str(), 1);
    // The issuer of the trader's login certificates, as scripts/run names it.
    TIniFile user(BaseFolder + "/UserConfig.ini");
    user.WriteString("CA", "oldCAIssuer", "CN=Private Network CA, O=Ambrel Test, C=CN");
    user.UpdateFile();
    sim->scenario().versionText = "9.9.9.9";
    std::ifstream shipped(std::string(EXSIM_DEFAULT_SCENARIO) + "/setup/setupzozu", std::ios::binary);
    program.assign(std::istreambuf_iterator<char>(shipped), {});
    ASSERT_FALSE(program.empty());
    launcher = std::make_shared<RecordingLauncher>();
    SetProgramLauncher(launcher);
  }
  void TearDown() override {
    SetProgramLauncher(nullptr);
    TerminalTest::TearDown();
    fs::remove_all(made);
  }
  // Its HTTPS port asks for a client certificate of the private network's authority.
  void Configure(exsim::Options& o) override { o.clientCaFile = testcerts::PrivateNetworkCerts().ca.certPem; }
  static std::string Md5(const std::string& bytes) {
    return QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Md5).toHex().toStdString();
  }

  std::string made, store, program;
  std::shared_ptr<RecordingLauncher> launcher;
  testboxes::RealBoxes boxes;  // the login's and the update's boxes, answered with their buttons
};

// The private-network login's version check goes through the relay, finds a newer version and
// downloads the setup program over the exchange's HTTPS port, presenting the private network's
// certificate; the program handed to the updater is the exchange's, whatever the relay offers.
TEST_F(PrivateNetworkUpdate, DownloadsOverHttpsWithTheLoginsCertificateAndHandsOver) {
  const std::string swappedProgram = "#!/bin/sh\necho not the exchange's program\n";
  SwappingRelay relay(sim->Port(), swappedProgram);
  bool ended = false;
  const auto previousEnd = TUpdate::EndProgram;
  TUpdate::EndProgram = [&] { ended = true; };
  TLoginForm f;
  Fill(f, "zuser", "zpass", relay.Port());
  {
    const loginwindow::UpdateWindowClick download;
    loginwindow::ClickLogin(f);
    EXPECT_TRUE(download.Clicked());
  }
  TUpdate::EndProgram = previousEnd;
  ASSERT_FALSE(boxes.Boxes().empty());
  EXPECT_EQ(boxes.Boxes()[0].text, "发现新客户端, 将自动下载客户端程序！");
  for (size_t i = 1; i < boxes.Boxes().size(); ++i) ADD_FAILURE() << "a further box: " << boxes.Boxes()[i].text;
  EXPECT_TRUE(ended);
  EXPECT_FALSE(f.LoginOK);

  const AnsiString setup = SetupProgramName(ExecutableFileName());
  std::vector<exsim::Request> fetched;
  for (const exsim::Request& r : sim->Requests())
    if (r.path == setup) fetched.push_back(r);
  ASSERT_EQ(fetched.size(), 1u);
  EXPECT_TRUE(fetched[0].tls);
  EXPECT_NE(fetched[0].clientCertSubject.find("private network trader"), std::string::npos)
      << fetched[0].clientCertSubject;
  EXPECT_EQ(relay.swapped, 0) << "the setup program was asked of the relay";

  ASSERT_EQ(launcher->started.size(), 1u);
  ASSERT_EQ(launcher->started[0].arguments.size(), 4u);
  EXPECT_EQ(launcher->started[0].arguments[2], std::to_string(program.size()));
  EXPECT_EQ(launcher->started[0].arguments[3], Md5(program));
  std::ifstream in(BaseFolder + "/" + setup, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), program);
}

}  // namespace
