/*
 * Writes grid rows or record texts to a CSV file the user picks, then hands the file to a desktop
 * program. Both export functions set up the dialog, ask for a name, complete its extension, probe
 * and confirm an existing file, write, and open the result; standard exceptions end there in an
 * error box. WriteRecordsCsv takes headings and values from one field list, so they line up. The
 * replaceable fileOpener is the state kept between calls.
 */
#include "Export.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>
#include <QWidget>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "Exceptions.h"
#include "HttpParameter.h"
#include "Messages.h"
#include "XmlString.h"
#include "gbk.h"

using namespace Qt::StringLiterals;

namespace {

TFileOpener fileOpener;

void SayNotOpened(const AnsiString& file) { ShowInfo("无法打开文件：" + file + "\n请检查本机是否有可以打开它的程序。"); }

// Case-blind replacement of an ASCII entity.
void ReplaceNoCase(AnsiString& text, const AnsiString& from, const AnsiString& to) {
  // Lowering changes only the bytes A to Z and keeps the length, so offsets found in low are valid
  // in text, whose own case is what gets copied. In GBK no second byte is &, so a matched entity
  // starts at a real &.
  auto lower = [](AnsiString s) {
    for (char& c : s)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
  };
  AnsiString low = lower(text), f = lower(from), out;
  size_t at = 0, prev = 0;
  while ((at = low.find(f, prev)) != AnsiString::npos) {
    out += text.substr(prev, at - prev) + to;
    prev = at + f.size();
  }
  out += text.substr(prev);
  text = out;
}

// An exclusive probe of an existing file: false when it cannot be opened, or when another
// program holds it open (a descriptor of another process of ours on the same file, as the
// system's process table shows: an editor or spreadsheet that has it open keeps one).
bool ProbeExclusive(const AnsiString& file) {
  // The name as the file system holds it, the one the export writes (file is the system's text).
  int fd = ::open(QFile::encodeName(FromGbk(file)).constData(), O_RDONLY);
  if (fd < 0) return false;
  // Device and inode together identify the file, whatever path or link another process opened it
  // by.
  struct stat own {};
  const bool known = ::fstat(fd, &own) == 0;
  ::close(fd);
  if (!known) return false;
  const pid_t self = ::getpid();
  namespace fs = std::filesystem;
  std::error_code ec;
  for (fs::directory_iterator proc("/proc", ec); !ec && proc != fs::directory_iterator(); proc.increment(ec)) {
    const std::string pid = proc->path().filename().string();
    // Only the all-digit entries of /proc are processes; the test also keeps stol from throwing on
    // a name such as meminfo.
    if (pid.empty() || !std::all_of(pid.begin(), pid.end(), [](char c) { return c >= '0' && c <= '9'; })) continue;
    if (std::stol(pid) == self) continue;
    // A process of another user, or one that has ended meanwhile, shows none.
    std::error_code fdEc;
    for (fs::directory_iterator fd(proc->path() / "fd", fdEc); !fdEc && fd != fs::directory_iterator(); fd.increment(fdEc)) {
      struct stat held {};
      if (::stat(fd->path().c_str(), &held) == 0 && held.st_dev == own.st_dev && held.st_ino == own.st_ino)
        return false;
    }
  }
  return true;
}

bool AskOverwrite(const AnsiString& file) {
  int answer = CurrentMessageService().Show(nullptr, "文件" + file + "已存在，是否覆盖？", "提示！", MessageKind::OkCancel);
  return answer == MessageOk;
}

void PrepareDialog(TSaveDialog* dialog, const AnsiString& name) {
  dialog->InitialDir = BaseFolder;
  dialog->FileName = name;
  dialog->Filter = "Excel files (*.csv)";
  dialog->DefaultExt = "csv";
}

}  // namespace

// The filter as the dialog shows it, in the system's language.
static QString ShownFilter(const AnsiString& filter) {
  QString shown = FromGbk(filter);
  shown.replace(u"Excel files"_s, u"Excel文件"_s);
  return shown;
}

