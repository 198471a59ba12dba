// The keep-alive thread: while the terminal is logged in it sends the keep-alive request on
// its own thread, with its own event loop, timer and client, every IntervalMs (20 s).
#pragma once

#include <QThread>

#include <atomic>
#include <memory>

#include "AnsiString.h"

class QObject;
class QTimer;
class THttpClient;

// Waits until the thread has ended. On the main thread it keeps running the calls that the
// worker hands to the main thread meanwhile, so that a worker in the middle of a request can
// finish it; after TSynchronizer::Shutdown those calls are released without running.
void JoinWorkerThread(QThread& thread);

class TThreadAlive : public QThread {
  Q_OBJECT
 public:
  TThreadAlive();
  // Ends the thread (as Quit) and waits for it.
  ~TThreadAlive() override;

  // Settings, read when the thread starts.
  int IntervalMs = 20000;
  int TimeoutSec = 90;

  // Ends the message loop (the request under way is completed first) and waits for the thread.
  void Quit();
  // Keep-alive requests sent so far.
  int Sent() const { return sent_; }

 protected:
  void run() override;

 private:
  void KeepAliveTimer();
  void ShowFailure(const AnsiString& reason);

  QObject* pump_;  // lives on this thread; a quit posted to it ends the loop
  THttpClient* client_ = nullptr;
  std::atomic<int> sent_{0};
  std::shared_ptr<std::atomic<bool>> boxUp_ = std::make_shared<std::atomic<bool>>(false);
  AnsiString shownReason_;  // the failure shown last, while no keep-alive has got through since
};
