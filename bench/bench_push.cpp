// A push reply of 5,000 quote records (350 KB): parsed by the pull thread from the text its client
// holds, which raises one event for the channel's batch, against the same work done the plain
// way: the reply cut into its items, the quote item's message number read and its batch handed to
// a handler as a text of its own (the one copy either side makes).
#include <benchmark/benchmark.h>

#include <chrono>
#include <charconv>
#include <cstring>
#include <functional>
#include <string_view>

#include "PullThread.h"

namespace {

template <class F>
double Seconds(F&& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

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

double ParseOnce(TPullThread& pull, const AnsiString& reply) {
  return Seconds([&] {
    pull.State().channels[6].last = 0;
    pull.State().ParseReply(reply);
  });
}

// The plain way: the items cut, the number read, the newer batch handed over once.
double SplitOnce(const AnsiString& reply, const std::function<void(int, const AnsiString&)>& onBatch, AnsiString& batch) {
  return Seconds([&] {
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
      batch.assign(item.data() + 14, item.size() - 14);
      onBatch(pos, batch);
    }
  });
}

void ParseAndRaise(benchmark::State& state) {
  const AnsiString reply = QuoteReply();
  TPullThread pull;
  size_t seen = 0;
  pull.OnBOQMsg = [&](TPullThread*, int, const AnsiString& record) { seen += record.size(); };
  for (auto _ : state) ParseOnce(pull, reply);
  benchmark::DoNotOptimize(seen);
  state.SetItemsProcessed(state.iterations() * 5000);
}

void SplitBatchAndRaise(benchmark::State& state) {
  const AnsiString reply = QuoteReply();
  size_t seen = 0;
  std::function<void(int, const AnsiString&)> onBatch = [&](int, const AnsiString& batch) { seen += batch.size(); };
  AnsiString batch;
  for (auto _ : state) SplitOnce(reply, onBatch, batch);
  benchmark::DoNotOptimize(seen);
  state.SetItemsProcessed(state.iterations() * 5000);
}

// The two in turn, so that both meet the same load of the machine (target: at most 2).
void ParseOverSplit(benchmark::State& state) {
  const AnsiString reply = QuoteReply();
  TPullThread pull;
  size_t seen = 0;
  pull.OnBOQMsg = [&](TPullThread*, int, const AnsiString& record) { seen += record.size(); };
  std::function<void(int, const AnsiString&)> onBatch = [&](int, const AnsiString& batch) { seen += batch.size(); };
  AnsiString batch;
  double parse = 0, split = 0;
  for (auto _ : state) {
    split += SplitOnce(reply, onBatch, batch);
    parse += ParseOnce(pull, reply);
  }
  benchmark::DoNotOptimize(seen);
  if (split > 0) state.counters["parse_x_split"] = parse / split;
}

}  // namespace

BENCHMARK(ParseAndRaise)->Unit(benchmark::kMicrosecond);
BENCHMARK(SplitBatchAndRaise)->Unit(benchmark::kMicrosecond);
BENCHMARK(ParseOverSplit)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
