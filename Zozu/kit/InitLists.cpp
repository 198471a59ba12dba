/*
 * Answers lookups by scanning the lists in InitData afresh, with nothing cached between calls.
 * Duplicates are settled differently: the last matching security wins, but the first matching
 * trader does.
 */
#include "InitLists.h"

#include <algorithm>

#include "Conditions.h"

AnsiString ListedSecurityField(const AnsiString& code, int n) {
  const AnsiString c = Trim(code);
  AnsiString found;
  if (c.empty()) return found;
  ForEachListedSecurity([&](mox::StockString& r) {
    // The scan runs on after a match so that a later record overwrites the result. Clamping n
    // keeps a negative number from wrapping to a huge unsigned index: -1 becomes 0.
    if (Trim(r.Item(1)) == c) found = Trim(r.Item(static_cast<unsigned>(std::max(n, 0))));
  });
  return found;
}

std::vector<AnsiString> ListedSecurityEntries(const std::function<bool(const AnsiString& product)>& offered) {
  std::vector<AnsiString> entries;
  ForEachListedSecurity([&](mox::StockString& r) {
    const AnsiString status = Trim(r.Item(5));
    if ((status == "N" || status == "S") && offered(Trim(r.Item(3))))
      entries.push_back(Trim(r.Item(1)) + "  " + Trim(r.Item(2)));
  });
  return entries;
}

std::vector<AnsiString> ListedSecurityEntries(const std::vector<AnsiString>& leftOut) {
  return ListedSecurityEntries([&](const AnsiString& product) { return !ContainsText(leftOut, product); });
}

AnsiString ListedTraderName(const AnsiString& traderId) {
  const AnsiString id = Trim(traderId);
  AnsiString name;
  bool seen = false;
  if (id.empty()) return name;
  mox::ForEachRecord(InitData.TraderList(), TInitData::kTraderListWidth, [&](mox::StockString& r) {
    // The assignment inside the condition latches the first match, so a later duplicate cannot
    // replace the name even if the first one was empty.
    if (!seen && (seen = Trim(r.Item(1)) == id)) name = Trim(r.Item(2));
  });
  return name;
}
