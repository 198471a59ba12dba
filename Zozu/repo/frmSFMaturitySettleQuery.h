// 三方回购到期购回查询 (SFMATURITYSETTLE): the tri-party post-trade declarations of its kind, page by page.
#pragma once

#include "SFPostTradeQuery.h"

class TSFMaturitySettleQuery : public TSFPostTradeQuery {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "SFMATURITYSETTLE";
  explicit TSFMaturitySettleQuery(QWidget* owner = nullptr);
};
