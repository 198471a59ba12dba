// The settlement of the open agreement repo contracts due today: the contracts alone, the
// settlement declared in TMaturitySettleManageAdd. Function code and key HGMATURITY.
#pragma once

#include "PostTradeManage.h"

class TMaturitySettleManage : public TPostTradeManage {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "HGMATURITY";
  explicit TMaturitySettleManage(QWidget* owner = nullptr);
  // 刷新(&R), the public refresh: the contract query.
  void TeButton1Click(QObject* Sender) { (void)Sender; RefreshData(); }
};
