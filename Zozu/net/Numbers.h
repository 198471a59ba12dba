// The class library's integer conversion, independent of the locale: leading blanks, an
// optional sign, then decimal digits or "$" and hexadecimal digits, and nothing after the last
// digit. A decimal value must fit 32 signed bits; a hexadecimal one 32 bits, read as the signed
// integer of those bits ("$FFFFFFFF" is -1).
#pragma once

#include "AnsiString.h"

// False (and value unchanged) when text is not an integer by that rule.
bool TryStrToInt(const AnsiString& text, int& value);
// The integer of text; raises AppException("'" + text + "' is not a valid integer value") otherwise.
int StrToInt(const AnsiString& text);
// The integer of text, or fallback when it is none.
int StrToIntDef(const AnsiString& text, int fallback);
