// Requests: the form POST of HttpSend, the downloads, the proxy and client-certificate retries.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "certstore.h"
#include "dialogs.h"
#include "session.h"
#include "wininet.h"

namespace vesk {
namespace {

const char kHeaders[] = "Content-Type:application/x-www-form-urlencoded\r\nAccept: */*\r\n\r\n";
constexpr int kProxyTries = 5;

std::string Url(const HttpSession& s, const std::string& path) {
  std::string host = s.server.find(':') != std::string::npos ? "[" + s.server + "]" : s.server;
  std::string url = (s.ssl ? "https://" : "http://") + host + ":" + std::to_string(s.port & 0xFFFF);
  if (path.empty() || path[0] != '/') url.push_back('/');
  return url + path;
}

std::string NextAgent() { return "http" + std::to_string(process().agentCounter++); }

// Certificates once chosen stay valid for the life of the process, since callers carry a
// context from one session to the next.
std::vector<certstore::CertPtr>& ChosenCertificates() {
  static std::vector<certstore::CertPtr> chosen;
  return chosen;
}

// Picks the client certificate for a server that asks for one: valid signing certificates of
// the personal store issued by one of the configured authorities; one is taken as it is,
// otherwise the user chooses.
void ChooseCertificate(HttpSession& s) {
  Process& p = process();
  std::string issuers[3], password;
  {
    std::lock_guard g(p.lock);
    issuers[0] = p.oldIssuer;
    issuers[1] = p.newIssuer;
    issuers[2] = p.bakIssuer;
    password = p.certPassword;
  }
  bool ok = false;
  auto store = certstore::OpenStore(certstore::StoreFolder(), password, &ok);
  if (!ok) throw CHttpException(VESK_ERR_CONNECT, "Cannot open system store!");
  std::vector<certstore::CertPtr> candidates;
  for (auto& cert : store) {
    if (!certstore::TimeValid(cert->cert) || !certstore::SigningUsage(cert->cert)) continue;
    std::string issuer = certstore::IssuerText(cert->cert);
    if (issuer.empty()) continue;
    for (const auto& wanted : issuers) {
      if (!wanted.empty() && wanted == issuer) {
        candidates.push_back(cert);
        break;
      }
    }
  }
  certstore::CertPtr picked;
  if (candidates.size() == 1) {
    picked = candidates[0];
  } else {
    int index = dialogs::ChooseCertificate("请选择登录Ambrel所用证书", "建议您计算机上仅插入一个证书", candidates);
    if (index >= 0 && static_cast<size_t>(index) < candidates.size()) picked = candidates[index];
  }
  if (!picked || !certstore::AcquirePrivateKey(*picked, password))
    throw CHttpException(VESK_ERR_CONNECT, "CryptAcquireCertificatePrivateKey error!");
  std::lock_guard g(p.lock);
  ChosenCertificates().push_back(picked);
  s.context = picked.get();
}

// Sends a request until it is answered: again with the proxy credentials while a proxy asks
// for them (five sendings in all), and once more with a client certificate when the server
// asks for one. Returns the answer of the last sending; throws when it could not be sent.
wininet::Result Exchange(HttpSession& s, wininet::Request& request, bool trackSuccess) {
  request.agent = NextAgent();
  request.timeoutMs = s.timeout;
  request.headers = kHeaders;
  request.clientCert = s.context;
  bool certAttached = false;
  Process& p = process();
  for (int tries = 1;; ++tries) {
    wininet::Result r = wininet::Perform(request);
    if (r.error == 0 && r.status == 407 && tries < kProxyTries) {
      bool noUser;
      {
        std::lock_guard g(p.lock);
        noUser = p.proxyUser[0] == 0;
      }
      if (noUser && s.onGetProxyData) s.onGetProxyData(&s);
      std::lock_guard g(p.lock);
      request.proxyUser = p.proxyUser;
      request.proxyPassword = p.proxyPassword;
      continue;
    }
    if (r.error == 0 || r.aborted) {
      if (trackSuccess) p.lastRequestSucceeded = true;
      return r;
    }
    if (trackSuccess) p.lastRequestSucceeded = false;
    if (r.error == wininet::ERROR_INTERNET_CLIENT_AUTH_CERT_NEEDED && s.ssl && !certAttached) {
      if (!s.context) ChooseCertificate(s);
      request.clientCert = s.context;
      certAttached = true;
      continue;
    }
    if (r.status == 200) {
      // The answer broke off inside the body.
      if (trackSuccess) p.lastRequestSucceeded = true;
    }
    throw CHttpException(static_cast<int>(r.error), "Post error!");
  }
}

void StoreContentType(HttpSession& s, const std::string& type) {
  char field[kContentTypeField];
  CopyField(field, sizeof field, type.c_str());
  s.contentType = field;
}

void TrimReply(std::string& reply) {
  if (!reply.empty() && reply.back() == '\n') reply.pop_back();
  if (!reply.empty() && reply.back() == '\r') reply.pop_back();
  if (!reply.empty() && reply.back() == '\n') reply.pop_back();
}

// POST of the session's parameters to the path; the reply with its NUL must fit in room bytes.
std::string Post(HttpSession& s, const std::string& path, size_t room) {
  std::string body = BuildBody(s, room);
  wininet::Request request;
  request.method = "POST";
  request.url = Url(s, path);
  request.body = body.data();
  request.bodyLength = body.size();
  std::string reply;
  reply.reserve(std::min<size_t>(room, 256 * 1024));
  request.onData = [&](long status, const char* data, size_t length) {
    if (status != 200) return true;  // a refusal's page is not read
    if (reply.size() + length + 1 > room) return false;
    reply.append(data, length);
    return true;
  };
  wininet::Result r = Exchange(s, request, true);
  StoreContentType(s, r.contentType);
  if (r.status != 200) throw CHttpException(static_cast<int>(r.status), "http bad status!");
  if (r.aborted) throw CHttpException(VESK_ERR_BUFFER, "receive buf is too small!");
  TrimReply(reply);
  return reply;
}

// The parts of target are named target + ".part" + the writer's process id + "-" + six
// characters. Removes those whose writer is no longer running: a download killed on its way.
void RemoveDeadParts(const std::string& target) {
  const size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash == 0 ? 1 : slash);
  const std::string prefix = (slash == std::string::npos ? target : target.substr(slash + 1)) + ".part";
  DIR* d = opendir(folder.c_str());
  if (d == nullptr) return;
  while (dirent* e = readdir(d)) {
    const std::string entry = e->d_name;
    if (entry.compare(0, prefix.size(), prefix) != 0) continue;
    const char* rest = entry.c_str() + prefix.size();
    char* end = nullptr;
    const long pid = std::strtol(rest, &end, 10);
    if (pid <= 0 || end == rest || *end != '-' || std::strlen(end + 1) != 6) continue;  // not a part
    if (pid != getpid() && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
      unlink((folder + "/" + entry).c_str());
  }
  closedir(d);
}

// A download written beside its target and moved over it only when complete.
class PartFile {
 public:
  explicit PartFile(const std::string& target) : target_(target) {
    RemoveDeadParts(target);
    std::string pattern = target + ".part" + std::to_string(getpid()) + "-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back(0);
    int fd = mkstemp(name.data());
    if (fd < 0) throw CHttpException(VESK_ERR_FILE, "file open error!");
    fchmod(fd, 0644);  // mkstemp makes it private; a download is an ordinary file
    path_ = name.data();
    file_ = fdopen(fd, "w+b");
    if (!file_) {
      close(fd);
      unlink(path_.c_str());
      throw CHttpException(VESK_ERR_FILE, "file open error!");
    }
  }
  ~PartFile() {
    if (file_) std::fclose(file_);
    if (!done_) {
      unlink(path_.c_str());
      // A target that did not exist is left empty, as before a failed download.
      if (access(target_.c_str(), F_OK) != 0) {
        if (FILE* f = std::fopen(target_.c_str(), "wb")) std::fclose(f);
      }
    }
  }
  bool Write(const char* data, size_t length) { return std::fwrite(data, 1, length, file_) == length; }
  void Commit() {
    bool ok = std::fflush(file_) == 0 && fsync(fileno(file_)) == 0;
    ok = std::fclose(file_) == 0 && ok;
    file_ = nullptr;
    if (!ok || std::rename(path_.c_str(), target_.c_str()) != 0)
      throw CHttpException(VESK_ERR_FILE, "file open error!");
    done_ = true;
  }

