// A command with the day's journal on against without: 50 terminals logged in, each on its own
// connection, take a firm quote of the other firm's, ten deals each a round, on two exchanges of
// the default scenario, one keeping its journal in a file, the rounds of the two in turn.
//   AtATradersPace: each terminal deals every 500 ms, the 50 spread over the first 500 ms, as a
//                   desk of traders deals (a hundred deals a second in all);
//   AllAtOnce:      each terminal sends its next deal as soon as the last is answered, the 50 at
//                   once: the exchange's most, where the journal's commands run one at a time
//                   and the plain exchange's on every core it has.
// Figures: the median deal's answer of each and the ratio (goal: within 2x).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "exsim_client.h"
#include "exsim_login.h"

namespace {

using namespace benchclient;

constexpr int kTerminals = 50, kDeals = 10;

// An exchange of the default scenario with its sessions: the seller's and the 50 buyers'.
struct Desk {
  explicit Desk(const std::string& journal) {
    exsim::Options o = QuietRun();
    o.journal = journal;
    sim = std::make_unique<exsim::Server>(o);
    sim->Start();
    seller = Enter("muser");
    for (int i = 0; i < kTerminals; ++i) buyers.push_back(Enter(i % 2 ? "xuser" : "zuser"));
  }
  ~Desk() { sim->Stop(); }
  std::string Enter(const char* user) { return benchlogin::SessionOf(*sim, user); }
  // One round: the seller quotes enough for every deal, the 50 take it at once; each deal's
  // answer in microseconds into us; false when one failed.
  bool Round(std::vector<double>& us, std::chrono::milliseconds pace) {
    httplib::Client http("127.0.0.1", sim->Port());
    if (!Send(http, seller, "1000",
              "019101~~~101.5~" + std::to_string(kTerminals * kDeals * 100) + "~~~~~12001~~~B102000001~N~~N~~~~~1~~N~ALL~1",
              kQuote))
      return false;
    std::string order;
    for (const exsim::BoardQuote& q : sim->State().Quotes())
      if (q.kind == 'B' && q.fields[0] == "019101" && q.fields[11] == "102") order = q.fields[14];
    std::atomic<int> failed{0}, ready{0};
    std::atomic<bool> go{false};
    std::vector<std::vector<double>> took(kTerminals);
    std::vector<std::thread> terminals;
    for (int i = 0; i < kTerminals; ++i)
      terminals.emplace_back([&, i] {
        httplib::Client own("127.0.0.1", sim->Port());
        own.set_read_timeout(60, 0);
        ++ready;
        while (!go) std::this_thread::yield();
        const auto begun = std::chrono::steady_clock::now() + pace * i / kTerminals;
        for (int d = 0; d < kDeals; ++d) {
          if (pace.count() > 0) std::this_thread::sleep_until(begun + pace * d);
          const auto start = std::chrono::steady_clock::now();
          const std::string msg = exsim::EncodeMsg("019101~" + order + "~11001~A101000001~B~100");
          auto r = own.Post(kQuote, exsim::BuildForm({{"cmd", "1003"}, {"msg", msg}, {"sid", buyers[static_cast<size_t>(i)]},
                                                      {"request_id", "1"}, {"_dessort", "0"},
                                                      {"_md5data", exsim::RequestDigest(msg)}, {"_uid", ""}}),
                            "application/x-www-form-urlencoded");
          const auto reply = r ? exsim::DecodeReply(r->get_header_value("Content-Type"), r->body) : std::nullopt;
          if (!reply || !reply->empty()) ++failed;
          took[static_cast<size_t>(i)].push_back(
              std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        }
      });
    while (ready < kTerminals) std::this_thread::yield();
    go = true;
    for (std::thread& t : terminals) t.join();
    for (const auto& t : took) us.insert(us.end(), t.begin(), t.end());
    return failed == 0;
  }
  std::unique_ptr<exsim::Server> sim;
  std::string seller;
  std::vector<std::string> buyers;
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void DealWithJournalOverWithout(benchmark::State& state, std::chrono::milliseconds pace) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("exsim-journal-bench-" + std::to_string(getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  {
    Desk plain(""), kept((folder / "exsim.db").string());
    std::vector<double> without, with;
    for (auto _ : state) {
      if (!plain.Round(without, pace) || !kept.Round(with, pace)) {
        state.SkipWithError("a deal failed");
        return;
      }
    }
    state.counters["deal_us_without"] = Median(without);
    state.counters["deal_us_with_journal"] = Median(with);
    state.counters["ratio"] = Median(with) / Median(without);
    state.counters["goal_ratio"] = 2;
  }
  std::filesystem::remove_all(folder);
}
void BM_ExsimDealWithJournalAtATradersPace(benchmark::State& state) {
  DealWithJournalOverWithout(state, std::chrono::milliseconds(500));
}
void BM_ExsimDealWithJournalAllAtOnce(benchmark::State& state) { DealWithJournalOverWithout(state, {}); }
BENCHMARK(BM_ExsimDealWithJournalAtATradersPace)->Iterations(9)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExsimDealWithJournalAllAtOnce)->Iterations(9)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
