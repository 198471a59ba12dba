// HTTPS: the server's authority must be trusted, and a server that asks for a client
// certificate gets the one the issuer rules pick from the personal store.
#include <gtest/gtest.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Vesk.h"
#include "certstore.h"
#include "dialogs.h"
#include "loopback.h"
#include "testcerts.h"

namespace fs = std::filesystem;

namespace {

// Gives an empty string when there is no TLS session or the client sent no certificate, so an
// empty seenName means that nobody was identified. SSL_get1_peer_certificate hands over a
// reference of its own, which X509_free returns. The zeroed buffer keeps the result empty if the
// subject has no common name.
std::string CommonName(const SSL* ssl) {
  if (!ssl) return "";
  X509* peer = SSL_get1_peer_certificate(ssl);
  if (!peer) return "";
  char cn[256] = {};
  X509_NAME_get_text_by_NID(X509_get_subject_name(peer), NID_commonName, cn, sizeof cn);
  X509_free(peer);
  return cn;
}

class Tls : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = testcerts::TempDir("vesk-tls");
    ca = testcerts::MakeAuthority(dir, "Issuing CA");
    fs::create_directories(dir + "/other");
    other = testcerts::MakeAuthority(dir + "/other", "Other CA");
    server = testcerts::MakeServer(ca, dir);
    store = dir + "/store";
    fs::create_directories(store);
    fs::create_directories(dir + "/issued");
    // The environment and the chooser belong to the whole process, not to the handle, so TearDown
    // resets both; otherwise one test's settings would reach the next.
    setenv("AMBREL_CERT_STORE", store.c_str(), 1);
    setenv("AMBREL_CA_FILE", ca.certPem.c_str(), 1);
    dialogs::SetCertChooser(nullptr);
    CreateHttp(&h);
    SetText("cert_password", "1234");
    SetText("oldIssuer", "");
    SetText("newIssuer", "CN=Issuing CA, O=Ambrel Test, C=CN");
    SetText("bakIssuer", "");
  }
  void TearDown() override {
    FreeHttp(h);
    dialogs::SetCertChooser(nullptr);
    unsetenv("AMBREL_CERT_STORE");
    unsetenv("AMBREL_CA_FILE");
  }
  void SetText(const char* option, const std::string& value) {
    texts.push_back(value);
    HttpSetArg(h, option, reinterpret_cast<intptr_t>(texts.back().c_str()));
  }
  // A client certificate in the store (its PKCS#12 file only).
  void Offer(const testcerts::Authority& by, const std::string& stem, testcerts::ClientOptions o = {}) {
    // The stem overrides any name in the options, so a file and its certificate share one name and
    // seenName tells which file was used. A stem can be offered once per test: copy_file throws if
    // the target exists.
    o.commonName = stem;
    auto issued = testcerts::MakeClient(by, dir + "/issued", stem, o);
    fs::copy_file(issued.p12, store + "/" + stem + ".p12");
  }
  // Starts an HTTPS server that records the client's certificate name.
  void Serve(bool requireClientCert) {
    https = std::make_unique<Loopback>(server.certPem, server.keyPem, requireClientCert ? ca.certPem : "");
    https->server().Post("/who", [this](const httplib::Request& req, httplib::Response& res) {
      seenName = CommonName(req.ssl);
      res.set_content("ok", "text/html");
    });
    // Start runs before HttpInit is entered, as its result is the port to connect to; the route is
    // already registered by then.
    HttpInit(h, "127.0.0.1", https->Start(), 1);
  }

  std::string dir, store, seenName;
  testcerts::Authority ca, other;
  testcerts::Issued server;
  // Declared after seenName, so it is destroyed first, while the string its handler writes to
  // still exists.
  std::unique_ptr<Loopback> https;
  HTTPHANDLE h = nullptr;
  std::vector<std::string> texts{};
};

TEST_F(Tls, ServerOfAnUntrustedAuthorityIsRefused) {
  unsetenv("AMBREL_CA_FILE");
  Serve(false);
  EXPECT_EQ(HttpSend(h, "/who"), 12045);
  // The same handle must succeed once the authority is back, so the refusal came from the missing
  // trust and does not stick to the session.
  setenv("AMBREL_CA_FILE", ca.certPem.c_str(), 1);
  EXPECT_EQ(HttpSend(h, "/who"), 0);
}

