// The three lifecycle managers of the open CDX contracts: early termination (CDXTERMINAL),
// credit-event settlement (CDXEVENT) and close-out (CDXSETTLE). Each lists the participant's
// open contracts (3218) above the own declarations of its process (3215, 3216, 3217), opens
// its entry on the selected contract and cancels an own declaration (1275, 1279, 1283).
#pragma once

#include "ContractManageForm.h"

class TCDXLifecycleManage : public TContractManageForm {
  Q_OBJECT
 public:
  TCDXLifecycleManage(const ManageSpec& spec, QWidget* owner);

 protected:
  AnsiString ContractRequest() override;
};

class TCDXTerminationManage : public TCDXLifecycleManage {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "CDXTERMINAL";
  explicit TCDXTerminationManage(QWidget* owner = nullptr);
};

class TCDXEventSettleManage : public TCDXLifecycleManage {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "CDXEVENT";
  explicit TCDXEventSettleManage(QWidget* owner = nullptr);
};

class TCDXSettleManage : public TCDXLifecycleManage {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "CDXSETTLE";
  explicit TCDXSettleManage(QWidget* owner = nullptr);
};
