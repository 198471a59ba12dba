// Test certificates made with the OpenSSL library: EC P-256 keys, X.509 v3 certificates, PEM and
// PKCS#12 files.
//
// Names given to these functions are UTF-8; a name that is not valid UTF-8 is taken as GBK (the
// form of the narrow literals of the tests) and converted, so both u8"..." and "..." work.
#include "testcerts.h"

#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <iconv.h>
#include <stdlib.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace testcerts {
namespace {

// Makes keys and X.509 certificates with OpenSSL and writes them out as PEM and PKCS#12 files.
// MakeAuthority comes first: the other makers read the CA certificate and key back from the paths
// it returned, so those files must still exist. Each maker fills a certificate with MakeCert, adds
// its extensions and signs last, because the signature covers everything before it. OpenSSL
// objects are held in Ptr, so they are freed when a failure throws std::runtime_error.
// PrivateNetworkCerts runs the same steps once per process and shares the resulting folder.
struct Deleter {
  void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
  void operator()(X509* p) const { X509_free(p); }
  void operator()(X509_NAME* p) const { X509_NAME_free(p); }
  void operator()(X509_EXTENSION* p) const { X509_EXTENSION_free(p); }
  void operator()(PKCS12* p) const { PKCS12_free(p); }
  void operator()(BIO* p) const { BIO_free(p); }
};
// The pointer type selects the overload of Deleter, so one alias serves each OpenSSL type listed
// there. A null Ptr frees nothing.
template <typename T>
using Ptr = std::unique_ptr<T, Deleter>;

// Throws with the oldest error in OpenSSL's queue appended, or with the bare text when the queue
// is empty.
[[noreturn]] void Fail(const std::string& what) {
  std::string text = "testcerts: " + what;
  unsigned long code = ERR_get_error();
  if (code != 0) {
    char buffer[256];
    ERR_error_string_n(code, buffer, sizeof buffer);
    text += ": ";
    text += buffer;
  }
  // Entries left in the queue would otherwise turn up in the message of a later, unrelated
  // failure.
  ERR_clear_error();
  throw std::runtime_error(text);
}

bool ValidUtf8(const std::string& s) {
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t more;
    // The lead byte gives the number of continuation bytes. The GBK pair D6 D0 is refused this
    // way: D6 asks for one continuation byte, but D0 & C0 is C0, not 80.
    if (c < 0x80) more = 0;
    else if (c >= 0xC2 && c <= 0xDF) more = 1;
    else if ((c & 0xF0) == 0xE0) more = 2;
    else if (c >= 0xF0 && c <= 0xF4) more = 3;
    else return false;
    // A sequence cut short by the end of the string: with size 3, i 2 and more 1, 3 >= 3 refuses
    // it before the loop would index past the last byte.
    if (i + more >= s.size() && more != 0) return false;
    for (size_t k = 1; k <= more; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += more + 1;
  }
  return true;
}

// Valid UTF-8, plain ASCII and the empty name included, comes back unchanged, so converting a name
// twice does no harm.
std::string ToUtf8(const std::string& name) {
  if (ValidUtf8(name)) return name;
  // GB18030 is a superset of GBK, so GBK names decode with it.
  iconv_t cd = iconv_open("UTF-8", "GB18030");
  if (cd == reinterpret_cast<iconv_t>(-1)) Fail("iconv_open");
  std::string in = name;
  // A two-byte GBK character becomes at most three UTF-8 bytes, so four per input byte is room
  // enough.
  std::string out(in.size() * 4 + 4, '\0');
  char* src = in.data();
  size_t srcLeft = in.size();
  char* dst = out.data();
  size_t dstLeft = out.size();
  size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
  iconv_close(cd);
  if (r == static_cast<size_t>(-1)) Fail("name is neither UTF-8 nor GBK");
  // dstLeft counts the unused bytes. For the pair D6 D0 the buffer has 12 bytes, 9 stay unused and
  // 3 are kept.
  out.resize(out.size() - dstLeft);
  return out;
}

Ptr<EVP_PKEY> NewKey() {
  // P-256: made in microseconds, where an RSA key takes a good part of a second.
  EVP_PKEY* key = EVP_EC_gen("P-256");
  if (key == nullptr) Fail("EC key generation");
  return Ptr<EVP_PKEY>(key);
}

// C, O, CN in encoding order: shown last-encoded first as "CN=<cn>, O=Ambrel Test, C=CN".
Ptr<X509_NAME> MakeName(const std::string& commonName) {
  Ptr<X509_NAME> name(X509_NAME_new());
  if (!name) Fail("X509_NAME_new");
  auto add = [&](const char* field, const std::string& value) {
    // The -1 and 0 append each entry as a separate name component at the end, so the order of the
    // add calls is the encoding order.
    if (!X509_NAME_add_entry_by_txt(name.get(), field, MBSTRING_UTF8,
                                    reinterpret_cast<const unsigned char*>(value.data()),
                                    static_cast<int>(value.size()), -1, 0))
      Fail(std::string("name entry ") + field);
  };
  add("C", "CN");
  add("O", "Ambrel Test");
  add("CN", ToUtf8(commonName));
  return name;
}

// Takes value in OpenSSL's configuration syntax. The context supplies both certificates: "hash" is
// computed from the subject's public key and "keyid:always" copies the issuer's subject key
// identifier. MakeCert must therefore have set the key, and the issuer must already carry that
// identifier. For a self-signed certificate both arguments are the same.
void AddExtension(X509* cert, X509* issuer, int nid, const std::string& value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  Ptr<X509_EXTENSION> ext(X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str()));
  if (!ext) Fail("extension " + value);
  // X509_add_ext stores a copy, so ext still owns and frees its own object.
  if (!X509_add_ext(cert, ext.get(), -1)) Fail("X509_add_ext");
}

