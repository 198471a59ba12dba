// 三方回购转入申报: one transfer into the dedicated account (1200).
#pragma once

#include "SFTransfers.h"

class TInStockInput : public TSFTransferInput {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "InStockinput";
  explicit TInStockInput(QWidget* owner = nullptr) : TSFTransferInput(SFTransferIn(), owner) {}
};
