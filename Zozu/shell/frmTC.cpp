/*
 * Counts ten seconds down in a modal dialog and then calls back to close the terminal.
 * ShowExitCountdown creates the dialog, starts its timer and waits in RunModal; timeTimer ends it
 * through btn_commitClick, the same route the button takes.
 */
#include "frmTC.h"

#include <QPointer>
#include <QProgressBar>
#include <QTimer>

#include <string>

#include "Controls.h"
#include "Messages.h"

namespace {
// Turns null by itself when the dialog is destroyed, so it cannot dangle.
QPointer<TTCForm> current;
}

std::function<void(TTCForm&)> TTCForm::RunModal = [](TTCForm& f) { f.ShowModal(); };

TTCForm::TTCForm(QWidget* owner) : TbaseForm(owner) {
  setObjectName(QStringLiteral("TCForm"));
  SetCaption("退出");
  lb_hint = new TLabel(ImagePanel1, "lb_hint");
  lb_hint->setGeometry(16, 12, 319, 36);
  lb_hint->setWordWrap(true);
  lb_time = new TLabel(ImagePanel1, "lb_time");
  lb_time->setGeometry(16, 52, 200, 16);
  PB = new QProgressBar(ImagePanel1);
  PB->setObjectName(QStringLiteral("PB"));
  PB->setRange(0, 10);
  PB->setValue(0);
  PB->setTextVisible(false);
  PB->setGeometry(16, 72, 200, 16);
  btn_close->setVisible(false);
  time = new QTimer(this);
  time->setInterval(1000);
  connect(time, &QTimer::timeout, this, [this] { Guard(this, [this] { timeTimer(); }); });
  resize(354, 119);
}

void TTCForm::FormShow(QObject* Sender) {
  lb_hint->SetCaption(Message);
  setVisible(true);
  TbaseForm::FormShow(Sender);
}

void TTCForm::timeTimer() {
  PB->setValue(PB->value() + 1);
  // The first tick shows 9 seconds left, the tenth shows 0 and closes the dialog.
  lb_time->SetCaption("剩余时间：" + std::to_string(10 - PB->value()) + " 秒");
  if (PB->value() >= PB->maximum()) btn_commitClick(this);
}

void TTCForm::btn_commitClick(QObject*) {
  time->stop();
  close();
}

void ShowExitCountdown(const AnsiString& message, const std::function<void()>& closeTerminal) {
  // The modal loop still delivers events, so a second call can arrive during it; that call returns
  // without running its own closeTerminal.
  if (current) return;
  QPointer<TTCForm> form = new TTCForm(nullptr);
  current = form;
  form->Message = message;
  form->time->start();
  TTCForm::RunModal(*form);
  current = nullptr;
  // Closing frees the dialog; one that ended otherwise goes the same way.
  if (form) {
    form->time->stop();
    form->deleteLater();
  }
  if (closeTerminal) closeTerminal();
}

TTCForm* CurrentExitCountdown() { return current.data(); }
