// The market window and the K-line chart against the plain work they stand on:
// - a market batch of 2,000 securities (read, kept, routed, shown) against the same work done
//   plainly: every record cut, its numbers read with std::from_chars, its quote and its record
//   kept by code in hash maps, its product looked up, and the 30 rows the window shows written
//   and updated in the quote grid (at most 1.3);
// - a deal batch onto 50,000 deals of the day against the deal grid loading its 100 rows;
// - a redraw of 1,000 days of the K-line chart against a QPainter drawing the same candles
//   and volumes on an image.
// Each pair's ratio is printed after the run.
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>


#include <charconv>
#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <benchmark/benchmark.h>
#include "BenchApp.h"

#include "HttpParameter.h"
#include "Messages.h"
#include "XmlGrid.h"
#include "frmKLineChartForm.h"
#include "frmTradeForm.h"

namespace {

// The benchmarks pass figures on through these globals: a later benchmark or main divides one by
// another. A figure stays 0 until its benchmark has run, so every division is guarded by a test of
// its divisor.
constexpr int kSecurities = 2000, kDeals = 50000, kDays = 1000;

AnsiString hundredRows;  // the deal grid's rows after the deal batches
double batchMs = 0, gridUpdateMs = 0, dealBatchMs = 0, dealLoadMs = 0, klineMs = 0, paintMs = 0;

AnsiString Code(int i) { return std::to_string(100001 + i); }

// A record of 26 fields, numbered 0 to 25. Only field 4 depends on the tick: tick 1 gives
// 100.1001, tick 2 gives 100.1002. The remainder keeps the decimals within 1000 to 9999, so every
// record of a security has the same length.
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
  // The time as one hhnnss number: deal 3725 falls 37925 seconds into the day, which gives 100000
  // + 3200 + 5 = 103205. The times start over every 7,200 deals and the codes every 2,000; only
  // the deal number is unique.
  const int s = t / 3600 * 10000 + t / 60 % 60 * 100 + t % 60;
  return std::to_string(s) + "~" + Code(no % kSecurities) + "~券~100.12345~101.5~2.34567~1000~100123.6~" +
         std::to_string(no) + "~100~2.5~1.2~1~1";
}

// Must run before any benchmark builds a window. The list holds the same 2,000 codes that Batch
// and Deal use.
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
  // Made before the timing, so that building the text is not measured. The two alternate, so each
  // pass brings a text that differs from the one before.
  std::vector<AnsiString> batches = {Batch(1), Batch(2)};
  int tick = 0;
  batchMs = TimedMs(state, [&] { form.MarkInfoMsg(batches[++tick % 2]); });
  if (form.QuoteMap.size() != kSecurities) state.SkipWithError("the batch lost securities");
}
BENCHMARK(BM_MarketBatch2000)->Unit(benchmark::kMillisecond);

// The plain market batch: what the window does with a batch, written directly.
struct PlainQuote {
  // Prices are kept in thousandths, the amount in whole units, the times as hhnnss numbers.
  int32_t prices[9];  // latest, average, best buy and sell, open, high, low, last average, last close
  int32_t volume, amount, deals;
  int32_t times[4];
};
struct PlainMarket {
  std::unordered_map<std::string, PlainQuote> quotes;
  std::unordered_map<std::string, std::string> records;
  std::unordered_map<std::string, std::string> products;
  std::unordered_set<std::string> shown;  // the codes of the rows the grid shows
};

// 100.1234 becomes 100123. Empty or unreadable text leaves v at 0 and gives 0. Adding a half
// before the cut rounds values that are not negative.
int32_t Thousandths(std::string_view text) {
  double v = 0;
  std::from_chars(text.data(), text.data() + text.size(), v);
  return static_cast<int32_t>(v * 1000 + 0.5);
}
int32_t Whole(std::string_view text) {
  long long v = 0;
  std::from_chars(text.data(), text.data() + text.size(), v);
  return static_cast<int32_t>(v);
}
// "h:nn" or "hh:nn:ss" as hhnnss.
int32_t Hhnnss(std::string_view text) {
  int32_t value = 0, parts = 0;
  // "9:30" gives 9, then 930; the loop below it pads the missing seconds to 93000. "09:31:00"
  // fills all three parts and gives 93100. Empty text gives 0.
  for (size_t from = 0; from <= text.size() && parts < 3; ++parts) {
    size_t colon = text.find(':', from);
    // The end of the text counts as a last colon; from then lands one past the end, which stops
    // the loop.
    if (colon == std::string_view::npos) colon = text.size();
    int part = 0;
    std::from_chars(text.data() + from, text.data() + colon, part);
    value = value * 100 + part;
    from = colon + 1;
  }
  for (; parts < 3; ++parts) value *= 100;
  return value;
}

