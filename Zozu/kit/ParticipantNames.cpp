#include "ParticipantNames.h"

#include "HttpParameter.h"
#include "TextFields.h"

std::map<AnsiString, AnsiString>& ParticipantNames() {
  static std::map<AnsiString, AnsiString> names;
  return names;
}

void RefillParticipantNames() {
  ParticipantNames().clear();
  const AnsiString& list = InitData.DealerList();
  const int n = list.empty() ? 0 : CountFields(list, "^");
  for (int i = 1; i <= n; ++i) {
    const AnsiString record = GetNthField(list, "^", i);
    ParticipantNames()[Trim(GetNthField(record, "~", 1))] = Trim(GetNthField(record, "~", 2));
  }
}
