// The bounded wait on a condition that every test's waiting goes through, with or without Qt:
// the bound only guards against a hang.
#pragma once

#include <chrono>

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

}  // namespace testwait
