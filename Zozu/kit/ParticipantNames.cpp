/*
 * Keeps one table of names by participant ID, created on first use and rebuilt as a whole from the
 * dealer list.
 */
#include "ParticipantNames.h"

#include "HttpParameter.h"
#include "StockString.h"
#include "TextFields.h"

std::map<AnsiString, AnsiString>& ParticipantNames() {
  static std::map<AnsiString, AnsiString> names;
  return names;
}

void RefillParticipantNames() {
  ParticipantNames().clear();
  mox::ForEachRecord(InitData.DealerList(), TInitData::kDealerListWidth, [](mox::StockString& record) {
    // For a repeated ID the last record's name stays.
    ParticipantNames()[Trim(record.Item(1))] = Trim(record.Item(2));
  });
}
