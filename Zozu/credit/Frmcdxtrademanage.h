// The own CDX negotiated-trade declarations (3214), opened by the function code CDXZDDS:
// 新增 opens the declaration entry, 撤销 and a double click open the selected declaration in
// the view window for withdrawing or viewing.
#pragma once

#include "ListForm.h"

class TCDXTradeManageForm : public TListForm {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "CDXZDDS";
  explicit TCDXTradeManageForm(QWidget* owner = nullptr);
  // 刷新(&R): reloads the list.
  void TeButton1Click(QObject* Sender);
  // 新增(&N): the entry window.
  void AddButtonClick(QObject* Sender);
  // 撤销(&D) (withdraw) and the double click (view) on the selected declaration.
  void CancelButtonClick(QObject* Sender);
  void XMLGrid1DblClick(QObject* Sender);

 protected:
  void RowDblClick(const AnsiString& record) override;

 private:
  void OpenDeclaration(bool view);
};
