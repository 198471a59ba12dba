// The simulator's memory over a long run: 50 terminals, each on a kept-alive connection of its
// own, poll the push servlet 10,000 times in all. The figures are the requests the simulator then
// holds and their bytes (log_MB), and the growth of the process's resident memory over the run
// (meaningful for the first benchmark only: later ones reuse what the allocator kept): with the
// request log off (as beside a terminal), with a log bounded at 1,000 requests, against a log
// that keeps every request (the baseline of an unbounded log, which grows with every poll).
#include <benchmark/benchmark.h>

#include <httplib.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "codec.h"
#include "exsim.h"

namespace {

constexpr int kClients = 50;
constexpr int kPolls = 10000;

double ResidentMb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// One poll as a terminal's pull thread sends it, every channel from its last number.
bool Poll(httplib::Client& http, const std::string& sid) {
  std::string text;
  for (int i = 0; i < 25; ++i) text += std::to_string(2000 + i) + "0000000000";
  const std::string msg = exsim::EncodeMsg(text);
  exsim::Fields f = {{"msg", msg}, {"sid", sid}, {"request_id", "1"}, {"_dessort", "0"},
                     {"_md5data", exsim::RequestDigest(msg)}, {"_uid", ""}, {"pp", "0"}, {"rp", "-1"}, {"cm", "-1"}};
  auto r = http.Post("/zori/common/InfoRequest.zq", exsim::BuildForm(f), "application/x-www-form-urlencoded");
  if (!r && std::getenv("BENCH_VERBOSE")) std::fprintf(stderr, "poll: %s\n", httplib::to_string(r.error()).c_str());
  if (r && r->status != 200 && std::getenv("BENCH_VERBOSE")) std::fprintf(stderr, "poll: status %d\n", r->status);
  return r && r->status == 200;
}

void Run(benchmark::State& state, size_t keepRequests) {
  for (auto _ : state) {
    exsim::Options o;
    o.date = "scenario";
    o.scenarioDir = EXSIM_DEFAULT_SCENARIO;
    o.startPushGenerator = false;
    o.keepRequests = keepRequests;
    exsim::Server sim(o);
    sim.Start();
    const char* users[] = {"zuser", "xuser", "quser", "muser", "tuser", "iuser", "wuser", "buser", "nuser"};
    std::vector<std::string> sids;
    for (int c = 0; c < kClients; ++c) sids.push_back(sim.OpenSession(users[c % 9]));
    const double before = ResidentMb();
    std::atomic<int> failed{0};
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c)
      clients.emplace_back([&, c] {
        httplib::Client http("127.0.0.1", sim.Port());
        http.set_keep_alive(true);
        // a kept-alive connection the simulator has closed meanwhile is opened again, once, as
        // the terminal's transport does
        for (int i = 0; i < kPolls / kClients; ++i)
          if (!Poll(http, sids[static_cast<size_t>(c)]) && !Poll(http, sids[static_cast<size_t>(c)])) ++failed;
      });
    for (std::thread& t : clients) t.join();
    state.counters["rss_growth_MB"] = ResidentMb() - before;
    const std::vector<exsim::Request> kept = sim.Requests();
    double bytes = 0;
    for (const exsim::Request& r : kept)
      bytes += static_cast<double>(sizeof r + r.target.size() + r.path.size() + r.query.size() + r.body.size() +
                                   r.msgRaw.size() + r.msg.size() + r.sid.size() + r.replyText.size() +
                                   r.replyBody.size() + r.replyContentType.size());
    state.counters["requests_kept"] = static_cast<double>(kept.size());
    state.counters["log_MB"] = bytes / (1024.0 * 1024.0);
    state.counters["failed_polls"] = failed.load();
    sim.Stop();
  }
}

void BM_ExsimPollsLogOff(benchmark::State& state) { Run(state, 0); }
void BM_ExsimPollsBoundedLog(benchmark::State& state) { Run(state, 1000); }
// the baseline: a log that keeps every request of the run
void BM_ExsimPollsEveryRequestKept(benchmark::State& state) { Run(state, static_cast<size_t>(-1)); }

BENCHMARK(BM_ExsimPollsLogOff)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExsimPollsBoundedLog)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExsimPollsEveryRequestKept)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
