// The modal window shown while a request sent by SendForm is under way. Showing it starts the
// request; the client closes it on the reply or a failure; its own timer closes it when
// nothing arrives in time. The user cannot close it.
#pragma once

#include <QDialog>

#include "AnsiString.h"

class QLabel;
class QTimer;
class THttpClient;
class TImagePanel;

class TFormWait : public QDialog {
  Q_OBJECT
 public:
  explicit TFormWait(QWidget* parent = nullptr);

  THttpClient* Client = nullptr;
  AnsiString Url;
  AnsiString Msg;
  bool TimedOut = false;
  bool Replied = false;

  void CloseWait();
  void SetTexts(const AnsiString& caption, const AnsiString& text);
  QString InfoText() const;
  int TimeoutMs() const;

  // Added to the client's transport timeout for the window's own; 20 s, lowered by tests.
  static int ExtraWaitMs;

  TImagePanel* ImagePanel1;
  QLabel* lblInfo;
  QTimer* timeoutTimer;

 public slots:
  void reject() override;

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void FormShow();
  void timeoutTimerTimer();
};
