// exsim: the paged queries of the repo post-trade declarations, shared by the agreement and
// the tri-party commands.
#pragma once

#include <string>
#include <vector>

#include "commands.h"

namespace exsim {

// A table of declaration rows (ZHG_ID and YHG_ID the two sides' participants, DATE the
// declaration date as yyyy-MM-dd or yyyymmdd) asked for with page~rows~repo side~reverse
// side~filters...~from~to~: the filters name the columns the request items after the two
// sides match ("" an item not used, an empty item any value). A role that may name other
// participants filters by both sides; any other sees its own participant's rows, the named
// participant being the other side. Count header, then the page of reply rows.
struct DeclarationQuery {
  std::string table;
  std::vector<std::string> reply;
  std::vector<std::string> filters;
};

Reply QueryDeclarations(Call& c, const DeclarationQuery& q);

}  // namespace exsim
