// What the administration windows share: the logged-in trader's own code and the password
// digest that requests carry in place of a password.
#pragma once

#include "AnsiString.h"

// The trimmed item 1 of the trader text of the initial data.
AnsiString OwnTraderId();
// The MD5 digest of the text exactly as typed, 32 upper-case hexadecimal characters.
AnsiString PasswordDigest(const AnsiString& text);
// Overwrites the bytes of a password buffer before it is emptied.
void ClearPassword(AnsiString& text);
