// Waits for a condition while the main thread keeps handling events (replies, marshalled calls).
#pragma once

#include "../support/wait.h"

template <class Pred>
bool WaitUntil(Pred pred, int ms = testwait::kBoundMs) {
  return testwait::Until(pred, ms);
}
