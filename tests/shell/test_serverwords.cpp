// What the terminal tells the trader when the server answers oddly: a redirect, a server
// certificate from an authority not trusted, made out for another host or out of its days, each
// in its own words (not as the trader's missing certificate); and a query row whose field ends in
// a lone lead byte keeps every later column in its place.
#include <gtest/gtest.h>

#include "boxes.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <fstream>

#include "CASecurity.h"
#include "DLLLoader.h"
#include "HttpClient.h"
#include "HttpParameter.h"
#include "IniFile.h"
#include "Messages.h"
#include "QueryKit.h"
#include "XmlGrid.h"
#include "frmCurbQueryForm.h"
#include "tables.h"
#include "ShellSettings.h"
#include "Synchronizer.h"
#include "XmlDom.h"
#include "XmlString.h"
#include "frmLogin.h"
#include "frmMain.h"
#include "gbk.h"
#include "terminal_fixture.h"
#include "testcerts.h"
#include "trader_input.h"

using namespace Qt::StringLiterals;
namespace fs = std::filesystem;

namespace {

class ServerWords : public TerminalTest {
 protected:
  // Logs in through the login window and returns the boxes it showed; the login fails.
  std::vector<AnsiString> FailedLogin() {
    ScopedMessageRecorder boxes;
    const int port = sim->Port();
    TMainForm::RunLogin = [port](TLoginForm& f) {
      Fill(f, "zuser", "zpass", port);
      loginwindow::ClickLogin(f);
    };
    form = std::make_unique<TMainForm>();
    EXPECT_FALSE(form->loginOk);
    std::vector<AnsiString> texts;
    for (const auto& b : boxes->Boxes()) texts.push_back(b.text);
    return texts;
  }
};

}  // namespace

TEST_F(ServerWords, RedirectIsNamedAsSuch) {
  sim->AddFault({.kind = exsim::Fault::Status, .path = "login.lg", .times = 1, .status = 302, .contentType = {},
                 .text = "moved"});
  EXPECT_EQ(FailedLogin(),
            std::vector<AnsiString>{"-302:服务器已将请求转到其他地址(HTTP 302),请检查服务器地址设置!"});
}

// The agreement-trade query, as the trader runs it, on rows whose security name ends in a lone
// lead byte (a name cut in the middle of a character): every later column of each row keeps its
// own value.
TEST_F(ServerWords, QueryRowWithALoneLeadByteKeepsItsColumns) {
  LogIn("zuser", "zpass");
  const AnsiString own = sim->scenario().FindTrader("zuser")->participant;
  auto* opened = OpenFromMenu<TCurbQueryForm>("CJSBCX");
  ASSERT_NE(opened, nullptr);
  TCurbQueryForm& w = *opened;
  const QDate day = w.Conditions->Date("DATE_START")->Date();
  const AnsiString date = day.toString(u"yyyyMMdd"_s).toStdString();
  struct Row {
    AnsiString name, memo, no;
    bool cut;  // the name ends in a lone lead byte
  } rows[] = {{"截断\xD6", "备注一", "1", true}, {"国债\xB0", "备注二", "2", true}, {"国债", "备注三", "3", false}};
  // Into the table itself: the table's text is read by GBK character, where a lead byte takes the
  // "~" after it as its second byte, so these names cannot pass through it.
  sim->WithTable("curbtrades", [&](exsim::Table* t) {
    ASSERT_NE(t, nullptr);
    t->rows.clear();
    for (const Row& r : rows) {
      std::map<std::string, AnsiString> v = {{"DEAL_DATE", date}, {"DEAL_TIME", "10:00:00"}, {"ID", "A" + r.no},
                                             {"BOND_ID", "019001"}, {"BOND_NAME", r.name}, {"DIR", "B"},
                                             {"DEAL_PRICE", "100"}, {"DEAL_VOL", "1000"}, {"MEMO", r.memo},
                                             {"PARTICIPANT", own}, {"NO_BUY", "7" + r.no}, {"NO_DEAL", r.no}};
      std::vector<AnsiString> row;
      for (const std::string& c : t->columns) row.push_back(v.count(c) ? v[c] : AnsiString());
      t->rows.push_back(row);
    }
  });
  auto* query = w.findChild<TbsSkinButton*>(u"BtnQuery"_s);
  ASSERT_NE(query, nullptr);
  EXPECT_TRUE(traderinput::Click(query));
  TXMLGrid* g = w.Grid;
  std::vector<AnsiString> names;
  int key = 0;
  g->GetFieldNames(names, key);
  auto cell = [&](const char* field, int row) {
    for (size_t c = 0; c < names.size(); ++c)
      if (names[c] == field) return g->GetCell(g->GridColumnOf(static_cast<int>(c) + 1), row);
    return AnsiString("<no column>");
  };
  ASSERT_TRUE(Until([&] { return !cell("MEMO", g->FirstDataRow).empty(); }));
  const AnsiString replaced = ToGbk(QString(QChar(0xFFFD)));  // what a grid shows of a lone lead byte
  std::map<AnsiString, std::vector<AnsiString>> shown;  // by account
  for (int r = g->FirstDataRow; r < g->FirstDataRow + 3; ++r)
    shown[cell("ID", r)] = {cell("BOND_NAME", r), cell("MEMO", r), cell("NO_BUY", r), cell("NO_DEAL", r)};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.no);
    ASSERT_EQ(shown.count("A" + r.no), 1u);
    const std::vector<AnsiString>& s = shown["A" + r.no];
    EXPECT_EQ(s[0], r.cut ? r.name.substr(0, r.name.size() - 1) + replaced : r.name);
    EXPECT_EQ(s[1], r.memo);
    EXPECT_EQ(s[2], "7" + r.no);
    EXPECT_EQ(s[3], r.no);
  }
}

