// The personal certificate store over a folder of PKCS#12 and PEM files, with the name, validity
// and key-usage checks of the certificate choice.
#include "certstore.h"

#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <iconv.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace certstore {
namespace {

namespace fs = std::filesystem;

// These deleters let a BioPtr or P12Ptr release its OpenSSL object on every return path, early
// failures included.
struct BioFree {
  void operator()(BIO* b) const { BIO_free(b); }
};
using BioPtr = std::unique_ptr<BIO, BioFree>;

struct P12Free {
  void operator()(PKCS12* p) const { PKCS12_free(p); }
};
using P12Ptr = std::unique_ptr<PKCS12, P12Free>;

enum class Kind { None, Pkcs12, Pem };

// Judges by the file name alone, ignoring case, so "A.P12" is Pkcs12 whatever it holds. The lambda
// takes unsigned char because tolower is undefined for negative char values.
Kind KindOf(const fs::path& path) {
  std::string ext = path.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (ext == ".p12" || ext == ".pfx") return Kind::Pkcs12;
  if (ext == ".pem" || ext == ".crt" || ext == ".cer") return Kind::Pem;
  return Kind::None;
}

bool ReadWhole(const std::string& path, std::string* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// The BIO reads straight from the string's memory without copying it, so `bytes` must outlive the
// BIO and stay unchanged.
BioPtr MemBio(const std::string& bytes) {
  return BioPtr(BIO_new_mem_buf(bytes.data(), static_cast<int>(bytes.size())));
}

// Decodes only the outer DER structure, which takes no password; null means the bytes are not a
// PKCS#12 file.
P12Ptr ParseP12(const std::string& bytes) {
  BioPtr bio = MemBio(bytes);
  if (!bio) return nullptr;
  return P12Ptr(d2i_PKCS12_bio(bio.get(), nullptr));
}

// The password under which the file's integrity check holds: the empty one first, then
// `password`. A file without a MAC takes the first password that opens its bags.
bool MacPassword(PKCS12* p12, const std::string& password, std::string* chosen) {
  // False here looks the same as a wrong password below, so callers ask PKCS12_mac_present
  // themselves to tell the two apart.
  if (!PKCS12_mac_present(p12)) return false;
  // A null password and an empty string differ in PKCS#12: the empty string is encoded as a
  // two-byte terminator, null as no bytes at all. Files made either way exist, so both are
  // checked, and both are reported as an empty `chosen`.
  if (PKCS12_verify_mac(p12, nullptr, 0) == 1 || PKCS12_verify_mac(p12, "", 0) == 1) {
    chosen->clear();
    return true;
  }
  if (!password.empty() &&
      PKCS12_verify_mac(p12, password.c_str(), static_cast<int>(password.size())) == 1) {
    *chosen = password;
    return true;
  }
  return false;
}

// The certificates of the file's bags in file order; false when a protected part does not open.
bool P12Certs(PKCS12* p12, const std::string& pass, std::vector<X509*>* certs) {
  // The caller owns every certificate added to `certs`. On false the list may already hold those
  // of earlier parts, so the caller has to free them.
  STACK_OF(PKCS7)* safes = PKCS12_unpack_authsafes(p12);
  if (safes == nullptr) return false;
  bool ok = true;
  for (int i = 0; ok && i < sk_PKCS7_num(safes); ++i) {
    PKCS7* p7 = sk_PKCS7_value(safes, i);
    STACK_OF(PKCS12_SAFEBAG)* bags = nullptr;
    // Plain parts open without a password and encrypted ones with `pass`. A part of another type
    // is passed over and does not count as a failure.
    int nid = OBJ_obj2nid(p7->type);
    if (nid == NID_pkcs7_data) {
      bags = PKCS12_unpack_p7data(p7);
    } else if (nid == NID_pkcs7_encrypted) {
      bags = PKCS12_unpack_p7encdata(p7, pass.c_str(), static_cast<int>(pass.size()));
    } else {
      continue;
    }
    if (bags == nullptr) {
      // Leaves the loop without returning, so that `safes` is still freed below.
      ok = false;
      break;
    }
    for (int k = 0; k < sk_PKCS12_SAFEBAG_num(bags); ++k) {
      const PKCS12_SAFEBAG* bag = sk_PKCS12_SAFEBAG_value(bags, k);
      // Key bags, and certificate bags that do not hold an X.509 certificate, are skipped.
      if (PKCS12_SAFEBAG_get_nid(bag) != NID_certBag ||
          PKCS12_SAFEBAG_get_bag_nid(bag) != NID_x509Certificate)
        continue;
      // get1 hands out a reference of its own, so the certificate outlives the bags freed after
      // this loop.
      X509* cert = PKCS12_SAFEBAG_get1_cert(bag);
      if (cert != nullptr) certs->push_back(cert);
    }
    sk_PKCS12_SAFEBAG_pop_free(bags, PKCS12_SAFEBAG_free);
  }
  sk_PKCS7_pop_free(safes, PKCS7_free);
  return ok;
}

void FreeAll(std::vector<X509*>* certs) {
  for (X509* c : *certs) X509_free(c);
  certs->clear();
}

// Gives all the certificates of the file or none: whenever a part fails to open, what was gathered
// from the others is freed. The caller owns the result.
std::vector<X509*> Pkcs12File(const std::string& bytes, const std::string& password) {
  std::vector<X509*> certs;
  P12Ptr p12 = ParseP12(bytes);
  if (!p12) return certs;
  std::string pass;
  if (MacPassword(p12.get(), password, &pass)) {
    if (!P12Certs(p12.get(), pass, &certs)) FreeAll(&certs);
    return certs;
  }
  if (PKCS12_mac_present(p12.get())) return certs;  // neither password holds
  // Without a MAC, only opening the parts shows whether a password fits. The list is emptied
  // between tries: if a plain part yields one certificate and the encrypted part then fails, the
  // second try would otherwise list that certificate twice.
  for (const std::string& candidate : {std::string(), password}) {
    if (P12Certs(p12.get(), candidate, &certs)) return certs;
    FreeAll(&certs);
  }
  return certs;
}

// PEM_read_bio_X509 skips blocks of other types, such as keys, and the loop ends at the end of the
// data or at the first certificate that does not decode. The error this leaves queued is cleared
// by OpenStore.
std::vector<X509*> PemFile(const std::string& bytes) {
  std::vector<X509*> certs;
  BioPtr bio = MemBio(bytes);
  if (!bio) return certs;
  while (X509* cert = PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr)) certs.push_back(cert);
  return certs;
}

// --- names -----------------------------------------------------------------------------------

const char* KeyName(int nid) {
  // Null tells NameText to write the attribute's dotted OID instead.
  switch (nid) {
    case NID_commonName: return "CN";
    case NID_localityName: return "L";
    case NID_organizationName: return "O";
    case NID_organizationalUnitName: return "OU";
    case NID_pkcs9_emailAddress: return "E";
    case NID_countryName: return "C";
    case NID_stateOrProvinceName: return "S";
    case NID_streetAddress: return "STREET";
    case NID_title: return "T";
    case NID_givenName: return "G";
    case NID_initials: return "I";
    case NID_surname: return "SN";
    case NID_domainComponent: return "DC";
    default: return nullptr;
  }
}

std::string DottedOid(const ASN1_OBJECT* object) {
  char buffer[128];
  // The last argument asks for the numeric form. The result is the full text length even when the
  // buffer was too small, which is how truncation is noticed.
  int n = OBJ_obj2txt(buffer, sizeof buffer, object, 1);
  if (n <= 0) return std::string();
  // The buffer holds 127 characters and a NUL. A text of 128 takes this branch, gets 129 bytes and
  // is then cut back to 128 to drop the NUL.
  if (n >= static_cast<int>(sizeof buffer)) {
    std::string big(static_cast<size_t>(n) + 1, '\0');
    OBJ_obj2txt(big.data(), static_cast<int>(big.size()), object, 1);
    big.resize(static_cast<size_t>(n));
    return big;
  }
  return std::string(buffer, static_cast<size_t>(n));
}

// UTF-8 to GBK; a character without a GBK form becomes '?', as the system's conversion does.
std::string ToGbk(const std::string& utf8) {
  iconv_t cd = iconv_open("GBK", "UTF-8");
  // Where iconv does not offer this conversion, the text goes out as UTF-8.
  if (cd == reinterpret_cast<iconv_t>(-1)) return utf8;
  std::string out;
  std::string in = utf8;
  char* src = in.data();
  size_t srcLeft = in.size();
  char chunk[256];
  // iconv moves `src` and `srcLeft` past what it has converted, so each round resumes where the
  // last one stopped. Whatever reached `chunk` is kept before the result is examined.
  while (srcLeft > 0) {
    char* dst = chunk;
    size_t dstLeft = sizeof chunk;
    size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    out.append(chunk, sizeof chunk - dstLeft);
    if (r != static_cast<size_t>(-1)) break;
    // The chunk is merely full; the next round starts with an empty one.
    if (errno == E2BIG) continue;
    // Not convertible or cut short: one '?' for the character, then go on after it.
    out.push_back('?');
    // Skips at least one byte, which guarantees progress, and then the continuation bytes
    // (10xxxxxx). For F0 9F 98 80, a four-byte character outside GBK, `skip` grows to 4 and a
    // single '?' stands for it.
    size_t skip = 1;
    while (skip < srcLeft && (static_cast<unsigned char>(src[skip]) & 0xC0) == 0x80) ++skip;
    src += skip;
    srcLeft -= skip;
  }
  iconv_close(cd);
  return out;
}

// Converts whichever ASN.1 string type the name uses. A value that cannot be converted becomes
// empty, so its attribute still appears, as in "O=".
std::string ValueText(const ASN1_STRING* value) {
  unsigned char* utf8 = nullptr;
  int n = ASN1_STRING_to_UTF8(&utf8, value);
  if (n < 0) {
    ERR_clear_error();
    return std::string();
  }
  std::string text(reinterpret_cast<char*>(utf8), static_cast<size_t>(n));
  OPENSSL_free(utf8);
  return text;
}

bool NeedsQuotes(const std::string& v) {
  // Must come first: front() and back() are undefined on an empty string. An empty value stays
  // unquoted.
  if (v.empty()) return false;
  if (v.front() == ' ' || v.back() == ' ') return true;
  return v.find_first_of(",+=\"<>#;\r\n") != std::string::npos;
}

std::string Quoted(const std::string& v) {
  if (!NeedsQuotes(v)) return v;
  std::string out = "\"";
  for (char c : v) {
    // A quote inside the value is doubled, so a"b is written as "a""b".
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

std::string NameText(const X509_NAME* name) {
  if (name == nullptr) return std::string();
  int count = X509_NAME_entry_count(name);
  std::string out;
  // Relative names from the last to the first; the values of one relative name in their order.
  int end = count;
  // Entries with the same set number form one relative name. C=z, O=y, CN=x in sets 0, 1, 2 gives
  // "CN=x, O=y, C=z"; if an E entry followed CN in set 2, the text would start with "CN=x +
  // E=...".
  while (end > 0) {
    int set = X509_NAME_ENTRY_set(X509_NAME_get_entry(name, end - 1));
    int begin = end - 1;
    while (begin > 0 && X509_NAME_ENTRY_set(X509_NAME_get_entry(name, begin - 1)) == set) --begin;
    if (!out.empty()) out += ", ";
    for (int i = begin; i < end; ++i) {
      const X509_NAME_ENTRY* entry = X509_NAME_get_entry(name, i);
      if (i > begin) out += " + ";
      const ASN1_OBJECT* object = X509_NAME_ENTRY_get_object(entry);
      const char* key = KeyName(OBJ_obj2nid(object));
      out += key != nullptr ? std::string(key) : DottedOid(object);
      out += '=';
      out += Quoted(ValueText(X509_NAME_ENTRY_get_data(entry)));
    }
    end = begin;
  }
  // Conversion comes last, so quoting was decided on UTF-8, where no byte of a multi-byte
  // character can equal one of the ASCII separators.
  return ToGbk(out);
}

// Accepts a null key as no match. A mismatch leaves an OpenSSL error queued, which is cleared
// because trying several keys is normal here.
bool KeyMatches(const X509* cert, EVP_PKEY* key) {
  bool ok = key != nullptr && X509_check_private_key(cert, key) == 1;
  ERR_clear_error();
  return ok;
}

EVP_PKEY* Pkcs12Key(const std::string& bytes, const X509* cert, const std::string& password) {
  P12Ptr p12 = ParseP12(bytes);
  if (!p12) return nullptr;
  std::vector<std::string> tries;
  std::string macPass;
  // With a MAC only the password that satisfies it is tried; without one, both candidates are
  // tried in turn. The returned key belongs to the caller.
  if (PKCS12_mac_present(p12.get())) {
    if (!MacPassword(p12.get(), password, &macPass)) return nullptr;
    tries.push_back(macPass);
  } else {
    tries = {password, std::string()};
  }
  for (const std::string& pass : tries) {
    EVP_PKEY* key = nullptr;
    X509* own = nullptr;
    STACK_OF(X509)* chain = nullptr;
    // The file's own certificate and chain are released at once, since the key is compared with
    // the caller's `cert`. A key that does not match is freed before the next password is tried.
    if (PKCS12_parse(p12.get(), pass.c_str(), &key, &own, &chain) == 1) {
      X509_free(own);
      sk_X509_pop_free(chain, X509_free);
      if (KeyMatches(cert, key)) return key;
      EVP_PKEY_free(key);
    }
    ERR_clear_error();
  }
  return nullptr;
}

// OpenSSL calls this for encrypted key blocks only. It expects the length as the result and no
// terminating NUL, and at most `size` bytes may be written.
int PassCallback(char* buf, int size, int, void* user) {
  const std::string* password = static_cast<const std::string*>(user);
  int n = static_cast<int>(std::min<size_t>(password->size(), static_cast<size_t>(size)));
  std::memcpy(buf, password->data(), static_cast<size_t>(n));
  return n;
}

EVP_PKEY* PemKey(const std::string& bytes, const X509* cert, const std::string& password) {
  BioPtr bio = MemBio(bytes);
  if (!bio) return nullptr;
  std::string pass = password;
  // Every key block of the file in turn; the one that belongs to the certificate counts.
  while (true) {
    // Null means the end of the data or a key block that cannot be read with the password; either
    // ends the search.
    EVP_PKEY* key = PEM_read_bio_PrivateKey(bio.get(), nullptr, PassCallback, &pass);
    if (key == nullptr) break;
    if (KeyMatches(cert, key)) {
      ERR_clear_error();
      return key;
    }
    EVP_PKEY_free(key);
  }
  ERR_clear_error();
  return nullptr;
}

}  // namespace

// The context owns both pointers, and its deleted copy operations keep them from being freed
// twice. Both free functions accept null, so a key that was never opened needs no check.
CertContext::~CertContext() {
  X509_free(cert);
  EVP_PKEY_free(key);
}

std::string StoreFolder() {
  const char* store = std::getenv("AMBREL_CERT_STORE");
  // A variable set to an empty text counts as unset, and the same goes for HOME below. HOME then
  // gives way to the user database; if that has no folder either, the result is the relative path
  // .ambrel/certs.
  if (store != nullptr && *store != '\0') return store;
  std::string home;
  if (const char* h = std::getenv("HOME"); h != nullptr && *h != '\0') {
    home = h;
  } else if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr) {
    home = pw->pw_dir;
  }
  return (fs::path(home) / ".ambrel" / "certs").string();
}

std::vector<CertPtr> OpenStore(const std::string& folder, const std::string& password, bool* ok) {
  std::vector<CertPtr> result;
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    if (ok) *ok = false;
    return result;
  }
  std::vector<fs::path> files;
  // The error_code overloads report failures through `ec` instead of throwing. A file whose type
  // cannot be read sets only `typeError`, so it is skipped without ending the walk.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code typeError;
    if (it->is_regular_file(typeError) && KindOf(it->path()) != Kind::None) files.push_back(it->path());
  }
  if (ec) {
    if (ok) *ok = false;
    return result;
  }
  // Directory order is unspecified; sorting keeps a certificate's position in the list the same
  // from call to call while the folder is unchanged.
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    std::string bytes;
    if (!ReadWhole(file.string(), &bytes)) continue;
    std::vector<X509*> certs =
        KindOf(file) == Kind::Pkcs12 ? Pkcs12File(bytes, password) : PemFile(bytes);
    ERR_clear_error();
    for (X509* cert : certs) {
      auto context = std::make_shared<CertContext>();
      // The context takes over the reference, so the raw pointers in `certs` are not freed here.
      // `file` is what AcquirePrivateKey later reads the key from.
      context->cert = cert;
      context->file = file.string();
      result.push_back(std::move(context));
    }
  }
  if (ok) *ok = true;
  return result;
}

