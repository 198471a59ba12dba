// The resident inbox of the rollover declarations addressed to this firm (pushed kind "X",
// lamp hgContinuePic), answered in TMaturityConfirm.
#pragma once

#include "InboxForm.h"

class TMaturityConfirmManage : public TInboxForm {
  Q_OBJECT
 public:
  explicit TMaturityConfirmManage(QWidget* owner = nullptr);
  static const InboxSpec& Spec();
};
