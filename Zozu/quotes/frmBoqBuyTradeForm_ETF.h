// The deal confirmation on a warrant quote's buy side.
#pragma once

#include "EtfTradeForm.h"

class TBoqBuyTradeForm_ETF : public TEtfTradeForm {
  Q_OBJECT
 public:
  explicit TBoqBuyTradeForm_ETF(QWidget* owner = nullptr);
  // The accounts' seats, shared by the windows of this class and rebuilt by each new one.
  static std::map<AnsiString, AnsiString> AccountSeatTable;
};

QWidget* CreateBoqBuyTradeForm_ETF();
