// The simulator's memory once sessions end, read as the bytes the allocator has in use and as
// the process's resident set (heap_in_use.h), with its per-thread caches off (the benchmark
// starts itself again so).
//
// Logins: rounds of 2,000 terminal logins over HTTP, eight terminals at a time, each round's
// sessions ending with the exchange's idle time; what the simulator holds after a round's
// sessions ended, against the same after the second round: the growth per login (goal 0; the
// first rounds leave what is made once, e.g. each trader's login pushes, kept for the next), with
// no journal and with the day's journal kept (its SQLite page cache fills in the first rounds).
//
// Silent sessions: 2,000 sessions open and then fall silent (a terminal killed, a network gone).
// With the exchange's idle time the sessions end and what they held is freed (sessions_left 0);
// the baseline keeps every session for good, as a simulator without an idle time would.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "exsim_client.h"
#include "exsim_login.h"
#include "heap_in_use.h"

namespace {

constexpr int kSessions = 2000;


exsim::Options Quiet(int idleSeconds) {
  exsim::Options o = benchclient::QuietRun();
  o.sessionIdleSeconds = idleSeconds;
  return o;
}

// Waits past the idle time for the sessions to end (the idle ones are swept once a second).
void AwaitSessionsEnd(exsim::Server& sim, int idleSeconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(idleSeconds < 60 ? idleSeconds + 3 : 0);
  while (!sim.Sessions().empty() && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

// The argument: 1 keeps the day's journal (as scripts/run does), 0 none.
void BM_ExsimLoginsAfterTheirSessionsEnd(benchmark::State& state) {
  constexpr int kRounds = 8, kAtOnce = 8;
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("exsim-sessions-bench-" + std::to_string(getpid()));
  for (auto _ : state) {
    std::filesystem::remove_all(folder);
    exsim::Options o = Quiet(1);
    if (state.range(0)) {
      std::filesystem::create_directories(folder);
      o.journal = (folder / "exsim.db").string();
    }
    exsim::Server sim(o);
    sim.Start();
    const std::vector<std::string> forms = benchlogin::LoginForms(sim);
    std::vector<double> held, resident;
    int failed = 0;
    for (int round = 0; round < kRounds; ++round) {
      std::vector<std::thread> terminals;
      std::vector<int> failures(kAtOnce, 0);
      for (int t = 0; t < kAtOnce; ++t)
        terminals.emplace_back([&, t] {
          for (int i = t; i < kSessions; i += kAtOnce)
            if (!benchlogin::Login(sim, forms[static_cast<size_t>(i) % forms.size()])) ++failures[static_cast<size_t>(t)];
        });
      for (std::thread& t : terminals) t.join();
      for (int f : failures) failed += f;
      AwaitSessionsEnd(sim, 1);
      resident.push_back(heapinuse::LeastResidentBytes());
      held.push_back(heapinuse::InUseBytes());
    }
    if (failed) state.SkipWithError("a login failed");
    if (!sim.Sessions().empty()) state.SkipWithError("sessions outlived the idle time");
    // From the end of the second round: the first two leave what is made once (the second some
    // 2 KB of it), and no later round takes more.
    state.counters["per_login_bytes"] = (held.back() - held[1]) / ((kRounds - 2) * kSessions);
    state.counters["per_login_resident_bytes"] = (resident.back() - resident[1]) / ((kRounds - 2) * kSessions);
    state.counters["second_round_KB"] = (held[1] - held[0]) / 1e3;
    state.counters["in_use_MB"] = held.front() / 1e6;  // after the first round
    state.counters["goal_bytes"] = 0;
    sim.Stop();
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ExsimLoginsAfterTheirSessionsEnd)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void Silent(benchmark::State& state, int idleSeconds) {
  for (auto _ : state) {
    exsim::Server sim(Quiet(idleSeconds));
    sim.Start();
    const double before = heapinuse::InUseBytes(), residentBefore = heapinuse::LeastResidentBytes();
    const char* users[] = {"zuser", "xuser", "quser", "muser", "tuser", "iuser", "wuser", "buser", "nuser"};
    for (int i = 0; i < kSessions; ++i) sim.OpenSession(users[i % 9]);
    AwaitSessionsEnd(sim, idleSeconds);
    state.counters["sessions_left"] = static_cast<double>(sim.Sessions().size());
    state.counters["in_use_growth_MB"] = (heapinuse::InUseBytes() - before) / 1e6;
    state.counters["resident_growth_MB"] = (heapinuse::LeastResidentBytes() - residentBefore) / 1e6;
    sim.Stop();
  }
}

void BM_ExsimSilentSessionsEnd(benchmark::State& state) { Silent(state, 1); }
// the baseline: an idle time longer than the run, every session kept
void BM_ExsimSilentSessionsKept(benchmark::State& state) { Silent(state, 3600); }

BENCHMARK(BM_ExsimSilentSessionsEnd)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExsimSilentSessionsKept)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return heapinuse::BenchmarkMain(argc, argv); }
