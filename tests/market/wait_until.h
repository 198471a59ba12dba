// Serves the main thread's events until done() holds or 20 seconds have passed.
#pragma once

#include <functional>

#include "wait.h"

inline bool WaitFor(const std::function<bool()>& done) { return testwait::Until(done); }
