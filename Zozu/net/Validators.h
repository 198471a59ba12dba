// One-line input checks: each raises AppException with exactly the caller's message when its
// condition fails, and does nothing otherwise. They never show anything themselves.
#pragma once

#include "AnsiString.h"

void ThrowIfFalse(bool condition, const AnsiString& message);
void CheckInput(bool condition, const AnsiString& message);
void CheckValue(bool condition, const AnsiString& message);
// Fails on the empty text only; blanks pass.
void CheckNotEmpty(const AnsiString& text, const AnsiString& message);
// Fails when any byte lies outside A-Z, a-z, 0-9; the empty text passes.
void CheckAlphaNum(const AnsiString& text, const AnsiString& message);
// Fails unless the text is a 32-bit signed integer: leading blanks, an optional sign, decimal
// digits or "$" and hexadecimal digits, nothing after the last digit.
void CheckInteger(const AnsiString& text, const AnsiString& message);
// Fails unless the text is an optionally signed decimal number with blanks around it, "." as
// decimal separator and an optional exponent; no group separators, not empty.
void CheckFloat(const AnsiString& text, const AnsiString& message);

