// 三方回购补券申报新增: the collateral top-up of one open tri-party contract (1193, 15 fields):
// one more bond from the contract's baskets, its guarantee value, the new total and its
// difference to the repo amount (a shortfall asks "担保价值不足"; the answer changes nothing).
// Opened by TPatchManage under its key with the selected contract.
#pragma once

#include "SFCollateralEntry.h"

class TSFPatchManageAdd : public TSFCollateralEntry {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "三方回购补券申报新增";
  // Each show prepares the window afresh, the new bond's guarantee value back at "0.00".
  void FormShow(QObject* Sender) override;
  explicit TSFPatchManageAdd(QWidget* owner = nullptr);

  TbsSkinCurrencyEdit* differ;

  // Each shows its own failure and then reads "0.00"; each runs the next.
  void UpdateGuaranteeValue();
  void UpdateNewTotal();
  void UpdateDifference();

 protected:
  void Check() override;
  AnsiString Message() override;
};
