// The version check, the hand-over to the updater, and the print-template refresh.
#pragma once
#include <QDialog>
#include <functional>
#include "AnsiString.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class THttpClient;

enum class VersionResult { Same, Newer, NoText };

// Asks the server for its version text (POST to "jyapp.ver") and compares it with the
// terminal's. Request failures pass to the caller.
VersionResult CheckVersion(QObject* owner, const AnsiString& server, int port);

// "?" and a random number, so that no cache answers a download.
AnsiString RandomQuery();

// The name of the setup program that the updater starts: "setup" + the lower-cased file name.
AnsiString SetupProgramName(const AnsiString& exeFileName);

// The size (decimal bytes) and MD5 digest (lower-case hexadecimal) of a downloaded file that
// holds bytes; false for a file that is missing or empty.
bool DownloadFingerprint(const AnsiString& file, AnsiString& size, AnsiString& digest);

// The update window: downloads the setup program of the new version, starts the updater and
// ends the terminal.
class TUpdate : public QDialog {
  Q_OBJECT
 public:
  explicit TUpdate(QWidget* owner = nullptr);
  AnsiString ExeName;
  AnsiString SrvAddr, SrvPort;
  int Countdown = 5;
  // The seconds before the download starts by itself (0: at once; tests).
  static int InitialCountdown;
  // Ends the terminal after the hand-over (tests record it instead).
  static std::function<void()> EndProgram;

  QProgressBar* pb1;
  QLabel* lbl1;
  QLabel* lbl2;
  QPushButton* btnUpload;
  QTimer* tmr1;
  THttpClient* http;

  void tmr1Timer();
  void btnUploadClick();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void EndApplication();
  bool started_ = false;
};
