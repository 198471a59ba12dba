// The simulator's memory in the program itself, as a terminal's exchange runs: the exsim binary
// started with its push generator and market timeline on, its memory read both as the operating
// system sees it (its resident set) and as its heap does (the bytes the allocator has in use
// after it gave back what it could, read inside the program by heap_report.cpp; the per-thread
// caches off, as in heap_in_use.h):
// - polling: 50 terminals log in and poll 400 times each (20,000 polls), each poll followed by
//   the firm-quote query's first page (3001) and the terminal's own quotes (3000): the growth per
//   poll from the 100th round on, and over the last 150 rounds (goal 0 both, beside what the
//   live market alone adds in the same time, read over twenty seconds with no request first);
// - logins: rounds of 2,000 logins over HTTP, eight terminals at a time, each session logged out
//   at once: the growth per login from the end of the second round on (goal 0 both, beside what
//   the live market alone adds in the same time);
// - 50 logins at once, each on its own connection, nine rounds: the slowest login of the median
//   round and the median login (goal: each within 100 ms);
// - a kept-alive connection's answers: keep-alives one after another on one connection, against
//   each on a connection of its own: the median answer of each (goal: alike, a few ms);
// - 50 sessions polling at a terminal's pace (every 500 ms) for ten minutes (EXSIM_BENCH_MINUTES):
//   the resident set's and the heap's growth per second from the first minute on, beside what
//   the live market alone adds in the same time on an exchange of its own started with it (goal:
//   nothing beyond the market's own records).
#include <benchmark/benchmark.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "exsim_client.h"
#include "exsim_login.h"
#include "heap_in_use.h"

namespace {

using namespace benchclient;

// The exsim program on an ephemeral port, its heap readable through two FIFOs.
class ExsimProcess {
 public:
  ExsimProcess() {
    char dir[] = "/tmp/exsim-bench-XXXXXX";
    if (!mkdtemp(dir)) throw std::runtime_error("no temporary folder");
    dir_ = dir;
    ask_ = dir_ + "/ask", tell_ = dir_ + "/tell";
    if (mkfifo(ask_.c_str(), 0600) || mkfifo(tell_.c_str(), 0600)) throw std::runtime_error("no FIFO");
    int out[2];
    if (pipe(out)) throw std::runtime_error("no pipe");
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      setenv("LD_PRELOAD", HEAP_REPORT_LIB, 1);
      setenv("BENCH_HEAP_ASK", ask_.c_str(), 1);
      setenv("BENCH_HEAP_TELL", tell_.c_str(), 1);
      // EXSIM_BENCH_UNDER: a program the exchange runs under (e.g. "heaptrack -o FILE"), words
      // split on spaces; its readings are then the wrapper's, for a look at what grows
      std::vector<std::string> words;
      if (const char* under = std::getenv("EXSIM_BENCH_UNDER"))
        for (const char* at = under; *at;) {
          const char* stop = std::strchr(at, ' ');
          const size_t n = stop ? size_t(stop - at) : std::strlen(at);
          if (n) words.emplace_back(at, n);
          at += n + (stop ? 1 : 0);
        }
      for (const char* word : {EXSIM_BINARY, "--port", "0", "--scenario", EXSIM_DEFAULT_SCENARIO, "--date", "scenario"})
        words.emplace_back(word);
      std::vector<char*> args;
      for (std::string& w : words) args.push_back(w.data());
      args.push_back(nullptr);
      execvp(args[0], args.data());
      _exit(127);
    }
    close(out[1]);
    // "exsim: ... http on 127.0.0.1:PORT"
    FILE* lines = fdopen(out[0], "r");
    char line[512];
    while (port_ == 0 && std::fgets(line, sizeof line, lines))
      if (const char* at = std::strstr(line, "127.0.0.1:")) port_ = std::atoi(at + 10);
    output_ = lines;
    if (port_ == 0) throw std::runtime_error("exsim did not start");
    exsim_ = Descendant(pid_);
    // What it prints from now on is read and dropped, so that it never waits on the pipe.
    drain_ = std::thread([lines] {
      char rest[4096];
      while (std::fgets(rest, sizeof rest, lines)) {
      }
    });
    ask_file_ = std::fopen(ask_.c_str(), "w");
  }
  ~ExsimProcess() {
    if (ask_file_) std::fclose(ask_file_);
    kill(exsim_, SIGTERM);  // under a wrapper, the wrapper ends with it
    waitpid(pid_, nullptr, 0);
    if (drain_.joinable()) drain_.join();
    if (output_) std::fclose(output_);
    unlink(ask_.c_str());
    unlink(tell_.c_str());
    rmdir(dir_.c_str());
  }
  int Port() const { return port_; }
  double Resident() const { return heapinuse::LeastResidentBytes(std::to_string(exsim_)); }
  double Heap() {
    std::fputs("?\n", ask_file_);
    std::fflush(ask_file_);
    FILE* in = std::fopen(tell_.c_str(), "r");
    double bytes = 0;
    if (in && std::fscanf(in, "%lf", &bytes) != 1) bytes = 0;
    if (in) std::fclose(in);
    return bytes;
  }

