// Sessions, options, parameters and the request body.
#include <algorithm>
#include <new>

#include "session.h"

namespace vesk {

// One instance, built on first use and shared by all sessions: a proxy user, issuer or buffer
// limit set through one handle applies to the others too.
Process& process() {
  static Process p;
  return p;
}

// Cuts text to size - 1 bytes and ends it with a NUL; null gives an empty field. size must be at
// least 1, since size - 1 would wrap at 0.
void CopyField(char* field, size_t size, const char* text) {
  size_t n = text ? strnlen(text, size - 1) : 0;
  if (n) std::memcpy(field, text, n);
  field[n] = 0;
}

namespace {

// Plain ASCII ranges, so the locale has no influence as it would with isalnum. '~' is not in the
// set and becomes %7E.
inline bool Unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '*' || c == '_' || c == '-';
}

const char kHex[] = "0123456789ABCDEF";

// The pointer leads into the vector, so it is good only until the next insertion.
template <class T>
T* Find(std::vector<T>& list, const char* name) {
  for (auto& e : list)
    if (e.name == name) return &e;
  return nullptr;
}

const std::string kEmpty;

}  // namespace

namespace {
// Encoded width of each byte: 1 copied or blank, 3 as %XX.
struct EncodingTable {
  unsigned char width[256];
  EncodingTable() {
    for (int c = 0; c < 256; ++c) width[c] = (Unreserved(static_cast<unsigned char>(c)) || c == ' ') ? 1 : 3;
  }
};
const EncodingTable kEncoding;
}  // namespace

// Must agree byte for byte with what AppendEncoded writes: "a b&" counts 1 + 1 + 1 + 3 = 6 and is
// written as "a+b%26".
size_t EncodedLength(const char* text) {
  size_t n = 0;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) n += kEncoding.width[*p];
  return n;
}

// Grows out once to the exact size and then writes through a raw pointer without further checks.
// text must therefore not change between the two passes, nor point into out, which may move when
// resized.
void AppendEncoded(std::string& out, const char* text) {
  size_t at = out.size();
  out.resize(at + EncodedLength(text));
  char* o = out.data() + at;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    unsigned char c = *p;
    if (kEncoding.width[c] == 1) {
      *o++ = c == ' ' ? '+' : static_cast<char>(c);
    } else {
      *o++ = '%';
      *o++ = kHex[c >> 4];
      *o++ = kHex[c & 15];
    }
  }
}

// Measures everything first, so a body that is too large throws before any of it is built. Names
// go in unencoded; only values are encoded.
std::string BuildBody(const HttpSession& s, size_t room) {
  size_t length = 0;
  for (const auto& p : s.parameters) length += p.name.size() + 2 + EncodedLength(p.value.c_str());
  for (const auto& v : s.varParameters) {
    // Variable texts are fetched through the caller's pointer at this moment, so the body carries
    // what it points to when sending, not when it was registered.
    const char* text = (v.text && *v.text) ? *v.text : "";
    size_t encoded = EncodedLength(text);
    if (encoded >= kHugeBuffer) throw CHttpException(VESK_ERR_BODY_SIZE, "variable parameter too long!");
    length += v.name.size() + 2 + encoded;
  }
  // The 2 added per parameter stands for '=' and '&', and the 1 here for a NUL. A lone text
  // parameter a=b counts 1 + 2 + 1 = 4 and so needs a room of 5, though its body is 3 bytes.
  if (length + 1 > room) throw CHttpException(VESK_ERR_BODY_SIZE, "send buf is too small!");

  std::string body;
  body.reserve(length);
  bool first = true;
  for (const auto& p : s.parameters) {
    if (!first) body.push_back('&');
    first = false;
    body += p.name;
    body.push_back('=');
    AppendEncoded(body, p.value.c_str());
  }
  for (const auto& v : s.varParameters) {
    body.push_back('&');
    body += v.name;
    body.push_back('=');
    AppendEncoded(body, (v.text && *v.text) ? *v.text : "");
  }
  return body;
}

}  // namespace vesk

using namespace vesk;

