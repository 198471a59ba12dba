// The CA adapter library: sessions over the personal store, envelopes for the server's
// certificate, the symmetric routine, signatures, the text form, the password change and the
// certificate information.
#include "Mardis.h"
#include "testcerts.h"

#include <gtest/gtest.h>
#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

namespace {

// Converts the string of DER that testcerts returns into the vector type the fixture compares with
// == and passes to Init.
Bytes CertDer(const std::string& pemFile) {
  const std::string der = testcerts::DerOf(pemFile);
  return Bytes(der.begin(), der.end());
}

// Gives null when the file can't be opened or holds no readable key. The caller owns the key and
// frees it with EVP_PKEY_free.
EVP_PKEY* ReadKey(const std::string& pemFile) {
  FILE* f = std::fopen(pemFile.c_str(), "rb");
  EVP_PKEY* key = f ? PEM_read_PrivateKey(f, nullptr, nullptr, nullptr) : nullptr;
  if (f) std::fclose(f);
  return key;
}

// An RSA key and a self-signed certificate for it, as DER.
struct RsaServer {
  EVP_PKEY* key = nullptr;
  Bytes der;
  RsaServer() {
    key = EVP_RSA_gen(2048);
    X509* cert = X509_new();
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 7);
    // The offsets are seconds from now, so the certificate is valid from its making for one hour.
    X509_gmtime_adj(X509_getm_notBefore(cert), 0);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_NAME_add_entry_by_txt(X509_get_subject_name(cert), "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("rsa server"), -1, -1, 0);
    // Issuer and subject are the same name and the signature below is made with the certificate's
    // own key, which is what makes it self-signed.
    X509_set_issuer_name(cert, X509_get_subject_name(cert));
    X509_set_pubkey(cert, key);
    X509_sign(cert, key, EVP_sha256());
    // With a null target i2d_X509 only reports the length. The second call writes the bytes and
    // moves its pointer past them, hence the copy p instead of der.data() itself.
    int n = i2d_X509(cert, nullptr);
    der.resize(static_cast<size_t>(n));
    unsigned char* p = der.data();
    i2d_X509(cert, &p);
    X509_free(cert);
  }
  // The struct owns the key, so a copy of it would free the key twice; the suite holds it by
  // pointer.
  ~RsaServer() { EVP_PKEY_free(key); }
};

// Opens an envelope with the recipient's key, as a peer does; empty optional-like flag on failure.
bool OpenWithKey(const Bytes& der, EVP_PKEY* key, std::string* plain, int* contentType = nullptr) {
  const unsigned char* p = der.data();
  CMS_ContentInfo* cms = d2i_CMS_ContentInfo(nullptr, &p, static_cast<long>(der.size()));
  if (cms == nullptr) return false;
  // Set before the decryption is tried, so the type is reported even when the key doesn't fit.
  if (contentType) *contentType = OBJ_obj2nid(CMS_get0_type(cms));
  BIO* out = BIO_new(BIO_s_mem());
  // Without a recipient certificate OpenSSL tries the key on the envelope's recipients instead of
  // looking one up by issuer and serial.
  bool ok = CMS_decrypt(cms, key, nullptr, nullptr, out, CMS_BINARY) == 1;
  char* data = nullptr;
  // The data still belongs to the BIO, so it must be copied into plain before BIO_free.
  long n = BIO_get_mem_data(out, &data);
  plain->assign(data, n > 0 ? static_cast<size_t>(n) : 0);
  BIO_free(out);
  CMS_ContentInfo_free(cms);
  return ok;
}

// Keys, certificates and the store folder are made once and shared by the tests, so a test that
// changes a store file has to work on a copy. The session handle and the record belong to one
// test.
class MardisTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir = testcerts::TempDir("mardis");
    store = dir + "/store";
    fs::create_directories(store);
    ca = testcerts::MakeAuthority(dir, "Mardis Test CA");
    server = testcerts::MakeServer(ca, dir);
    testcerts::ClientOptions o;
    o.password = "c3rt-pass";
    client = testcerts::MakeClient(ca, dir, "trader", o);
    fs::copy_file(client.p12, store + "/trader.p12");
    fs::copy_file(ca.certPem, store + "/ca.pem");  // a certificate without a key
    serverDer = CertDer(server.certPem);
    clientDer = CertDer(client.certPem);
    rsa = new RsaServer;
  }
  static void TearDownTestSuite() {
    delete rsa;
    fs::remove_all(dir);
  }
  // Set anew before each test, because some tests point the variable at another folder and leave
  // it there.
  void SetUp() override { setenv("AMBREL_CERT_STORE", store.c_str(), 1); }
  void TearDown() override {
    // A test that closes its last session itself sets handle to 0, so it isn't closed a second
    // time here. A session left open by a failed ASSERT is closed here too.
    if (handle != 0) Close(handle);
  }

  // Starts a session with a fresh record and returns Init's code, 0 for success. It doesn't close
  // an earlier session: a test that opens twice calls Close first, or the old handle is lost.
  int Open(const Bytes& serverCert, const char* password = "c3rt-pass") {
    record = CAInitRecord{1, 1, {}, 0};
    return Init(&handle, &record, password, serverCert.data(), static_cast<int32_t>(serverCert.size()), 0);
  }
  // Runs a buffer operation with the given room.
  static int Run(int (*op)(int32_t, CABuffer*), int32_t h, const Bytes& in, Bytes* out, int room) {
    // Clears out before the operation reads in, so the two must be different vectors. The extra
    // byte keeps the pointer valid for a room of 0; the operation is told only of room.
    out->assign(static_cast<size_t>(room) + 1, 0);
    CABuffer b{const_cast<unsigned char*>(in.data()), static_cast<int32_t>(in.size()), out->data(), room};
    int code = op(h, &b);
    // outputLength goes in as the room and comes back as the length written. On failure out keeps
    // its full size and is of no use.
    if (code == 0) out->resize(static_cast<size_t>(b.outputLength));
    return code;
  }
  static int Codec(int (*op)(CABuffer*), const std::string& in, std::string* out, int room) {
    // Filled with a value other than 0, so that the check for the NUL after Encode proves that it
    // was written.
    Bytes o(static_cast<size_t>(room) + 1, 0xEE);
    CABuffer b{reinterpret_cast<unsigned char*>(const_cast<char*>(in.data())), static_cast<int32_t>(in.size()),
               o.data(), room};
    int code = op(&b);
    if (code == 0) {
      out->assign(reinterpret_cast<const char*>(o.data()), static_cast<size_t>(b.outputLength));
      if (op == Encode) {
        // The NUL isn't counted in outputLength: "abc" gives length 4 and the NUL stands at index
        // 4.
        EXPECT_EQ(o[static_cast<size_t>(b.outputLength)], 0);
      }
    }
    return code;
  }

  static inline std::string dir, store;
  static inline testcerts::Authority ca;
  static inline testcerts::Issued server, client;
  static inline Bytes serverDer, clientDer;
  static inline RsaServer* rsa = nullptr;
  int32_t handle = 0;
  CAInitRecord record{};
};

