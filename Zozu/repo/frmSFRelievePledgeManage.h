// The pledge release of the firm's defaulted tri-party contracts: the contracts (3147 kind
// "3", state "Y"), the own release declarations (3151) and their cancel (1182). Function code
// and key SFHGRELIEVE.
#pragma once

#include "SFPostTrade.h"

class TSFRelievePledgeManage : public TSFPostTradeManage {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "SFHGRELIEVE";
  explicit TSFRelievePledgeManage(QWidget* owner = nullptr);
};
