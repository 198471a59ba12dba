// The resident inbox of the tri-party rollover declarations addressed to this firm (pushed
// kind "D", lamp sfContinuePic), answered in TSFMaturityConfirm.
#pragma once

#include "InboxForm.h"

class TSFMaturityConfirmManage : public TInboxForm {
  Q_OBJECT
 public:
  explicit TSFMaturityConfirmManage(QWidget* owner = nullptr);
  static const InboxSpec& Spec();
};
