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
#include <sys/file.h>
#include <unistd.h>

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

// An exclusive probe of an existing file: false when another program holds it.
bool ProbeExclusive(const AnsiString& file) {
  int fd = ::open(file.c_str(), O_RDONLY);
  if (fd < 0) return false;
  bool ok = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  ::close(fd);
  return ok;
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

bool TSaveDialog::Execute(QWidget* owner) {
  QString start = FromGbk(InitialDir.empty() ? FileName : InitialDir + "/" + FileName);
  QString chosen = QFileDialog::getSaveFileName(owner, QString(), start, FromGbk(Filter), nullptr,
                                                QFileDialog::DontConfirmOverwrite);
  if (chosen.isEmpty()) return false;
  FileName = ToGbk(chosen);
  return true;
}

TFileOpener SetFileOpener(TFileOpener opener) {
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
    if (error != QProcess::FailedToStart) return;
    SayNotOpened(file);
    process->deleteLater();
  });
  process->start(opener, {FromGbk(file)});
}

AnsiString EnsureCsvExtension(const AnsiString& name) {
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
  for (int i = 1; i < cols.Count(); ++i) {
    AnsiString caption = cols[i]->Title()->Caption();
    if (caption.find_first_not_of(' ') == AnsiString::npos) continue;
    out.push_back({cols[i]->ValueType(), cols[i]->FieldName});
  }
  return out;
}

void WriteRecordsCsv(const AnsiString& file, const std::vector<AnsiString>& records, const TXMLGrid* grid) {
  std::vector<GridField> fields = GridExportFields(grid);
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
    for (const GridField& f : fields) line += x.GetAttribute(f.FieldName) + (f.ValueType == vtNumeric ? "," : "\t,");
    ReplaceNoCase(line, "&quot;", "＂");
    ReplaceNoCase(line, "&apos;", "'");
    ReplaceNoCase(line, "&gt;", ">");
    ReplaceNoCase(line, "&lt;", "<");
    ReplaceAll(line, "\r\n", "");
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
