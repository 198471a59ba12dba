// The market window and the K-line chart against the plain work they stand on:
// - a market batch of 2,000 securities (read, kept, routed, shown) against the quote grid's
//   UpdateRecords of the same 2,000 rows (at most 2);
// - a deal batch onto 50,000 deals of the day against the deal grid loading its 100 rows;
// - a redraw of 1,000 days of the K-line chart against a QPainter drawing the same candles
//   and volumes on an image.
// Each pair's ratio is printed after the run.
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>


#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include "BenchApp.h"

#include "HttpParameter.h"
#include "Messages.h"
#include "XmlGrid.h"
#include "frmKLineChartForm.h"
#include "frmTradeForm.h"

namespace {

constexpr int kSecurities = 2000, kDeals = 50000, kDays = 1000;

AnsiString hundredRows;  // the deal grid's rows after the deal batches
double batchMs = 0, gridUpdateMs = 0, dealBatchMs = 0, dealLoadMs = 0, klineMs = 0, paintMs = 0;

AnsiString Code(int i) { return std::to_string(100001 + i); }

AnsiString Quote(int i, int tick) {
  return Code(i) + "~券" + std::to_string(i) + "~99.5~100.5~100." + std::to_string(1000 + tick % 9000) +
         "~100.2~101~99~100.1234~100.3~5000~501234.56~7~2.5~2.40~2.1~2.9~2.6~2.55~09:31:00~99.9~2.45~9:30~11:30~"
         "13:00~15:00";
}

AnsiString Batch(int tick) {
  AnsiString t;
  for (int i = 0; i < kSecurities; ++i) t += (i ? "^" : "") + Quote(i, tick);
  return t;
}

AnsiString Deal(int no) {
  const int t = 9 * 3600 + 30 * 60 + no % 7200;  // 09:30:00 to 11:29:59
  const int s = t / 3600 * 10000 + t / 60 % 60 * 100 + t % 60;
  return std::to_string(s) + "~" + Code(no % kSecurities) + "~券~100.12345~101.5~2.34567~1000~100123.6~" +
         std::to_string(no) + "~100~2.5~1.2~1~1";
}

void Setup() {
  AnsiString list;
  for (int i = 0; i < kSecurities; ++i) list += Code(i) + "~券" + std::to_string(i) + "~01~Y~N^";
  InitData.BondList() = list;
  ServerDate = "2024-01-03";
  ServerDateTime = "2024-01-03 14:00:00";
}

void BM_MarketBatch2000(benchmark::State& state) {
  TTradeForm form;
  form.MarkInfoMsg(Batch(0));  // the first batch picks the shown securities
  std::vector<AnsiString> batches = {Batch(1), Batch(2)};
  int tick = 0;
  batchMs = TimedMs(state, [&] { form.MarkInfoMsg(batches[++tick % 2]); });
  if (form.QuoteMap.size() != kSecurities) state.SkipWithError("the batch lost securities");
}
BENCHMARK(BM_MarketBatch2000)->Unit(benchmark::kMillisecond);

void BM_QuoteGridUpdateOfTheSameRows(benchmark::State& state) {
  TTradeForm form;
  std::vector<AnsiString> texts;
  for (int tick : {1, 2}) {
    AnsiString rows = "<Root>";
    for (int i = 0; i < kSecurities; ++i) rows += form.QuoteRow(Quote(i, tick));
    texts.push_back(rows + "</Root>");
  }
  form.HQXMLGrid->UpdateRecords(texts[0], "*", "");
  int tick = 0;
  gridUpdateMs = TimedMs(state, [&] { form.HQXMLGrid->UpdateRecords(texts[++tick % 2], "*", ""); });
  if (form.HQXMLGrid->ShownCount != kSecurities) state.SkipWithError("the grid lost rows");
  if (gridUpdateMs > 0) state.counters["batch_x_grid_update"] = batchMs / gridUpdateMs;
}
BENCHMARK(BM_QuoteGridUpdateOfTheSameRows)->Unit(benchmark::kMillisecond);

void BM_DealBatchOnto50000(benchmark::State& state) {
  TTradeForm form;
  form.MarkInfoMsg(Batch(0));
  for (int from = 0; from < kDeals; from += 5000) {
    AnsiString chunk;
    for (int no = from; no < from + 5000; ++no) chunk += (no > from ? "^" : "") + Deal(no);
    form.MarkDealMsg(chunk);
  }
  int next = kDeals;
  dealBatchMs = TimedMs(state, [&] {
    AnsiString batch;
    for (int k = 0; k < 10; ++k, ++next) batch += (k ? "^" : "") + Deal(next);
    form.MarkDealMsg(batch);
  });
  if (form.DealXMLGrid->ShownCount != 100) state.SkipWithError("the deal grid does not show its 100 rows");
  hundredRows = form.DealXMLGrid->GetXml();
}
BENCHMARK(BM_DealBatchOnto50000)->Unit(benchmark::kMillisecond);

void BM_DealGridLoadOf100Rows(benchmark::State& state) {
  TTradeForm form;
  const AnsiString xml = hundredRows;
  dealLoadMs = TimedMs(state, [&] {
    form.DealXMLGrid->Clear();
    form.DealXMLGrid->LoadXml(xml);
    form.DealXMLGrid->SortByColumn(1, true);
  });
  if (form.DealXMLGrid->ShownCount != 100) state.SkipWithError("the deal grid lost rows");
  if (dealLoadMs > 0) state.counters["batch_x_load"] = dealBatchMs / dealLoadMs;
}
BENCHMARK(BM_DealGridLoadOf100Rows)->Unit(benchmark::kMillisecond);

std::vector<TStockHistory> Days() {
  std::vector<TStockHistory> days;
  for (int i = 0; i < kDays; ++i) {
    TStockHistory d{};
    d.Date = 20200101 + i;
    d.Open = 100000 + (i * 37) % 900;
    d.Close = 100000 + (i * 53) % 900;
    d.High = std::max(d.Open, d.Close) + 300;
    d.Low = std::min(d.Open, d.Close) - 300;
    d.Volume = 1000 + (i * 71) % 5000;
    days.push_back(d);
  }
  return days;
}

void BM_KLineRedraw1000Days(benchmark::State& state) {
  TTradeForm market;
  TKLineChartForm chart(&market);
  chart.resize(1000, 600);
  chart.show();
  QCoreApplication::processEvents();
  TStockQuote q{};
  chart.ShowHistory(q, Days());
  for (int i = 0; i < 10 && chart.Shown.size() < kDays; ++i) {
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    bool handled = false;
    chart.FormShortCut(&down, handled);
  }
  if (chart.Shown.size() != kDays) state.SkipWithError("the chart does not show all days");
  QImage image(chart.size(), QImage::Format_ARGB32_Premultiplied);
  klineMs = TimedMs(state, [&] { chart.render(&image); });
}
BENCHMARK(BM_KLineRedraw1000Days)->Unit(benchmark::kMillisecond);

void BM_PainterCandles1000(benchmark::State& state) {
  const std::vector<TStockHistory> days = Days();
  QImage image(1000, 600, QImage::Format_ARGB32_Premultiplied);
  paintMs = TimedMs(state, [&] {
    image.fill(Qt::black);
    QPainter g(&image);
    const double step = 940.0 / kDays;
    auto y = [](double v) { return 420 - (v - 99000) / 3000 * 400; };
    for (int i = 0; i < kDays; ++i) {
      const TStockHistory& d = days[i];
      const double x = 60 + i * step;
      g.setPen(d.Close >= d.Open ? QColor(255, 84, 84) : QColor(84, 255, 255));
      g.drawLine(QPointF(x, y(d.High)), QPointF(x, y(d.Low)));
      g.drawLine(QPointF(x, 590), QPointF(x, 590 - d.Volume / 6000 * 150));
    }
  });
  if (paintMs > 0) state.counters["redraw_x_painter"] = klineMs / paintMs;
}
BENCHMARK(BM_PainterCandles1000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  BenchApp app(argc, argv);
  ScopedMessageRecorder quiet;
  Setup();
  app.Run(argc, argv);
  if (gridUpdateMs > 0)
    std::printf("market batch of %d / grid update of the same rows: %.2f (at most 2)\n", kSecurities,
                batchMs / gridUpdateMs);
  if (dealLoadMs > 0) std::printf("deal batch onto %d deals / load of its 100 rows: %.2f\n", kDeals, dealBatchMs / dealLoadMs);
  if (paintMs > 0) std::printf("K-line redraw of %d days / plain painter: %.2f\n", kDays, klineMs / paintMs);
  return 0;
}
