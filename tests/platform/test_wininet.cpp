// The HTTPS failures of one request, as the WinInet numbers they are reported as, against a
// loopback server that asks for a client certificate: the server's certificate is judged first
// (an authority not trusted, another host's), and only a server that is accepted and then refuses
// the missing client certificate reads as the server's request for one.
#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdlib>
#include <filesystem>
#include <thread>

#include "certstore.h"
#include "testcerts.h"
#include "wininet.h"

namespace {

class WinInetTls : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir = testcerts::TempDir("wininet");
    ca = testcerts::MakeAuthority(dir, "WinInet Test CA");
    server = testcerts::MakeServer(ca, dir, "server");
    client = testcerts::MakeClient(ca, dir, "client");
  }
  static void TearDownTestSuite() { std::filesystem::remove_all(dir); }
  void TearDown() override {
    if (https) https->stop();
    if (listener.joinable()) listener.join();
    unsetenv("AMBREL_CA_FILE");
  }
  // A server on host that answers "ok" to a client with a certificate of the test authority.
  int Serve(const std::string& host) {
    https = std::make_unique<httplib::SSLServer>(server.certPem.c_str(), server.keyPem.c_str(), ca.certPem.c_str());
    EXPECT_TRUE(https->is_valid());
    https->Post("/who", [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
    const int port = https->bind_to_any_port(host);
    listener = std::thread([this] { https->listen_after_bind(); });
    while (!https->is_running()) std::this_thread::yield();  // listening once it runs
    return port;
  }
  wininet::Result Post(const std::string& host, int port, const certstore::CertContext* cert = nullptr) {
    wininet::Request r;
    r.url = "https://" + host + ":" + std::to_string(port) + "/who";
    r.timeoutMs = 20000;
    r.clientCert = cert;
    return wininet::Perform(r);
  }
  static inline std::string dir;
  static inline testcerts::Authority ca;
  static inline testcerts::Issued server, client;
  std::unique_ptr<httplib::SSLServer> https;
  std::thread listener;
};

}  // namespace

TEST_F(WinInetTls, TheServersCertificateIsJudgedBeforeTheMissingClientCertificate) {
  struct Case {
    const char* what;
    const char* host;
    bool trusted;
    unsigned error;
  } cases[] = {
      {"authority not trusted", "127.0.0.1", false, wininet::ERROR_INTERNET_INVALID_CA},
      {"another host's", "127.0.0.2", true, wininet::ERROR_INTERNET_SEC_CERT_CN_INVALID},
      {"accepted, no client certificate", "127.0.0.1", true, wininet::ERROR_INTERNET_CLIENT_AUTH_CERT_NEEDED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.trusted) setenv("AMBREL_CA_FILE", ca.certPem.c_str(), 1);
    else unsetenv("AMBREL_CA_FILE");
    const int port = Serve(c.host);
    EXPECT_EQ(Post(c.host, port).error, c.error);
    TearDown();
  }
}

TEST_F(WinInetTls, TheClientCertificateOpensTheServerThatAskedForIt) {
  setenv("AMBREL_CA_FILE", ca.certPem.c_str(), 1);
  const int port = Serve("127.0.0.1");
  std::filesystem::create_directories(dir + "/store");
  std::filesystem::copy_file(client.p12, dir + "/store/client.p12", std::filesystem::copy_options::overwrite_existing);
  bool ok = false;
  auto store = certstore::OpenStore(dir + "/store", "1234", &ok);
  ASSERT_TRUE(ok);
  ASSERT_EQ(store.size(), 1u);
  ASSERT_TRUE(certstore::AcquirePrivateKey(*store[0], "1234"));
  const wininet::Result r = Post("127.0.0.1", port, store[0].get());
  EXPECT_EQ(r.error, 0u);
  EXPECT_EQ(r.status, 200);
}