TEST_F(MardisTest, InitOpensTheStoreCertificateAndHandsItOut) {
  ASSERT_EQ(Open(serverDer), 0);
  EXPECT_NE(handle, 0);
  ASSERT_EQ(record.certLength, static_cast<int32_t>(clientDer.size()));
  EXPECT_EQ(Bytes(record.cert, record.cert + record.certLength), clientDer);
  EXPECT_EQ(Close(handle), 0);
  EXPECT_EQ(Close(handle), MARDIS_ERR_ARGUMENT);  // gone
  handle = 0;
}

TEST_F(MardisTest, InitFailures) {
  // 0x30 is the DER tag of a SEQUENCE, with which a certificate begins too, so the first byte
  // alone doesn't give the garbage away.
  Bytes garbage(300, 0x30);
  struct Case {
    const char* name;
    const char* password;
    const Bytes* serverCert;
    bool missingStore;
    int code;
  } cases[] = {
      {"wrong password", "wrong", &serverDer, false, MARDIS_ERR_PASSWORD},
      {"empty password", "", &serverDer, false, MARDIS_ERR_PASSWORD},
      {"no store", "c3rt-pass", &serverDer, true, MARDIS_ERR_STORE},
      {"no server certificate", "c3rt-pass", nullptr, false, MARDIS_ERR_SERVER_CERT},
      {"server certificate unreadable", "c3rt-pass", &garbage, false, MARDIS_ERR_SERVER_CERT},
  };
  Bytes zeros(4096, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.missingStore) setenv("AMBREL_CERT_STORE", (dir + "/nowhere").c_str(), 1);
    // Reset so that the check after Open shows that a failed Init hands out no session.
    handle = 0;
    EXPECT_EQ(Open(c.serverCert ? *c.serverCert : zeros, c.password), c.code);
    EXPECT_EQ(handle, 0);
    setenv("AMBREL_CERT_STORE", store.c_str(), 1);
  }
  // The certificate is also cut to 10 bytes, yet the null handle pointer is what decides the code.
  EXPECT_EQ(Init(nullptr, &record, "c3rt-pass", serverDer.data(), 10, 0), MARDIS_ERR_ARGUMENT);
}

