// The simulator's memory over a long run of polling and trading: 50 terminals, each a session
// on a kept-alive connection of its own, poll the push servlet and trade in turn: each changes
// its own two-way quote on the boards (1002, a new price every time), asks for the firm-quote
// query's first page (3001) and its own quotes (3000). The business of the day stays the same
// size (a changed quote replaces its record), so what the simulator holds should stay flat:
// after a warm-up, the growth per request and per minute of the bytes the allocator has in use
// after giving back what it can (heap_in_use.h: a process's resident size keeps pages the
// allocator holds on to, so memory given back would not show), the per-thread caches off (the
// benchmark starts itself again so) (goal 0). The simulator runs as beside a terminal: request
// log off, push logs bounded, its market timeline off so that only the terminals' requests move it.
#include <benchmark/benchmark.h>

#include <httplib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "codec.h"
#include "exsim.h"
#include "heap_in_use.h"

namespace {

constexpr int kClients = 50;
constexpr int kWarmUpRounds = 20;    // per client: polls and trades before the first measure

bool Ok(const httplib::Result& r) { return r && r->status == 200; }

// One poll as a terminal's pull thread sends it, every channel from its last number.
bool Poll(httplib::Client& http, const std::string& sid, std::vector<long long>& last) {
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
bool Send(httplib::Client& http, const std::string& sid, const std::string& cmd, const std::string& text,
          const char* path) {
  const std::string msg = exsim::EncodeMsg(text);
  exsim::Fields f = {{"cmd", cmd}, {"msg", msg}, {"sid", sid}, {"request_id", "1"}, {"_dessort", "0"},
                     {"_md5data", exsim::RequestDigest(msg)}, {"_uid", ""}};
  return Ok(http.Post(path, exsim::BuildForm(f), "application/x-www-form-urlencoded"));
}

const char kQuote[] = "/zori/logic/quote/QuoteServlet.zq", kQuery[] = "/zori/logic/query/QueryServlet.zq";

struct Terminal {
  const char *user, *participant, *account, *unit;
};
const Terminal kTerminals[] = {{"zuser", "101", "A101000001", "11001"},
                               {"xuser", "101", "A101000001", "11001"},
                               {"quser", "102", "B102000001", "12001"},
                               {"muser", "102", "B102000001", "12001"},
                               {"wuser", "101", "A101000002", "11002"}};

// A two-way firm quote of 019001 to buy 1000 at the price (order empty: a new one).
std::string QuoteText(const Terminal& t, const std::string& price, const std::string& order) {
  return std::string("019001~1000~") + price + "~~~~~~~" + t.unit + "~0~~" + t.account + "~N~" + order +
         "~N~~~~~1~~N~ALL~1";
}

// The argument: the rounds of every client after the warm-up; a growth that keeps its rate over
// a longer run is what the simulator keeps, one that falls is the allocator settling.
void BM_ExsimPollingAndTrading(benchmark::State& state) {
  const int measuredRounds = static_cast<int>(state.range(0));
  for (auto _ : state) {
    exsim::Options o;
    o.date = "scenario";
    o.scenarioDir = EXSIM_DEFAULT_SCENARIO;
    o.startPushGenerator = false;
    o.keepRequests = 0;
    exsim::Server sim(o);
    sim.Start();
    // every terminal's session and own quote, whose order number the own list gives
    std::vector<std::string> sids, orders;
    for (int c = 0; c < kClients; ++c) {
      const Terminal& t = kTerminals[c % 5];
      sids.push_back(sim.OpenSession(t.user));
      httplib::Client http("127.0.0.1", sim.Port());
      Send(http, sids.back(), "1000", QuoteText(t, "99.50", ""), kQuote);
      const exsim::Table own = sim.GetTable("ownquotes");
      orders.push_back(own.rows.empty() ? "" : own.Value(own.rows.back(), "ORDERNO"));
    }
    std::atomic<long> requests{0}, failed{0};
    std::atomic<int> warm{0};
    double before = 0;
    std::chrono::steady_clock::time_point start;
    std::atomic<bool> measuring{false};
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c)
      clients.emplace_back([&, c] {
        const Terminal& t = kTerminals[c % 5];
        const std::string& sid = sids[static_cast<size_t>(c)];
        httplib::Client http("127.0.0.1", sim.Port());
        http.set_keep_alive(true);
        std::vector<long long> last(25, 0);
        for (int round = 0; round < kWarmUpRounds + measuredRounds; ++round) {
          if (round == kWarmUpRounds) {
            // the measure starts when every terminal has warmed up
            if (++warm == kClients) {
              before = heapinuse::InUseBytes();
              start = std::chrono::steady_clock::now();
              measuring = true;
            }
            while (!measuring) std::this_thread::yield();
          }
          char price[16];
          std::snprintf(price, sizeof price, "%.2f", 99.0 + (round % 50) * 0.01);
          // a kept-alive connection the simulator has closed meanwhile is opened again, once,
          // as the terminal's transport does
          const bool ok = (Poll(http, sid, last) || Poll(http, sid, last)) &&
                          Send(http, sid, "1002", QuoteText(t, price, orders[static_cast<size_t>(c)]), kQuote) &&
                          Send(http, sid, "30011~30~~~~~~~~", "0", kQuery) &&
                          Send(http, sid, std::string("3000") + t.participant, "0", kQuery);
          if (!ok) ++failed;
          if (round >= kWarmUpRounds) requests += 4;
        }
      });
    for (std::thread& t : clients) t.join();
    const double growth = heapinuse::InUseBytes() - before;
    const double minutes = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / 60.0;
    state.counters["requests"] = static_cast<double>(requests.load());
    state.counters["growth_B_per_request"] = growth / static_cast<double>(std::max(1L, requests.load()));
    state.counters["growth_MB_per_minute"] = growth / (1024.0 * 1024.0) / std::max(minutes, 1e-9);
    state.counters["failed_rounds"] = static_cast<double>(failed.load());
    sim.Stop();
  }
}

BENCHMARK(BM_ExsimPollingAndTrading)->Arg(200)->Arg(600)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return heapinuse::BenchmarkMain(argc, argv); }
