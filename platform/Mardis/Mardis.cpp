// The CA adapter library over OpenSSL 3 and the personal certificate store.
#include "Mardis.h"

#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/cms.h>
#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/pkcs12.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "certstore.h"

namespace {

// Turns an OpenSSL free function into a stateless deleter type, so that each alias below releases
// its object on every early return.
template <class T, void (*F)(T*)>
struct Deleter {
  void operator()(T* p) const { F(p); }
};
using X509Ptr = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using BioPtr = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;
using CmsPtr = std::unique_ptr<CMS_ContentInfo, Deleter<CMS_ContentInfo, CMS_ContentInfo_free>>;
using CipherCtxPtr = std::unique_ptr<EVP_CIPHER_CTX, Deleter<EVP_CIPHER_CTX, EVP_CIPHER_CTX_free>>;
using KeyPtr = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using P12Ptr = std::unique_ptr<PKCS12, Deleter<PKCS12, PKCS12_free>>;

// Frees the elements along with the stack, which fits a chain whose certificates belong to the
// holder. A stack that merely borrows its certificates must not be put in a CertStackPtr.
struct CertStackFree {
  void operator()(STACK_OF(X509)* s) const { sk_X509_pop_free(s, X509_free); }
};
using CertStackPtr = std::unique_ptr<STACK_OF(X509), CertStackFree>;

using Bytes = std::vector<unsigned char>;

// What a handle stands for: the user's own certificate and key for decrypting and signing, and the
// other side's certificate for encrypting and verifying. Erasing the map entry drops both.
struct Session {
  certstore::CertPtr user;  // with its key
  X509Ptr server;
};

// One lock over the session table and every operation: the adapter is called from one
// thread, and the lock keeps a Close from pulling a session out from under another call.
std::mutex lock;
std::map<int32_t, Session> sessions;
// The handle given out last. Init moves on from it before use, so handles are positive and 0 is
// never valid.
int32_t lastHandle = 0;

// The caller must already hold the lock and keep it while using the pointer, since a Close would
// destroy the Session behind it.
Session* Find(int32_t handle) {
  auto it = sessions.find(handle);
  return it == sessions.end() ? nullptr : &it->second;
}

// outputLength is the capacity of output on entry and becomes the size of the result on success. A
// null input is accepted only with length 0, while output must be non-null even for an empty
// result.
bool ValidBuffer(const CABuffer* b) {
  return b != nullptr && b->inputLength >= 0 && (b->input != nullptr || b->inputLength == 0) &&
         b->output != nullptr && b->outputLength >= 0;
}

// Hands the result to the caller's output when it fits.
int Deliver(const Bytes& result, CABuffer* b) {
  // When the result is too large neither output nor outputLength is touched, so the caller learns
  // that the room was short but not how much is needed.
  if (result.size() > static_cast<size_t>(b->outputLength)) return MARDIS_ERR_ROOM;
  if (!result.empty()) std::memcpy(b->output, result.data(), result.size());
  // The cast cannot overflow, because the size was just found to be no larger than an int32_t
  // capacity. No terminator is added to the bytes.
  b->outputLength = static_cast<int32_t>(result.size());
  return MARDIS_OK;
}

// The BIO reads the caller's memory in place, so that memory must outlive it. Empty input gets the
// address of a static byte, because BIO_new_mem_buf refuses a null pointer even when the length is
// 0.
BioPtr InputBio(const CABuffer* b) {
  static const unsigned char empty = 0;
  const void* data = b->inputLength > 0 ? static_cast<const void*>(b->input) : &empty;
  return BioPtr(BIO_new_mem_buf(data, b->inputLength));
}

// Copies the bytes out, since the pointer from BIO_get_mem_data belongs to the BIO and dies with
// it. An empty BIO gives an empty vector, not an error.
Bytes BioBytes(BIO* bio) {
  char* data = nullptr;
  long n = BIO_get_mem_data(bio, &data);
  if (n <= 0) return {};
  return Bytes(data, data + n);
}

// Encodes in two passes: the first call only measures, the second writes. The second gets a copy
// of the data pointer because i2d functions advance the pointer they are given.
bool CmsDer(CMS_ContentInfo* cms, Bytes* out) {
  int n = i2d_CMS_ContentInfo(cms, nullptr);
  if (n <= 0) return false;
  out->resize(static_cast<size_t>(n));
  unsigned char* p = out->data();
  return i2d_CMS_ContentInfo(cms, &p) == n;
}

CmsPtr CmsFromDer(const unsigned char* data, int32_t length) {
  const unsigned char* p = data;
  return CmsPtr(d2i_CMS_ContentInfo(nullptr, &p, length));
}

// --- envelopes --------------------------------------------------------------------------------

// Chooses the content-key transport of the recipient: OAEP with SHA-256 for RSA, the SHA-256
// KDF for ECDH; other key types keep the CMS defaults of their kind.
bool TuneRecipient(CMS_RecipientInfo* ri, X509* recipient) {
  // This context exists because the recipient was added with CMS_KEY_PARAM; without that flag
  // there would be nothing to tune.
  EVP_PKEY_CTX* pctx = CMS_RecipientInfo_get0_pkey_ctx(ri);
  EVP_PKEY* pub = X509_get0_pubkey(recipient);
  if (pctx == nullptr || pub == nullptr) return false;
  if (EVP_PKEY_is_a(pub, "RSA")) {
    return EVP_PKEY_CTX_set_rsa_padding(pctx, RSA_PKCS1_OAEP_PADDING) > 0 &&
           EVP_PKEY_CTX_set_rsa_oaep_md(pctx, EVP_sha256()) > 0 &&
           EVP_PKEY_CTX_set_rsa_mgf1_md(pctx, EVP_sha256()) > 0;
  }
  if (EVP_PKEY_is_a(pub, "EC")) return EVP_PKEY_CTX_set_ecdh_kdf_md(pctx, EVP_sha256()) > 0;
  return true;
}

// Encrypts the input for one recipient with AES-256-GCM and delivers the CMS structure as DER. The
// order is fixed: start a partial structure, add and tune the recipient, then finalise.
int Envelope(X509* recipient, CABuffer* b) {
  BioPtr in = InputBio(b);
  if (!in) return MARDIS_ERR_ENCRYPT;
  // CMS_PARTIAL keeps the call from consuming the input before a recipient is present. CMS_BINARY
  // leaves the bytes as they are, with no line-end conversion.
  CmsPtr cms(CMS_encrypt(nullptr, in.get(), EVP_aes_256_gcm(), CMS_BINARY | CMS_PARTIAL));
  if (!cms) return MARDIS_ERR_ENCRYPT;
  CMS_RecipientInfo* ri = CMS_add1_recipient_cert(cms.get(), recipient, CMS_KEY_PARAM);
  if (ri == nullptr || !TuneRecipient(ri, recipient)) return MARDIS_ERR_ENCRYPT;
  // The content is read and encrypted here, so the recipient's parameters have to be settled by
  // now.
  if (CMS_final(cms.get(), in.get(), nullptr, CMS_BINARY) != 1) return MARDIS_ERR_ENCRYPT;
  Bytes der;
  if (!CmsDer(cms.get(), &der)) return MARDIS_ERR_ENCRYPT;
  return Deliver(der, b);
}

// Passing the user's certificate makes CMS_decrypt pick the recipient entry that matches it.
// Plaintext gathers in a memory BIO and reaches the caller only after the whole decryption has
// succeeded.
int OpenEnvelope(const certstore::CertContext& user, CABuffer* b) {
  CmsPtr cms = CmsFromDer(b->input, b->inputLength);
  if (!cms) return MARDIS_ERR_DECRYPT;
  BioPtr out(BIO_new(BIO_s_mem()));
  if (!out || CMS_decrypt(cms.get(), user.key, user.cert, nullptr, out.get(), CMS_BINARY) != 1)
    return MARDIS_ERR_DECRYPT;
  return Deliver(BioBytes(out.get()), b);
}

// --- symmetric protection under a caller's key ---------------------------------------------------

constexpr size_t kSalt = 16, kNonce = 12, kTag = 16, kKey = 32;
// Part of the key derivation on both sides: changing this text makes everything sealed before
// unreadable.
constexpr char kInfo[] = "Mardis symmetric key";

// Derives a 32-byte AES key from the key text and a 16-byte salt with HKDF-SHA256. The text counts
// up to its terminating NUL, and the info string goes in without its own. The final check on n
// insists that the full key length was produced.
bool DeriveKey(const char* keyText, const unsigned char* salt, unsigned char* key) {
  EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_HKDF, nullptr);
  if (ctx == nullptr) return false;
  size_t n = kKey;
  bool ok = EVP_PKEY_derive_init(ctx) > 0 && EVP_PKEY_CTX_set_hkdf_md(ctx, EVP_sha256()) > 0 &&
            EVP_PKEY_CTX_set1_hkdf_salt(ctx, salt, kSalt) > 0 &&
            EVP_PKEY_CTX_set1_hkdf_key(ctx, reinterpret_cast<const unsigned char*>(keyText),
                                       static_cast<int>(std::strlen(keyText))) > 0 &&
            EVP_PKEY_CTX_add1_hkdf_info(ctx, reinterpret_cast<const unsigned char*>(kInfo),
                                        static_cast<int>(sizeof kInfo - 1)) > 0 &&
            EVP_PKEY_derive(ctx, key, &n) > 0 && n == kKey;
  EVP_PKEY_CTX_free(ctx);
  return ok;
}

