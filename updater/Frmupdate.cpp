#include "Frmupdate.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

using namespace Qt::StringLiterals;

static bool StartDetached(const QString& program) {
  if (!QDir::isAbsolutePath(program)) return false;
  return QProcess::startDetached(program, {});
}
StartProgramFn StartProgram = StartDetached;

QString SetupProgramPath(const QString& terminalPath, const QString& folder) {
  QString lower = terminalPath.toLower();
  int slash = std::max(lower.lastIndexOf(u'/'), lower.lastIndexOf(u'\\'));
  QString name = slash < 0 ? lower : lower.mid(slash + 1);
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
  Started = SetupProgramPath(path, arguments.value(1));
  StartProgram(Started);
  QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
}
