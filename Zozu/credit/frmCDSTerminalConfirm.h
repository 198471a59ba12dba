// The counterparty's answer to an early termination of its inbox (1220 confirms, 1221 rejects),
// opened by the inbox under "CDSTerminalConfirm": the contract read-only with the termination's
// payment date, amount, route and direction.
#pragma once

#include "CreditEntries.h"

class TCDSTerminalConfirm : public TCDSLifecycleConfirm {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "CDSTerminalConfirm";
  static constexpr int ConfirmNo = 1220, RejectNo = 1221;
  explicit TCDSTerminalConfirm(QWidget* owner = nullptr);

  TbsSkinDateEdit* edtPayDate;
  TbsSkinCurrencyEdit* edtSettleAmount;
  TbsSkinEdit *edtPayWay, *edtPoint;

 protected:
  void Fill() override;
};

// The counterparty's answer to a close-out of its inbox (1228 confirms, 1229 rejects), opened by
// the inbox under "CDSSettleConfirm": the contract read-only with the close-out date.
class TCDSSettleConfirm : public TCDSLifecycleConfirm {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "CDSSettleConfirm";
  static constexpr int ConfirmNo = 1228, RejectNo = 1229;
  explicit TCDSSettleConfirm(QWidget* owner = nullptr);

  TbsSkinDateEdit* edtPayDate;

 protected:
  void Fill() override;
};
