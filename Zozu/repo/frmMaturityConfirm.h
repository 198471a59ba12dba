// The answer to a rollover declaration of a counterparty: the new contract shown, the own
// securities account, trading unit and pledgee name, confirmed with 1149 or rejected with
// 1150. The rollover type decides the account and unit: "Y" (a new reverse-repo party) asks
// for them, "N" keeps the row's. Opened by TMaturityConfirmManage under "MaturityConfirm".
#pragma once

#include "PostTradeConfirm.h"

class TLabel;

class TMaturityConfirm : public TPostTradeConfirm {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "MaturityConfirm";
  explicit TMaturityConfirm(QWidget* owner = nullptr);

  TbsSkinEdit *ACCOUNTID, *edtMortgage, *NAME, *edtBondID, *edtQty, *edtNRatio, *edtNRate;
  TbsSkinDateEdit *dtFirstDate, *dtMaturityDate, *dtEndDate;
  TbsSkinEdit *edtNHGTerm, *edtNTakeDate;
  TbsSkinCurrencyEdit *edtNDealAmount, *edtNInterest, *edtMatureAmount;
  TLabel *lbAccountSign, *lbFirmSign, *lbMortgageSign;

  // The account (a letter and nine digits), the five-digit unit and the pledgee name.
  void Check() override;
  // True for ten digits or letters.
  static bool IsAccountWellFormed(const AnsiString& account);

 protected:
  void LoadRecord(const AnsiString& record) override;
  void ModeChanged() override;
  AnsiString OwnAccount() override { return ACCOUNTID->Text(); }
  AnsiString Pledgee() override { return edtMortgage->Text(); }
};
