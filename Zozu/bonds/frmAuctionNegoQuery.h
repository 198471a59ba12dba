// 竞买中标查询: the deals awarded in auctions page by page (query 3204).
#pragma once

#include "AuctionQueries.h"

class TAuctionNegoQuery : public TAuctionDealQuery {
  Q_OBJECT
 public:
  explicit TAuctionNegoQuery(QWidget* owner = nullptr);
};
