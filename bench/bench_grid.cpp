// TXMLGrid: loading a reply, updating by key, against the plain baselines; and its memory.
// Every side runs on a heap that keeps the pages it has once touched (main sets the allocator
// so), so no side pays page faults that another does not; faults_per_iteration shows it.
#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>
#include <QTableWidget>

#include <malloc.h>
#include <sys/resource.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <unordered_map>
#include <vector>

#include <benchmark/benchmark.h>
#include "BenchApp.h"

#include "DeskFont.h"
#include "gbk.h"
#include "XmlGrid.h"

namespace {

constexpr int kFields = 20;
double gridUpdateMs = 0;

long MinorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

// Page faults per iteration of a benchmark, counted from its start.
struct FaultCounter {
  explicit FaultCounter(benchmark::State& state) : state_(state), start_(MinorFaults()) {}
  ~FaultCounter() {
    state_.counters["faults_per_iteration"] =
        benchmark::Counter(static_cast<double>(MinorFaults() - start_), benchmark::Counter::kAvgIterations);
  }
  benchmark::State& state_;
  long start_;
};

AnsiString MetaText() {
  AnsiString meta = "<Meta>";
  for (int f = 0; f < kFields - 1; ++f) meta += "<FLD" + std::to_string(f) + " Width=\"60\">t</FLD" + std::to_string(f) + ">";
  meta += "<ORDERNO PK=\"ORDERNO\" Visible=\"false\" Type=\"number\">k</ORDERNO></Meta>";
  return meta;
}

// A query reply: records joined by "^", fields by "~"; the key last.
AnsiString Reply(int records) {
  AnsiString text;
  for (int r = 0; r < records; ++r) {
    if (r) text += '^';
    for (int f = 0; f < kFields - 1; ++f) text += std::to_string(100000 + (r * 7 + f) % 99991) + "~";
    text += std::to_string(r);
  }
  return text;
}

// The reply turned into records and shown, sorted by the first column.
void Fill(TXMLGrid& grid, const AnsiString& reply) {
  grid.AppendFieldRecords(reply, false);
  grid.SortByColumn(1, false);
}

const AnsiString& Reply50k() {
  static const AnsiString text = Reply(50000);
  return text;
}

// The plain load: every line of the reply cut into its fields, each field a text of its own.
void SplitOnce(const AnsiString& reply) {
  std::vector<std::vector<std::string>> rows;
  size_t start = 0;
  while (start <= reply.size()) {
    size_t end = reply.find('^', start);
    std::string_view line(reply.data() + start, (end == AnsiString::npos ? reply.size() : end) - start);
    std::vector<std::string> fields;
    size_t p = 0;
    while (true) {
      size_t q = line.find('~', p);
      fields.emplace_back(line.substr(p, q == std::string_view::npos ? std::string_view::npos : q - p));
      if (q == std::string_view::npos) break;
      p = q + 1;
    }
    rows.push_back(std::move(fields));
    if (end == AnsiString::npos) break;
    start = end + 1;
  }
  benchmark::DoNotOptimize(rows.data());
}

// The grid's load of the same reply, shown.
void GridLoadOnce(const AnsiString& reply) {
  TXMLGrid grid;
  grid.LoadDefinition(MetaText());
  grid.resize(800, 600);
  grid.show();
  Fill(grid, reply);
  QApplication::processEvents();
  benchmark::DoNotOptimize(grid.ShownCount);
}

void BM_SplitReplyIntoFields(benchmark::State& state) {
  const AnsiString& reply = Reply50k();
  FaultCounter faults(state);
  for (auto _ : state) SplitOnce(reply);
}
BENCHMARK(BM_SplitReplyIntoFields)->Unit(benchmark::kMillisecond);

void BM_GridLoad50k(benchmark::State& state) {
  const AnsiString& reply = Reply50k();
  FaultCounter faults(state);
  for (auto _ : state) GridLoadOnce(reply);
}
BENCHMARK(BM_GridLoad50k)->Unit(benchmark::kMillisecond);

// The two loads in turn, so that both meet the same load of the machine: the ratio of their times.
void BM_GridLoadOverSplit(benchmark::State& state) {
  const AnsiString& reply = Reply50k();
  double grid = 0, split = 0;
  for (auto _ : state) {
    split += Seconds([&] { SplitOnce(reply); });
    grid += Seconds([&] { GridLoadOnce(reply); });
  }
  if (split > 0) state.counters["grid_x_split"] = grid / split;
  state.counters["grid_ms"] = benchmark::Counter(grid * 1e3, benchmark::Counter::kAvgIterations);
  state.counters["split_ms"] = benchmark::Counter(split * 1e3, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_GridLoadOverSplit)->Unit(benchmark::kMillisecond);

void BM_QTableWidgetLoad50k(benchmark::State& state) {
  const AnsiString& reply = Reply50k();
  for (auto _ : state) {
    QTableWidget table;
    table.resize(800, 600);
    table.show();
    table.setColumnCount(kFields);
    std::vector<std::string> lines;
    int row = 0;
    table.setRowCount(50000);
    size_t start = 0;
    while (start <= reply.size()) {
      size_t end = reply.find('^', start);
      std::string_view line(reply.data() + start, (end == AnsiString::npos ? reply.size() : end) - start);
      size_t p = 0;
      for (int c = 0; c < kFields; ++c) {
        size_t q = line.find('~', p);
        std::string_view field = line.substr(p, q == std::string_view::npos ? std::string_view::npos : q - p);
        table.setItem(row, c, new QTableWidgetItem(QString::fromUtf8(field.data(), static_cast<qsizetype>(field.size()))));
        p = q + 1;
      }
      ++row;
      if (end == AnsiString::npos) break;
      start = end + 1;
    }
    table.sortItems(0);
    QApplication::processEvents();
  }
}
BENCHMARK(BM_QTableWidgetLoad50k)->Unit(benchmark::kMillisecond)->Iterations(3);

AnsiString Updates(int round) {
  AnsiString xml = "<Root>";
  for (int i = 0; i < 1000; ++i) {
    xml += "<Record ORDERNO=\"" + std::to_string(i * 50) + "\" FLD3=\"" + std::to_string(round * 1000 + i) + "\" FLD5=\"" +
           std::to_string(round) + "\"/>";
  }
  return xml + "</Root>";
}

// One batch of updates and the paint that follows it. (Each side's pass is a function of its
// own, so that a profiler can tell the passes from the setup.)
[[gnu::noinline]] void GridUpdateOnce(TXMLGrid& grid, const AnsiString& text) {
  grid.UpdateRecords(text, "FLD3,FLD5", "");
  QApplication::processEvents();
}

// The same batch the plain way: the text parsed into a document, and each record's fields
// written into its row of a hash map by key.
using HashRows = std::unordered_map<std::string, std::vector<std::string>>;
[[gnu::noinline]] void HashMapUpdateOnce(HashRows& rows, const AnsiString& text) {
  pugi::xml_document doc;
  doc.load_buffer(text.data(), text.size());
  for (pugi::xml_node r = doc.document_element().child("Record"); r; r = r.next_sibling("Record")) {
    auto row = rows.find(r.attribute("ORDERNO").value());
    if (row == rows.end()) continue;
    row->second[3] = r.attribute("FLD3").value();
    row->second[5] = r.attribute("FLD5").value();
  }
  benchmark::DoNotOptimize(rows.size());
}

void BM_GridUpdate1000Of50k(benchmark::State& state) {
  TXMLGrid grid;
  grid.LoadDefinition(MetaText());
  grid.resize(800, 600);
  grid.show();
  Fill(grid, Reply50k());
  QApplication::processEvents();
  int round = 0;
  std::vector<AnsiString> texts;
  for (int i = 0; i < 16; ++i) texts.push_back(Updates(i));
  FaultCounter faults(state);
  gridUpdateMs = TimedMs(state, [&] { GridUpdateOnce(grid, texts[static_cast<size_t>(round++ % 16)]); });
}
BENCHMARK(BM_GridUpdate1000Of50k)->Unit(benchmark::kMillisecond);

// The same updates the plain way. (Not timed in turn with the grid's, as the loads are: the grid's pass would drive the map's rows out of the caches, and the plain side alone
// would pay for it, about half its time again.)
void BM_HashMapUpdate1000Of50k(benchmark::State& state) {
  HashRows rows;
  for (int r = 0; r < 50000; ++r) rows[std::to_string(r)] = std::vector<std::string>(kFields, "100000");
  std::vector<AnsiString> texts;
  for (int i = 0; i < 16; ++i) texts.push_back(Updates(i));
  int round = 0;
  FaultCounter faults(state);
  const double ms = TimedMs(state, [&] { HashMapUpdateOnce(rows, texts[static_cast<size_t>(round++ % 16)]); });
  // The grid's update with its paint against this one (target: at most 1.3).
  if (ms > 0 && gridUpdateMs > 0) state.counters["grid_x_hash_map"] = gridUpdateMs / ms;
}
BENCHMARK(BM_HashMapUpdate1000Of50k)->Unit(benchmark::kMillisecond);

// The page a grid shows, drawn: 50,000 records, the visible rows of an 800 x 600 grid in the desk
// font, names in CJK beside the prices, every row's values its own, drawn into an image of the
// device pixel ratio as the window's surface would be, at ratio 1 and 2. The target: at most 3 ms.
// - a new page: one the grid has not drawn before, whose names are of characters the process has
//   not drawn yet (as at a trader's first look at a security or participant list); each pass
//   scrolls a page on, and each side takes its characters from a share of the ideographs of its
//   own, so that every glyph on the page is new to it. The names are the day's list the terminal
//   hands the grids when idle after the login (TXMLGrid::PrepareTexts), which makes their glyphs
//   ready before any page shows them; the same page unprepared beside it, and the painter
//   drawing the same cells' texts with QPainter::drawText;
// - a new page of known characters: the values new to the grid, their glyphs drawn before;
// - the same page drawn again.

// The ideographs a name takes its characters from, in GBK: the shares are taken in turn.
const std::vector<AnsiString>& Ideographs() {
  static const std::vector<AnsiString> all = [] {
    std::vector<AnsiString> chars;
    auto add = [&](int leadFrom, int leadTo, int trailFrom, int trailTo) {
      for (int lead = leadFrom; lead <= leadTo; ++lead)
        for (int trail = trailFrom; trail <= trailTo; ++trail) {
          if (trail == 0x7F || (lead == 0xD7 && trail >= 0xFA)) continue;
          chars.push_back(AnsiString{char(lead), char(trail)});
        }
    };
    add(0xB0, 0xF7, 0xA1, 0xFE);  // the common ideographs
    add(0x81, 0xA0, 0x40, 0xFE);  // and the others
    add(0xAA, 0xFE, 0x40, 0xA0);
    return chars;
  }();
  return all;
}
constexpr int kNameChars = 4, kShares = 5, kNewPages = 25;
int nextShare = 0;

struct PageGrid {
  TXMLGrid grid;
  QImage surface;
  int pageRows = 1;
  // fresh: the names are of characters of a share of their own; else of four that repeat.
  PageGrid(double ratio, bool fresh) {
    // A share is drawn once in a process: taken again (a repetition), its glyphs would be known.
    const int share = fresh ? nextShare++ : -1;
    if (share >= kShares) return;
    AnsiString meta = "<Meta><NAME Width=\"90\">简称</NAME>";
    for (int f = 0; f < 12; ++f) meta += "<FLD" + std::to_string(f) + " Width=\"60\" Type=\"number\">价格" + std::to_string(f) + "</FLD" + std::to_string(f) + ">";
    meta += "<ORDERNO PK=\"ORDERNO\" Visible=\"false\">k</ORDERNO></Meta>";
    const std::vector<AnsiString>& chars = Ideographs();
    const size_t perShare = chars.size() / kShares;
    AnsiString reply;
    for (int r = 0; r < 50000; ++r) {
      if (r) reply += '^';
      if (share < 0) {
        reply += "24国债" + std::to_string(r) + "~";
      } else {
        for (int k = 0; k < kNameChars; ++k)
          reply += chars[((static_cast<size_t>(r) * kNameChars + k) % perShare) * kShares + static_cast<size_t>(share)];
        reply += std::to_string(r % 100) + "~";
      }
      for (int f = 0; f < 12; ++f) reply += std::to_string(95 + (r + f) % 11) + "." + std::to_string(1000 + (r * 7 + f * 131) % 9000) + "~";
      // Keys of five digits: the records stand in the order of their keys' texts.
      reply += std::to_string(100000 + r).substr(1);
    }
    grid.setFont(DeskFont());
    grid.LoadDefinition(meta);
    grid.resize(800, 600);
    grid.show();
    // New names stand in the order made (sorted, the names of a page would share characters).
    if (share < 0) Fill(grid, reply);
    else grid.AppendFieldRecords(reply, false);
    QApplication::processEvents();
    QWidget* view = grid.InnerGrid->viewport();
    surface = QImage(QSize(int(view->width() * ratio), int(view->height() * ratio)), QImage::Format_ARGB32_Premultiplied);
    surface.setDevicePixelRatio(ratio);
    pageRows = std::max(1, view->height() / grid.DefaultRowHeight() - 1);
  }
  // Whether the page holds its names: not so for a share asked for again.
  bool Loaded() const { return !grid.IsEmpty(); }
  // The pages a share's characters fill before they repeat, less one for the first page.
  int FreshPages() const {
    return static_cast<int>(Ideographs().size() / kShares / kNameChars) / (pageRows + 2) - 1;
  }
  // The names of the rows the first pages show, as the list the terminal prepares.
  AnsiString Names(int pages) const {
    AnsiString names;
    for (int r = 0; r < (pages + 1) * (pageRows + 2) && r < grid.ShownCount; ++r)
      names += const_cast<TXMLGrid&>(grid).GetCell(1, r + grid.FirstDataRow) + "^";
    return names;
  }
  void Draw() { grid.InnerGrid->viewport()->render(&surface); }
  // The next page down, from the top again past the last.
  void NextPage() {
    QScrollBar* bar = grid.InnerGrid->verticalScrollBar();
    bar->setValue(bar->value() + pageRows > bar->maximum() ? 0 : bar->value() + pageRows);
  }
  // The texts of the page shown, drawn by the painter in the cells' places, each row over its
  // background as the grid draws it.
  void PainterDraw() {
    QPainter painter(&surface);
    painter.setFont(grid.font());
    QHeaderView* columns = grid.InnerGrid->horizontalHeader();
    QHeaderView* rows = grid.InnerGrid->verticalHeader();
    const int top = rows->visualIndexAt(0), height = grid.InnerGrid->viewport()->height();
    for (int row = std::max(0, top); row < rows->count(); ++row) {
      const int y = rows->sectionViewportPosition(row), h = rows->sectionSize(row);
      if (y >= height) break;
      painter.fillRect(QRect(0, y, surface.width(), h), row % 2 ? QColor(0xEB, 0xFF, 0xFB) : Qt::white);
      painter.setPen(Qt::black);
      for (int c = 0; c < columns->count(); ++c) {
        if (columns->isSectionHidden(c)) continue;
        const QRect cell(columns->sectionViewportPosition(c) + 2, y, columns->sectionSize(c) - 4, h);
        painter.drawText(cell, (c ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                         FromGbk(grid.GetCell(c + 1, row + grid.FirstDataRow)));
      }
    }
  }
};

// Each pass a page on, drawn (page_ms).
void DrawPages(benchmark::State& state, PageGrid& page) {
  page.Draw();
  state.counters["page_ms"] = TimedMs(state, [&] {
    page.NextPage();
    page.Draw();
  });
  state.counters["target_ms"] = 3;
}

// A page of new characters: prepared, the day's names made ready while the program was idle
// (prepare_ms the time that took, us_per_character its share of each), or not.
void NewPage(benchmark::State& state, bool prepared) {
  const double ratio = static_cast<double>(state.range(0));
  PageGrid page(ratio, true);
  if (!page.Loaded()) {
    state.SkipWithError("every share of the characters is drawn already: one repetition a process");
    return;
  }
  if (state.max_iterations > page.FreshPages()) state.SkipWithError("a share's characters would repeat");
  if (prepared) {
    const AnsiString names = page.Names(static_cast<int>(state.max_iterations));
    const double seconds = Seconds([&] {
      TXMLGrid::PrepareTexts(names, ratio);
      while (TXMLGrid::PreparingTexts()) QApplication::processEvents();
    });
    state.counters["prepare_ms"] = seconds * 1e3;
    state.counters["us_per_character"] = seconds * 1e6 / (static_cast<double>(names.size()) / 2.5);
  }
  DrawPages(state, page);
}

void BM_GridNewPage(benchmark::State& state) { NewPage(state, true); }
BENCHMARK(BM_GridNewPage)->Arg(1)->Arg(2)->ArgName("ratio")->Unit(benchmark::kMillisecond)->Iterations(kNewPages);

void BM_GridNewPageUnprepared(benchmark::State& state) { NewPage(state, false); }
BENCHMARK(BM_GridNewPageUnprepared)->Arg(1)->Arg(2)->ArgName("ratio")->Unit(benchmark::kMillisecond)->Iterations(kNewPages);

// The same pages unprepared drawn by the painter, of characters it has not drawn either.
void BM_PainterNewPage(benchmark::State& state) {
  PageGrid page(static_cast<double>(state.range(0)), true);
  if (!page.Loaded()) {
    state.SkipWithError("every share of the characters is drawn already: one repetition a process");
    return;
  }
  page.Draw();
  const double ms = TimedMs(state, [&] {
    page.NextPage();
    QApplication::processEvents();
    page.PainterDraw();
  });
  state.counters["page_ms"] = ms;
}
BENCHMARK(BM_PainterNewPage)->Arg(1)->ArgName("ratio")->Unit(benchmark::kMillisecond)->Iterations(kNewPages);

void BM_GridNewPageKnownCharacters(benchmark::State& state) {
  PageGrid page(static_cast<double>(state.range(0)), false);
  DrawPages(state, page);
}
BENCHMARK(BM_GridNewPageKnownCharacters)->Arg(1)->Arg(2)->ArgName("ratio")->Unit(benchmark::kMillisecond);

void BM_GridSamePage(benchmark::State& state) {
  PageGrid page(static_cast<double>(state.range(0)), false);
  page.Draw();
  const double ms = TimedMs(state, [&] { page.Draw(); });
  state.counters["page_ms"] = ms;
  state.counters["target_ms"] = 3;
}
BENCHMARK(BM_GridSamePage)->Arg(1)->Arg(2)->ArgName("ratio")->Unit(benchmark::kMillisecond);

// A window's grid built from its column definition and shown empty, for 10, 30 and 60 columns:
// the time per column stays the same (linear in the columns).
double buildPerColumn10 = 0;
void BM_GridBuildColumns(benchmark::State& state) {
  const int columns = static_cast<int>(state.range(0));
  AnsiString meta = "<Meta>";
  for (int f = 0; f < columns; ++f)
    meta += "<FLD" + std::to_string(f) + " Width=\"70\" Align=\"center\">标题" + std::to_string(f) + "</FLD" + std::to_string(f) + ">";
  meta += "</Meta>";
  QWidget window;
  window.resize(900, 400);
  window.show();
  const double ms = TimedMs(state, [&] {
    auto* grid = new TXMLGrid(&window);
    grid->resize(900, 400);
    grid->LoadDefinition(meta);
    grid->show();
    QApplication::processEvents();
    delete grid;
  });
  const double perColumn = ms * 1e3 / columns;
  if (columns == 10) buildPerColumn10 = perColumn;
  state.counters["us_per_column"] = perColumn;
  if (buildPerColumn10 > 0) state.counters["per_column_x_10"] = perColumn / buildPerColumn10;
}
BENCHMARK(BM_GridBuildColumns)->Arg(10)->Arg(30)->Arg(60)->Unit(benchmark::kMillisecond);

// A grid made and let go, as a login makes about fifty (the resident windows, the inboxes):
// the cost that is the grid's own, before any definition or record.
void BM_GridConstruction(benchmark::State& state) {
  QWidget window;
  { TXMLGrid first(&window); }  // what a process loads once is loaded before the timing
  TimedMs(state, [&] {
    auto* grid = new TXMLGrid(&window);
    benchmark::DoNotOptimize(grid);
    delete grid;
  });
}
BENCHMARK(BM_GridConstruction)->Unit(benchmark::kMicrosecond);

size_t HeapInUse() {
  struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

// The process's resident set, now and at its peak, in bytes; ResetPeak makes the peak the present.
size_t StatusBytes(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field, 0) == 0) return std::strtoull(line.c_str() + std::strlen(field), nullptr, 10) * 1024;
  return 0;
}
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// Memory of a grid holding 100,000 records of 20 fields, against the size of their reply text:
// held once loaded (heap in use) and at the peak of loading (resident set, everything made from
// the reply on the way included); and the heap a plain pugixml document of the same records holds.
void BM_GridMemory100k(benchmark::State& state) {
  const AnsiString reply = Reply(100000);
  const double size = static_cast<double>(reply.size());
  for (auto _ : state) {
    malloc_trim(0);
    ResetPeak();
    const size_t before = HeapInUse();
    const size_t residentBefore = StatusBytes("VmRSS:");
    auto grid = std::make_unique<TXMLGrid>();
    grid->LoadDefinition(MetaText());
    Fill(*grid, reply);
    const size_t peak = StatusBytes("VmHWM:") - residentBefore;
    malloc_trim(0);
    const size_t held = HeapInUse() - before;
    grid.reset();
    state.counters["reply_MB"] = size / 1e6;
    state.counters["grid_x_reply"] = static_cast<double>(held) / size;
    state.counters["grid_peak_x_reply"] = static_cast<double>(peak) / size;
    // The plain document of the same records, from the text FieldsToRecord makes of them.
    TXMLGrid text;
    text.LoadDefinition(MetaText());
    AnsiString xml = "<Root>";
    size_t start = 0;
    while (start <= reply.size()) {
      size_t end = reply.find('^', start);
      xml += text.FieldsToRecord(reply.substr(start, end == AnsiString::npos ? AnsiString::npos : end - start));
      if (end == AnsiString::npos) break;
      start = end + 1;
    }
    xml += "</Root>";
    malloc_trim(0);
    const size_t before2 = HeapInUse();
    {
      pugi::xml_document doc;
      doc.load_string(xml.c_str());
      state.counters["pugi_x_reply"] = static_cast<double>(HeapInUse() - before2) / size;
    }
  }
}
BENCHMARK(BM_GridMemory100k)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  BenchApp app(argc, argv);
  app.Run(argc, argv);
  return 0;
}
