/*
 * Decides from the exact wording of the status text whether trading is open.
 */
#include "TradingState.h"

#include "Messages.h"

std::function<AnsiString()>& TradingStatusSource() {
  static std::function<AnsiString()> source;
  return source;
}

// Without a source the text is empty, which CheckTradingOpen reports as not yet open.
AnsiString TradingStatusText() { return TradingStatusSource() ? TradingStatusSource()() : AnsiString(); }

bool CheckTradingOpen() {
  const AnsiString s = TradingStatusText();
  if (s == "系统已开盘" || s == "开市") return true;
  if (s == "暂停交易") ShowInfo("系统已暂停交易!");
  else if (s == "系统已收盘" || s == "闭市") ShowInfo("系统已收盘!");
  else ShowInfo("系统未开盘!");
  return false;
}
