// 三方回购解除质押查询 (SFRELIEVEPLEDGEE): the tri-party post-trade declarations of its kind, page by page.
#pragma once

#include "SFPostTradeQuery.h"

class TSFRelievePledgeQuery : public TSFPostTradeQuery {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "SFRELIEVEPLEDGEE";
  explicit TSFRelievePledgeQuery(QWidget* owner = nullptr);
};
