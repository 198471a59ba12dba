// 竞买预约查询: the auction reservations page by page (query 3205, kind "0").
#pragma once

#include "AuctionQueries.h"

class TAuctionFutureQuery : public TAuctionKindQuery {
  Q_OBJECT
 public:
  explicit TAuctionFutureQuery(QWidget* owner = nullptr);
};
