// 竞买应价申报-单主体中标: the single-winner auctions the market started today (query 3201 "1")
// and the participant's own bids on them (query 3202); 申报 opens the bid window.
#pragma once

#include "AuctionBidDesk.h"

class TAuctionQuoteManage : public TAuctionBidDesk {
  Q_OBJECT
 public:
  explicit TAuctionQuoteManage(QWidget* owner = nullptr);
  static constexpr const char* Key = "AUCTIONQUOTE";

 protected:
  void OpenBid(const AnsiString& record) override;
};
