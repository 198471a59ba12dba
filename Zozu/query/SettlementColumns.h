// The settlement columns of the replies: a quote or an RFQ at place "1" (the exchange) shows
// neither a settlement speed nor a settlement date; a deal shows both at every place, as the
// exchange settles it.
#pragma once

#include "QueryKit.h"

inline bool AtExchange(const ReplyRow& row) { return row.Value("ABSTGPLACE") == "1"; }

// "T+" and the speed; empty at the exchange or without a speed.
inline AnsiString SettlementSpeed(const ReplyRow& row) {
  const AnsiString speed = row.Value("ABSSPEED");
  return AtExchange(row) || speed.empty() ? AnsiString() : "T+" + speed;
}

inline AnsiString SettlementDate(const ReplyRow& row) {
  return AtExchange(row) ? AnsiString() : row.Value("ABSSETTLEDATE");
}

// A deal's speed ("T+" and the speed) and day, at every place; empty where the record has none.
inline AnsiString DealSettlementSpeed(const ReplyRow& row) {
  const AnsiString speed = row.Value("ABSSPEED");
  return speed.empty() ? AnsiString() : "T+" + speed;
}

inline AnsiString DealSettlementDate(const ReplyRow& row) { return row.Value("ABSSETTLEDATE"); }
