// The early termination of the firm's tri-party contracts not yet due: the contracts (3147
// kind "5", state "W"), the own declarations (3152) and their cancel (1186). Function code
// and key SFHGTERMINATION.
#pragma once

#include "SFPostTrade.h"

class TSFTerminationManage : public TSFPostTradeManage {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "SFHGTERMINATION";
  explicit TSFTerminationManage(QWidget* owner = nullptr);
};
