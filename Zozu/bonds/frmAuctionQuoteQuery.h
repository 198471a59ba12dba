// 竞买应价申报查询: the bids declared in auctions page by page (query 3206).
#pragma once

#include "AuctionQueries.h"

class TAuctionQuoteQuery : public TAuctionDealQuery {
  Q_OBJECT
 public:
  explicit TAuctionQuoteQuery(QWidget* owner = nullptr);
};
