// The participants of the RFQ request window's picker and its anonymous-investor codes, in the
// order the window lists them: names and codes compared byte by byte as unsigned GBK bytes (no
// locale, no case folding; a beginning before the longer text), equal names in list order.
#pragma once

#include <vector>

#include "AnsiString.h"

// One participant of the picker.
struct clsCompany {
  AnsiString ParticipantRecord;  // the whole "~" record of the participant list, untrimmed
  AnsiString ParticipantName;    // its field 2, trimmed: the sort key
};

// Byte order of two GBK texts.
bool GbkLess(const AnsiString& a, const AnsiString& b);

// The ordinary participants (type "N") of the participant list ("^" records, "~" fields ID,
// name, type), without the own participant and "ALL", in list order.
std::vector<clsCompany> RfqCompanies(const AnsiString& participantList, const AnsiString& ownId);
// Stable ascending order of the names.
void SortCompanies(std::vector<clsCompany>& companies);
// The picker's entries: "请选择：" then the ordered names; ids[j] is the participant ID of
// entry j (ids[0] empty).
std::vector<AnsiString> PickerEntries(const std::vector<clsCompany>& ordered, std::vector<AnsiString>* ids);
// The "~" items of the investor-code reply in ascending byte order, each once.
std::vector<AnsiString> InvestorCodes(const AnsiString& reply);
