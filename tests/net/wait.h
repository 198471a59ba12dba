// Waits for a condition while the main thread keeps handling events (replies, marshalled calls).
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include "../support/wait.h"
#include "Synchronizer.h"

template <class Pred>
bool WaitUntil(Pred pred, int ms = testwait::kBoundMs) {
  return testwait::Until(pred, ms);
}

// Serves events until a worker's call to the main thread arrives, and shuts the marshalling down
// at that moment, before the call runs: the worker is then waiting for a main thread that no
// longer handles its calls.
inline void ShutdownWhenACallArrives() {
  struct Filter : QObject {
    bool arrived = false;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::User && !arrived) {
        arrived = true;
        TSynchronizer::Shutdown();
      }
      return false;
    }
  } filter;
  QCoreApplication::instance()->installEventFilter(&filter);
  testwait::Until([&] { return filter.arrived; });
  QCoreApplication::instance()->removeEventFilter(&filter);
}