 private:
  std::string dir_, ask_, tell_;
  // The exsim program among the process and its descendants (the process itself when none).
  static pid_t Descendant(pid_t pid) {
    const pid_t found = Find(pid);
    return found > 0 ? found : pid;
  }
  static pid_t Find(pid_t pid) {
    char exe[4096];
    const ssize_t n = readlink(("/proc/" + std::to_string(pid) + "/exe").c_str(), exe, sizeof exe - 1);
    if (n > 0 && std::string(exe, size_t(n)) == EXSIM_BINARY) return pid;
    const std::string task = "/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children";
    FILE* children = std::fopen(task.c_str(), "r");
    if (!children) return -1;
    int child = 0;
    pid_t found = -1;
    while (found < 0 && std::fscanf(children, "%d", &child) == 1) found = Find(child);
    std::fclose(children);
    return found;
  }

  pid_t pid_ = -1, exsim_ = -1;
  int port_ = 0;
  FILE* output_ = nullptr;
  FILE* ask_file_ = nullptr;
  std::thread drain_;
};

// Both readings of the program's memory, and when.
struct Reading {
  double resident, heap;
  std::chrono::steady_clock::time_point at;
};
Reading Read(ExsimProcess& exsim) {
  const double resident = exsim.Resident();
  return {resident, exsim.Heap(), std::chrono::steady_clock::now()};
}

// The session a login opens ("" when refused).
std::string LoginSession(int port, const std::string& form) {
  httplib::Client http("127.0.0.1", port);
  http.set_read_timeout(30, 0);
  auto r = http.Post("/zqbjsecurity/login.lg", form, "application/x-www-form-urlencoded");
  if (!r || r->status != 200) return "";
  const std::string reply = exsim::DecodeReply(r->get_header_value("Content-Type"), r->body).value_or("");
  const size_t at = reply.find("SessionID=\"");
  if (at == std::string::npos) return "";
  const size_t from = at + 11;
  return reply.substr(from, reply.find('"', from) - from);
}

// The logout a terminal sends at its exit, the session named in its text too: answered "0".
bool Logout(int port, const std::string& sid) {
  httplib::Client http("127.0.0.1", port);
  const std::string msg = exsim::EncodeMsg(sid);
  const exsim::Fields f = {{"msg", msg}, {"sid", sid}, {"request_id", "1"}, {"_dessort", "0"},
                           {"_md5data", exsim::RequestDigest(msg)}, {"_uid", ""}};
  auto r = http.Post("/zqbjsecurity/logout.lg", exsim::BuildForm(f), "application/x-www-form-urlencoded");
  return Ok(r) && exsim::DecodeReply(r->get_header_value("Content-Type"), r->body).value_or("") == "0";
}

