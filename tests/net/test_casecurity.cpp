// The CA adapter loader and the login's message protection, with the adapter library from the
// program folder, certificates made by the tests and the simulator on loopback.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>

#include "CASecurity.h"
#include "DLLLoader.h"
#include "Exceptions.h"
#include "HttpParameter.h"
#include "exsim.h"
#include "testcerts.h"

namespace fs = std::filesystem;

namespace {

// Runs the adapter's certificate and encryption operations against real key material, first
// through a full HTTPS login and then through their failure cases. The certificates are made once
// for the suite, while the loader, certificate buffers and client settings are process-wide state
// that SetUp resets and loads afresh for each test. The working order is LoadCAFile for the
// server's certificate, ReadCertificate for the client's own, then EncryptUploadText, which needs
// both. Failed adapter operations are compared by their full text (code, colon, message), which
// Raised extracts from the exception.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const std::string& path, const std::string& bytes) {
  // The temporary stream closes at the end of the statement, so the bytes are in the file before
  // the caller reads it back.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The pointer borrows the string's storage, so the string must outlive the call that uses it.
const unsigned char* U(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

// The message of the exception the call raises, or "" when it raises none.
template <class F>
std::string Raised(F call) {
  try {
    call();
  } catch (const Exception& e) {
    // Only Exception and its subclasses become text; another type escapes and fails the test.
    return e.Message();
  }
  return "";
}

class CASecurityTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir = testcerts::TempDir("casecurity");
    store = dir + "/store";
    fs::create_directories(store);
    // The authority comes first because it issues the other three. TLS and login get separate
    // certificates, so using one in place of the other shows up as a failure.
    ca = testcerts::MakeAuthority(dir, "Terminal Test CA");
    tlsCert = testcerts::MakeServer(ca, dir, "tls");
    loginCert = testcerts::MakeServer(ca, dir, "login");
    client = testcerts::MakeClient(ca, dir, "client");  // PKCS#12 password "1234"
    fs::copy_file(client.p12, store + "/client.p12");
    serverDer = dir + "/server.der";
    WriteAll(serverDer, testcerts::DerOf(loginCert.certPem));
  }
  static void TearDownTestSuite() { fs::remove_all(dir); }
  void SetUp() override {
    setenv("AMBREL_CERT_STORE", store.c_str(), 1);
    ResetCABuffers();
    ResetClientSettings();
    // Checked before loading, so that an unbuilt library is reported as such and not as a loader
    // error. A fatal failure here also skips the test body.
    ASSERT_TRUE(fs::exists(ProgramFolder() + "/" + CALibraryName))
        << "the adapter library is built into the program folder (target Mardis)";
    LoadCASecurity();
    ASSERT_TRUE(CALoader.Loaded());
  }
  // Also drops a library a test has put in place of the real one.
  void TearDown() override { CALoader.Unload(); }

  // A folder holding a library of the adapter's name that lacks every export: the zlib library.
  static std::string FolderWithoutExports() {
    Dl_info info{};
    // dladdr gives the path of the shared object that contains zlibVersion, which spares the test
    // a fixed system path.
    EXPECT_NE(dladdr(reinterpret_cast<void*>(&zlibVersion), &info), 0);
    std::string folder = dir + "/noexports";
    fs::create_directories(folder);
    fs::copy_file(info.dli_fname, folder + "/" + CALibraryName, fs::copy_options::overwrite_existing);
    return folder;
  }

  static inline std::string dir, store, serverDer;
  static inline testcerts::Authority ca;
  static inline testcerts::Issued tlsCert, loginCert, client;
};

