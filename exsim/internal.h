// Pieces of the simulator shared between its own source files.
#pragma once

#include <string>
#include <vector>

#include "commands.h"
#include "exsim.h"

namespace exsim {

std::string XmlEscape(const std::string& text);
// The participant's trading units, once each in the order of its account / trading-unit pairs
// (table firmaccounts).
std::vector<std::string> FirmUnits(Server& server, const std::string& participant);
// Why a login of the trader with that password digest is refused (empty: it passes): his
// digest is the one last set by himself or his administrator, else his scenario password's;
// a trader whose status is not normal cannot log in (table admintraders).
AnsiString LoginRefusal(Server& server, const Trader& trader, const AnsiString& digest);

}  // namespace exsim
