/*
 * Fills a spreadsheet template and prints it or turns it into a PDF by running LibreOffice as a
 * separate process. Open copies the template into a private work folder, has it converted to flat
 * XML and parses that; SetCell changes the parsed tree in memory; PrintOut saves the tree, renders
 * it and sends it to a printer or keeps the PDF. The methods share one State, whose workbook must
 * be open for SetCell and PrintOut. Quit drops the folders, after which Open refuses to work.
 * Failures are raised as Error.
 */
#include "excel.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinterInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <pugixml.hpp>

#include <optional>

namespace excel {

namespace {

constexpr const char* kRow = "table:table-row";
constexpr const char* kRowsRepeated = "table:number-rows-repeated";
constexpr const char* kColumnsRepeated = "table:number-columns-repeated";

// Covered cells, the ones hidden beneath a merged cell, still occupy a column, so leaving them out
// would shift every column after them.
bool IsCell(const pugi::xml_node& node) {
  return std::string_view(node.name()) == "table:table-cell" ||
         std::string_view(node.name()) == "table:covered-table-cell";
}

// Row groups hold rows as a table does.
bool IsRowGroup(const pugi::xml_node& node) {
  std::string_view name = node.name();
  return name == "table:table-header-rows" || name == "table:table-rows" || name == "table:table-row-group";
}

// A missing attribute means one element. Values below 1 are raised to 1, so each run covers at
// least one position.
int Repeat(const pugi::xml_node& node, const char* attribute) {
  int n = node.attribute(attribute).as_int(1);
  return n < 1 ? 1 : n;
}

void SetRepeat(pugi::xml_node node, const char* attribute, int n) {
  // A count of 1 is expressed by having no attribute.
  if (n == 1) node.remove_attribute(attribute);
  else if (pugi::xml_attribute a = node.attribute(attribute)) a.set_value(n);
  else node.append_attribute(attribute).set_value(n);
}

// Cuts a run of n repeated elements so that its element at offset stands alone; returns it.
pugi::xml_node SplitRun(pugi::xml_node node, const char* attribute, int offset) {
  // Expects an offset from 0 to n - 1. A run of 5 cut at offset 2 becomes a copy repeated 2 times,
  // the node itself, and a copy repeated 5 - 2 - 1 = 2 times. The copies carry the same content
  // and style, so the sheet looks unchanged.
  const int n = Repeat(node, attribute);
  pugi::xml_node parent = node.parent();
  if (offset > 0) {
    pugi::xml_node before = parent.insert_copy_before(node, node);
    SetRepeat(before, attribute, offset);
  }
  if (n - offset - 1 > 0) {
    pugi::xml_node after = parent.insert_copy_after(node, node);
    SetRepeat(after, attribute, n - offset - 1);
  }
  // Comes last, because both copies are made from the node as it was.
  SetRepeat(node, attribute, 1);
  return node;
}

// The rows of a table in order, through its row groups.
void CollectRows(const pugi::xml_node& parent, std::vector<pugi::xml_node>& rows) {
  // Walks in document order and descends into nested groups, so a position in the result follows
  // the order of rows on the sheet.
  for (pugi::xml_node child : parent.children()) {
    if (std::string_view(child.name()) == kRow) rows.push_back(child);
    else if (IsRowGroup(child)) CollectRows(child, rows);
  }
}

// The element of the 1-based index among the runs that select() yields, split out of its run;
// null when the runs end before it.
template <class Runs>
pugi::xml_node Locate(const Runs& runs, const char* attribute, int index) {
  // `first` is the index at which the current run starts. With runs of 3, 1 and 4, index 6 passes
  // the first two, then meets first = 5 and 6 < 9, so the third run is split at offset 1. The list
  // does not include the copies a split makes, so it must be gathered again before another search.
  int first = 1;
  for (const pugi::xml_node& run : runs) {
    const int n = Repeat(run, attribute);
    if (index < first + n) return SplitRun(run, attribute, index - first);
    first += n;
  }
  return {};
}

// Counts positions, not nodes: runs of 3, 1 and 4 give 8.
int CountRuns(const std::vector<pugi::xml_node>& runs, const char* attribute) {
  int count = 0;
  for (const pugi::xml_node& run : runs) count += Repeat(run, attribute);
  return count;
}

std::vector<pugi::xml_node> Cells(const pugi::xml_node& row) {
  std::vector<pugi::xml_node> cells;
  for (pugi::xml_node child : row.children())
    if (IsCell(child)) cells.push_back(child);
  return cells;
}

// Makes the cell hold text, as a string cell, keeping its style.
void WriteText(pugi::xml_node cell, const QString& text) {
  static const char* const kValueAttributes[] = {
      "office:value-type", "office:value", "office:date-value", "office:time-value",
      "office:boolean-value", "office:string-value", "office:currency", "calcext:value-type",
      "table:formula"};
  // A leftover formula, number or date would contradict the new text, so every typed value goes
  // before the cell is declared a string.
  for (const char* name : kValueAttributes) cell.remove_attribute(name);
  while (pugi::xml_node child = cell.first_child()) cell.remove_child(child);
  cell.append_attribute("office:value-type") = "string";
  cell.append_attribute("calcext:value-type") = "string";
  // Each line becomes a paragraph of its own, which is how the format breaks lines within a cell.
  // An empty text still gives one empty paragraph.
  const QStringList lines = text.split(QLatin1Char('\n'));
  for (const QString& line : lines)
    cell.append_child("text:p").append_child(pugi::node_pcdata).set_value(line.toUtf8().constData());
}

}  // namespace

// `sheet` is only a handle into `book` and is valid no longer than the document, so Close clears
// the two together. The path strings are plain values and outlive both.
struct LibreOfficeApplication::State {
  Options options;
  std::unique_ptr<QTemporaryDir> work;    // template copy, converted sheet, PDF
  std::unique_ptr<QTemporaryDir> profile; // the program's private user profile
  std::optional<pugi::xml_document> book; // the open workbook as flat XML
  pugi::xml_node sheet;
  QString base;                           // work/template, without an extension
  QString name;                           // the template's own name, without its extension
  QString pdf, printer, kept;
  bool keepWork = false;

