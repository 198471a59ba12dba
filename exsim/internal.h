// Pieces of the simulator shared between its own source files.
#pragma once

#include <string>

#include "exsim.h"

namespace exsim {

// Registers the commands of the core protocol (keep-alive, bulletins, bond information).
// Each further group of commands lives in its own file with its own Register function,
// called from RegisterBuiltinCommands.
void RegisterCoreCommands(Server& server);
void RegisterBuiltinCommands(Server& server);

// Server date and time texts from a 14-digit clock.
std::string ClockNow14();
std::string XmlEscape(const std::string& text);

}  // namespace exsim
