// Conversion between the system's GBK text and UTF-8, the XML layer's inner text form. The
// mapping is that of FromGbk/ToGbk (gbk.h); ASCII text passes unchanged and fast.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "AnsiString.h"

// Writes the UTF-8 form of gbk to out (room for 3 bytes per input byte); returns its length.
size_t AppendGbkAsUtf8(std::string_view gbk, char* out);
// The length of that UTF-8 form, for a buffer of just its size.
size_t GbkAsUtf8Length(std::string_view gbk);
std::string GbkToUtf8(std::string_view gbk);
AnsiString Utf8ToGbk(std::string_view utf8);
// The length of the run of ASCII bytes at p, eight at a time.
inline size_t AsciiRun(const unsigned char* p, const unsigned char* end) {
  const unsigned char* q = p;
  while (end - q >= 8) {
    std::uint64_t word;
    std::memcpy(&word, q, 8);
    if (word & 0x8080808080808080ull) break;
    q += 8;
  }
  while (q < end && *q < 0x80) ++q;
  return static_cast<size_t>(q - p);
}
// Whether no byte of the text has its high bit set.
inline bool IsAscii(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  return AsciiRun(p, p + text.size()) == text.size();
}
