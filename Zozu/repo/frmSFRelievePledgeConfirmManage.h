// The resident inbox of the tri-party pledge-release declarations addressed to this firm
// (pushed kind "G", lamp sfRelePic), answered in TSFPledgeConfirm.
#pragma once

#include "InboxForm.h"

class TSFRelievePledgeConfirmManage : public TInboxForm {
  Q_OBJECT
 public:
  explicit TSFRelievePledgeConfirmManage(QWidget* owner = nullptr);
  static const InboxSpec& Spec();
};
