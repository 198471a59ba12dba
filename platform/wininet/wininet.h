// One HTTP or HTTPS request over libcurl, reported the way the transport library's callers have
// always seen requests fail: as WinInet error numbers. Every call opens its own handle and
// closes it before it returns; nothing is pooled, no redirect is followed, and the server's
// certificate is always verified (against the system's authorities, or the file named by the
// environment's AMBREL_CA_FILE when set). Proxies come from the environment's proxy variables.
#pragma once

#include <functional>
#include <string>

namespace certstore { struct CertContext; }

namespace wininet {

enum : unsigned {
  ERROR_INTERNET_OUT_OF_HANDLES = 12001,
  ERROR_INTERNET_TIMEOUT = 12002,
  ERROR_INTERNET_INTERNAL_ERROR = 12004,
  ERROR_INTERNET_NAME_NOT_RESOLVED = 12007,
  ERROR_INTERNET_CANNOT_CONNECT = 12029,
  ERROR_INTERNET_CONNECTION_ABORTED = 12030,
  ERROR_INTERNET_CONNECTION_RESET = 12031,
  ERROR_INTERNET_SEC_CERT_DATE_INVALID = 12037,
  ERROR_INTERNET_SEC_CERT_CN_INVALID = 12038,
  ERROR_INTERNET_CLIENT_AUTH_CERT_NEEDED = 12044,
  ERROR_INTERNET_INVALID_CA = 12045,
  ERROR_HTTP_INVALID_SERVER_RESPONSE = 12152,
  ERROR_INTERNET_SECURITY_CHANNEL_ERROR = 12157,
};

struct Request {
  std::string agent;            // User-Agent
  long timeoutMs = 480000;      // connect timeout, and the longest wait for data while sending or receiving
  std::string method = "POST";  // "POST" or "GET"
  std::string url;              // full URL, scheme and host included
  std::string headers;          // "Name: value\r\n" lines (a final empty line is allowed)
  const char* body = nullptr;
  size_t bodyLength = 0;
  std::string proxyUser;        // given to a proxy that asks for credentials
  std::string proxyPassword;
  const certstore::CertContext* clientCert = nullptr;  // offered when the server asks for one
  // Receives the body in pieces once the status line has been read; returning false aborts
  // the transfer (Result::aborted).
  std::function<bool(long status, const char* data, size_t length)> onData;
};

struct Result {
  unsigned error = 0;           // 0, or the WinInet error number of the failure
  long status = 0;              // HTTP status (that of a proxy refusing a tunnel included)
  std::string contentType;
  bool aborted = false;         // onData refused a piece
};

Result Perform(const Request& request);

}  // namespace wininet
