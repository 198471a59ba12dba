// The lists of the participant's own quotes and declarations: loaded by their query (the
// command number followed by the participant ID), the selected record withdrawn by its
// command (security code~order number) and taken off the list with its selection, and
// "证券信息" offered over a filled security-code cell.
#pragma once

#include "ListForm.h"

class QAction;
class QMenu;

class TOwnQuoteList : public TListForm {
  Q_OBJECT
 public:
  // infoColumn: the grid column of the security code; withdraw: the withdrawal's command.
  TOwnQuoteList(const ListSpec& spec, int infoColumn, int withdraw, QWidget* owner);

  QMenu* PopupMenu1;
  QAction* BondInfo;
  // The grid cell under the pointer at the last mouse move, and the record under it when the
  // pop-up was asked for.
  int HoverCol = -1, HoverRow = -1;
  AnsiString PointedRecord;

  // The pointer over grid cell (col, row): the help cursor over a filled security-code cell of
  // a data row, the default cursor elsewhere.
  void XMLGrid1MouseMove(int col, int row);
  // Whether the pop-up shows "证券信息" (the condition of the last mouse move).
  bool BondInfoOffered() const;
  void PopupMenu1Popup();
  // 3043 for the security of the record under the pointer; the window "ZQXX" shows the reply.
  void BondInfoClick();
  // Asks, sends the withdrawal of the selected record, takes it off the list and forgets the
  // selection, so that a second withdrawal asks for a record again.
  void WithdrawSelected();

 protected:
  AnsiString RequestText() override;

 private:
  int infoColumn_, withdraw_;
};