// Random serials keep certificates of one CA apart. The two masks make the first octet an odd
// value from 0x01 to 0x7F (0x80 becomes 0x01, 0xFF becomes 0x7F), so the number encodes in exactly
// nine octets.
void SetSerial(X509* cert) {
  unsigned char bytes[9];
  if (RAND_bytes(bytes, sizeof bytes) != 1) Fail("RAND_bytes");
  bytes[0] &= 0x7F;  // positive
  bytes[0] |= 0x01;  // no leading zero octet
  BIGNUM* bn = BN_bin2bn(bytes, sizeof bytes, nullptr);
  if (bn == nullptr || BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert)) == nullptr) {
    // bn is a raw pointer and Fail throws, so it is released first; BN_free accepts null.
    BN_free(bn);
    Fail("serial number");
  }
  BN_free(bn);
}

// A certificate for subjectKey named commonName; self-signed when issuerCert is null.
Ptr<X509> MakeCert(EVP_PKEY* subjectKey, const std::string& commonName, X509* issuerCert,
                   int notBeforeDays, int notAfterDays) {
  Ptr<X509> cert(X509_new());
  if (!cert) Fail("X509_new");
  // The version field counts from zero: 2 means v3, the version that allows extensions.
  if (!X509_set_version(cert.get(), 2)) Fail("X509_set_version");
  SetSerial(cert.get());
  // Offsets are in seconds from now: -1 day gives -86400, a start in the past, so the certificate
  // is valid at once. A negative notAfterDays gives one that has already expired.
  if (!X509_gmtime_adj(X509_getm_notBefore(cert.get()), static_cast<long>(notBeforeDays) * 86400) ||
      !X509_gmtime_adj(X509_getm_notAfter(cert.get()), static_cast<long>(notAfterDays) * 86400))
    Fail("validity");
  Ptr<X509_NAME> subject = MakeName(commonName);
  if (!X509_set_subject_name(cert.get(), subject.get())) Fail("subject");
  // This pointer belongs to the issuer certificate or to subject and must not be freed here;
  // X509_set_issuer_name copies the name.
  X509_NAME* issuerName = issuerCert ? X509_get_subject_name(issuerCert) : subject.get();
  if (!X509_set_issuer_name(cert.get(), issuerName)) Fail("issuer");
  if (!X509_set_pubkey(cert.get(), subjectKey)) Fail("public key");
  // Still unsigned: the caller adds the extensions and then calls Sign.
  return cert;
}

// key is the issuer's private key, not the subject's. X509_sign returns the signature length,
// hence the test for <= 0. SHA-256 suits the P-256 CA keys, which also sign the Ed25519
// certificate; an Ed25519 signing key would need a null digest.
void Sign(X509* cert, EVP_PKEY* key) {
  if (X509_sign(cert, key, EVP_sha256()) <= 0) Fail("X509_sign");
}

void WriteFile(const std::string& path, const std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) throw std::runtime_error("testcerts: cannot write " + path);
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose stands first so that it runs even after a short write. It also flushes the buffer, so a
  // full disk may show up only here.
  ok = std::fclose(f) == 0 && ok;
  if (!ok) throw std::runtime_error("testcerts: cannot write " + path);
}

