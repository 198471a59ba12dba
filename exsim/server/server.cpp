#include <arpa/inet.h>
#include <fcntl.h>
#include <httplib.h>
#include <malloc.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/rand.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <condition_variable>
#include <ctime>
#include <deque>
#include <iostream>
#include <map>
#include <mutex>
#include <random>
#include <shared_mutex>
#include <stdexcept>
#include <thread>

#include "commands.h"
#include "control.h"
#include "exsim.h"
#include "journal.h"
#include "quotebook.h"
#include "timeline.h"

namespace exsim {

namespace {
// The scenario's setup program (folder setup/), served whatever program name the terminal asks for.
const char kSetupProgram[] = "setupzozu";
}  // namespace

std::string EncodeMsg(const AnsiString& text) { return Base64Encode(Zip(text)); }

std::optional<AnsiString> DecodeReply(const std::string& contentType, const std::string& body) {
  std::string type = contentType;
  if (type.size() > 3 && type[1] == '/') type = type.substr(0, 3);
  if (type.size() == 3 && type != "0" && !body.empty() && type[0] == 'g' && type[2] == '0') {
    auto bytes = Base64Decode(body);
    if (!bytes) return std::nullopt;
    UnzipResult r = Unzip(*bytes);
    if (r.code != 0) return std::nullopt;
    return r.data;
  }
  return body;
}

namespace {

// The fields of a request's body, its text and its digest's check (its method and path set).
// A request's fields, its text and whether its digest holds. A request played again from the
// journal was journaled only once its digest held (and its entry's own check holds): its digest
// is not made again.
void DecodeBody(Request& r, bool journaled = false) {
  if (r.method != "GET") r.fields = ParseForm(r.body);
  for (const auto& [name, value] : r.fields) {
    if (name == "msg" && !r.hasMsg) { r.hasMsg = true; r.msgRaw = value; }
    else if (name == "sid" && r.sid.empty()) r.sid = value;
    else if (name == "request_id" && r.requestId.empty()) r.requestId = value;
    else if (name == "_dessort" && r.dessort.empty()) r.dessort = value;
    else if (name == "_md5data" && !r.hasMd5) { r.hasMd5 = true; r.md5data = value; }
    else if (name == "_uid" && r.uid.empty()) r.uid = value;
    else if (name == "cmd" && r.cmd.empty()) r.cmd = value;
  }
  bool login = r.path == "zqbjsecurity/login.lg";
  if (login || r.msgRaw.empty()) {
    r.msg = r.msgRaw;  // the login text arrives as it is
  } else if (auto bytes = Base64Decode(r.msgRaw)) {
    UnzipResult u = Unzip(*bytes);
    r.msgCode = u.code;
    r.msg = u.data;
  } else {
    r.msgCode = -1;
  }
  if (!r.msgRaw.empty() && r.msgRaw != "0")
    r.digestOk = journaled || (r.hasMd5 && r.md5data == RequestDigest(r.msgRaw));
}

const char* const kPlainType = "text/html;charset=GBK";
constexpr int kChannels = 25;
constexpr size_t kChannelLog = 500;  // messages kept per channel

// Channels whose number the terminal never keeps: delivery is tracked per session instead.
bool NumberNotKept(int index) { return index == 8 || (index >= 15 && index <= 17); }
// Channels where only the newest message counts (2012: a table pushed whole each time).
bool SingleValue(int index) { return index == 0 || index == 8 || index == 10 || index == 12; }

std::string RandomHex(int bytes) {
  unsigned char buf[32];
  RAND_bytes(buf, bytes);
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  for (int i = 0; i < bytes; ++i) {
    out += hex[buf[i] >> 4];
    out += hex[buf[i] & 15];
  }
  return out;
}

bool IEquals(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// Closes the server side of one connection without a word: the socket whose local port is
// ours and whose peer is the client's address and port.
void ShutdownConnection(int localPort, int remotePort) {
  for (int fd = 3; fd < 65536; ++fd) {
    sockaddr_storage a{};
    socklen_t len = sizeof a;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
      if (errno == EBADF && fd > 4096) break;
      continue;
    }
    int lport = a.ss_family == AF_INET ? ntohs(reinterpret_cast<sockaddr_in*>(&a)->sin_port)
                : a.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&a)->sin6_port)
                                          : -1;
    if (lport != localPort) continue;
    sockaddr_storage p{};
    len = sizeof p;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&p), &len) != 0) continue;
    int rport = p.ss_family == AF_INET ? ntohs(reinterpret_cast<sockaddr_in*>(&p)->sin_port)
                : p.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&p)->sin6_port)
                                          : -1;
    if (rport != remotePort) continue;
    struct linger lg {1, 0};  // reset, so the client sees the connection fail at once
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &lg, sizeof lg);
    shutdown(fd, SHUT_RDWR);
    return;
  }
}

using SharedText = std::shared_ptr<const AnsiString>;

struct PushMessage {
  long long number;
  SharedText payload;  // shared by the sessions a login's pushes were made for alike
  AnsiString user;  // empty: every session
  std::string sid;  // set: that session only
};

// The session whose login runs on this thread, while it runs: what the login pushes to its
// trader is that session's alone, and goes when the session ends.
struct LoginOnThread {
  bool active = false;  // a login runs: its table accesses change nothing its pushes show
  const std::string* sid = nullptr;
  const AnsiString* user = nullptr;
  std::vector<std::pair<int, SharedText>>* pushed = nullptr;  // what it pushes, kept for the next
};

// What a login pushed to its session: the next logins of the same trader get the same texts,
// shared, while nothing has changed since and the clock shows the same second.
struct LoginPushes {
  bool made = false, making = false;  // making: a login of the trader makes them now
  unsigned long long changes = 0;
  std::string second;
  std::vector<std::pair<int, SharedText>> pushes;
};
thread_local LoginOnThread loginOnThread;
// The push schedule's own pushes (the clock, the scenario's records) run on this thread: they
// change nothing a login reads, whose pushes stay ready for the next logins.
thread_local bool scheduleOnThread = false;

struct SessionState {
  Session info;
  std::string mark;  // its name in the journal (Journal::SessionMark); empty without one
  long long delivered[kChannels] = {};
  // the messages up to these numbers came before the session and reach it as its standing state
  long long floor[kChannels] = {};
  long long seenMs = 0;     // its last request, on the sessions' clock (Impl::SteadyMs)
  long long journaledMs = -1;  // the last request as the journal has it
};

// Whether a pushed message is for the session: for every session, its trader's, or its own.
bool ForSession(const PushMessage& m, const Session& s) {
  return (m.user.empty() || m.user == s.user) && (m.sid.empty() || m.sid == s.sid);
}

// The number up to which a session is given nothing more of a channel: what its terminal last
// reported it has, what came before its login's standing state, what it was given of a channel
// whose number the terminal does not keep.
long long ReadUpTo(const SessionState& state, int channel) {
  const long long read = std::max<long long>(state.info.lastNumbers[channel], state.floor[channel]);
  return NumberNotKept(channel) ? std::max(read, state.delivered[channel]) : read;
}

// A request whose text carries password digests (a password change: trader~old~new; a trader's
// record: its sixth field): never shown or kept as it came.
size_t PasswordDigestField(const std::string& cmd) {
  return cmd.rfind("1054", 0) == 0 ? 1 : cmd.rfind("1043", 0) == 0 ? 5 : std::string::npos;
}

// The form body with its session field naming the session otherwise.
std::string WithSessionField(const std::string& body, const std::string& sid, const std::string& named) {
  std::string out;
  bool done = false;
  for (size_t from = 0; from <= body.size();) {
    size_t amp = body.find('&', from);
    if (amp == std::string::npos) amp = body.size();
    std::string field = body.substr(from, amp - from);
    if (!done && field == "sid=" + sid) {
      field = "sid=" + named;
      done = true;
    }
    out += (from ? "&" : "") + field;
    from = amp + 1;
  }
  return out;
}

}  // namespace

struct Server::Impl {
  Options options;
  Scenario scenario;
  httplib::Server http;
  std::unique_ptr<httplib::SSLServer> https;
  std::thread httpThread, httpsThread, pushThread;
  int httpPort = -1, httpsPort = -1;
  bool running = false;
  std::atomic<int> workerPools{0};  // listeners whose workers have started
  std::vector<socket_t> listeners;  // the listening sockets, as bound
  Server* owner = nullptr;

  mutable std::mutex mu;
  mutable std::shared_mutex tablesMu;  // scenario.tables: WithTable alone, ReadTable beside other readers
  std::condition_variable cv;      // requests recorded
  std::condition_variable pushCv;  // schedule changed or stopping
  bool stopping = false;
  std::vector<Request> requests;
  int seq = 0;
  std::vector<Fault> faults;
  bool compress = false;
  std::string compressType = "gz0";
  std::map<std::string, SessionState> sessions;
  // Moves on with every change a login's pushes may show: a table accessed to change (but by a
  // login, whose own accesses change nothing it shows), a push to more than one session (but the
  // push schedule's own).
  std::atomic<unsigned long long> changes{0};
  std::map<AnsiString, LoginPushes> loginPushes;  // by trader ID
  std::condition_variable loginPushesMade;

