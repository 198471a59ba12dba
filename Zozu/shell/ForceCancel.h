// Force-cancelled deals: the market's table of them, which the market window reads when it shows
// deals, and the handlers of the two pushes in ForceCancel.cpp.
#pragma once

#include <map>

#include "AnsiString.h"

struct TForceCancelTable {
  std::map<long long, AnsiString> deals;  // deal number -> the pushed item, trimmed
  bool changed = false;                   // set by every push; the market window clears it
  void Clear() {
    deals.clear();
    changed = false;
  }
};
// The process-wide table of the market's force-cancelled deals.
TForceCancelTable& MarketForceCancels();
