// The answer to a collateral-exchange declaration of a counterparty: the new and the replaced
// collateral shown, the own trading unit, confirmed with 1157 or rejected with 1158, both
// naming the new bond. Opened by TExchangeQuoteConfirmManage under the key "ExchangeConfirm".
#pragma once

#include "PostTradeConfirm.h"

class TExchangeConfirm : public TPostTradeConfirm {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "ExchangeConfirm";
  explicit TExchangeConfirm(QWidget* owner = nullptr);

  TbsSkinEdit *edtNBondID, *edtOBondID, *edtNQty, *edtNRatio, *edtRate;
  TbsSkinDateEdit *dtFirstDate, *dtMaturityDate, *dtEndDate;
  TbsSkinEdit *edtHGTerm, *edtTakeDate;
  TbsSkinCurrencyEdit *edtNDealAmount, *edtODealAmount, *edtInterest, *edtMatureAmount;

 protected:
  void LoadRecord(const AnsiString& record) override;
};
