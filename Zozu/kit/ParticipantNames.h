// The process-wide table of participant names by participant ID, which the windows that show
// participants by name refill from the participant list of the initial data.
#pragma once

#include <map>

#include "AnsiString.h"

std::map<AnsiString, AnsiString>& ParticipantNames();
// Empties the table and fills it again from the participant list (ID and name trimmed).
void RefillParticipantNames();
