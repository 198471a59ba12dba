#include "Ownership.h"

#include <QMessageBox>
#include <QWidget>

void OwnWindow(QWidget* w, QWidget* owner) {
  if (w == nullptr || !w->isWindow()) return;
  owner = owner ? owner->window() : nullptr;
  QWidget* parent = w->parentWidget() ? w->parentWidget() : owner;
  if (parent == w) parent = nullptr;
  Qt::WindowFlags flags = w->windowFlags() & ~Qt::WindowStaysOnTopHint;
  // A plain top-level window is not one the window system keeps above another: a dialog is.
  if (parent && w->windowType() == Qt::Window)
    flags = (flags & ~Qt::WindowType_Mask) | Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
            Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;
  if (parent == w->parentWidget() && flags == w->windowFlags()) return;
  const bool shown = w->isVisible();
  w->setParent(parent, flags);
  if (shown) w->show();
}

void HandOverOwnedWindows(QWidget* w) {
  if (w == nullptr) return;
  QWidget* heir = w->parentWidget() ? w->parentWidget()->window() : nullptr;
  for (QObject* child : w->children()) {
    auto* owned = qobject_cast<QWidget*>(child);
    if (owned == nullptr || !owned->isWindow() || qobject_cast<QMessageBox*>(owned) ||
        owned->windowType() == Qt::Popup || owned->windowType() == Qt::ToolTip)
      continue;
    const bool shown = owned->isVisible();
    owned->setParent(heir, owned->windowFlags());
    if (shown) owned->show();
  }
}

void BringWindowForward(QWidget* w) {
  if (w == nullptr) return;
  if (w->windowState() & Qt::WindowMinimized) w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
  w->show();
  w->raise();
  w->activateWindow();
}
