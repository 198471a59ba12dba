/*
 * Pads and cuts GBK text by bytes, stepping over double-byte characters whole.
 */
#include "KitText.h"

#include <string>

size_t GbkPrefixLength(const AnsiString& text, size_t limit) {
  size_t i = 0;
  while (i < text.size()) {
    auto c = static_cast<unsigned char>(text[i]);
    // A lead byte that ends the text counts as one byte, so i cannot pass the end.
    size_t step = (c >= 0x81 && c <= 0xFE && i + 1 < text.size()) ? 2 : 1;
    if (i + step > limit) break;
    i += step;
  }
  return i;
}

AnsiString FitText(const AnsiString& text, int width, bool padLeft) {
  if (width <= 0) return {};
  const auto w = static_cast<size_t>(width);
  AnsiString out = text;
  if (out.size() < w) {
    if (padLeft)
      out.insert(0, w - out.size(), ' ');
    else
      out.append(w - out.size(), ' ');
  } else if (out.size() > w) {
    out.resize(GbkPrefixLength(out, w));
    // Two double-byte characters cut to 3 bytes keep 2, and one blank fills up.
    out.append(w - out.size(), ' ');
  }
  return out;
}

AnsiString IntToAnsiString(int n) { return std::to_string(n); }
