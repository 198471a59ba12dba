// The answer to an early-termination declaration of a counterparty: the declaration shown,
// the own trading unit, confirmed with 1161 or rejected with 1162. Opened by
// TTerminationConfirmManage under the key "TerminationConfirm".
#pragma once

#include "PostTradeConfirm.h"

class TTerminationConfirm : public TPostTradeConfirm {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "TerminationConfirm";
  explicit TTerminationConfirm(QWidget* owner = nullptr);

  TbsSkinEdit *edtBondID, *edtQty, *edtRatio, *edtRate;
  TbsSkinDateEdit *dtFirstDate, *dtMaturityDate, *dtEndDate, *dtAheadDate;
  TbsSkinEdit *edtHGTerm, *edtTakeDate;
  TbsSkinCurrencyEdit *edtDealAmount, *edtMatureAmount;

 protected:
  void LoadRecord(const AnsiString& record) override;
};
