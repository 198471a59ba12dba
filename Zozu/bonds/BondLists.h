// What the bond list windows share.
#pragma once

#include <functional>
#include <vector>

#include "AnsiString.h"
#include "InitLists.h"

class QWidget;
class TListForm;
class TKitForm;
class TXMLGrid;
class THttpClient;

// The confirmed withdrawal of a record of a grid: "是否要撤销该条数据？" (OK and Cancel,
// captioned "提示！"; anything but OK sends nothing), the declaration command with msg sent
// synchronously on the window's client, the record's row removed and "撤销成功！". False when
// not confirmed.
bool WithdrawRecord(TKitForm& window, TXMLGrid* grid, const AnsiString& record, int command, const AnsiString& msg,
                    const AnsiString& question = "是否要撤销该条数据？", const AnsiString& done = "撤销成功！");
// The same for a list's selected record.
bool WithdrawSelected(TListForm& list, int command, const AnsiString& msg);

// Hides and disables the base form's OK and close buttons (a window with its own tool bar).
void HideBaseButtons(TKitForm& window);
// The account-name controls of an entry: the memo (read-only, disabled, with its hint) and the
// button 账户名称, whose click runs guarded.
class TbsSkinMemo;
class TbsSkinButton;
TbsSkinMemo* NewAccountNameMemo(QWidget* parent, const AnsiString& name);
TbsSkinButton* NewAccountNameButton(TKitForm& window, std::function<void()> click);
// A list that holds rows and no selection takes its current row as selected (as after a load).
void SelectCurrentRow(TListForm& list);
// The record a grid's action works on: its current record; empty when the grid holds none.
AnsiString CurrentRecordOf(TXMLGrid* grid);

// A second list of a window: a heading and its buttons in a bar, then the grid (sorting on,
// one title row) under its name, both at the end of the window's body.
class QHBoxLayout;
TXMLGrid* AddSecondList(TKitForm& window, const AnsiString& gridName, const AnsiString& meta, const AnsiString& heading,
                        QHBoxLayout** bar);
// Loads a list query's reply (sent synchronously on client) into grid, rows as they came; an
// empty reply empties it; a failure raises and leaves the rows.
void LoadRows(THttpClient* client, TXMLGrid* grid, const AnsiString& cmd);
// A day "yyyy-MM-dd" as "yyyymmdd" (characters 1-4, 6-7, 9-10); a shorter text as it stands.
AnsiString CompactDay(const AnsiString& day);
// Fields joined with "~".
AnsiString JoinFields(const std::vector<AnsiString>& fields);
// Fields each followed by "~".
AnsiString TildeEndedFields(const std::vector<AnsiString>& fields);
// A declaration: msg and the command number set on client, sent behind its wait window; the
// reply text.
AnsiString SendDeclaration(THttpClient* client, int command, const AnsiString& msg);
// A saved declaration: "修改成功！" (modify) or "新增成功！" shown owned by window, which then
// closes; true when the reply is empty and the list of the declarations is to be brought up.
bool CloseSaved(QWidget* window, bool modify, const AnsiString& reply);
// An edit that turns typed letters into capitals, at most maxLength bytes (0: no limit).
class QWidget;
class TbsSkinEdit;
TbsSkinEdit* UpperEdit(QWidget* parent, const AnsiString& name, int maxLength, bool enabled = true);


// The securities the auction and combined-declaration entries offer: code, two blanks and
// short name of each security of status N or S whose product is 01, 03, 06 or 21, in the
// list's order.
std::vector<AnsiString> AuctionBondEntries();
// The account-name button: for an account of exactly 10 characters (trimmed) the name (query
// 3192 + account on client) replaces the memo's text; a failure is shown owned by window and
// the memo keeps its text. Another account asks nothing.
class TCustomMemo;
void LookUpAccountName(TKitForm& window, THttpClient* client, const AnsiString& account, TCustomMemo* memo);
