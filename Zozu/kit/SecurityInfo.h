// The security-information window ("证券信息"): the windows that offer it ask the server with
// query 3043 and hand the reply to the window registered under "ZQXX". The subsystem that
// builds that window registers its creator and its fill here; until one is registered the
// item opens nothing.
#pragma once

#include <functional>

#include "AnsiString.h"
#include "OpenWindow.h"

class QWidget;
class THttpClient;

inline const AnsiString kSecurityInfoKey = "ZQXX";

using TSecurityInfoFill = std::function<void(QWidget* window, const AnsiString& reply)>;
void RegisterSecurityInfoWindow(TWindowCreator creator, TSecurityInfoFill fill);
bool HasSecurityInfoWindow();

// Sends 3043 + code on client (a failure raises) and opens or activates the window with the
// reply; false, and nothing sent, when no window is registered.
bool ShowSecurityInfo(THttpClient* client, const AnsiString& code);