namespace {

// A server certificate for 127.0.0.1 and localhost, signed by ca, whose days ran out yesterday
// (valid from thirty days ago to one day ago): the certificate and its key as PEM files under dir.
testcerts::Issued MakeExpiredServer(const testcerts::Authority& ca, const std::string& dir) {
  auto readPem = [](const std::string& path, auto read) {
    FILE* f = std::fopen(path.c_str(), "rb");
    auto* object = f ? read(f, nullptr, nullptr, nullptr) : nullptr;
    if (f) std::fclose(f);
    if (object == nullptr) throw std::runtime_error("cannot read " + path);
    return object;
  };
  std::unique_ptr<X509, decltype(&X509_free)> caCert(readPem(ca.certPem, PEM_read_X509), X509_free);
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> caKey(readPem(ca.keyPem, PEM_read_PrivateKey), EVP_PKEY_free);
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_EC_gen("P-256"), EVP_PKEY_free);
  std::unique_ptr<X509, decltype(&X509_free)> cert(X509_new(), X509_free);
  if (!key || !cert) throw std::runtime_error("cannot make the expired certificate");
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 4711);
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -30L * 86400);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), -1L * 86400);
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("localhost"), -1, -1, 0);
  X509_set_issuer_name(cert.get(), X509_get_subject_name(caCert.get()));
  X509_set_pubkey(cert.get(), key.get());
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, caCert.get(), cert.get(), nullptr, nullptr, 0);
  for (const auto& [nid, value] : {std::pair{NID_basic_constraints, "critical,CA:FALSE"},
                                   {NID_key_usage, "critical,digitalSignature"},
                                   {NID_ext_key_usage, "serverAuth"},
                                   {NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost"},
                                   {NID_authority_key_identifier, "keyid:always"}}) {
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (ext == nullptr || !X509_add_ext(cert.get(), ext, -1)) throw std::runtime_error(std::string("extension ") + value);
    X509_EXTENSION_free(ext);
  }
  if (X509_sign(cert.get(), caKey.get(), EVP_sha256()) <= 0) throw std::runtime_error("cannot sign");
  testcerts::Issued issued;
  issued.certPem = dir + "/expired.crt.pem";
  issued.keyPem = dir + "/expired.key.pem";
  FILE* c = std::fopen(issued.certPem.c_str(), "wb");
  FILE* k = std::fopen(issued.keyPem.c_str(), "wb");
  const bool written = c && k && PEM_write_X509(c, cert.get()) == 1 &&
                       PEM_write_PrivateKey(k, key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1;
  if (c) std::fclose(c);
  if (k) std::fclose(k);
  if (!written) throw std::runtime_error("cannot write the expired certificate");
  return issued;
}

// The internet-mode login against a server whose certificate the terminal refuses.
class ServerCertificate : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    certs = testcerts::TempDir("servercert");
    ca = testcerts::MakeAuthority(certs, "Words Test CA");
    tls = testcerts::MakeServer(ca, certs, "tls");
    expired = MakeExpiredServer(ca, certs);
    login = testcerts::MakeServer(ca, certs, "login");
    client = testcerts::MakeClient(ca, certs, "client");
    fs::create_directories(certs + "/store");
    fs::copy_file(client.p12, certs + "/store/client.p12");
  }
  static void TearDownTestSuite() { fs::remove_all(certs); }
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    setenv("AMBREL_CERT_STORE", (certs + "/store").c_str(), 1);
    ResetClientSettings();
    ResetCABuffers();
    TSynchronizer::Restart();
    BaseFolder = DataFolder = ToGbk(dir.path());
    std::ofstream(BaseFolder + "/server.der", std::ios::binary) << testcerts::DerOf(login.certPem);
    TIniFile user(BaseFolder + "/UserConfig.ini");
    user.WriteString("CA", "oldCAIssuer", "CN=Words Test CA, O=Ambrel Test, C=CN");
    user.UpdateFile();
    ShellSettings = TShellSettings();
  }
  void TearDown() override {
    THttpClient::WaitForStoppedSessions();
    if (sim) sim->Stop();
    ShellSettings = TShellSettings();
    ResetClientSettings();
    ResetCABuffers();
    CALoader.Unload();
    unsetenv("AMBREL_CERT_STORE");
    unsetenv("AMBREL_CA_FILE");
  }
  // The server at host, its HTTPS port under the certificate given (the test authority's
  // current one unless said).
  void Start(const std::string& host, const testcerts::Issued* serverCert = nullptr) {
    if (serverCert == nullptr) serverCert = &tls;
    exsim::Options o;
    o.host = host;
    o.date = "scenario";
    o.scenarioDir = EXSIM_DEFAULT_SCENARIO;
    o.startPushGenerator = false;
    o.httpsPort = 0;
    o.certFile = serverCert->certPem;
    o.keyFile = serverCert->keyPem;
    o.clientCaFile = ca.certPem;
    o.loginKeyFile = login.keyPem;
    sim = std::make_unique<exsim::Server>(o);
    sim->Start();
    ShellSettings.SslPort = sim->HttpsPort();
  }
  // The boxes of a login in the internet mode to host's port, with the certificate password.
  std::vector<AnsiString> LogIn(const std::string& host, int port, const char* certPassword = "1234") {
    testboxes::RealBoxes boxes;
    TLoginForm f;
    loginwindow::ChooseMode(f.rbUseCA);
    f.edtUserName->setText(u"zuser"_s);
    f.edtCaPwd->setText(QString::fromLatin1(certPassword));
    f.edtDbPwd->setText(u"zpass"_s);
    f.edtSrvAddr->setText(QString::fromStdString(host));
    f.edtSrvPort->setText(QString::number(port));
    loginwindow::ClickLogin(f);
    EXPECT_FALSE(f.LoginOK);
    EXPECT_TRUE(f.btnLogin->isEnabled());  // another attempt may follow
    std::vector<AnsiString> texts;
    for (const auto& b : boxes.Boxes()) texts.push_back(b.text);
    return texts;
  }
  static inline std::string certs;
  static inline testcerts::Authority ca;
  static inline testcerts::Issued tls, login, client, expired;
  QTemporaryDir dir;
  std::unique_ptr<exsim::Server> sim;
};

}  // namespace

