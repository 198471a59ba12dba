// The personal certificate store: a folder of PKCS#12 (.p12, .pfx) and PEM (.pem, .crt, .cer)
// files, with the checks the certificate choice makes on each certificate.
#pragma once

#include <memory>
#include <string>
#include <vector>

typedef struct x509_st X509;
typedef struct evp_pkey_st EVP_PKEY;

namespace certstore {

// A certificate of the store. `key` stays empty until AcquirePrivateKey opens it.
struct CertContext {
  X509* cert = nullptr;
  EVP_PKEY* key = nullptr;
  std::string file;  // the store file it came from
  CertContext() = default;
  CertContext(const CertContext&) = delete;
  CertContext& operator=(const CertContext&) = delete;
  ~CertContext();
};
using CertPtr = std::shared_ptr<CertContext>;

// The store's folder: the environment's AMBREL_CERT_STORE, else $HOME/.ambrel/certs.
std::string StoreFolder();

// Every certificate of the folder, files in name order, certificates in file order.
// PKCS#12 files whose certificates are protected are opened with `password` (an empty one is
// tried first). Unreadable files are passed over. A missing folder gives an empty list and
// `ok` false.
std::vector<CertPtr> OpenStore(const std::string& folder, const std::string& password, bool* ok = nullptr);

// The issuer as text, relative names from the last-encoded to the first, "CN=x, O=y, C=z",
// keys CN, L, O, OU, E, C, S, STREET, T, G, I, SN, DC (others as dotted OIDs), values quoted
// when they hold , + = " < > # ; or a line break or lead or end with a blank, in GBK.
std::string IssuerText(const X509* cert);
// The same form for the subject.
std::string SubjectText(const X509* cert);

// The current time lies inside the validity period.
bool TimeValid(const X509* cert);

// No key-usage extension, or one with digital signature or non-repudiation.
bool SigningUsage(const X509* cert);

// Opens the private key of the certificate's store file with the password; true when the key
// matches the certificate.
bool AcquirePrivateKey(CertContext& context, const std::string& password);

}  // namespace certstore
