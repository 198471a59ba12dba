// The command groups of the simulator, one file each (named after its subsystem), all
// registered by the server at its construction. A test may register a group again to get
// fresh data of its own; the later registration of a command replaces the earlier one.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "exsim.h"
#include "tables.h"

namespace exsim {

// commands.cpp: keep-alive, bulletins, bond information; RegisterBuiltinCommands registers
// every group below.
void RegisterCoreCommands(Server& server);
void RegisterBuiltinCommands(Server& server);

// bulletins.cpp: 4014 (delete) and 4020 (to the history) of a bulletin, role "M" only, the
// sender's own trader ID; the bulletin is withdrawn on channel 2009 (state "D" or "H").
void RegisterBulletinCommands(Server& server);
// bulletins.cpp: the history from the table bulletinhistory: 3024 (the days, or one day's
// records), 3022 (the records of a range of days), 4021 (detail), 4022 (attachment).
void RegisterBulletinHistoryCommands(Server& server);
// bulletins.cpp: research reports from the table reports: 3038 (a participant's list), 4017
// (approval by role S or M: the state becomes "P").
void RegisterReportCommands(Server& server);

// query.cpp: the paged queries of the query windows, from the tables firmquotes (3001) and
// curbtrades (3005).
void RegisterQueryCommands(Server& server);

// shell.cpp: the trader's default account, table defaultaccounts (TRADER~ACCOUNT).
//   3018 (query): the session's trader's default account; empty when none is set.
//   1053 (maintenance): msg = trader ID~account; the trader the session's own, the account
//        one of the trader's; the account becomes the default.
void RegisterShellAccountCommands(Server& server);

// live.cpp: the live terminal's transfer-data export and due-repo queries.
struct LiveData {
  std::vector<AnsiString> transfers;      // records of the transfer-data export ("3058")
  std::vector<AnsiString> dueAgreement;   // repos due today ("3121" with status D)
  std::vector<AnsiString> dueTriParty;    // ("3147" with status D)
};
void RegisterLiveCommands(Server& server, std::shared_ptr<LiveData> data);

// kit.cpp: the list, paged-query and model-declaration commands of the form toolkit.
//   3029 + list code: "1000" the table participants (ID~NAME~MARKETMAKER), "1001" the table
//        auctionparticipants (ID~NAME); rows joined by "^", no count header.
//   3901 + page~rows~BOND_ID~STATUS~: a paged bond list of `total` generated records
//        (KitBondRecord), a count header and the page; failPage answers that page with an error.
//   1038 (maintenance): a row A~B~C added to the table kitmodel; answers "OK".
// A list text set in KitSettings (records joined by "^") replaces that list's table rows at
// the next request.
struct KitSettings {
  std::mutex lock;
  int total = 0;
  int failPage = 0;
  std::string participants;
  std::string auctionParticipants;
};
std::shared_ptr<KitSettings> RegisterKitCommands(Server& server);
std::string KitBondRecord(int i);

}  // namespace exsim
