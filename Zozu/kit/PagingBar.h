// The paging bar of a paged query window: the record count, "第N页/共M页", the rows per page,
// the page buttons and the go-to edit with its checks.
#pragma once

#include "AnsiString.h"
#include "Controls.h"

inline const AnsiString kBadPageNumber = "页码输入不合法，请重新输入";

class TPagingBar : public QWidget {
  Q_OBJECT
 public:
  explicit TPagingBar(QWidget* parent);

  TLabel* RecordsCount;
  TLabel* LabelPage;
  TbsSkinEdit* EditRcdsPerPage;
  TbsSkinEdit* EdPageNumber;
  TbsSkinButton* BtnGoto;
  TbsSkinButton* BtnLastPage;
  TbsSkinButton* BtnNextPage;

  // The page of the go-to edit, checked against the page count (raised to 1 first when below
  // 1); raises AppException with the page messages: an empty text or one that does not begin
  // with a digit kBadPageNumber, one that is no whole number NotIntegerMessage.
  int GotoPage(int& pageCount) const;
  // The page messages that put the focus into the go-to edit with its text selected: the range,
  // and the whole-number message (kBadPageNumber itself where that is the window's one message).
  bool IsPageMessage(const AnsiString& message) const;
  AnsiString NotIntegerMessage = kBadPageNumber;
  void FocusPageNumber();

  void ShowTotal(int total);
  void ShowPage(int current, int pageCount);
  // The previous page only above page 1, the next one only below the page count.
  void EnableButtons(int current, int pageCount);
};