template <typename F>
std::string ToBio(F write) {
  Ptr<BIO> bio(BIO_new(BIO_s_mem()));
  if (!bio || !write(bio.get())) Fail("BIO write");
  char* data = nullptr;
  // data points into the BIO's own memory, so the bytes are copied into the string before bio is
  // freed on return.
  long n = BIO_get_mem_data(bio.get(), &data);
  return std::string(data, static_cast<size_t>(n));
}

std::string CertPem(X509* cert) {
  return ToBio([&](BIO* b) { return PEM_write_bio_X509(b, cert) == 1; });
}

std::string KeyPem(EVP_PKEY* key) {
  return ToBio([&](BIO* b) {
    // The null cipher leaves the key unencrypted, which lets ReadKey load it without a passphrase.
    return PEM_write_bio_PrivateKey(b, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
  });
}

// The key and its certificate only: the store lists every certificate of a file.
std::string P12Bytes(X509* cert, EVP_PKEY* key, const std::string& password, const std::string& friendly) {
  // The zeros choose the library's default algorithms and iteration counts.
  Ptr<PKCS12> p12(PKCS12_create(password.c_str(), friendly.c_str(), key, cert, nullptr, 0, 0, 0, 0, 0));
  if (!p12) Fail("PKCS12_create");
  return ToBio([&](BIO* b) { return i2d_PKCS12_bio(b, p12.get()) == 1; });
}

std::string Join(const std::string& dir, const std::string& file) {
  return (std::filesystem::path(dir) / file).string();
}

Ptr<X509> ReadCert(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) throw std::runtime_error("testcerts: cannot read " + path);
  X509* cert = PEM_read_X509(f, nullptr, nullptr, nullptr);
  std::fclose(f);
  if (cert == nullptr) Fail("read " + path);
  return Ptr<X509>(cert);
}

Ptr<EVP_PKEY> ReadKey(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) throw std::runtime_error("testcerts: cannot read " + path);
  EVP_PKEY* key = PEM_read_PrivateKey(f, nullptr, nullptr, nullptr);
  std::fclose(f);
  if (key == nullptr) Fail("read " + path);
  return Ptr<EVP_PKEY>(key);
}

// Files are named from the stem: "login" gives login.crt.pem, login.key.pem and login.p12. Reusing
// a stem in the same folder overwrites the earlier files.
Issued Write(X509* cert, EVP_PKEY* key, const std::string& dir, const std::string& stem,
             const std::string& password, const std::string& friendly) {
  Issued issued;
  issued.certPem = Join(dir, stem + ".crt.pem");
  issued.keyPem = Join(dir, stem + ".key.pem");
  issued.p12 = Join(dir, stem + ".p12");
  WriteFile(issued.certPem, CertPem(cert));
  WriteFile(issued.keyPem, KeyPem(key));
  WriteFile(issued.p12, P12Bytes(cert, key, password, friendly));
  return issued;
}

}  // namespace

Authority MakeAuthority(const std::string& dir, const std::string& name) {
  Ptr<EVP_PKEY> key = NewKey();
  Ptr<X509> cert = MakeCert(key.get(), name, nullptr, -1, 3650);
  AddExtension(cert.get(), cert.get(), NID_basic_constraints, "critical,CA:TRUE");
  AddExtension(cert.get(), cert.get(), NID_key_usage, "critical,keyCertSign,cRLSign,digitalSignature");
  // The certificates signed later take their authority key identifier from this one; without it
  // "keyid:always" fails.
  AddExtension(cert.get(), cert.get(), NID_subject_key_identifier, "hash");
  Sign(cert.get(), key.get());
  Authority ca;
  ca.name = name;
  // The file names are fixed, so a second authority in the same folder replaces the first; give
  // each its own folder.
  ca.certPem = Join(dir, "ca.crt.pem");
  ca.keyPem = Join(dir, "ca.key.pem");
  WriteFile(ca.certPem, CertPem(cert.get()));
  WriteFile(ca.keyPem, KeyPem(key.get()));
  return ca;
}

