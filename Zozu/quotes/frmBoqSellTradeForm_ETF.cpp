/*
 * Supplies the warrant deal window with the SELL side and this class's seat table.
 */
#include "frmBoqSellTradeForm_ETF.h"

std::map<AnsiString, AnsiString> TBoqSellTradeForm_ETF::AccountSeatTable;

TBoqSellTradeForm_ETF::TBoqSellTradeForm_ETF(QWidget* owner) : TEtfTradeForm("SELL", AccountSeatTable, owner) {}

QWidget* CreateBoqSellTradeForm_ETF() { return new TBoqSellTradeForm_ETF(); }
