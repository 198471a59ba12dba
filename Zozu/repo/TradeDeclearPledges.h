// What the trade-declaration windows (entry, view, confirm) share: the pledge grid's columns,
// its rows from a declaration's pledged-bond list, its totals, and the look-ups of the initial
// data they read (trader names, security fields, the trading date, the own accounts).
#pragma once

#include <QDate>
#include <QWidget>

#include <map>
#include <vector>

#include "AnsiString.h"
#include "InitLists.h"

class QWidget;
class TXMLGrid;
class TbsSkinCheckRadioBox;
class TbsSkinCurrencyEdit;
class TCustomEdit;
class TbsSkinGroupBox;

// The group "回购方向" with its two disabled radio buttons rbRight "正回购" (checked) and
// rbLeft "逆回购".
TbsSkinGroupBox* DirectionGroup(QWidget* parent, TbsSkinCheckRadioBox*& rbRight, TbsSkinCheckRadioBox*& rbLeft);
// The control, disabled: shown, not typed into.
template <class C>
C* Shown(C* c) {
  c->setEnabled(false);
  return c;
}
// A disabled amount edit of that display format.
TbsSkinCurrencyEdit* ShownAmount(QWidget* parent, const char* name, const char* format);
// The pledge grid XMLGrid1 of the windows: read-only rows, no sorting, the Meta of PledgeMeta.
TXMLGrid* NewPledgeGrid(QWidget* parent, const AnsiString& faceField,
                        const AnsiString& quantityCaption = "质押数量(千元面额/份)");

// The pledge grid's Meta; faceField names the face-total column (STOCK_SUM or HG_SUM).
AnsiString PledgeMeta(const AnsiString& faceField, const AnsiString& quantityCaption = "质押数量(千元面额/份)");
// Puts the pledged-bond list into the grid (cleared first): 8-value items of a list record or
// 7-value items of an inbox record; counter numbers the rows and is never reset.
void LoadPledgeRows(TXMLGrid* grid, const AnsiString& combination, bool withShortName, int& counter);
// The visible cells of the grid's rows, top to bottom as shown (columns 1 to 7).
std::vector<std::vector<AnsiString>> PledgeCells(TXMLGrid* grid);
// The four totals of the rows into the edits (amount, interest, settlement, face); no rows
// empties them. A cell that is no number empties them and raises.
void ShowPledgeTotals(TXMLGrid* grid, TbsSkinCurrencyEdit* amount, TbsSkinCurrencyEdit* interest,
                      TbsSkinCurrencyEdit* settlement, TbsSkinCurrencyEdit* face);

// The calculations of a pledge editor, each showing its own failure: amount := the checked
// amount of ratio over face total (emptied when either is empty or on a failure); ratio := the
// ratio of amount over face total, raised to a hundredth (unchanged when either is empty,
// emptied on a failure).
void FillAmountFromRatio(TbsSkinCurrencyEdit* amount, const AnsiString& ratio, const AnsiString& face);
void FillRatioFromAmount(TCustomEdit* ratio, const AnsiString& amount, const AnsiString& face);
// Sets the server date from the first settlement date of the initial data (part 14) and
// returns it; an invalid date when it does not convert.
QDate RepoTradingDate();
// The date of a "yyyy-mm-dd" text; raises when it does not convert.
QDate RepoDate(const AnsiString& text);
// "yyyymmdd" of a date.
AnsiString RepoDay(const QDate& date);
inline const QDate kNoDate{1900, 1, 1};
// The own accounts (part 3) and their trading units, in order.
std::vector<std::pair<AnsiString, AnsiString>> RepoAccounts();
