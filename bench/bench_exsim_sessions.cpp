// The simulator's memory when terminals log in and never log out (a terminal killed, a network
// gone): 2,000 sessions open and then fall silent. With the exchange's idle time the
// sessions end and what they held is freed (sessions_left 0, the memory of the logins given
// back to the allocator); the baseline keeps every session for good, as a simulator without an
// idle time would. Figures: sessions_left after the idle time, and the resident memory growth.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "codec.h"
#include "exsim.h"

namespace {

constexpr int kSessions = 2000;

double ResidentMb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void Run(benchmark::State& state, int idleSeconds) {
  for (auto _ : state) {
    exsim::Options o;
    o.date = "scenario";
    o.scenarioDir = EXSIM_DEFAULT_SCENARIO;
    o.startPushGenerator = false;
    o.keepRequests = 0;
    o.sessionIdleSeconds = idleSeconds;
    exsim::Server sim(o);
    sim.Start();
    const double before = ResidentMb();
    const char* users[] = {"zuser", "xuser", "quser", "muser", "tuser", "iuser", "wuser", "buser", "nuser"};
    for (int i = 0; i < kSessions; ++i) sim.OpenSession(users[i % 9]);
    // past the idle time (the idle sessions' end is swept once a second)
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(idleSeconds < 60 ? idleSeconds + 3 : 0);
    while (!sim.Sessions().empty() && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    state.counters["sessions_left"] = static_cast<double>(sim.Sessions().size());
    state.counters["rss_growth_MB"] = ResidentMb() - before;
    sim.Stop();
  }
}

void BM_ExsimSilentSessionsEnd(benchmark::State& state) { Run(state, 1); }
// the baseline: an idle time longer than the run, every session kept
void BM_ExsimSilentSessionsKept(benchmark::State& state) { Run(state, 3600); }

BENCHMARK(BM_ExsimSilentSessionsEnd)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExsimSilentSessionsKept)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
