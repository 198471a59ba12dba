// The early terminations of the own open CDS contracts (CDSTERMINAL): the contracts (3171), the own
// early-termination declarations (3172) with their cancel (1219), and the entry of a new one.
#pragma once

#include "ContractManageForm.h"
#include "CreditShapes.h"

class TCDSTerminationManage : public TContractManageForm {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "CDSTERMINAL";
  explicit TCDSTerminationManage(QWidget* owner = nullptr);

 protected:
  AnsiString ContractRequest() override;
};
