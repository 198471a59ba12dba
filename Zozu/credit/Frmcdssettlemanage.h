// The close-outs of the own open CDS contracts (CDSSETTLE): the contracts (3171), the own close-out
// declarations (3174) with their cancel (1227), and the entry of a new one.
#pragma once

#include "CDSLifecycleManage.h"

class TCDSSettleManage : public TCDSLifecycleManage {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "CDSSETTLE";
  explicit TCDSSettleManage(QWidget* owner = nullptr);
};
