// The bidder's desk of one auction kind: the auctions the market started today (query 3201 +
// kind) in the upper list, shown with their captions, and the participant's own bids in the
// lower list; 申报 opens the kind's bid window for the selected auction.
#pragma once

#include "ListForm.h"

class QHBoxLayout;

struct AuctionDeskSpec {
  AnsiString caption;
  AnsiString kind;       // "1" single-winner, "2" multi-winner
  AnsiString upperMeta;  // the auctions' columns
  int ownBids = 0;       // the query of the own bids
  AnsiString lowerMeta;  // the own bids' columns
};

class TAuctionBidDesk : public TListForm {
  Q_OBJECT
 public:
  explicit TAuctionBidDesk(const AuctionDeskSpec& spec, QWidget* owner = nullptr);

  TXMLGrid* XMLGrid2;  // own bids
  TbsSkinButton* TeButton2;
  QHBoxLayout* LowerBar;

  Q_INVOKABLE void RefreshData() { TeButton1Click(nullptr); }
  // Both lists; a failed load of the auctions does not stop the own bids.
  void TeButton1Click(QObject* Sender);
  void TeButton2Click(QObject* Sender);
  // The selected auction handed to the bid window.
  void TeThemeButton1Click(QObject* Sender);

 protected:
  AnsiString RequestText() override { return desk_.kind; }
  // Opens the bid window of the kind and fills it with the auction's record.
  virtual void OpenBid(const AnsiString& record) = 0;

 private:
  AuctionDeskSpec desk_;
};

// The auctions' columns; the best price under its field name.
AnsiString AuctionColumns(const AnsiString& companyCaption, const AnsiString& bestPriceField);

// The price of a bid as it is left: a number above zero with at most three decimals.
void CheckPriceOnExit(const AnsiString& price);
// The price of a bid at commit: a number, not below the floor, in (0, 1000) as single
// precision, at most three decimals.
void CheckBidPrice(const AnsiString& price, const AnsiString& floor);
// The fields every bid needs (trimmed): quantity, price, account and trading unit filled in,
// the account and the unit in their forms.
void CheckBidFields(const AnsiString& qty, const AnsiString& price, const AnsiString& account, const AnsiString& unit);
