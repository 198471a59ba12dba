// Walking GBK text by character. A byte from 0x81 to 0xFE begins a double-byte character when
// the byte after it can be a second byte (0x40 to 0xFE, not 0x7F); every other byte is a
// character of its own (a lead byte without a second byte among them). The separators of the
// system's texts are ASCII, and a byte that is the second byte of a character is never one.
#pragma once

#include <string_view>

namespace gbk {

inline bool IsLead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }
inline bool IsTrail(unsigned char c) { return c >= 0x40 && c <= 0xFE && c != 0x7F; }

// Whether the byte at i begins a character, for a text in which a character begins at from
// (from <= i). Only the lead bytes just before i are looked at: a byte that is no lead byte
// always ends a character.
inline bool BeginsCharacter(std::string_view text, size_t from, size_t i) {
  if (!IsTrail(static_cast<unsigned char>(text[i]))) return true;
  size_t leads = 0;
  while (i - leads > from && IsLead(static_cast<unsigned char>(text[i - leads - 1]))) ++leads;
  return leads % 2 == 0;
}

// The first position from pos (where a character begins) at which separator begins a
// character; npos when there is none or the separator is empty.
inline size_t Find(std::string_view text, std::string_view separator, size_t pos = 0) {
  if (separator.empty()) return std::string_view::npos;
  for (size_t from = pos;;) {
    const size_t at = text.find(separator, pos);
    if (at == std::string_view::npos || BeginsCharacter(text, from, at)) return at;
    from = pos = at + 1;  // the byte at `at` ended a character
  }
}

}  // namespace gbk
