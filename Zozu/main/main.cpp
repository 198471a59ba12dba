// Program start: the base folder with tmp/ and data/, the application object with Qt's Chinese
// texts, the main window with its login, and the message loop.
#include <QApplication>
#include <QDir>

#include "DeskFont.h"
#include "HttpClient.h"
#include "HttpParameter.h"
#include "Messages.h"
#include "ShellSettings.h"
#include "Synchronizer.h"
#include "frmMain.h"
#include "gbk.h"

using namespace Qt::StringLiterals;

int main(int argc, char** argv) {
  // Qt's own dialogs (the file dialogs' dates) write times as the system's locale does: the
  // terminal's language is Chinese, whatever the desktop's.
  if (qEnvironmentVariableIsEmpty("LC_ALL")) qputenv("LC_TIME", "zh_CN.UTF-8");
  QApplication app(argc, argv);
  QApplication::setApplicationName(u"Ambrel-交易端"_s);
  QApplication::setApplicationVersion(FromGbk(VersionText()));
  // Qt's own dialogs and buttons speak Chinese as the terminal does.
  InstallQtTranslations();
  // The desk's font.
  UseDeskDefaults();
  int rc = 0;
  try {
    BaseFolder = ToGbk(QDir::currentPath());
    DataFolder = BaseFolder;
    LoadShellSettings(BaseFolder);
    {
      TMainForm form;
      SetApplicationWindow(&form);
      // The login hand-off shows the main window, maximised (as the loop's first event).
      if (form.loginOk) rc = QApplication::exec();
      SetApplicationWindow(nullptr);
    }
  } catch (const std::exception& e) {
    ShowException(e);
  } catch (...) {
    ShowErrorText("");
  }
  TSynchronizer::Shutdown();
  THttpClient::WaitForStoppedSessions();
  return rc;
}
