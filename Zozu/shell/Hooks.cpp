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

#include <algorithm>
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
      case QEvent::WindowActivate:
        if (auto* w = qobject_cast<QWidget*>(watched); w && w->isWindow()) Activated(w);
        // The window manager raises the box's owner with the box (the main window, as a rule):
        // the windows standing back come above it again, in sight and drawn beneath the box.
        if (auto* box = qobject_cast<QMessageBox*>(watched); box && box->isWindow() && !boxes_.empty())
          for (const QPointer<QWidget>& w : backed_)
            if (w && w->isVisible()) w->raise();
        return false;
      default:
        return false;
    }
  }

 public:
  // The visible top-level windows from the one the trader used longest ago to the one he used
  // last, which is how the window manager has stacked them: windows never activated come first.
  // (The application's own list of top-level windows is in no particular order.)
  std::vector<QWidget*> InStackingOrder() const {
    std::vector<QWidget*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && std::find(order_.begin(), order_.end(), w) == order_.end()) out.push_back(w);
    for (const QPointer<QWidget>& w : order_)
      if (w && w->isVisible()) out.push_back(w);
    return out;
  }

 private:
  void Activated(QWidget* w) {
    std::erase_if(order_, [w](const QPointer<QWidget>& o) { return o.isNull() || o == w; });
    order_.push_back(w);
  }
  // While a message box is up, the windows that stay on top stand back (as the class library's
  // message box had them stand), so that the box is above them whatever the window manager does
  // with dialogs; the box comes forward with the keyboard. They stay on top again after the
  // last box.
  void BoxUp(QMessageBox* box) {
    // The window the box is about: its owner, else the window that was in front when it came.
    if (boxes_.empty()) {
      QWidget* owner = box->parentWidget() ? box->parentWidget()->window() : QApplication::activeWindow();
      front_ = owner && owner != box && !qobject_cast<QMessageBox*>(owner) ? owner : nullptr;
    }
    boxes_.push_back(box);
    for (QWidget* w : InStackingOrder()) {
      QWindow* handle = w->windowHandle();
      if (w == box || !w->isVisible() || handle == nullptr || !(handle->flags() & Qt::WindowStaysOnTopHint) ||
          qobject_cast<QMessageBox*>(w))
        continue;
      handle->setFlags(handle->flags() & ~Qt::WindowStaysOnTopHint);
      // Still above the main window, in sight and drawn beneath the box, in the order they stood.
      w->raise();
      backed_.push_back(w);
    }
    box->raise();
    box->activateWindow();
  }
  void BoxDown(QMessageBox* box) {
    std::erase_if(boxes_, [box](const QPointer<QMessageBox>& b) { return b.isNull() || b == box; });
    if (!boxes_.empty()) return;
    // Back on top in the order they stood, so that the trader finds his windows as he left them.
    for (const QPointer<QWidget>& w : backed_)
      if (w && w->windowHandle() && w != front_)
        w->windowHandle()->setFlags(w->windowHandle()->flags() | Qt::WindowStaysOnTopHint);
    // The window the box was about comes back in front of them, with the keyboard: the trader
    // goes on where he was.
    if (front_ && front_->isVisible()) {
      if (std::find(backed_.begin(), backed_.end(), front_) != backed_.end() && front_->windowHandle())
        front_->windowHandle()->setFlags(front_->windowHandle()->flags() | Qt::WindowStaysOnTopHint);
      front_->raise();
      front_->activateWindow();
    }
    backed_.clear();
    front_ = nullptr;
  }
  TMainForm* form_;
  quint64 lastMove_ = 0;
  std::vector<QPointer<QMessageBox>> boxes_;
  std::vector<QPointer<QWidget>> backed_;
  QPointer<QWidget> front_;
  std::vector<QPointer<QWidget>> order_;  // top-level windows by their last activation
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
  // The stay-on-top windows of the application come forward again, in the order they stood.
  if (hooks_ == nullptr) return;
  for (QWidget* w : hooks_->InStackingOrder())
    if (w->isVisible() && (w->windowFlags() & Qt::WindowStaysOnTopHint)) w->raise();
}