// Writes salt, nonce, ciphertext and tag one after another, which is the layout Unseal takes
// apart. The overhead is 16 + 12 + 16 = 44 bytes, so 100 bytes of input need 144 bytes of output
// room.
int Seal(const char* keyText, CABuffer* b) {
  size_t n = static_cast<size_t>(b->inputLength);
  Bytes out(kSalt + kNonce + n + kTag);
  // One random draw fills the salt and the nonce together, as they are adjacent. Fresh values for
  // each call give the same key text a different AES key and nonce each time, and GCM must not
  // repeat a nonce under one key.
  if (RAND_bytes(out.data(), static_cast<int>(kSalt + kNonce)) != 1) return MARDIS_ERR_RANDOM;
  unsigned char key[kKey];
  if (!DeriveKey(keyText, out.data(), key)) return MARDIS_ERR_ENCRYPT;
  CipherCtxPtr ctx(EVP_CIPHER_CTX_new());
  int len = 0;
  // GCM ciphertext is as long as its plaintext, so the tag belongs at offset 28 + n. The final
  // call writes no bytes in this mode, and the tag can be fetched only after it.
  bool ok = ctx && EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key, out.data() + kSalt) == 1 &&
            (n == 0 || EVP_EncryptUpdate(ctx.get(), out.data() + kSalt + kNonce, &len, b->input,
                                         static_cast<int>(n)) == 1) &&
            EVP_EncryptFinal_ex(ctx.get(), out.data() + kSalt + kNonce + n, &len) == 1 &&
            EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTag, out.data() + kSalt + kNonce + n) == 1;
  OPENSSL_cleanse(key, sizeof key);
  if (!ok) return MARDIS_ERR_ENCRYPT;
  return Deliver(out, b);
}