TEST_F(MardisTest, EncryptMakesAnAuthenticatedEnvelopeThePeerOpens) {
  EVP_PKEY* ecKey = ReadKey(server.keyPem);
  struct Case {
    const char* name;
    const Bytes* cert;
    EVP_PKEY* key;
  } cases[] = {{"EC server", &serverDer, ecKey}, {"RSA server", &rsa->der, rsa->key}};
  for (const Case& c : cases) {
    for (const std::string& text : {std::string(), std::string("zuser,dd2e8281191d777770898e9e34ac2ce1,NO MAC!,1,42,1,sreserve"),
                                    std::string(5000, 'x')}) {
      SCOPED_TRACE(std::string(c.name) + " " + std::to_string(text.size()));
      // A session is bound to the server certificate given to Init, so each recipient needs a
      // session of its own.
      ASSERT_EQ(Open(*c.cert), 0);
      Bytes in(text.begin(), text.end()), out;
      // Room for half as much again plus 2048: 5000 bytes get 9548, none get 2048. The fixed rooms
      // in other tests follow the same sum: 2049 for 1 byte, 2051 for 2, 2057 for 6.
      int room = static_cast<int>(in.size()) * 3 / 2 + 2048;
      ASSERT_EQ(Run(Encrypt, handle, in, &out, room), 0);
      Close(handle);
      handle = 0;
      std::string plain;
      int type = 0;
      ASSERT_TRUE(OpenWithKey(out, c.key, &plain, &type));
      EXPECT_EQ(type, NID_id_smime_ct_authEnvelopedData);
      EXPECT_EQ(plain, text);
    }
  }
  // Nobody else opens it.
  ASSERT_EQ(Open(serverDer), 0);
  Bytes out;
  ASSERT_EQ(Run(Encrypt, handle, Bytes{'a'}, &out, 2049), 0);
  std::string plain;
  EXPECT_FALSE(OpenWithKey(out, rsa->key, &plain));
  EVP_PKEY_free(ecKey);
}

