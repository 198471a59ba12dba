// The certificate store: name texts, validity, key usage, store listing and private keys.
#include "certstore.h"
#include "testcerts.h"

#include <gtest/gtest.h>
#include <openssl/objects.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

namespace fs = std::filesystem;

namespace {

struct X509Free {
  void operator()(X509* x) const { X509_free(x); }
};
using CertHolder = std::unique_ptr<X509, X509Free>;

// Returns the first certificate in a PEM file, or an empty holder if the file can't be opened or
// holds none that parses.
CertHolder ReadCert(const std::string& pemFile) {
  FILE* f = std::fopen(pemFile.c_str(), "rb");
  if (f == nullptr) return nullptr;
  X509* cert = PEM_read_X509(f, nullptr, nullptr, nullptr);
  std::fclose(f);
  return CertHolder(cert);
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

struct Entry {
  const char* field;  // short name or dotted OID
  std::string value;  // UTF-8
  bool sameRdn = false;
};

// A certificate object whose issuer is made of the entries in encoding order.
CertHolder WithIssuer(const std::vector<Entry>& entries) {
  // Only the issuer gets filled in; there is no signature, key or validity, so the result fits the
  // name tests alone.
  CertHolder cert(X509_new());
  X509_NAME* name = X509_NAME_new();
  for (const Entry& e : entries) {
    ASN1_OBJECT* object = OBJ_txt2obj(e.field, 0);
    EXPECT_NE(object, nullptr) << e.field;
    // Position -1 appends. A last argument of 0 starts a new relative name, while -1 joins the
    // entry to the previous one.
    EXPECT_EQ(1, X509_NAME_add_entry_by_OBJ(name, object, MBSTRING_UTF8,
                                            reinterpret_cast<const unsigned char*>(e.value.data()),
                                            static_cast<int>(e.value.size()), -1, e.sameRdn ? -1 : 0));
    ASN1_OBJECT_free(object);
  }
  // Copies the name, so the local one still has to be freed.
  X509_set_issuer_name(cert.get(), name);
  X509_NAME_free(name);
  return cert;
}

// A u8 literal is made of char8_t and can't initialise a std::string; its bytes are taken over
// unchanged up to the terminating zero.
std::string U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// Makes one certificate authority for the whole suite and a fresh folder for each test. Client
// issues from that authority into the test's folder, so tests share the issuer but no client
// files.
class CertStore : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    caDir_ = new std::string(testcerts::TempDir("certstore_ca_"));
    ca_ = new testcerts::Authority(testcerts::MakeAuthority(*caDir_, "Ambrel Test CA"));
  }
  static void TearDownTestSuite() {
    fs::remove_all(*caDir_);
    delete ca_;
    delete caDir_;
  }
  void SetUp() override { dir_ = testcerts::TempDir("certstore_"); }
  void TearDown() override { fs::remove_all(dir_); }

  testcerts::Issued Client(const std::string& stem, const testcerts::ClientOptions& options = {}) {
    return testcerts::MakeClient(*ca_, dir_, stem, options);
  }

  static std::string* caDir_;
  static testcerts::Authority* ca_;
  std::string dir_;
};

std::string* CertStore::caDir_ = nullptr;
testcerts::Authority* CertStore::ca_ = nullptr;

TEST_F(CertStore, IssuerAndSubjectFromLastEncodedToFirst) {
  CertHolder cert = ReadCert(Client("c").certPem);
  ASSERT_TRUE(cert);
  EXPECT_EQ(certstore::IssuerText(cert.get()), "CN=Ambrel Test CA, O=Ambrel Test, C=CN");
  EXPECT_EQ(certstore::SubjectText(cert.get()), "CN=trader, O=Ambrel Test, C=CN");
}