// Each refusal of the secure channel is said in its own words, and the login stops before it
// logs in.
TEST_F(ServerCertificate, EachRefusalNamesItsOwnCause) {
  struct Case {
    const char* what;
    bool trusted;          // the terminal trusts the test authority
    const char* server;    // where the server listens (its certificate names 127.0.0.1 and localhost)
    bool plainPort;        // the server's plain HTTP port given as the secure one
    const char* password;  // the certificate password typed
    const char* said;
    bool outOfDate = false;  // the server's certificate is the authority's expired one
  } cases[] = {
      {"a certificate password that does not open the trader's certificate", true, "127.0.0.1", false, "4321",
       "请输入正确的证书密码"},
      {"a server certificate from an authority not trusted", false, "127.0.0.1", false, "1234",
       "服务器证书的颁发机构不受信任!"},
      {"a server certificate made out for another host", true, "127.0.0.2", false, "1234",
       "服务器证书与服务器地址不符!"},
      {"a server certificate of the trusted authority whose days ran out", true, "127.0.0.1", false, "1234",
       "服务器证书已过期或尚未生效!", true},
      {"a handshake that fails otherwise (no secure server there)", true, "127.0.0.1", true, "1234",
       "与服务器的安全连接握手失败!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.trusted) setenv("AMBREL_CA_FILE", ca.certPem.c_str(), 1);
    else unsetenv("AMBREL_CA_FILE");  // the terminal trusts the system's authorities only
    Start(c.server, c.outOfDate ? &expired : nullptr);
    EXPECT_EQ(LogIn(c.server, c.plainPort ? sim->Port() : sim->HttpsPort(), c.password), std::vector<AnsiString>{c.said});
    for (const exsim::Request& r : sim->Requests()) EXPECT_NE(r.path, "zqbjsecurity/login.lg");
    THttpClient::WaitForStoppedSessions();
    sim->Stop();
    sim.reset();
    ResetClientSettings();
    ResetCABuffers();
  }
}
