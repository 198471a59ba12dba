// The second trader of a two-sided flow: a session of another scenario trader on the same
// simulator, who sends requests, runs queries and polls the push channels as his terminal would.
// What his polls brought is kept per channel, so that a test waits for the push it expects (his
// inbox record, the answer to his declaration, his own deal) and reads what he has been sent.
//
//   OtherTrader b(*sim, "quser");
//   ... the terminal's trader declares to T10201 ...
//   const std::string record = b.WaitFor(2007, [](const std::string& r) { return r.rfind("K~A~", 0) == 0; });
//   EXPECT_EQ(b.Post("1143", ...), "");
#pragma once

#include <algorithm>
#include <cctype>
#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "codec.h"
#include "exsim.h"
#include "post_as.h"

class OtherTrader {
 public:
  // Opens a session of the scenario trader whose login user name is user.
  OtherTrader(exsim::Server& sim, const exsim::AnsiString& user) : port_(sim.Port()), sid_(sim.OpenSession(user)) {}
  // A session opened by the trader's login request, as his terminal logs in (private network,
  // his scenario password): its polls start from what a login gets, the day's standing state.
  static OtherTrader LogIn(exsim::Server& sim, const exsim::Trader& trader) { return LogIn(sim.Port(), trader); }
  // The same against the exchange listening on that port (a program of its own).
  static OtherTrader LogIn(int port, const exsim::Trader& trader) {
    httplib::Client http("127.0.0.1", port);
    std::string digest = exsim::Md5Hex(trader.password);
    std::transform(digest.begin(), digest.end(), digest.begin(), [](unsigned char c) { return std::tolower(c); });
    const std::string msg = trader.user + "," + digest + ",NO MAC!,1,12345678,1,sreserve";
    const exsim::Fields f = {{"caflag", "N"}, {"cert", ""}, {"msg", msg}, {"sid", "abc"}, {"request_id", "1"},
                             {"_dessort", "0"}, {"_md5data", exsim::RequestDigest(msg)}, {"_uid", ""}};
    auto r = http.Post("/zqbjsecurity/login.lg", exsim::BuildForm(f), "application/x-www-form-urlencoded");
    const std::string reply = r ? exsim::DecodeReply(r->get_header_value("Content-Type"), r->body).value_or("") : "";
    const size_t at = reply.find("SessionID=\"");
    return OtherTrader(port, at == std::string::npos ? std::string() : reply.substr(at + 11, reply.find('"', at + 11) - at - 11),
                       0);
  }

  // The session of that sid, opened by a login of its own, on the exchange listening on port.
  static OtherTrader OfSession(int port, std::string sid) { return OtherTrader(port, std::move(sid), 0); }

  const std::string& Sid() const { return sid_; }
  // A request to the quote servlet (declarations, answers, withdrawals); the reply text, "" when
  // the exchange took it.
  exsim::AnsiString Post(const char* cmd, const exsim::AnsiString& msg) { return PostAs(port_, sid_, cmd, msg); }
  // A query with its conditions (the command number followed by them, as the query windows send it).
  exsim::AnsiString Query(const std::string& cmd) { return QueryAs(port_, sid_, cmd); }

  // One poll: what it brought is added to Seen.
  void Poll() {
    const std::vector<std::string> items = PollAs(port_, sid_, &last_);
    for (size_t c = 0; c < items.size(); ++c) {
      if (items[c].size() <= 14) continue;
      for (const std::string& r : exsim::Split(items[c].substr(14), '^'))
        if (!r.empty()) seen_[2000 + static_cast<int>(c)].push_back(r);
    }
  }
  // Every record of a channel (2000..2024) the polls brought so far, in order.
  const std::vector<std::string>& Seen(int channel) { return seen_[channel]; }
  // Polls until a record of the channel matches (those seen before count); the record, or "" when
  // none came within the deadline (a guard against a hang, not a timing assertion).
  std::string WaitFor(int channel, const std::function<bool(const std::string&)>& match,
                      std::chrono::milliseconds deadline = std::chrono::seconds(60)) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    for (size_t from = 0;;) {
      const std::vector<std::string>& records = seen_[channel];
      for (; from < records.size(); ++from)
        if (match(records[from])) return records[from];
      if (std::chrono::steady_clock::now() > end) return "";
      Poll();
      if (seen_[channel].size() == from) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  // The inbox records of kind (the notification kind letter, "K~A~..." on 2007) that arrived and
  // were not taken back since ("K~D~key": answered, withdrawn); keyOf reads a record's key.
  std::vector<std::string> Inbox(char kind, const std::function<std::string(const std::string&)>& keyOf) {
    Poll();
    const std::string added = std::string(1, kind) + "~A~", removed = std::string(1, kind) + "~D~";
    std::vector<std::string> out;
    for (const std::string& r : seen_[2007]) {
      if (r.rfind(added, 0) == 0) {
        out.push_back(r.substr(added.size()));
      } else if (r.rfind(removed, 0) == 0) {
        const std::string key = r.substr(removed.size());
        std::erase_if(out, [&](const std::string& x) { return keyOf(x) == key; });
      }
    }
    return out;
  }

 private:
  OtherTrader(int port, std::string sid, int) : port_(port), sid_(std::move(sid)) {}
  int port_;
  std::string sid_;
  std::vector<long long> last_ = std::vector<long long>(25, 0);
  std::map<int, std::vector<std::string>> seen_;
};
