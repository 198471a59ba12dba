// The answer to a counterparty's REITs agreement repo trade declaration, opened from the REITs
// inbox under "TradeDeclearREITsConfirm": confirms (1248) with the own account, unit and
// pledgee name, or rejects (1249); the declaration's lock-up period is shown.
#pragma once

#include "Controls.h"
#include "frmTradeConfirmManage_HGForm.h"

class TTradeDeclearREITsConfirmForm : public TTradeDeclearConfirmForm {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "TradeDeclearREITsConfirm";
  explicit TTradeDeclearREITsConfirmForm(QWidget* owner = nullptr);

  TbsSkinComboBox* TIMELIMIT;

 protected:
  void LoadRecord(const AnsiString& record) override;
};
