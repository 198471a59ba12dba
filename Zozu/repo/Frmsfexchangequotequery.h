// 三方回购换券申报查询 (SFEXCHANGEQUERY): the collateral exchange declarations of the conditions,
// page by page (query 3154).
#pragma once

#include "SFQueries.h"

class TSFExchangeQuoteQuery : public TSFSidesQuery {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "SFEXCHANGEQUERY";
  explicit TSFExchangeQuoteQuery(QWidget* owner = nullptr);
};
