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
// Whether no byte of the text has its high bit set. The whole text is read, eight bytes at a
// time: a loop without an early way out is one the compiler can widen further.
inline bool IsAscii(std::string_view text) {
  const char* p = text.data();
  size_t n = text.size();
  std::uint64_t bits = 0;
  for (; n >= 8; p += 8, n -= 8) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    bits |= word;
  }
  for (; n; ++p, --n) bits |= static_cast<unsigned char>(*p);
  return (bits & 0x8080808080808080ull) == 0;
}