// The login forms of the scenario's traders who may log in, each tried once on the program.
std::vector<std::string> LoginForms(int port) {
  exsim::Options o;
  o.date = "scenario";
  o.scenarioDir = EXSIM_DEFAULT_SCENARIO;
  exsim::Server scenario(o);  // read, never started
  std::vector<std::string> forms;
  for (const exsim::Trader& t : scenario.scenario().traders) {
    if (t.answers) continue;
    const std::string form = benchlogin::LoginForm(t);
    const std::string sid = LoginSession(port, form);
    if (sid.empty()) continue;
    Logout(port, sid);
    forms.push_back(form);
  }
  return forms;
}

// What the live market alone adds (its deals of the day, its pushes up to their bound): twenty
// seconds with no request, from and to.
std::pair<Reading, Reading> Quiet(ExsimProcess& exsim) {
  const Reading from = Read(exsim);
  std::this_thread::sleep_for(std::chrono::seconds(20));
  return {from, Read(exsim)};
}

double Seconds(const Reading& from, const Reading& to) { return std::chrono::duration<double>(to.at - from.at).count(); }

void Growth(benchmark::State& state, const char* name, const Reading& from, const Reading& to, double count) {
  state.counters[std::string(name) + "_resident_B"] = (to.resident - from.resident) / count;
  state.counters[std::string(name) + "_heap_B"] = (to.heap - from.heap) / count;
}

void BM_ExsimProgramPolling(benchmark::State& state) {
  constexpr int kClients = 50, kRounds = 400, kWarm = 100, kLate = 250;
  for (auto _ : state) {
    ExsimProcess exsim;
    const std::vector<std::string> forms = LoginForms(exsim.Port());
    std::vector<std::string> sids;
    for (int c = 0; c < kClients; ++c) sids.push_back(LoginSession(exsim.Port(), forms[static_cast<size_t>(c) % forms.size()]));
    const auto [quietFrom, quietTo] = Quiet(exsim);
    std::atomic<int> failed{0};
    Reading warm{}, late{};
    Meeting meeting(kClients);
    RunTerminals(exsim.Port(), sids, kRounds, [&](size_t c, httplib::Client& http, int round, std::vector<long long>& last) {
      if (round == kWarm) meeting.At(1, [&] { warm = Read(exsim); });
      if (round == kLate) meeting.At(2, [&] { late = Read(exsim); });
      const std::string& sid = sids[c];
      const bool ok = (Poll(http, sid, last) || Poll(http, sid, last)) && Send(http, sid, "30011~30~~~~~~~~", "0", kQuery) &&
                      Send(http, sid, std::string("3000") + kTerminals[c % 5].participant, "0", kQuery);
      if (!ok) ++failed;
    });
    const Reading end = Read(exsim);
    Growth(state, "per_poll", warm, end, double(kClients) * (kRounds - kWarm));
    Growth(state, "late_per_poll", late, end, double(kClients) * (kRounds - kLate));
    // the market's own growth over the polls' time, per poll
    const double share = Seconds(warm, end) / Seconds(quietFrom, quietTo);
    Growth(state, "market_per_poll", quietFrom, quietTo, double(kClients) * (kRounds - kWarm) / share);
    state.counters["resident_MB"] = end.resident / 1e6;
    state.counters["heap_MB"] = end.heap / 1e6;
    state.counters["failed_rounds"] = failed.load();
  }
}
BENCHMARK(BM_ExsimProgramPolling)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ExsimProgramLogins(benchmark::State& state) {
  constexpr int kRounds = 8, kAtOnce = 8, kLogins = 2000;
  for (auto _ : state) {
    ExsimProcess exsim;
    const std::vector<std::string> forms = LoginForms(exsim.Port());
    const auto [quietFrom, quietTo] = Quiet(exsim);
    std::vector<Reading> held;
    std::atomic<int> failed{0};
    for (int round = 0; round < kRounds; ++round) {
      std::vector<std::thread> terminals;
      for (int t = 0; t < kAtOnce; ++t)
        terminals.emplace_back([&, t] {
          for (int i = t; i < kLogins; i += kAtOnce) {
            const std::string sid = LoginSession(exsim.Port(), forms[static_cast<size_t>(i) % forms.size()]);
            if (sid.empty() || !Logout(exsim.Port(), sid)) ++failed;
          }
        });
      for (std::thread& t : terminals) t.join();
      held.push_back(Read(exsim));
    }
    if (failed) state.SkipWithError("a login failed");
    Growth(state, "per_login", held[1], held.back(), double(kRounds - 2) * kLogins);
    const double share = Seconds(held[1], held.back()) / Seconds(quietFrom, quietTo);
    Growth(state, "market_per_login", quietFrom, quietTo, double(kRounds - 2) * kLogins / share);
    state.counters["resident_MB"] = held.back().resident / 1e6;
    state.counters["heap_MB"] = held.back().heap / 1e6;
  }
}
BENCHMARK(BM_ExsimProgramLogins)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

double MsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void BM_ExsimProgram50LoginsAtOnce(benchmark::State& state) {
  constexpr int kAtOnce = 50;
  ExsimProcess exsim;
  const std::vector<std::string> forms = LoginForms(exsim.Port());
  std::vector<double> slowest, all;
  for (auto _ : state) {
    std::vector<double> ms(kAtOnce, 0);
    std::vector<std::string> sids(kAtOnce);
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> terminals;
    for (int i = 0; i < kAtOnce; ++i)
      terminals.emplace_back([&, i] {
        ++ready;
        while (!go) std::this_thread::yield();
        const auto start = std::chrono::steady_clock::now();
        sids[static_cast<size_t>(i)] = LoginSession(exsim.Port(), forms[static_cast<size_t>(i) % forms.size()]);
        ms[static_cast<size_t>(i)] = MsSince(start);
      });
    while (ready < kAtOnce) std::this_thread::yield();
    go = true;
    for (std::thread& t : terminals) t.join();
    for (const std::string& sid : sids)
      if (sid.empty() || !Logout(exsim.Port(), sid)) state.SkipWithError("a login failed");
    slowest.push_back(*std::max_element(ms.begin(), ms.end()));
    all.insert(all.end(), ms.begin(), ms.end());
  }
  state.counters["slowest_login_ms"] = Median(slowest);
  state.counters["median_login_ms"] = Median(all);
  state.counters["goal_ms"] = 100;
}
BENCHMARK(BM_ExsimProgram50LoginsAtOnce)->Iterations(9)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ExsimProgramKeptAliveAnswers(benchmark::State& state) {
  constexpr int kRequests = 200;
  ExsimProcess exsim;
  const std::string sid = LoginSession(exsim.Port(), LoginForms(exsim.Port()).at(0));
  std::vector<double> kept, fresh;
  for (auto _ : state) {
    // the client's own writes undelayed, as the terminal's transport sends them: what is held
    // back is the exchange's
    httplib::Client http("127.0.0.1", exsim.Port());
    http.set_keep_alive(true);
    http.set_tcp_nodelay(true);
    for (int i = 0; i < kRequests; ++i) {
      const auto start = std::chrono::steady_clock::now();
      if (!Send(http, sid, "4023", "0", kQuote)) state.SkipWithError("no answer");
      if (i > 0) kept.push_back(MsSince(start));  // the first opens the connection
    }
    for (int i = 0; i < kRequests; ++i) {
      httplib::Client own("127.0.0.1", exsim.Port());
      own.set_tcp_nodelay(true);
      const auto start = std::chrono::steady_clock::now();
      if (!Send(own, sid, "4023", "0", kQuote)) state.SkipWithError("no answer");
      fresh.push_back(MsSince(start));
    }
  }
  state.counters["kept_alive_ms"] = Median(kept);
  state.counters["slowest_kept_alive_ms"] = *std::max_element(kept.begin(), kept.end());
  state.counters["fresh_connection_ms"] = Median(fresh);
}
BENCHMARK(BM_ExsimProgramKeptAliveAnswers)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The run's length in minutes: EXSIM_BENCH_MINUTES, ten by default (at least two).
int RunMinutes() {
  const char* set = std::getenv("EXSIM_BENCH_MINUTES");
  return set ? std::max(2, std::atoi(set)) : 10;
}

