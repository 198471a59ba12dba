// 三方回购提前终止查询 (SFTERMINATION): the tri-party post-trade declarations of its kind, page by page.
#pragma once

#include "SFPostTradeQuery.h"

class TSFTerminationQuery : public TSFPostTradeQuery {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "SFTERMINATION";
  explicit TSFTerminationQuery(QWidget* owner = nullptr);
};
