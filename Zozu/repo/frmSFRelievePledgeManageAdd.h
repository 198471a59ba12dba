// The pledge-release declaration of one defaulted tri-party contract (1181): the contract
// shown, the counterparty trader the only input, the own side's account and unit by the
// contract's direction. Opened by TSFRelievePledgeManage under its key.
#pragma once

#include "SFPostTrade.h"

class TSFRelievePledgeManageAdd : public TSFPostTradeEntry {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "新增三方回购解除质押申报";
  explicit TSFRelievePledgeManageAdd(QWidget* owner = nullptr);

  TbsSkinEdit *edtBCompanyName, *edtBTraderID, *edtBTraderName, *edtBAccountID, *NAME, *edtFirmID, *edtSCompanyName;
  TbsSkinEdit *edtOppTrade, *edtOppTradeName, *edtRate, *edtHgTerm, *edtODealNum, *edtTakeDate, *edtDir;
  TbsSkinCurrencyEdit *edtDealAmount, *edtInterest, *edtMaturityAmount;
  TbsSkinDateEdit *edtODealDate, *dtMaturateDate, *dtDealDate;
  TbsSkinMemo* addMemo;

  void Check() override;

 protected:
  void Fill() override;
  AnsiString Message() override;

 private:
  AnsiString dealDate_, account_;
};