TEST_F(MardisTest, RsaRecipientsGetOaep) {
  ASSERT_EQ(Open(rsa->der), 0);
  Bytes out;
  ASSERT_EQ(Run(Encrypt, handle, Bytes{'a', 'b'}, &out, 2051), 0);
  const unsigned char* p = out.data();
  CMS_ContentInfo* cms = d2i_CMS_ContentInfo(nullptr, &p, static_cast<long>(out.size()));
  ASSERT_NE(cms, nullptr);
  // The list and the algorithm read from it belong to cms, so cms is freed only after the last
  // check.
  STACK_OF(CMS_RecipientInfo)* infos = CMS_get0_RecipientInfos(cms);
  ASSERT_EQ(sk_CMS_RecipientInfo_num(infos), 1);
  X509_ALGOR* alg = nullptr;
  // This call works only for key transport recipients, the RSA kind; an envelope for an EC key
  // would fail here.
  ASSERT_EQ(CMS_RecipientInfo_ktri_get0_algs(sk_CMS_RecipientInfo_value(infos, 0), nullptr, nullptr, &alg), 1);
  const ASN1_OBJECT* oid = nullptr;
  X509_ALGOR_get0(&oid, nullptr, nullptr, alg);
  EXPECT_EQ(OBJ_obj2nid(oid), NID_rsaesOaep);
  CMS_ContentInfo_free(cms);
}

TEST_F(MardisTest, DataOperationsRefuseTooSmallARoomAndUnknownSessions) {
  ASSERT_EQ(Open(serverDer), 0);
  Bytes out;
  EXPECT_EQ(Run(Encrypt, handle, Bytes(10, 'a'), &out, 100), MARDIS_ERR_ROOM);
  EXPECT_EQ(Run(Sign, handle, Bytes(10, 'a'), &out, 20), MARDIS_ERR_ROOM);
  // Only one session is open, so this number matches none. The room is ample, which leaves the
  // handle as the reason for the refusal.
  EXPECT_EQ(Run(Encrypt, handle + 1000, Bytes(10, 'a'), &out, 3000), MARDIS_ERR_ARGUMENT);
  EXPECT_EQ(Run(Decrypt, handle + 1000, Bytes(10, 'a'), &out, 3000), MARDIS_ERR_ARGUMENT);
  EXPECT_EQ(Encrypt(handle, nullptr), MARDIS_ERR_ARGUMENT);
}

TEST_F(MardisTest, DecryptOpensWhatWasMadeForTheUser) {
  ASSERT_EQ(Open(clientDer), 0);  // the "server" is the user himself
  Bytes in{'s', 'e', 'c', 'r', 'e', 't'}, sealed, opened;
  ASSERT_EQ(Run(Encrypt, handle, in, &sealed, 2057), 0);
  ASSERT_EQ(Run(Decrypt, handle, sealed, &opened, 600), 0);
  EXPECT_EQ(opened, in);
  // One flipped bit must end in an error, not in altered plain text.
  sealed[sealed.size() / 2] ^= 1;
  EXPECT_EQ(Run(Decrypt, handle, sealed, &opened, 600), MARDIS_ERR_DECRYPT);
  Close(handle);
  ASSERT_EQ(Open(serverDer), 0);
  Bytes forServer;
  // Encrypt uses the server's certificate but Decrypt the user's key, so a session can't open its
  // own envelopes unless both are the same person, as above.
  ASSERT_EQ(Run(Encrypt, handle, in, &forServer, 2057), 0);
  EXPECT_EQ(Run(Decrypt, handle, forServer, &opened, 600), MARDIS_ERR_DECRYPT);
}

