// 三方回购担保品查询 (SFACCHLD): the collateral held on the firm's tri-party dedicated accounts
// (3160).
#pragma once

#include "SFTransfers.h"

class TSFAccHldQuery : public TSFAccountQuery {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "SFACCHLD";
  explicit TSFAccHldQuery(QWidget* owner = nullptr);
};
