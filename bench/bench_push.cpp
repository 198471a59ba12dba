// A push reply of 5,000 quote records: parsed with an event raised for every record, against
// splitting the same text into its fields and doing nothing more.
#include <benchmark/benchmark.h>

#include <string_view>
#include <vector>

#include "PullThread.h"

namespace {

AnsiString QuoteReply() {
  AnsiString payload;
  for (int i = 0; i < 5000; ++i) {
    if (i) payload += "^";
    payload += "Q~I~0190" + std::to_string(10 + i % 90) + "~24国债01~B~100.1200~5000~T01~P01~3.2500~99.8800~3000~S";
  }
  AnsiString left;
  for (int i = 0; i < 25; ++i) left += (i ? "|" : "") + (i == 6 ? "20060000000001" + payload : AnsiString("0"));
  return left + "#";
}

void ParseAndRaise(benchmark::State& state) {
  const AnsiString reply = QuoteReply();
  TPullThread pull;
  size_t seen = 0;
  pull.OnBOQMsg = [&](TPullThread*, int, const AnsiString& record) { seen += record.size(); };
  for (auto _ : state) {
    pull.State().channels[6].last = 0;
    pull.State().ParseReply(reply);
  }
  benchmark::DoNotOptimize(seen);
  state.SetItemsProcessed(state.iterations() * 5000);
}

void SplitIntoFields(benchmark::State& state) {
  const AnsiString reply = QuoteReply();
  std::vector<std::string_view> fields;
  for (auto _ : state) {
    fields.clear();
    std::string_view text(reply);
    size_t from = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
      if (i == text.size() || text[i] == '|' || text[i] == '^' || text[i] == '~' || text[i] == '#') {
        fields.push_back(text.substr(from, i - from));
        from = i + 1;
      }
    }
    benchmark::DoNotOptimize(fields.data());
  }
  state.SetItemsProcessed(state.iterations() * 5000);
}

}  // namespace

BENCHMARK(ParseAndRaise)->Unit(benchmark::kMicrosecond);
BENCHMARK(SplitIntoFields)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
