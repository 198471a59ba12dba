// 竞买应价申报管理-多主体中标: the multi-winner auctions the market started today (query 3201
// "2"), bid on in TAuctionManageManyAddForm, and the participant's own bids (query 3211), an
// own bid withdrawn (declaration 1260).
#pragma once

#include "AuctionBidDesk.h"

class TAuctionQuoteManageMany : public TAuctionBidDesk {
  Q_OBJECT
 public:
  explicit TAuctionQuoteManageMany(QWidget* owner = nullptr);
  static constexpr const char* Key = "AUCTIONMANY";

  TbsSkinButton* TeButton3;

  void TeButton3Click(QObject* Sender);
  // The withdrawal's fields of a bid: security~index~auction number~day (yyyymmdd).
  static AnsiString WithdrawText(const AnsiString& record);

 protected:
  void OpenBid(const AnsiString& record) override;
};
