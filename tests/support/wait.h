// Waiting in a test: on the condition the next step needs, never on a fixed time. The bound only
// guards against a hang; it is far beyond what a loaded two-core machine takes, so a test that
// meets it has failed, not run slowly.
#pragma once

#include <QCoreApplication>
#include <QThread>

#include <functional>

#include "wait_bound.h"

namespace testwait {

// Serves the calling thread's events (replies, marshalled calls, timers) until done() holds;
// false when it still does not after boundMs.
inline bool Until(const std::function<bool()>& done, int boundMs = kBoundMs) {
  return UntilServing(
      done,
      [] {
        if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
      },
      boundMs);
}

// Repeats act until done() holds, serving events for a moment between the tries: for a gesture
// that a widget may take only once it is ready (a dropped list that ignores the release of the
// click that opened it), however fast or slow the events come.
inline bool RepeatUntil(const std::function<void()>& act, const std::function<bool()>& done,
                        int boundMs = kBoundMs) {
  return UntilServing(
      done,
      [&] {
        act();
        Until(done, 200);
      },
      boundMs);
}

}  // namespace testwait
