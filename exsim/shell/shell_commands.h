// The shell's and the form toolkit's own commands: the trader's default account, the live
// terminal's transfer data and due repos, the toolkit's lists and model declarations.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "exchange.h"
#include "state.h"
#include "tables.h"

namespace exsim {

// shell.cpp: the trader's default account, table defaultaccounts (TRADER~ACCOUNT).
//   3018 (query): the session's trader's default account; empty when none is set.
//   1053 (maintenance): msg = trader ID~account; the trader the session's own, the account
//        one of the trader's; the account becomes the default.
void RegisterShellAccountCommands(Exchange& server);

// live.cpp: the live terminal's transfer-data export and due tri-party repo query (the due
// agreement repos are the open contracts of repo_posttrade.cpp).
struct LiveData {
  std::vector<AnsiString> transfers;      // records of the transfer-data export ("3058")
  std::vector<AnsiString> dueTriParty;    // ("3147" with status D)
};
void RegisterLiveCommands(Exchange& server, std::shared_ptr<LiveData> data);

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
std::shared_ptr<KitSettings> RegisterKitCommands(Exchange& server);
std::string KitBondRecord(int i);

}  // namespace exsim
