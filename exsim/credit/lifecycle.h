// The pieces the negotiated declarations of the credit products share (CDS trades, the CDS and
// CDX contract lifecycle): traders by ID, the 2007 pushes to a trader, the declarer's own open
// declarations, the open contracts and the declarations by party.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "exchange.h"
#include "state.h"
#include "tables.h"

namespace exsim::lifecycle {

const Trader* TraderById(const Scenario& s, const AnsiString& id);
// The participant of the trader (the ID trimmed); empty for an unknown trader.
AnsiString ParticipantOfTrader(const Scenario& s, const AnsiString& traderId);
// Whether a contract row (BTRADER, STRADER) has the trader's participant on either side.
std::function<bool(const Table&, const std::vector<AnsiString>&)> OfParticipant(const Scenario& s, const Trader& t);
// The 86 fields of an open contract as the contract lists carry them.
const std::vector<std::string>& ContractColumns();
// The payload on 2007 to the user of the trader.
void PushToTrader(Exchange& server, const AnsiString& traderId, const AnsiString& payload);
// YYYYMMDD as YYYY-MM-DD; empty for anything else.
AnsiString IsoDay(const AnsiString& day);
// The refusal of a CDS or CDX declaration (its fields in request order, trimmed) naming a day
// that must be a business day and is none of the market's calendar: the start, the protection
// fee's payment or the initial delivery's payment (when it has one), e.g. "起始日不是交易日";
// empty when all are business days. The scheduled maturity is a date of the terms, on any day.
AnsiString DayRefusal(const std::vector<std::string>& fields);

// The session trader's declarations of the table still awaiting their answer (DECLARER him,
// STATUS "0"): the columns "~"-joined, records "^"-joined, no count header.
Reply OwnOpenDeclarations(Call& c, const AnsiString& code, const std::string& table,
                          const std::vector<std::string>& columns);

// "page~rows~…": a page of the contracts of table (the contract columns) with the session's
// participant as buyer or seller, DIR its side ("B" or "S"), those that keep allows (given the
// request's fields, trimmed and at least six, the row and the other side's participant);
// numbered closes each with "~" and its running number from 1. Count header; no trader: the
// error of code.
using ContractFilter = std::function<bool(const std::vector<std::string>& fields, const Table& t,
                                          const std::vector<AnsiString>& row, const AnsiString& other)>;
Reply OwnContractsPage(Call& c, const AnsiString& code, const std::string& table, const ContractFilter& keep,
                       bool numbered);

// A negotiated-trade declaration (CDS or CDX) by party, as the declaration queries by party show
// it: the buyer's and the seller's side (the declarer's as declared, the answering trader's,
// BTRADER, as it confirmed: the CP_ columns), the terms and the status. declarer names the
// column of the declaring trader.
Record DeclarationByParty(BusinessState& s, const Record& d, const char* declarer);
// Only the two sides' fields of it (and B_TRADERNAME, S_TRADERNAME), as a contract keeps them.
Record Sides(BusinessState& s, const Record& d, const char* declarer);
// Its fields in reply order; the CDX query has no REFERENCELEVEL.
const std::vector<std::string>& PartyFields(bool withReferenceLevel);
// The answering side's fields of a confirmation after unit, account, number and direction
// (1216, 1272): kept with the declaration under the prefix CP_.
const std::vector<std::string>& AnswerColumns();
// What a scenario counterparty confirms a CDS or CDX declaration with: its default account and
// unit, its firm's name as bank and account name.
Record CounterpartyAnswer(BusinessState& s, const Record& declaration, const Trader& answering);

}  // namespace exsim::lifecycle
