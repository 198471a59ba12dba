// The settlement columns of the replies: a quote, an RFQ or a deal at place "1" (the exchange)
// shows neither a settlement speed nor a settlement date.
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
