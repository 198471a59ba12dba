// The system's text: GBK bytes. Everything that crosses the wire, a file or the business logic
// is an AnsiString; widgets hold QString and convert at their boundary (gbk.h).
#pragma once

#include <string>
#include <string_view>

using AnsiString = std::string;

// The text without its leading and trailing blanks and control characters (every byte up to
// and including the blank), as the terminal trims every field it reads.
inline AnsiString Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return AnsiString(s.substr(b, e - b));
}

// Every occurrence of from in text replaced by to, left to right; an empty from changes nothing.
inline void ReplaceAll(AnsiString& text, std::string_view from, std::string_view to) {
  if (from.empty()) return;
  size_t at = 0;
  while ((at = text.find(from, at)) != AnsiString::npos) {
    text.replace(at, from.size(), to);
    at += to.size();
  }
}
