// A terminal's requests to the simulator as its pull thread and windows send them, for the
// simulator's benchmarks.
#pragma once

#include <httplib.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "codec.h"
#include "exsim.h"

namespace benchclient {

inline bool Ok(const httplib::Result& r) { return r && r->status == 200; }

// One poll as a terminal's pull thread sends it, every channel from its last number.
inline bool Poll(httplib::Client& http, const std::string& sid, std::vector<long long>& last) {
  std::string text;
  for (int i = 0; i < 25; ++i) {
    const std::string n = std::to_string(last[static_cast<size_t>(i)]);
    text += std::to_string(2000 + i) + std::string(10 - n.size(), '0') + n;
  }
  const std::string msg = exsim::EncodeMsg(text);
  exsim::Fields f = {{"msg", msg}, {"sid", sid}, {"request_id", "1"}, {"_dessort", "0"},
                     {"_md5data", exsim::RequestDigest(msg)}, {"_uid", ""}, {"pp", "0"}, {"rp", "-1"}, {"cm", "-1"}};
  auto r = http.Post("/zori/common/InfoRequest.zq", exsim::BuildForm(f), "application/x-www-form-urlencoded");
  if (!Ok(r)) return false;
  const std::string reply = exsim::DecodeReply(r->get_header_value("Content-Type"), r->body).value_or("");
  const std::vector<std::string> items = exsim::Split(reply.substr(0, reply.find('#')), '|');
  for (size_t i = 0; i < items.size() && i < last.size(); ++i)
    if (items[i].size() >= 14) last[i] = std::atoll(items[i].substr(4, 10).c_str());
  return true;
}

// A business request as the terminal sends it: the command, the request text, the servlet.
inline bool Send(httplib::Client& http, const std::string& sid, const std::string& cmd, const std::string& text,
          const char* path) {
  const std::string msg = exsim::EncodeMsg(text);
  exsim::Fields f = {{"cmd", cmd}, {"msg", msg}, {"sid", sid}, {"request_id", "1"}, {"_dessort", "0"},
                     {"_md5data", exsim::RequestDigest(msg)}, {"_uid", ""}};
  return Ok(http.Post(path, exsim::BuildForm(f), "application/x-www-form-urlencoded"));
}

inline const char kQuote[] = "/zori/logic/quote/QuoteServlet.zq";
inline const char kQuery[] = "/zori/logic/query/QueryServlet.zq";

struct Terminal {
  const char *user, *participant, *account, *unit;
};
inline const Terminal kTerminals[] = {{"zuser", "101", "A101000001", "11001"},
                               {"xuser", "101", "A101000001", "11001"},
                               {"quser", "102", "B102000001", "12001"},
                               {"muser", "102", "B102000001", "12001"},
                               {"wuser", "101", "A101000002", "11002"}};

// A two-way firm quote of 019001 to buy 1000 at the price (order empty: a new one).
inline std::string QuoteText(const Terminal& t, const std::string& price, const std::string& order) {
  return std::string("019001~1000~") + price + "~~~~~~~" + t.unit + "~0~~" + t.account + "~N~" + order +
         "~N~~~~~1~~N~ALL~1";
}

// One round of a trading terminal: a poll (sent once more when the simulator has closed its
// kept-alive connection meanwhile, as the terminal's transport does), its own quote at a new
// price (1002), the firm-quote query's first page (3001) and its own quotes (3000).
inline bool TradingRound(httplib::Client& http, const std::string& sid, const Terminal& t, const std::string& order,
                         int round, std::vector<long long>& last) {
  char price[16];
  std::snprintf(price, sizeof price, "%.2f", 99.0 + (round % 50) * 0.01);
  return (Poll(http, sid, last) || Poll(http, sid, last)) && Send(http, sid, "1002", QuoteText(t, price, order), kQuote) &&
         Send(http, sid, "30011~30~~~~~~~~", "0", kQuery) && Send(http, sid, std::string("3000") + t.participant, "0", kQuery);
}

// The terminals of the sessions, each on a kept-alive connection of its own in a thread of its
// own, for the rounds: round(terminal, its connection, the round, its last message numbers).
template <class Round>
void RunTerminals(int port, const std::vector<std::string>& sids, int rounds, Round&& round) {
  std::vector<std::thread> threads;
  for (size_t c = 0; c < sids.size(); ++c)
    threads.emplace_back([&, c] {
      httplib::Client http("127.0.0.1", port);
      http.set_keep_alive(true);
      std::vector<long long> last(25, 0);
      for (int r = 0; r < rounds; ++r) round(c, http, r, last);
    });
  for (std::thread& t : threads) t.join();
}

// The terminals' meetings at the rounds where the benchmark reads what it measures: the last to
// arrive at a meeting reads, and every terminal waits there until it has.
class Meeting {
 public:
  explicit Meeting(int terminals) : terminals_(terminals) {}
  // The meeting number (1, 2, ...) in the order the terminals reach them.
  template <class Read>
  void At(int number, Read&& read) {
    if (++arrived_ == terminals_ * number) {
      read();
      phase_ = number;
    }
    while (phase_ < number) std::this_thread::yield();
  }

 private:
  const int terminals_;
  std::atomic<int> arrived_{0}, phase_{0};
};

}  // namespace benchclient
