// The trading state as the windows check it before they send.
#pragma once

#include <functional>

#include "AnsiString.h"

// The text of the main window's trading-status label; set by the shell's side at start-up,
// empty until then.
std::function<AnsiString()>& TradingStatusSource();
AnsiString TradingStatusText();
// True while trading is open; otherwise false after the warning box that says why: "系统已暂停
// 交易!" while paused, "系统已收盘!" once closed, "系统未开盘!" before the opening.
bool CheckTradingOpen();
