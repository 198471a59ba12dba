// The participant tables of a window: the participants (ID, NAME, MARKETMAKER) and the auction
// participants (ID, NAME), loaded from the server, and the code/caption translation of a value.
#pragma once

#include <map>
#include <vector>

#include "AnsiString.h"

class THttpClient;

class QueryTable {
 public:
  void LoadParticipants(THttpClient* client);
  void LoadAuctionParticipants(THttpClient* client);

  std::vector<AnsiString> GetParticipantIds() const;
  std::vector<AnsiString> GetAuctionParticipantIds() const;
  AnsiString GetParticipantName(const AnsiString& id) const;
  AnsiString GetAuctionParticipantName(const AnsiString& id) const;
  // The ID of the first participant whose trimmed name equals the trimmed name; "0" when none.
  AnsiString GetParticipantId(const AnsiString& name) const;
  std::vector<AnsiString> GetMarketMakerIds() const;
  std::vector<AnsiString> GetNonMarketMakerIds() const;

 private:
  std::vector<AnsiString> participants_;
  std::map<AnsiString, AnsiString> names_;
  std::vector<AnsiString> auctionParticipants_;
  std::map<AnsiString, AnsiString> auctionNames_;
};

AnsiString TranslateCodeToText(const AnsiString& code, const AnsiString& dictionary);
AnsiString TranslateTextToCode(const AnsiString& caption, const AnsiString& dictionary);