  struct Command {
    std::string prefix;
    std::string path;
    CommandHandler handler;
    bool query = false;  // changes nothing: not one of the book's events, not journaled
  };
  void Register(const std::string& prefix, CommandHandler handler, const std::string& path, bool query);
  std::vector<Command> commands;

  // push state
  std::deque<PushMessage> channelLog[kChannels];
  long long channelNumber[kChannels] = {};
  std::deque<AnsiString> scriptedReplies;
  std::deque<AnsiString> chatXml;
  std::function<AnsiString(const Session&)> chatSource;
  struct Source {
    int channel;
    int intervalMs;
    std::vector<AnsiString> records;
    size_t next = 0;
    std::chrono::steady_clock::time_point due;
  };
  std::vector<Source> sources;  // channel 2000 is the clock
  ScenarioClock clock;
  AnsiString pushedState;  // the trading state last pushed (mu held)
  std::unique_ptr<BusinessState> state;

  // The day's journal (journal.h), when one is kept. Every event of the book then runs alone
  // (journalMu, taken before mu), its entry written first and the clock held at its moment while
  // it runs: the logins and logouts, the commands, the state's timed events, and the push
  // schedule's rounds, which are not journaled but number the channels between them.
  std::unique_ptr<Journal> journal;
  std::mutex journalMu;
  bool replaying = false;         // the journal played again at the start: nothing journaled
  long long reserved[kChannels] = {};  // the numbers the journal keeps reserved for the schedule's pushes
  // The whole-text pushes the replay passed over (PushWhole): for each channel and user the
  // number of the last and the text's key, and how to build each key's text. Built once the
  // journal has been played.
  struct Passed {
    long long number = 0;
    std::string key;
  };
  std::map<std::pair<int, AnsiString>, Passed> passed;
  std::map<std::string, std::function<AnsiString()>> passedTexts;
  void PushPassed();
  struct Event {
    Impl& m;
    std::unique_lock<std::mutex> alone;
    bool held = false;
    long long seq = 0;  // the entry's place in the journal, once written
    // Runs alone, the clock held at its moment (a journal kept and not replaying); Write
    // journals its entry, with the moment and the channels' numbers of its start.
    explicit Event(Impl& m);
    Event(Impl& m, JournalEntry entry) : Event(m) { Write(std::move(entry)); }
    void Write(JournalEntry entry);
    std::string moment;
    std::vector<long long> numbers;
    ~Event() {
      if (held) m.clock.Release();
    }
  };
  std::vector<long long> Numbers();  // the channels' numbers (mu held)
  // Runs a write to the journal from the push schedule or a poll, which answer no command: false,
  // with a notice, when it fails.
  bool Journaled(const std::function<void()>& write);
  void Notice(const std::string& text);
  // Plays the journal again; false when it does not play back as it was written (*why: where).
  bool Replay(std::string* why);
  // The quotes put on the boards beside the book taken up into it (quotebook.h), and the number
  // of the boards' channel (2006), which moves on with every change of the boards.
  void TakeUpBoards();
  long long BoardsPushed() {
    std::lock_guard<std::mutex> g(mu);
    return channelNumber[2006 - 2000];
  }
  // The day as a start without a journal has it: what a replay made is forgotten, the journal
  // set aside for a new one, and the scenario stated and the day opened again.
  void Afresh(const std::string& why);
  // The scenario's business stated at the moment the day began, and the day opened (its first
  // pushes, its market).
  void StateDay();
  void OpenDay();
  JournalDay freshDay;  // the journal's day as this start made it
  // A session opened for the trader under sid (a login, or its replay, whose sid is its mark),
  // and his login's pushes.
  void OpenLoggedIn(const Trader& trader, const std::string& sid, bool tls, const std::string& certSubject,
                    const std::string& mark);
  // The sessions' clock, in milliseconds: for their idle time (steady) and across a restart
  // (since the epoch); the test's own when it gives one.
  long long SteadyMs() const;
  long long WallMs() const;
  // The sessions played again from the journal that no request has named since (their sid is
  // their mark), and the session a request names (mu held): a played one taken under its sid.
  size_t unclaimed = 0;
  std::map<std::string, SessionState>::iterator FindSession(const std::string& sid);
  // Ends a session as its terminal's logout does, journaled (mu not held).
  void EndJournaled(const std::string& sid);
  // Notes in the journal when each session was last heard from, where it moved on (mu held).
  void NoteSeen();

  void InstallRoutes(httplib::Server& server, bool tls);
  void Handle(const httplib::Request& req, httplib::Response& res, bool tls);
  Reply Route(Request& r, Session*& session, std::string& fault);
  Reply Login(Request& r);
  Reply InitData(const Request& r, Session& s);
  Reply Poll(const Request& r, Session& s);
  void PushLocked(int channel, const AnsiString& payload, const AnsiString& user, const std::string& sid = "");
  void PushLocked(int channel, SharedText payload, const AnsiString& user, const std::string& sid);
  // What a login pushes to its session (the day's standing state, the waiting declarations, ...).
  void PushLoginState(const Trader& trader, const std::string& sid);
  // Ends a session: it and the messages pushed to it alone are forgotten (mu held). The next one.
  std::map<std::string, SessionState>::iterator EndSession(std::map<std::string, SessionState>::iterator it);
  // Forgets the messages of the standing channels that every session they are for has read or
  // came before (mu held): no session is given them again, and a login reads its standing state.
  void DropRead();
  void PushLoop();
  void Keep(Request r);  // mu held
  void Log(const Request& r);
};

void Server::Impl::InstallRoutes(httplib::Server& server, bool tls) {
  auto handler = [this, tls](const httplib::Request& req, httplib::Response& res) {
    Handle(req, res, tls);
  };
  // Bodies are read through a content reader: the library's own form parsing refuses
  // urlencoded bodies over 8 KB, and requests carry far larger ones.
  auto reading = [this, tls](const httplib::Request& req, httplib::Response& res,
                             const httplib::ContentReader& reader) {
    httplib::Request whole = req;
    reader([&whole](const char* data, size_t length) {
      whole.body.append(data, length);
      return true;
    });
    Handle(whole, res, tls);
  };
  if (!tls) InstallControlRoutes(*owner, server);
  server.Get(".*", handler);
  server.Post(".*", reading);
  server.Put(".*", reading);
  server.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
    res.status = 500;
    res.set_content("internal error", "text/plain");
  });
  // enough workers for every terminal of a run, and idle kept-alive connections released soon,
  // so that clients which keep their connections do not starve the others
  const size_t workers = static_cast<size_t>(std::max(8, options.workers));
  server.new_task_queue = [this, workers] {
    auto* pool = new httplib::ThreadPool(workers);
    ++workerPools;
    return pool;
  };
  // The listening socket, so that its backlog can be raised once bound. Its port is this
  // exchange's alone (no SO_REUSEPORT: a second listener on it fails to bind rather than take
  // half the requests), and the connections accepted on it (which take its options) send each
  // answer as it is written: small writes of a kept-alive connection are not held back.
  server.set_socket_options([this](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    listeners.push_back(sock);
  });
  server.set_tcp_nodelay(true);
  server.set_keep_alive_max_count(20);
  server.set_keep_alive_timeout(std::max(1, options.keepAliveSeconds));
  server.set_read_timeout(30, 0);
  server.set_write_timeout(30, 0);
}

