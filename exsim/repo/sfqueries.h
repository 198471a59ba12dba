// exsim: the paged tri-party queries of two sides (request page~rows~side1~side2~...~): a role
// that may name other participants filters by the repo side (ZHG_FIRM) and the reverse-repo
// side (YHG_FIRM), any other sees its own firm's rows, the named participant being the other
// side; further items filter by equal columns and a date range (column DAY, yyyymmdd; a row
// without a day stands on every day).
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "exchange.h"
#include "state.h"
#include "tables.h"

namespace exsim {

struct SidesEqual {
  size_t item;         // the request item (0: the first after page and rows)
  std::string column;  // the column it must equal
  std::string any;     // besides the empty item, the value that means no condition
};

struct SidesQuery {
  const char* command;
  const char* table;
  std::vector<std::string> reply;
  size_t items;  // request items after page and rows
  std::vector<SidesEqual> equal;
  size_t from, to;  // the date items
  // The row as the query sees it, when the query is a view of a table kept in other columns
  // (ZHG_FIRM, YHG_FIRM and DAY included); empty: the row as it stands.
  std::function<Record(const Record&)> view = {};
  // A second table whose rows the query lists after the first's, each seen through liveView
  // (today's declarations besides the days before); none when null.
  const char* liveTable = nullptr;
  std::function<Record(const Record&)> liveView = {};
};

Reply SidesPage(Call& c, const SidesQuery& q);

// The settlement results of the tri-party contracts (table sfsettleresults): the 30 fields of
// the result query, then the pledged bond, the two sides' firms and the day of the settlement.
const std::vector<std::string>& SettlementColumns();
// A tri-party contract (a record of sfcontracts) settled: the settlement result of its type
// (code table of the result query: "23" the first settlement, "26" the maturity repurchase,
// "28" the rollover, "30" the early termination) for both sides, each settling the amount in
// full, on the run's day and clock. terms gives the result's columns that differ from the
// contract's (an early termination's rate, days, interest and amount; another day).
void AddSettlement(BusinessState& s, const AnsiString& type, const Record& contract, const AnsiString& amount,
                   const Record& terms = {});

// The tri-party contracts (table sfcontracts): their columns, and a contract completed from
// what makes it (the deal's date and time, number, rate, term, amount, both sides' firms,
// traders, dedicated accounts and units, pledgee, baskets and pledged bonds): the maturity and
// its settlement day, the days held, the interest and the maturity amount (where not given),
// the firms' names, the dedicated accounts' names, investors, product managers and limits,
// the settlement number, the maturity status on the run's day, its figures written as every
// view shows them. The same for a contract of the run and one the scenario states.
const std::vector<std::string>& TriPartyContractColumns();
void CompleteContract(BusinessState& s, Record& contract);
// The deal of a contract in the deal query (table sfdeals): its first leg ("1") on the day it
// was dealt, or its maturity leg ("2") settled at a time (yyyy-mm-dd hh:mm:ss; empty: the
// run's clock).
void AddContractDeal(BusinessState& s, const Record& contract, const AnsiString& type, const AnsiString& when = "");
// Both sides' rows of the day's deal statement for a leg of a contract at a time (yyyy-mm-dd
// hh:mm:ss), one per pledged bond (contracts::AddLegStatement); AddContractDeal adds them for
// its leg.
void AddLegStatements(BusinessState& s, const Record& contract, bool first, const AnsiString& when);

// The guarantee value in yuan of a quantity (thousands of face value) of a bond pledged in a
// tri-party repo, as every entry window reckons it: (1 - the discount of the bond's basket %)
// x quantity x its full-price valuation x 10 (the security list's items 20 and 21, the
// initial data's baskets, part 15). 0 for a bond without valuation.
double GuaranteeValue(BusinessState& s, const AnsiString& code, long long quantity);
// The discount (%) of the bond's basket as the initial data's baskets state it; "0" for a bond
// in no basket.
AnsiString BasketDiscount(BusinessState& s, const AnsiString& code);

// What a dedicated tri-party account (of its firm's filing, table sfdedicated) holds of a bond,
// in thousands of face value: held, what it held before the day's transfers moved by each of
// them; pledged, what the open contracts take from it as they stand (triparty_holdings.cpp).
struct DedicatedHolding {
  AnsiString participant, account, bond;
  long long held = 0, pledged = 0;
};
std::vector<DedicatedHolding> DedicatedHoldings(BusinessState& s);
// The firm's holdings (of one account when one is named) as the collateral holdings query lists
// them, a record per account and bond, its values in yuan.
std::vector<Record> DedicatedHoldingRecords(BusinessState& s, const AnsiString& participant, const AnsiString& account);
// A contract's pledged items (INFO: code`quantity`account`value, each closed by "*") with each
// value as GuaranteeValue reckons it; their total is the contract's ALLVALUE.
AnsiString ValuedCollateral(BusinessState& s, const AnsiString& info, double& total);

// Whether an open tri-party contract's operation list (codes joined by ",") opens it for the
// operation op; an empty list opens it for every operation.
inline bool ContractOpenFor(const AnsiString& ops, const std::string& op) {
  const std::vector<std::string> list = Split(Trim(ops), ',');
  return Trim(ops).empty() || std::find(list.begin(), list.end(), op) != list.end();
}

}  // namespace exsim