// Reverses Seal. Input under 44 bytes cannot hold salt, nonce and tag and is refused before the
// subtraction, which would otherwise wrap around; exactly 44 bytes means an empty plaintext.
int Unseal(const char* keyText, CABuffer* b) {
  size_t total = static_cast<size_t>(b->inputLength);
  if (total < kSalt + kNonce + kTag) return MARDIS_ERR_DECRYPT;
  size_t n = total - kSalt - kNonce - kTag;
  const unsigned char* salt = b->input;
  const unsigned char* nonce = salt + kSalt;
  const unsigned char* text = nonce + kNonce;
  unsigned char tag[kTag];
  std::memcpy(tag, text + n, kTag);
  unsigned char key[kKey];
  if (!DeriveKey(keyText, salt, key)) return MARDIS_ERR_DECRYPT;
  // The extra byte keeps the vector non-empty when n is 0, so the pointers handed to OpenSSL stay
  // valid. The resize below takes it off again.
  Bytes out(n + 1);
  CipherCtxPtr ctx(EVP_CIPHER_CTX_new());
  int len = 0;
  // The expected tag must be set before the final call, because that is where GCM compares it.
  // Until then the decrypted bytes are unauthenticated.
  bool ok = ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key, nonce) == 1 &&
            (n == 0 || EVP_DecryptUpdate(ctx.get(), out.data(), &len, text, static_cast<int>(n)) == 1) &&
            EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTag, tag) == 1 &&
            EVP_DecryptFinal_ex(ctx.get(), out.data() + n, &len) == 1;
  OPENSSL_cleanse(key, sizeof key);
  out.resize(n);
  // A wrong key text and altered data both end here. The unauthenticated plaintext is wiped and
  // never reaches the caller.
  if (!ok) {
    OPENSSL_cleanse(out.data(), out.size());
    return MARDIS_ERR_DECRYPT;
  }
  return Deliver(out, b);
}

