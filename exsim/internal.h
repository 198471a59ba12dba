// Pieces of the simulator shared between its own source files.
#pragma once

#include <string>

#include "commands.h"
#include "exsim.h"

namespace exsim {

// Server date and time texts from a 14-digit clock.
std::string ClockNow14();
std::string XmlEscape(const std::string& text);

}  // namespace exsim