void Server::Impl::Handle(const httplib::Request& req, httplib::Response& res, bool tls) {
  Request r;
  r.tls = tls;
  r.method = req.method;
  r.target = req.target;
  r.body = req.body;
  r.contentType = req.get_header_value("Content-Type");
  r.proxyAuthorization = req.get_header_value("Proxy-Authorization");
  // servlet path: drop an absolute form's scheme and authority, the query and leading "/"
  std::string target = req.target;
  for (const char* scheme : {"http://", "https://"}) {
    size_t n = std::strlen(scheme);
    if (target.size() >= n && IEquals(target.substr(0, n), scheme)) {
      size_t slash = target.find('/', n);
      target = slash == std::string::npos ? "/" : target.substr(slash);
    }
  }
  size_t q = target.find('?');
  if (q != std::string::npos) {
    r.query = target.substr(q + 1);
    target = target.substr(0, q);
  }
  target = UrlDecode(target);
  while (!target.empty() && target[0] == '/') target.erase(0, 1);
  r.path = target;
#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
  if (req.ssl) {
    X509* peer = SSL_get1_peer_certificate(req.ssl);
    if (peer) {
      char buf[512];
      X509_NAME_oneline(X509_get_subject_name(peer), buf, sizeof buf);
      r.clientCertSubject = buf;
      X509_free(peer);
    }
  }
#endif
  DecodeBody(r);

  // faults
  std::optional<Fault> fault;
  {
    std::lock_guard<std::mutex> lock(mu);
    for (auto it = faults.begin(); it != faults.end(); ++it) {
      if (!it->path.empty() && r.path.find(it->path) == std::string::npos) continue;
      if (!it->command.empty() && r.cmd.rfind(it->command, 0) != 0) continue;
      if (it->kind == Fault::ProxyAuth) {
        if (r.proxyAuthorization == "Basic " + Base64Encode(it->text)) {
          faults.erase(it);  // the credentials arrived: answered normally from now on
          break;
        }
        fault = *it;
        fault->kind = Fault::Status;
        fault->status = 407;
        break;
      }
      fault = *it;
      if (it->times > 0 && --it->times == 0) faults.erase(it);
      break;
    }
  }
  const char* faultNames[] = {"delay", "drop", "status", "garbage", "truncated",
                              "apperror", "invalidsession", "oversize", "raw", "cutbody", "proxyauth"};
  if (fault) r.fault = faultNames[fault->kind];
  if (fault && fault->kind == Fault::Delay)
    std::this_thread::sleep_for(std::chrono::milliseconds(fault->delayMs));

  Reply reply;
  Session* session = nullptr;
  std::string unused;
  bool routed = false;
  if (fault) {
    switch (fault->kind) {
      case Fault::Status:
        reply.status = fault->status;
        reply.text = fault->text;
        reply.contentType = fault->contentType.empty() ? "text/plain" : fault->contentType;
        if (fault->status >= 300 && fault->status < 400) res.set_header("Location", "/moved");
        if (fault->status == 407) res.set_header("Proxy-Authenticate", "Basic realm=\"proxy\"");
        routed = true;
        break;
      case Fault::Garbage: {
        std::string junk = "   100";
        junk += '!';
        for (int i = 0; i < 64; ++i) junk += static_cast<char>(0x5A ^ (i * 37));
        reply.text = Base64Encode(junk);
        reply.contentType = compressType;
        routed = true;
        break;
      }
      case Fault::AppError:
        reply = Reply::Text("!!!" + (fault->text.empty() ? AnsiString("E:模拟错误") : fault->text));
        routed = true;
        break;
      case Fault::InvalidSession:
        reply = Reply::Text("!!!E:9999" + fault->text);
        routed = true;
        break;
      case Fault::Oversize:
        reply = Reply::Text(std::string(fault->size, 'x'));
        reply.contentType = kPlainType;
        routed = true;
        break;
      case Fault::Raw:
        reply.status = fault->status;
        reply.text = fault->text;
        reply.contentType = fault->contentType;
        routed = true;
        break;
      default:
        break;
    }
  }
  if (fault && fault->kind == Fault::Drop) {
    r.status = 0;
    {
      std::lock_guard<std::mutex> lock(mu);
      r.seq = ++seq;
      Keep(std::move(r));
    }
    cv.notify_all();
    ShutdownConnection(req.local_port, req.remote_port);
    res.status = 500;
    return;
  }
  if (!routed) reply = Route(r, session, unused);

  // the answer on the wire
  std::string body;
  std::string type;
  if (!reply.contentType.empty()) {
    type = reply.contentType;
    body = reply.text;
  } else {
    bool zip;
    {
      std::lock_guard<std::mutex> lock(mu);
      zip = reply.compress.value_or(compress);
      type = zip ? compressType : kPlainType;
    }
    zip = zip && !reply.text.empty();
    if (!zip) type = kPlainType;
    body = zip ? Base64Encode(Zip(reply.text)) : reply.text;
  }
  if (fault && fault->kind == Fault::Truncated) {
    body = Base64Encode(Zip(reply.text.empty() ? AnsiString("0") : reply.text));
    body.resize(body.size() / 2);
    type = compressType;
  }
  r.status = reply.status;
  r.replyContentType = type;
  r.replyText = reply.text;
  r.replyBody = body;
  {
    std::lock_guard<std::mutex> lock(mu);
    r.seq = ++seq;
    Keep(std::move(r));
  }
  cv.notify_all();

  res.status = reply.status;
  if (fault && fault->kind == Fault::CutBody) {
    auto shared = std::make_shared<std::string>(body);
    res.set_content_provider(
        body.size(), type, [shared](size_t offset, size_t, httplib::DataSink& sink) {
          if (offset == 0 && shared->size() > 1) sink.write(shared->data(), shared->size() / 2);
          return false;  // the connection ends here
        });
    return;
  }
  res.set_content(body, type.c_str());
}

Reply Server::Impl::Route(Request& r, Session*& session, std::string&) {
  const std::string& path = r.path;
  if (r.method == "GET") {
    std::string bytes;
    Reply reply;
    reply.contentType = "application/octet-stream";
    if (path.rfind("pattern/", 0) == 0 && scenario.ReadDownload("pattern", path.substr(8), bytes)) {
      reply.text = bytes;
      return reply;
    }
    // the new setup program, under the name the terminal asks for ("setup" + its program's
    // name in lower case): the scenario's file of that name, else its one setup program
    if (path.rfind("setup", 0) == 0 && path.find('/') == std::string::npos &&
        (scenario.ReadDownload("setup", path, bytes) || scenario.ReadDownload("setup", kSetupProgram, bytes))) {
      reply.text = bytes;
      return reply;
    }
    if (path == "jyapp.ver") {
      std::lock_guard<std::mutex> lock(mu);
      reply.text = scenario.versionText;
      reply.contentType = kPlainType;
      return reply;
    }
    reply.status = 404;
    reply.contentType = "text/plain";
    reply.text = "not found";
    return reply;
  }
  if (path == "jyapp.ver") {
    std::lock_guard<std::mutex> lock(mu);
    return Reply::Text(scenario.versionText);
  }
  if (r.msgCode != 0) return Reply::AppError("E", "请求数据解压错误!");
  if (!r.digestOk) return Reply::AppError("E", "请求数据校验错误!");
  if (path == "zqbjsecurity/login.lg") return Login(r);

  std::unique_lock<std::mutex> lock(mu);
  auto it = FindSession(r.sid);
  if (it != sessions.end() && it->second.info.tls &&
      (!r.tls || r.clientCertSubject != it->second.info.certSubject))
    it = sessions.end();  // the sid alone, from elsewhere, opens no session bound to a certificate
  const auto ended = [&] { return Reply::AppError("E", "9999会话已失效，请重新登录!"); };
  if (it == sessions.end()) return ended();
  // a session idle past the exchange's idle time has ended, whether or not its end was seen to
  const long long now = SteadyMs();
  if (!replaying && now - it->second.seenMs > options.sessionIdleSeconds * 1000LL) {
    lock.unlock();
    EndJournaled(r.sid);
    return ended();
  }
  session = &it->second.info;
  it->second.seenMs = now;
  if (path == "zqbjsecurity/logout.lg") {
    session = nullptr;
    if (journal && !replaying) {
      lock.unlock();
      EndJournaled(r.sid);
      return Reply::Text("0");
    }
    EndSession(it);
    return Reply::Text("0");
  }
  if (path == "zori/common/InitData.zq") return InitData(r, *session);
  if (path == "zori/common/InfoRequest.zq") return Poll(r, *session);

  // dispatch by command number
  AnsiString command = !r.cmd.empty() ? AnsiString(r.cmd) : r.msg;
  const Command* best = nullptr;
  for (const Command& c : commands) {
    if (command.rfind(c.prefix, 0) != 0) continue;
    if (!c.path.empty() && path.find(c.path) == std::string::npos) continue;
    // A servlet served whole (an empty prefix bound to its path) takes all its requests.
    if (c.prefix.empty() && !c.path.empty()) {
      best = &c;
      break;
    }
    if (!best || c.prefix.size() >= best->prefix.size()) best = &c;  // the later of equals
  }
  if (!best) return Reply::AppError("E", "不支持的命令" + command.substr(0, 8));
  CommandHandler handler = best->handler;
  const bool query = best->query;
  Session copy = *session;
  lock.unlock();
  if (journal && !replaying && !query) {
    // kept under the session's mark, never its ID, and a password's digests enciphered
    const std::string mark = it->second.mark;
    JournalEntry entry;
    entry.kind = JournalEntry::Command;
    entry.sid = mark;
    entry.tls = r.tls;
    entry.certSubject = r.clientCertSubject;
    entry.method = r.method;
    entry.path = r.path;
    entry.contentType = r.contentType;
    entry.body = WithSessionField(r.body, r.sid, mark);
    entry.sealed = PasswordDigestField(r.cmd) != std::string::npos;
    Event event(*this, std::move(entry));
    // a session that ended while the command waited its turn is ended for it, as in the replay
    lock.lock();
    it = sessions.find(r.sid);
    if (it == sessions.end()) return ended();
    copy = it->second.info;
    lock.unlock();
    Call call{*owner, r, &copy, command};
    Reply reply = handler(call);
    // what it answered, for the replay to compare with what it answers then
    journal->Answered(event.seq, Journal::AnswerDigest(reply.status, reply.text));
    return reply;
  }
  Call call{*owner, r, &copy, command};
  return handler(call);
}

std::optional<AnsiString> CertLoginText(const Options& options, const Request& r, AnsiString* error);