bool TSaveDialog::Execute(QWidget* owner) {
  QString start = FromGbk(InitialDir.empty() ? FileName : InitialDir + "/" + FileName);
  // Qt's own overwrite question is off because the export functions ask theirs after adding the
  // extension, which can lead to a different, existing file.
  QString chosen = QFileDialog::getSaveFileName(owner, QString(), start, ShownFilter(Filter), nullptr,
                                                QFileDialog::DontConfirmOverwrite);
  if (chosen.isEmpty()) return false;
  FileName = ToGbk(chosen);
  return true;
}

TFileOpener SetFileOpener(TFileOpener opener) {
  // The caller gets the previous opener and can put it back; setting an empty one restores the
  // desktop's way.
  TFileOpener old = std::move(fileOpener);
  fileOpener = std::move(opener);
  return old;
}

void OpenWithDesktop(const AnsiString& file) {
  if (fileOpener) return fileOpener(file);
  // The desktop's opener, whose exit status says whether a program took the file (it may run as
  // long as that program does); without one, the desktop services' own answer.
  const QString opener = QStandardPaths::findExecutable(u"xdg-open"_s);
  if (opener.isEmpty()) {
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(FromGbk(file)))) SayNotOpened(file);
    return;
  }
  // Not owned: the program the file opens in outlives the terminal.
  auto* process = new QProcess();
  process->setProcessChannelMode(QProcess::ForwardedChannels);
  QObject::connect(process, &QProcess::finished, process, [process, file](int code, QProcess::ExitStatus status) {
    if (status != QProcess::NormalExit || code != 0) SayNotOpened(file);
    process->deleteLater();
  });
  QObject::connect(process, &QProcess::errorOccurred, process, [process, file](QProcess::ProcessError error) {
    // Qt emits no finished signal for a program that failed to start, so this handler must report
    // and delete. A crash does reach finished, and handling it here too would report it twice.
    if (error != QProcess::FailedToStart) return;
    SayNotOpened(file);
    process->deleteLater();
  });
  process->start(opener, {FromGbk(file)});
}

AnsiString EnsureCsvExtension(const AnsiString& name) {
  // The extension counts only at the end: a.CSV stays, a.txt becomes a.txt.csv.
  for (const char* ext : {".csv", ".CSV"}) {
    size_t at = name.find(ext);
    if (at != AnsiString::npos && at + 4 == name.size()) return name;
  }
  return name + ".csv";
}

AnsiString GridColumnCaption(const TXMLGrid* grid, const AnsiString& field) {
  const TXMLGridColumns& cols = grid->Columns();
  for (int i = 0; i < cols.Count(); ++i)
    if (cols[i]->FieldName == field) return cols[i]->Title()->Caption();
  return {};
}

std::vector<GridField> GridExportFields(const TXMLGrid* grid) {
  std::vector<GridField> out;
  const TXMLGridColumns& cols = grid->Columns();
  // Column 0 is left out of the export, as are columns whose caption is empty or only spaces.
  for (int i = 1; i < cols.Count(); ++i) {
    AnsiString caption = cols[i]->Title()->Caption();
    if (caption.find_first_not_of(' ') == AnsiString::npos) continue;
    out.push_back({cols[i]->ValueType(), cols[i]->FieldName});
  }
  return out;
}

