/*
 * A hash set of node pointers with linear probing, where null marks a free slot. Table sizes are
 * powers of two so that a mask wraps the probes, and at least half the slots stay free, so each
 * probe ends.
 */
#include "RecordSet.h"

#include <algorithm>
#include <cstdint>

namespace xmlgrid {

size_t RecordSet::Home(pugi::xml_node_struct* n) const {
  const uint64_t bits = reinterpret_cast<uintptr_t>(n) * 0x9E3779B97F4A7C15ull;
  return static_cast<size_t>(bits >> 32) & (slots_.size() - 1);
}

void RecordSet::insert(pugi::xml_node_struct* n) {
  if (!n || n == last_) return;
  last_ = n;
  // 64 slots hold 32 records; the 33rd doubles them, and every record is placed anew because its
  // home depends on the size.
  if ((count_ + 1) * 2 > slots_.size()) {
    std::vector<pugi::xml_node_struct*> old(std::max<size_t>(slots_.size() * 2, 64), nullptr);
    old.swap(slots_);
    for (pugi::xml_node_struct* e : old) {
      if (!e) continue;
      size_t i = Home(e);
      while (slots_[i]) i = (i + 1) & (slots_.size() - 1);
      slots_[i] = e;
    }
  }
  size_t i = Home(n);
  for (; slots_[i]; i = (i + 1) & (slots_.size() - 1))
    if (slots_[i] == n) return;
  slots_[i] = n;
  ++count_;
}

size_t RecordSet::count(pugi::xml_node_struct* n) const {
  if (!count_ || !n) return 0;
  for (size_t i = Home(n); slots_[i]; i = (i + 1) & (slots_.size() - 1))
    if (slots_[i] == n) return 1;
  return 0;
}

void RecordSet::erase(pugi::xml_node_struct* n) {
  // Otherwise inserting n again at once would return early and leave it out.
  if (n == last_) last_ = nullptr;
  if (!count_ || !n) return;
  const size_t mask = slots_.size() - 1;
  size_t hole = Home(n);
  for (; slots_[hole] != n; hole = (hole + 1) & mask)
    if (!slots_[hole]) return;
  // Backward-shift deletion keeps every probe chain whole.
  for (size_t j = (hole + 1) & mask; slots_[j]; j = (j + 1) & mask) {
    // An entry homed past the hole stays, since a lookup starting at its home would miss it there.
    if (!HomeBetween(Home(slots_[j]), hole, j)) {
      slots_[hole] = slots_[j];
      hole = j;
    }
  }
  slots_[hole] = nullptr;
  --count_;
}

void RecordSet::clear() {
  last_ = nullptr;
  if (!count_) return;
  // 256 slots holding 31 records shrink to 64; with 32 they are kept.
  if (slots_.size() > 64 && count_ * 8 < slots_.size()) slots_.assign(std::max<size_t>(64, slots_.size() / 4), nullptr);
  else std::fill(slots_.begin(), slots_.end(), nullptr);
  count_ = 0;
}

}  // namespace xmlgrid