Reply Server::Impl::Login(Request& r) {
  loginOnThread = {true};
  struct Done {
    ~Done() { loginOnThread = {}; }
  } done;
  const std::string* caflag = r.Field("caflag");
  bool internet = caflag && *caflag == "U";
  if (internet && options.loginKeyFile.empty())
    return Reply::AppError("E", "证书登录尚未开通,请使用专网登录");
  // With its login key the server takes a login in either mode only enciphered for its login
  // certificate, beside the trader's certificate. A server started without one (protocol tests
  // that post the login text themselves) reads a private-network login text as it arrives.
  if (!options.loginKeyFile.empty()) {
    AnsiString error;
    std::optional<AnsiString> text = CertLoginText(options, r, &error);
    if (!text) return Reply::AppError("E", error);
    r.msg = *text;
  }
  // user, MD5 of the password, MAC, 1, random, 1, reserved
  auto items = Split(r.msg, ',');
  if (items.size() < 2) return Reply::AppError("E", "登录数据错误!");
  const Trader* trader = scenario.FindTrader(Trim(items[0]));
  if (!trader || trader->answers) return Reply::AppError("E", "用户名或口令错误!");
  // the check reads the trader's record, made at his first login: journaled, refused or not
  Event event(*this);
  const AnsiString refused = LoginRefusal(*owner, *trader, Trim(items[1]));
  const std::string sid = refused.empty() ? "S" + RandomHex(12) : "";
  const std::string mark = journal && !sid.empty() ? journal->SessionMark(sid) : "";
  const bool tls = r.tls && !r.clientCertSubject.empty();
  if (!mark.empty()) journal->Seen(mark, WallMs());
  JournalEntry entry;
  entry.kind = JournalEntry::Login;
  entry.sid = mark;
  entry.user = trader->user;
  entry.tls = tls;
  entry.certSubject = r.clientCertSubject;
  entry.body = refused;
  event.Write(std::move(entry));
  if (!refused.empty()) return Reply::AppError("E", refused);
  OpenLoggedIn(*trader, sid, tls, r.clientCertSubject, mark);
  std::string now = clock.Now14();
  std::string date = now.substr(0, 4) + "-" + now.substr(4, 2) + "-" + now.substr(6, 2);
  std::string time = now.substr(8, 2) + ":" + now.substr(10, 2) + ":" + now.substr(12, 2);
  return Reply::Text("<Root SessionID=\"" + XmlEscape(sid) + "\" DesKey=\"" + RandomHex(4) +
                     "\" InitMsgNum=\"1\" UserName=\"" + XmlEscape(trader->user) + "\" SysDate=\"" +
                     date + "\" ServerTime=\"" + time + "\"><Record UserRole=\"" +
                     XmlEscape(trader->role.empty() ? trader->type : trader->role) + "\"/></Root>");
}

void Server::Impl::OpenLoggedIn(const Trader& trader, const std::string& sid, bool tls, const std::string& certSubject,
                               const std::string& mark) {
  std::unique_lock<std::mutex> lock(mu);
  SessionState session;
  session.mark = mark;
  session.seenMs = SteadyMs();
  session.info.sid = sid;
  session.info.user = trader.user;
  session.info.trader = &trader;
  session.info.loginTime = clock.NowIso();
  session.info.tls = tls;
  session.info.certSubject = certSubject;
  // a live market's session starts from the day's standing state, whatever the shared push logs
  // still hold of it
  if (options.pushWaitingAtLogin)
    for (const int channel : StandingChannels()) session.floor[channel - 2000] = channelNumber[channel - 2000];
  sessions[sid] = session;
  lock.unlock();
  PushLoginState(trader, sid);
}

Server::Impl::Event::Event(Impl& m) : m(m) {
  if (!m.journal || m.replaying) return;
  alone = std::unique_lock<std::mutex>(m.journalMu);
  moment = m.clock.Now14();
  {
    std::lock_guard<std::mutex> g(m.mu);
    numbers = m.Numbers();
  }
  m.clock.Hold(moment);
  held = true;
}

void Server::Impl::Event::Write(JournalEntry entry) {
  if (!held) return;
  entry.moment = moment;
  entry.numbers = numbers;
  seq = m.journal->Append(entry);
}

