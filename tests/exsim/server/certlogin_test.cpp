// The certificate login from the server's side: the envelope of the login text is made here
// with OpenSSL as a terminal would make it, and posted over HTTPS with a client certificate.
#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "exsim.h"
#include "helpers.h"
#include "testcerts.h"

using namespace exsim;

namespace {

// Returns null when the file cannot be opened or holds no PEM certificate. The caller owns the
// result and frees it with X509_free.
X509* ReadCert(const std::string& pem) {
  FILE* f = std::fopen(pem.c_str(), "rb");
  X509* cert = f ? PEM_read_X509(f, nullptr, nullptr, nullptr) : nullptr;
  if (f) std::fclose(f);
  return cert;
}

// The cert field of the login carries the Base64 of the DER bytes, without the PEM header and
// footer lines.
std::string CertText(const std::string& pem) {
  X509* cert = ReadCert(pem);
  unsigned char* der = nullptr;
  // Because der starts as null, OpenSSL allocates the buffer itself and the caller must release it
  // with OPENSSL_free.
  int n = i2d_X509(cert, &der);
  std::string text = Base64Encode(std::string(reinterpret_cast<char*>(der), static_cast<size_t>(n)));
  OPENSSL_free(der);
  X509_free(cert);
  return text;
}

// Base64 of a CMS envelope of the text for the certificate.
std::string Envelope(const std::string& text, const std::string& recipientPem, const EVP_CIPHER* cipher) {
  X509* cert = ReadCert(recipientPem);
  STACK_OF(X509)* certs = sk_X509_new_null();
  // The stack holds the pointer without a new reference, so sk_X509_pop_free below frees the
  // certificate too; a separate X509_free would free it twice.
  sk_X509_push(certs, cert);
  // The BIO reads text in place, so text must outlive it.
  BIO* in = BIO_new_mem_buf(text.data(), static_cast<int>(text.size()));
  // CMS_BINARY keeps the bytes as given instead of converting line ends to the MIME form. The
  // cipher decides the kind of envelope: GCM gives an authenticated one, CBC one without an
  // authentication tag.
  CMS_ContentInfo* cms = CMS_encrypt(certs, in, cipher, CMS_BINARY);
  unsigned char* der = nullptr;
  // If encryption fails, n is 0 and der stays null, so the result is an empty string and the frees
  // below do nothing.
  int n = cms ? i2d_CMS_ContentInfo(cms, &der) : 0;
  std::string out = n > 0 ? Base64Encode(std::string(reinterpret_cast<char*>(der), static_cast<size_t>(n))) : "";
  OPENSSL_free(der);
  CMS_ContentInfo_free(cms);
  BIO_free(in);
  sk_X509_pop_free(certs, X509_free);
  return out;
}

// Seven comma-separated fields, starting with the user and the MD5 of the password.
const std::string kLoginText = std::string("zuser,") + kZpassMd5 + ",NO MAC!,1,12345678,1,sreserve";

// The authorities and certificates are static and made once for the suite, while each test starts
// a server of its own, so the session count and the request log begin empty.
class CertLoginTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir = testcerts::TempDir("exsim-certlogin");
    std::filesystem::create_directories(dir + "/other");
    ca = testcerts::MakeAuthority(dir, "Exsim Login CA");
    other = testcerts::MakeAuthority(dir + "/other", "Other CA");
    tlsCert = testcerts::MakeServer(ca, dir, "tls");
    // Issued by the same authority as the TLS certificate but with another key, so an envelope
    // made for the TLS certificate must fail to open.
    loginCert = testcerts::MakeServer(ca, dir, "login");  // the certificate the terminal holds as server.der
    client = testcerts::MakeClient(ca, dir, "client");
    testcerts::ClientOptions o;
    // Same authority as client, so this certificate passes the check of the issuer and is refused
    // only for differing from the connection's.
    o.commonName = "colleague";
    colleague = testcerts::MakeClient(ca, dir, "colleague", o);
    // Used only as certificate text inside a request; no connection presents it.
    stranger = testcerts::MakeClient(other, dir + "/other", "stranger");
  }
  static void TearDownTestSuite() { std::filesystem::remove_all(dir); }

  // Must run before Login, which reads the port from the server. Without the key the server still
  // accepts HTTPS but has nothing to open envelopes with.
  void Start(bool withKey = true) {
    Options o;
    o.date = "scenario";  // the day the scenario is written for: its dates as they stand
    o.scenarioDir = EXSIM_DEFAULT_SCENARIO;
    o.startPushGenerator = false;
    // Port 0 lets the system pick a free port; Login asks HttpsPort() for the one chosen.
    o.httpsPort = 0;
    o.certFile = tlsCert.certPem;
    o.keyFile = tlsCert.keyPem;
    o.clientCaFile = ca.certPem;
    if (withKey) o.loginKeyFile = loginCert.keyPem;
    server = std::make_unique<Server>(o);
    server->Start();
  }
  void TearDown() override {
    if (server) server->Stop();
  }

  // The login request as the terminal posts it: msg unchanged, its digest, caflag and cert.
  std::string Login(const std::string& msg, const std::string& cert, const testcerts::Issued& tls) {
    // The certificate presented in the TLS handshake (tls) and the one sent in the form (cert) are
    // separate arguments, so a test can make them disagree.
    httplib::SSLClient c("127.0.0.1", server->HttpsPort(), tls.certPem, tls.keyPem);
    c.set_ca_cert_path(ca.certPem.c_str());
    c.enable_server_certificate_verification(true);
    c.set_read_timeout(5, 0);
    // The digest is taken over msg as posted, that is over the Base64 envelope and not the text
    // inside it.
    Fields f{{"caflag", "U"}, {"cert", cert}, {"msg", msg}, {"sid", "abc"}, {"request_id", "4242"},
             {"_dessort", "0"}, {"_md5data", RequestDigest(msg)}, {"_uid", ""}};
    auto r = c.Post("/zqbjsecurity/login.lg", BuildForm(f), "application/x-www-form-urlencoded");
    EXPECT_TRUE(r);
    // EXPECT_TRUE records the failure but does not leave the function, so this return keeps the
    // empty result from being dereferenced.
    if (!r) return "";
    // Refusals arrive with status 200 as well; only the "!!!" at the start of the text marks them.
    EXPECT_EQ(r->status, 200);
    auto text = DecodeReply(r->get_header_value("Content-Type"), r->body);
    // A reply that cannot be decoded becomes "", which equals none of the expected answers.
    return text.value_or("");
  }

  static inline std::string dir;
  static inline testcerts::Authority ca, other;
  static inline testcerts::Issued tlsCert, loginCert, client, colleague, stranger;
  std::unique_ptr<Server> server;
};

