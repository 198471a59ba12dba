// The release of the pledged bonds of the defaulted open agreement repo contracts: the
// contracts, the own pledge-release declarations (3123) and their cancel (1152). Function code
// and key HGRELIEVE.
#pragma once

#include "PostTradeManage.h"

class TRelievePledgeManage : public TPostTradeManage {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "HGRELIEVE";
  explicit TRelievePledgeManage(QWidget* owner = nullptr);
};
