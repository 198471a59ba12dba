// 预约竞买: the initiator's own auction reservations (query 3200 "1"); a selected one is
// cancelled (declaration 1255); 新增 opens the reservation entry.
#pragma once

#include "ListForm.h"

class TAuctionManageNext : public TListForm {
  Q_OBJECT
 public:
  explicit TAuctionManageNext(QWidget* owner = nullptr);
  static constexpr const char* Key = "AUCTIONNEXT";

  Q_INVOKABLE void RefreshData() { btQueryClick(nullptr); }
  void btQueryClick(QObject* Sender);
  void btDelClick(QObject* Sender);
  void btnNewClick(QObject* Sender);
  // The cancel's fields of a reservation: security~auction number~reservation day (yyyymmdd).
  static AnsiString CancelText(const AnsiString& record);

 protected:
  AnsiString RequestText() override;
};
