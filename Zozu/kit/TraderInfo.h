// The trader-information window ("交易员信息查看"): the windows that offer it ask the server with
// query 3075 + trader id and hand the reply to the window registered under "TRADERINFO". The
// subsystem that builds that window registers its creator and its fill here, as the security
// information window does (SecurityInfo.h).
#pragma once

#include "SecurityInfo.h"

inline const AnsiString kTraderInfoKey = "TRADERINFO";

void RegisterTraderInfoWindow(TWindowCreator creator, TSecurityInfoFill fill);
bool HasTraderInfoWindow();
// Sends 3075 + trader on client (a failure raises, nothing is opened) and opens or activates
// the window with the reply; false, and nothing sent, when no window is registered.
bool ShowTraderInfo(THttpClient* client, const AnsiString& trader);
