// A statement day of 50,000 own deals: the reply's records filtered, converted (direction
// and settlement columns), numbered and shown, against the grid loading the same reply
// directly, each alone and the two in turn. The statement's time is reported as a ratio of the
// plain load's, of the two in turn.
#include <QApplication>


#include <chrono>
#include <cstdio>
#include <string>

#include <benchmark/benchmark.h>
#include "BenchApp.h"

#include "BaseData.h"
#include "XmlGrid.h"
#include "frmReports.h"

namespace {

constexpr int kRecords = 50000;

// The reply of 3062: 18 fields a record, "^" between records.
const AnsiString& DayReply() {
  static const AnsiString text = [] {
    AnsiString t;
    for (int r = 0; r < kRecords; ++r) {
      if (r) t += '^';
      t += "20240103~" + std::to_string(100000 + r % 900) + "~BOND" + std::to_string(r % 900) + "~A101000001~" +
           (r % 2 ? "B" : "S") + "~RIVAL" + std::to_string(r % 40) + "~99.5~2.81~" + std::to_string(1000 + r) +
           "~T10101~ABS" + std::to_string(r % 900) + "~ABSNAME~" + (r % 3 ? "2" : "1") + "~1~1~20240104~" +
           (r % 5 ? "N" : "Y") + "~1";
    }
    return t;
  }();
  return text;
}

double statementMs = 0, gridMs = 0;

void LoadCodes() {
  BaseData().Load(
      "<Root><Record FieldName=\"REPORT_DIRECTION\" TableID=\"1\"><Item Code=\"0\" Caption=\"全部\" Default=\"true\"/>"
      "<Item Code=\"B\" Caption=\"买入\"/><Item Code=\"S\" Caption=\"卖出\"/></Record>"
      "<Record FieldName=\"REPORT_BOND_TYPE\" TableID=\"2\"><Item Code=\"0\" Caption=\"全部\" Default=\"true\"/>"
      "<Item Code=\"Y\" Caption=\"基准证券\"/><Item Code=\"N\" Caption=\"非基准证券\"/></Record>"
      "<Record FieldName=\"ABS_PLACE\" TableID=\"3\"><Item Code=\"1\" Caption=\"中央结算\" Default=\"true\"/>"
      "<Item Code=\"2\" Caption=\"上海清算\"/></Record>"
      "<Record FieldName=\"ABS_PRICE_TYPE\" TableID=\"4\"><Item Code=\"1\" Caption=\"净价\" Default=\"true\"/></Record>"
      "</Root>");
}

// The statement window showing the day's reply.
struct Statement {
  TDealReportForm form;
  Statement() { form.BtnResetClick(); }
  void Day() {
    form.StoredReply = DayReply();
    form.ShowStoredRecords();
    benchmark::DoNotOptimize(form.XMLGridReport->ShownCount);
  }
};

// The plain load: a grid whose columns are the reply's fields, loading the reply as it came.
struct PlainLoad {
  TXMLGrid grid;
  PlainLoad() {
    AnsiString meta = "<Meta>";
    for (const AnsiString& f : TDealReportForm::Spec().fields) meta += "<" + f + ">" + f + "</" + f + ">";
    grid.LoadDefinition(meta + "</Meta>");
    grid.resize(980, 400);
  }
  void Load() {
    grid.Clear();
    grid.AppendFieldRecords(DayReply(), true);
    grid.SortByColumn(1, false);
    benchmark::DoNotOptimize(grid.ShownCount);
  }
};

// Both sides are timed warm: the first pass over a day grows the heap by tens of megabytes that
// the later passes, as a trader's later queries, find ready. Timed cold, a single slow pass
// ends the run and the ratio reads 15 to 20.
void BM_StatementDay50k(benchmark::State& state) {
  LoadCodes();
  Statement statement;
  statement.Day();
  statementMs = TimedMs(state, [&] { statement.Day(); });
  if (statement.form.XMLGridReport->ShownCount != kRecords) state.SkipWithError("the statement lost records");
}
BENCHMARK(BM_StatementDay50k)->Unit(benchmark::kMillisecond);

void BM_GridLoadOfTheSameReply(benchmark::State& state) {
  PlainLoad plain;
  plain.Load();
  gridMs = TimedMs(state, [&] { plain.Load(); });
  if (plain.grid.ShownCount != kRecords) state.SkipWithError("the plain load lost records");
}
BENCHMARK(BM_GridLoadOfTheSameReply)->Unit(benchmark::kMillisecond);

// The two in turn, so that both meet the same load of the machine: the ratio of their times
// (target: at most 1.5).
void BM_StatementOverPlainLoad(benchmark::State& state) {
  LoadCodes();
  Statement statement;
  PlainLoad plain;
  statement.Day();
  plain.Load();
  double window = 0, plainly = 0;
  for (auto _ : state) {
    plainly += Seconds([&] { plain.Load(); });
    window += Seconds([&] { statement.Day(); });
  }
  if (plainly > 0) state.counters["statement_x_grid_load"] = window / plainly;
  statementMs = window, gridMs = plainly;
}
BENCHMARK(BM_StatementOverPlainLoad)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace

int main(int argc, char** argv) {
  BenchApp app(argc, argv);
  app.Run(argc, argv);
  if (gridMs > 0) std::printf("statement day / grid load of the same reply, in turn: %.2f (at most 1.5)\n", statementMs / gridMs);
  return 0;
}
