// The agreement repo's and the tri-party repo's commands: their trade declarations and answers,
// their post-trade declarations, the tri-party accounts and collateral.
#pragma once

#include "exchange.h"
#include "state.h"
#include "tables.h"

namespace exsim {

// repo.cpp: agreement repo trade declarations.
void RegisterRepoTradeCommands(Exchange& server);
// triparty.cpp: tri-party repo negotiated-trade declarations and their answers.
void RegisterTriPartyTradeCommands(Exchange& server);
// triparty_accounts.cpp: the tri-party dedicated accounts, the collateral exchange and top-up.
void RegisterTriPartyAccountCommands(Exchange& server);
// repo_posttrade.cpp: the agreement repo post-trade declarations (see the file).
void RegisterRepoPostTradeCommands(Exchange& server);
// triparty_posttrade.cpp: the tri-party repo post-trade declarations (see the file).
void RegisterTriPartyPostTradeCommands(Exchange& server);

}  // namespace exsim
