// The exit countdown: a small stay-on-top dialog that shows why the terminal is closing and
// counts ten seconds down before it closes; "确定(&O)" closes it at once. The main window shows
// it when the server ends the session or the market closes, then closes itself unasked.
#pragma once
#include <functional>

#include "AnsiString.h"
#include "baseForm.h"

class QProgressBar;
class QTimer;
class TLabel;

class TTCForm : public TbaseForm {
  Q_OBJECT
 public:
  explicit TTCForm(QWidget* owner = nullptr);

  TLabel* lb_hint;
  TLabel* lb_time;
  QProgressBar* PB;
  QTimer* time;  // one tick a second, stopped until the countdown starts
  AnsiString Message;

  void FormShow(QObject* Sender) override;
  // One second: advances the bar, shows the time left, closes the dialog after the tenth.
  void timeTimer();
  void btn_commitClick(QObject* Sender) override;

  // Runs the dialog modally (tests replace it).
  static std::function<void(TTCForm&)> RunModal;
};

// Shows the countdown with the message and, when it has ended, calls closeTerminal (the main
// window clears its close question and closes). Does nothing while a countdown is shown.
void ShowExitCountdown(const AnsiString& message, const std::function<void()>& closeTerminal);
// The countdown dialog being shown, or null.
TTCForm* CurrentExitCountdown();
