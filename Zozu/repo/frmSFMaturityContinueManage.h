// The rollover of the firm's tri-party contracts due today: the contracts (3147 kind "2",
// state "D", with the prior supplementary terms OLDMEMO), the own rollover declarations
// (3148) and their cancel (1178). Function code and key SFHGCONTINUE.
#pragma once

#include "SFPostTrade.h"

class TSFMaturityContinueManage : public TSFPostTradeManage {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "SFHGCONTINUE";
  explicit TSFMaturityContinueManage(QWidget* owner = nullptr);
};
