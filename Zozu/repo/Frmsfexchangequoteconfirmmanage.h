// 三方回购换券申报确认: the resident inbox of the tri-party collateral exchanges addressed to
// this firm (pushed kind "J", lamp sfExchangePic), answered in TSFExchangeConfirm.
#pragma once

#include "InboxForm.h"

class TSFExchangeQuoteConfirmManage : public TInboxForm {
  Q_OBJECT
 public:
  explicit TSFExchangeQuoteConfirmManage(QWidget* owner = nullptr);
  static const InboxSpec& Spec();
};
