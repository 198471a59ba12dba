// The pledge-release declaration of one defaulted open contract (1151), with its supplementary
// terms required. Opened by TRelievePledgeManage under its key with the selected contract.
#pragma once

#include "RecordEntryForm.h"

class TRelievePledgeManageAdd : public TRecordEntryForm {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "新增协议回购解除质押申报";
  explicit TRelievePledgeManageAdd(QWidget* owner = nullptr);

  TbsSkinEdit *edtOppTrade, *edtOppTradeName, *edtFirmID, *edtDir, *edtBondID, *edtBondName, *edtQty;
  TbsSkinCurrencyEdit* edtBondAmount;
  TbsSkinEdit* edtAcutalRatio;
  TbsSkinDateEdit* dtDealDate;
  TbsSkinEdit* edtRate;
  TbsSkinDateEdit* edtODealDate;
  TbsSkinCurrencyEdit* edtDealAmount;
  TbsSkinDateEdit* dtMaturateDate;
  TbsSkinCurrencyEdit* edtInterest;
  TbsSkinEdit* edtHgTerm;
  TbsSkinCurrencyEdit* edtMaturityAmount;
  TbsSkinEdit *edtTakeDate, *edtBAccountID, *edtSAccountID, *edtBCompanyID, *edtSCompanyID, *edtBCompanyName,
      *edtSCompanyName, *edtBTraderID, *edtSTraderID, *edtBTraderName, *edtSTraderName, *edtODealNum;
  TbsSkinMemo* addMemo;

  void Check() override;

 protected:
  void Fill() override;
  AnsiString Message() override;

 private:
  AnsiString dealDate_, ownAccount_, ownUnit_;
};
