/*
 * Walks the security list of the initial data record by record, either to fetch one field of a
 * known code or to build the texts of a pick-list. Nothing is cached, so a call sees the list as
 * it stands at that moment, and an empty list gives an empty result.
 */
#include "RepoSecurities.h"

#include <algorithm>

#include "HttpParameter.h"
#include "RecordText.h"
#include "StockString.h"

AnsiString RepoSecurityField(const AnsiString& code, int n) {
  const AnsiString c = Trim(code);
  AnsiString found;
  bool seen = false;
  if (c.empty()) return found;
  rec::ForEachLine(InitData.BondList(), TInitData::kBondListWidth, [&](std::string_view line) {
    // The walk goes on after a match, so this flag makes the first record of a duplicated code
    // win.
    if (seen) return;
    mox::StockString r(AnsiString(line), TInitData::kBondListWidth);
    if ((seen = Trim(r.Item(1)) == c)) found = Trim(r.Item(static_cast<unsigned>(std::max(n, 0))));
  });
  return found;
}

std::vector<AnsiString> RepoSecurityEntries(const std::function<bool(const AnsiString& product)>& offered) {
  std::vector<AnsiString> entries;
  if (InitData.BondList().empty()) return entries;
  rec::ForEachLine(InitData.BondList(), TInitData::kBondListWidth, [&](std::string_view line) {
    mox::StockString r(AnsiString(line), TInitData::kBondListWidth);
    const AnsiString status = Trim(r.Item(5));
    if ((status == "N" || status == "S") && offered(Trim(r.Item(3))))
      entries.push_back(Trim(r.Item(1)) + "  " + Trim(r.Item(2)));
  });
  return entries;
}

std::vector<AnsiString> RepoSecurityEntries(const std::vector<AnsiString>& leftOut) {
  // With an empty leftOut no product is refused and the status alone decides.
  return RepoSecurityEntries([&](const AnsiString& product) {
    return std::find(leftOut.begin(), leftOut.end(), product) == leftOut.end();
  });
}
