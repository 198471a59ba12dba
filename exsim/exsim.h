// exsim: the exchange simulator. A loopback HTTP/HTTPS server that answers the terminal's
// requests as the exchange does. Runs in-process (tests) or as the program `exsim`.
//
//   exsim::Options o;  o.scenarioDir = ".../exsim/scenario/default";
//   exsim::Server s(o);  s.Start();  ... s.Port() ...  s.Requests() ...  s.Stop();
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "clock.h"
#include "codec.h"
#include "scenario.h"
#include "state.h"

namespace exsim {

struct Options {
  std::string host = "127.0.0.1";
  int port = 0;        // 0: an ephemeral port, readable with Server::Port()
  int httpsPort = -1;  // -1: no HTTPS listener; 0: ephemeral
  std::string certFile, keyFile;  // server certificate and key (PEM) for HTTPS
  std::string clientCaFile;       // when set, HTTPS requires a client certificate signed by it
  std::string loginKeyFile;       // server key (PEM) that opens the logins of both modes; empty:
                                  // internet logins refused, private-network ones read plain
  std::string scenarioDir;        // empty: the scenario given below (or an empty one)
  std::optional<Scenario> scenario;
  // The day the run starts on: yyyymmdd, or "scenario" for the day the scenario is written for
  // (its dates as they stand); empty: the machine's today. The run's trading day is that day
  // when it is a business day, else the next business day; the scenario's dates move to it.
  std::string date;
  // The time of day the run starts at (hh:mm:ss or hhmmss), its clock running on from it; empty:
  // the machine's time, or at the scenario's own day the time the scenario is written at
  // (settings.txt `trading_time`). A time outside the trading session of the run's day (or on
  // a day that is none) starts the clock at the scenario's time instead.
  std::string time;
  bool startPushGenerator = true;  // run the scenario's push schedule and its market timeline
  bool pushWaitingAtLogin = true;  // a login gets the declarations that wait for the trader
  std::ostream* log = nullptr;     // one line per request (UTF-8), when set
  // The requests kept with their replies for Requests() and the waits on them (tests): at most
  // this many, the oldest dropped first; 0 keeps none (a long run beside a terminal).
  size_t keepRequests = 20000;
  // The workers that serve connections, and how long an idle kept-alive connection holds one.
  int workers = 64;
  int keepAliveSeconds = 2;
  // How long a session may go without a request (its terminal polls and keeps alive every few
  // seconds) before the exchange ends it.
  int sessionIdleSeconds = 600;
};

// One request as the server decoded it.
struct Request {
  int seq = 0;           // 1, 2, ... in order of arrival
  bool tls = false;
  std::string method;
  std::string target;    // the request target as sent (absolute form kept)
  std::string path;      // servlet path without host part, leading "/" and query
  std::string query;
  std::string contentType;
  std::string body;      // raw body
  Fields fields;         // decoded form fields in the order sent
  bool hasMsg = false;
  std::string msgRaw;    // the msg field as sent (Base64 text, or the raw login text)
  AnsiString msg;        // decoded request text (GBK)
  int msgCode = 0;       // 0 decoded; -1 not Base64; otherwise the container's Unzip code
  std::string sid, requestId, dessort, md5data, uid, cmd;
  bool hasMd5 = false;
  bool digestOk = true;  // _md5data matches (or is rightly absent)
  std::string clientCertSubject;  // HTTPS with a client certificate
  std::string proxyAuthorization; // the Proxy-Authorization header
  // what was answered
  int status = 0;
  std::string replyContentType;
  AnsiString replyText;  // the text before compression
  std::string replyBody; // the bytes sent
  std::string fault;     // name of the fault applied, if any

  const std::string* Field(const std::string& name) const;  // first field of that name
};

// The answer of a handler.
struct Reply {
  int status = 200;
  AnsiString text;
  std::optional<bool> compress;  // unset: the server's setting
  std::string contentType;       // set: sent as it stands, no compression decision
  static Reply Text(AnsiString t) { Reply r; r.text = std::move(t); return r; }
  static Reply AppError(const AnsiString& code, const AnsiString& message) {
    return Text("!!!" + code + ":" + message);
  }
};

struct Session {
  std::string sid;        // known to the session's own terminal only: never in a reply but the login's
  AnsiString user;
  const Trader* trader = nullptr;
  AnsiString loginTime;   // yyyy-mm-dd hh:mm:ss
  // A session opened over HTTPS with a client certificate is bound to both: a request that
  // names its sid without them is taken for a request without a session.
  bool tls = false;
  std::string certSubject;
  int lastNumbers[25] = {};  // last message numbers the terminal reported per channel
  long long pp = 0, rp = -1, cm = -1;
  int polls = 0;
};

class Server;

// What a command handler gets.
struct Call {
  Server& server;
  const Request& request;
  Session* session;        // null only for paths served without a session
  AnsiString command;      // cmd field, or the request text when there is no cmd
};
using CommandHandler = std::function<Reply(Call&)>;

// Faults on demand. A fault applies to requests whose path contains `path` (empty: every
// path), `times` times (-1: until cleared), and replaces or delays the normal answer.
struct Fault {
  enum Kind {
    Delay,           // wait delayMs, then answer normally
    Drop,            // close the connection without answering
    Status,          // HTTP status `status` with `text` as body (500, 404, 302, 407, ...)
    Garbage,         // compressed content type, body is Base64 of a container of junk
    Truncated,       // the normal answer compressed, its Base64 cut to half
    AppError,        // "!!!" + text
    InvalidSession,  // "!!!E:9999" + text
    Oversize,        // a plain body of `size` bytes
    Raw,             // status, contentType and text sent as they stand
    CutBody,         // the normal answer announced whole, connection closed halfway
    ProxyAuth,       // 407 until a request brings Proxy-Authorization for `text` ("user:password")
  };
  Kind kind = Delay;
  std::string path;
  std::string command;  // only the requests whose command begins with it (empty: every request)
  int times = 1;
  int delayMs = 0;
  int status = 500;
  std::string contentType;
  AnsiString text;
  size_t size = 0;
};

class Server {
 public:
  explicit Server(Options options);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Binds and starts listening; throws std::runtime_error when a port cannot be bound.
  void Start();
  void Stop();
  int Port() const;       // the HTTP port
  int HttpsPort() const;  // -1 without HTTPS

