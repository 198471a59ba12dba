/*
 * Runs one request behind a modal window: showing it queues FormShow, which resets the flags,
 * starts the timer and has the client send. The wait ends through CloseWait or through the timer,
 * and Replied or TimedOut must be set before the close, since closeEvent and reject refuse it
 * otherwise.
 */
#include "FormWait.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

#include "Colors.h"
#include "HttpClient.h"
#include "ImagePanel.h"
#include "gbk.h"

using namespace Qt::StringLiterals;

int TFormWait::ExtraWaitMs = 20000;

TFormWait::TFormWait(QWidget* parent) : QDialog(parent) {
  setWindowTitle(u"信息"_s);
  // Above the window that waits, which owns it (never above every window of the desktop).
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setCursor(Qt::WaitCursor);
  setFixedSize(384, 51);
  // 13691358 is 0xD0E9DE in BGR order: red 222, green 233, blue 208.
  const QColor face = ColorFromTColor(13691358);
  ImagePanel1 = new TImagePanel(this);
  ImagePanel1->setGeometry(0, 0, 384, 51);
  ImagePanel1->SetColor(face);
  ImagePanel1->Border0.SetColor(ColorFromTColor(11194542));
  ImagePanel1->Border0.SetWidth(2);
  ImagePanel1->Border1.SetColor(ColorFromTColor(11194542));
  ImagePanel1->Border1.SetWidth(1);
  ImagePanel1->Border1.SetSpace(3);
  auto* Animate1 = new QProgressBar(ImagePanel1);
  Animate1->setObjectName("Animate1");
  Animate1->setGeometry(40, 8, 41, 33);
  Animate1->setRange(0, 0);  // busy
  Animate1->setTextVisible(false);
  lblInfo = new QLabel(u"正在发送中，请稍候。。。"_s, ImagePanel1);
  lblInfo->setObjectName("lblInfo");
  lblInfo->setGeometry(120, 16, 257, 20);
  timeoutTimer = new QTimer(this);
  timeoutTimer->setSingleShot(false);
  connect(timeoutTimer, &QTimer::timeout, this, &TFormWait::timeoutTimerTimer);
}

void TFormWait::SetTexts(const AnsiString& caption, const AnsiString& text) {
  setWindowTitle(FromGbk(caption));
  lblInfo->setText(FromGbk(text));
}

QString TFormWait::InfoText() const { return lblInfo->text(); }

// With a transport timeout of 90 s and the usual extra 20000 ms this gives 110000 ms, so the
// transport's own timeout can report first.
int TFormWait::TimeoutMs() const { return (Client ? Client->TimeoutSec : 90) * 1000 + ExtraWaitMs; }

void TFormWait::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // The request starts once the window is up and its modal loop runs.
  QTimer::singleShot(0, this, &TFormWait::FormShow);
}

void TFormWait::FormShow() {
  // Flags left from an earlier showing would let the user close the window during the new request.
  Replied = false;
  TimedOut = false;
  timeoutTimer->setInterval(std::max(1, TimeoutMs()));
  // The timer starts before Send because Send can fail at once and call CloseWait; started
  // afterwards, it would run on for a window already closed.
  timeoutTimer->start();
  if (Client) Client->Send(Url, Msg);
}

void TFormWait::CloseWait() {
  timeoutTimer->stop();
  close();
}

void TFormWait::timeoutTimerTimer() {
  timeoutTimer->stop();
  if (!Replied) {
    TimedOut = true;
    close();
  }
}

// Escape arrives here without a close event, and QDialog::closeEvent calls reject in turn, so both
// handlers test the same flags.
void TFormWait::reject() {
  if (Replied || TimedOut) QDialog::reject();
}

void TFormWait::closeEvent(QCloseEvent* e) {
  if (!(Replied || TimedOut)) {
    e->ignore();
    return;
  }
  timeoutTimer->stop();
  // A window that timed out is freed by the client that showed it; otherwise it frees itself.
  if (!TimedOut) deleteLater();
  QDialog::closeEvent(e);
}
