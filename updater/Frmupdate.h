// The updater's window: derives the setup program from the terminal's path, starts it and ends.
#pragma once
#include <QDialog>
#include <QStringList>

// The setup program for the terminal path: "setup" + its lower-cased file name, in folder
// (the folder of the terminal's path when folder is empty). Absolute when either is absolute.
QString SetupProgramPath(const QString& terminalPath, const QString& folder);

// Starts program detached, by absolute path, without a shell; tests replace it.
using StartProgramFn = bool (*)(const QString& program);
extern StartProgramFn StartProgram;

class TTUpdateForm : public QDialog {
  Q_OBJECT
 public:
  // arguments: the program's arguments after its own name.
  explicit TTUpdateForm(const QStringList& arguments, QWidget* owner = nullptr);
  QString Path;      // the lower-cased terminal path
  QString FileName;  // the file name derived from it
  QString Started;   // the program started
};
