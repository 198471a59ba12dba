/*
 * Hands a function to the main thread as a Qt event and, unless the call is posted, holds the
 * calling worker until the event is run or dropped or shutdown begins. Event and caller share one
 * Call whose done flag is guarded by lock; the waiters sleep on one condition variable, so each
 * wakes to test its own flag.
 */
#include "Synchronizer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace {

std::atomic<bool> terminating{false};
std::mutex lock;
std::condition_variable finished;

struct Call {
  std::function<void()> fn;
  bool done = false;
};

class CallEvent : public QEvent {
 public:
  explicit CallEvent(std::shared_ptr<Call> call) : QEvent(QEvent::User), call_(std::move(call)) {}
  ~CallEvent() override { Finish(); }  // an event dropped unrun releases its waiter too
  void Run() {
    if (!terminating) call_->fn();
    Finish();
  }

 private:
  // Run calls this first and the destructor calls it again when Qt deletes the event; done turns
  // the second call into nothing.
  void Finish() {
    std::lock_guard g(lock);
    if (!call_->done) {
      call_->done = true;
      finished.notify_all();
    }
  }
  std::shared_ptr<Call> call_;
};

class Receiver : public QObject {
 public:
  bool event(QEvent* e) override {
    if (e->type() != QEvent::User) return QObject::event(e);
    static_cast<CallEvent*>(e)->Run();
    return true;
  }
};

Receiver* MainReceiver() {
  // Lives on the main thread from the first use to the end of the program.
  static Receiver* receiver = [] {
    auto* r = new Receiver;
    // The first use may come from a worker, and Qt lets an object be moved only from the thread it
    // lives on.
    if (auto* app = QCoreApplication::instance()) r->moveToThread(app->thread());
    return r;
  }();
  return receiver;
}

}  // namespace

bool TSynchronizer::OnMainThread() {
  auto* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}

void TSynchronizer::Synchronize(std::function<void()> fn, bool post) {
  if (terminating || !QCoreApplication::instance()) return;
  MainReceiver();
  if (OnMainThread() && !post) {
    fn();
    return;
  }
  auto call = std::make_shared<Call>();
  call->fn = std::move(fn);
  QCoreApplication::postEvent(MainReceiver(), new CallEvent(call));
  if (post) return;
  std::unique_lock l(lock);
  finished.wait(l, [&] { return call->done || terminating; });
}

void TSynchronizer::Shutdown() {
  // Setting the flag under lock keeps a waiter from testing it just before the change and then
  // sleeping through the notify.
  std::lock_guard g(lock);
  terminating = true;
  finished.notify_all();
}

bool TSynchronizer::Terminating() { return terminating; }

void TSynchronizer::Restart() { terminating = false; }
