// The exchange as its book and its families of commands see it: the requests and replies of a
// command, the sessions, and the services of the server they run in (its scenario, its tables,
// its pushes, its clock, its command registry). The server (exsim.h) is the one exchange there
// is; the floors below it know it only through this interface.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "codec.h"

namespace exsim {

struct Trader;
struct Scenario;
struct Table;
class BusinessState;
class ScenarioClock;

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

  // The first field of that name; null when there is none.
  const std::string* Field(const std::string& name) const {
    for (const auto& [n, v] : fields)
      if (n == name) return &v;
    return nullptr;
  }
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

class Exchange;

// What a command handler gets.
struct Call {
  Exchange& server;
  const Request& request;
  Session* session;        // null only for paths served without a session
  AnsiString command;      // cmd field, or the request text when there is no cmd
};
using CommandHandler = std::function<Reply(Call&)>;

class Exchange {
 public:
  virtual ~Exchange() = default;

  virtual Scenario& scenario() = 0;  // change only while no request is served
  // The business state of the run (state.h): what every command reads and writes.
  virtual BusinessState& State() = 0;
  // The scenario clock: the run's day and time, for the replies and every record a run makes.
  virtual const ScenarioClock& Clock() const = 0;
  // The trading state as the market stands (the initial data's and channel 2010's letter): the
  // scenario's own (settings.txt `state`) while the session is open, "C" (closed) outside it.
  virtual AnsiString TradingState() const = 0;

  // The scenario's tables, safe while requests are served. SetTable replaces a table by a
  // table text (the file's form; throws std::runtime_error on a bad text); GetTable gives a
  // copy (no columns when missing); WithTable runs fn on the table (null when missing)
  // under the tables' lock, alone, and moves its generation on (fn may change it); ReadTable
  // runs fn on it to read, beside other readers: fn changes nothing, and the table's generation
  // stays. Neither may be called from inside the other's fn.
  virtual void SetTable(const std::string& name, const AnsiString& text) = 0;
  virtual Table GetTable(const std::string& name) const = 0;
  virtual void WithTable(const std::string& name, const std::function<void(Table*)>& fn) = 0;
  virtual void ReadTable(const std::string& name, const std::function<void(const Table*)>& fn) const = 0;

  // Command dispatch: the first 4 characters or more of `cmd` (or of the request text when
  // the request has no cmd); the longest registered prefix wins. `path` restricts the
  // handler to servlet paths containing it (empty: any); of equally long prefixes the later
  // registration wins.
  virtual void RegisterCommand(const std::string& prefix, CommandHandler handler, const std::string& path = "") = 0;
  // A command that changes nothing (a query): answered as RegisterCommand's are, but beside the
  // book's events rather than one of them, neither journaled nor played again after a restart.
  virtual void RegisterQuery(const std::string& prefix, CommandHandler handler, const std::string& path = "") = 0;
  // The handler registered for exactly this prefix and path; empty when none (a group that
  // answers part of a command itself hands the rest to it).
  virtual CommandHandler Handler(const std::string& prefix, const std::string& path = "") const = 0;

  // Push: append a message to a channel (2000..2024) of every session, or of one user's
  // sessions; the message gets the channel's next number.
  virtual void Push(int channel, const AnsiString& payload, const AnsiString& user = "") = 0;
  // A push whose message carries the whole of what it shows (a firm's whole list), to each of
  // the users, the text built once (build; key names that text). While the journal's day is
  // played again at a start, only the last such message of each channel and user is built, once
  // the day stands where it stood, and kept under the number it had: a terminal that had not
  // read the earlier ones needs the last alone.
  virtual void PushWhole(int channel, const std::vector<AnsiString>& users, const std::string& key,
                         std::function<AnsiString()> build) = 0;
  // The chat document of a poll when none is queued: called with the polling session (its
  // pp, rp and cm as the poll set them); an empty text adds nothing.
  virtual void SetChatSource(std::function<AnsiString(const Session&)> source) = 0;
  virtual std::vector<Session> Sessions() const = 0;
};

}  // namespace exsim
