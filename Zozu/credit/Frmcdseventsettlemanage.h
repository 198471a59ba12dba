// The credit-event settlements of the own open CDS contracts (CDSEVENT): the contracts (3171), the
// own credit-event declarations (3173) with their cancel (1223), and the entry of a new one.
#pragma once

#include "CDSLifecycleManage.h"

class TCDSEventSettleManage : public TCDSLifecycleManage {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "CDSEVENT";
  explicit TCDSEventSettleManage(QWidget* owner = nullptr);
};
