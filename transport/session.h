// The transport session behind each handle, and the library's process-wide state.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Vesk.h"

namespace certstore { struct CertContext; }

namespace vesk {

// Field sizes of the session and its parameters, their terminating NUL included.
constexpr size_t kServerField = 200;
constexpr size_t kNameField = 100;
constexpr size_t kValueField = 10240;
constexpr size_t kUrlField = 400;
constexpr size_t kContentTypeField = 50;
constexpr size_t kProcessTextField = 50;
constexpr size_t kIssuerField = 100;
constexpr size_t kHugeBuffer = 52428800;
constexpr size_t kDefaultBuffer = 102400;

// A failure inside the library: never crosses an export.
struct CHttpException {
  int code;
  char text[100];
  CHttpException(int c, const char* t) : code(c) {
    std::strncpy(text, t, sizeof text - 1);
    text[sizeof text - 1] = 0;
  }
};

struct TextParameter {
  std::string name;
  std::string value;
};

struct VarParameter {
  std::string name;
  char** text;
  int length;
};

struct HttpSession {
  std::string server = "127.0.0.1";
  int port = 80;
  unsigned int requestFlags = 0x8400C000u;
  std::vector<TextParameter> parameters;  // the most recently added name first
  std::vector<VarParameter> varParameters;
  // The reply of the send being reported, set and cleared under replyLock: a send that has
  // reported may still be ending while the next send reports its own.
  std::mutex replyLock;
  const char* reply = nullptr;
  int replyLength = 0;
  bool veto = false;
  bool huge = false;
  const certstore::CertContext* context = nullptr;
  std::string url;
  std::atomic<bool> running{false};
  bool ssl = false;
  bool async = false;
  int interval = 5000;
  int timeout = 480000;
  std::string contentType;
  HttpCallback onDataIn = nullptr;
  HttpCallback onDataOut = nullptr;
  HttpCallback onException = nullptr;
  HttpCallback onGetProxyData = nullptr;
  std::atomic<int> errorCode{0};

  // Worker threads: the pull loop's and one per asynchronous send.
  std::mutex threadLock;
  std::condition_variable wake;  // ends the pull loop's pause early when stopped
  std::thread pullThread;
  struct Worker {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };
  std::vector<Worker> sendThreads;
  bool freeWhenDone = false;     // FreeHttp was called from one of the session's own threads
};

// Process-wide state.
struct Process {
  std::mutex lock;                 // guards the texts below
  char proxyUser[kProcessTextField] = {};
  char proxyPassword[kProcessTextField] = {};
  char certPassword[kProcessTextField] = {};
  char oldIssuer[kIssuerField] = {};
  char newIssuer[kIssuerField] = {};
  char bakIssuer[kIssuerField] = {};
  std::atomic<int> maxBufferLength{static_cast<int>(kDefaultBuffer)};
  std::atomic<bool> lastRequestSucceeded{false};
  std::atomic<unsigned> agentCounter{0};
  std::atomic<bool> sessionCreated{false};
};
Process& process();

// Copies at most field-1 bytes of text into a field and terminates it.
void CopyField(char* field, size_t size, const char* text);

// The URL-encoded form of text; the length of the encoded text alone when out is null.
size_t EncodedLength(const char* text);
void AppendEncoded(std::string& out, const char* text);

// The request body from the session's parameters; throws when it does not fit in room bytes
// with its NUL.
std::string BuildBody(const HttpSession& session, size_t room);

// The send sequence shared by HttpSend and the pull loop: the data-out callback, the veto,
// the POST into a reply of at most room bytes with its NUL, the data-in callback.
void SendSequence(HttpSession& session, const std::string& path, size_t room);

// Ends the session's worker threads (other than the calling one) and frees it.
void DestroySession(HttpSession* session);

}  // namespace vesk

namespace vesk {
// Called by a worker thread when its work is done: frees the session when FreeHttp asked for it
// from inside one of the session's callbacks.
void FinishWorker(HttpSession& session);
size_t SendRoom(const HttpSession& session);
int GuardedSend(HttpSession& session, const std::string& path, size_t room);
int ReportFailure(HttpSession& session, int code);
}  // namespace vesk

namespace vesk {
void StartSendThread(HttpSession& session, const std::string& path);
}  // namespace vesk
