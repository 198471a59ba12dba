// The quote board's and the quote trading windows' commands, and the market's: the firm and
// pending quotes, the RFQs and the agreement trades (quotes.cpp, with the book of quotes of
// quotebook.h), the warrant quotes and holdings (market.cpp).
#pragma once

#include <string>

#include "exchange.h"
#include "state.h"
#include "tables.h"

namespace exsim {

// quotes.cpp: the queries of the quote board and the quote trading declarations (see the file).
void RegisterQuoteCommands(Exchange& server);
// The day's open RFQs of the trader's firm at his login, sent ("S") and received ("R"), for the
// trader types that ask for quotes and answer them.
void PushOpenRfqs(Exchange& server, const Trader& trader);
// The firm's own firm quotes pushed to its traders (2011).
void PushOwnFirmQuotes(BusinessState& state, const AnsiString& firm);
// The firm's own firm quotes as channel 2011 carries them.
AnsiString OwnFirmQuotes(BusinessState& state, const AnsiString& firm);
// The two-way quotes of the book as they stand, a row per order number with its firm and its
// pending part (the columns of table ownquotes): each side's volume what the book has left of
// it (empty when nothing is); a withdrawn quote is none. firm: that participant's alone.
Table StandingOwnQuotes(Exchange& server, const AnsiString& firm = "");
// An RFQ of a scenario counterparty to a firm, as a trader's 1008 would send it; its number.
AnsiString CounterpartyRfq(BusinessState& state, const Trader& from, const AnsiString& code, const AnsiString& dir,
                           long long volume, const AnsiString& to);
// market.cpp: the warrant firm-quote query 3101 (table warrantquotes) and the warrant holdings
// query 3103 (table warrantholdings).
void RegisterMarketCommands(Exchange& server);

}  // namespace exsim
