/*
 * Checks the server's HTTPS port with certificates made for the run. The suite makes two
 * authorities once and shares their certificates among its tests: one signs the server and the
 * accepted client, the other only a stranger. Each fixture test starts its own server, posts a
 * version request over TLS and then looks at the request the server recorded.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>

#include "exsim.h"
#include "testcerts.h"

using namespace exsim;

class TlsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir = testcerts::TempDir("exsim-tls");
    std::filesystem::create_directories(dir + "/other");
    ca = testcerts::MakeAuthority(dir, "Exsim Test CA");
    other = testcerts::MakeAuthority(dir + "/other", "Other CA");
    serverCert = testcerts::MakeServer(ca, dir);
    clientCert = testcerts::MakeClient(ca, dir, "client");
    strangerCert = testcerts::MakeClient(other, dir + "/other", "stranger");
  }
  static void TearDownTestSuite() { std::filesystem::remove_all(dir); }

  std::unique_ptr<Server> Start(bool requireClient) {
    Options o;
    o.date = "scenario";  // the day the scenario is written for: its dates as they stand
    o.scenarioDir = EXSIM_DEFAULT_SCENARIO;
    o.startPushGenerator = false;
    // Port 0 leaves the choice to the start, so tests must ask HttpsPort() afterwards.
    o.httpsPort = 0;
    o.certFile = serverCert.certPem;
    o.keyFile = serverCert.keyPem;
    if (requireClient) o.clientCaFile = ca.certPem;
    auto s = std::make_unique<Server>(o);
    s->Start();
    return s;
  }
  // A null cert connects without a client certificate. The result is false when no HTTP response
  // came, so test it before reading the body.
  static httplib::Result Version(int port, const testcerts::Issued* cert) {
    std::unique_ptr<httplib::SSLClient> c =
        cert ? std::make_unique<httplib::SSLClient>("127.0.0.1", port, cert->certPem, cert->keyPem)
             : std::make_unique<httplib::SSLClient>("127.0.0.1", port);
    // The client trusts this authority alone, so a server certificate from elsewhere would fail
    // the request.
    c->set_ca_cert_path(ca.certPem.c_str());
    c->enable_server_certificate_verification(true);
    c->set_read_timeout(5, 0);
    return c->Post("/jyapp.ver", "msg=&sid=abc", "application/x-www-form-urlencoded");
  }

  static inline std::string dir;
  static inline testcerts::Authority ca, other;
  static inline testcerts::Issued serverCert, clientCert, strangerCert;
};

TEST_F(TlsTest, ServesHttpsBesideHttp) {
  auto s = Start(false);
  ASSERT_GT(s->HttpsPort(), 0);
  EXPECT_NE(s->HttpsPort(), s->Port());
  auto r = Version(s->HttpsPort(), nullptr);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->body, "7.7.3.5");
  EXPECT_TRUE(s->Requests().back().tls);
}

TEST_F(TlsTest, ClientCertificateModeAdmitsOnlyTheCasCertificates) {
  auto s = Start(true);
  EXPECT_FALSE(Version(s->HttpsPort(), nullptr));
  // This certificate has its matching key too; only its issuer differs from the accepted one.
  EXPECT_FALSE(Version(s->HttpsPort(), &strangerCert));
  auto r = Version(s->HttpsPort(), &clientCert);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->body, "7.7.3.5");
  EXPECT_NE(s->Requests().back().clientCertSubject.find("trader"), std::string::npos);
}

TEST(TlsSetup, MissingCertificateFilesFailToStart) {
  Options o;
  o.date = "scenario";  // the day the scenario is written for: its dates as they stand
  o.httpsPort = 0;
  o.certFile = "/nonexistent/cert.pem";
  o.keyFile = "/nonexistent/key.pem";
  // Built outside the check: the missing files must surface in Start(), not in the constructor.
  Server s(o);
  EXPECT_THROW(s.Start(), std::runtime_error);
}
