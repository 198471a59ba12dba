// Printing from the spreadsheet templates, with the recording program in place of the real one.
#include "ExcelPrint.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "HttpParameter.h"
#include "Messages.h"
#include "fake.h"
#include "gbk.h"

using namespace Qt::StringLiterals;

namespace {

// "C4" -> (4, 3).
std::pair<int, int> CellOf(const std::string& name) {
  // The pair is row first, then column with A as 1, so "K10" gives (10, 11). Just the first
  // character is read as the column, so a two-letter column such as "AA4" does not fit: stoi would
  // be handed "A4" and throw.
  return {std::stoi(name.substr(1)), name[0] - 'A' + 1};
}

// Each test prints through PrintExcelReport while the starter set here hands out a recording
// program. The log belongs to the fixture, so it can be read after that program is gone.
struct ExcelPrintTest : ::testing::Test {
  QTemporaryDir dir;
  excel::RecordingApplication::Log log;
  // Names of the calls the recording program is to fail, such as "Open" or "SetCell".
  std::set<std::string> failing;
  int starts = 0;
  bool startFails = false;
  ExcelStarter previous;
  ScopedMessageRecorder boxes;

  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    // The starter reads startFails and failing at each start, so a test can change them between
    // two prints. It captures this, which is why TearDown must put the previous starter back
    // before the fixture goes.
    previous = SetExcelStarter([this]() -> std::unique_ptr<excel::Application> {
      // Counted before the throw, so a start that fails counts too.
      ++starts;
      if (startFails) throw excel::Error("no program");
      return std::make_unique<excel::RecordingApplication>(log, failing);
    });
  }
  void TearDown() override { SetExcelStarter(previous); }

  // A template file in the folder pattern/ of the temporary folder.
  AnsiString Template(const AnsiString& name) {
    std::filesystem::path folder = std::filesystem::path(dir.path().toStdString()) / "pattern";
    // An ofstream does not make folders. Calling this again for an existing folder does no harm,
    // so a test may ask for several templates.
    std::filesystem::create_directories(folder);
    std::ofstream(folder / name) << "template";
    return (folder / name).string();
  }
  // Each value names its own index, so the text in a cell shows which value landed there: "v35" in
  // E39 is value 35.
  static std::vector<AnsiString> Numbered(int count) {
    std::vector<AnsiString> values;
    for (int i = 0; i < count; ++i) values.push_back("v" + std::to_string(i));
    return values;
  }
  // Text and caption are joined with "|", so one comparison checks the number of boxes, their
  // order and both strings.
  std::vector<std::string> Messages() const {
    std::vector<std::string> texts;
    for (const auto& box : boxes->Boxes()) texts.push_back(box.text + "|" + box.caption);
    return texts;
  }
};

struct MapCase {
  const char* name;
  int count;
  // The order counts as well: it is the order in which the cells must be written.
  std::vector<std::pair<const char*, int>> cells;  // cell -> value index
};

std::vector<MapCase> MapCases() {
  MapCase cds{"cds.xls", 74, {}};
  // MapCase holds bare pointers, so the strings must outlive this call. A second call clears them,
  // which leaves the pointers of an earlier result dangling.
  static std::vector<std::string> names;  // keeps the generated cell names alive
  names.clear();
  // The 74 names fit without the vector growing. Growth would move the strings, and a short string
  // may keep its characters inside the object, so pointers already taken would break.
  names.reserve(80);
  auto add = [&](const std::string& cell, int index) {
    names.push_back(cell);
    cds.cells.emplace_back(names.back().c_str(), index);
  };
  // Values 0 to 19 go to C4 to C23, and values 20 to 34 to C25 to C39; row 24 gets none.
  for (int i = 0; i <= 19; ++i) add("C" + std::to_string(4 + i), i);
  for (int i = 20; i <= 34; ++i) add("C" + std::to_string(25 + i - 20), i);
  const std::pair<const char*, int> middle[] = {
      {"E39", 35}, {"C40", 36}, {"E40", 37}, {"C41", 38}, {"C42", 39}, {"C43", 40}, {"E43", 41},
      {"C44", 42}, {"E44", 43}, {"C45", 44}, {"E45", 45}, {"C46", 46}, {"E46", 47}, {"C47", 48},
      {"E47", 49}, {"C48", 50}, {"C50", 51}, {"E50", 52}, {"C51", 53}, {"E51", 54}, {"C52", 55},
      {"C53", 56}, {"E53", 57}, {"E54", 58}, {"E55", 59}, {"C56", 60}, {"E56", 61}, {"C57", 62},
      {"E57", 63}, {"C58", 64}, {"E58", 65}, {"C59", 66}, {"E59", 67}, {"C60", 68}, {"E60", 69}};
  for (const auto& [cell, index] : middle) add(cell, index);
  // Values 70 to 73 go to C61 to C64.
  for (int i = 70; i <= 73; ++i) add("C" + std::to_string(61 + i - 70), i);

  // Not every value has a cell: ydyxqcjd.xls takes 14 values but leaves out 10 and 13, and
  // abscjd.xls takes 33 but leaves out 2.
  return {
      {"tpshgcjd.xls", 26,
       {{"C4", 0},   {"C5", 1},   {"I5", 2},   {"C6", 3},   {"I6", 4},   {"C9", 5},   {"H9", 6},
        {"K9", 7},   {"C10", 8},  {"H10", 9},  {"K10", 10}, {"C11", 11}, {"H11", 12}, {"K11", 13},
        {"C12", 14}, {"H12", 15}, {"K12", 16}, {"C13", 17}, {"H13", 18}, {"K13", 19}, {"C15", 20},
        {"I15", 21}, {"C17", 22}, {"I17", 23}, {"C18", 24}, {"I18", 25}}},
      {"ydyxqcjd.xls", 14,
       {{"C4", 0}, {"C5", 1}, {"G5", 2}, {"C6", 3}, {"G6", 4}, {"C8", 5}, {"G8", 6}, {"C9", 7},
        {"G9", 8}, {"C10", 9}, {"C11", 11}, {"G11", 12}}},
      {"abscjd.xls", 33,
       {{"C4", 0},   {"E4", 1},   {"C5", 3},   {"E5", 4},   {"C6", 5},   {"E6", 6},   {"C7", 7},
        {"E7", 8},   {"C8", 9},   {"E8", 10},  {"C9", 11},  {"E9", 12},  {"C10", 13}, {"E10", 14},
        {"C11", 15}, {"E11", 16}, {"C12", 17}, {"E12", 18}, {"C14", 19}, {"E14", 20}, {"C15", 21},
        {"E15", 22}, {"C16", 23}, {"E16", 24}, {"C17", 25}, {"E17", 26}, {"C18", 27}, {"E18", 28},
        {"C19", 29}, {"E19", 30}, {"C20", 31}, {"E20", 32}}},
      cds,
  };
}