// --- store file ---------------------------------------------------------------------------------

bool ReadWhole(const std::string& path, std::string* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// Replaces the file by the bytes in one step: a temporary file beside it, then a rename.
bool ReplaceFile(const std::string& path, const Bytes& bytes) {
  // The temporary name shares the target's folder, and so its file system, which rename needs to
  // replace the file atomically. mkstemp fills in the X's and creates the file readable and
  // writable by its owner only.
  std::string temp = path + ".XXXXXX";
  int fd = mkstemp(temp.data());
  if (fd < 0) return false;
  size_t done = 0;
  // write may accept fewer bytes than asked, so the loop continues from where it stopped. An error
  // or a zero return leaves done short, which the next check treats as failure.
  while (done < bytes.size()) {
    ssize_t w = write(fd, bytes.data() + done, bytes.size() - done);
    if (w <= 0) break;
    done += static_cast<size_t>(w);
  }
  // Flushing before the rename keeps the name from pointing at contents that have not yet reached
  // the disk.
  bool ok = done == bytes.size() && fsync(fd) == 0;
  // close stands first so that it runs even when an earlier step failed.
  ok = close(fd) == 0 && ok;
  if (ok) ok = std::rename(temp.c_str(), path.c_str()) == 0;
  // On failure only the temporary file is removed; the old file is still in place under its name.
  if (!ok) unlink(temp.c_str());
  return ok;
}

// Gives 14 digits, year to second, in UTC. struct tm counts years from 1900 and months from 0, so
// tm_year 131 prints as 2031 and tm_mon 0 as 01. A missing or unreadable time gives an empty
// string, which GetCertInfo reports as an error.
std::string Asn1Time14(const ASN1_TIME* t) {
  struct tm tm {};
  if (t == nullptr || ASN1_TIME_to_tm(t, &tm) != 1) return std::string();
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d", tm.tm_year + 1900, tm.tm_mon + 1,
                tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
  return text;
}

// BN_bn2hex returns uppercase digits without a prefix, in memory that must go back through
// OPENSSL_free. Failure gives an empty string.
std::string SerialHex(const X509* cert) {
  BIGNUM* bn = ASN1_INTEGER_to_BN(X509_get0_serialNumber(cert), nullptr);
  if (bn == nullptr) return std::string();
  char* hex = BN_bn2hex(bn);
  std::string text = hex != nullptr ? hex : "";
  OPENSSL_free(hex);
  BN_free(bn);
  return text;
}

}  // namespace

