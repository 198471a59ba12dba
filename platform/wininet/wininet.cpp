#include "wininet.h"

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <cstdlib>
#include <mutex>

#include "certstore.h"

namespace wininet {
namespace {

struct Transfer {
  const Request* request = nullptr;
  CURL* curl = nullptr;
  bool certAsked = false;
  bool aborted = false;
};

void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Called by OpenSSL when the server asks for a client certificate. Without one to offer the
// handshake goes on without a certificate: the server's own certificate is checked first (a
// refused one is named as such), and a server that insists refuses the handshake, which the
// caller sees as the server's request for a certificate.
int ClientCertCallback(SSL* ssl, X509** x509, EVP_PKEY** pkey) {
  auto* t = static_cast<Transfer*>(SSL_CTX_get_app_data(SSL_get_SSL_CTX(ssl)));
  const certstore::CertContext* cert = t ? t->request->clientCert : nullptr;
  if (!cert || !cert->cert || !cert->key) {
    if (t) t->certAsked = true;
    return 0;
  }
  X509_up_ref(cert->cert);
  EVP_PKEY_up_ref(cert->key);
  *x509 = cert->cert;
  *pkey = cert->key;
  return 1;
}

CURLcode SslContextCallback(CURL*, void* sslctx, void* userptr) {
  auto* ctx = static_cast<SSL_CTX*>(sslctx);
  SSL_CTX_set_app_data(ctx, userptr);
  SSL_CTX_set_client_cert_cb(ctx, ClientCertCallback);
  return CURLE_OK;
}

size_t WriteCallback(char* data, size_t size, size_t count, void* userptr) {
  auto* t = static_cast<Transfer*>(userptr);
  size_t length = size * count;
  if (!t->request->onData) return length;
  long status = 0;
  curl_easy_getinfo(t->curl, CURLINFO_RESPONSE_CODE, &status);
  if (!t->request->onData(status, data, length)) {
    t->aborted = true;
    return 0;
  }
  return length;
}

// The server's certificate as the handshake found it: 0 when it was accepted or not checked yet,
// else the error of a refused one.
unsigned ServerCertificateError(const Transfer& t) {
  long verify = X509_V_OK;
  curl_easy_getinfo(t.curl, CURLINFO_SSL_VERIFYRESULT, &verify);
  if (verify == X509_V_OK || verify == X509_V_ERR_UNSPECIFIED) return 0;
  if (verify == X509_V_ERR_CERT_HAS_EXPIRED || verify == X509_V_ERR_CERT_NOT_YET_VALID)
    return ERROR_INTERNET_SEC_CERT_DATE_INVALID;
  if (verify == X509_V_ERR_HOSTNAME_MISMATCH || verify == X509_V_ERR_IP_ADDRESS_MISMATCH)
    return ERROR_INTERNET_SEC_CERT_CN_INVALID;
  return ERROR_INTERNET_INVALID_CA;
}

unsigned MapError(CURLcode code, const Transfer& t) {
  // A broken handshake or connection after the server asked for a certificate we had none to
  // give: the server refused the connection without one.
  const bool refusedWithoutCert = t.certAsked && !(t.request->clientCert && t.request->clientCert->cert);
  switch (code) {
    case CURLE_OK: return 0;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return ERROR_INTERNET_NAME_NOT_RESOLVED;
    case CURLE_COULDNT_CONNECT: return ERROR_INTERNET_CANNOT_CONNECT;
    case CURLE_OPERATION_TIMEDOUT: return ERROR_INTERNET_TIMEOUT;
    case CURLE_PEER_FAILED_VERIFICATION: {
      // Checked by the library itself (the host name) when the chain was accepted.
      const unsigned refused = ServerCertificateError(t);
      return refused != 0 ? refused : ERROR_INTERNET_SEC_CERT_CN_INVALID;
    }
    case CURLE_SSL_CONNECT_ERROR:
      if (const unsigned refused = ServerCertificateError(t)) return refused;
      return refusedWithoutCert ? ERROR_INTERNET_CLIENT_AUTH_CERT_NEEDED : ERROR_INTERNET_SECURITY_CHANNEL_ERROR;
    case CURLE_SEND_ERROR:
      return refusedWithoutCert ? ERROR_INTERNET_CLIENT_AUTH_CERT_NEEDED : ERROR_INTERNET_CONNECTION_RESET;
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
      return refusedWithoutCert ? ERROR_INTERNET_CLIENT_AUTH_CERT_NEEDED : ERROR_INTERNET_CONNECTION_ABORTED;
    case CURLE_PARTIAL_FILE: return ERROR_INTERNET_CONNECTION_ABORTED;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_BAD_CONTENT_ENCODING: return ERROR_HTTP_INVALID_SERVER_RESPONSE;
    case CURLE_OUT_OF_MEMORY: return ERROR_INTERNET_OUT_OF_HANDLES;
    default: return ERROR_INTERNET_INTERNAL_ERROR;
  }
}

}  // namespace

Result Perform(const Request& request) {
  GlobalInit();
  Result result;
  Transfer t;
  t.request = &request;
  t.curl = curl_easy_init();
  if (!t.curl) {
    result.error = ERROR_INTERNET_OUT_OF_HANDLES;
    return result;
  }
  CURL* c = t.curl;
  curl_easy_setopt(c, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_USERAGENT, request.agent.c_str());
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_FORBID_REUSE, 1L);
  curl_easy_setopt(c, CURLOPT_FRESH_CONNECT, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(c, CURLOPT_SSL_SESSIONID_CACHE, 0L);
  if (const char* ca = std::getenv("AMBREL_CA_FILE"); ca && *ca) curl_easy_setopt(c, CURLOPT_CAINFO, ca);
  curl_easy_setopt(c, CURLOPT_SSL_CTX_FUNCTION, SslContextCallback);
  curl_easy_setopt(c, CURLOPT_SSL_CTX_DATA, &t);

  long timeout = request.timeoutMs > 0 ? request.timeoutMs : 1;
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, timeout);
  // No data for the timeout while sending or receiving ends the transfer.
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, (timeout + 999) / 1000);

  if (!request.proxyUser.empty()) {
    curl_easy_setopt(c, CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_BASIC));
    curl_easy_setopt(c, CURLOPT_PROXYUSERNAME, request.proxyUser.c_str());
    curl_easy_setopt(c, CURLOPT_PROXYPASSWORD, request.proxyPassword.c_str());
  }

  curl_slist* headers = nullptr;
  for (size_t pos = 0; pos < request.headers.size();) {
    size_t end = request.headers.find("\r\n", pos);
    if (end == std::string::npos) end = request.headers.size();
    if (end > pos) headers = curl_slist_append(headers, request.headers.substr(pos, end - pos).c_str());
    pos = end + 2;
  }
  headers = curl_slist_append(headers, "Expect:");
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);

  if (request.method == "POST") {
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, request.body ? request.body : "");
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body ? request.bodyLength : 0));
  } else {
    curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
  }
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, WriteCallback);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);

  CURLcode code = curl_easy_perform(c);
  long connectCode = 0;
  curl_easy_getinfo(c, CURLINFO_HTTP_CONNECTCODE, &connectCode);
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &result.status);
  if (code != CURLE_OK && connectCode >= 300 && result.status == 0) {
    // A proxy that refused the tunnel answered the request itself.
    result.status = connectCode;
    code = CURLE_OK;
  }
  if (code != CURLE_OK && t.aborted) {
    result.aborted = true;
  } else {
    result.error = MapError(code, t);
  }
  char* type = nullptr;
  if (curl_easy_getinfo(c, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type) result.contentType = type;
  curl_slist_free_all(headers);
  curl_easy_cleanup(c);
  return result;
}

}  // namespace wininet
