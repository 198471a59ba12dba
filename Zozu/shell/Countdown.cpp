// The answer-time countdowns of requests for quote (LAST) and of pending-quote negotiation rows
// (ONTIME): the time left of the answer time in SystemStatus, from the server clock.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "HttpParameter.h"
#include "PushText.h"
#include "TextFields.h"
#include "XmlDom.h"
#include "XmlGrid.h"
#include "frmMain.h"

namespace {

bool Digits(const AnsiString& s) { return !s.empty() && s.find_first_not_of("0123456789") == AnsiString::npos; }

// "hh:nn:ss" (each part of one or two digits) as seconds of the day.
int SecondsOfDay(const AnsiString& text) {
  std::vector<AnsiString> parts;
  SplitFields(text, ":", parts);
  bool ok = parts.size() == 3;
  int h = 0, m = 0, s = 0;
  for (size_t i = 0; ok && i < 3; ++i) ok = Digits(parts[i]) && parts[i].size() <= 2;
  if (ok) {
    h = std::stoi(parts[0]), m = std::stoi(parts[1]), s = std::stoi(parts[2]);
    ok = h < 24 && m < 60 && s < 60;
  }
  if (!ok) throw AppException("'" + text.substr(0, 20) + "' is not a valid time");
  return h * 3600 + m * 60 + s;
}

// A record's "hhnnss": ":" before its fifth, then before its third character.
int RecordTime(const AnsiString& hhnnss) {
  AnsiString t = hhnnss;
  if (t.size() >= 4) t.insert(4, ":");
  if (t.size() >= 2) t.insert(2, ":");
  return SecondsOfDay(t);
}

// The time of day of the server clock ("yyyy-mm-dd hh:nn:ss").
int ServerNow() { return SecondsOfDay(ServerDateTime.size() > 11 ? ServerDateTime.substr(11, 8) : AnsiString()); }

// Item n of SystemStatus in minutes: its leading digits after the blanks are removed, none as 0.
int LimitSeconds(int item) {
  AnsiString text;
  for (char c : InitData.StatusItem(item))
    if (c != ' ') text += c;
  long long minutes = 0;
  for (char c : text) {
    if (c < '0' || c > '9' || minutes > 1000000) break;
    minutes = minutes * 10 + (c - '0');
  }
  return static_cast<int>(minutes * 60);
}

// "nn:ss" of the time left, "00:00" once the answer time is over. A record stamped after the
// clock's last second (the exchange stamped it between two ticks) has the whole answer time left.
AnsiString TimeLeft(int now, int at, int limit) {
  const int elapsed = std::max(0, now - at);
  if (elapsed > limit) return "00:00";
  const int left = limit - elapsed;
  char out[8];
  std::snprintf(out, sizeof out, "%02d:%02d", (left / 60) % 60, left % 60);
  return out;
}

bool Unquoted(const AnsiString& s) { return s.find('"') == AnsiString::npos; }

}  // namespace

void TMainForm::SetRfqCountdowns(TXMLGrid* grid, const AnsiString& records) {
  if (grid == nullptr || records.empty() || records == "<Root/>") return;
  const int now = ServerNow();
  const int limit = LimitSeconds(3);
  XmlNode root = CreateDOM(records).DocumentElement();
  if (!root) return;
  for (const XmlNode& r : root.ChildElements("Record")) {
    const int at = RecordTime(r.GetAttribute("RFQ_TIME"));
    const AnsiString no = r.GetAttribute("REQUESTNO");
    if (!Unquoted(no)) continue;
    grid->SetFieldValueQuiet("REQUESTNO = \"" + no + "\"", "LAST", TimeLeft(now, at, limit));
  }
}

void TMainForm::SetIfqCountdown(TXMLGrid* grid, const AnsiString& record) {
  if (grid == nullptr || record.empty() || record == "<Root/>") return;
  const int now = ServerNow();
  const int limit = LimitSeconds(2);
  const AnsiString seqNo = GetRootAttribute(record, "SEQNO", "");
  const int at = RecordTime(GetRootAttribute(record, "TIME", ""));
  if (!Unquoted(seqNo)) return;
  grid->SetFieldValue("SEQNO = \"" + seqNo + "\"", "ONTIME", TimeLeft(now, at, limit));
}
