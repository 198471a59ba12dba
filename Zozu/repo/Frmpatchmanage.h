// 三方回购补券申报: the open tri-party contracts open for a collateral top-up (3147 "6"/"W"),
// each opening the top-up entry. Function code and key PATCH.
#pragma once

#include "PostTradeManage.h"

class TPatchManage : public TPostTradeManage {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "PATCH";
  explicit TPatchManage(QWidget* owner = nullptr);
};
