// The simulator's logins: 50 terminals log in at once, each with its own connection, as they do
// when a desk starts its day, against the default scenario with its market timeline running;
// before each round a push to all changes what a login reads, so that it is made again.
// Figures: the slowest login's answer and the median, in milliseconds (goal: each within 100 ms);
// the logins run in parallel when the slowest is far below 50 times the median.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "exsim_login.h"

namespace {

constexpr int kTerminals = 50;

void BM_Exsim50LoginsAtOnce(benchmark::State& state) {
  exsim::Options o;
  o.date = "scenario";
  o.scenarioDir = EXSIM_DEFAULT_SCENARIO;
  o.keepRequests = 0;
  exsim::Server sim(o);
  sim.Start();
  const std::vector<std::string> forms = benchlogin::LoginForms(sim);
  std::vector<double> slowest, all;
  for (auto _ : state) {
    // the market moved since the last logins: what a login reads is made again
    sim.Push(2005, "");
    std::vector<double> ms(kTerminals, 0);
    std::atomic<int> ready{0}, failed{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> terminals;
    for (int i = 0; i < kTerminals; ++i)
      terminals.emplace_back([&, i] {
        const std::string& form = forms[static_cast<size_t>(i) % forms.size()];
        ++ready;
        while (!go) std::this_thread::yield();
        const auto start = std::chrono::steady_clock::now();
        if (!benchlogin::Login(sim, form)) ++failed;
        ms[static_cast<size_t>(i)] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      });
    while (ready < kTerminals) std::this_thread::yield();
    go = true;
    for (std::thread& t : terminals) t.join();
    if (failed) state.SkipWithError("a login failed");
    slowest.push_back(*std::max_element(ms.begin(), ms.end()));
    all.insert(all.end(), ms.begin(), ms.end());
    sim.DropSessions();
  }
  std::sort(slowest.begin(), slowest.end());
  std::sort(all.begin(), all.end());
  state.counters["slowest_login_ms"] = slowest[slowest.size() / 2];  // the median round's slowest
  state.counters["median_login_ms"] = all[all.size() / 2];
  state.counters["goal_ms"] = 100;
  sim.Stop();
}
BENCHMARK(BM_Exsim50LoginsAtOnce)->Iterations(9)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