long long Server::Impl::SteadyMs() const {
  if (options.sessionClockMs) return options.sessionClockMs();
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

long long Server::Impl::WallMs() const {
  if (options.sessionClockMs) return options.sessionClockMs();
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::map<std::string, SessionState>::iterator Server::Impl::FindSession(const std::string& sid) {
  // a mark names a session in the journal alone: from outside it opens none
  if (!sid.empty() && sid[0] == '#' && !replaying) return sessions.end();
  auto it = sessions.find(sid);
  if (it != sessions.end() || unclaimed == 0 || !journal || sid.empty() || sid[0] == '#') return it;
  // a session played again from the journal, named there by its mark: from now on by its sid
  const std::string mark = journal->SessionMark(sid);
  auto played = sessions.find(mark);
  if (played == sessions.end()) return played;
  auto node = sessions.extract(played);
  node.key() = sid;
  node.mapped().info.sid = sid;
  for (std::deque<PushMessage>& log : channelLog)
    for (PushMessage& m : log)
      if (m.sid == mark) m.sid = sid;
  --unclaimed;
  return sessions.insert(std::move(node)).position;
}

void Server::Impl::EndJournaled(const std::string& sid) {
  std::string mark;
  {
    std::lock_guard<std::mutex> g(mu);
    auto it = sessions.find(sid);
    if (it == sessions.end()) return;
    mark = it->second.mark;
  }
  JournalEntry entry;
  entry.kind = JournalEntry::Logout;
  entry.sid = mark;
  Event event(*this, std::move(entry));
  std::lock_guard<std::mutex> g(mu);
  if (auto it = sessions.find(sid); it != sessions.end()) EndSession(it);
}

void Server::Impl::NoteSeen() {
  if (!journal) return;
  const long long steady = SteadyMs(), wall = WallMs();
  for (auto& [sid, state] : sessions)
    if (state.seenMs != state.journaledMs && !state.mark.empty()) {
      journal->Seen(state.mark, wall - (steady - state.seenMs));
      state.journaledMs = state.seenMs;
    }
}

bool Server::Impl::Journaled(const std::function<void()>& write) {
  try {
    write();
    return true;
  } catch (const std::exception& e) {
    Notice(e.what());
    return false;
  }
}

void Server::Impl::Notice(const std::string& text) { *(options.notices ? options.notices : &std::cerr) << "exsim: " << text << std::endl; }

bool Server::Impl::Replay(std::string* why) {
  replaying = true;
  struct Done {
    bool& replaying;
    ~Done() { replaying = false; }
  } done{replaying};
  std::vector<JournalEntry> entries = journal->TakeEntries();
  for (JournalEntry& e : entries) {
    clock.Hold(e.moment);
    {
      std::lock_guard<std::mutex> g(mu);
      for (size_t i = 0; i < e.numbers.size() && i < static_cast<size_t>(kChannels); ++i) channelNumber[i] = e.numbers[i];
    }
    std::optional<Reply> answered;
    try {
      if (e.kind == JournalEntry::Login) {
        if (const Trader* trader = scenario.FindTrader(e.user)) {
          LoginRefusal(*owner, *trader, "");  // what the check made, whatever it found
          if (e.body.empty()) OpenLoggedIn(*trader, e.sid, e.tls, e.certSubject, e.sid);
        }
      } else if (e.kind == JournalEntry::Logout) {
        std::lock_guard<std::mutex> g(mu);
        if (auto it = sessions.find(e.sid); it != sessions.end()) EndSession(it);
      } else if (e.kind == JournalEntry::Command) {
        Request r;
        r.method = e.method;
        r.path = e.path;
        r.contentType = e.contentType;
        r.body = std::move(e.body);
        r.tls = e.tls;
        r.clientCertSubject = e.certSubject;
        DecodeBody(r, true);
        Session* session = nullptr;
        std::string unused;
        answered = Route(r, session, unused);
      } else if (e.kind == JournalEntry::Timed) {
        const long long boards = BoardsPushed();
        state->RunTimed(e.timed);
        if (BoardsPushed() != boards) TakeUpBoards();
      }
    } catch (const std::exception&) {
      // as the command's answer was then: its failure, after what it had done
    }
    clock.Release();
    // a command that answers otherwise than it did is not the day as it was
    if (!e.answer.empty() && (!answered || Journal::AnswerDigest(answered->status, answered->text) != e.answer)) {
      *why = "does not play back as it was written (entry " + std::to_string(e.seq) + " answers otherwise)";
      return false;
    }
  }
  PushPassed();
  std::lock_guard<std::mutex> g(mu);
  const std::vector<long long> kept = journal->Reserved();
  for (size_t i = 0; i < kept.size() && i < static_cast<size_t>(kChannels); ++i) {
    reserved[i] = kept[i];
    channelNumber[i] = std::max(channelNumber[i], kept[i]);
  }
  for (const Journal::Delivered& d : journal->DeliveredNumbers())
    if (auto it = sessions.find(d.sid); it != sessions.end() && d.channel >= 0 && d.channel < kChannels)
      it->second.delivered[d.channel] = std::max(it->second.delivered[d.channel], d.number);
  // each session has what was left of its idle time when it was last heard from
  const long long steady = SteadyMs(), wall = WallMs();
  for (const auto& [mark, heard] : journal->SeenMoments())
    if (auto it = sessions.find(mark); it != sessions.end()) {
      it->second.seenMs = steady - std::max(0LL, wall - heard);
      it->second.journaledMs = it->second.seenMs;
    }
  unclaimed = sessions.size();
  // the market's state as it stands now, whatever the terminals last heard
  pushedState = owner->TradingState();
  PushLocked(2010, pushedState, "");
  if (options.log)
    *options.log << "exsim: the journal " << options.journal << " played again: " << entries.size() << " events, "
                 << sessions.size() << " sessions" << std::endl;
  return true;
}

void Server::Impl::Afresh(const std::string& why) {
  {
    std::lock_guard<std::mutex> g(mu);
    sessions.clear();
    for (std::deque<PushMessage>& log : channelLog) log.clear();
    std::fill(std::begin(channelNumber), std::end(channelNumber), 0);
    std::fill(std::begin(reserved), std::end(reserved), 0);
    loginPushes.clear();
    passed.clear();
    passedTexts.clear();
    ++changes;
  }
  unclaimed = 0;
  {
    std::unique_lock lock(tablesMu);
    if (!options.scenarioDir.empty()) scenario = LoadScenario(options.scenarioDir);
    else scenario = options.scenario.value_or(Scenario{});
  }
  // the clock of this start, as it ran before the replay
  const long long epochMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::system_clock::now().time_since_epoch()).count();
  clock.Continue(freshDay.startSeconds, std::chrono::milliseconds(epochMs - freshDay.startEpochMs));
  std::string notice;
  journal->SetAside(why, freshDay, &notice);
  Notice(notice);
  StateDay();
  OpenDay();
}

void Server::Impl::StateDay() {
  // The scenario's business is stated at the moment the day began, whenever this start is: a
  // start on the day's journal states it as the first start did, to the second.
  clock.Hold(clock.StartMoment14());
  // a scenario read from the folder just now is moved as the last start on it was; one given
  // whole may have been changed since it was read
  if (options.scenarioDir.empty()) scenario.contentId = 0;
  MoveLoadedScenarioToRun(scenario, clock);
  state = std::make_unique<BusinessState>(*owner);
  state->answerDelay = std::chrono::milliseconds(scenario.answerMs);
  state->rejectEvery = scenario.rejectEvery;
  AddDerivedTables(scenario);
  RegisterBuiltinCommands(*owner);
  state->KeepStatedDay();
  clock.Release();
}

void Server::Impl::OpenDay() {
  {
    std::lock_guard<std::mutex> lock(mu);
    // the day's opening state and published bulletins wait for every session
    pushedState = owner->TradingState();
    PushLocked(2010, pushedState, "");
    for (const Bulletin& b : scenario.bulletins)
      PushLocked(2009, b.type + "~" + b.title + "~" + b.published + "~" + std::to_string(b.number + 1) + "~" + b.state,
                 "");
  }
  // the day's opening, at the moment the day began
  if (options.startPushGenerator) {
    clock.Hold(clock.StartMoment14());
    StartMarket(*owner);
    TakeUpBoards();
    clock.Release();
  }
}

void Server::Impl::TakeUpBoards() {
  std::lock_guard<std::mutex> g(quotebook::Lock());
  quotebook::TakeUpBoards(*state);
}

std::vector<long long> Server::Impl::Numbers() { return {std::begin(channelNumber), std::end(channelNumber)}; }

void Server::Impl::PushLoginState(const Trader& trader, const std::string& sid) {
  if (!options.pushWaitingAtLogin && !options.startPushGenerator) return;
  unsigned long long before = 0;
  std::string second;
  {
    // the logins of one trader at once: one makes the pushes, the others wait and share them
    std::unique_lock<std::mutex> g(mu);
    for (;;) {
      LoginPushes& kept = loginPushes[trader.id];
      before = changes;
      second = clock.Now14();
      if (kept.making) {
        loginPushesMade.wait(g);
        continue;
      }
      if (kept.made && kept.changes == before && kept.second == second) {
        for (const auto& [channel, payload] : kept.pushes) PushLocked(channel, payload, trader.user, sid);
        return;
      }
      kept.making = true;
      break;
    }
  }
  // what the login pushes to the trader is this session's alone
  std::vector<std::pair<int, SharedText>> pushed;
  loginOnThread = {true, &sid, &trader.user, &pushed};
  struct Made {
    Impl& m;
    const Trader& trader;
    std::vector<std::pair<int, SharedText>>& pushed;
    unsigned long long before;
    const std::string& second;
    bool whole = false;  // every push made (none failed)
    ~Made() {
      loginOnThread = {true};
      {
        std::lock_guard<std::mutex> g(m.mu);
        LoginPushes& kept = m.loginPushes[trader.id];
        kept.making = false;
        kept.made = whole && m.changes == before;
        kept.changes = before;
        kept.second = second;
        kept.pushes = std::move(pushed);
      }
      m.loginPushesMade.notify_all();
    }
  } made{*this, trader, pushed, before, second};
  if (options.pushWaitingAtLogin)
    StandingState(*owner, trader.participant, [&](int channel, const AnsiString& payload) {
      std::lock_guard<std::mutex> g(mu);
      PushLocked(channel, payload, trader.user, sid);
    });
  // what waits for the trader reaches his inboxes on the first polls
  if (options.pushWaitingAtLogin) {
    state->PushWaiting(trader);
    PushMakerMonitor(*owner, trader);
    PushOpenRfqs(*owner, trader);
  }
  if (options.startPushGenerator) PushMarketInformation(*owner, trader);
  made.whole = true;
}

Reply Server::Impl::InitData(const Request&, Session& s) {
  const Trader& t = *s.trader;
  const Participant* p = scenario.FindParticipant(t.participant);
  auto part = [&](int n, const AnsiString& dflt) {
    auto it = scenario.initParts.find(n);
    return it == scenario.initParts.end() ? dflt : it->second;
  };
  std::vector<AnsiString> parts(19);
  parts[0] = t.id + "~" + t.name + "~" + t.type;
  // Item 4: the participant's product set, bit j-1 for product j (every scenario product).
  long long productSet = 0;
  for (const auto& [code, name] : scenario.products) {
    const int number = std::atoi(code.c_str());
    if (number >= 1 && number <= 30) productSet |= 1LL << (number - 1);
  }
  parts[1] = (p ? p->id + "~" + p->name + "~" + p->type : t.participant + "~~") + "~" + std::to_string(productSet);
  std::vector<std::string> accounts, accountIds;
  for (const auto& [acc, unit] : state->AccountsOf(t)) {
    accounts.push_back(acc + "~" + unit);
    accountIds.push_back(acc);
  }
  parts[2] = Join(accounts, '^');
  const AnsiString defaultAccount = state->SetDefaultAccountOf(t);
  parts[3] = defaultAccount;
  parts[4] = part(5, "");
  parts[5] = part(6, "");
  // the trading state as the market stands, with the stated limits of the day
  std::vector<AnsiString> trading = Split(part(7, "~5~5~5~~0"), '~');
  trading[0] = owner->TradingState();
  parts[6] = Join(trading, '~');
  std::vector<std::string> records;
  for (const auto& [code, name] : scenario.products) records.push_back(code + "~" + name);
  parts[7] = Join(records, '^');
  records.clear();
  for (const Participant& q : scenario.participants) records.push_back(q.id + "~" + q.name + "~" + q.type);
  parts[8] = Join(records, '^');
  records.clear();
  // the reference accrued interest of a coupon security (items 18 and 19, settled T+0 and T+1)
  // as the exchange prices it today
  for (std::vector<AnsiString> sec : scenario.securities) {
    if (sec.size() >= 19 && !Trim(sec[17]).empty() && Trim(sec[17]) != "0")
      for (int speed : {0, 1}) {
        const std::string day = clock.DayIso(speed);
        std::string compact;
        for (char ch : day)
          if (ch != '-') compact += ch;
        sec[17 + speed] = state->PriceOf(sec[0], 100, compact).interest;
      }
    records.push_back(Join(sec, '~'));
  }
  parts[9] = Join(records, '^');
  parts[10] = part(11, "");
  records.clear();
  for (const Trader& other : scenario.traders) records.push_back(other.id + "~" + other.name);
  parts[11] = Join(records, '^');
  // Item 13: the firm's bond-custody accounts (11 characters) with their names, for the
  // custody account query.
  if (scenario.initParts.count(13)) {
    parts[12] = scenario.initParts.at(13);
  } else {
    std::shared_lock lock(tablesMu);
    std::vector<std::string> custody;
    if (auto it = scenario.tables.find("absaccounts"); it != scenario.tables.end())
      for (const auto& row : it->second.rows)
        if (it->second.Value(row, "PARTICIPANT") == t.participant)
          custody.push_back(it->second.Value(row, "ABSACCOUNTNO") + "~" + it->second.Value(row, "ABSACCOUNTNAME"));
    parts[12] = Join(custody, '^');
  }
  parts[13] = state->SettlementDays();
  parts[14] = part(15, "");
  parts[15] = part(16, Join(accountIds, '^'));  // the accounts of the tri-party repo windows
  parts[16] = part(17, t.defaultAccount);
  // The tri-party accounts of the trader's firm, where the scenario has their tables.
  auto firmRecords = [&](const char* name, int fields, AnsiString& into) {
    std::shared_lock lock(tablesMu);
    auto it = scenario.tables.find(name);
    if (it == scenario.tables.end()) return;
    std::vector<std::string> rows;
    for (const auto& row : it->second.rows) {
      if (it->second.Value(row, "PARTICIPANT") != t.participant) continue;
      std::vector<std::string> f(row.begin() + 1, row.begin() + std::min<size_t>(row.size(), fields + 1));
      rows.push_back(Join(f, '~'));
    }
    into = Join(rows, '^');
  };
  if (!scenario.initParts.count(16)) firmRecords("sfownaccounts", 5, parts[15]);
  if (!scenario.initParts.count(17)) firmRecords("sfdedicated", 9, parts[16]);
  parts[17] = part(18, "");
  parts[18] = scenario.codeTables;
  return Reply::Text(Join(parts, '|') + "|" + scenario.menu);
}

void Server::Impl::PushLocked(int channel, const AnsiString& payload, const AnsiString& user, const std::string& sid) {
  PushLocked(channel, std::make_shared<const AnsiString>(payload), user, sid);
}

void Server::Impl::PushLocked(int channel, SharedText payload, const AnsiString& user, const std::string& sid) {
  int i = channel - 2000;
  if (i < 0 || i >= kChannels) throw std::out_of_range("push channel " + std::to_string(channel));
  const bool ofLogin = loginOnThread.sid && (sid.empty() ? user == *loginOnThread.user : sid == *loginOnThread.sid);
  const std::string& to = ofLogin ? *loginOnThread.sid : sid;
  if (ofLogin) loginOnThread.pushed->emplace_back(channel, payload);
  else if (to.empty() && !scheduleOnThread) ++changes;
  if (!to.empty() && !sessions.count(to)) return;  // a session that has ended meanwhile
  std::deque<PushMessage>& log = channelLog[i];
  // where only the newest message counts, the one it follows for the same sessions is never
  // given again
  if (SingleValue(i))
    log.erase(std::remove_if(log.begin(), log.end(), [&](const PushMessage& m) { return m.user == user && m.sid == to; }),
              log.end());
  log.push_back({++channelNumber[i], std::move(payload), user, to});
  while (log.size() > kChannelLog) log.pop_front();
}

void Server::Impl::DropRead() {
  // a login reads these channels from its standing state, not from the log, and a session is
  // never given a message up to the numbers its terminal reported (or its login's floor)
  if (!options.pushWaitingAtLogin || replaying) return;
  for (const int channel : StandingChannels()) {
    const int i = channel - 2000;
    std::deque<PushMessage>& log = channelLog[i];
    // the oldest goes while no session it is for is still to be given it
    const auto wanted = [&](const PushMessage& m) {
      for (const auto& [sid, state] : sessions)
        if (ForSession(m, state.info) && ReadUpTo(state, i) < m.number) return true;
      return false;
    };
    while (!log.empty() && !wanted(log.front())) log.pop_front();
  }
}

std::map<std::string, SessionState>::iterator Server::Impl::EndSession(std::map<std::string, SessionState>::iterator it) {
  const std::string& sid = it->first;
  if (!sid.empty() && sid[0] == '#' && unclaimed > 0) --unclaimed;  // played again, never named since
  for (std::deque<PushMessage>& log : channelLog)
    log.erase(std::remove_if(log.begin(), log.end(), [&](const PushMessage& m) { return m.sid == sid; }), log.end());
  return sessions.erase(it);
}

// msg: 25 times channel (4 digits) and last number (10 digits); pp, rp, cm. The reply holds
// for each channel the messages newer than the terminal's last number, "CCCCNNNNNNNNNN" and
// the payloads joined by "^", the items joined by "|", then "#" and the chat document; "0"
// when there is nothing at all.
Reply Server::Impl::Poll(const Request& r, Session& s) {
  ++s.polls;
  SessionState& state = sessions[s.sid];
  const std::string& m = r.msg;
  for (int i = 0; i < kChannels; ++i) {
    if (m.size() < static_cast<size_t>(14 * (i + 1))) break;
    std::string digits = m.substr(14 * i + 4, 10);
    if (digits.find_first_not_of("0123456789") != std::string::npos) continue;
    s.lastNumbers[i] = static_cast<int>(std::stoll(digits) & 0x7FFFFFFF);
  }
  auto number = [&](const char* name, long long& out) {
    if (const std::string* v = r.Field(name)) {
      try { out = std::stoll(*v); } catch (const std::exception&) {}
    }
  };
  number("pp", s.pp);
  number("rp", s.rp);
  number("cm", s.cm);
  DropRead();  // what this terminal reports read may be the last read of it
  if (!scriptedReplies.empty()) {
    AnsiString text = scriptedReplies.front();
    scriptedReplies.pop_front();
    return Reply::Text(text);
  }
  std::vector<std::string> items(kChannels);
  bool any = false;
  for (int i = 0; i < kChannels; ++i) {
    const long long threshold = ReadUpTo(state, i);
    std::vector<std::string> payloads;
    long long newest = 0;
    for (const PushMessage& msg : channelLog[i]) {
      if (msg.number <= threshold || !ForSession(msg, s)) continue;
      if (SingleValue(i)) payloads.clear();
      payloads.push_back(*msg.payload);
      newest = msg.number;
    }
    if (payloads.empty()) continue;
    items[i] = std::to_string(2000 + i) + Pad10(newest) + Join(payloads, '^');
    // what the terminal keeps no number of is not delivered again after a restart
    if (journal && !replaying && NumberNotKept(i) && !Journaled([&] { journal->Deliver(state.mark, i, newest); }))
      return Reply::AppError("E", "系统忙，请稍后再试");
    state.delivered[i] = newest;
    any = true;
  }
  AnsiString chat;
  if (!chatXml.empty()) {
    chat = chatXml.front();
    chatXml.pop_front();
  } else if (chatSource) {
    chat = chatSource(s);
  }
  if (!any && chat.empty()) return Reply::Text("0");
  return Reply::Text(Join(items, '|') + "#" + chat);
}

void Server::Impl::PushLoop() {
  std::unique_lock<std::mutex> lock(mu);
  auto trimmed = std::chrono::steady_clock::now();
  while (!stopping) {
    auto now = std::chrono::steady_clock::now();
    // What the run has freed goes back to the system every few seconds (requests go on
    // meanwhile), so that the resident set follows what the exchange holds.
    if (now - trimmed >= std::chrono::seconds(5)) {
      trimmed = now;
      DropRead();
      lock.unlock();
      malloc_trim(0);
      lock.lock();
      continue;
    }
    // with a journal, a round of the schedule runs between the events of the book
    std::unique_lock<std::mutex> alone;
    if (journal) {
      lock.unlock();
      alone = std::unique_lock<std::mutex>(journalMu);
      lock.lock();
      if (stopping) break;
    }
    // a session idle longer than the exchange allows ends, and what it held is freed
    const long long idleNow = SteadyMs();
    for (auto it = sessions.begin(); it != sessions.end();) {
      if (idleNow - it->second.seenMs <= options.sessionIdleSeconds * 1000LL) {
        ++it;
        continue;
      }
      if (journal) {
        JournalEntry entry;
        entry.kind = JournalEntry::Logout;
        entry.sid = it->second.mark;
        entry.moment = clock.Now14();
        entry.numbers = Numbers();
        if (!Journaled([&] { journal->Append(entry); })) {
          ++it;  // kept while its end cannot be journaled
          continue;
        }
      }
      it = EndSession(it);
    }
    // when each session was last heard from, and the answers of the last commands: written
    // once a round, beside the entries
    if (journal) {
      NoteSeen();
      Journaled([&] { journal->Flush(); });
    }
    auto wake = now + std::chrono::seconds(1);
    // the session opens and closes with the clock, and every terminal hears of it
    if (const AnsiString state = owner->TradingState(); state != pushedState) {
      pushedState = state;
      PushLocked(2010, state, "");
    }
    if (const auto change = clock.NextSessionChange()) wake = std::min(wake, *change);
    scheduleOnThread = true;
    for (Source& src : sources) {
      if (src.intervalMs <= 0) continue;
      if (src.due <= now) {
        if (src.channel == 2000) {
          PushLocked(2000, clock.Now14(), "");
        } else if (!src.records.empty()) {
          PushLocked(src.channel, src.records[src.next % src.records.size()], "");
          ++src.next;
        }
        src.due = now + std::chrono::milliseconds(src.intervalMs);
      }
      wake = std::min(wake, src.due);
    }
    scheduleOnThread = false;
    // the schedule's pushes are not played again: their numbers are reserved ahead, so that
    // the pushes after a restart follow every number a terminal has seen
    if (journal) {
      constexpr long long kReserve = 1000;
      for (int i = 0; i < kChannels; ++i)
        if (channelNumber[i] > reserved[i] &&
            Journaled([&] { journal->Reserve(i, channelNumber[i] + kReserve); }))
          reserved[i] = channelNumber[i] + kReserve;
      alone.unlock();
    }
    pushCv.wait_until(lock, wake);
  }
}

void Server::Impl::Keep(Request r) {
  Log(r);
  const size_t bound = options.keepRequests;
  if (bound == 0) return;
  if (requests.size() >= bound) requests.erase(requests.begin(), requests.begin() + static_cast<long>(bound / 10 + 1));
  requests.push_back(std::move(r));
}

namespace {
// A text with every session ID in it ("S" and 24 hexadecimal digits, as the logins give them)
// shown as its first characters only.
std::string MaskSessionIds(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    size_t n = 0;
    if (text[i] == 'S')
      while (n < 24 && i + 1 + n < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1 + n]))) ++n;
    if (n == 24 && !(i + 25 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 25])))) {
      out += text.substr(i, 4) + "***";
      i += 24;
    } else {
      out += text[i];
    }
  }
  return out;
}
// The request text as the log shows it, whole, but for the password digests of a password
// change (trader~old~new) and of a trader's record (its sixth field), which are masked.
std::string LoggedMsg(const std::string& cmd, const std::string& msg) {
  const size_t digest = PasswordDigestField(cmd);
  if (digest == std::string::npos) return msg;
  std::vector<std::string> f = Split(msg, '~');
  for (size_t i = digest; i < f.size() && i <= (digest == 1 ? 2 : digest); ++i)
    if (!f[i].empty()) f[i] = "***";
  return Join(f, '~');
}
}  // namespace