TEST_F(CASecurityTest, LoginTextOpensOnTheServerToTheLoginFields) {
  exsim::Options o;
  o.date = "scenario";  // the day the scenario is written for: its dates as they stand
  o.scenarioDir = EXSIM_DEFAULT_SCENARIO;
  o.startPushGenerator = false;
  // The port in use is asked of the server once it has started.
  o.httpsPort = 0;
  o.certFile = tlsCert.certPem;
  o.keyFile = tlsCert.keyPem;
  o.clientCaFile = ca.certPem;
  // The simulator opens the message with the private key that belongs to serverDer, not with its
  // TLS key.
  o.loginKeyFile = loginCert.keyPem;
  exsim::Server server(o);
  server.Start();

  ASSERT_TRUE(LoadCAFile(serverDer));
  ReadCertificate("1234");
  // The store holds a PKCS#12 file, but the buffer must hold the bare certificate in DER form.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(OwnCertData()), static_cast<size_t>(OwnCertLength())),
            testcerts::DerOf(client.certPem));
  // Seven comma-separated fields. The random one changes from run to run, so the server's text is
  // compared with this variable, not with a literal.
  const AnsiString loginText =
      "zuser,dd2e8281191d777770898e9e34ac2ce1,NO MAC!,1," + MakeClientRandom() + ",1,sreserve";
  AnsiString cert = CAEncodeText(OwnCertData(), OwnCertLength());
  AnsiString msg = EncryptUploadText(loginText);
  // The alphabet excludes line breaks, so an encoder that wraps its output fails here.
  EXPECT_EQ(msg.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
            AnsiString::npos);

  httplib::SSLClient c("127.0.0.1", server.HttpsPort(), client.certPem, client.keyPem);
  c.set_ca_cert_path(ca.certPem.c_str());
  c.enable_server_certificate_verification(true);
  c.set_read_timeout(5, 0);
  // The digest is taken over the enciphered message as sent, not over the login text.
  exsim::Fields f{{"caflag", "U"}, {"cert", cert}, {"msg", msg}, {"sid", "abc"}, {"request_id", "1"},
                  {"_dessort", "0"}, {"_md5data", exsim::RequestDigest(msg)}, {"_uid", ""}};
  auto r = c.Post("/zqbjsecurity/login.lg", exsim::BuildForm(f), "application/x-www-form-urlencoded");
  ASSERT_TRUE(r);
  auto reply = exsim::DecodeReply(r->get_header_value("Content-Type"), r->body);
  ASSERT_TRUE(reply.has_value());
  EXPECT_NE(reply->find("SessionID=\"S"), std::string::npos) << *reply;
  EXPECT_EQ(server.Requests().back().msg, loginText);
  server.Stop();
}

TEST_F(CASecurityTest, EmptyLoginTextIsStillEnciphered) {
  ASSERT_TRUE(LoadCAFile(serverDer));
  ReadCertificate("1234");
  AnsiString text = EncryptUploadText("");
  // An empty text must not be short-cut to an empty result.
  EXPECT_GT(text.size(), 100u);
}

TEST_F(CASecurityTest, CertificateFailuresNameTheAdapterCode) {
  const std::string text = ":访问CA证书失败，您是否正确的使用了CA?";
  ASSERT_TRUE(LoadCAFile(serverDer));
  // The file's password is "1234", so this one cannot open it.
  EXPECT_EQ(Raised([] { ReadCertificate("4321"); }), "-990" + text);
  EXPECT_EQ(CASec.Password, "4321");  // remembered whatever the result

  ResetCABuffers();
  EXPECT_FALSE(LoadCAFile(dir + "/missing/server.der"));
  // Even with the right password the call fails, as no server certificate was loaded.
  EXPECT_EQ(Raised([] { ReadCertificate("1234"); }), "-984" + text);
  // The upload needs the server's certificate as well.
  EXPECT_EQ(Raised([] { EncryptUploadText("x"); }), "-984:上传数据加密失败");
}

TEST_F(CASecurityTest, MissingLibraryAlertsAndEveryOperationRaises) {
  std::string empty = dir + "/empty";
  fs::create_directories(empty);
  testing::internal::CaptureStderr();
  // The failed load also displaces the library SetUp loaded; no function pointer of it may remain.
  EXPECT_FALSE(CALoader.Load(empty));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("can't not find cadll"), std::string::npos);
  EXPECT_FALSE(CALoader.Loaded());
  EXPECT_EQ(CASec.Api.Init, nullptr);

  // The order matters: the first pass uses the state left by the failed load above, the second
  // loads a library that opens but has none of the functions. Both must give -980.
  for (bool library : {false, true}) {
    SCOPED_TRACE(library ? "library without exports" : "no library");
    if (library) {
      ASSERT_TRUE(CALoader.Load(FolderWithoutExports()));
    }
    // Valid Base64 for "abc", so the failure cannot come from the text.
    std::string data = "YWJj";
    EXPECT_EQ(Raised([] { ReadCertificate("1234"); }), "-980:访问CA证书失败，您是否正确的使用了CA?");
    EXPECT_EQ(Raised([&] { CAEncodeText(U(data), 4); }), "-980:编码失败");
    EXPECT_EQ(Raised([] { EncryptUploadText("x"); }), "-980:上传数据加密失败");
    EXPECT_EQ(Raised([&] { SaveServerCert(dir + "/never.der", U(data), 4); }), "-980:服务器证书解码失败");
    EXPECT_FALSE(fs::exists(dir + "/never.der"));
  }
}

