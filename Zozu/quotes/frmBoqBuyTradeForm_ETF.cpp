/*
 * Builds the shared trade form for "BUY" with the class-wide account seat table.
 */
#include "frmBoqBuyTradeForm_ETF.h"

std::map<AnsiString, AnsiString> TBoqBuyTradeForm_ETF::AccountSeatTable;

TBoqBuyTradeForm_ETF::TBoqBuyTradeForm_ETF(QWidget* owner) : TEtfTradeForm("BUY", AccountSeatTable, owner) {}

QWidget* CreateBoqBuyTradeForm_ETF() { return new TBoqBuyTradeForm_ETF(); }