  Scenario& scenario();  // change only while no request is served
  // The business state of the run (state.h): what every command reads and writes.
  BusinessState& State();

  // The scenario's tables, safe while requests are served. SetTable replaces a table by a
  // table text (the file's form; throws std::runtime_error on a bad text); GetTable gives a
  // copy (no columns when missing); WithTable runs fn on the table (null when missing)
  // under the tables' lock, alone, and moves its generation on (fn may change it); ReadTable
  // runs fn on it to read, beside other readers: fn changes nothing, and the table's generation
  // stays. Neither may be called from inside the other's fn.
  void SetTable(const std::string& name, const AnsiString& text);
  Table GetTable(const std::string& name) const;
  void WithTable(const std::string& name, const std::function<void(Table*)>& fn);
  void ReadTable(const std::string& name, const std::function<void(const Table*)>& fn) const;

  // Command dispatch: the first 4 characters or more of `cmd` (or of the request text when
  // the request has no cmd); the longest registered prefix wins. `path` restricts the
  // handler to servlet paths containing it (empty: any); of equally long prefixes the later
  // registration wins.
  void RegisterCommand(const std::string& prefix, CommandHandler handler,
                       const std::string& path = "");
  // The handler registered for exactly this prefix and path; empty when none (a group that
  // answers part of a command itself hands the rest to it).
  CommandHandler Handler(const std::string& prefix, const std::string& path = "") const;

  // Every request received, in order.
  std::vector<Request> Requests() const;
  // Those of the command cmd (its whole number and letters), in order.
  std::vector<Request> RequestsOf(const std::string& cmd) const;
  // The requests whose cmd begins with prefix (a command's number and the start of its text).
  std::vector<Request> RequestsStartingWith(const std::string& prefix) const;
  void ClearRequests();
  // Waits until at least n requests (optionally on a path containing `path`) were answered.
  bool WaitForRequests(size_t n, std::chrono::milliseconds timeout, const std::string& path = "");

  void AddFault(const Fault& fault);
  void ClearFaults();

  // Replies compressed ("gz0" or another content type whose first character is "g" and
  // third "0") or plain ("text/html;charset=GBK").
  void SetCompression(bool on, const std::string& contentType = "gz0");

  // Push: append a message to a channel (2000..2024) of every session, or of one user's
  // sessions; the message gets the channel's next number.
  void Push(int channel, const AnsiString& payload, const AnsiString& user = "");
  // The next poll (of any session) answers exactly this text.
  void QueuePushReply(const AnsiString& text);
  // The chat document of the next poll's right part.
  void QueueChatXml(const AnsiString& xml);
  // The chat document of a poll when none is queued: called with the polling session (its
  // pp, rp and cm as the poll set them); an empty text adds nothing.
  void SetChatSource(std::function<AnsiString(const Session&)> source);
  // Push schedule: change a source's interval (0 stops it); clock interval likewise.
  void SetPushInterval(int channel, int intervalMs);
  void SetClockInterval(int intervalMs);
  // The server clock as pushed (yyyyMMddhhmmss); empty: the scenario clock runs.
  void SetClock(const AnsiString& clock14);
  // The scenario clock: the run's day and time, for the replies and every record a run makes.
  const ScenarioClock& Clock() const;

  std::vector<Session> Sessions() const;
  // Drops every session (the next request of a terminal meets an invalid session).
  void DropSessions();
  // Creates a session as a login would (tests that skip the login).
  std::string OpenSession(const AnsiString& user);

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// Helpers for building requests as the terminal does (tests, tools).
std::string EncodeMsg(const AnsiString& text);  // Base64 of the container
// The reply body decoded as the terminal does (content type decides); nullopt on a bad body.
std::optional<AnsiString> DecodeReply(const std::string& contentType, const std::string& body);

}  // namespace exsim