  // Runs the program once on arguments; raises Error unless it ends well within the timeout.
  void Run(const QStringList& arguments) {
    // A profile of its own keeps this run apart from a LibreOffice the user may have open, which
    // would otherwise take over the request.
    QStringList all{QStringLiteral("-env:UserInstallation=") + QUrlFromPath(profile->path()),
                    QStringLiteral("--headless"), QStringLiteral("--invisible"),
                    QStringLiteral("--nologo"), QStringLiteral("--norestore"),
                    QStringLiteral("--nolockcheck"), QStringLiteral("--nodefault")};
    all += arguments;
    QProcess process;
    // Puts error output and normal output into one stream, so the failure message below can quote
    // both.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setWorkingDirectory(work->path());
    process.start(options.program, all);
    // The timeout applies to starting and to finishing separately, so a call can last up to twice
    // as long.
    if (!process.waitForStarted(options.timeoutMs)) throw Error("cannot start " + options.program.toStdString());
    if (!process.waitForFinished(options.timeoutMs)) {
      // After the kill it waits briefly for the process to end, so that the QProcess is not
      // destroyed while its program is still running.
      process.kill();
      process.waitForFinished(5000);
      throw Error("the spreadsheet program did not finish in time");
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
      throw Error("the spreadsheet program failed: " + process.readAll().toStdString());
  }

  static QString QUrlFromPath(const QString& path) {
    return QStringLiteral("file://") + QString::fromUtf8(QFile::encodeName(path).toPercentEncoding("/"));
  }

  // The sheet the workbook shows when opened: its settings' active table, else the first.
  pugi::xml_node ActiveSheet() {
    pugi::xml_node spreadsheet = book->child("office:document").child("office:body").child("office:spreadsheet");
    // A setting that names no existing table also falls through to the first one. A workbook
    // without tables gives a null node, which Open reports as an error.
    pugi::xpath_node active = book->select_node("//config:config-item[@config:name='ActiveTable']");
    if (active) {
      std::string name = active.node().text().get();
      for (pugi::xml_node table : spreadsheet.children("table:table"))
        if (name == table.attribute("table:name").value()) return table;
    }
    return spreadsheet.child("table:table");
  }
};

LibreOfficeApplication::LibreOfficeApplication() : LibreOfficeApplication(Options{}) {}

LibreOfficeApplication::LibreOfficeApplication(Options options) : state_(std::make_unique<State>()) {
  state_->options = std::move(options);
  QFileInfo program(state_->options.program);
  // Demanding an absolute path means the program is never looked up through the search path.
  if (!program.isAbsolute() || !program.isExecutable())
    throw Error("the spreadsheet program is not installed: " + state_->options.program.toStdString());
  QString root = state_->options.workRoot.isEmpty() ? QDir::tempPath() : state_->options.workRoot;
  // Qt replaces the XXXXXX with a unique part and deletes each folder along with its object,
  // unless Quit turns that off.
  state_->work = std::make_unique<QTemporaryDir>(root + QStringLiteral("/excel-XXXXXX"));
  state_->profile = std::make_unique<QTemporaryDir>(root + QStringLiteral("/excel-profile-XXXXXX"));
  if (!state_->work->isValid() || !state_->profile->isValid()) throw Error("cannot make a work folder");
}

LibreOfficeApplication::~LibreOfficeApplication() { Quit(); }

void LibreOfficeApplication::Open(const std::string& path) {
  State& s = *state_;
  // The previous workbook is dropped first, so if this call fails, no workbook is open afterwards.
  Close();
  if (!s.work || !s.profile) throw Error("the program has quit");
  const QString source = QFile::decodeName(QByteArray::fromStdString(path));
  QFileInfo info(source);
  if (!info.isFile()) throw Error("no workbook at " + path);
  // A copy under a plain name: the template stays as it is, and its name needs no quoting.
  const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
  const QString copy = s.work->filePath(QStringLiteral("template") + suffix);
  // QFile::copy does not overwrite, so the copy left by an earlier Open has to go first.
  QFile::remove(copy);
  if (!QFile::copy(source, copy)) throw Error("cannot copy " + path);
  QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
  const QString converted = s.work->filePath(QStringLiteral("template.fods"));
  QFile::remove(converted);
  if (suffix != QLatin1String(".fods")) {
    s.Run({QStringLiteral("--convert-to"), QStringLiteral("fods"), QStringLiteral("--outdir"), s.work->path(), copy});
  }
  pugi::xml_document& doc = s.book.emplace();
  pugi::xml_parse_result parsed = doc.load_file(QFile::encodeName(converted).constData(), pugi::parse_default,
                                                pugi::encoding_utf8);
  if (!parsed) {
    // Resetting the document makes SetCell and PrintOut report that no workbook is open instead of
    // working on a half-read one.
    s.book.reset();
    throw Error("cannot read the workbook " + path);
  }
  // Nothing of the template's own code may run when the filled sheet is rendered.
  pugi::xml_node document = doc.child("office:document");
  document.remove_child("office:scripts");
  // The node set is complete before the loop begins, so removing nodes does not disturb the
  // iteration.
  for (pugi::xpath_node listeners : doc.select_nodes("//office:event-listeners"))
    listeners.node().parent().remove_child(listeners.node());
  s.sheet = s.ActiveSheet();
  if (!s.sheet) {
    s.book.reset();
    throw Error("the workbook has no sheet: " + path);
  }
  s.base = s.work->filePath(QStringLiteral("template"));
  // Only the last extension is dropped, so "a.b.xls" gives "a.b". PrintOut names the kept PDF
  // after it.
  s.name = info.completeBaseName();
}

// Row and column count from 1. The rows are gathered anew on each call because earlier calls may
// have split runs or added rows.
void LibreOfficeApplication::SetCell(int row, int column, const QString& text) {
  State& s = *state_;
  if (!s.book) throw Error("no workbook is open");
  if (row < 1 || column < 1) throw Error("no such cell");
  std::vector<pugi::xml_node> rows;
  CollectRows(s.sheet, rows);
  // Splitting the row out of its run confines the change to this row; written into a repeated row,
  // the text would show up in every repetition.
  pugi::xml_node target = Locate(rows, kRowsRepeated, row);
  if (!target) {
    // Rows past the sheet's last one are added empty after it.
    pugi::xml_node parent = rows.empty() ? s.sheet : rows.back().parent();
    // With 10 rows and row 15 wanted, 5 are missing: one filler repeated 4 times, then the target.
    // A failed Locate splits nothing, so the gathered list still gives the right count.
    int missing = row - CountRuns(rows, kRowsRepeated);
    if (missing > 1) SetRepeat(parent.append_child(kRow), kRowsRepeated, missing - 1);
    target = parent.append_child(kRow);
  }
  std::vector<pugi::xml_node> cells = Cells(target);
  pugi::xml_node cell = Locate(cells, kColumnsRepeated, column);
  if (!cell) {
    // Works as for the rows: with 3 columns and column 5 wanted, one filler cell is added and then
    // the target.
    int missing = column - CountRuns(cells, kColumnsRepeated);
    if (missing > 1) SetRepeat(target.append_child("table:table-cell"), kColumnsRepeated, missing - 1);
    cell = target.append_child("table:table-cell");
  }
  WriteText(cell, text);
}

// Leaves the workbook open, so more cells can be set and the sheet printed again.
void LibreOfficeApplication::PrintOut() {
  State& s = *state_;
  if (!s.book) throw Error("no workbook is open");
  const QString filled = s.base + QStringLiteral(".fods");
  // Raw format adds no indentation or line breaks between elements, so the saved text is exactly
  // what the tree holds.
  if (!s.book->save_file(QFile::encodeName(filled).constData(), "", pugi::format_raw, pugi::encoding_utf8))
    throw Error("cannot write the filled sheet");
  const QString pdf = s.base + QStringLiteral(".pdf");
  // Removing the previous PDF first means that one found after the run was made by that run.
  QFile::remove(pdf);
  s.Run({QStringLiteral("--convert-to"), QStringLiteral("pdf"), QStringLiteral("--outdir"), s.work->path(), filled});
  if (!QFileInfo(pdf).isFile()) throw Error("the sheet was not rendered");
  s.pdf = pdf;
  // Cleared on every print, so PrinterName and KeptFile describe the latest one and at most one of
  // them is filled.
  s.printer.clear();
  s.kept.clear();
  const QPrinterInfo printer = s.options.usePrinter ? QPrinterInfo::defaultPrinter() : QPrinterInfo();
  if (!printer.isNull()) {
    // The printer receives the filled sheet, not the PDF. PdfPath then points into the work
    // folder, which Quit deletes in this case unless an earlier print asked to keep it.
    s.Run({QStringLiteral("--pt"), printer.printerName(), filled});
    s.printer = printer.printerName();
  } else if (s.options.keepFolder.isEmpty()) {
    // Tells Quit to leave the work folder in place, since the only copy of the PDF is in it.
    s.keepWork = true;
    s.kept = pdf;
  } else {
    // Under the template's name and the time of the print; a second print in the same second
    // gets a number of its own.
    QDir folder(s.options.keepFolder);
    if (!folder.mkpath(QStringLiteral("."))) throw Error("cannot make the folder " + s.options.keepFolder.toStdString());
    // A clock supplied by the caller takes precedence; if it is missing or returns an invalid
    // time, the system clock is used.
    QDateTime at = s.options.now ? s.options.now() : QDateTime();
    if (!at.isValid()) at = QDateTime::currentDateTime();
    const QString stem = (s.name.isEmpty() ? QStringLiteral("print") : s.name) + QLatin1Char('-') +
                         at.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = folder.filePath(stem + QStringLiteral(".pdf"));
    // If stem.pdf exists, stem-2.pdf is tried, then stem-3.pdf. arg() works on the short suffix
    // alone, so a percent sign in the template's name is not taken for a placeholder.
    for (int n = 2; QFileInfo::exists(target); ++n) target = folder.filePath(stem + QStringLiteral("-%1.pdf").arg(n));
    if (!QFile::copy(pdf, target)) throw Error("cannot keep the PDF in " + s.options.keepFolder.toStdString());
    s.pdf = s.kept = target;
  }
}

// Drops only the parsed workbook; the work folder and the result paths of the last print stay.
void LibreOfficeApplication::Close() {
  state_->book.reset();
  state_->sheet = {};
}

void LibreOfficeApplication::Quit() {
  if (!state_) return;
  Close();
  // Has to precede the reset below, which deletes the folder. A second Quit finds the pointers
  // empty and changes nothing.
  if (state_->work && state_->keepWork) state_->work->setAutoRemove(false);
  state_->work.reset();
  state_->profile.reset();
}

QString LibreOfficeApplication::PdfPath() const { return state_->pdf; }
QString LibreOfficeApplication::PrinterName() const { return state_->printer; }
// Returned in the file system's encoding; empty when nothing has been printed yet or the last
// print went to a printer.
std::string LibreOfficeApplication::KeptFile() const { return QFile::encodeName(state_->kept).toStdString(); }

// The program, timeout and printer choice keep their defaults. The constructor's Error passes
// through to the caller if LibreOffice is not installed.
std::unique_ptr<Application> StartApplication(const QString& keepFolder, std::function<QDateTime()> now) {
  LibreOfficeApplication::Options options;
  options.keepFolder = keepFolder;
  options.now = std::move(now);
  return std::make_unique<LibreOfficeApplication>(options);
}

}  // namespace excel
