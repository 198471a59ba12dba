// The online-user lists: the platform's users of some trader types with their state and firm,
// from query 3076, with one command on a data row in the grid's pop-up. The online users
// window and the chat rooms' invitation window are members, each its OnlineUserSpec and the
// command it offers.
#pragma once

#include <functional>

#include "FormBases.h"

class QAction;
class QMenu;
class TLabel;
class TXMLGrid;

struct OnlineUserSpec {
  AnsiString caption;
  AnsiString types = "XZQW";      // the trader types shown
  bool clearFirst = false;        // the grid is emptied before each query
  bool queryOnEveryShow = false;  // else only when first shown
  bool countLabel = true;         // RecordsCount under the grid
  AnsiString command, commandCaption;  // the pop-up's command on a data row
  AnsiString queryButton = "查询(&Q)", closeButton = "关闭(&C)";
  bool buttonsVisible = false;
};

class TOnlineUserListForm : public TKitForm {
  Q_OBJECT
 public:
  TOnlineUserListForm(const OnlineUserSpec& spec, QWidget* owner = nullptr);

  TXMLGrid* qryTable;
  TLabel* RecordsCount = nullptr;
  QMenu* kickPopupMenu;
  QAction* Command;     // the member's command (TRADERINFO, miInvite)
  QAction* intendchat;  // hidden, never offered
  TbsSkinButton* TeButton1;
  TbsSkinButton* TeButton2;

  // The grid's filter of the spec's trader types.
  static AnsiString FilterOf(const AnsiString& types);

  void TeButton1Click();
  // Before the pop-up opens: the command is offered on a data row only.
  void kickPopupMenuPopup();
  // The record of the row last selected; the record under the pointer when the pop-up was asked
  // for, which its command acts on.
  const AnsiString& SelectedRecord() const { return selected_; }
  const AnsiString& PointedRecord() const { return pointed_; }
  // The grid row under the mouse at its last move (0 the title row, -1 outside the cells).
  int MouseRow = -1;

  void FormShow(QObject* Sender) override;

 protected:
  virtual void CommandClick(const AnsiString& record) = 0;

 private:
  OnlineUserSpec spec_;
  AnsiString selected_, pointed_;
  bool shown_ = false;
};
