// Certificates made by the tests: a CA, server certificates for the loopback host and client
// certificates with chosen issuer, validity and key usage, written as PEM and PKCS#12 files.
#pragma once

#include <string>

namespace testcerts {

struct Issued {
  std::string certPem;  // certificate file (PEM)
  std::string keyPem;   // private key file (PEM, unencrypted)
  std::string p12;      // PKCS#12 file with the key and certificate, protected by the password given
};

struct Authority {
  std::string name;     // the CA's common name
  std::string certPem;  // CA certificate file (PEM)
  std::string keyPem;   // CA key file (PEM)
};

struct ClientOptions {
  std::string commonName = "trader";
  int notBeforeDays = -1;       // validity start relative to now
  int notAfterDays = 365;       // validity end relative to now (negative: expired)
  // key usage bits: "" for no extension, else a comma list of
  // digitalSignature, nonRepudiation, keyEncipherment
  std::string keyUsage = "digitalSignature";
  std::string password = "1234";  // of the PKCS#12 file
};

// A self-signed CA "CN=<name>, O=Ambrel Test, C=CN" with its files under dir.
Authority MakeAuthority(const std::string& dir, const std::string& name);
// A server certificate for 127.0.0.1 and localhost signed by ca; files under dir.
Issued MakeServer(const Authority& ca, const std::string& dir, const std::string& fileStem = "server");
// A client certificate signed by ca; files under dir named after fileStem.
Issued MakeClient(const Authority& ca, const std::string& dir, const std::string& fileStem,
                  const ClientOptions& options = {});

// A fresh empty folder under the system's temporary folder.
std::string TempDir(const std::string& prefix);

}  // namespace testcerts
