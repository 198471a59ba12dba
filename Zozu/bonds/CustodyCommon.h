// What the custody-transfer and pledge-storage declarations share.
#pragma once

#include <vector>

#include "AnsiString.h"

struct CustodySecurity {
  AnsiString code, name;  // trimmed
};

// The securities of the initial data's security list (code~name~product~~status) whose status
// letter is "N" or "S" and whose product code is none of excluded, in list order.
std::vector<CustodySecurity> CustodySecurities(const std::vector<AnsiString>& excluded);

// The text of a quantity between 1 and 999999999 (the text trimmed): "<text>不是正确的数值！"
// for a text that is no 32-bit integer, outOfRange for one outside.
void CheckCustodyQuantity(const AnsiString& text, const AnsiString& outOfRange);