void WriteRecordsCsv(const AnsiString& file, const std::vector<AnsiString>& records, const TXMLGrid* grid) {
  std::vector<GridField> fields = GridExportFields(grid);
  // If anything below throws, commit is not reached and the destructor drops the temporary file,
  // leaving an existing file as it was.
  QSaveFile out(FromGbk(file));
  if (!out.open(QIODevice::WriteOnly)) throw AppException("无法创建文件" + file);
  auto write = [&](const AnsiString& line) {
    AnsiString l = line + "\r\n";
    if (out.write(l.data(), static_cast<qint64>(l.size())) != static_cast<qint64>(l.size()))
      throw AppException("写文件失败:" + file);
  };
  AnsiString head;
  for (const GridField& f : fields) head += GridColumnCaption(grid, f.FieldName) + ",";
  write(head);
  for (const AnsiString& r : records) {
    mox::XmlString x(r);
    AnsiString line;
    // The tab lets a spreadsheet keep a value as text, where 000123 would otherwise show as 123. A
    // numeric 5 and a text 000123 give 5, a comma, 000123, a tab and a comma.
    for (const GridField& f : fields) line += x.GetAttribute(f.FieldName) + (f.ValueType == vtNumeric ? "," : "\t,");
    ReplaceNoCase(line, "&quot;", "＂");
    ReplaceNoCase(line, "&apos;", "'");
    ReplaceNoCase(line, "&gt;", ">");
    ReplaceNoCase(line, "&lt;", "<");
    ReplaceAll(line, "\r\n", "");
    // This must come last: &amp;lt; stands for the text &lt;, and decoding &amp; first would let
    // the step above turn it into a less-than sign.
    ReplaceNoCase(line, "&amp;", "&");
    write(line);
  }
  if (!out.commit()) throw AppException("写文件失败:" + file);
}

void ExportGridToCsv(QWidget* owner, TXMLGrid* grid, TSaveDialog* dialog, const AnsiString& name) {
  try {
    PrepareDialog(dialog, name);
    if (grid->IsEmpty()) {
      ShowInfoOwned(owner, "没有可导出的数据!");
      return;
    }
    if (!dialog->Execute(owner)) return;
    AnsiString file = EnsureCsvExtension(dialog->FileName);
    if (QFile::exists(FromGbk(file))) {
      // Probed before the question but reported only after OK, so Cancel brings no message about
      // another program. ExportRecordsToCsv refuses before it asks.
      bool probe = ProbeExclusive(file);
      if (AskOverwrite(file)) {
        if (!probe) {
          ShowInfoOwned(owner, "文件已被其它程序打开，导出失败!");
          return;
        }
        grid->ExportToFile(file, true);
        ShowInfoOwned(owner, "导出成功!");
      }
    } else {
      grid->ExportToFile(file, true);
      ShowInfoOwned(owner, "导出成功!");
    }
    OpenWithDesktop(file);
  } catch (const std::exception& e) {
    ShowError(ExceptionMessage(e));
  }
}

void ExportRecordsToCsv(QWidget* owner, TSaveDialog* dialog, const TXMLGrid* grid, const AnsiString& name,
                        std::vector<AnsiString> records) {
  try {
    if (records.empty()) {
      ShowInfoOwned(owner, "没有可以导出的数据!");
      return;
    }
    // A comma inside a value would start a new column, so 1,000 becomes 1;000. The records came by
    // value, so the caller's texts stay unchanged.
    for (AnsiString& r : records) ReplaceAll(r, ",", ";");
    PrepareDialog(dialog, name);
    dialog->NoChangeDir = true;
    if (!dialog->Execute(owner)) return;
    AnsiString file = EnsureCsvExtension(dialog->FileName);
    if (QFile::exists(FromGbk(file))) {
      if (!ProbeExclusive(file)) {
        ShowInfoOwned(owner, "文件已被其它程序打开，导出失败!");
        return;
      }
      if (AskOverwrite(file)) {
        // A failed write throws, so the success box is skipped and the catch below shows the
        // error.
        WriteRecordsCsv(file, records, grid);
        ShowInfoOwned(owner, "导出成功!");
      }
    } else {
      WriteRecordsCsv(file, records, grid);
      ShowInfoOwned(owner, "导出成功!");
    }
    OpenWithDesktop(file);
  } catch (const std::exception& e) {
    ShowError(ExceptionMessage(e));
  }
}
