// The rollover declaration of one open contract due today into a new contract (1147): the
// rollover type, the new term and maturity date, the conversion ratio and first-leg amount
// derived from each other through the pledged bond's face total, the rate, and the interest
// and maturity settlement amount derived from them. Opened by TMaturityContinueManage under
// its key with the selected contract.
#pragma once

#include "QueryTable.h"
#include "RecordEntryForm.h"
#include "RolloverTerms.h"

class TMaturityContinueManageAdd : public TRecordEntryForm {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "新增协议回购到期续做申报";
  explicit TMaturityContinueManageAdd(QWidget* owner = nullptr);

  TbsSkinComboBox* cbType;
  TbsSkinDateEdit* edtNMaturityDate;
  TbsSkinEdit *edtNDeadline, *edtNConvertRatio, *edtNRate;
  TbsSkinCurrencyEdit *edtNFirstSettle, *edtNInterest, *edtNMaturitySettle;
  TbsSkinEdit *edtNTakeDate, *NAME;
  TbsSkinMemo* addMemo;
  TbsSkinEdit *edtFirmID, *edtOppTrade, *edtOppTradeName, *edtNOppCompany, *edtCompany, *edtTradeNo, *edtTradeName;
  TbsSkinDateEdit *edtDealDate, *dtEndDate;
  TbsSkinEdit *edtBondID, *edtBondName, *edtQty;
  TbsSkinCurrencyEdit *edtBondAmount, *edtReferenceInterest, *edtMaturityAccount;
  TbsSkinEdit *edtDir, *edtAccountID;
  TbsSkinDateEdit* dtODealDate;
  TbsSkinEdit* edtODealNo;
  RolloverParticipants Participants;
  RolloverTerms Terms;

  // The handlers of the term, maturity date, ratio, amount and rate fields.
  void edtNDeadlineChange(QObject* Sender);
  void edtNMaturityDateExit(QObject* Sender);
  void edtNConvertRatioExit(QObject* Sender);
  void edtNFirstSettleExit(QObject* Sender);
  void edtNRateExit(QObject* Sender);
  void Check() override;

 protected:
  void Fill() override;
  AnsiString Message() override;
  AnsiString Question() override;

 private:
  void CalcAmountFromRatio();
  void CalcRatioFromAmount();
  void CalcInterestAndSettlement();
  long double FaceTotal() const;
  AnsiString execNo_, dealDate_, quantity_;
};