namespace {
HttpSession* S(HTTPHANDLE h) { return static_cast<HttpSession*>(h); }

// Parameters, the chosen certificate context and the last content type are not touched, so they
// survive a new HttpInit.
void ResetSession(HttpSession& s, const char* server, int port, bool ssl) {
  char field[kServerField];
  CopyField(field, sizeof field, server);
  s.server = field;
  s.port = port;
  s.ssl = ssl;
  // Milliseconds, as is the interval below: eight minutes for a request and five seconds between
  // pulls. HttpSetArg stores "timeoutSecs" and "intervalSecs" unconverted, so they take
  // milliseconds too.
  s.timeout = 480000;
  s.interval = 5000;
  s.async = false;
  s.huge = false;
  s.onDataIn = s.onDataOut = s.onException = s.onGetProxyData = nullptr;
  s.errorCode = 0;
  s.requestFlags = 0x8400C000u;
}
}  // namespace

extern "C" {

// The new handle is both returned and stored in *handle; both are null when memory runs out.
HTTPHANDLE CreateHttp(HTTPHANDLE* handle) {
  HttpSession* s = new (std::nothrow) HttpSession;
  if (s) {
    // exchange lets only the first session of the process clear the shared texts; later sessions
    // keep the credentials and issuers already set.
    if (!process().sessionCreated.exchange(true)) {
      Process& p = process();
      std::lock_guard g(p.lock);
      p.proxyUser[0] = p.proxyPassword[0] = p.certPassword[0] = 0;
      p.oldIssuer[0] = p.newIssuer[0] = p.bakIssuer[0] = 0;
    }
    ResetSession(*s, "127.0.0.1", 80, false);
  }
  if (handle) *handle = s;
  return s;
}

// Called on one of the session's own worker threads, this only marks the session, and the worker
// frees it on its way out. From another thread it waits for the workers to end and then deletes.
void FreeHttp(HTTPHANDLE handle) {
  if (handle) DestroySession(S(handle));
}

// Also drops the callbacks and restores the default timings, so those must be set after this call.
void HttpInit(HTTPHANDLE handle, const char* server, int port, unsigned char ssl) {
  if (handle) ResetSession(*S(handle), server, port, ssl != 0);
}

// The name decides whether value is read as a number, a flag or a pointer. Flags such as "isSSL"
// are on only for exactly 1, so 2 switches them off, while "_ondataout_error" takes any nonzero
// value. Unknown names are ignored and also return 0.
int HttpSetArg(HTTPHANDLE handle, const char* name, intptr_t value) {
  if (!handle || !name) return 0;
  HttpSession& s = *S(handle);
  Process& p = process();
  const std::string n = name;
  // Takes the lock under which Exchange and ChooseCertificate copy these fields, so they do not
  // see a half-written text.
  auto text = [&](char* field, size_t size) {
    std::lock_guard g(p.lock);
    CopyField(field, size, reinterpret_cast<const char*>(value));
  };
  if (n == "isSSL") s.ssl = value == 1;
  else if (n == "isAsync") s.async = value == 1;
  else if (n == "intervalSecs") s.interval = static_cast<int>(value);
  else if (n == "timeoutSecs") s.timeout = static_cast<int>(value);
  else if (n == "OnDataIn") s.onDataIn = reinterpret_cast<HttpCallback>(value);
  else if (n == "OnDataOut") s.onDataOut = reinterpret_cast<HttpCallback>(value);
  else if (n == "OnGetProxyData") s.onGetProxyData = reinterpret_cast<HttpCallback>(value);
  else if (n == "OnException") s.onException = reinterpret_cast<HttpCallback>(value);
  else if (n == "port") s.port = static_cast<int>(value);
  else if (n == "server") {
    char field[kServerField];
    CopyField(field, sizeof field, reinterpret_cast<const char*>(value));
    s.server = field;
  }
  else if (n == "MAX_BUF_LEN") p.maxBufferLength = static_cast<int>(value);
  else if (n == "errorCode") s.errorCode = static_cast<int>(value);
  else if (n == "proxy_user") text(p.proxyUser, sizeof p.proxyUser);
  else if (n == "proxy_password") text(p.proxyPassword, sizeof p.proxyPassword);
  else if (n == "cert_password") text(p.certPassword, sizeof p.certPassword);
  else if (n == "_ondataout_error") s.veto = value != 0;
  else if (n == "isHuge") s.huge = value == 1;
  else if (n == "Context") s.context = reinterpret_cast<const certstore::CertContext*>(value);
  else if (n == "oldIssuer") text(p.oldIssuer, sizeof p.oldIssuer);
  else if (n == "newIssuer") text(p.newIssuer, sizeof p.newIssuer);
  else if (n == "bakIssuer") text(p.bakIssuer, sizeof p.bakIssuer);
  return 0;
}

// Texts come back as pointers into the live session or process fields, so a later change of the
// setting can alter or invalidate them. The proxy credentials and the certificate password can be
// set but read back as 0, like an unknown name.
intptr_t HttpGetArg(HTTPHANDLE handle, const char* name) {
  if (!handle || !name) return 0;
  HttpSession& s = *S(handle);
  Process& p = process();
  const std::string n = name;
  if (n == "isSSL") return s.ssl;
  if (n == "isAsync") return s.async;
  if (n == "intervalSecs") return s.interval;
  if (n == "timeoutSecs") return s.timeout;
  if (n == "port") return s.port;
  if (n == "server") return reinterpret_cast<intptr_t>(s.server.c_str());
  if (n == "MAX_BUF_LEN") return p.maxBufferLength;
  if (n == "errorCode") return s.errorCode;
  if (n == "Context") return reinterpret_cast<intptr_t>(s.context);
  if (n == "oldIssuer") return reinterpret_cast<intptr_t>(p.oldIssuer);
  if (n == "newIssuer") return reinterpret_cast<intptr_t>(p.newIssuer);
  if (n == "bakIssuer") return reinterpret_cast<intptr_t>(p.bakIssuer);
  if (n == "contentType") return reinterpret_cast<intptr_t>(s.contentType.c_str());
  return 0;
}

// The value must fit its field both raw and encoded; as '&' takes three bytes encoded, a value
// full of such characters reaches the limit at a third of the length.
int HttpSetParameter(HTTPHANDLE handle, const char* name, const char* value) {
  if (!handle || !name) return VESK_ERR_PARAM_SIZE;
  if (!value) value = "";
  // Refused rather than cut: a cut value would silently change the request.
  if (std::strlen(name) >= kNameField || std::strlen(value) >= kValueField ||
      EncodedLength(value) >= kValueField)
    return VESK_ERR_PARAM_SIZE;
  HttpSession& s = *S(handle);
  if (TextParameter* p = Find(s.parameters, name)) {
    p->value = value;
  } else {
    // New names go to the front while a replaced value keeps its place: setting a and then b sends
    // b before a.
    s.parameters.insert(s.parameters.begin(), TextParameter{name, value});
  }
  return 0;
}

// Keeps the address of the caller's pointer, not the text, so both must stay valid while the
// session may send or read them. length is merely handed back by HttpGetVarParameter; BuildBody
// goes by the text's NUL.
int HttpSetVarParameter(HTTPHANDLE handle, const char* name, char** text, int length) {
  if (!handle || !name || std::strlen(name) >= kNameField) return VESK_ERR_PARAM_SIZE;
  HttpSession& s = *S(handle);
  if (VarParameter* v = Find(s.varParameters, name)) {
    v->text = text;
    v->length = length;
  } else {
    s.varParameters.insert(s.varParameters.begin(), VarParameter{name, text, length});
  }
  return 0;
}

// The pointer is good until the next HttpSetParameter on this session, since even adding another
// name moves the stored strings. A missing name and an empty value look the same.
const char* HttpGetParameter(HTTPHANDLE handle, const char* name) {
  if (!handle || !name) return "";
  TextParameter* p = Find(S(handle)->parameters, name);
  return p ? p->value.c_str() : "";
}

// *length is left as it was when the name is not found.
const char* HttpGetVarParameter(HTTPHANDLE handle, const char* name, int* length) {
  if (!handle || !name) return "";
  VarParameter* v = Find(S(handle)->varParameters, name);
  if (!v) return "";
  if (length) *length = v->length;
  return (v->text && *v->text) ? *v->text : "";
}

// There is a reply only while SendSequence runs the OnDataIn callback. The pointer leads into that
// send's own buffer, so a callback must copy what it wants to keep; afterwards this gives "".
const char* HttpGetResult(HTTPHANDLE handle) {
  if (!handle) return "";
  std::lock_guard g(S(handle)->replyLock);
  return S(handle)->reply ? S(handle)->reply : "";
}

int HttpGetResultLen(HTTPHANDLE handle) {
  if (!handle) return 0;
  std::lock_guard g(S(handle)->replyLock);
  return S(handle)->replyLength;
}

// Call with a null output to learn the length, then with a buffer of that length plus 1 for the
// NUL. *length is only written, not read as a capacity; a null input encodes as an empty text.
void URLEncode(const char* input, char* output, int* length) {
  std::string out;
  if (input) AppendEncoded(out, input);
  if (output) {
    std::memcpy(output, out.data(), out.size());
    output[out.size()] = 0;
  }
  if (length) *length = static_cast<int>(out.size());
}

}  // extern "C"
