// A window's grid read as its records by a key field, to compare one view of the exchange's
// records with another and to find what a step added.
#pragma once

#include <map>
#include <vector>

#include "AnsiString.h"

// Per key, the record's fields that a test compares.
using RowsByKey = std::map<AnsiString, std::map<AnsiString, AnsiString>>;

// The keys that now holds and before did not.
inline std::vector<AnsiString> KeysAdded(const RowsByKey& before, const RowsByKey& now) {
  std::vector<AnsiString> out;
  for (const auto& [key, row] : now)
    if (!before.count(key)) out.push_back(key);
  return out;
}
