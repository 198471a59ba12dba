// The command groups of the simulator, one folder per family of commands, all registered by
// the server at its construction. A test may register a group again to get fresh data of its
// own; the later registration of a command replaces the earlier one.
#pragma once

#include "admin_commands.h"
#include "bonds_commands.h"
#include "credit_commands.h"
#include "exsim.h"
#include "query_commands.h"
#include "quotes_commands.h"
#include "repo_commands.h"
#include "shell_commands.h"
#include "tables.h"

namespace exsim {

// commands.cpp: keep-alive, bond information; RegisterBuiltinCommands registers
// every group.
void RegisterCoreCommands(Exchange& server);
void RegisterBuiltinCommands(Exchange& server);

}  // namespace exsim
