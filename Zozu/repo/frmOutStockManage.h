// 三方回购专户转出申报 (OUTSTOCKQUOTE): the transfers out of the dedicated account (3146).
#pragma once

#include "SFTransfers.h"

class TOutStockManage : public TSFTransferList {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "OUTSTOCKQUOTE";
  explicit TOutStockManage(QWidget* owner = nullptr) : TSFTransferList(SFTransferOut(), owner) {}
};
