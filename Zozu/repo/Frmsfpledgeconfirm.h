// The answer to a tri-party pledge-release declaration: confirmed with 1183 (the own trading
// unit an input, the own trader's name sent as field 5), rejected with 1184. Opened by
// TSFRelievePledgeConfirmManage under the key "SFPledgeConfirm".
#pragma once

#include "SFPostTradeConfirm.h"

class TSFPledgeConfirm : public TSFPostTradeConfirm {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "SFPledgeConfirm";
  explicit TSFPledgeConfirm(QWidget* owner = nullptr);

  TbsSkinEdit *edtCompany, *edtRate, *edtHGTerm, *edtTakeDate;
  TbsSkinCurrencyEdit *edtDealAmount, *edtInterest, *edtMatureAmount;
  TbsSkinDateEdit *dtFirstDate, *dtMaturityDate, *dtEndDate, *DEAL_DATE;

 protected:
  void LoadRecord(const AnsiString& record) override;
  AnsiString Pledgee() override { return edtTradeName->Text(); }
};
