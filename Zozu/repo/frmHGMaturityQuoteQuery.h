// 协议回购回购到期查询 (MATURITYQUERY): the maturity settlement and rollover declarations of the
// conditions, page by page (query 3126), by declaration status and type.
#pragma once

#include "PostTradeQuery.h"

class THGMaturityQuoteQuery : public TPostTradeQuery {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "MATURITYQUERY";
  explicit THGMaturityQuoteQuery(QWidget* owner = nullptr);
  static QuerySpec Spec();
};
