// The simulator's paged queries on a table of 1,000,000 rows.
//
// First page: a query of a day's range and a kind, as a terminal asks it (page 1, 30 rows), its
// count of every matching row and its first page, against a plain scan of the same rows (each
// row's fields compared with the conditions as they stand, the matches counted and the first
// page joined) (goal: at most 2x, the two in turn).
//
// Next pages: eight terminals of eight traders query the one table at once, each its own
// conditions, each paging on from its first page: a next page's time against the first page's,
// and the time of page 2 against the time of page 200 (goal: a next page costs what its rows do,
// O(page), whatever the other terminals asked meanwhile).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "exsim.h"
#include "exsim_client.h"
#include "tables.h"

namespace {

using exsim::AnsiString;

constexpr int kRows = 1000000, kPage = 30, kTerminals = 8;
constexpr const char* kCommand = "3999";
const char* kUsers[kTerminals] = {"zuser", "xuser", "quser", "muser", "tuser", "iuser", "wuser", "buser"};

AnsiString RowsText() {
  AnsiString text = "DAY~CODE~PARTY~KIND~NAME~PRICE~AMOUNT\n";
  text.reserve(kRows * 48);
  for (int r = 0; r < kRows; ++r) {
    text += "202612" + std::to_string(10 + r % 20) + "~" + std::to_string(190000 + r % 997) + "~" +
            std::to_string(100 + r % 50) + "~" + "ABCD"[r % 4] + "~24国债" + std::to_string(r % 97) + "~" +
            std::to_string(95 + r % 9) + ".25~" + std::to_string(1000 * (1 + r % 13)) + "\n";
  }
  return text;
}

// A server holding the table, its query registered, and the terminals' sessions.
struct QueryServer {
  exsim::Server sim;
  std::vector<exsim::Session> sessions;
  exsim::CommandHandler handler;
  exsim::Table plain;  // the same rows, for the plain scan

  QueryServer() : sim(benchclient::QuietRun()) {
    sim.SetTable("benchrows", RowsText());
    using F = exsim::RequestField;
    exsim::RegisterPagedQuery(sim, {kCommand, "", "benchrows", {"DAY", "CODE", "PARTY", "KIND", "NAME", "PRICE", "AMOUNT"},
                                    {{F::Page, ""}, {F::Rows, ""}, {F::Equal, "KIND"}, {F::DateFrom, "DAY"}, {F::DateTo, "DAY"}}});
    handler = sim.Handler(kCommand);
    for (const char* user : kUsers) {
      const std::string sid = sim.OpenSession(user);
      for (const exsim::Session& s : sim.Sessions())
        if (s.sid == sid) sessions.push_back(s);
    }
    plain = sim.GetTable("benchrows");
  }
  // One page of a terminal's query.
  AnsiString Page(int terminal, int page, const std::string& kind) {
    exsim::Request request;
    exsim::Session session = sessions[static_cast<size_t>(terminal)];
    exsim::Call call{sim, request, &session,
                     std::string(kCommand) + std::to_string(page) + "~" + std::to_string(kPage) + "~" + kind + "~20261212~20261225~"};
    return handler(call).text;
  }
};

QueryServer& Server() {
  static QueryServer server;
  return server;
}

// The plain scan: the day range and the kind compared field by field, the matches counted and
// the first page's rows joined.
AnsiString PlainFirstPage(const exsim::Table& t, std::string_view kind) {
  const int day = t.Column("DAY"), k = t.Column("KIND");
  long long count = 0;
  AnsiString page;
  for (const auto& row : t.rows) {
    if (row[k] != kind || row[day] < "20261212" || row[day] > "20261225") continue;
    if (count++ < kPage) {
      if (count > 1) page += '^';
      for (size_t c = 0; c < row.size(); ++c) {
        if (c) page += '~';
        page += row[c];
      }
    }
  }
  return exsim::Pad10(count) + page;
}

template <class F>
double Seconds(F&& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ExsimFirstPageOverPlainScan(benchmark::State& state) {
  QueryServer& s = Server();
  if (s.Page(0, 1, "B") != PlainFirstPage(s.plain, "B")) state.SkipWithError("the query's page is not the plain scan's");
  double query = 0, plain = 0;
  int round = 0;
  for (auto _ : state) {
    // a kind of its own each time, so that no kept order serves it
    const std::string kind(1, "ABCD"[round++ % 4]);
    s.sim.WithTable("benchrows", [](exsim::Table*) {});  // the table changed: the query scans it
    plain += Seconds([&] { benchmark::DoNotOptimize(PlainFirstPage(s.plain, kind)); });
    query += Seconds([&] { benchmark::DoNotOptimize(s.Page(0, 1, kind)); });
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["query_ms"] = query * 1e3 / n;
  state.counters["plain_ms"] = plain * 1e3 / n;
  if (plain > 0) state.counters["query_x_plain"] = query / plain;
  state.counters["goal_x"] = 2;
}
BENCHMARK(BM_ExsimFirstPageOverPlainScan)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

void BM_ExsimNextPagesOfEightTerminals(benchmark::State& state) {
  QueryServer& s = Server();
  constexpr int kPages = 200;
  std::vector<double> first(kTerminals), second(kTerminals), last(kTerminals), next(kTerminals);
  for (auto _ : state) {
    s.sim.WithTable("benchrows", [](exsim::Table*) {});
    std::vector<std::thread> terminals;
    for (int t = 0; t < kTerminals; ++t)
      terminals.emplace_back([&, t] {
        const std::string kind(1, "ABCD"[t % 4]);
        const size_t i = static_cast<size_t>(t);
        first[i] = Seconds([&] { s.Page(t, 1, kind); });
        double all = 0;
        for (int p = 2; p <= kPages; ++p) {
          const double one = Seconds([&] { s.Page(t, p, kind); });
          if (p == 2) second[i] = one;
          if (p == kPages) last[i] = one;
          all += one;
        }
        next[i] = all / (kPages - 1);
      });
    for (std::thread& t : terminals) t.join();
  }
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  state.counters["first_page_ms"] = median(first) * 1e3;
  state.counters["next_page_us"] = median(next) * 1e6;
  state.counters["page2_us"] = median(second) * 1e6;
  state.counters["page200_us"] = median(last) * 1e6;
  state.counters["first_x_next"] = median(first) / median(next);
}
BENCHMARK(BM_ExsimNextPagesOfEightTerminals)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