extern "C" {

// Opens a session: finds the user's certificate, parses the server's, copies the user's
// certificate into the record and only then issues a handle. The handle is written on success
// alone.
MARDIS_API int Init(int32_t* handle, CAInitRecord* record, const char* password,
                    const unsigned char* serverCert, int32_t serverCertLength, int32_t /*reserved*/) {
  if (handle == nullptr || record == nullptr || password == nullptr || serverCertLength < 0 ||
      (serverCert == nullptr && serverCertLength > 0))
    return MARDIS_ERR_ARGUMENT;
  std::lock_guard<std::mutex> guard(lock);
  bool opened = false;
  std::vector<certstore::CertPtr> certs = certstore::OpenStore(certstore::StoreFolder(), password, &opened);
  if (!opened) return MARDIS_ERR_STORE;
  certstore::CertPtr user;
  // The first certificate whose private key opens with the password wins, so store order decides
  // between several. An empty store ends in the same password error as a wrong password.
  for (const certstore::CertPtr& c : certs) {
    if (certstore::AcquirePrivateKey(*c, password)) {
      user = c;
      break;
    }
  }
  // Failed attempts leave entries in OpenSSL's per-thread error queue; they are cleared so that
  // later calls do not find them.
  ERR_clear_error();
  if (!user) return MARDIS_ERR_PASSWORD;
  const unsigned char* p = serverCert;
  // A zero length leaves server null and is answered as a bad server certificate. Asking for the
  // public key here also rejects a certificate whose key OpenSSL cannot decode, before Encrypt
  // depends on it.
  X509Ptr server(serverCertLength > 0 ? d2i_X509(nullptr, &p, serverCertLength) : nullptr);
  ERR_clear_error();
  if (!server || X509_get0_pubkey(server.get()) == nullptr) return MARDIS_ERR_SERVER_CERT;
  // Measured first, so that a certificate too large for the record's fixed array is refused
  // without writing into it.
  int n = i2d_X509(user->cert, nullptr);
  if (n <= 0 || n > static_cast<int>(sizeof record->cert)) return MARDIS_ERR_CERT_CONTENT;
  unsigned char* out = record->cert;
  i2d_X509(user->cert, &out);
  record->certLength = n;
  // Counts up and wraps from INT32_MAX to 1, skipping handles still open. With 1 open and
  // lastHandle at INT32_MAX, the next handle is 2.
  do {
    lastHandle = lastHandle == INT32_MAX ? 1 : lastHandle + 1;
  } while (sessions.count(lastHandle) != 0);
  sessions[lastHandle] = Session{std::move(user), std::move(server)};
  *handle = lastHandle;
  return MARDIS_OK;
}

// Closing a handle twice, or one never issued, is an argument error.
MARDIS_API int Close(int32_t handle) {
  std::lock_guard<std::mutex> guard(lock);
  return sessions.erase(handle) != 0 ? MARDIS_OK : MARDIS_ERR_ARGUMENT;
}

// Encrypts to the server's certificate, whereas Decrypt uses the user's key, so a session does not
// normally open its own envelopes.
MARDIS_API int Encrypt(int32_t handle, CABuffer* buffer) {
  if (!ValidBuffer(buffer)) return MARDIS_ERR_ARGUMENT;
  std::lock_guard<std::mutex> guard(lock);
  Session* s = Find(handle);
  if (s == nullptr) return MARDIS_ERR_ARGUMENT;
  int code = Envelope(s->server.get(), buffer);
  ERR_clear_error();
  return code;
}

MARDIS_API int Decrypt(int32_t handle, CABuffer* buffer) {
  if (!ValidBuffer(buffer)) return MARDIS_ERR_ARGUMENT;
  std::lock_guard<std::mutex> guard(lock);
  Session* s = Find(handle);
  if (s == nullptr) return MARDIS_ERR_ARGUMENT;
  int code = OpenEnvelope(*s->user, buffer);
  ERR_clear_error();
  return code;
}

// The cipher is AES-256-GCM, through Seal. The handle only has to be open: nothing from the
// session enters the key, so another session with the same key text can decrypt the result.
MARDIS_API int DESEncrypt(int32_t handle, const char* key, CABuffer* buffer) {
  if (key == nullptr || *key == '\0' || !ValidBuffer(buffer)) return MARDIS_ERR_ARGUMENT;
  std::lock_guard<std::mutex> guard(lock);
  if (Find(handle) == nullptr) return MARDIS_ERR_ARGUMENT;
  int code = Seal(key, buffer);
  ERR_clear_error();
  return code;
}

MARDIS_API int DESDecrypt(int32_t handle, const char* key, CABuffer* buffer) {
  if (key == nullptr || *key == '\0' || !ValidBuffer(buffer)) return MARDIS_ERR_ARGUMENT;
  std::lock_guard<std::mutex> guard(lock);
  if (Find(handle) == nullptr) return MARDIS_ERR_ARGUMENT;
  int code = Unseal(key, buffer);
  ERR_clear_error();
  return code;
}

// Base64 without line breaks. It needs neither handle nor lock, as it touches no session. The text
// is written straight into output while input is being read, so the two must not overlap.
MARDIS_API int Encode(CABuffer* buffer) {
  if (!ValidBuffer(buffer)) return MARDIS_ERR_ARGUMENT;
  size_t n = static_cast<size_t>(buffer->inputLength);
  // Every started group of 3 bytes becomes 4 characters: 5 bytes give 7 / 3 = 2 groups and 8
  // characters, and the terminator raises the room needed to 9.
  size_t text = (n + 2) / 3 * 4;
  if (text + 1 > static_cast<size_t>(buffer->outputLength)) return MARDIS_ERR_ROOM;
  int written = n == 0 ? 0 : EVP_EncodeBlock(buffer->output, buffer->input, static_cast<int>(n));
  // Matters for empty input, where nothing else writes a terminator. The terminator is not counted
  // in outputLength.
  buffer->output[written] = '\0';
  buffer->outputLength = written;
  return MARDIS_OK;
}

MARDIS_API int Decode(CABuffer* buffer) {
  if (!ValidBuffer(buffer)) return MARDIS_ERR_ARGUMENT;
  std::string text;
  text.reserve(static_cast<size_t>(buffer->inputLength));
  for (int32_t i = 0; i < buffer->inputLength; ++i) {
    unsigned char c = buffer->input[i];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
    text += static_cast<char>(c);
  }
  // Checked once blanks and line breaks are gone, so wrapped text is accepted. It also guarantees
  // at least 4 characters in non-empty text, which the look at the second last character relies
  // on.
  if (text.size() % 4 != 0) return MARDIS_ERR_TEXT;
  size_t pad = 0;
  if (!text.empty() && text.back() == '=') pad = text[text.size() - 2] == '=' ? 2 : 1;
  // Padding may stand only at the very end. In "TW=E" pad is 0 and the sign is found at 2, before
  // 4, so the text is refused. Text without any sign passes, because npos is larger than every
  // size.
  if (text.find('=') < text.size() - pad) return MARDIS_ERR_TEXT;
  Bytes out(text.size() / 4 * 3 + 1);
  int n = text.empty() ? 0
                       : EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                         static_cast<int>(text.size()));
  if (n < 0) return MARDIS_ERR_TEXT;
  // EVP_DecodeBlock counts padding as zero bytes, so they are taken off here: "TWE=" decodes to 3
  // bytes, less 1 for the pad, leaving 2.
  out.resize(static_cast<size_t>(n) - pad);
  return Deliver(out, buffer);
}

