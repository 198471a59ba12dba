// Waiting in a test: on the condition the next step needs, never on a fixed time. The bound only
// guards against a hang; it is far beyond what a loaded two-core machine takes, so a test that
// meets it has failed, not run slowly.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <functional>

namespace testwait {

// How long a wait may last before the test calls it a hang.
inline constexpr int kBoundMs = 60000;

// Serves the calling thread's events (replies, marshalled calls, timers) until done() holds;
// false when it still does not after boundMs.
inline bool Until(const std::function<bool()>& done, int boundMs = kBoundMs) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > boundMs) return done();
    if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(1);
  }
  return true;
}

// Repeats act until done() holds, serving events for a moment between the tries: for a gesture
// that a widget may take only once it is ready (a dropped list that ignores the release of the
// click that opened it), however fast or slow the events come.
inline bool RepeatUntil(const std::function<void()>& act, const std::function<bool()>& done,
                        int boundMs = kBoundMs) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > boundMs) return done();
    act();
    Until(done, 200);
  }
  return true;
}

}  // namespace testwait
