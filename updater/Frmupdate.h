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

// Tells the trader why the setup program was not started; tests record it instead.
using TellFn = void (*)(const QString& text);
extern TellFn Tell;

// The text shown when the setup program is not the whole download.
extern const char16_t* const kIncompleteSetup;
// The text shown, followed by the program's path, when the setup program does not start.
extern const char16_t* const kSetupNotStarted;

// Whether the file at path is the whole download the terminal made: a file that is there, with
// the size given (a decimal byte count) and, when one is given, the MD5 digest (hexadecimal,
// either case). An empty size or digest is not checked; a file of no bytes is never whole.
bool WholeDownload(const QString& path, const QString& size, const QString& digest);

class TTUpdateForm : public QDialog {
  Q_OBJECT
 public:
  // arguments: the program's arguments after its own name: the terminal's path, the folder it
  // downloaded into, the download's size and its MD5 digest.
  explicit TTUpdateForm(const QStringList& arguments, QWidget* owner = nullptr);
  QString Path;      // the lower-cased terminal path
  QString FileName;  // the file name derived from it
  QString Started;   // the program started; empty when none was (not the whole download, or it did not start)
};
