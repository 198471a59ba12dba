// Commands of the live terminal: the transfer-data export and the due-repo queries.
#pragma once
#include <memory>
#include <vector>
#include "exsim.h"

namespace exsim {
struct LiveData {
  std::vector<AnsiString> transfers;      // records of the transfer-data export ("3058")
  std::vector<AnsiString> dueAgreement;   // repos due today ("3121" with status D)
  std::vector<AnsiString> dueTriParty;    // ("3147" with status D)
};
void RegisterLiveCommands(Server& server, std::shared_ptr<LiveData> data);
}  // namespace exsim
