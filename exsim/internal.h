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

}  // namespace exsim
