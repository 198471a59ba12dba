// The bounded wait on a condition that every test's waiting goes through, with or without Qt:
// the bound only guards against a hang.
#pragma once

#include <chrono>
#include <thread>

namespace testwait {

// How long a wait may last before the test calls it a hang.
inline constexpr int kBoundMs = 60000;

// Calls serve() (events served, or a pause) until done() holds; false when it still does not
// after boundMs.
template <class Done, class Serve>
bool UntilServing(const Done& done, const Serve& serve, int boundMs = kBoundMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return done();
    serve();
  }
  return true;
}

// Looks at done() again every pauseMs until it holds, for a test that has no events of its own
// to serve (a program in a process of its own, an exchange's own threads); false when it still
// does not after boundMs.
template <class Done>
bool UntilPausing(const Done& done, int pauseMs = 10, int boundMs = kBoundMs) {
  return UntilServing(done, [pauseMs] { std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs)); }, boundMs);
}

}  // namespace testwait
