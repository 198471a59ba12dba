// 协议回购换券申报查询 (EXCHANGEQUERY): the collateral-exchange declarations of the conditions,
// page by page (query 3127), by the replaced and the new pledged bond.
#pragma once

#include "PostTradeQuery.h"

class THGExchangeQuoteQuery : public TPostTradeQuery {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "EXCHANGEQUERY";
  explicit THGExchangeQuoteQuery(QWidget* owner = nullptr);
  static QuerySpec Spec();
};
