// The resident inbox of the pledge-release declarations addressed to this firm (pushed kind
// "C", lamp hgRelePic), answered in TPledgeConfirm.
#pragma once

#include "InboxForm.h"

class TRelievePledgeConfirmManage : public TInboxForm {
  Q_OBJECT
 public:
  explicit TRelievePledgeConfirmManage(QWidget* owner = nullptr);
  static const InboxSpec& Spec();
};
