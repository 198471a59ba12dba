// The chat side's steps at the main window's call points: "ChatManagerMade" (while the initial
// data is loaded), "ChatRegions" (the chat area takes part 18 and the manager) and
// "ChatManagerFreed" (the exit routine). Set by the chat's registration.
#pragma once

#include <functional>
#include <map>

#include "AnsiString.h"

std::map<AnsiString, std::function<void()>>& ChatCallPoints();
void RunChatCallPoint(const char* name);