// Works on the PKCS#12 file the session's certificate came from: opens it with the old password,
// packs the same key, certificate and chain under the new one and replaces the file. The key
// already loaded in the session is not touched, so the handle stays usable.
MARDIS_API int ChangePassword(int32_t handle, const char* oldPassword, const char* newPassword) {
  if (oldPassword == nullptr || newPassword == nullptr) return MARDIS_ERR_ARGUMENT;
  std::lock_guard<std::mutex> guard(lock);
  Session* s = Find(handle);
  if (s == nullptr) return MARDIS_ERR_ARGUMENT;
  const std::string& file = s->user->file;
  std::string bytes;
  if (!ReadWhole(file, &bytes)) return MARDIS_ERR_CHANGE;
  BioPtr bio(BIO_new_mem_buf(bytes.data(), static_cast<int>(bytes.size())));
  P12Ptr p12(bio ? d2i_PKCS12_bio(bio.get(), nullptr) : nullptr);
  EVP_PKEY* key = nullptr;
  X509* cert = nullptr;
  STACK_OF(X509)* chain = nullptr;
  bool parsed = p12 && PKCS12_parse(p12.get(), oldPassword, &key, &cert, &chain) == 1;
  // The holders take over right after parsing, before any return, so whatever PKCS12_parse
  // produced is freed on each path.
  KeyPtr keyHolder(key);
  X509Ptr certHolder(cert);
  CertStackPtr chainHolder(chain);
  ERR_clear_error();
  if (!parsed || key == nullptr || cert == nullptr) return MARDIS_ERR_CHANGE;
  // OpenSSL 3's defaults: AES-256-CBC under PBKDF2 for the bags, an HMAC-SHA256 MAC.
  P12Ptr renewed(PKCS12_create(newPassword, nullptr, key, cert, chain, 0, 0, 0, 0, 0));
  Bytes der;
  if (renewed) {
    int n = i2d_PKCS12(renewed.get(), nullptr);
    if (n > 0) {
      der.resize(static_cast<size_t>(n));
      unsigned char* p = der.data();
      i2d_PKCS12(renewed.get(), &p);
    }
  }
  ERR_clear_error();
  if (der.empty()) return MARDIS_ERR_CHANGE;
  return ReplaceFile(file, der) ? MARDIS_OK : MARDIS_ERR_STORE_WRITE;
}

