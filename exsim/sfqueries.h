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

#include "exsim.h"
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

class BusinessState;
struct Record;

// A tri-party contract (a record of sfcontracts) settled today: the settlement result of its
// type (code table of the result query: "23" the first settlement, "26" the maturity
// repurchase, "28" the rollover, "30" the early termination) for both sides, each settling the
// amount in full.
void AddSettlement(BusinessState& s, const AnsiString& type, const Record& contract, const AnsiString& amount);

// Whether an open tri-party contract's operation list (codes joined by ",") opens it for the
// operation op; an empty list opens it for every operation.
inline bool ContractOpenFor(const AnsiString& ops, const std::string& op) {
  const std::vector<std::string> list = Split(Trim(ops), ',');
  return Trim(ops).empty() || std::find(list.begin(), list.end(), op) != list.end();
}

}  // namespace exsim