TEST_F(ExcelPrintTest, EachTemplateGetsTheTextsOfItsCellMap) {
  for (const MapCase& c : MapCases()) {
    SCOPED_TRACE(c.name);
    log = {};
    boxes->Clear();
    const AnsiString path = Template(c.name);
    PrintExcelReport(path, Numbered(c.count));

    std::map<std::pair<int, int>, QString> expected;
    // The map sorts by row and column and so loses the order of writing, which is compared
    // separately.
    std::vector<std::pair<int, int>> order;
    for (const auto& [cell, index] : c.cells) {
      expected[CellOf(cell)] = QString::fromStdString("v" + std::to_string(index));
      order.push_back(CellOf(cell));
    }
    EXPECT_EQ(log.cells, expected);
    EXPECT_EQ(log.order, order);
    EXPECT_EQ(log.path, path);
    // Stops the test here if the log is too short, since end() - 3 below needs at least three
    // calls.
    ASSERT_GE(log.calls.size(), 4u);
    EXPECT_EQ(log.calls.front(), "Open");
    EXPECT_EQ(std::vector<std::string>(log.calls.end() - 3, log.calls.end()),
              (std::vector<std::string>{"PrintOut", "Close", "Quit"}));
    EXPECT_EQ(Messages(), std::vector<std::string>{AnsiString("打印完成!") + "|" + "提示"});
  }
}

TEST_F(ExcelPrintTest, ValuesAreWrittenAsUnicodeTexts) {
  std::vector<AnsiString> values = Numbered(14);
  values[0] = "2024年1月2日";
  values[1] = "甲方";
  PrintExcelReport(Template("ydyxqcjd.xls"), values);
  EXPECT_EQ(log.cells[CellOf("C4")], u"2024年1月2日"_s);
  EXPECT_EQ(log.cells[CellOf("C5")], u"甲方"_s);
}

