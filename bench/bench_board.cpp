// A firm-quote push of 500 records onto a quote board whose order maps hold 20,000 orders: the
// records put into the maps, the rows of the securities they touch built again and every board
// reloaded (the push touches a quarter of the securities of every board and of the pending
// quotes), against the grids loading the same built rows through TXMLGrid::LoadXml alone, each
// alone and the two in turn. The push's time is reported as a ratio of the plain load's: the
// median of the pairs in turn.
#include <QApplication>


#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include "BenchApp.h"

#include "HttpParameter.h"
#include "XmlGrid.h"
#include "frmQuoteSpace.h"

namespace {

constexpr int kOrders = 20000;
constexpr int kPush = 500;
const char* const kProducts[] = {"01", "03", "04", "09", "21", "15", "24", "06"};

// One firm quote ("B") or pending quote ("I") in the pushed layout: 27 fields after kind and
// action. Even orders quote the buy side, odd ones the sell side; ten orders a security.
AnsiString QuoteRecord(int order, int round) {
  const bool pending = order % 10 == 9;
  const bool buy = order % 2 == 0;
  const int security = order / 10;
  const std::string code = std::to_string(100000 + security);
  const std::string price = std::to_string(99 + (order * 7 + round) % 300 / 100.0).substr(0, 7);
  const std::string time = "09:" + std::to_string(10 + order % 50) + ":" + std::to_string(10 + round % 50);
  const std::string no = std::to_string(order + 1);
  const std::string f[27] = {code,
                             "债券" + code,
                             buy ? std::to_string(101 + order % 7) : "",
                             buy ? "1000" : "",
                             buy ? "2.81" : "",
                             buy ? price : "",
                             buy ? time : "",
                             buy ? "" : time,
                             buy ? "" : price,
                             buy ? "" : "2.83",
                             buy ? "" : "2000",
                             buy ? "" : std::to_string(101 + order % 7),
                             "100.3",
                             buy ? no + "1" : "",
                             buy ? "" : no + "2",
                             no,
                             "1.25",
                             "100",
                             "T10101",
                             kProducts[security % 8],
                             "A1",
                             "N1",
                             "1",
                             "0",
                             "1",
                             "",
                             "1"};
  AnsiString out = pending ? "I~A" : "B~A";
  for (const std::string& v : f) out += "~" + v;
  return out;
}

TfrmQuoteSpace& Board() {
  static TfrmQuoteSpace* board = [] {
    InitData.TraderInfo() = "zuser~张三~Z~";
    auto* b = new TfrmQuoteSpace();
    b->resize(1200, 900);
    b->BoardDepth = [] { return 5; };
    AnsiString all;
    for (int i = 0; i < kOrders; ++i) {
      if (i) all += '^';
      all += QuoteRecord(i, 0);
    }
    b->ApplyQuoteRecords(all);
    return b;
  }();
  return *board;
}

double pushMs = 0, loadMs = 0, medianRatio = 0;

// 500 orders spread over all the maps (a quarter of the securities of every board, a tenth of
// them pending quotes) get new prices and times at every push.
std::vector<AnsiString> Pushes() {
  std::vector<AnsiString> pushes;
  for (int round = 1; round <= 8; ++round) {
    AnsiString text;
    for (int i = 0; i < kPush; ++i) {
      if (i) text += '^';
      text += QuoteRecord((i * (kOrders / kPush + 1) + round) % kOrders, round);
    }
    pushes.push_back(text);
  }
  return pushes;
}

// The plain load: the rows the board's maps hold now, built as the push builds them, each board's
// loaded into its grid.
struct PlainLoad {
  std::vector<std::pair<TXMLGrid*, AnsiString>> loads;
  void Build(TfrmQuoteSpace& board) {
    const std::pair<TXMLGrid*, const char*> boards[] = {
        {board.BOQGrid, "01"}, {board.TDXMLGrid, "21"},   {board.JJGrid, "15"},      {board.ETFGrid, "24"},
        {board.PPNGrid, "06"}, {board.BOQGrid_Com, "03"}, {board.BOQGrid_ETF, "04"}, {board.ABSGrid, "09"}};
    loads.clear();
    std::vector<AnsiString> lines;
    for (const auto& [grid, product] : boards) {
      AnsiString rows;
      board.BuildBoardRows("BOQ_", *board.BoardMap(product), rows, lines);
      loads.emplace_back(grid, "<Root>" + rows + "</Root>");
    }
    AnsiString pending;
    board.BuildBoardRows("IFQ_", board.PendingMap(), pending, lines);
    loads.emplace_back(board.IFQGrid, "<Root>" + pending + "</Root>");
  }
  void Load() {
    for (const auto& [grid, text] : loads) {
      grid->Clear();
      grid->LoadXml(text);
    }
  }
};

void BM_Push500Onto20000(benchmark::State& state) {
  TfrmQuoteSpace& board = Board();
  const std::vector<AnsiString> pushes = Pushes();
  size_t n = 0;
  pushMs = TimedMs(state, [&] {
    board.ApplyQuoteRecords(pushes[n++ % pushes.size()]);
    benchmark::DoNotOptimize(board.BOQGrid->ShownCount);
  });
  if (board.BOQGrid->ShownCount == 0) state.SkipWithError("the board shows nothing");
}
BENCHMARK(BM_Push500Onto20000)->Unit(benchmark::kMillisecond);

void BM_LoadXmlOfTheSameRows(benchmark::State& state) {
  PlainLoad plain;
  plain.Build(Board());
  loadMs = TimedMs(state, [&] {
    plain.Load();
    benchmark::DoNotOptimize(Board().BOQGrid->ShownCount);
  });
  if (loadMs > 0) state.counters["push_x_load"] = pushMs / loadMs;
}
BENCHMARK(BM_LoadXmlOfTheSameRows)->Unit(benchmark::kMillisecond);

// The two in turn, so that both meet the same load of the machine: each push, then the plain
// load of the rows it left (built untimed). The median of the pairs' ratios (target: at most
// 1.2), so that a pair the machine's load slowed on one side alone moves it little; the ratio of
// the summed times beside it.
void BM_PushOverLoad(benchmark::State& state) {
  TfrmQuoteSpace& board = Board();
  const std::vector<AnsiString> pushes = Pushes();
  PlainLoad plain;
  size_t n = 0;
  double push = 0, load = 0;
  std::vector<double> ratios;
  for (auto _ : state) {
    const double one = Seconds([&] { board.ApplyQuoteRecords(pushes[n++ % pushes.size()]); });
    state.PauseTiming();
    plain.Build(board);
    state.ResumeTiming();
    const double other = Seconds([&] { plain.Load(); });
    push += one, load += other;
    if (other > 0) ratios.push_back(one / other);
  }
  if (!ratios.empty()) {
    std::nth_element(ratios.begin(), ratios.begin() + static_cast<std::ptrdiff_t>(ratios.size() / 2), ratios.end());
    medianRatio = ratios[ratios.size() / 2];
    state.counters["push_x_load"] = medianRatio;
  }
  if (load > 0) state.counters["sums_ratio"] = push / load;
  pushMs = push, loadMs = load;
}
BENCHMARK(BM_PushOverLoad)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace

int main(int argc, char** argv) {
  BenchApp app(argc, argv);
  app.Run(argc, argv);
  if (medianRatio > 0)
    std::printf("push of 500 onto 20,000 / LoadXml of the same rows, in turn, median of the pairs: %.2f (at most 1.2); "
                "of the summed times %.2f\n", medianRatio, pushMs / loadMs);
  else if (loadMs > 0)
    std::printf("push of 500 onto 20,000 / LoadXml of the same rows: %.2f (at most 1.2)\n", pushMs / loadMs);
  return 0;
}