TEST_F(MardisTest, SymmetricRoutineRoundTripsAndDetectsTampering) {
  ASSERT_EQ(Open(serverDer), 0);
  // Does what Run does for operations that also take a key; 100 spare bytes cover the 44 that
  // sealing adds.
  auto run = [&](int (*op)(int32_t, const char*, CABuffer*), const char* key, const Bytes& in, Bytes* out) {
    out->assign(in.size() + 100, 0);
    CABuffer b{const_cast<unsigned char*>(in.data()), static_cast<int32_t>(in.size()), out->data(),
               static_cast<int32_t>(out->size())};
    int code = op(handle, key, &b);
    if (code == 0) out->resize(static_cast<size_t>(b.outputLength));
    return code;
  };
  for (const Bytes& in : {Bytes{}, Bytes{'1', '2', '3', '4', '5', '6', '7', '8', '9'}}) {
    Bytes sealed, opened, again;
    ASSERT_EQ(run(DESEncrypt, "12345678abcd", in, &sealed), 0);
    // The overhead is fixed: an empty input gives 44 bytes, nine give 53.
    EXPECT_EQ(sealed.size(), in.size() + 44);
    ASSERT_EQ(run(DESEncrypt, "12345678abcd", in, &again), 0);
    EXPECT_NE(sealed, again);  // fresh salt and nonce
    ASSERT_EQ(run(DESDecrypt, "12345678abcd", sealed, &opened), 0);
    EXPECT_EQ(opened, in);
    // The keys differ only in the twelfth character, so a routine that used just the first eight,
    // the length of a DES key, would fail this check.
    EXPECT_EQ(run(DESDecrypt, "12345678abce", sealed, &opened), MARDIS_ERR_DECRYPT);
    sealed.back() ^= 0x80;
    EXPECT_EQ(run(DESDecrypt, "12345678abcd", sealed, &opened), MARDIS_ERR_DECRYPT);
  }
  Bytes out;
  EXPECT_EQ(run(DESEncrypt, "", Bytes{'a'}, &out), MARDIS_ERR_ARGUMENT);
  // 20 bytes are fewer than the 44 of sealed empty input, so this can't be a sealed text.
  EXPECT_EQ(run(DESDecrypt, "k", Bytes(20, 0), &out), MARDIS_ERR_DECRYPT);
}

TEST_F(MardisTest, SignaturesVerifyOnlyForTheServerCertificate) {
  ASSERT_EQ(Open(clientDer), 0);  // verifying against the user's own certificate
  Bytes data{'d', 'e', 'a', 'l'}, signature;
  ASSERT_EQ(Run(Sign, handle, data, &signature, 4096), 0);
  EXPECT_EQ(VerifySign(handle, data.data(), 4, signature.data(), static_cast<int32_t>(signature.size())), 0);
  Bytes other{'d', 'e', 'a', 'r'};
  EXPECT_EQ(VerifySign(handle, other.data(), 4, signature.data(), static_cast<int32_t>(signature.size())),
            MARDIS_ERR_SIGNATURE);
  // Bytes that aren't a signature at all get the same code as one that doesn't match.
  EXPECT_EQ(VerifySign(handle, data.data(), 4, data.data(), 4), MARDIS_ERR_SIGNATURE);
  Close(handle);
  ASSERT_EQ(Open(serverDer), 0);  // a signature by someone else than the server
  EXPECT_EQ(VerifySign(handle, data.data(), 4, signature.data(), static_cast<int32_t>(signature.size())),
            MARDIS_ERR_SIGNATURE);
}

TEST_F(MardisTest, EncodeIsBase64WithANul) {
  struct Case {
    std::string in, text;
  } cases[] = {{"abc", "YWJj"}, {"ab", "YWI="}, {"a", "YQ=="}, {"", ""},
               {std::string("\0\xff\x10", 3), "AP8Q"}};
  for (const Case& c : cases) {
    std::string text, back;
    // Whole groups of three give four characters each, and the 8 covers a last partial group and
    // the NUL: "ab" gets 0 + 8 and needs 5.
    int room = static_cast<int>(c.in.size()) / 3 * 4 + 8;
    ASSERT_EQ(Codec(Encode, c.in, &text, room), 0) << c.text;
    EXPECT_EQ(text, c.text);
    ASSERT_EQ(Codec(Decode, text, &back, static_cast<int>(text.size()) + 512), 0);
    EXPECT_EQ(back, c.in);
  }
  std::string out;
  EXPECT_EQ(Codec(Encode, "abc", &out, 4), MARDIS_ERR_ROOM);  // no room for the NUL
}