 private:
  std::string target_, path_;
  FILE* file_ = nullptr;
  bool done_ = false;
};

wininet::Request FileRequest(PartFile& file, bool& writeFailed) {
  wininet::Request request;
  request.method = "GET";
  request.onData = [&file, &writeFailed](long status, const char* data, size_t length) {
    if (status != 200) return true;
    if (!file.Write(data, length)) {
      writeFailed = true;
      return false;
    }
    return true;
  };
  return request;
}

void FinishDownload(PartFile& file, const wininet::Result& r, bool writeFailed) {
  if (r.status != 200) throw CHttpException(static_cast<int>(r.status), "http bad status!");
  if (writeFailed || r.aborted) throw CHttpException(VESK_ERR_FILE, "file open error!");
  file.Commit();
}

}  // namespace

void SendSequence(HttpSession& s, const std::string& path, size_t room) {
  s.veto = false;
  if (s.onDataOut) s.onDataOut(&s);
  if (s.veto) return;
  std::string reply = Post(s, path, room);
  {
    std::lock_guard g(s.replyLock);
    s.reply = reply.c_str();
    s.replyLength = static_cast<int>(reply.size());
  }
  struct Clear {  // only this send's own reply
    HttpSession& s;
    const char* own;
    ~Clear() {
      std::lock_guard g(s.replyLock);
      if (s.reply != own) return;
      s.reply = nullptr;
      s.replyLength = 0;
    }
  } clear{s, reply.c_str()};
  if (s.onDataIn) s.onDataIn(&s);
}

int ReportFailure(HttpSession& s, int code) {
  s.errorCode = code;
  if (s.onException) s.onException(&s);
  return code;
}

// Runs work and turns whatever it throws into a code, reported through the session's error
// code and exception callback.
template <class Work>
int Reported(HttpSession& s, Work&& work) {
  int code;
  try {
    work();
    return 0;
  } catch (const CHttpException& e) {
    code = e.code;
  } catch (...) {
    code = VESK_ERR_INTERNAL;
  }
  try {
    return ReportFailure(s, code);
  } catch (...) {
    return code;
  }
}

int GuardedSend(HttpSession& s, const std::string& path, size_t room) {
  return Reported(s, [&] { SendSequence(s, path, room); });
}

size_t SendRoom(const HttpSession& s) {
  return s.huge ? kHugeBuffer : static_cast<size_t>(std::max(0, process().maxBufferLength.load()));
}

}  // namespace vesk

