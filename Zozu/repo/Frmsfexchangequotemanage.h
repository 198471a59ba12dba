// 三方回购换券申报: the open tri-party contracts open for a collateral exchange (3147 "4"/"W"),
// the firm's own exchange declarations (3153) and their withdrawal (1190 "SB_NO~"). Function
// code and key SFHGEXCHANGE.
#pragma once

#include "PostTradeManage.h"

class TSFExchangeQuoteManage : public TPostTradeManage {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "SFHGEXCHANGE";
  explicit TSFExchangeQuoteManage(QWidget* owner = nullptr);
};
