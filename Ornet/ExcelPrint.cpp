#include "ExcelPrint.h"

#include <QDateTime>
#include <QFile>

#include <filesystem>

#include "HttpParameter.h"
#include "Messages.h"
#include "gbk.h"

namespace {

// The module state: the template and values of the most recent accepted print.
AnsiString TemplatePath;
std::vector<AnsiString> Values;

ExcelStarter& Starter() {
  static ExcelStarter starter;
  return starter;
}

// The boxes of this unit: one OK button, above the terminal's windows.
void Tell(const AnsiString& text, const AnsiString& caption) {
  CurrentMessageService().Show(ApplicationWindow(), text, caption, MessageKind::Warning);
}

// A GBK path as the file system names it.
std::string FileSystemPath(const AnsiString& path) { return QFile::encodeName(FromGbk(path)).toStdString(); }

ExcelCellMap Column(int column, int firstRow, int lastRow, int firstIndex) {
  ExcelCellMap cells;
  for (int row = firstRow; row <= lastRow; ++row) cells.push_back({row, column, firstIndex + row - firstRow});
  return cells;
}

constexpr int C = 3, E = 5, G = 7, H = 8, I = 9, K = 11;

// One print run: starts the program, fills the cells of map, prints, closes and quits.
void Fill(const ExcelCellMap& map) {
  std::unique_ptr<excel::Application> app;
  try {
    ExcelStarter& starter = Starter();
    // A kept slip is named by the exchange's day and time, as the status bar shows them.
    app = starter ? starter() : excel::StartApplication(FromGbk(PrintKeepFolder()), [] {
      return QDateTime::fromString(FromGbk(ServerDateTime), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    });
  } catch (...) {
  }
  if (!app) {
    Tell("启动Excel出错，可能沒有安裝Excel", "错误");
    return;
  }
  bool opened = false;
  auto finish = [&] {
    try {
      if (opened) app->Close();
    } catch (...) {
    }
    app->Quit();
    app.reset();
  };
  std::string kept;
  try {
    app->Open(FileSystemPath(TemplatePath));
    opened = true;
    for (const ExcelCell& cell : map) {
      // A list shorter than the map leaves the template's cells as they are.
      if (cell.index >= static_cast<int>(Values.size())) continue;
      app->SetCell(cell.row, cell.column, FromGbk(Values[cell.index]));
    }
    app->PrintOut();
    kept = app->KeptFile();
  } catch (...) {
    finish();
    Tell("打印出错!", "错误");
    return;
  }
  // Without a printer the sheet was kept as a PDF: the user is told where it is.
  if (kept.empty())
    Tell("打印完成!", "提示");
  else
    Tell("没有可用的打印机，成交单已保存为PDF文件：" + ToGbk(QFile::decodeName(QByteArray::fromStdString(kept))), "提示");
  finish();
}

}  // namespace

const ExcelCellMap& TpshgcjdCells() {
  static const ExcelCellMap cells = [] {
    ExcelCellMap m{{4, C, 0}, {5, C, 1}, {5, I, 2}, {6, C, 3}, {6, I, 4}};
    for (int line = 0; line < 5; ++line) {
      const int row = 9 + line, index = 5 + 3 * line;
      m.push_back({row, C, index});
      m.push_back({row, H, index + 1});
      m.push_back({row, K, index + 2});
    }
    m.insert(m.end(), {{15, C, 20}, {15, I, 21}, {17, C, 22}, {17, I, 23}, {18, C, 24}, {18, I, 25}});
    return m;
  }();
  return cells;
}

const ExcelCellMap& YdyxqcjdCells() {
  static const ExcelCellMap cells{{4, C, 0},  {5, C, 1}, {5, G, 2},  {6, C, 3},  {6, G, 4},
                                  {8, C, 5},  {8, G, 6}, {9, C, 7},  {9, G, 8},  {10, C, 9},
                                  {11, C, 11}, {11, G, 12}};
  return cells;
}

const ExcelCellMap& AbscjdCells() {
  static const ExcelCellMap cells{
      {4, C, 0},   {4, E, 1},   {5, C, 3},   {5, E, 4},   {6, C, 5},   {6, E, 6},   {7, C, 7},
      {7, E, 8},   {8, C, 9},   {8, E, 10},  {9, C, 11},  {9, E, 12},  {10, C, 13}, {10, E, 14},
      {11, C, 15}, {11, E, 16}, {12, C, 17}, {12, E, 18}, {14, C, 19}, {14, E, 20}, {15, C, 21},
      {15, E, 22}, {16, C, 23}, {16, E, 24}, {17, C, 25}, {17, E, 26}, {18, C, 27}, {18, E, 28},
      {19, C, 29}, {19, E, 30}, {20, C, 31}, {20, E, 32}};
  return cells;
}

const ExcelCellMap& CdsCells() {
  static const ExcelCellMap cells = [] {
    ExcelCellMap m = Column(C, 4, 23, 0);
    ExcelCellMap second = Column(C, 25, 39, 20);
    m.insert(m.end(), second.begin(), second.end());
    m.insert(m.end(), {{39, E, 35}, {40, C, 36}, {40, E, 37}, {41, C, 38}, {42, C, 39},
                       {43, C, 40}, {43, E, 41}, {44, C, 42}, {44, E, 43}, {45, C, 44}, {45, E, 45},
                       {46, C, 46}, {46, E, 47}, {47, C, 48}, {47, E, 49}, {48, C, 50},
                       {50, C, 51}, {50, E, 52}, {51, C, 53}, {51, E, 54}, {52, C, 55},
                       {53, C, 56}, {53, E, 57}, {54, E, 58}, {55, E, 59},
                       {56, C, 60}, {56, E, 61}, {57, C, 62}, {57, E, 63}, {58, C, 64}, {58, E, 65},
                       {59, C, 66}, {59, E, 67}, {60, C, 68}, {60, E, 69}});
    ExcelCellMap last = Column(C, 61, 64, 70);
    m.insert(m.end(), last.begin(), last.end());
    return m;
  }();
  return cells;
}

// The CDX deal slip: the buyer's and the seller's contact and product details side by side,
// their trading and bank details side by side, the terms, then the credit-event and settlement
// terms; the four places of a single-name reference entity's rating and protected debts are not
// on the index slip.
const ExcelCellMap& CdxCells() {
  static const ExcelCellMap cells = [] {
    ExcelCellMap m;
    for (const auto& part : {Column(C, 4, 13, 0), Column(E, 4, 13, 10), Column(C, 15, 21, 20), Column(E, 15, 21, 27),
                             Column(C, 23, 40, 34), Column(C, 42, 59, 56)})
      m.insert(m.end(), part.begin(), part.end());
    return m;
  }();
  return cells;
}

AnsiString FileNameOf(const AnsiString& path) {
  size_t start = 0;
  for (size_t i = 0; i < path.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(path[i]);
    if (c >= 0x81 && c <= 0xFE && i + 1 < path.size()) {
      ++i;  // a double-byte character: its trail byte is part of it
      continue;
    }
    if (c == '\\' || c == '/') start = i + 1;
  }
  return path.substr(start);
}

void PrintExcelReport(const AnsiString& templatePath, const std::vector<AnsiString>& values) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(std::filesystem::path(FileSystemPath(templatePath)), ec)) {
    Tell("报表模板文件不存在,无法打开！", "错误");
    return;
  }
  TemplatePath = templatePath;
  if (values.empty()) {
    Tell("数据为空，不能打印！", "错误");
    return;
  }
  Values = values;
  const AnsiString name = Trim(FileNameOf(templatePath));
  if (name == "tpshgcjd.xls") FillTpshgcjd();
  else if (name == "ydyxqcjd.xls") FillYdyxqcjd();
  else if (name == "abscjd.xls") FillAbscjd();
  else if (name == "cds.xls") FillCds();
  else if (name == "cdx.xls") FillCdx();
}

void FillTpshgcjd() { Fill(TpshgcjdCells()); }
void FillYdyxqcjd() { Fill(YdyxqcjdCells()); }
void FillAbscjd() { Fill(AbscjdCells()); }
void FillCds() { Fill(CdsCells()); }
void FillCdx() { Fill(CdxCells()); }

AnsiString PrintKeepFolder() {
  const AnsiString root = !DataFolder.empty() ? DataFolder : !BaseFolder.empty() ? BaseFolder : AnsiString(".");
  return root + "/data";
}

ExcelStarter SetExcelStarter(ExcelStarter starter) {
  ExcelStarter previous = std::move(Starter());
  Starter() = std::move(starter);
  return previous;
}
