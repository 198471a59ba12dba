// exsim: the paged tri-party queries of two sides (request page~rows~side1~side2~...~): a role
// that may name other participants filters by the repo side (ZHG_FIRM) and the reverse-repo
// side (YHG_FIRM), any other sees its own firm's rows, the named participant being the other
// side; further items filter by equal columns and a date range (column DAY, yyyymmdd; a row
// without a day stands on every day).
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "exsim.h"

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
};

Reply SidesPage(Call& c, const SidesQuery& q);

}  // namespace exsim