// Both exchanges read at once, so that their readings are of the same moment.
std::pair<Reading, Reading> ReadBoth(ExsimProcess& one, ExsimProcess& other) {
  Reading theirs{};
  std::thread reader([&] { theirs = Read(other); });
  const Reading ours = Read(one);
  reader.join();
  return {ours, theirs};
}

void BM_ExsimProgramPollingTenMinutes(benchmark::State& state) {
  constexpr int kClients = 50;
  for (auto _ : state) {
    // the market alone: a second exchange of the same scenario and day started beside it, with
    // no session (EXSIM_BENCH_QUIET_SESSIONS=1: the same sessions logged in, never polling)
    ExsimProcess exsim, market;
    const std::vector<std::string> forms = LoginForms(exsim.Port());
    const std::vector<std::string> marketForms = LoginForms(market.Port());
    std::vector<std::string> sids;
    for (int c = 0; c < kClients; ++c) sids.push_back(LoginSession(exsim.Port(), forms[static_cast<size_t>(c) % forms.size()]));
    if (const char* quiet = std::getenv("EXSIM_BENCH_QUIET_SESSIONS"); quiet && *quiet == '1')
      for (int c = 0; c < kClients; ++c) LoginSession(market.Port(), marketForms[static_cast<size_t>(c) % marketForms.size()]);
    const auto begun = std::chrono::steady_clock::now();
    const auto end = begun + std::chrono::minutes(RunMinutes());
    std::atomic<long> polls{0}, failed{0};
    std::vector<std::thread> terminals;
    for (int c = 0; c < kClients; ++c)
      terminals.emplace_back([&, c] {
        httplib::Client http("127.0.0.1", exsim.Port());
        http.set_keep_alive(true);
        std::vector<long long> last(25, 0);
        for (auto next = begun + std::chrono::milliseconds(10 * c); next < end; next += std::chrono::milliseconds(500)) {
          std::this_thread::sleep_until(next);
          if (Poll(http, sids[static_cast<size_t>(c)], last) || Poll(http, sids[static_cast<size_t>(c)], last)) ++polls;
          else ++failed;
        }
      });
    std::this_thread::sleep_until(begun + std::chrono::minutes(1));
    const auto [first, marketFirst] = ReadBoth(exsim, market);
    for (std::thread& t : terminals) t.join();
    const auto [last, marketLast] = ReadBoth(exsim, market);
    const double seconds = Seconds(first, last);
    state.counters["resident_KB_per_s"] = (last.resident - first.resident) / 1024.0 / seconds;
    state.counters["heap_KB_per_s"] = (last.heap - first.heap) / 1024.0 / seconds;
    state.counters["market_resident_KB_per_s"] = (marketLast.resident - marketFirst.resident) / 1024.0 / seconds;
    state.counters["market_heap_KB_per_s"] = (marketLast.heap - marketFirst.heap) / 1024.0 / seconds;
    // what the sessions add beyond the market's own records (goal: nothing)
    state.counters["sessions_resident_KB_per_s"] =
        state.counters["resident_KB_per_s"] - state.counters["market_resident_KB_per_s"];
    state.counters["sessions_heap_KB_per_s"] = state.counters["heap_KB_per_s"] - state.counters["market_heap_KB_per_s"];
    state.counters["resident_MB"] = last.resident / 1e6;
    state.counters["market_resident_MB"] = marketLast.resident / 1e6;
    state.counters["polls"] = static_cast<double>(polls.load());
    state.counters["failed_polls"] = static_cast<double>(failed.load());
  }
}
BENCHMARK(BM_ExsimProgramPollingTenMinutes)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return heapinuse::BenchmarkMain(argc, argv); }
