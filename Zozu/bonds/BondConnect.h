// What the bond-market-connect windows share: the trader's accounts with their seats, the
// direction box (买入, 卖出), the settlement method by its position, and how a declaration's
// cells are shown.
#pragma once

#include <map>

#include "AnsiString.h"

class TbsSkinComboBox;
class TXMLGrid;
class QWidget;

// Fills box with the accounts of the initial data (each once, in their order), mapping each to
// its seat or trading unit in seats; the default account selected (none when it is not
// listed), else the first one.
void FillOtoAccounts(TbsSkinComboBox* box, std::map<AnsiString, AnsiString>& seats);
// The seat of the selected account (an account without one gets an empty entry).
AnsiString SeatOf(TbsSkinComboBox* box, std::map<AnsiString, AnsiString>& seats);
// The pick-only direction box: 买入 at position 0, 卖出 at position 1.
TbsSkinComboBox* NewDirectionBox(QWidget* parent);
// "B" selects 买入, "S" 卖出; any other code leaves the box; the code of a selection.
void SelectDirection(TbsSkinComboBox* box, const AnsiString& code);
AnsiString DirectionCode(const TbsSkinComboBox* box);
// The settlement method counts from 1 by position: code n selects the entry at n - 1.
void SelectMethod(TbsSkinComboBox* box, const AnsiString& code);
// A declaration grid's cells: SPEED as "T+" and the speed, DIR as 买入/卖出, TYPE by its
// caption in BALANCE_TYPE.
void ShowOtoCells(TXMLGrid* grid);
