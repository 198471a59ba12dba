// 竞买申报查询: the auction declarations page by page (query 3205, kind "1").
#pragma once

#include "AuctionQueries.h"

class TAuctionInfoQuery : public TAuctionKindQuery {
  Q_OBJECT
 public:
  explicit TAuctionInfoQuery(QWidget* owner = nullptr);
};
