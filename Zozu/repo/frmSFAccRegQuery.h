// 三方回购备案查询 (SFACCREG): the filings of the firm's tri-party dedicated accounts (3159).
#pragma once

#include "SFTransfers.h"

class TSFAccRegQuery : public TSFAccountQuery {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "SFACCREG";
  explicit TSFAccRegQuery(QWidget* owner = nullptr);
};
