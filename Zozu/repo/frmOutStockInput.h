// 三方回购转出申报: one transfer out of the dedicated account (1201).
#pragma once

#include "SFTransfers.h"

class TOutStockInput : public TSFTransferInput {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "OutStockinput";
  explicit TOutStockInput(QWidget* owner = nullptr) : TSFTransferInput(SFTransferOut(), owner) {}
};
