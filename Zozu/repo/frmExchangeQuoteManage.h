// The collateral exchange of the open agreement repo contracts not yet due: the contracts,
// the own collateral-exchange declarations (3124) and their cancel (1156, the new bond and the
// declaration number). Function code and key HGEXCHANGE.
#pragma once

#include "PostTradeManage.h"

class TExchangeQuoteManage : public TPostTradeManage {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "HGEXCHANGE";
  explicit TExchangeQuoteManage(QWidget* owner = nullptr);
};