TEST_F(CASecurityTest, LoadCAFileHasTheWholeRoomEachTime) {
  struct Case {
    size_t size;
    // The length expected in the buffer: 5000 bytes are cut to 4096, and an empty file loads
    // successfully with length 0.
    int length;
  } cases[] = {{1200, 1200}, {3000, 3000}, {5000, 4096}, {0, 0}, {4096, 4096}};
  for (const Case& c : cases) {
    std::string path = dir + "/cert" + std::to_string(c.size);
    // The fill letter depends on the size (1200 gives 'e', 3000 gives 'k', 5000 gives 'i'), so
    // bytes left from an earlier load would show.
    std::string bytes(c.size, static_cast<char>('a' + c.size % 26));
    WriteAll(path, bytes);
    ASSERT_TRUE(LoadCAFile(path));
    EXPECT_EQ(CACertLength(), c.length) << c.size;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(CACertData()), static_cast<size_t>(c.length)),
              bytes.substr(0, static_cast<size_t>(c.length)));
    // A zero follows the data even at full length, so the buffer needs at least 4097 bytes.
    EXPECT_EQ(CACertData()[c.length], 0);
  }
  EXPECT_FALSE(LoadCAFile(dir + "/missing.der"));
  EXPECT_EQ(CACertLength(), 4096);  // the last load stands
}

TEST_F(CASecurityTest, SaveServerCertTakesTheDecodedCertificateOrLeavesEverythingAsItWas) {
  std::string file = dir + "/saved.der";
  // The old file content and the loaded certificate are the two things a failed save must leave
  // untouched.
  WriteAll(file, "old");
  ASSERT_TRUE(LoadCAFile(serverDer));
  std::string der = testcerts::DerOf(loginCert.certPem);

  struct Case {
    const char* name;
    std::string text;
    const char* message;
  } failures[] = {
      {"not Base64", "@@not base64@@", "-978:服务器证书解码失败"},
      {"longer than 4096 bytes", exsim::Base64Encode(std::string(4097, 'x')), "-981:服务器证书解码失败"},
  };
  for (const Case& c : failures) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Raised([&] { SaveServerCert(file, U(c.text), static_cast<int>(c.text.size())); }), c.message);
    EXPECT_EQ(ReadAll(file), "old");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(CACertData()), static_cast<size_t>(CACertLength())), der);
  }

  // The limit counts decoded bytes: 4096 and 4097 bytes both encode to 5464 characters, so the
  // text's length cannot tell them apart. The content need not be a real certificate.
  std::string fits = exsim::Base64Encode(std::string(4096, 'y'));
  SaveServerCert(file, U(fits), static_cast<int>(fits.size()));
  EXPECT_EQ(ReadAll(file), std::string(4096, 'y'));
  EXPECT_EQ(CACertLength(), 4096);

  std::string text = exsim::Base64Encode(der);
  SaveServerCert(file, U(text), static_cast<int>(text.size()));
  EXPECT_EQ(ReadAll(file), der);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(CACertData()), static_cast<size_t>(CACertLength())), der);
  // Covers the failed saves as well as the successful ones: no temporary file may stay beside the
  // target.
  for (const auto& entry : fs::directory_iterator(dir))
    EXPECT_EQ(entry.path().filename().string().find("saved.der.tmp"), std::string::npos);
}

TEST_F(CASecurityTest, SaveBufferToFileIntoAMissingFolderRaises) {
  // Missing folders are not created, and this message carries no adapter code.
  EXPECT_EQ(Raised([] { SaveBufferToFile(dir + "/no/such/folder/f", "ab", 2); }), "保存文件失败");
  SaveBufferToFile(dir + "/plain.txt", "ab", 2);
  EXPECT_EQ(ReadAll(dir + "/plain.txt"), "ab");
}

TEST_F(CASecurityTest, ClientRandomIsOneToEightDigits) {
  std::set<AnsiString> seen;
  for (int i = 0; i < 200; ++i) {
    AnsiString r = MakeClientRandom();
    ASSERT_GE(r.size(), 1u);
    ASSERT_LE(r.size(), 8u);
    EXPECT_EQ(r.find_first_not_of("0123456789"), AnsiString::npos) << r;
    // No leading zeros, except that zero itself is "0".
    EXPECT_TRUE(r == "0" || r[0] != '0') << r;
    seen.insert(r);
  }
  // At least 191 different values in 200 draws, which tolerates nine repeats.
  EXPECT_GT(seen.size(), 190u);  // not one value per second as a time seed gives
}

TEST_F(CASecurityTest, CloseForgetsTheCertificateContextInCertificateMode) {
  CertMode = false;
  // An arbitrary nonzero value, so that clearing is visible.
  SharedCertContext = 42;
  CloseCASecurity();
  EXPECT_EQ(SharedCertContext.load(), 42);
  CertMode = true;
  CloseCASecurity();
  EXPECT_EQ(SharedCertContext.load(), 0);
  // Restores the process-wide CertMode for whatever runs next.
  ResetClientSettings();
}

}  // namespace
