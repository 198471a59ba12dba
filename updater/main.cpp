// The updater: started by the terminal with the terminal's path (and the folder into which it
// downloaded the setup program); starts the setup program and ends.
#include <QApplication>

#include "Frmupdate.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationVersion(QStringLiteral(RENVIK_VERSION_TEXT));
  QStringList args = QApplication::arguments();
  args.removeFirst();
  TTUpdateForm form(args);
  form.show();
  QApplication::exec();
  return 0;
}
