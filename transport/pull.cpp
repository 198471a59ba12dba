// Worker threads: asynchronous sends, the pull loop, and the end of a session.
#include <chrono>

#include "session.h"

namespace vesk {
namespace {

bool OwnThread(HttpSession& s, std::thread::id self) {
  if (s.pullThread.joinable() && s.pullThread.get_id() == self) return true;
  for (auto& w : s.sendThreads)
    if (w.thread.joinable() && w.thread.get_id() == self) return true;
  return false;
}

// Joins every thread taken from the session, detaching the calling one, then frees it.
void JoinAndDelete(HttpSession* s, std::unique_lock<std::mutex>& lock) {
  std::vector<std::thread> threads;
  if (s->pullThread.joinable()) threads.push_back(std::move(s->pullThread));
  for (auto& w : s->sendThreads) threads.push_back(std::move(w.thread));
  s->sendThreads.clear();
  lock.unlock();
  auto self = std::this_thread::get_id();
  for (auto& t : threads) {
    if (!t.joinable()) continue;
    if (t.get_id() == self) t.detach();
    else t.join();
  }
  delete s;
}

void PullLoop(HttpSession* s, std::string path) {
  // Push replies can be large: the loop always reads into the large buffer.
  while (s->running) {
    GuardedSend(*s, path, kHugeBuffer);
    std::unique_lock lock(s->threadLock);
    s->wake.wait_for(lock, std::chrono::milliseconds(std::max(0, s->interval)),
                     [s] { return !s->running || s->freeWhenDone; });
  }
  FinishWorker(*s);
}

}  // namespace

void StartSendThread(HttpSession& s, const std::string& path) {
  std::vector<std::thread> ended;
  {
    std::lock_guard g(s.threadLock);
    // Take out the sends that have ended.
    for (auto it = s.sendThreads.begin(); it != s.sendThreads.end();) {
      if (*it->done && it->thread.joinable() && it->thread.get_id() != std::this_thread::get_id()) {
        ended.push_back(std::move(it->thread));
        it = s.sendThreads.erase(it);
      } else {
        ++it;
      }
    }
    auto done = std::make_shared<std::atomic<bool>>(false);
    HttpSession* session = &s;
    s.sendThreads.push_back({std::thread([session, path, done] {
                               GuardedSend(*session, path, SendRoom(*session));
                               *done = true;
                               FinishWorker(*session);
                             }),
                             done});
  }
  // Joined without the lock: an ended send still takes it on its way out (FinishWorker).
  for (std::thread& t : ended) t.join();
}

void FinishWorker(HttpSession& s) {
  std::unique_lock lock(s.threadLock);
  if (!s.freeWhenDone) return;
  s.freeWhenDone = false;
  JoinAndDelete(&s, lock);
}

void DestroySession(HttpSession* s) {
  std::unique_lock lock(s->threadLock);
  s->running = false;
  s->wake.notify_all();
  if (OwnThread(*s, std::this_thread::get_id())) {
    // Freed by this thread once the callback that asked for it has returned.
    s->freeWhenDone = true;
    return;
  }
  JoinAndDelete(s, lock);
}

}  // namespace vesk

using namespace vesk;

extern "C" {

int HttpPull(HTTPHANDLE handle, const char* path) {
  if (!handle) return 0;
  HttpSession& s = *static_cast<HttpSession*>(handle);
  if (!path || std::strlen(path) >= kUrlField) {
    try {
      ReportFailure(s, VESK_ERR_URL_SIZE);
    } catch (...) {
    }
    return 0;
  }
  std::unique_lock lock(s.threadLock);
  if (s.pullThread.joinable()) {
    if (s.running || s.pullThread.get_id() == std::this_thread::get_id()) return 0;  // one loop per session
    std::thread ended = std::move(s.pullThread);
    lock.unlock();
    ended.join();
    lock.lock();
  }
  s.url = path;
  s.running = true;
  s.pullThread = std::thread(PullLoop, &s, std::string(path));
  return 0;
}

int HttpStop(HTTPHANDLE handle) {
  if (!handle) return 0;
  HttpSession& s = *static_cast<HttpSession*>(handle);
  std::lock_guard g(s.threadLock);
  s.running = false;
  s.wake.notify_all();
  return 0;
}

}  // extern "C"
