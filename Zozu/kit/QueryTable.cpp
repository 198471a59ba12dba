/*
 * Keeps two participant tables as record texts, each with an id-to-name map beside it, and answers
 * lookups from them without asking the server again. Loading comes first: until then the getters
 * return empty lists, empty names or "0". The getters for ids read the attributes out of the
 * stored texts on each call, while names come from the maps. The two translation functions at the
 * end use neither table.
 */
#include "QueryTable.h"

#include "QueryKit.h"
#include "XmlString.h"

namespace {

AnsiString Attr(const AnsiString& record, const AnsiString& name) { return mox::XmlString(record).GetAttribute(name); }

void Load(THttpClient* client, const AnsiString& list, const std::vector<AnsiString>& fields,
          std::vector<AnsiString>& records, std::map<AnsiString, AnsiString>& names) {
  // Both tables come from the same query; only the list text, "1000" or "1001", tells them apart.
  QueryRequest q{3029, list};
  q.wait = false;
  records = QueryList(client, q, ReplyLayout::Of(fields)).records;
  // The fields asked for must include ID and NAME, as a missing attribute reads as empty. When an
  // ID occurs twice, the later name wins here.
  for (const AnsiString& r : records) names[Attr(r, "ID")] = Attr(r, "NAME");
}

std::vector<AnsiString> Ids(const std::vector<AnsiString>& records) {
  std::vector<AnsiString> out;
  for (const AnsiString& r : records) out.push_back(Attr(r, "ID"));
  return out;
}

AnsiString Lookup(const std::map<AnsiString, AnsiString>& names, const AnsiString& id) {
  // An unknown id gives an empty text, which a caller can't tell from a participant whose name is
  // empty.
  auto it = names.find(id);
  return it == names.end() ? AnsiString() : it->second;
}

}  // namespace

void QueryTable::LoadParticipants(THttpClient* client) {
  Load(client, "1000", {"ID", "NAME", "MARKETMAKER"}, participants_, names_);
}
void QueryTable::LoadAuctionParticipants(THttpClient* client) {
  Load(client, "1001", {"ID", "NAME"}, auctionParticipants_, auctionNames_);
}
std::vector<AnsiString> QueryTable::GetParticipantIds() const { return Ids(participants_); }
std::vector<AnsiString> QueryTable::GetAuctionParticipantIds() const { return Ids(auctionParticipants_); }
AnsiString QueryTable::GetParticipantName(const AnsiString& id) const { return Lookup(names_, id); }
AnsiString QueryTable::GetAuctionParticipantName(const AnsiString& id) const { return Lookup(auctionNames_, id); }

AnsiString QueryTable::GetParticipantId(const AnsiString& name) const {
  // Both sides are trimmed for the comparison, but the ID is returned as the record holds it.
  AnsiString wanted = Trim(name);
  for (const AnsiString& r : participants_)
    if (Trim(Attr(r, "NAME")) == wanted) return Attr(r, "ID");
  return "0";
}

std::vector<AnsiString> QueryTable::GetMarketMakerIds() const {
  std::vector<AnsiString> out;
  for (const AnsiString& r : participants_)
    if (Trim(Attr(r, "MARKETMAKER")) == "M") out.push_back(Attr(r, "ID"));
  return out;
}

// The complement of GetMarketMakerIds: every participant is in exactly one of the two lists, and
// an empty or missing MARKETMAKER puts it here.
std::vector<AnsiString> QueryTable::GetNonMarketMakerIds() const {
  std::vector<AnsiString> out;
  for (const AnsiString& r : participants_)
    if (Trim(Attr(r, "MARKETMAKER")) != "M") out.push_back(Attr(r, "ID"));
  return out;
}

AnsiString TranslateCodeToText(const AnsiString& code, const AnsiString& dictionary) {
  mox::XmlString x;
  x.AddAttribute("Text", code);
  x.CodeToCaption(dictionary, "Text");
  return x.GetAttribute("Text");
}

// The caption goes through a one-attribute record and is compared untrimmed. An unmatched caption
// takes the code of the dictionary's default item; without such an item, or without the
// dictionary, the caption itself comes back.
AnsiString TranslateTextToCode(const AnsiString& caption, const AnsiString& dictionary) {
  mox::XmlString x;
  x.AddAttribute("TEXT", caption);
  x.CaptionToCode(dictionary, "TEXT");
  return x.GetAttribute("TEXT");
}
