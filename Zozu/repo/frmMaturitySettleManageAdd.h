// The maturity-settlement declaration of one open contract due today (1146), without a
// counterparty step. Opened by TMaturitySettleManage under its key with the selected contract.
#pragma once

#include "RecordEntryForm.h"

// A forward declaration is enough here because the class holds only pointers to TLabel.
class TLabel;

class TMaturitySettleManageAdd : public TRecordEntryForm {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "MaturitySettleManageAdd";
  explicit TMaturitySettleManageAdd(QWidget* owner = nullptr);

  // None of these pointers has an initial value. The constructor body assigns them after the base
  // class is built, so code that runs during the base construction must not touch them.
  TbsSkinEdit *edtOppTrader, *edtOppTradeName, *edtBondID, *edtBondName, *edtBondNum, *edtHuiGou;
  TbsSkinCurrencyEdit* edtHuigou_Capital;
  TbsSkinEdit *edtExecNo, *edtActualRatio;
  TbsSkinDateEdit* edtFirstDate;
  TbsSkinEdit* edtHuigou_Rate;
  TbsSkinDateEdit* edtMaturityDate;
  TbsSkinEdit* edtTAKE_DATE;
  TbsSkinDateEdit* edtEndDate;
  TbsSkinCurrencyEdit* edtHuigou_Chengjiao;
  TbsSkinEdit* edtHuigou_term;
  TbsSkinCurrencyEdit* edtInterest;
  TbsSkinEdit* edtFirstSettleType;
  TbsSkinCurrencyEdit* edtSettleAmount;
  TbsSkinEdit *edtMatureSettleType, *edtBAccountID, *edtSAccountID, *edtBFIRMID, *edtSFIRMID, *edtBCompany,
      *edtSCompany, *edtBTrader, *edtSTrader, *edtBTraderName, *edtSTraderName, *edtUserName;
  TbsSkinMemo* addMemo;
  // Red marks of the two trading units; Fill keeps the visibility of each equal to the enabled
  // state of its unit.
  TLabel *lbBFirm, *lbSFirm;

  void Check() override;

 protected:
  void Fill() override;
  AnsiString Message() override;

 private:
  // Deal date of the loaded contract, set by Fill and sent by Message in compact form.
  AnsiString dealDate_;
};