TEST_F(CertLoginTest, OpensTheLoginTextAndAnswersAsThePrivateNetwork) {
  Start();
  std::string reply = Login(Envelope(kLoginText, loginCert.certPem, EVP_aes_256_gcm()),
                            CertText(client.certPem), client);
  EXPECT_NE(reply.find("SessionID=\"S"), std::string::npos) << reply;
  EXPECT_NE(reply.find("UserName=\"zuser\""), std::string::npos) << reply;
  ASSERT_EQ(server->Sessions().size(), 1u);
  // The request log holds the decrypted login text, not the envelope that was posted.
  EXPECT_EQ(server->Requests().back().msg, kLoginText);
}

TEST_F(CertLoginTest, RefusesWhatDoesNotHold) {
  Start();
  std::string good = Envelope(kLoginText, loginCert.certPem, EVP_aes_256_gcm());
  // Each case departs from the accepted login in one respect. All connect with the client
  // certificate, so the handshake succeeds and the refusal comes from the login itself.
  struct Case {
    const char* name;
    std::string msg, cert;
    const testcerts::Issued* tls;
    const char* answer;
  } cases[] = {
      {"no certificate", good, "", &client, "!!!E:登录证书无效!"},
      {"certificate text garbage", good, "bm90IGEgY2VydA==", &client, "!!!E:登录证书无效!"},
      {"certificate of another CA", good, CertText(stranger.certPem), &client, "!!!E:登录证书未通过验证!"},
      {"certificate of another user than the connection", good, CertText(colleague.certPem), &client,
       "!!!E:登录证书与连接证书不符!"},
      {"envelope for another certificate", Envelope(kLoginText, tlsCert.certPem, EVP_aes_256_gcm()),
       CertText(client.certPem), &client, "!!!E:登录数据解密失败!"},
      {"unauthenticated envelope", Envelope(kLoginText, loginCert.certPem, EVP_aes_256_cbc()),
       CertText(client.certPem), &client, "!!!E:登录数据解密失败!"},
      {"plain login text", kLoginText, CertText(client.certPem), &client, "!!!E:登录数据解密失败!"},
      {"wrong password inside", Envelope("zuser,00000000000000000000000000000000,NO MAC!,1,1,1,sreserve",
                                         loginCert.certPem, EVP_aes_256_gcm()),
       CertText(client.certPem), &client, "!!!E:用户名或口令错误!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Login(c.msg, c.cert, *c.tls), c.answer);
  }
  // No refused attempt may leave a session behind.
  EXPECT_TRUE(server->Sessions().empty());
}

TEST_F(CertLoginTest, WithoutALoginKeyCertificateLoginIsNotOpen) {
  Start(false);
  // The same request that OpensTheLoginText has accepted, so only the absent login key can cause
  // this answer.
  EXPECT_EQ(Login(Envelope(kLoginText, loginCert.certPem, EVP_aes_256_gcm()), CertText(client.certPem), client),
            "!!!E:证书登录尚未开通,请使用专网登录");
}

}  // namespace
