// 三方回购专户转入申报 (INSTOCKQUOTE): the transfers into the dedicated account (3145).
#pragma once

#include "SFTransfers.h"

class TInStockManage : public TSFTransferList {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "INSTOCKQUOTE";
  explicit TInStockManage(QWidget* owner = nullptr) : TSFTransferList(SFTransferIn(), owner) {}
};
