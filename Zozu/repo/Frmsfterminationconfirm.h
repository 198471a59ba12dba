// The answer to a tri-party early-termination declaration: confirmed with 1187 (the own
// trading unit an input), rejected with 1188. Opened by TSFTerminationConfirmManage under
// the key "SFTerminationConfirm".
#pragma once

#include "SFPostTradeConfirm.h"

class TSFTerminationConfirm : public TSFPostTradeConfirm {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "SFTerminationConfirm";
  explicit TSFTerminationConfirm(QWidget* owner = nullptr);

  TbsSkinEdit *INVESTOR, *PRODUCTOR, *LIMIT, *edtRate, *edtHGTerm, *edtTakeDate;
  TbsSkinCurrencyEdit *edtDealAmount, *edtMatureAmount;
  TbsSkinDateEdit *dtFirstDate, *dtMaturityDate, *dtEndDate, *dtAheadDate, *DEAL_DATE;

 protected:
  void LoadRecord(const AnsiString& record) override;
};
