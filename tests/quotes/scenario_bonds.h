// The security list of the initial data as the scenario's securities give it.
#pragma once

#include "AnsiString.h"
#include "exsim.h"

inline AnsiString ScenarioBondList(const exsim::Scenario& s) {
  AnsiString out;
  for (const auto& items : s.securities) {
    if (!out.empty()) out += "^";
    for (size_t i = 0; i < items.size(); ++i) out += (i ? "~" : "") + items[i];
  }
  return out;
}
