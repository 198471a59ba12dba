// The answer to a tri-party rollover declaration: confirmed with 1179 (the own account, unit
// and pledgee the inputs; the account ten letters or digits), rejected with 1180. Opened by
// TSFMaturityConfirmManage under the key "SFMaturityConfirm".
#pragma once

#include "SFPostTradeConfirm.h"

class TLabel;

class TSFMaturityConfirm : public TSFPostTradeConfirm {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "SFMaturityConfirm";
  explicit TSFMaturityConfirm(QWidget* owner = nullptr);

  TbsSkinComboBox *ACCOUNTID, *edtSettle;
  TbsSkinEdit *edtInvest, *edtMortgage, *edtNAME, *INVEST, *edtProduct, *edtNRate,
      *edtNHGTerm, *yCode;
  TbsSkinMemo* edtLimit;
  TbsSkinCurrencyEdit *edtNDealAmount, *edtNInterest, *edtMatureAmount, *edtSettleAmount;
  TbsSkinDateEdit *dtFirstDate, *dtMaturityDate, *dtEndDate, *DEAL_DATE, *yDate;
  TLabel *lbAccountSign, *lbFirmSign, *lbMortgageSign;

  // Ten characters, each a digit or an ASCII letter.
  static bool IsValidAccountCode(const AnsiString& account);
  void Check() override;

 protected:
  void LoadRecord(const AnsiString& record) override;
  void ModeChanged() override;
  AnsiString OwnAccount() override { return ACCOUNTID->Text(); }
  AnsiString Pledgee() override { return edtMortgage->Text(); }
};
