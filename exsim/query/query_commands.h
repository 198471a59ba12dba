// The query windows' and the statements' commands.
#pragma once

#include "exchange.h"
#include "state.h"
#include "tables.h"

namespace exsim {

// query.cpp: the paged queries of the query windows: the agreement trades (3005, table
// curbtrades), the RFQs (3003), holdings, pledge storage, borrowing and lending, settlement
// results. The queries of the book of quotes are quotebook.h's.
void RegisterQueryCommands(Exchange& server);
// reports.cpp: the day statements (3060 to 3063) of the session's own participant.
void RegisterReportCommands(Exchange& server);

}  // namespace exsim
