// The auction queries page by page: reservations and declarations (3205, one design told apart
// by the query kind), awards (3204) and bids (3206).
#pragma once

#include "PagedQueryForm.h"

// Reservations ("0") and declarations ("1"): the kind is the request's third field.
class TAuctionKindQuery : public TPagedQueryForm {
  Q_OBJECT
 public:
  TAuctionKindQuery(const AnsiString& caption, AnsiString kind, QWidget* owner = nullptr);
  static QuerySpec Spec(const AnsiString& caption);

 protected:
  AnsiString RequestValue(const AnsiString& name) override;

 private:
  AnsiString kind_;
};

// Awards (bids == false, 3204: the date range shown) and bids (3206: the day of the last reset).
class TAuctionDealQuery : public TPagedQueryForm {
  Q_OBJECT
 public:
  explicit TAuctionDealQuery(bool bids, QWidget* owner = nullptr);
  static QuerySpec Spec(bool bids);
};
