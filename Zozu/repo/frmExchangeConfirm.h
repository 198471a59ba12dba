// The answer to a collateral-exchange declaration of a counterparty: the new and the replaced
// collateral shown, the own trading unit, confirmed with 1157 or rejected with 1158, both
// naming the new bond. Opened by TExchangeQuoteConfirmManage under the key "ExchangeConfirm".
#pragma once

#include "PostTradeConfirm.h"

class TExchangeConfirm : public TAgreementConfirm {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "ExchangeConfirm";
  explicit TExchangeConfirm(QWidget* owner = nullptr);

  TbsSkinEdit *edtNBondID, *edtOBondID, *edtNQty, *edtNRatio;
  TbsSkinCurrencyEdit *edtNDealAmount, *edtODealAmount;

 protected:
  void LoadRecord(const AnsiString& record) override;
};
