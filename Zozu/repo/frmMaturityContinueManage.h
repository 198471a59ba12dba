// The rollover of the open agreement repo contracts due today: the contracts, the own
// rollover declarations (3122) and their cancel (1148). Function code and key HGCONTINUE.
#pragma once

#include "PostTradeManage.h"

class TMaturityContinueManage : public TPostTradeManage {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "HGCONTINUE";
  explicit TMaturityContinueManage(QWidget* owner = nullptr);
};
