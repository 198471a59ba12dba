// 三方回购到期续做查询 (SFMATURITYQUERY): the tri-party post-trade declarations of its kind, page by page.
#pragma once

#include "SFPostTradeQuery.h"

class TSFMaturityQuoteQuery : public TSFPostTradeQuery {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "SFMATURITYQUERY";
  explicit TSFMaturityQuoteQuery(QWidget* owner = nullptr);
};
