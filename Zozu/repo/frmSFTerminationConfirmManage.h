// The resident inbox of the tri-party early-termination declarations addressed to this firm
// (pushed kind "I", lamp sfTermPic), answered in TSFTerminationConfirm.
#pragma once

#include "InboxForm.h"

class TSFTerminationConfirmManage : public TInboxForm {
  Q_OBJECT
 public:
  explicit TSFTerminationConfirmManage(QWidget* owner = nullptr);
  static const InboxSpec& Spec();
};