// Each of the other three breaks one rule: expired ended a day ago, encipher may not sign,
// stranger has another issuer.
TEST_F(Tls, TheOneValidSigningCertificateOfAConfiguredIssuerIsTakenWithoutAsking) {
  Offer(ca, "trader");
  Offer(ca, "expired", {.notBeforeDays = -30, .notAfterDays = -1});
  Offer(ca, "encipher", {.keyUsage = "keyEncipherment"});
  Offer(other, "stranger");
  int asked = 0;
  dialogs::SetCertChooser([&](auto&, auto&, auto&) { return ++asked, -1; });
  Serve(true);
  ASSERT_EQ(HttpSend(h, "/who"), 0);
  EXPECT_EQ(seenName, "trader");
  EXPECT_EQ(asked, 0);
  intptr_t context = HttpGetArg(h, "Context");
  EXPECT_NE(context, 0);

  // Another session given that context attaches it without looking at the store again.
  fs::remove_all(store);
  // This session gets no password and no issuer, so the context is its only source of a
  // certificate.
  HTTPHANDLE second;
  CreateHttp(&second);
  HttpInit(second, "127.0.0.1", https->port(), 1);
  HttpSetArg(second, "Context", context);
  // Without this, the name left by the first request would satisfy the check below.
  seenName.clear();
  EXPECT_EQ(HttpSend(second, "/who"), 0);
  EXPECT_EQ(seenName, "trader");
  FreeHttp(second);
}

TEST_F(Tls, SeveralCandidatesAreOfferedToTheChooser) {
  Offer(ca, "first");
  Offer(ca, "second", {.keyUsage = ""});  // no key-usage extension: offered
  Offer(ca, "encipher", {.keyUsage = "keyEncipherment"});
  std::vector<std::string> offered;
  std::string title;
  dialogs::SetCertChooser([&](const std::string& t, const std::string&, const auto& certs) {
    title = t;
    for (const auto& c : certs) offered.push_back(certstore::SubjectText(c->cert));
    // The answer is a zero-based index into the offered list: 1 takes "second".
    return 1;
  });
  Serve(true);
  ASSERT_EQ(HttpSend(h, "/who"), 0);
  EXPECT_EQ(title, "请选择登录Ambrel所用证书");
  ASSERT_EQ(offered.size(), 2u);
  // Nine characters reach through the comma, so the name must be exactly "first" while the rest of
  // the subject stays open.
  EXPECT_EQ(offered[0].substr(0, 9), "CN=first,");
  EXPECT_EQ(seenName, "second");
}

TEST_F(Tls, NoChoiceFailsTheRequest) {
  struct Case {
    const char* what;
    bool chooser;
    const char* password;
    const char* issuer;
  } cases[] = {
      {"two candidates, nobody to choose", false, "1234", "CN=Issuing CA, O=Ambrel Test, C=CN"},
      {"wrong certificate password", true, "9999", "CN=Issuing CA, O=Ambrel Test, C=CN"},
      {"no issuer configured", true, "1234", ""},
  };
  // Two candidates are needed, since a single one would be taken without asking.
  Offer(ca, "first");
  Offer(ca, "second");
  Serve(true);
  for (const auto& c : cases) {
    // Stays -1 if the chooser is never called, which differs from 0, a call with an empty list.
    int offered = -1;
    if (c.chooser)
      dialogs::SetCertChooser([&](auto&, auto&, const auto& certs) { return offered = static_cast<int>(certs.size()), 0; });
    else
      dialogs::SetCertChooser(nullptr);
    SetText("cert_password", c.password);
    SetText("newIssuer", c.issuer);
    // The cases share one handle, so a context left on it must not stand in for a fresh choice.
    HttpSetArg(h, "Context", 0);
    EXPECT_EQ(HttpSend(h, "/who"), VESK_ERR_CONNECT) << c.what;
    if (std::string(c.issuer).empty()) {
      // With no issuer nothing matches, yet the chooser is still called; its answer 0 then points
      // at no entry and the request fails.
      EXPECT_EQ(offered, 0) << c.what;
    }
  }
}

}  // namespace
