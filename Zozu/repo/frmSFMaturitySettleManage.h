// The maturity repurchase of the firm's tri-party contracts due today (3147 kind "1", state
// "D"): the contracts only, each declared in TSFMaturitySettleManageAdd. Function code and
// key SFHGMATURITY; the menu only repaints an open window.
#pragma once

#include "SFPostTrade.h"

class TSFMaturitySettleManage : public TSFPostTradeManage {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "SFHGMATURITY";
  explicit TSFMaturitySettleManage(QWidget* owner = nullptr);
};