std::string_view Trimmed(std::string_view v) {
  while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
  while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
  return v;
}

// Keeps every record of the batch in the maps, but writes only those of shown codes into the XML
// for the grid. The names must hold at least 26 entries, in the order of the record's fields.
void PlainBatch(PlainMarket& m, const AnsiString& text, TXMLGrid& grid, const std::vector<AnsiString>& names) {
  AnsiString rows = "<Root>";
  std::string_view rest(text);
  while (!rest.empty()) {
    // With no "^" left, find returns npos and the minimum takes the rest of the text, so the last
    // record needs no separator after it.
    const size_t end = std::min(rest.find('^'), rest.size());
    const std::string_view line = rest.substr(0, end);
    rest.remove_prefix(std::min(end + 1, rest.size()));
    // Fields a short record lacks stay empty views, which the readers below turn into 0.
    std::string_view f[26];
    size_t n = 0;
    for (size_t from = 0; n < 26; ++n) {
      const size_t tilde = std::min(line.find('~', from), line.size());
      f[n] = line.substr(from, tilde - from);
      if (tilde == line.size()) break;
      from = tilde + 1;
    }
    PlainQuote q;
    // The record's field for each place of PlainQuote::prices: the latest price comes from field
    // 8, the last average from field 4, the last close from field 20.
    const size_t prices[9] = {8, 9, 2, 3, 5, 6, 7, 4, 20};
    for (size_t i = 0; i < 9; ++i) q.prices[i] = Thousandths(f[prices[i]]);
    q.volume = Whole(f[10]);
    double amount = 0;
    std::from_chars(f[11].data(), f[11].data() + f[11].size(), amount);
    q.amount = static_cast<int32_t>(amount + 0.5);
    q.deals = Whole(f[12]);
    // Fields 22 to 25 are the four times: 9:30, 11:30, 13:00 and 15:00 become 93000, 113000,
    // 130000 and 150000.
    for (size_t i = 0; i < 4; ++i) q.times[i] = Hhnnss(f[22 + i]);
    const std::string code(f[0]);
    m.quotes[code] = q;
    m.records[code].assign(line);
    // The product is not needed further; DoNotOptimize keeps the compiler from dropping the
    // lookup, which is part of the work compared.
    benchmark::DoNotOptimize(m.products[code].size());
    if (!m.shown.count(code)) continue;
    rows += " <Record ";
    for (size_t i = 0; i < 26; ++i) {
      rows += names[i];
      rows += "=\"";
      // Escaped character by character in one pass, so the "&" of an entity just written is not
      // escaped again.
      for (char c : Trimmed(f[i])) {
        if (c == '&') rows += "&amp;";
        else if (c == '<') rows += "&lt;";
        else if (c == '>') rows += "&gt;";
        else if (c == '"') rows += "&quot;";
        else rows += c;
      }
      rows += "\" ";
    }
    rows += "/> ";
  }
  // One call for the whole batch, after the last record, so the grid takes its shown rows in a
  // single update.
  grid.UpdateRecords(rows + "</Root>", "*", "");
}

// The plain side's state, as the window's after the first batch: the products, the 30 rows shown.
struct PlainSide {
  // This window lends its grid and its choice of securities. It must take the first batch before
  // DefaultCodes and the field names are read; the timed passes then go past its MarkInfoMsg.
  TTradeForm form;
  PlainMarket market;
  std::vector<AnsiString> names;
  PlainSide() {
    form.MarkInfoMsg(Batch(0));
    for (const auto& [code, product] : ProductCodes()) market.products[code] = product;
    for (const auto& [code, same] : form.DefaultCodes) market.shown.insert(code);
    int key = 0;
    form.HQXMLGrid->GetFieldNames(names, key);
  }
  void Run(const AnsiString& batch) { PlainBatch(market, batch, *form.HQXMLGrid, names); }
};

