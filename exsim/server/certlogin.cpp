// The login from the server's side, in both modes: the login text arrives as Base64 of a CMS
// envelope made for the server's login certificate, beside the user's certificate (Base64 of
// DER) in the field `cert`. The server opens the envelope with its key and checks the
// certificate: against the client CA when one is configured, and against the connection's
// client certificate when the login came over HTTPS with one.
#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <memory>
#include <optional>
#include <string>

#include "exsim.h"

namespace exsim {
namespace {

template <class T, void (*F)(T*)>
struct Free {
  void operator()(T* p) const { F(p); }
};
using X509Ptr = std::unique_ptr<X509, Free<X509, X509_free>>;
using BioPtr = std::unique_ptr<BIO, Free<BIO, BIO_free_all>>;
using KeyPtr = std::unique_ptr<EVP_PKEY, Free<EVP_PKEY, EVP_PKEY_free>>;
using CmsPtr = std::unique_ptr<CMS_ContentInfo, Free<CMS_ContentInfo, CMS_ContentInfo_free>>;
using StorePtr = std::unique_ptr<X509_STORE, Free<X509_STORE, X509_STORE_free>>;
using StoreCtxPtr = std::unique_ptr<X509_STORE_CTX, Free<X509_STORE_CTX, X509_STORE_CTX_free>>;

KeyPtr ReadKey(const std::string& path) {
  BioPtr bio(BIO_new_file(path.c_str(), "rb"));
  return KeyPtr(bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr);
}

X509Ptr CertFromText(const std::string& text) {
  std::optional<std::string> der = Base64Decode(text);
  if (!der || der->empty()) return nullptr;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(der->data());
  X509Ptr cert(d2i_X509(nullptr, &p, static_cast<long>(der->size())));
  if (cert && p != reinterpret_cast<const unsigned char*>(der->data()) + der->size()) return nullptr;
  return cert;
}

// The certificate chains to one of the CA file's certificates and is valid now.
bool Trusted(X509* cert, const std::string& caFile) {
  StorePtr store(X509_STORE_new());
  if (!store || X509_STORE_load_file(store.get(), caFile.c_str()) != 1) return false;
  StoreCtxPtr ctx(X509_STORE_CTX_new());
  if (!ctx || X509_STORE_CTX_init(ctx.get(), store.get(), cert, nullptr) != 1) return false;
  X509_STORE_CTX_set_purpose(ctx.get(), X509_PURPOSE_SSL_CLIENT);
  return X509_verify_cert(ctx.get()) == 1;
}

std::string SubjectLine(X509* cert) {
  char buf[512];
  X509_NAME_oneline(X509_get_subject_name(cert), buf, sizeof buf);
  return buf;
}

std::optional<std::string> OpenEnvelope(const std::string& text, EVP_PKEY* key) {
  std::optional<std::string> der = Base64Decode(text);
  if (!der || der->empty()) return std::nullopt;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(der->data());
  CmsPtr cms(d2i_CMS_ContentInfo(nullptr, &p, static_cast<long>(der->size())));
  if (!cms) return std::nullopt;
  // Only the authenticated envelope is taken: a plain one could be altered unnoticed.
  if (OBJ_obj2nid(CMS_get0_type(cms.get())) != NID_id_smime_ct_authEnvelopedData) return std::nullopt;
  BioPtr out(BIO_new(BIO_s_mem()));
  if (!out || CMS_decrypt(cms.get(), key, nullptr, nullptr, out.get(), CMS_BINARY) != 1) return std::nullopt;
  char* data = nullptr;
  long n = BIO_get_mem_data(out.get(), &data);
  return std::string(data, n > 0 ? static_cast<size_t>(n) : 0);
}

}  // namespace

// The login text of a certificate login, or nullopt with the reason in `error` (GBK).
std::optional<AnsiString> CertLoginText(const Options& options, const Request& r, AnsiString* error) {
  struct ClearErrors {
    ~ClearErrors() { ERR_clear_error(); }
  } clear;
  const std::string* certText = r.Field("cert");
  X509Ptr cert = certText ? CertFromText(*certText) : nullptr;
  if (!cert) {
    *error = "登录证书无效!";
    return std::nullopt;
  }
  if (!options.clientCaFile.empty() && !Trusted(cert.get(), options.clientCaFile)) {
    *error = "登录证书未通过验证!";
    return std::nullopt;
  }
  if (!r.clientCertSubject.empty() && SubjectLine(cert.get()) != r.clientCertSubject) {
    *error = "登录证书与连接证书不符!";
    return std::nullopt;
  }
  KeyPtr key = ReadKey(options.loginKeyFile);
  std::optional<std::string> text = key ? OpenEnvelope(r.msgRaw, key.get()) : std::nullopt;
  if (!text) {
    *error = "登录数据解密失败!";
    return std::nullopt;
  }
  return text;
}

}  // namespace exsim
