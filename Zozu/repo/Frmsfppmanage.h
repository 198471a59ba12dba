// The firm's own tri-party repo negotiated-trade declarations (query 3143), opened by the
// function code SFPPBOND under the key PPBONDSF; it leads to the new declaration and to the
// view and cancel of the selected one.
#pragma once

#include "ListForm.h"

class TTradeManage_SFForm : public TListForm {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "PPBONDSF";
  explicit TTradeManage_SFForm(QWidget* owner = nullptr);
  // 刷新(&R): reloads the list (also run by the entry and the cancel after they sent).
  void TeButton1Click(QObject* Sender);
  // 新增(&N): the entry window.
  void TeThemeButton1Click(QObject* Sender);
  // 撤销(&D) and a double click: the selected declaration in the view-and-cancel window.
  void TeThemeButton3Click(QObject* Sender);
  void XMLGrid1DblClick(QObject* Sender);

 protected:
  void RowDblClick(const AnsiString& record) override;

 private:
  void OpenView(bool cancel);
};
