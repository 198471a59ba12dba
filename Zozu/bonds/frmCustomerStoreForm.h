// 客户质押券出入库: a pledge-bond storage declaration (1079) for a client's securities account on
// one of the own participant's trading units (query 3036 + participant at creation).
#pragma once

#include "StoreEntryForm.h"

class TCustomerStoreForm : public TStoreEntryForm {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "KHZYQCRK";
  // Asks the server for the trading units; a failure raises and no window is made.
  explicit TCustomerStoreForm(QWidget* owner = nullptr);

  TbsSkinEdit* SELL_ACCOUNT;
  TbsSkinStdComboBox* SELL_FIRM;

  static bool IsCapitalLetter(char c);

 protected:
  void CheckAccount() override;
  void CheckUnit() override;
};
