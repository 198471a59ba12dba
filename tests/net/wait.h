// Waits for a condition while the main thread keeps handling events (replies, marshalled calls).
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

template <class Pred>
bool WaitUntil(Pred pred, int ms = 5000) {
  QElapsedTimer t;
  t.start();
  while (!pred()) {
    if (t.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(1);
  }
  return true;
}