TEST_F(CertStore, ChineseNamesComeOutInGbk) {
  // The literals below are GBK; testcerts writes the names as UTF-8 strings.
  std::string caDir = testcerts::TempDir("certstore_cnca_");
  testcerts::Authority ca = testcerts::MakeAuthority(caDir, "测试根证书");
  testcerts::ClientOptions options;
  options.commonName = U8(u8"张三");
  CertHolder cert = ReadCert(testcerts::MakeClient(ca, dir_, "cn", options).certPem);
  // Removed before the ASSERT, which on failure would leave the function with the folder still
  // there.
  fs::remove_all(caDir);
  ASSERT_TRUE(cert);
  const std::string issuer = certstore::IssuerText(cert.get());
  EXPECT_EQ(issuer, "CN=测试根证书, O=Ambrel Test, C=CN");
  // Skips the three bytes of CN= and compares two characters of two bytes each, so this check does
  // not depend on how the literals above are encoded.
  EXPECT_EQ(issuer.substr(3, 4), "\xB2\xE2\xCA\xD4");  // 测试 in GBK
  EXPECT_EQ(certstore::SubjectText(cert.get()), "CN=张三, O=Ambrel Test, C=CN");
}

// Some keys differ from OpenSSL's short names: ST becomes S and GN becomes G. An attribute without
// a key of its own shows its dotted number, even serialNumber, whose name OpenSSL knows.
TEST(CertStoreNames, KeysOfEveryKnownAttributeAndDottedOthers) {
  const std::vector<std::pair<const char*, std::string>> table = {
      {"CN", "CN"}, {"L", "L"}, {"O", "O"}, {"OU", "OU"}, {"emailAddress", "E"}, {"C", "C"},
      {"ST", "S"}, {"street", "STREET"}, {"title", "T"}, {"GN", "G"}, {"initials", "I"},
      {"SN", "SN"}, {"DC", "DC"}, {"serialNumber", "2.5.4.5"}, {"1.2.3.4", "1.2.3.4"},
  };
  for (const auto& [field, key] : table) {
    // Two letters, because OpenSSL accepts a country value only at that length and the same value
    // has to fit every row.
    CertHolder cert = WithIssuer({{field, "XY"}});
    EXPECT_EQ(certstore::IssuerText(cert.get()), key + "=XY") << field;
  }
}

// A value is quoted if it holds one of the special characters or a line break, or if it begins or
// ends with a space; a space inside does not matter. Quotes within the value are doubled, so say
// "hi" becomes "say ""hi""".
TEST(CertStoreNames, QuotingOfValues) {
  const std::vector<std::pair<std::string, std::string>> table = {
      {"plain text", "plain text"},
      {"a,b", "\"a,b\""},
      {"a+b", "\"a+b\""},
      {"a=b", "\"a=b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"<x>", "\"<x>\""},
      {"#1", "\"#1\""},
      {"a;b", "\"a;b\""},
      {"line\nbreak", "\"line\nbreak\""},
      {"cr\rhere", "\"cr\rhere\""},
      {" lead", "\" lead\""},
      {"trail ", "\"trail \""},
      {"in side", "in side"},
  };
  for (const auto& [value, shown] : table) {
    CertHolder cert = WithIssuer({{"O", value}});
    EXPECT_EQ(certstore::IssuerText(cert.get()), "O=" + shown) << value;
  }
}

// The relative names are reversed, but O and OU inside one keep their order here and are joined by
// a plus sign. A name without entries gives an empty text.
TEST(CertStoreNames, MultiValuedRelativeNameAndEmptyName) {
  CertHolder cert = WithIssuer({{"C", "CN"}, {"O", "Org"}, {"OU", "Desk", true}, {"CN", "x"}});
  EXPECT_EQ(certstore::IssuerText(cert.get()), "CN=x, O=Org + OU=Desk, C=CN");
  CertHolder empty = WithIssuer({});
  EXPECT_EQ(certstore::IssuerText(empty.get()), "");
}

// The character takes four bytes in UTF-8 yet gives a single question mark, so the replacement
// goes by character and not by byte.
TEST(CertStoreNames, CharacterWithoutGbkFormBecomesQuestionMark) {
  CertHolder cert = WithIssuer({{"CN", U8(u8"a\U0001F600b")}});
  EXPECT_EQ(certstore::IssuerText(cert.get()), "CN=a?b");
}

