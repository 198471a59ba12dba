// The own side's CDS voucher declarations with a named counterparty (3189), opened by the
// function code CDSVOUCHER: 新增 opens the entry, 撤销 cancels the selected declaration (1240)
// after the question, 刷新 loads the list again.
#pragma once

#include "ListForm.h"

class TVoucherTradeManageForm : public TListForm {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "CDSVOUCHER";
  explicit TVoucherTradeManageForm(QWidget* owner = nullptr);
  TLabel* Label1;
  // Reloads the list.
  Q_INVOKABLE void RefreshData();
  void AddButtonClick(QObject* Sender);
  void CancelButtonClick(QObject* Sender);
  void TeButton1Click(QObject* Sender);
};