// A missing file or an empty list brings an error box and no start. A name without a cell map ends
// silently, and case matters: "CDS.XLS" is not "cds.xls". Blanks around the name are ignored.
TEST_F(ExcelPrintTest, ChecksAndNamesDecideWhetherTheProgramStarts) {
  struct Case {
    const char* file;       // created in pattern/; empty: none
    const char* called;     // the name PrintExcelReport is given
    int values;
    int starts;
    std::vector<std::string> messages;
  } cases[] = {
      {"", "cds.xls", 74, 0, {AnsiString("报表模板文件不存在,无法打开！") + "|错误"}},
      {"cds.xls", "cds.xls", 0, 0, {AnsiString("数据为空，不能打印！") + "|错误"}},
      {"other.xls", "other.xls", 10, 0, {}},
      {"CDS.XLS", "CDS.XLS", 74, 0, {}},
      {" cds.xls ", " cds.xls ", 74, 1, {AnsiString("打印完成!") + "|提示"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.called);
    starts = 0;
    boxes->Clear();
    // With no file to create, x.xls is made just to have the folder, and the called name is looked
    // for beside it. The cases share that folder, so the missing cds.xls must be tried before the
    // case that creates it.
    const AnsiString path = *c.file ? Template(c.file) : (std::filesystem::path(Template("x.xls")).parent_path() / c.called).string();
    PrintExcelReport(path, Numbered(c.values));
    EXPECT_EQ(starts, c.starts);
    EXPECT_EQ(Messages(), c.messages);
  }
}

// What was begun is ended: a failed Open leaves no workbook to close, so just Quit follows, while
// a failed SetCell or PrintOut is followed by Close and Quit. A failed start leaves no calls at
// all.
TEST_F(ExcelPrintTest, FailuresCloseAndQuitAndTellTheUser) {
  struct Case {
    std::set<std::string> failing;
    bool startFails;
    std::vector<std::string> calls;  // without the cell calls
    std::string message;
  } cases[] = {
      {{}, true, {}, AnsiString("启动Excel出错，可能沒有安裝Excel") + "|错误"},
      {{"Open"}, false, {"Open", "Quit"}, AnsiString("打印出错!") + "|错误"},
      {{"SetCell"}, false, {"Open", "Close", "Quit"}, AnsiString("打印出错!") + "|错误"},
      {{"PrintOut"}, false, {"Open", "PrintOut", "Close", "Quit"}, AnsiString("打印出错!") + "|错误"},
  };
  const AnsiString path = Template("abscjd.xls");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    log = {};
    boxes->Clear();
    failing = c.failing;
    startFails = c.startFails;
    PrintExcelReport(path, Numbered(33));
    std::vector<std::string> calls;
    for (const std::string& call : log.calls)
      if (call != "SetCell") calls.push_back(call);
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
  }
}

// Three values reach C4, C5 and I5; the print still runs to its end.
TEST_F(ExcelPrintTest, AShortListLeavesTheMissingCellsAlone) {
  PrintExcelReport(Template("tpshgcjd.xls"), Numbered(3));
  EXPECT_EQ(log.cells.size(), 3u);
  EXPECT_EQ(log.calls.back(), "Quit");
}

TEST_F(ExcelPrintTest, WithoutAPrinterTheUserIsToldWhereThePdfWasKept) {
  const QString kept = dir.path() + u"/数据/data/cds-20240102-100000.pdf"_s;
  // The recorded path is in the file system's encoding, while the message is expected in GBK, so
  // the path has to be converted on the way to the box.
  log.kept = QFile::encodeName(kept).toStdString();
  PrintExcelReport(Template("cds.xls"), Numbered(74));
  EXPECT_EQ(Messages(), std::vector<std::string>{AnsiString("没有可用的打印机，成交单已保存为PDF文件：") + ToGbk(kept) +
                                                 "|" + "提示"});
  EXPECT_EQ(std::vector<std::string>(log.calls.end() - 2, log.calls.end()), (std::vector<std::string>{"Close", "Quit"}));

  // The PDF goes to data/ of the data path (of the base folder while that is not set).
  const AnsiString savedData = DataFolder, savedBase = BaseFolder;
  DataFolder = "/srv/数据";
  BaseFolder = "/opt/base";
  EXPECT_EQ(PrintKeepFolder(), "/srv/数据/data");
  DataFolder.clear();
  EXPECT_EQ(PrintKeepFolder(), "/opt/base/data");
  // These are globals that other tests in the process may read. The checks above are EXPECT, not
  // ASSERT, so a failure still gets here.
  DataFolder = savedData;
  BaseFolder = savedBase;
}

TEST_F(ExcelPrintTest, ATemplateUnderAChineseFolderIsFound) {
  const QString folder = dir.path() + u"/报表/pattern"_s;
  ASSERT_TRUE(QDir().mkpath(folder));
  {
    QFile f(folder + u"/cds.xls"_s);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("template");
  }
  // The path goes in as GBK and must reach the program in the file system's encoding.
  PrintExcelReport(ToGbk(folder + u"/cds.xls"_s), Numbered(74));
  EXPECT_EQ(log.path, QFile::encodeName(folder + u"/cds.xls"_s).toStdString());
  EXPECT_EQ(Messages(), std::vector<std::string>{AnsiString("打印完成!") + "|" + "提示"});
}

// Both separators count, and a path ending in one gives an empty name. The search must step over
// double-byte characters whole: a plain search for the last backslash byte would cut inside "誠"
// and return nothing.
TEST(FileNameOf, CutsAtTheLastSeparator) {
  const std::pair<AnsiString, AnsiString> cases[] = {
      {"cds.xls", "cds.xls"},
      {"C:\\base\\pattern\\cds.xls", "cds.xls"},
      {"/home/user/base/pattern/abscjd.xls", "abscjd.xls"},
      {"C:\\数据\\报表\\pattern\\cds.xls", "cds.xls"},
      {"C:\\base\\誠", "誠"},      // the second byte of this character is a backslash's byte
      {"C:\\base\\", ""},
  };
  for (const auto& [path, name] : cases) EXPECT_EQ(FileNameOf(path), name) << path;
}

}  // namespace
