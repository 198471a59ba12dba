// The early terminations of the own open CDS contracts (CDSTERMINAL): the contracts (3171), the own
// early-termination declarations (3172) with their cancel (1219), and the entry of a new one.
#pragma once

#include "CDSLifecycleManage.h"

class TCDSTerminationManage : public TCDSLifecycleManage {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "CDSTERMINAL";
  explicit TCDSTerminationManage(QWidget* owner = nullptr);
};
