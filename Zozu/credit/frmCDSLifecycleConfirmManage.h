// The counterparty's lifecycle inboxes: the resident lists of the early terminations (kind "L",
// lamp cdsTerminalPic, CDSTERMINALCONFIRM), credit events ("M", cdsEventPic, CDSEVENTCONFIRM) and
// close-outs ("N", cdsSettlePic, CDSSETTLECONFIRM) awaiting this participant's answer; 确认(&N) and
// 拒绝(&D) open the kind's answering form in confirm or reject mode.
#pragma once

#include "InboxForm.h"

class TCDSTerminalConfirmManage : public TInboxForm {
  Q_OBJECT
 public:
  explicit TCDSTerminalConfirmManage(QWidget* owner = nullptr);
  static const InboxSpec& Spec();
};

class TCDSEventConfirmManage : public TInboxForm {
  Q_OBJECT
 public:
  explicit TCDSEventConfirmManage(QWidget* owner = nullptr);
  static const InboxSpec& Spec();
};

class TCDSSettleConfirmManage : public TInboxForm {
  Q_OBJECT
 public:
  explicit TCDSSettleConfirmManage(QWidget* owner = nullptr);
  static const InboxSpec& Spec();
};
