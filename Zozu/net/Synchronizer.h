// Runs calls on the main thread. A call from a worker waits until the main thread has run it,
// or until the program ends (Shutdown), so that no worker waits for ever; a call made on the
// main thread runs at once.
#pragma once

#include <functional>

class TSynchronizer {
 public:
  // post: queue the call and return at once instead of waiting.
  static void Synchronize(std::function<void()> call, bool post = false);
  // From now on nothing runs any more and every waiting worker is released.
  static void Shutdown();
  static bool Terminating();
  static bool OnMainThread();
  // Undoes Shutdown (tests).
  static void Restart();
};
