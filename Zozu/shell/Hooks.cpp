// The application-wide hooks of the main window: the shortcut Ctrl+Alt+Z for the market
// window, and the dropping of repeated mouse moves. One event
// filter on the application object sees every event before its receiver does. The stacking of
// the windows and boxes is the window system's, by their owners (Ownership.h).
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include "frmMain.h"

class TAppHooks : public QObject {
 public:
  explicit TAppHooks(TMainForm* form) : QObject(form), form_(form) { qApp->installEventFilter(this); }
  ~TAppHooks() override {
    if (qApp) qApp->removeEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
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
      default:
        return false;
    }
  }

 private:
  TMainForm* form_;
  quint64 lastMove_ = 0;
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