TEST_F(CertStore, ValidityWindow) {
  struct Case {
    const char* stem;
    // Days counted from the time of the run, so the cases don't age: expired ended a day ago,
    // future starts in two days.
    int notBefore, notAfter;
    bool valid;
  };
  for (const Case& c : {Case{"current", -1, 365, true}, Case{"expired", -30, -1, false},
                        Case{"future", 2, 30, false}}) {
    testcerts::ClientOptions options;
    options.notBeforeDays = c.notBefore;
    options.notAfterDays = c.notAfter;
    CertHolder cert = ReadCert(Client(c.stem, options).certPem);
    ASSERT_TRUE(cert);
    EXPECT_EQ(certstore::TimeValid(cert.get()), c.valid) << c.stem;
  }
}

// Either digitalSignature or nonRepudiation is enough, also beside another usage. An empty usage
// counts as fit for signing, while keyEncipherment alone does not.
TEST_F(CertStore, KeyUsageForSigning) {
  struct Case {
    const char* usage;
    bool signing;
  };
  for (const Case& c : {Case{"digitalSignature", true}, Case{"nonRepudiation", true},
                        Case{"keyEncipherment", false}, Case{"", true},
                        Case{"keyEncipherment,nonRepudiation", true}}) {
    testcerts::ClientOptions options;
    options.keyUsage = c.usage;
    // The stem ku is used again in each pass, so the certificate is read into memory before the
    // next pass writes its files.
    CertHolder cert = ReadCert(Client("ku", options).certPem);
    ASSERT_TRUE(cert);
    EXPECT_EQ(certstore::SigningUsage(cert.get()), c.signing) << "'" << c.usage << "'";
  }
}

TEST_F(CertStore, ListsP12AndPemFilesInNameOrderAndPassesOverUnreadableOnes) {
  const std::string store = dir_ + "/store";
  fs::create_directory(store);
  auto subjectOf = [](const std::string& pem) { return certstore::SubjectText(ReadCert(pem).get()); };

  testcerts::ClientOptions a;
  a.commonName = "alice";
  testcerts::Issued alice = Client("alice", a);
  fs::copy_file(alice.p12, store + "/b_alice.P12");

  testcerts::ClientOptions b;
  b.commonName = "bob";
  testcerts::Issued bob = Client("bob", b);
  // One PEM file with two certificates and a key between them.
  WriteAll(store + "/a_two.pem", ReadAll(bob.certPem) + ReadAll(bob.keyPem) + ReadAll(alice.certPem));

  testcerts::ClientOptions c;
  c.commonName = "carol";
  // This file is listed under both passwords tried below, so a file with an empty password opens
  // whatever password is given.
  c.password = "";
  fs::copy_file(Client("carol", c).p12, store + "/c_carol.pfx");

  testcerts::ClientOptions d;
  d.commonName = "dave";
  d.password = "other";
  fs::copy_file(Client("dave", d).p12, store + "/d_dave.p12");  // another password: passed over

  WriteAll(store + "/e_garbage.p12", "not a pkcs12 file");
  WriteAll(store + "/f_garbage.cer", "-----BEGIN CERTIFICATE-----\nAAAA\n-----END CERTIFICATE-----\n");
  WriteAll(store + "/g_empty.crt", "");
  fs::copy_file(bob.certPem, store + "/h_notes.txt");  // not a store file
  fs::create_directory(store + "/i_folder.pem");

  bool ok = false;
  std::vector<certstore::CertPtr> certs = certstore::OpenStore(store, "1234", &ok);
  EXPECT_TRUE(ok);
  // Two from a_two.pem and one each from b_alice.P12 and c_carol.pfx. Alice appears twice, as
  // equal certificates from different files are not merged.
  ASSERT_EQ(certs.size(), 4u);
  EXPECT_EQ(certstore::SubjectText(certs[0]->cert), subjectOf(bob.certPem));
  EXPECT_EQ(certstore::SubjectText(certs[1]->cert), subjectOf(alice.certPem));
  EXPECT_EQ(certstore::SubjectText(certs[2]->cert), subjectOf(alice.certPem));
  EXPECT_EQ(certstore::SubjectText(certs[3]->cert), "CN=carol, O=Ambrel Test, C=CN");
  EXPECT_EQ(certs[0]->file, store + "/a_two.pem");
  EXPECT_EQ(certs[1]->file, store + "/a_two.pem");
  EXPECT_EQ(certs[2]->file, store + "/b_alice.P12");
  EXPECT_EQ(certs[3]->file, store + "/c_carol.pfx");
  // Listing loads no private key, not even from files that hold one; AcquirePrivateKey does that
  // on request.
  for (const auto& cert : certs) EXPECT_EQ(cert->key, nullptr);

  // With the other password, dave opens and the files protected by "1234" do not.
  std::vector<certstore::CertPtr> other = certstore::OpenStore(store, "other", &ok);
  ASSERT_EQ(other.size(), 4u);
  EXPECT_EQ(other[2]->file, store + "/c_carol.pfx");
  EXPECT_EQ(other[3]->file, store + "/d_dave.p12");
}

