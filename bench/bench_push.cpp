// A push reply of 5,000 quote records: parsed with an event raised for every record, against the
// same work done the plain way: the reply cut into its items, the quote item's message number
// read, its records cut apart and each handed to a handler as a text of its own.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstring>
#include <functional>
#include <string_view>

#include "PullThread.h"

namespace {

AnsiString QuoteReply() {
  AnsiString payload;
  for (int i = 0; i < 5000; ++i) {
    if (i) payload += "^";
    payload += "Q~I~0190" + std::to_string(10 + i % 90) + "~24国债01~B~100.1200~5000~T01~P01~3.2500~99.8800~3000~S";
  }
  AnsiString left;
  for (int i = 0; i < 25; ++i) {
    if (i) left += '|';
    left += i == 6 ? "20060000000001" + payload : AnsiString("0");
  }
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

void SplitRecordsAndRaise(benchmark::State& state) {
  const AnsiString reply = QuoteReply();
  size_t seen = 0;
  std::function<void(int, const AnsiString&)> onRecord = [&](int, const AnsiString& record) { seen += record.size(); };
  AnsiString record;
  for (auto _ : state) {
    int last = 0;
    std::string_view left(reply);
    left = left.substr(0, left.find('#'));
    size_t from = 0;
    for (int pos = 0; pos < 25 && from <= left.size(); ++pos) {
      size_t bar = left.find('|', from);
      if (bar == std::string_view::npos) bar = left.size();
      std::string_view item = left.substr(from, bar - from);
      from = bar + 1;
      if (item.size() <= 14) continue;
      const std::string_view digits = item.substr(4, 10);
      int n = 0;
      std::from_chars(digits.data(), digits.data() + digits.size(), n);
      if (n <= last) continue;
      last = n;
      const std::string_view payload = item.substr(14);
      for (size_t at = 0; at < payload.size();) {
        const void* hit = std::memchr(payload.data() + at, '^', payload.size() - at);
        const size_t end = hit ? static_cast<size_t>(static_cast<const char*>(hit) - payload.data()) : payload.size();
        if (end > at) {
          record.assign(payload.data() + at, end - at);
          onRecord(pos, record);
        }
        at = end + 1;
      }
    }
  }
  benchmark::DoNotOptimize(seen);
  state.SetItemsProcessed(state.iterations() * 5000);
}

}  // namespace

BENCHMARK(ParseAndRaise)->Unit(benchmark::kMicrosecond);
BENCHMARK(SplitRecordsAndRaise)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
