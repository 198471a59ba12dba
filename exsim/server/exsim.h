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
#include "exchange.h"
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
  // The clock a session's idle time is read on, in milliseconds since the epoch (tests that
  // move it on); empty: the machine's (its steady clock while the exchange runs).
  std::function<long long()> sessionClockMs;
  // The file of the day's journal (journal.h): the run's business and sessions kept there, and
  // played again when the exchange starts on the same day and scenario; empty: none kept. One
  // exchange at a time holds it: a second one's construction throws std::runtime_error.
  std::string journal;
  // Where the journal's notices go (a journal set aside); null: std::cerr.
  std::ostream* notices = nullptr;
};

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

class Server final : public Exchange {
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

  // The exchange (exchange.h): its scenario, state, tables, commands, pushes and clock.
  Scenario& scenario() override;
  BusinessState& State() override;
  const ScenarioClock& Clock() const override;
  AnsiString TradingState() const override;
  void SetTable(const std::string& name, const AnsiString& text) override;
  Table GetTable(const std::string& name) const override;
  void WithTable(const std::string& name, const std::function<void(Table*)>& fn) override;
  void ReadTable(const std::string& name, const std::function<void(const Table*)>& fn) const override;
  void RegisterCommand(const std::string& prefix, CommandHandler handler, const std::string& path = "") override;
  void RegisterQuery(const std::string& prefix, CommandHandler handler, const std::string& path = "") override;
  CommandHandler Handler(const std::string& prefix, const std::string& path = "") const override;
  void Push(int channel, const AnsiString& payload, const AnsiString& user = "") override;
  void PushWhole(int channel, const std::vector<AnsiString>& users, const std::string& key,
                 std::function<AnsiString()> build) override;
  void SetChatSource(std::function<AnsiString(const Session&)> source) override;
  std::vector<Session> Sessions() const override;

  // Every request received, in order.
  std::vector<Request> Requests() const;
  // Those a trader's actions sent: every request but what a terminal sends by itself all the
  // time (its polls and its pages of bond information), in order.
  std::vector<Request> TradersRequests() const;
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

  // The next poll (of any session) answers exactly this text.
  void QueuePushReply(const AnsiString& text);
  // The chat document of the next poll's right part.
  void QueueChatXml(const AnsiString& xml);
  // Push schedule: change a source's interval (0 stops it); clock interval likewise.
  void SetPushInterval(int channel, int intervalMs);
  void SetClockInterval(int intervalMs);
  // The server clock as pushed (yyyyMMddhhmmss); empty: the scenario clock runs.
  void SetClock(const AnsiString& clock14);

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