void Server::Impl::Log(const Request& r) {
  if (!options.log) return;
  std::string msg = GbkToUtf8(MaskSessionIds(LoggedMsg(r.cmd, r.msg)));
  for (char& c : msg)
    if (c == '\n' || c == '\r') c = ' ';
  std::string line = "#" + std::to_string(r.seq) + (r.tls ? " https " : " http ") + r.method + " /" +
                     r.path;
  // a session ID opens a session: the log shows only enough of it to tell sessions apart
  if (!r.sid.empty()) line += " sid=" + r.sid.substr(0, std::min<size_t>(4, r.sid.size() / 4)) + "***";
  if (!r.cmd.empty()) line += " cmd=" + GbkToUtf8(MaskSessionIds(r.cmd));
  if (r.hasMsg) line += " msg=" + (r.path == "zqbjsecurity/login.lg" ? std::string("<login>") : msg);
  line += " -> " + std::to_string(r.status) + " " + std::to_string(r.replyBody.size()) + "B";
  if (!r.fault.empty()) line += " [fault " + r.fault + "]";
  *options.log << line << std::endl;
}

Server::Server(Options options) : impl_(std::make_unique<Impl>()) {
  // A test runner that runs a test again at other moments of the machine's clock only where it
  // started an exchange names a file here, which the exchange leaves as it starts.
  if (const char* mark = std::getenv("EXSIM_STARTED_MARK"); mark && *mark) {
    const int fd = ::open(mark, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0) ::close(fd);
  }
  impl_->owner = this;
  impl_->options = std::move(options);
  if (!impl_->options.scenarioDir.empty())
    impl_->scenario = LoadScenario(impl_->options.scenarioDir);
  else if (impl_->options.scenario)
    impl_->scenario = *impl_->options.scenario;
  impl_->clock.Start(impl_->scenario.tradingDay, impl_->scenario.tradingTime, impl_->options.date, impl_->options.time);
  if (!impl_->options.journal.empty()) {
    // the journal of the day continues it: its clock runs on from the first start's
    const Scenario& sc = impl_->scenario;
    const Options& o = impl_->options;
    const long long epochMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  std::chrono::system_clock::now().time_since_epoch()).count();
    const std::string shaping =
        std::to_string(o.startPushGenerator) + std::to_string(o.pushWaitingAtLogin) + "~" + std::to_string(sc.answerMs) +
        "~" + std::to_string(sc.rejectEvery) + "~" + std::to_string(sc.timelineMs) + "~" + std::to_string(sc.timelineSteps) +
        "~" + std::to_string(sc.timelineSeed) + "~" + std::to_string(sc.clockIntervalMs);
    const JournalDay day{impl_->clock.RunDay(), impl_->clock.StartSeconds(), epochMs, ScenarioDigest(o.scenarioDir, shaping)};
    impl_->freshDay = day;
    std::string notice;
    impl_->journal = Journal::Open(o.journal, day, &notice);
    if (!notice.empty()) impl_->Notice(notice);
    if (impl_->journal->Continues())
      impl_->clock.Continue(impl_->journal->Day().startSeconds,
                            std::chrono::milliseconds(epochMs - impl_->journal->Day().startEpochMs));
  }
  impl_->StateDay();
}

