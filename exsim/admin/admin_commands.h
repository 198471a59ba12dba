// The administration's commands: traders and participants, securities reference data,
// bulletins and research reports, chat.
#pragma once

#include "exchange.h"
#include "state.h"
#include "tables.h"

namespace exsim {

// admin.cpp: trader administration, table admintraders (TRADERID~STATUS~...~CODE; the row "*"
// the defaults).
//   3010 + participant: the participant's traders, 18 fields each; "0" when none.
//   1043 (maintenance): a trader's 17 fields; the session's trader of type X, the trader another
//        one of his participant; name, contact data, status, digest and rights are kept.
//   1054 (quote servlet): msg = own trader ID~old digest~new digest; the old must match.
//   3076: every trader as an online user (8 fields), state "1" while he has a session.
//   3027 + participant: the limit rows of the participant's traders, table traderlimits.
//   3025 + participant: the participant's short-selling quotas, table participantshorts.
//   3026 + participant: the participant's limits per product, table participantlimits (102
//        has a product that the product list lacks).
void RegisterAdminCommands(Exchange& server);
// Why a login of the trader with that password digest is refused (empty: it passes): his
// digest is the one last set by himself or his administrator, else his scenario password's;
// a trader whose status is not normal cannot log in (table admintraders).
AnsiString LoginRefusal(Exchange& server, const Trader& trader, const AnsiString& digest);

// refdata.cpp: the securities list 3184 (table securitylist), the benchmark rates 3041
// (table benchmarkrates).
void RegisterRefDataCommands(Exchange& server);

// bulletins.cpp: the bulletin server: the current bulletins and research reports (4001, 4002),
// their deletion (4014) and move to the history (4020), the history (3024, 3022, 4021, 4022),
// the research report list and approval (3038, 4017), the uploads and their attachments (4015).
void RegisterBulletinCommands(Exchange& server);
// The list records (2009) of the exchange's bulletins as they stand: each current bulletin of the
// list, none withdrawn or moved to the history, every one published in the run.
std::vector<AnsiString> StandingBulletins(Exchange& server);
// chat.cpp: the negotiation rooms and the one-to-one messages.
void RegisterChatCommands(Exchange& server);

}  // namespace exsim
