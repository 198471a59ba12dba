// The resident inbox of the collateral-exchange declarations addressed to this firm (pushed
// kind "H", lamp hgExchangePic), answered in TExchangeConfirm.
#pragma once

#include "InboxForm.h"

class TExchangeQuoteConfirmManage : public TInboxForm {
  Q_OBJECT
 public:
  explicit TExchangeQuoteConfirmManage(QWidget* owner = nullptr);
  static const InboxSpec& Spec();
};