Server::~Server() { Stop(); }

void Server::Start() {
  Impl& m = *impl_;
  if (m.running) return;
  m.InstallRoutes(m.http, false);
  // a port this exchange cannot have stops it, naming the port
  const auto unbound = [&](const char* what, int port) {
    const std::string why = errno ? std::strerror(errno) : "refused";
    return std::runtime_error(std::string("cannot bind the ") + what + " port " + m.options.host + ":" +
                              std::to_string(port) + " (" + why + "): not started");
  };
  errno = 0;
  m.httpPort = m.options.port == 0 ? m.http.bind_to_any_port(m.options.host)
                                   : (m.http.bind_to_port(m.options.host, m.options.port) ? m.options.port : -1);
  if (m.httpPort <= 0) throw unbound("HTTP", m.options.port);
  if (m.options.httpsPort >= 0) {
    m.https = std::make_unique<httplib::SSLServer>(
        m.options.certFile.c_str(), m.options.keyFile.c_str(),
        m.options.clientCaFile.empty() ? nullptr : m.options.clientCaFile.c_str());
    if (!m.https->is_valid()) throw std::runtime_error("cannot load the server certificate or key");
    m.InstallRoutes(*m.https, true);
    errno = 0;
    m.httpsPort = m.options.httpsPort == 0
                      ? m.https->bind_to_any_port(m.options.host)
                      : (m.https->bind_to_port(m.options.host, m.options.httpsPort) ? m.options.httpsPort : -1);
    if (m.httpsPort <= 0) throw unbound("HTTPS", m.options.httpsPort);
  }
  {
    std::lock_guard<std::mutex> lock(m.mu);
    m.stopping = false;
    auto now = std::chrono::steady_clock::now();
    m.sources.push_back({2000, m.options.startPushGenerator ? m.scenario.clockIntervalMs : 0, {}, 0, now});
    for (const PushSource& p : m.scenario.pushes)
      m.sources.push_back({p.channel, m.options.startPushGenerator ? p.intervalMs : 0, p.records, 0, now});
  }
  // a queue of pending connections as long as the system allows, not the library's five: a
  // burst of polling terminals is not reset before it is served
  for (const socket_t sock : m.listeners) ::listen(sock, SOMAXCONN);
  // the day's opening, and the journal's day played again, before the first request is served:
  // a journal that does not play back as written is set aside and the day opens afresh
  m.OpenDay();
  if (m.journal) {
    std::string why;
    if (m.journal->Continues() && !m.Replay(&why)) m.Afresh(why);
  }
  // a timed event (the market's timeline) may put quotes on the boards beside the book: the book
  // takes them up at once, within the event (and its journal entry), when the boards changed
  // (every change of the boards but the day's opening is pushed on 2006)
  m.state->SetTimedRunner([&m](long long number, const std::function<void()>& run) {
    std::optional<Impl::Event> event;
    if (m.journal) {
      JournalEntry entry;
      entry.kind = JournalEntry::Timed;
      entry.timed = number;
      if (!m.Journaled([&] { event.emplace(m, std::move(entry)); })) return;  // runs only journaled
    }
    const long long boards = m.BoardsPushed();
    run();
    if (m.BoardsPushed() != boards) m.TakeUpBoards();
  });
  m.httpThread = std::thread([&m] { m.http.listen_after_bind(); });
  if (m.https) m.httpsThread = std::thread([&m] { m.https->listen_after_bind(); });
  m.pushThread = std::thread([&m] { m.PushLoop(); });
  m.state->Start();
  // Listening, with the workers started (a listener runs before it makes its workers).
  const int pools = m.https ? 2 : 1;
  for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
       (!m.http.is_running() || (m.https && !m.https->is_running()) || m.workerPools < pools) &&
       std::chrono::steady_clock::now() < end;)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  m.running = true;
}

void Server::Stop() {
  Impl& m = *impl_;
  if (!m.running) return;
  m.running = false;
  m.state->Stop();
  m.http.stop();
  if (m.https) m.https->stop();
  {
    std::lock_guard<std::mutex> lock(m.mu);
    m.stopping = true;
  }
  m.pushCv.notify_all();
  if (m.httpThread.joinable()) m.httpThread.join();
  if (m.httpsThread.joinable()) m.httpsThread.join();
  if (m.pushThread.joinable()) m.pushThread.join();
  // the journal written out and given up: the next exchange on it may start
  if (m.journal) {
    std::lock_guard<std::mutex> lock(m.mu);
    m.NoteSeen();
    m.Journaled([&m] { m.journal->Flush(); });
    m.journal.reset();
  }
}

