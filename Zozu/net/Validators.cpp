#include "Validators.h"

#include <cstdint>

#include "Exceptions.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// StrToInt's rule: leading blanks, optional sign, decimal digits or "$" with hexadecimal digits
// (up to 32 bits), and nothing after the last digit.
bool AcceptsInteger(const AnsiString& text) {
  size_t i = 0;
  const size_t n = text.size();
  while (i < n && text[i] == ' ') ++i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i < n && text[i] == '$') {
    ++i;
    if (i == n) return false;
    std::uint64_t value = 0;
    for (; i < n; ++i) {
      int h = HexValue(text[i]);
      if (h < 0) return false;
      value = value * 16 + static_cast<unsigned>(h);
      if (value > 0xFFFFFFFFull) return false;
    }
    return true;
  }
  if (i == n) return false;
  const std::uint64_t limit = negative ? 2147483648ull : 2147483647ull;
  std::uint64_t value = 0;
  for (; i < n; ++i) {
    if (!IsDigit(text[i])) return false;
    value = value * 10 + static_cast<unsigned>(text[i] - '0');
    if (value > limit) return false;
  }
  return true;
}

// StrToFloat's rule: blanks around an optionally signed decimal number with "." as separator
// and an optional exponent (e or E, optional sign, digits).
bool AcceptsFloat(const AnsiString& text) {
  size_t i = 0;
  const size_t n = text.size();
  while (i < n && text[i] == ' ') ++i;
  if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
  size_t digits = 0;
  while (i < n && IsDigit(text[i])) ++i, ++digits;
  if (i < n && text[i] == '.') {
    ++i;
    while (i < n && IsDigit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    size_t exponent = 0;
    while (i < n && IsDigit(text[i])) ++i, ++exponent;
    if (exponent == 0) return false;
  }
  while (i < n && text[i] == ' ') ++i;
  return i == n;
}

}  // namespace

void ThrowIfFalse(bool condition, const AnsiString& message) {
  if (!condition) throw AppException(message);
}

void CheckInput(bool condition, const AnsiString& message) { ThrowIfFalse(condition, message); }

void CheckValue(bool condition, const AnsiString& message) { ThrowIfFalse(condition, message); }

void CheckNotEmpty(const AnsiString& text, const AnsiString& message) { ThrowIfFalse(!text.empty(), message); }

void CheckAlphaNum(const AnsiString& text, const AnsiString& message) {
  for (char c : text) {
    bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || IsDigit(c);
    ThrowIfFalse(ok, message);
  }
}

void CheckInteger(const AnsiString& text, const AnsiString& message) { ThrowIfFalse(AcceptsInteger(text), message); }

void CheckFloat(const AnsiString& text, const AnsiString& message) { ThrowIfFalse(AcceptsFloat(text), message); }
