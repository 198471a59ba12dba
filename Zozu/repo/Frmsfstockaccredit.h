// 三方回购申请授信: the credited firm applies for a credit line with a granting participant
// (1202); afterwards the credit-lines-obtained window comes to the front with its applications
// refilled.
#pragma once

#include "SFCredit.h"

class TStockAccredit : public TSFCreditEntryForm {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "StockAccredit";
  explicit TStockAccredit(QWidget* owner = nullptr);
  TbsSkinEdit* QTY;
  void RefreshApplications();

 protected:
  void Aftermath() override { RefreshApplications(); }
};
