// The exchange's book of quotes: one record per firm quote (table firmquotes) and per pending
// quote (table pendingquotes) of the day, whoever entered it (a two-way quote of a trader, a
// scenario counterparty's requote, the scenario's quotes at the start), with what was quoted
// on each side, what has been dealt of it and its status (code table ORDER_STATUS: "1" valid,
// "2" partly dealt, "3" wholly dealt, "4" withdrawn). Every view of a quote is derived from its
// record: the boards (2006: what is left of each side), the firm-quote and pending-quote
// queries (3001, 3002), the own two-way quotes (3000) and own firm quotes (2011), the day's
// quote statements (3060, 3061, 3065, 3066) and the primary dealers' report (3067).
#pragma once

#include <mutex>
#include <optional>
#include <string>

#include "state.h"
#include "tables.h"

namespace exsim {

class Exchange;

namespace quotebook {

// The table of the book of a kind of quote ('B' firm, 'I' pending).
const char* TableOf(char kind);

// Held around every change of the book and the boards together, so that a record and its
// quote on the boards never disagree for another request.
std::mutex& Lock();

// What a quoter states of a quote: the columns BOND_ID, PARTICIPANT, TRADER, ACCOUNTID, SEATID,
// ORDERNO, NO_BUY, NO_SELL, BUY_PRICE, BUY_VOL, SELL_PRICE, SELL_VOL, ABSTGPLACE, ABSSPEED,
// ABSPRICE, SETTLEMODE, FACE, NICKED, and optionally IFQ_TIME (hh:mm:ss, when not later than
// the clock), NEW_PRICE and a two-way quote's terms ICE, ISMARKET, ALLIN and COMPANY (the
// participants it is shown to). A side without volume is no side.
// Its record: the security's names and codes, its settlement day (the business day of its
// speed, named at the depository's place), each side's quoting participant, full price and
// yield on that day, the accrued interest, nothing dealt, status valid.
Record Entered(BusinessState& s, const Record& terms);

// What is left of a side of a record (0 when the side is dealt whole, withdrawn or absent).
long long Left(const Record& row, bool buySide);

// The quote on the boards of a record (27 fields): what is left of each side; none when
// nothing is left or the quote was withdrawn.
std::optional<BoardQuote> BoardOf(const Record& row);

// Puts a record into the book (replacing the record of its order number; a re-entered quote
// keeps what was dealt of it) and its quote on the boards, or takes the quote off them when
// nothing of it is left. quietly: no push (the quotes at the start).
void Place(BusinessState& s, char kind, Record row, bool quietly = false);

// One past the highest order number of either book (firm and pending), at least floor. Called
// with Lock() held.
long long NextOrderNumber(Exchange& server, long long floor);

// The record of a side's order number, nullopt when the book has none.
std::optional<Record> OfSide(Exchange& server, char kind, const AnsiString& sideOrder, bool& buySide);

// Whether the book holds a quote of that order number of the participant (of that security,
// when code is given) with something left on a side (Left).
bool HoldsOpen(Exchange& server, char kind, const AnsiString& participant, const AnsiString& code,
               const AnsiString& order);

// The record of an order number, nullopt when the book has none.
std::optional<Record> OfOrder(Exchange& server, char kind, const AnsiString& order);

// volume dealt on a side: the record as it stood before, nullopt when the side is not open or
// has less left. The record and the boards follow.
std::optional<Record> Deal(BusinessState& s, char kind, const AnsiString& sideOrder, long long volume);

// The quote of an order number withdrawn: its record says so and it leaves the boards.
void Withdraw(BusinessState& s, char kind, const AnsiString& order);

// Quotes put on the boards by others than the book (a counterparty's requote) become records
// of the book, entered as they stand; a requote replaces the record of its order number. The
// exchange calls it, with Lock() held, whenever the boards may have changed from outside the
// book (after the day's opening and each timed event), so that what reads the book reads it as
// it stands and changes nothing.
void TakeUpBoards(BusinessState& s);

// The scenario's quotes on the boards at the start become records of the book, entered
// through Place as a trader's are.
void EnterScenarioQuotes(BusinessState& s);

// The conditions of a paged query of quotes (page, rows, company type, participant, security
// type, security, trader, days from and to), the book's and the warrants'.
std::vector<RequestField> QuoteQueryConditions();

// The commands that read the book: 3001, 3002, 3060, 3061, 3065, 3066, 3067.
void RegisterQueries(Exchange& server);

}  // namespace quotebook
}  // namespace exsim