using namespace vesk;

extern "C" {

int HttpSend(HTTPHANDLE handle, const char* path) {
  if (!handle) return VESK_ERR_INTERNAL;
  HttpSession& s = *static_cast<HttpSession*>(handle);
  if (!path || std::strlen(path) >= kUrlField)
    return Reported(s, [] { throw CHttpException(VESK_ERR_URL_SIZE, "url too long!"); });
  s.url = path;
  if (!s.async) return GuardedSend(s, s.url, SendRoom(s));
  StartSendThread(s, s.url);
  return 0;
}

int HttpGetFile(HTTPHANDLE handle, const char* url, const char* file) {
  if (!handle) return VESK_ERR_INTERNAL;
  HttpSession& s = *static_cast<HttpSession*>(handle);
  return Reported(s, [&] {
    if (!url || !file) throw CHttpException(VESK_ERR_URL, "connect error!");
    PartFile part(file);
    bool writeFailed = false;
    wininet::Request request = FileRequest(part, writeFailed);
    request.url = url;
    request.agent = NextAgent();
    request.timeoutMs = s.timeout;
    request.headers = kHeaders;
    wininet::Result r = wininet::Perform(request);
    if (r.error) {
      if (r.status == 0) throw CHttpException(VESK_ERR_URL, "connect error!");
      throw CHttpException(static_cast<int>(r.error), "read error!");
    }
    FinishDownload(part, r, writeFailed);
  });
}

int HttpsGetFile(HTTPHANDLE handle, const char* path, const char* file) {
  if (!handle) return VESK_ERR_INTERNAL;
  HttpSession& s = *static_cast<HttpSession*>(handle);
  try {
    if (!path || std::strlen(path) >= kUrlField) return VESK_ERR_URL_SIZE;
    if (!file) return VESK_ERR_FILE;
    PartFile part(file);
    bool writeFailed = false;
    wininet::Request request = FileRequest(part, writeFailed);
    request.url = Url(s, path);
    wininet::Result r = Exchange(s, request, false);
    StoreContentType(s, r.contentType);
    FinishDownload(part, r, writeFailed);
    return 0;
  } catch (const CHttpException& e) {
    return e.code;
  } catch (...) {
    return VESK_ERR_INTERNAL;
  }
}

}  // extern "C"