int Server::Port() const { return impl_->httpPort; }
int Server::HttpsPort() const { return impl_->https ? impl_->httpsPort : -1; }
Scenario& Server::scenario() { return impl_->scenario; }
BusinessState& Server::State() { return *impl_->state; }

void Server::SetTable(const std::string& name, const AnsiString& text) {
  Table table = ParseTable(text);
  std::unique_lock lock(impl_->tablesMu);
  impl_->scenario.tables[name] = std::move(table);
  ++impl_->changes;
}

Table Server::GetTable(const std::string& name) const {
  std::shared_lock lock(impl_->tablesMu);
  auto it = impl_->scenario.tables.find(name);
  return it == impl_->scenario.tables.end() ? Table{} : it->second;
}

void Server::WithTable(const std::string& name, const std::function<void(Table*)>& fn) {
  std::unique_lock lock(impl_->tablesMu);
  auto it = impl_->scenario.tables.find(name);
  if (it != impl_->scenario.tables.end()) ++it->second.generation;  // fn may change it
  if (!loginOnThread.active) ++impl_->changes;
  fn(it == impl_->scenario.tables.end() ? nullptr : &it->second);
}

void Server::ReadTable(const std::string& name, const std::function<void(const Table*)>& fn) const {
  std::shared_lock lock(impl_->tablesMu);
  auto it = impl_->scenario.tables.find(name);
  fn(it == impl_->scenario.tables.end() ? nullptr : &it->second);
}

void Server::Impl::Register(const std::string& prefix, CommandHandler handler, const std::string& path, bool query) {
  std::lock_guard<std::mutex> lock(mu);
  commands.erase(std::remove_if(commands.begin(), commands.end(),
                                [&](const Command& c) { return c.prefix == prefix && c.path == path; }),
                 commands.end());
  commands.push_back({prefix, path, std::move(handler), query});
}

void Server::RegisterCommand(const std::string& prefix, CommandHandler handler, const std::string& path) {
  impl_->Register(prefix, std::move(handler), path, false);
}

void Server::RegisterQuery(const std::string& prefix, CommandHandler handler, const std::string& path) {
  impl_->Register(prefix, std::move(handler), path, true);
}

CommandHandler Server::Handler(const std::string& prefix, const std::string& path) const {
  std::lock_guard<std::mutex> lock(impl_->mu);
  for (const Impl::Command& c : impl_->commands)
    if (c.prefix == prefix && c.path == path) return c.handler;
  return {};
}

std::vector<Request> Server::Requests() const {
  std::lock_guard<std::mutex> lock(impl_->mu);
  return impl_->requests;
}

std::vector<Request> Server::TradersRequests() const {
  std::lock_guard<std::mutex> lock(impl_->mu);
  std::vector<Request> out;
  for (const Request& r : impl_->requests)
    if (r.path.find("InfoRequest") == std::string::npos && r.cmd.rfind("3087", 0) != 0) out.push_back(r);
  return out;
}

std::vector<Request> Server::RequestsOf(const std::string& cmd) const {
  std::lock_guard<std::mutex> lock(impl_->mu);
  std::vector<Request> out;
  for (const Request& r : impl_->requests)
    if (r.cmd == cmd) out.push_back(r);
  return out;
}

std::vector<Request> Server::RequestsStartingWith(const std::string& prefix) const {
  std::lock_guard<std::mutex> lock(impl_->mu);
  std::vector<Request> out;
  for (const Request& r : impl_->requests)
    if (r.cmd.rfind(prefix, 0) == 0) out.push_back(r);
  return out;
}

void Server::ClearRequests() {
  std::lock_guard<std::mutex> lock(impl_->mu);
  impl_->requests.clear();
}

bool Server::WaitForRequests(size_t n, std::chrono::milliseconds timeout, const std::string& path) {
  std::unique_lock<std::mutex> lock(impl_->mu);
  return impl_->cv.wait_for(lock, timeout, [&] {
    size_t count = 0;
    for (const Request& r : impl_->requests)
      if (path.empty() || r.path.find(path) != std::string::npos) ++count;
    return count >= n;
  });
}

void Server::AddFault(const Fault& fault) {
  std::lock_guard<std::mutex> lock(impl_->mu);
  impl_->faults.push_back(fault);
}

void Server::ClearFaults() {
  std::lock_guard<std::mutex> lock(impl_->mu);
  impl_->faults.clear();
}

void Server::SetCompression(bool on, const std::string& contentType) {
  std::lock_guard<std::mutex> lock(impl_->mu);
  impl_->compress = on;
  impl_->compressType = contentType;
}

void Server::Push(int channel, const AnsiString& payload, const AnsiString& user) {
  std::lock_guard<std::mutex> lock(impl_->mu);
  impl_->PushLocked(channel, payload, user);
}

void Server::PushWhole(int channel, const std::vector<AnsiString>& users, const std::string& key,
                       std::function<AnsiString()> build) {
  if (!impl_->replaying) {
    if (users.empty()) return;
    const SharedText text = std::make_shared<const AnsiString>(build());
    std::lock_guard<std::mutex> lock(impl_->mu);
    for (const AnsiString& user : users) impl_->PushLocked(channel, text, user, "");
    return;
  }
  const int i = channel - 2000;
  if (i < 0 || i >= kChannels) throw std::out_of_range("push channel " + std::to_string(channel));
  std::lock_guard<std::mutex> lock(impl_->mu);
  // the numbers go on as they went, so that every later message keeps its own
  for (const AnsiString& user : users) impl_->passed[{i, user}] = {++impl_->channelNumber[i], key};
  if (!users.empty()) ++impl_->changes;
  impl_->passedTexts[key] = std::move(build);
}

void Server::Impl::PushPassed() {
  std::map<std::string, SharedText> texts;
  for (const auto& [to, last] : passed)
    if (!texts.count(last.key)) texts[last.key] = std::make_shared<const AnsiString>(passedTexts.at(last.key)());
  std::lock_guard<std::mutex> g(mu);
  for (const auto& [to, last] : passed) {
    std::deque<PushMessage>& log = channelLog[to.first];
    // in the log's order of numbers, as it had been pushed then
    auto at = std::upper_bound(log.begin(), log.end(), last.number,
                               [](long long n, const PushMessage& m) { return n < m.number; });
    log.insert(at, PushMessage{last.number, texts.at(last.key), to.second, ""});
    while (log.size() > kChannelLog) log.pop_front();
  }
  passed.clear();
  passedTexts.clear();
}

void Server::QueuePushReply(const AnsiString& text) {
  std::lock_guard<std::mutex> lock(impl_->mu);
  impl_->scriptedReplies.push_back(text);
}

void Server::SetChatSource(std::function<AnsiString(const Session&)> source) {
  std::lock_guard<std::mutex> lock(impl_->mu);
  impl_->chatSource = std::move(source);
}

void Server::QueueChatXml(const AnsiString& xml) {
  std::lock_guard<std::mutex> lock(impl_->mu);
  impl_->chatXml.push_back(xml);
}

void Server::SetPushInterval(int channel, int intervalMs) {
  {
    std::lock_guard<std::mutex> lock(impl_->mu);
    bool found = false;
    for (auto& src : impl_->sources)
      if (src.channel == channel) {
        src.intervalMs = intervalMs;
        src.due = std::chrono::steady_clock::now();
        found = true;
      }
    if (!found) throw std::invalid_argument("no push source on channel " + std::to_string(channel));
  }
  impl_->pushCv.notify_all();
}

void Server::SetClockInterval(int intervalMs) { SetPushInterval(2000, intervalMs); }

void Server::SetClock(const AnsiString& clock14) { impl_->clock.Fix(clock14); }

const ScenarioClock& Server::Clock() const { return impl_->clock; }

AnsiString Server::TradingState() const {
  if (impl_->clock.SessionOpen()) return impl_->scenario.tradingState;
  // the midday break pauses the market (暂停交易); outside both sessions it is closed
  return impl_->clock.InBreak() ? "B" : "C";
}

std::vector<Session> Server::Sessions() const {
  std::lock_guard<std::mutex> lock(impl_->mu);
  std::vector<Session> out;
  for (const auto& [sid, state] : impl_->sessions) out.push_back(state.info);
  return out;
}

void Server::DropSessions() {
  for (const Session& s : Sessions()) impl_->EndJournaled(s.sid);
}

std::string Server::OpenSession(const AnsiString& user) {
  const Trader* trader = impl_->scenario.FindTrader(user);
  if (!trader) throw std::invalid_argument("no such trader: " + user);
  std::lock_guard<std::mutex> lock(impl_->mu);
  SessionState state;
  state.info.sid = "S" + RandomHex(12);
  state.info.user = trader->user;
  state.info.trader = trader;
  state.info.loginTime = impl_->clock.NowIso();
  state.seenMs = impl_->SteadyMs();
  if (impl_->journal) state.mark = impl_->journal->SessionMark(state.info.sid);
  impl_->sessions[state.info.sid] = state;
  return state.info.sid;
}

}  // namespace exsim
