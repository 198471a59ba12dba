// A firm-quote push of 500 records onto a quote board whose order maps hold 20,000 orders: the
// records put into the maps, the rows of the securities they touch built again and every board
// reloaded (the push touches a quarter of the securities of every board and of the pending
// quotes), against the grids loading the same built rows through TXMLGrid::LoadXml alone. The
// push's time is reported as a ratio of the plain load.
#include <QApplication>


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

double pushMs = 0, loadMs = 0;

// 500 orders spread over all the maps (a quarter of the securities of every board, a tenth of
// them pending quotes) get new prices and times at every push.
void BM_Push500Onto20000(benchmark::State& state) {
  TfrmQuoteSpace& board = Board();
  std::vector<AnsiString> pushes;
  for (int round = 1; round <= 8; ++round) {
    AnsiString text;
    for (int i = 0; i < kPush; ++i) {
      if (i) text += '^';
      text += QuoteRecord((i * (kOrders / kPush + 1) + round) % kOrders, round);
    }
    pushes.push_back(text);
  }
  size_t n = 0;
  pushMs = TimedMs(state, [&] {
    board.ApplyQuoteRecords(pushes[n++ % pushes.size()]);
    benchmark::DoNotOptimize(board.BOQGrid->ShownCount);
  });
  if (board.BOQGrid->ShownCount == 0) state.SkipWithError("the board shows nothing");
}
BENCHMARK(BM_Push500Onto20000)->Unit(benchmark::kMillisecond);

// The plain load: the rows the last push built, loaded into the same grids.
void BM_LoadXmlOfTheSameRows(benchmark::State& state) {
  TfrmQuoteSpace& board = Board();
  const std::pair<TXMLGrid*, const char*> boards[] = {
      {board.BOQGrid, "01"}, {board.TDXMLGrid, "21"},   {board.JJGrid, "15"},      {board.ETFGrid, "24"},
      {board.PPNGrid, "06"}, {board.BOQGrid_Com, "03"}, {board.BOQGrid_ETF, "04"}, {board.ABSGrid, "09"}};
  std::vector<std::pair<TXMLGrid*, AnsiString>> loads;
  std::vector<AnsiString> lines;
  for (const auto& [grid, product] : boards) {
    AnsiString rows;
    board.BuildBoardRows("BOQ_", *board.BoardMap(product), rows, lines);
    loads.emplace_back(grid, "<Root>" + rows + "</Root>");
  }
  AnsiString pending;
  board.BuildBoardRows("IFQ_", board.PendingMap(), pending, lines);
  loads.emplace_back(board.IFQGrid, "<Root>" + pending + "</Root>");
  loadMs = TimedMs(state, [&] {
    for (const auto& [grid, text] : loads) {
      grid->Clear();
      grid->LoadXml(text);
    }
    benchmark::DoNotOptimize(board.BOQGrid->ShownCount);
  });
  if (loadMs > 0) state.counters["push_x_load"] = pushMs / loadMs;
}
BENCHMARK(BM_LoadXmlOfTheSameRows)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  BenchApp app(argc, argv);
  app.Run(argc, argv);
  if (loadMs > 0) std::printf("push of 500 onto 20,000 / LoadXml of the same rows: %.2f (at most 1.5)\n", pushMs / loadMs);
  return 0;
}
