/*
 * Converts text to 32-bit integers in one parser, TryStrToInt, which sets value only on success.
 * StrToInt turns its failure into an exception and StrToIntDef into the fallback.
 */
#include "Numbers.h"

#include <cstdint>

#include "Exceptions.h"

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

bool TryStrToInt(const AnsiString& text, int& value) {
  size_t i = 0;
  const size_t n = text.size();
  while (i < n && text[i] == ' ') ++i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::uint64_t v = 0;
  if (i < n && text[i] == '$') {
    if (++i == n) return false;
    for (; i < n; ++i) {
      const int h = HexValue(text[i]);
      if (h < 0) return false;
      v = v * 16 + static_cast<unsigned>(h);
      if (v > 0xFFFFFFFFull) return false;
    }
    // A minus sign takes the two's complement: "-$1" becomes 0xFFFFFFFF, which is -1, and "-$0"
    // wraps to 0.
    const auto bits = static_cast<std::uint32_t>(negative ? (0x100000000ull - v) : v);
    value = static_cast<std::int32_t>(bits);
    return true;
  }
  if (i == n) return false;
  // The negative side reaches one further, so "-2147483648" passes and "2147483648" fails.
  // Checking after each digit keeps v far from overflowing its 64 bits, however long the text.
  const std::uint64_t limit = negative ? 2147483648ull : 2147483647ull;
  for (; i < n; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    v = v * 10 + static_cast<unsigned>(text[i] - '0');
    if (v > limit) return false;
  }
  value = static_cast<int>(negative ? -static_cast<std::int64_t>(v) : static_cast<std::int64_t>(v));
  return true;
}

int StrToInt(const AnsiString& text) {
  int value = 0;
  if (!TryStrToInt(text, value)) throw AppException("'" + text + "' is not a valid integer value");
  return value;
}

int StrToIntDef(const AnsiString& text, int fallback) {
  int value = fallback;
  return TryStrToInt(text, value) ? value : fallback;
}
