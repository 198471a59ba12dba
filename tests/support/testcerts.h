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

// A certificate signed by ca whose key (Ed25519) can sign but neither encipher nor agree keys.
Issued MakeSignOnly(const Authority& ca, const std::string& dir, const std::string& fileStem);

// The DER bytes of the certificate in a PEM file.
std::string DerOf(const std::string& certPem);

// What a private-network login needs, made once per process in a temporary folder that is
// removed at exit: the server's login key and certificate (for exsim's login key and the
// terminal's server.der), and a personal store holding one trader certificate protected by
// the placeholder certificate password "1234".
struct PrivateNetwork {
  Authority ca;
  Issued login;        // the server's login certificate and key
  Issued trader;       // the trader's certificate, whose PKCS#12 file lies in the store
  std::string store;   // the personal store folder
};
const PrivateNetwork& PrivateNetworkCerts();
// Writes the login certificate as server.der into the folder.
void InstallServerCert(const PrivateNetwork& net, const std::string& folder);

}  // namespace testcerts
