/*
 * Turns the participant list into the picker's rows, and an investor-code reply into a sorted list
 * without repeats. RfqCompanies filters, SortCompanies orders and PickerEntries then builds names
 * and IDs side by side, so sorting has to come before the entries are made.
 */
#include "RfqParticipants.h"

#include <algorithm>

#include "TextFields.h"
#include "HttpParameter.h"
#include "StockString.h"

bool GbkLess(const AnsiString& a, const AnsiString& b) {
  // Where char is signed, GBK bytes from 0x80 up would be negative and sort before ASCII; the cast
  // puts "A" (0x41) ahead of a lead byte such as 0xB0.
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
  });
}

std::vector<clsCompany> RfqCompanies(const AnsiString& participantList, const AnsiString& ownId) {
  std::vector<clsCompany> out;
  mox::ForEachRecord(participantList, TInitData::kDealerListWidth, [&](mox::StockString& r) {
    const AnsiString id = Trim(r.Item(1));
    if (Trim(r.Item(3)) != "N" || id == ownId || id == "ALL") return;
    out.push_back({r.Text(), Trim(r.Item(2))});
  });
  return out;
}

void SortCompanies(std::vector<clsCompany>& companies) {
  std::stable_sort(companies.begin(), companies.end(),
                   [](const clsCompany& a, const clsCompany& b) { return GbkLess(a.ParticipantName, b.ParticipantName); });
}

std::vector<AnsiString> PickerEntries(const std::vector<clsCompany>& ordered, std::vector<AnsiString>* ids) {
  std::vector<AnsiString> entries{"请选择："};
  if (ids) *ids = {""};
  for (const clsCompany& c : ordered) {
    entries.push_back(c.ParticipantName);
    if (ids) ids->push_back(mox::StockString(c.ParticipantRecord, TInitData::kDealerListWidth).Item(1));
  }
  return entries;
}

std::vector<AnsiString> InvestorCodes(const AnsiString& reply) {
  std::vector<AnsiString> codes;
  if (reply.empty()) return codes;
  SplitFields(reply, "~", codes);
  std::sort(codes.begin(), codes.end(), GbkLess);
  // unique drops only neighbouring repeats, so the sort must come first: "B~A~B" becomes A, B, B
  // and then A, B.
  codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
  return codes;
}