// Both folders give an empty list, and only ok tells the missing one from the empty one. Before
// each call it holds the opposite value, which shows that it is written both times.
TEST_F(CertStore, MissingFolderGivesEmptyListAndNotOk) {
  bool ok = true;
  EXPECT_TRUE(certstore::OpenStore(dir_ + "/missing", "1234", &ok).empty());
  EXPECT_FALSE(ok);
  EXPECT_TRUE(certstore::OpenStore(dir_, "1234", &ok).empty());
  EXPECT_TRUE(ok);
}

TEST_F(CertStore, PrivateKeyWithRightAndWrongPassword) {
  const std::string store = dir_ + "/store";
  fs::create_directory(store);
  fs::copy_file(Client("key").p12, store + "/key.p12");
  std::vector<certstore::CertPtr> certs = certstore::OpenStore(store, "1234");
  ASSERT_EQ(certs.size(), 1u);
  EXPECT_FALSE(certstore::AcquirePrivateKey(*certs[0], "wrong"));
  // A failed try leaves the entry without a key, and the same entry can be tried again.
  EXPECT_EQ(certs[0]->key, nullptr);
  EXPECT_TRUE(certstore::AcquirePrivateKey(*certs[0], "1234"));
  ASSERT_NE(certs[0]->key, nullptr);
  EXPECT_EQ(X509_check_private_key(certs[0]->cert, certs[0]->key), 1);
}

TEST_F(CertStore, PrivateKeyOfPemFiles) {
  const std::string store = dir_ + "/store";
  fs::create_directory(store);
  testcerts::Issued one = Client("one");
  testcerts::Issued two = Client("two");
  WriteAll(store + "/a_with_key.pem", ReadAll(one.certPem) + ReadAll(one.keyPem));
  WriteAll(store + "/b_foreign_key.pem", ReadAll(two.certPem) + ReadAll(one.keyPem));
  WriteAll(store + "/c_cert_only.pem", ReadAll(two.certPem));
  std::vector<certstore::CertPtr> certs = certstore::OpenStore(store, "");
  ASSERT_EQ(certs.size(), 3u);
  // The key in the PEM file opens with an arbitrary password, so the password does not matter for
  // it.
  EXPECT_TRUE(certstore::AcquirePrivateKey(*certs[0], "any"));
  EXPECT_FALSE(certstore::AcquirePrivateKey(*certs[1], "any"));  // the key is another certificate's
  EXPECT_FALSE(certstore::AcquirePrivateKey(*certs[2], "any"));
}

// The environment belongs to the whole process, so both variables are put back for later tests.
// The checks are EXPECT and not ASSERT, because a failed ASSERT would return before the restoring.
TEST(CertStoreFolder, EnvironmentThenHome) {
  // Copies the value, as the pointer from getenv may not survive a later setenv, and keeps an
  // unset variable apart from an empty one.
  auto saved = [](const char* name) -> std::optional<std::string> {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
  };
  auto restore = [](const char* name, const std::optional<std::string>& v) {
    if (v) setenv(name, v->c_str(), 1);
    else unsetenv(name);
  };
  std::optional<std::string> store = saved("AMBREL_CERT_STORE"), home = saved("HOME");
  setenv("AMBREL_CERT_STORE", "/some/store", 1);
  EXPECT_EQ(certstore::StoreFolder(), "/some/store");
  unsetenv("AMBREL_CERT_STORE");
  setenv("HOME", "/home/trader", 1);
  EXPECT_EQ(certstore::StoreFolder(), "/home/trader/.ambrel/certs");
  restore("AMBREL_CERT_STORE", store);
  restore("HOME", home);
}

}  // namespace
