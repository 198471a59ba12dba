/*
 * Turns failed conditions and malformed texts into an AppException that carries the caller's
 * message. The named checks all end in ThrowIfFalse, the one place that throws, while the Accepts
 * helpers just judge the text.
 */
#include "Validators.h"

#include <cstdint>

#include "Exceptions.h"
#include "Numbers.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool AcceptsInteger(const AnsiString& text) {
  int value = 0;
  return TryStrToInt(text, value);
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
  // Digits on both sides of the point count together, so "5." and ".5" pass while "." and a lone
  // sign fail.
  if (digits == 0) return false;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    size_t exponent = 0;
    while (i < n && IsDigit(text[i])) ++i, ++exponent;
    // An exponent mark needs digits after it: "1e" and "1e+" fail.
    if (exponent == 0) return false;
  }
  while (i < n && text[i] == ' ') ++i;
  // Whatever stopped the scan early is refused: "1.5x" halts at the "x".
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
  // Stops at the first byte that fails; bytes of double-byte characters from 0x80 up fall outside
  // the ranges.
  for (char c : text) {
    bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || IsDigit(c);
    ThrowIfFalse(ok, message);
  }
}

void CheckInteger(const AnsiString& text, const AnsiString& message) { ThrowIfFalse(AcceptsInteger(text), message); }

void CheckFloat(const AnsiString& text, const AnsiString& message) { ThrowIfFalse(AcceptsFloat(text), message); }
