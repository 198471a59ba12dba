// The simulator's memory over a long run of polling and trading: 50 terminals, each a session
// on a kept-alive connection of its own, poll the push servlet and trade in turn: each changes
// its own two-way quote on the boards (1002, a new price every time), asks for the firm-quote
// query's first page (3001) and its own quotes (3000). The business of the day stays the same
// size (a changed quote replaces its record), so what the simulator holds should stay flat:
// after a warm-up, the growth per request and per minute of the bytes the allocator has in use,
// and of the process's resident set as the operating system counts it, over the whole run and
// over its second half (heap_in_use.h; the per-thread caches off, the benchmark starts itself
// again so) (goal 0). The simulator runs as beside a terminal: request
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

#include "exsim_client.h"
#include "heap_in_use.h"

namespace {

using namespace benchclient;

constexpr int kClients = 50;
constexpr int kWarmUpRounds = 20;    // per client: polls and trades before the first measure

// The argument: the rounds of every client after the warm-up (400: 20,000 polls); a growth that
// keeps its rate in the second half is what the simulator keeps, one that falls is the
// allocator settling.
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
    struct Reading {
      double resident, heap;
      std::chrono::steady_clock::time_point at;
    } warm{}, half{};
    auto read = [](Reading& r) {
      r = {heapinuse::LeastResidentBytes(), heapinuse::InUseBytes(), std::chrono::steady_clock::now()};
    };
    Meeting meeting(kClients);
    RunTerminals(sim.Port(), sids, kWarmUpRounds + measuredRounds,
                 [&](size_t c, httplib::Client& http, int round, std::vector<long long>& last) {
                   // the measure starts when every terminal has warmed up
                   if (round == kWarmUpRounds) meeting.At(1, [&] { read(warm); });
                   if (round == kWarmUpRounds + measuredRounds / 2) meeting.At(2, [&] { read(half); });
                   if (!TradingRound(http, sids[c], kTerminals[c % 5], orders[c], round, last)) ++failed;
                   if (round >= kWarmUpRounds) requests += 4;
                 });
    Reading end;
    read(end);
    const double growth = end.heap - warm.heap;
    const double minutes = std::chrono::duration<double>(end.at - warm.at).count() / 60.0;
    const double perRequest = 1.0 / static_cast<double>(std::max(1L, requests.load()));
    state.counters["resident_growth_B_per_request"] = (end.resident - warm.resident) * perRequest;
    state.counters["second_half_B_per_request"] = (end.heap - half.heap) * perRequest * 2;
    state.counters["second_half_resident_B_per_request"] = (end.resident - half.resident) * perRequest * 2;
    state.counters["requests"] = static_cast<double>(requests.load());
    state.counters["growth_B_per_request"] = growth * perRequest;
    state.counters["growth_MB_per_minute"] = growth / (1024.0 * 1024.0) / std::max(minutes, 1e-9);
    state.counters["failed_rounds"] = static_cast<double>(failed.load());
    sim.Stop();
  }
}

BENCHMARK(BM_ExsimPollingAndTrading)->Arg(400)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return heapinuse::BenchmarkMain(argc, argv); }
