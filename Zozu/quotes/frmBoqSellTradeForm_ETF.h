// The deal confirmation on a warrant quote's sell side.
#pragma once

#include "EtfTradeForm.h"

class TBoqSellTradeForm_ETF : public TEtfTradeForm {
  Q_OBJECT
 public:
  explicit TBoqSellTradeForm_ETF(QWidget* owner = nullptr);
  // The accounts' seats, shared by the windows of this class and rebuilt by each new one.
  static std::map<AnsiString, AnsiString> AccountSeatTable;
};

QWidget* CreateBoqSellTradeForm_ETF();
