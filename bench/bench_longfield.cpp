// The repaint of a grid row whose field is 10,000 characters long (an account name as one inbox
// record brought it), against a row of ordinary fields, and against the plain elision that
// drops one character at a time and measures the rest again.
#include <QFontMetrics>
#include <QPixmap>
#include <QString>

#include <benchmark/benchmark.h>
#include "BenchApp.h"

#include "XmlGrid.h"

namespace {

const char* kMeta =
    "<Meta><ACCOUNTNAME Width=\"120\">账户名称</ACCOUNTNAME><BONDID Width=\"60\">证券代码</BONDID>"
    "<PRICE Width=\"60\" Type=\"number\">价格</PRICE><REQUESTNO PK=\"REQUESTNO\" Visible=\"false\">号</REQUESTNO></Meta>";

AnsiString Name(int characters) {
  AnsiString name;
  for (int i = 0; i < characters; ++i) name += i % 2 ? "\xD5\xCB" : "\xBB\xA7";  // 账户
  return name;
}

// A shown grid holding one record with an account name of the given length.
struct OneRecordGrid {
  TXMLGrid grid;
  explicit OneRecordGrid(int characters) {
    grid.LoadDefinition(kMeta);
    grid.resize(400, 120);
    grid.show();
    grid.AppendRecords("<Root><Record ACCOUNTNAME=\"" + Name(characters) +
                           "\" BONDID=\"019001\" PRICE=\"100.5\" REQUESTNO=\"1\"/></Root>",
                       false);
    grid.grab();
  }
};

void Repaint(benchmark::State& state, int characters) {
  OneRecordGrid g(characters);
  for (auto _ : state) benchmark::DoNotOptimize(g.grid.grab());
}

void BM_RepaintLongField(benchmark::State& state) { Repaint(state, 10000); }
BENCHMARK(BM_RepaintLongField)->Unit(benchmark::kMillisecond);

void BM_RepaintOrdinaryFields(benchmark::State& state) { Repaint(state, 8); }
BENCHMARK(BM_RepaintOrdinaryFields)->Unit(benchmark::kMillisecond);

// The baseline: the elision of one cell of the long field, one character at a time.
void BM_PlainElisionOfTheLongField(benchmark::State& state) {
  OneRecordGrid g(10000);
  const QFontMetrics fm(g.grid.font());
  const QString text = QString::fromUtf16(u"账户").repeated(5000);
  const int room = 120, dots = fm.horizontalAdvance(QStringLiteral("..."));
  for (auto _ : state) {
    QString t = text;
    while (!t.isEmpty() && fm.horizontalAdvance(t) + dots > room - 2) t.chop(1);
    benchmark::DoNotOptimize(t);
  }
}
BENCHMARK(BM_PlainElisionOfTheLongField)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  BenchApp app(argc, argv);
  app.Run(argc, argv);
  return 0;
}
