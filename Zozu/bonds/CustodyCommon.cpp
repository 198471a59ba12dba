/*
 * Selects the securities for the custody declarations and checks their quantities.
 */
#include "CustodyCommon.h"

#include <algorithm>

#include "BondLists.h"
#include "EntryChecks.h"
#include "StockString.h"
#include "TextFields.h"

std::vector<CustodySecurity> CustodySecurities(const std::vector<AnsiString>& excluded) {
  std::vector<CustodySecurity> out;
  ForEachListedSecurity([&](mox::StockString& r) {
    // Status is item 5 because item 4, between product and status, is not used here.
    const AnsiString status = Trim(r.Item(5)), product = Trim(r.Item(3));
    if (status != "N" && status != "S") return;
    if (std::find(excluded.begin(), excluded.end(), product) != excluded.end()) return;
    out.push_back({Trim(r.Item(1)), Trim(r.Item(2))});
  });
  return out;
}

// Both limits are allowed: "1" and "999999999" pass, "0" brings outOfRange.
void CheckCustodyQuantity(const AnsiString& text, const AnsiString& outOfRange) {
  CheckIntegerRange(Trim(text), 1, 999999999, Trim(text) + "不是正确的数值！", outOfRange);
}
