// The class library's floating-point texts, independent of the locale: FormatFloat for the
// masks the windows use ("0", "0.00", "0.##", ",0.00", ",0", "#,##0.00", with an optional
// ";"-section for negative values), halves rounded away from zero on the value's 18
// significant digits; FloatToStr in the shortest general form (15 significant digits, no
// trailing zeros); StrToFloat with "." as the decimal separator.
#pragma once

#include "AnsiString.h"

AnsiString FormatFloat(const AnsiString& format, long double value);
// Shortest general form: 80 for 80.00, 85.1 for 85.10, 0.001 for 1e-3.
AnsiString FloatToStr(long double value);
// Blanks around, an optional sign, digits with one optional ".", an optional exponent; no
// group separators. False (value unchanged) otherwise.
bool TryStrToFloat(const AnsiString& text, long double& value);
// Raises AppException("'" + text + "' is not a valid floating point value") when it is none.
long double StrToFloat(const AnsiString& text);
long double StrToFloatDef(const AnsiString& text, long double fallback);
// value rounded half away from zero to decimals places, as FormatFloat rounds.
long double RoundHalfAway(long double value, int decimals);
// The plain text of an amount: at most `decimals` decimals (halves away from zero), no
// grouping, no trailing zeros, and the empty text for 0 ("480" for 480.00).
AnsiString PlainAmountText(long double value, int decimals = 2);