void BM_PlainMarketBatch2000(benchmark::State& state) {
  PlainSide plain;
  std::vector<AnsiString> batches = {Batch(1), Batch(2)};
  int tick = 0;
  // Despite its name, gridUpdateMs holds the time of the whole plain batch, the cutting and the
  // maps included.
  gridUpdateMs = TimedMs(state, [&] { plain.Run(batches[++tick % 2]); });
  if (plain.market.quotes.size() != kSecurities || plain.form.HQXMLGrid->ShownCount != 30)
    state.SkipWithError("the plain batch lost rows");
}
BENCHMARK(BM_PlainMarketBatch2000)->Unit(benchmark::kMillisecond);

// The two in turn, so that both meet the same load of the machine (target: at most 1.3).
void BM_MarketBatchOverPlain(benchmark::State& state) {
  TTradeForm form;
  form.MarkInfoMsg(Batch(0));
  PlainSide plain;
  std::vector<AnsiString> batches = {Batch(1), Batch(2)};
  int tick = 0;
  double window = 0, plainly = 0;
  // Each side has a window and a grid of its own and gets the same text in the same pass, so
  // neither finds its work done by the other.
  for (auto _ : state) {
    const AnsiString& batch = batches[++tick % 2];
    plainly += Seconds([&] { plain.Run(batch); });
    window += Seconds([&] { form.MarkInfoMsg(batch); });
  }
  if (plainly > 0) state.counters["batch_x_plain"] = window / plainly;
  // Replaces the figures of the two separate benchmarks. These are sums in seconds over all
  // passes, not milliseconds, which is fine for main because it uses only their quotient.
  batchMs = window, gridUpdateMs = plainly;
}
BENCHMARK(BM_MarketBatchOverPlain)->Unit(benchmark::kMillisecond);

void BM_DealBatchOnto50000(benchmark::State& state) {
  TTradeForm form;
  form.MarkInfoMsg(Batch(0));
  // Ten chunks of 5,000 deals, numbered 0 to 49999, before the timing starts.
  for (int from = 0; from < kDeals; from += 5000) {
    AnsiString chunk;
    for (int no = from; no < from + 5000; ++no) chunk += (no > from ? "^" : "") + Deal(no);
    form.MarkDealMsg(chunk);
  }
  // Runs on across the passes, so each batch brings ten deal numbers the window has not had yet.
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
  // Filled by BM_DealBatchOnto50000, which has to run earlier in the same process, as does the
  // dealBatchMs used for the ratio.
  const AnsiString xml = hundredRows;
  dealLoadMs = TimedMs(state, [&] {
    // Emptied first, so that each pass loads all the rows anew; the clearing and the sorting count
    // in the time.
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
    // Open and close stay within 100000 to 100899, so with the 300 added and taken off, high and
    // low stay within 99700 to 101199. Day 1 opens at 100037, closes at 100053 and spans 99737 to
    // 100353.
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
  // Declared before the chart that is given its address, so it is destroyed after it.
  TTradeForm market;
  TKLineChartForm chart(&market);
  chart.resize(1000, 600);
  chart.show();
  QCoreApplication::processEvents();
  TStockQuote q{};
  chart.ShowHistory(q, Days());
  // The down key is handed straight to the handler, without needing the focus, until all days
  // show. Ten presses at most, so the loop ends even if the count stops growing; the check after
  // it then reports that.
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
    // 0.94 pixels a day, from x = 60 to about 999, so all days fit the width of 1000.
    const double step = 940.0 / kDays;
    // Maps 99000 to y = 420 and 102000 to y = 20; 100500 lands at 220. The prices of Days fall
    // between, at about 127 to 327.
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
  // A ratio is printed only if its divisor was measured, as a run limited to some benchmarks
  // leaves the others at 0.
  if (gridUpdateMs > 0)
    std::printf("market batch of %d / the same work done plainly: %.2f (at most 1.3)\n", kSecurities,
                batchMs / gridUpdateMs);
  if (dealLoadMs > 0) std::printf("deal batch onto %d deals / load of its 100 rows: %.2f\n", kDeals, dealBatchMs / dealLoadMs);
  if (paintMs > 0) std::printf("K-line redraw of %d days / plain painter: %.2f\n", kDays, klineMs / paintMs);
  return 0;
}
