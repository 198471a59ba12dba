#include "ThreadAlive.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QTimer>

#include <cerrno>
#include <cstring>

#include "HttpClient.h"
#include "Messages.h"
#include "Synchronizer.h"
#include "SysServices.h"
#include "ServletPaths.h"

namespace {

const char* const kKeepAlivePath = servlet::kInfoSession;
constexpr auto kAliveQuitEvent = static_cast<QEvent::Type>(QEvent::User + 51);

// Ends the event loop of the thread it lives on when it receives its event.
class QuitPump : public QObject {
 public:
  bool event(QEvent* e) override {
    if (e->type() != kAliveQuitEvent) return QObject::event(e);
    QThread::currentThread()->exit(0);
    return true;
  }
};

}  // namespace

void JoinWorkerThread(QThread& thread) {
  while (!thread.wait(QDeadlineTimer(10))) {
    if (TSynchronizer::OnMainThread() && !TSynchronizer::Terminating())
      QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
  }
}

TThreadAlive::TThreadAlive() : pump_(new QuitPump) { pump_->moveToThread(this); }

TThreadAlive::~TThreadAlive() {
  Quit();
  delete pump_;
}

void TThreadAlive::Quit() {
  if (isRunning()) {
    // Queued before the loop starts as well: the loop then ends at once.
    QCoreApplication::postEvent(pump_, new QEvent(kAliveQuitEvent));
    JoinWorkerThread(*this);
  }
}

void TThreadAlive::run() {
  QTimer timer;
  timer.setInterval(IntervalMs);
  THttpClient client;
  client.TimeoutSec = TimeoutSec;
  client_ = &client;
  connect(&timer, &QTimer::timeout, &timer, [this] { KeepAliveTimer(); }, Qt::DirectConnection);
  timer.start();
  exec();
  timer.stop();
  client_ = nullptr;
}

void TThreadAlive::KeepAliveTimer() {
  try {
    client_->Send(kKeepAlivePath, "4023");
    ++sent_;
    shownReason_.clear();
  } catch (const std::exception& e) {
    ++sent_;
    ShowFailure(ExceptionMessage(e));
  } catch (...) {
    ++sent_;
    ShowFailure(std::strerror(errno));
  }
}

namespace {

// The words of a transport failure without the code in front ("-12029:..." reads "..."): the box
// tells the trader what happened; the code goes to the log.
AnsiString WithoutCode(const AnsiString& reason) {
  size_t i = !reason.empty() && reason[0] == '-' ? 1 : 0;
  const size_t digits = i;
  while (i < reason.size() && reason[i] >= '0' && reason[i] <= '9') ++i;
  if (i == digits || i >= reason.size() || reason[i] != ':' || i + 1 == reason.size()) return reason;
  return reason.substr(i + 1);
}

}  // namespace

void TThreadAlive::ShowFailure(const AnsiString& reason) {
  // One box for an outage, however long it lasts (the network lamp and the status bar tell the
  // rest): its repeats go to the log; a failure of another kind is shown again, and a
  // keep-alive that gets through ends the outage.
  WriteLogLine("与服务器同步异常: " + reason);
  // A session the server no longer knows is told by the exit countdown of the pull thread.
  if (reason.compare(0, 4, "9999") == 0) return;
  if (reason == shownReason_) return;
  shownReason_ = reason;
  if (boxUp_->exchange(true)) return;
  auto up = boxUp_;
  TSynchronizer::Synchronize(
      [up, reason] {
        CurrentMessageService().Show(nullptr, "与服务器同步异常，原因：\n\n" + WithoutCode(reason), "警告",
                                     MessageKind::Warning);
        *up = false;
      },
      true);
}
