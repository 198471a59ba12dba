// The early termination of the open agreement repo contracts not yet due: the contracts, the
// own early-termination declarations (3125) and their cancel (1160). Function code and key
// HGTERMINATION.
#pragma once

#include "PostTradeManage.h"

class TTerminationManage : public TPostTradeManage {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "HGTERMINATION";
  explicit TTerminationManage(QWidget* owner = nullptr);
};
