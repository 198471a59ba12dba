// The start on a busy day's journal: a day of 100,000 requests (the argument; 20,000 for a
// shorter look) as the terminals of two firms make it, each on its kept-alive connection (each
// round a poll, its own quote at a new price, the firm-quote board's first page and its own
// quotes; every tenth round a keep-alive, and of the first firm's terminals an RFQ to the other
// firm and a deal on its firm quote), then the exchange started again on its journal, as often
// as the benchmark runs.
// Figures: the start's time until it answers (goal: 2 s), the day's requests and the entries
// the journal plays again.
// Making the day takes minutes: with EXSIM_REPLAY_DAYS set to a folder, each day made is kept
// there (by its size) and a later run starts on a copy of it (for profiling the start alone).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

#include "exsim_client.h"
#include "exsim_login.h"

namespace {

using namespace benchclient;

constexpr int kDesk = 10;  // two terminals of each of the five traders

std::filesystem::path Folder() {
  return std::filesystem::temp_directory_path() / ("exsim-replay-bench-" + std::to_string(getpid()));
}

exsim::Options Day() {
  exsim::Options o = QuietRun();
  o.journal = (Folder() / "exsim.db").string();
  o.notices = &std::cerr;
  return o;
}

// The day's journal, made once: its requests.
long MakeDay(long dayRequests) {
  exsim::Server sim(Day());
  sim.Start();
  std::vector<std::string> sids, orders;
  for (int c = 0; c < kDesk; ++c) {
    const Terminal& t = kTerminals[c % 5];
    sids.push_back(benchlogin::SessionOf(sim, t.user));
    httplib::Client http("127.0.0.1", sim.Port());
    Send(http, sids.back(), "1000", QuoteText(t, "99.50", ""), kQuote);
    const exsim::Table own = sim.GetTable("ownquotes");
    orders.push_back(own.rows.empty() ? "" : own.Value(own.rows.back(), "ORDERNO"));
  }
  const std::string seller = benchlogin::SessionOf(sim, "muser");
  std::atomic<long> requests{0};
  const int rounds = static_cast<int>(dayRequests / kDesk / 4);
  RunTerminals(sim.Port(), sids, rounds, [&](size_t c, httplib::Client& http, int round, std::vector<long long>& last) {
    const Terminal& t = kTerminals[c % 5];
    TradingRound(http, sids[c], t, orders[c], round, last);
    requests += 4;
    if (round % 10 != 9 || requests >= dayRequests) return;
    Send(http, sids[c], "4023", "0", kQuote);
    ++requests;
    if (std::string(t.participant) != "101") return;
    Send(http, sids[c], "1008", std::string("019001~") + t.account + "~" + t.unit + "~2000~B~104~~1~0~N~N~1", kQuote);
    Send(http, seller, "1000", "019101~~~101.5~1000~~~~~12001~~~B102000001~N~~N~~~~~1~~N~ALL~1", kQuote);
    std::string sell;
    for (const exsim::BoardQuote& q : sim.State().Quotes())
      if (q.kind == 'B' && q.fields[0] == "019101" && q.fields[11] == "102") sell = q.fields[14];
    Send(http, sids[c], "1003", "019101~" + sell + "~" + t.unit + "~" + t.account + "~B~100", kQuote);
    requests += 3;
  });
  sim.Stop();
  return requests;
}

// The day's journal in Folder(): made, or copied from the days kept; its requests.
long DayOf(long dayRequests) {
  namespace fs = std::filesystem;
  const char* days = std::getenv("EXSIM_REPLAY_DAYS");
  const fs::path kept = days ? fs::path(days) / std::to_string(dayRequests) : fs::path();
  const auto copy = [](const fs::path& from, const fs::path& to) {
    for (const char* name : {"exsim.db", "exsim.db-wal", "exsim.db.key", "requests"})
      if (fs::exists(from / name)) fs::copy_file(from / name, to / name, fs::copy_options::overwrite_existing);
  };
  if (days && fs::exists(kept / "requests")) {
    copy(kept, Folder());
    std::ifstream in(kept / "requests");
    long requests = 0;
    in >> requests;
    return requests;
  }
  const long requests = MakeDay(dayRequests);
  if (days) {
    fs::create_directories(kept);
    copy(Folder(), kept);
    std::ofstream(kept / "requests") << requests << std::endl;
  }
  return requests;
}

void BM_ExsimStartOnADaysJournal(benchmark::State& state) {
  std::filesystem::remove_all(Folder());
  std::filesystem::create_directories(Folder());
  const auto making = std::chrono::steady_clock::now();
  const long requests = DayOf(state.range(0));
  state.counters["day_made_s"] = std::chrono::duration<double>(std::chrono::steady_clock::now() - making).count();
  double entries = 0;
  std::vector<double> seconds;
  for (auto _ : state) {
    const auto begun = std::chrono::steady_clock::now();
    std::ostringstream log;
    exsim::Options o = Day();
    o.log = &log;
    exsim::Server again(o);
    again.Start();
    httplib::Client http("127.0.0.1", again.Port());
    if (!Ok(http.Get("/jyapp.ver"))) state.SkipWithError("no answer after the start");
    seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count());
    std::cerr << "the start answered after " << seconds.back() << " s" << std::endl;
    const std::string played = log.str();
    const size_t at = played.find("played again: ");
    if (at != std::string::npos) entries = std::atof(played.c_str() + at + 14);
    again.Stop();
  }
  std::sort(seconds.begin(), seconds.end());
  state.counters["start_s"] = seconds[seconds.size() / 2];
  state.counters["goal_s"] = 2;
  state.counters["day_requests"] = static_cast<double>(requests);
  state.counters["entries_played"] = entries;
  std::filesystem::remove_all(Folder());
}
BENCHMARK(BM_ExsimStartOnADaysJournal)->Arg(100000)->Arg(20000)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
