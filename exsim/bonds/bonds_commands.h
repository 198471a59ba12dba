// The bonds' commands: bondholder actions and auctions, combined declarations and appointed
// trades, negotiated trades and bond-market connect, custody transfer and pledge storage.
#pragma once

#include "exchange.h"
#include "state.h"
#include "tables.h"

namespace exsim {

// bonds.cpp: bond actions and auctions (the auction queries 3204, 3205, 3206).
void RegisterBondCommands(Exchange& server);
// bondconnect.cpp: the bond-market-connect trade declarations (3096, 1128, 1131, 1132) and
// their answers (1129, 1130), table otodeclarations.
void RegisterBondConnectCommands(Exchange& server);
// custody.cpp: the custody-transfer query 3077 (table custodytransfers).
void RegisterCustodyCommands(Exchange& server);
// custody.cpp: the custody-transfer list and declarations (3079, 1078, 1080), the pledge
// storage declarations (1018, 1079), the trading units (3036) and the day statements of custody
// transfers (3078, the day's rows of custodytransfers), pledge storage (3064, the day's rows of pledgestore)
// and client pledge storage (3080, of clientstore).
void RegisterCustodyDeclarationCommands(Exchange& server);

}  // namespace exsim
