/*
 * Finds the setup program beside the terminal or in a given folder, checks it against the expected
 * size and MD5 digest, and starts it. The form's constructor does all of this before the main
 * event loop runs, then queues the program's end. Starting and telling go through replaceable
 * function pointers, so the constructor never calls the process or message box functions directly.
 */
#include "Frmupdate.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QTimer>

using namespace Qt::StringLiterals;

static bool StartDetached(const QString& program) {
  // A bare name would be looked up on the search path, so another program could start.
  if (!QDir::isAbsolutePath(program)) return false;
  return QProcess::startDetached(program, {});
}
StartProgramFn StartProgram = StartDetached;

static void TellInBox(const QString& text) {
  QMessageBox box(QMessageBox::Warning, u"客户端更新程序"_s, text, QMessageBox::Ok);
  box.button(QMessageBox::Ok)->setText(u"确定"_s);  // as every box of the terminal answers
  box.exec();
}
TellFn Tell = TellInBox;

const char16_t* const kIncompleteSetup = u"下载的客户端安装程序不完整，未能安装，请手动下载。";
const char16_t* const kSetupNotStarted = u"客户端安装程序未能启动，请手动运行：";

bool WholeDownload(const QString& path, const QString& size, const QString& digest) {
  const QFileInfo info(path);
  if (!info.isFile() || info.size() <= 0) return false;
  if (!size.isEmpty()) {
    bool ok = false;
    const qint64 expected = size.toLongLong(&ok);
    if (!ok || expected != info.size()) return false;
  }
  if (digest.isEmpty()) return true;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  QCryptographicHash md5(QCryptographicHash::Md5);
  // Reads to the end of the file in pieces; a read error makes the download count as not whole.
  if (!md5.addData(&file)) return false;
  return QString::fromLatin1(md5.result().toHex()).compare(digest.trimmed(), Qt::CaseInsensitive) == 0;
}

QString SetupProgramPath(const QString& terminalPath, const QString& folder) {
  QString lower = terminalPath.toLower();
  int slash = std::max(lower.lastIndexOf(u'/'), lower.lastIndexOf(u'\\'));
  QString name = slash < 0 ? lower : lower.mid(slash + 1);
  // The folder is cut from the path as given, so only the file name is lower-cased:
  // C:/App/Term.exe with no folder gives C:/App/setupterm.exe.
  QString dir = folder;
  if (dir.isEmpty() && slash >= 0) dir = terminalPath.left(slash);
  if (dir.isEmpty()) dir = QCoreApplication::applicationDirPath();
  return QDir(dir).absoluteFilePath(u"setup"_s + name);
}

TTUpdateForm::TTUpdateForm(const QStringList& arguments, QWidget* owner) : QDialog(owner) {
  setWindowTitle(u"客户端更新程序"_s);
  resize(115, 11);
  QString path = arguments.value(0);
  Path = path.toLower();
  int slash = std::max(Path.lastIndexOf(u'/'), Path.lastIndexOf(u'\\'));
  FileName = slash < 0 ? Path : Path.mid(slash + 1);
  const QString setup = SetupProgramPath(path, arguments.value(1));
  // Only the whole download is run: a cut or changed program is never started.
  if (WholeDownload(setup, arguments.value(2), arguments.value(3))) {
    Started = setup;
    // A program that does not start is said, never left to a program that ends without a word.
    if (!StartProgram(Started)) {
      Tell(QString::fromUtf16(kSetupNotStarted) + QDir::toNativeSeparators(setup));
      Started.clear();
    }
  } else {
    Tell(QString::fromUtf16(kIncompleteSetup));
  }
  // Queued last, since a message box runs its own event loop, which would take an earlier quit and
  // close the box unread.
  QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
}
