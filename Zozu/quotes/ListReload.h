// The reload of a list window after a declaration: the window opened or brought forward under
// its key, its grid XMLGrid1 refilled with the reply of a query, one record a "^" piece.
#pragma once

#include "AnsiString.h"
#include "OpenWindow.h"

class THttpClient;

// The list windows' creators, registered by the subsystem that builds each list; while one is
// not registered, the reload still asks the server and fills no window.
TWindowCreator& SelfBoqQueryWindowCreator();  // "SelfBoqQuery", the own two-way quotes
TWindowCreator& CurbManageWindowCreator();     // "CWCJ", the own agreement-trade declarations

// Opens or activates the window of key (shown, not modal), sends cmd with an empty message on
// client to the query servlet, then clears the window's XMLGrid1 and appends the reply's
// records with duplicates allowed (an empty reply only clears it). A failure raises.
void ReloadListWindow(const AnsiString& key, const TWindowCreator& creator, THttpClient* client, const AnsiString& cmd);
