#include "CustodyCommon.h"

#include <algorithm>

#include "EntryChecks.h"
#include "HttpParameter.h"
#include "RecordText.h"
#include "TextFields.h"

std::vector<CustodySecurity> CustodySecurities(const std::vector<AnsiString>& excluded) {
  std::vector<CustodySecurity> out;
  const AnsiString& list = InitData.BondList();
  if (list.empty()) return out;
  std::vector<size_t> cuts;
  rec::ForEachLine(list, TInitData::kBondListWidth, [&](std::string_view line) {
    rec::CutFields(line, cuts, TInitData::kBondListWidth);
    auto field = [&](size_t f) {
      return f < cuts.size() ? AnsiString(rec::TrimBlanks(rec::FieldAt(line, cuts, f))) : AnsiString();
    };
    const AnsiString status = field(4), product = field(2);
    if (status != "N" && status != "S") return;
    if (std::find(excluded.begin(), excluded.end(), product) != excluded.end()) return;
    out.push_back({field(0), field(1)});
  });
  return out;
}

void CheckCustodyQuantity(const AnsiString& text, const AnsiString& outOfRange) {
  CheckIntegerRange(Trim(text), 1, 999999999, Trim(text) + "不是正确的数值！", outOfRange);
}