TEST_F(MardisTest, DecodeSkipsWhiteSpaceAndRefusesOtherText) {
  std::string out;
  ASSERT_EQ(Codec(Decode, "YW\r\nJj", &out, 600), 0);
  EXPECT_EQ(out, "abc");
  // In order: an incomplete group of four, a letter after padding, a character outside the
  // alphabet, and a further group after the padding.
  for (const char* bad : {"YWJ", "YW=j", "Y!Jj", "YQ==YQ=="}) {
    EXPECT_EQ(Codec(Decode, bad, &out, 600), MARDIS_ERR_TEXT) << bad;
  }
  // Eight characters decode to six bytes, one more than the room.
  EXPECT_EQ(Codec(Decode, "YWJjYWJj", &out, 5), MARDIS_ERR_ROOM);
}

TEST_F(MardisTest, ChangePasswordRewritesTheStoreFile) {
  // The change rewrites the .p12 file, so it is made on a copy; with the shared store, later tests
  // could no longer open it with their password.
  std::string copyStore = dir + "/store2";
  fs::create_directories(copyStore);
  fs::copy_file(client.p12, copyStore + "/trader.p12", fs::copy_options::overwrite_existing);
  setenv("AMBREL_CERT_STORE", copyStore.c_str(), 1);
  ASSERT_EQ(Open(serverDer), 0);
  EXPECT_EQ(ChangePassword(handle, "wrong", "n3w"), MARDIS_ERR_CHANGE);
  // Succeeds with the old password, which also shows that the refused change before it left the
  // password alone.
  ASSERT_EQ(ChangePassword(handle, "c3rt-pass", "n3w"), 0);
  Close(handle);
  handle = 0;
  EXPECT_EQ(Open(serverDer, "c3rt-pass"), MARDIS_ERR_PASSWORD);
  ASSERT_EQ(Open(serverDer, "n3w"), 0);
  EXPECT_EQ(Bytes(record.cert, record.cert + record.certLength), clientDer);
  EXPECT_EQ(std::distance(fs::directory_iterator(copyStore), fs::directory_iterator()), 1);  // no leftovers
}

TEST_F(MardisTest, CertificateInformation) {
  ASSERT_EQ(Open(serverDer), 0);
  auto info = [&](int item, int room, std::string* text) {
    std::vector<char> buf(static_cast<size_t>(room) + 1, 0);
    // length carries the room in and the text's length out, as outputLength does in CABuffer.
    int32_t length = room;
    int code = GetCertInfo(handle, item, buf.data(), &length);
    if (code == 0) text->assign(buf.data(), static_cast<size_t>(length));
    return code;
  };
  std::string subject, issuer, serial, from, until;
  ASSERT_EQ(info(MARDIS_INFO_SUBJECT, 256, &subject), 0);
  EXPECT_NE(subject.find("CN=trader"), std::string::npos) << subject;
  ASSERT_EQ(info(MARDIS_INFO_ISSUER, 256, &issuer), 0);
  EXPECT_NE(issuer.find("CN=Mardis Test CA"), std::string::npos) << issuer;
  ASSERT_EQ(info(MARDIS_INFO_SERIAL, 256, &serial), 0);
  EXPECT_EQ(serial.find_first_not_of("0123456789ABCDEF"), std::string::npos);
  ASSERT_EQ(info(MARDIS_INFO_NOT_BEFORE, 256, &from), 0);
  ASSERT_EQ(info(MARDIS_INFO_NOT_AFTER, 256, &until), 0);
  EXPECT_EQ(from.size(), 14u);
  // Compared as text, which agrees with time only while the format has a fixed width and runs from
  // the year down.
  EXPECT_LT(from, until);
  // "CN=trader" alone takes nine characters, so five can't hold the subject.
  EXPECT_EQ(info(MARDIS_INFO_SUBJECT, 5, &subject), MARDIS_ERR_ROOM);
  EXPECT_EQ(info(99, 256, &subject), MARDIS_ERR_ARGUMENT);
}

}  // namespace
