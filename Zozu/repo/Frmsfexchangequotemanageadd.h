// 三方回购换券申报新增: the collateral exchange of one open tri-party contract (1189, 17 fields):
// an outgoing bond (OBONDID, edtQty) replaced by an incoming one (BONDID, NewQTY) from the
// contract's baskets; each side's guarantee value and the contract's new total are shown.
// Opened by TSFExchangeQuoteManage under its key with the selected contract.
#pragma once

#include "SFCollateralEntry.h"

class TSFExchangeQuoteManageAdd : public TSFCollateralEntry {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "新增三方回购换券申报";
  explicit TSFExchangeQuoteManageAdd(QWidget* owner = nullptr);

  TbsSkinComboBox* OBONDID;
  TbsSkinEdit *edtOBondName, *edtQty, *nBasket, *OCONVERT;
  TbsSkinCurrencyEdit *OFULLVALUE, *OVALUE;

  // Each shows its own failure: the guarantee field then reads "0.00".
  void UpdateOutGuaranteeValue();
  void UpdateInGuaranteeValue();
  void UpdateNewTotal();

 protected:
  void Fill() override;
  void Check() override;
  AnsiString Message() override;
};