Issued MakeServer(const Authority& ca, const std::string& dir, const std::string& fileStem) {
  Ptr<X509> caCert = ReadCert(ca.certPem);
  Ptr<EVP_PKEY> caKey = ReadKey(ca.keyPem);
  Ptr<EVP_PKEY> key = NewKey();
  Ptr<X509> cert = MakeCert(key.get(), "localhost", caCert.get(), -1, 825);
  AddExtension(cert.get(), caCert.get(), NID_basic_constraints, "critical,CA:FALSE");
  AddExtension(cert.get(), caCert.get(), NID_key_usage, "critical,digitalSignature");
  AddExtension(cert.get(), caCert.get(), NID_ext_key_usage, "serverAuth");
  // Clients match the host against these entries, so both the address and the name are listed.
  AddExtension(cert.get(), caCert.get(), NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
  AddExtension(cert.get(), caCert.get(), NID_subject_key_identifier, "hash");
  AddExtension(cert.get(), caCert.get(), NID_authority_key_identifier, "keyid:always");
  Sign(cert.get(), caKey.get());
  return Write(cert.get(), key.get(), dir, fileStem, ClientOptions{}.password, "localhost");
}

Issued MakeClient(const Authority& ca, const std::string& dir, const std::string& fileStem,
                  const ClientOptions& options) {
  Ptr<X509> caCert = ReadCert(ca.certPem);
  Ptr<EVP_PKEY> caKey = ReadKey(ca.keyPem);
  Ptr<EVP_PKEY> key = NewKey();
  Ptr<X509> cert = MakeCert(key.get(), options.commonName, caCert.get(), options.notBeforeDays, options.notAfterDays);
  AddExtension(cert.get(), caCert.get(), NID_basic_constraints, "CA:FALSE");
  // An empty keyUsage omits the extension altogether, which leaves the key's use unrestricted
  // rather than forbidding every use.
  if (!options.keyUsage.empty())
    AddExtension(cert.get(), caCert.get(), NID_key_usage, "critical," + options.keyUsage);
  AddExtension(cert.get(), caCert.get(), NID_ext_key_usage, "clientAuth");
  AddExtension(cert.get(), caCert.get(), NID_subject_key_identifier, "hash");
  AddExtension(cert.get(), caCert.get(), NID_authority_key_identifier, "keyid:always");
  Sign(cert.get(), caKey.get());
  return Write(cert.get(), key.get(), dir, fileStem, options.password, ToUtf8(options.commonName));
}

std::string TempDir(const std::string& prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
  // mkdtemp replaces the six X's in place, so pattern then holds the path of the created folder.
  // Removing it is up to the caller.
  if (mkdtemp(pattern.data()) == nullptr)
    throw std::runtime_error("testcerts: mkdtemp failed for " + pattern);
  return pattern;
}

Issued MakeSignOnly(const Authority& ca, const std::string& dir, const std::string& fileStem) {
  Ptr<X509> caCert = ReadCert(ca.certPem);
  Ptr<EVP_PKEY> caKey = ReadKey(ca.keyPem);
  Ptr<EVP_PKEY> key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"));
  if (!key) Fail("Ed25519 key generation");
  Ptr<X509> cert = MakeCert(key.get(), "sign only", caCert.get(), -1, 365);
  AddExtension(cert.get(), caCert.get(), NID_key_usage, "critical,digitalSignature");
  Sign(cert.get(), caKey.get());
  return Write(cert.get(), key.get(), dir, fileStem, ClientOptions{}.password, "sign only");
}

std::string DerOf(const std::string& certPem) {
  Ptr<X509> cert = ReadCert(certPem);
  unsigned char* der = nullptr;
  // With der null, i2d_X509 allocates the buffer itself, and it must be released with
  // OPENSSL_free.
  int n = i2d_X509(cert.get(), &der);
  if (n <= 0) Fail("i2d_X509");
  std::string bytes(reinterpret_cast<char*>(der), static_cast<size_t>(n));
  OPENSSL_free(der);
  return bytes;
}

namespace {
struct PrivateNetworkFolder {
  std::string dir;
  PrivateNetwork net;
  // The CA comes before the two certificates it signs, and the store folder must exist before the
  // trader's file is copied into it.
  PrivateNetworkFolder() {
    dir = TempDir("privnet");
    net.ca = MakeAuthority(dir, "Private Network CA");
    net.login = MakeServer(net.ca, dir, "login");
    net.store = Join(dir, "store");
    std::filesystem::create_directories(net.store);
    ClientOptions trader;
    trader.commonName = "private network trader";
    net.trader = MakeClient(net.ca, dir, "trader", trader);
    std::filesystem::copy_file(net.trader.p12, Join(net.store, "trader.p12"));
  }
  ~PrivateNetworkFolder() {
    std::error_code ec;
    // The error_code overload reports a failed removal without throwing, which in a destructor
    // would end the process.
    std::filesystem::remove_all(dir, ec);
  }
};
}  // namespace

const PrivateNetwork& PrivateNetworkCerts() {
  // Built on the first call, with concurrent first callers waiting for it. The folder is deleted
  // during static destruction, so the returned paths must not be used after that.
  static PrivateNetworkFolder folder;
  return folder.net;
}

void InstallServerCert(const PrivateNetwork& net, const std::string& folder) {
  WriteFile(Join(folder, "server.der"), DerOf(net.login.certPem));
}

}  // namespace testcerts
