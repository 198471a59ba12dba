// The resident inbox of the early-termination declarations addressed to this firm (pushed
// kind "Z", lamp hgTermPic), answered in TTerminationConfirm.
#pragma once

#include "InboxForm.h"

class TTerminationConfirmManage : public TInboxForm {
  Q_OBJECT
 public:
  explicit TTerminationConfirmManage(QWidget* owner = nullptr);
  static const InboxSpec& Spec();
};
