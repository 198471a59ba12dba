// The command groups of the simulator, one file each, registered by the server.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "exsim.h"
#include "tables.h"

namespace exsim {

// commands.cpp: keep-alive, bulletins, bond information; and every group below.
void RegisterCoreCommands(Server& server);
void RegisterBuiltinCommands(Server& server);

// query.cpp: the paged queries of the query windows (3001, 3005).
void RegisterQueryCommands(Server& server);

}  // namespace exsim
