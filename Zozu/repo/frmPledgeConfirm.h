// The answer to a pledge-release declaration of a counterparty: confirmed with 1153 or
// rejected with 1154. Opened by TRelievePledgeConfirmManage under the key "PledgeConfirm".
#pragma once

#include "PostTradeConfirm.h"

class TPledgeConfirm : public TAgreementConfirm {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "PledgeConfirm";
  explicit TPledgeConfirm(QWidget* owner = nullptr);

  TbsSkinEdit *edtBondID, *edtQty, *edtRatio;
  TbsSkinCurrencyEdit *edtDealAmount;

 protected:
  void LoadRecord(const AnsiString& record) override;
};
