// The windows' reading of the initial data's lists, each record cut with the width its records
// have, so that a name that ends in a lone lead byte keeps the fields after it: the security
// list (code, short name, product, category, status, ...) and the trader list (ID, name).
#pragma once

#include <functional>
#include <vector>

#include "AnsiString.h"
#include "HttpParameter.h"
#include "StockString.h"

// Calls f(mox::StockString& record) with every record of the initial data's security list, in
// the list's order; an empty list has none.
template <class F>
void ForEachListedSecurity(F&& f) {
  mox::ForEachRecord(InitData.BondList(), TInitData::kBondListWidth, std::forward<F>(f));
}

// Field n (from 1) of the record of code (both trimmed; a later record of the code overrides an
// earlier one, as in the main window's tables); "" when the list has no such code.
AnsiString ListedSecurityField(const AnsiString& code, int n);

// The securities of status N or S whose product offered says yes to, each as its code, two
// blanks and its short name (both trimmed), in the list's order.
std::vector<AnsiString> ListedSecurityEntries(const std::function<bool(const AnsiString& product)>& offered);
// The same for every product but those left out.
std::vector<AnsiString> ListedSecurityEntries(const std::vector<AnsiString>& leftOut);

// The name of a trader of the trader list (both trimmed); "" when the list has no such ID.
AnsiString ListedTraderName(const AnsiString& traderId);