std::string IssuerText(const X509* cert) {
  return cert ? NameText(X509_get_issuer_name(cert)) : std::string();
}

std::string SubjectText(const X509* cert) {
  return cert ? NameText(X509_get_subject_name(cert)) : std::string();
}

bool TimeValid(const X509* cert) {
  if (cert == nullptr) return false;
  // X509_cmp_time: -1 when the time lies before (or at) now, 1 after, 0 on a bad time.
  int start = X509_cmp_time(X509_get0_notBefore(cert), nullptr);
  int end = X509_cmp_time(X509_get0_notAfter(cert), nullptr);
  // A time that cannot be read compares as 0 and fails either test, so a damaged certificate
  // counts as not valid.
  return start == -1 && end == 1;
}

bool SigningUsage(const X509* cert) {
  if (cert == nullptr) return false;
  // A negative index means that the extension is absent, which places no limit on the key.
  if (X509_get_ext_by_NID(cert, NID_key_usage, -1) < 0) return true;
  int critical = 0;
  auto* bits = static_cast<ASN1_BIT_STRING*>(X509_get_ext_d2i(cert, NID_key_usage, &critical, nullptr));
  ERR_clear_error();
  if (bits == nullptr) return false;  // present but not readable
  // Key usage numbers its bits from the top of the first octet: 0x80 is digital signature, 0x40
  // non-repudiation. An octet of 0xC0 passes, while 0x20, key encipherment alone, does not.
  bool signing = ASN1_STRING_length(bits) > 0 && (ASN1_STRING_get0_data(bits)[0] & (0x80 | 0x40)) != 0;
  ASN1_BIT_STRING_free(bits);
  return signing;
}

// Reads the store file afresh, because OpenStore keeps only certificates and no key or password.
bool AcquirePrivateKey(CertContext& context, const std::string& password) {
  if (context.cert == nullptr) return false;
  std::string bytes;
  if (!ReadWhole(context.file, &bytes)) return false;
  EVP_PKEY* key = KindOf(context.file) == Kind::Pkcs12 ? Pkcs12Key(bytes, context.cert, password)
                                                        : PemKey(bytes, context.cert, password);
  ERR_clear_error();
  if (key == nullptr) return false;
  // The earlier key is released only once the new one is open and matched, so a failed call leaves
  // the context as it was.
  EVP_PKEY_free(context.key);
  context.key = key;
  return true;
}

}  // namespace certstore
