// The rollover declaration of one tri-party contract due today (1177): renewed from the
// business date for a term (or to a maturity date), at a rate and for an amount not above the
// contract's, on the same baskets; the dates, days, interest and settlement amount follow
// each other. Opened by TSFMaturityContinueManage under its key.
#pragma once

#include "QueryTable.h"
#include "RolloverTerms.h"
#include "SFPostTrade.h"

class TSFMaturityContinueManageAdd : public TSFPostTradeEntry {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "新增三方回购到期续做申报";
  explicit TSFMaturityContinueManageAdd(QWidget* owner = nullptr);

  // The new terms.
  TbsSkinEdit *edtCompany, *edtTradeNo, *edtTradeName, *edtAccountID, *BNAME, *edtFirmID, *edtInvest, *edtProduct;
  TbsSkinMemo* edtLimit;
  TbsSkinEdit *edtDir, *edtNOppCompany, *edtOppTrade, *edtOppTradeName, *edtOppAccount;
  TbsSkinMemo* addMemo;
  TbsSkinEdit *edtNDeadline, *edtNTakeDate, *edtNRate, *edtNFirstSettle;
  TbsSkinDateEdit *edtDealDate, *edtNMaturityDate, *dtEndDate;
  TbsSkinCurrencyEdit *edtNInterest, *edtNMaturitySettle;
  TbsSkinComboBox* cbType;
  // The contract.
  TbsSkinCurrencyEdit *edtReferenceInterest, *edtBondAmount, *oldInterest, *edtSettleAmount, *edtMaturityAccount;
  TbsSkinEdit *TERM, *edtODealNo, *TAKE_DATE;
  TbsSkinDateEdit *dtODealDate, *edtOEndDate, *edtSettleDate;
  TbsSkinComboBox* edtSettle;
  RolloverParticipants Participants;
  RolloverTerms Terms;

  void CalcInterest();
  void Check() override;

 protected:
  void Fill() override;
  AnsiString Message() override;
  AnsiString Question() override;

 private:
  AnsiString execNo_, dealDate_;
};
