// Conversion between the system's GBK text and UTF-8, the XML layer's inner text form. The
// mapping is that of FromGbk/ToGbk (gbk.h); ASCII text passes unchanged and fast.
#pragma once

#include <string>
#include <string_view>

#include "AnsiString.h"

// Writes the UTF-8 form of gbk to out (room for 3 bytes per input byte); returns its length.
size_t AppendGbkAsUtf8(std::string_view gbk, char* out);
// The length of that UTF-8 form, for a buffer of just its size.
size_t GbkAsUtf8Length(std::string_view gbk);
std::string GbkToUtf8(std::string_view gbk);
AnsiString Utf8ToGbk(std::string_view utf8);
inline bool IsAscii(std::string_view text) {
  for (unsigned char c : text)
    if (c >= 0x80) return false;
  return true;
}
