// The application-wide hooks of the main window: the shortcut Ctrl+Alt+Z for the market
// window, the dropping of repeated mouse moves, the stay-on-top windows brought forward again
// when the application becomes active, and the message boxes above those windows. One event
// filter on the application object sees every event before its receiver does.
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QWindow>

#include <vector>

#include "frmMain.h"

class TAppHooks : public QObject {
 public:
  explicit TAppHooks(TMainForm* form) : QObject(form), form_(form) { qApp->installEventFilter(this); }
  ~TAppHooks() override {
    if (qApp) qApp->removeEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    switch (e->type()) {
      case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(e);
        return form_->HandleShortCut(k->key(), k->modifiers());
      }
      case QEvent::MouseMove: {
        auto* m = static_cast<QMouseEvent*>(e);
        // A move handed on from a child to its parent is the same move: only a new one counts.
        if (m->timestamp() == lastMove_ && m->timestamp() != 0) return false;
        lastMove_ = m->timestamp();
        const QPoint at = m->globalPosition().toPoint();
        if (at.x() == form_->lastMouseX && at.y() == form_->lastMouseY) return true;
        form_->lastMouseX = at.x();
        form_->lastMouseY = at.y();
        return false;
      }
      case QEvent::ApplicationActivate:
        if (watched == qApp) form_->WMActivateApp(true);
        return false;
      case QEvent::Show:
        if (auto* box = qobject_cast<QMessageBox*>(watched); box && box->isWindow()) BoxUp(box);
        return false;
      case QEvent::Hide:
        if (auto* box = qobject_cast<QMessageBox*>(watched); box && box->isWindow()) BoxDown(box);
        return false;
      default:
        return false;
    }
  }

 private:
  // While a message box is up, the windows that stay on top stand back (as the class library's
  // message box had them stand), so that the box is above them whatever the window manager does
  // with dialogs; the box comes forward with the keyboard. They stay on top again after the
  // last box.
  void BoxUp(QMessageBox* box) {
    boxes_.push_back(box);
    for (QWidget* w : QApplication::topLevelWidgets()) {
      QWindow* handle = w->windowHandle();
      if (w == box || !w->isVisible() || handle == nullptr || !(handle->flags() & Qt::WindowStaysOnTopHint) ||
          qobject_cast<QMessageBox*>(w))
        continue;
      handle->setFlags(handle->flags() & ~Qt::WindowStaysOnTopHint);
      backed_.push_back(w);
    }
    box->raise();
    box->activateWindow();
  }
  void BoxDown(QMessageBox* box) {
    std::erase_if(boxes_, [box](const QPointer<QMessageBox>& b) { return b.isNull() || b == box; });
    if (!boxes_.empty()) return;
    for (const QPointer<QWidget>& w : backed_)
      if (w && w->windowHandle()) w->windowHandle()->setFlags(w->windowHandle()->flags() | Qt::WindowStaysOnTopHint);
    backed_.clear();
  }
  TMainForm* form_;
  quint64 lastMove_ = 0;
  std::vector<QPointer<QMessageBox>> boxes_;
  std::vector<QPointer<QWidget>> backed_;
};

void TMainForm::InstallAppHooks() {
  if (hooks_ == nullptr) hooks_ = new TAppHooks(this);
}

bool TMainForm::HandleShortCut(int key, Qt::KeyboardModifiers modifiers) {
  const auto held = modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
  if (key != Qt::Key_Z || held != (Qt::ControlModifier | Qt::AltModifier)) return false;
  QWidget* market = ResidentWindow("TTradeForm");
  if (market == nullptr) return false;
  market->show();
  market->raise();
  market->activateWindow();
  market->setFocus();
  if (market->windowState() & Qt::WindowMaximized)
    market->setWindowState(market->windowState() & ~Qt::WindowMaximized);
  else
    market->setWindowState((market->windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
  return true;
}

void TMainForm::WMActivateApp(bool active) {
  if (!active || inModalBox) return;
  // The stay-on-top windows of the application come forward again.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && (w->windowFlags() & Qt::WindowStaysOnTopHint)) w->raise();
}
