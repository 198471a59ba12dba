/*
 * Holds the process-wide launcher in one slot, which starts with a DetachedLauncher and is never
 * left null by SetProgramLauncher.
 */
#include "Launcher.h"

#include <QDir>
#include <QProcess>
#include <QStringList>

#include "gbk.h"

namespace {
std::shared_ptr<ProgramLauncher>& Slot() {
  static std::shared_ptr<ProgramLauncher> launcher = std::make_shared<DetachedLauncher>();
  return launcher;
}
}  // namespace

bool DetachedLauncher::Start(const AnsiString& program, const std::vector<AnsiString>& arguments) {
  QString path = FromGbk(program);
  // A bare name would otherwise be searched for along the system's path.
  if (!QDir::isAbsolutePath(path)) return false;
  QStringList args;
  for (const AnsiString& a : arguments) args << FromGbk(a);
  return QProcess::startDetached(path, args);
}

std::shared_ptr<ProgramLauncher> SetProgramLauncher(std::shared_ptr<ProgramLauncher> launcher) {
  std::shared_ptr<ProgramLauncher> previous = Slot();
  Slot() = launcher ? std::move(launcher) : std::make_shared<DetachedLauncher>();
  return previous;
}

// The reference holds only while the slot or another owner keeps that launcher.
ProgramLauncher& CurrentProgramLauncher() { return *Slot(); }
