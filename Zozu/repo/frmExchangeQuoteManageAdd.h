// The collateral-exchange declaration of one open contract (1155): one new bond in a new
// quantity replaces the contract's collateral; the new face total and conversion ratio are
// worked out from the quantity and the contract's deal amount. Opened by TExchangeQuoteManage
// under its key with the selected contract.
#pragma once

#include <vector>

#include "RecordEntryForm.h"

class TExchangeQuoteManageAdd : public TRecordEntryForm {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "新增协议回购换券申报";
  explicit TExchangeQuoteManageAdd(QWidget* owner = nullptr);

  // "新券申报信息": the new collateral; "原券申报信息": the contract, read-only.
  TbsSkinGroupBox *pnContentUp, *pnContentBelow;
  TbsSkinEdit *edtOppTrader, *edtOppTradeName;
  TbsSkinComboBox* BONDID;
  TbsSkinEdit* edtNBondName;
  TbsSkinDateEdit* edtNDeclareDate;
  TbsSkinEdit *edtNPledgeAmount, *edtNConvertRatio;
  TbsSkinCurrencyEdit* edtNTotalAmount;
  TbsSkinMemo* addMemo;
  TbsSkinEdit *edtFirmID, *edtOBondID, *edtOBondName, *edtDir;
  TbsSkinDateEdit *edtODealDate, *dtMaturateDate;
  TbsSkinEdit *edtQty, *edtRatio, *edtHgTerm, *edtRate, *edtTakeDate;
  TbsSkinCurrencyEdit *edtBondAmount, *edtMaturityAmount;
  TbsSkinEdit* edtODealNum;
  TbsSkinCurrencyEdit* edtODealAmount;
  TbsSkinEdit *edtBAccountID, *edtBCompanyID, *edtBCompanyName, *edtBTraderID, *edtBTraderName, *edtBFirmID,
      *edtSCompanyID, *edtSCompanyName, *edtSTraderID, *edtSTraderName;

  const std::vector<AnsiString>& BondEntries() const { return bondEntries_; }
  // The new face total and conversion ratio (on leaving the bond list or the quantity).
  void CalculateAmounts();
  void Check() override;

 protected:
  void Fill() override;
  AnsiString Message() override;

 private:
  void FillBondList();
  std::vector<AnsiString> bondEntries_;
  AnsiString dealDate_, settleAmount_, ownAccount_;
};
