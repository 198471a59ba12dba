// Acting on the modal window that a step opens, once it is up and ready. The step's requests
// wait for their replies with the terminal's timers running, so a zero timer set before the
// step fires while the request is still out, before the window is there; and a wait inside
// that timer would hold the request's wait up, which can only end after it. A timer that keeps
// looking acts once, when the window stands (a wait window does not count) and ready says
// that it shows what the test needs (or, past the wait bound, all the same: the act's checks
// then fail), and closes the window after the act if it still stands (an act that failed half
// way), so that the step goes on from there.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

#include "FormWait.h"
#include "wait.h"

class WhenModal {
 public:
  explicit WhenModal(std::function<void(QWidget*)> act, std::function<bool(QWidget*)> ready = {})
      : act_(std::move(act)), ready_(std::move(ready)) {
    QObject::connect(&look_, &QTimer::timeout, [this] {
      QWidget* m = QApplication::activeModalWidget();
      if (!m || !m->isVisible() || qobject_cast<TFormWait*>(m)) return;
      if (ready_ && !ready_(m) && since_.elapsed() < testwait::kBoundMs) return;
      look_.stop();
      seen_ = true;
      QPointer<QWidget> window(m);
      act_(m);
      if (window && window->isVisible()) window->close();
    });
    since_.start();
    look_.start(5);
  }
  // Whether the window came and was acted on.
  bool Seen() const { return seen_; }

 private:
  std::function<void(QWidget*)> act_;
  std::function<bool(QWidget*)> ready_;
  QTimer look_;
  QElapsedTimer since_;
  bool seen_ = false;
};