// The signature is detached: the DER result does not contain the signed content, so a verifier
// must be given exactly the same bytes.
MARDIS_API int Sign(int32_t handle, CABuffer* buffer) {
  if (!ValidBuffer(buffer)) return MARDIS_ERR_ARGUMENT;
  std::lock_guard<std::mutex> guard(lock);
  Session* s = Find(handle);
  if (s == nullptr) return MARDIS_ERR_ARGUMENT;
  BioPtr in = InputBio(buffer);
  CmsPtr cms(in ? CMS_sign(s->user->cert, s->user->key, nullptr, in.get(), CMS_BINARY | CMS_DETACHED)
                : nullptr);
  Bytes der;
  bool ok = cms && CmsDer(cms.get(), &der);
  ERR_clear_error();
  return ok ? Deliver(der, buffer) : MARDIS_ERR_SIGN;
}

// Checks a detached signature over data against the session's server certificate. A signature made
// by Sign carries the user's certificate and passes only if both certificates are the same.
MARDIS_API int VerifySign(int32_t handle, const unsigned char* data, int32_t dataLength,
                          const unsigned char* signature, int32_t signatureLength) {
  if (dataLength < 0 || (data == nullptr && dataLength > 0) || signature == nullptr || signatureLength <= 0)
    return MARDIS_ERR_ARGUMENT;
  std::lock_guard<std::mutex> guard(lock);
  Session* s = Find(handle);
  if (s == nullptr) return MARDIS_ERR_ARGUMENT;
  // Built only so that InputBio can be reused. It has no output and must not be given to Deliver;
  // the cast is harmless because the data is only read.
  CABuffer b{const_cast<unsigned char*>(data), dataLength, nullptr, 0};
  BioPtr content = InputBio(&b);
  CmsPtr cms = CmsFromDer(signature, signatureLength);
  // The signer must be the server's certificate itself; no chain is looked at.
  STACK_OF(X509)* signers = sk_X509_new_null();
  // CMS_NOINTERN stops OpenSSL from taking the signer from certificates embedded in the message,
  // which leaves the one pushed here as the sole candidate.
  bool ok = signers != nullptr && content && cms && sk_X509_push(signers, s->server.get()) > 0 &&
            CMS_verify(cms.get(), signers, nullptr, content.get(), nullptr,
                       CMS_BINARY | CMS_NOINTERN | CMS_NO_SIGNER_CERT_VERIFY) == 1;
  // Frees the stack alone. The certificate in it still belongs to the session, so sk_X509_pop_free
  // would release it too early.
  sk_X509_free(signers);
  ERR_clear_error();
  return ok ? MARDIS_OK : MARDIS_ERR_SIGNATURE;
}

// On entry *length is the room in text including the terminator, on success the text length
// without it. A 14-digit time therefore needs 15 and reports 14.
MARDIS_API int GetCertInfo(int32_t handle, int32_t item, char* text, int32_t* length) {
  if (text == nullptr || length == nullptr || *length < 0) return MARDIS_ERR_ARGUMENT;
  std::lock_guard<std::mutex> guard(lock);
  Session* s = Find(handle);
  if (s == nullptr) return MARDIS_ERR_ARGUMENT;
  const X509* cert = s->user->cert;
  std::string value;
  switch (item) {
    case MARDIS_INFO_SUBJECT: value = certstore::SubjectText(cert); break;
    case MARDIS_INFO_ISSUER: value = certstore::IssuerText(cert); break;
    case MARDIS_INFO_SERIAL: value = SerialHex(cert); break;
    case MARDIS_INFO_NOT_BEFORE: value = Asn1Time14(X509_get0_notBefore(cert)); break;
    case MARDIS_INFO_NOT_AFTER: value = Asn1Time14(X509_get0_notAfter(cert)); break;
    default: return MARDIS_ERR_ARGUMENT;
  }
  if (value.empty()) return MARDIS_ERR_CERT_CONTENT;
  if (value.size() + 1 > static_cast<size_t>(*length)) return MARDIS_ERR_ROOM;
  std::memcpy(text, value.c_str(), value.size() + 1);
  *length = static_cast<int32_t>(value.size());
  return MARDIS_OK;
}

}  // extern "C"
