// The own CDS negotiated-trade declarations (3170), opened by the function code CDSZDDS under
// that key: 新增 opens the declaration, 撤销 and a double click open the selected declaration
// for cancelling or viewing.
#pragma once

#include "ListForm.h"

class TCDSTradeManageForm : public TListForm {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "CDSZDDS";
  static constexpr int QueryNo = 3170;
  explicit TCDSTradeManageForm(QWidget* owner = nullptr);
  // 刷新(&R): reloads the list.
  void TeButton1Click(QObject* Sender);
  void AddButtonClick(QObject* Sender);
  void CancelButtonClick(QObject* Sender);
  void XMLGrid1DblClick(QObject* Sender);

 protected:
  void RowDblClick(const AnsiString& record) override;

 private:
  void OpenDeclaration(bool view);
};
