// The resident inboxes of the CDX lifecycle declarations that await the own answer, fed by the
// pushed lines of their kind: early termination "W" (CDXTERMINALCONFIRM, lamp cdxTerminalPic),
// credit event "Y" (CDXEVENTCONFIRM, cdxEventPic) and close-out "0", the digit
// (CDXSETTLECONFIRM, cdxSettlePic). 确认 and 拒绝 open the process's answer window on the
// selected declaration.
#pragma once

#include "InboxForm.h"

class TCDXTerminalConfirmManage : public TInboxForm {
  Q_OBJECT
 public:
  explicit TCDXTerminalConfirmManage(QWidget* owner = nullptr);
  static const InboxSpec& Spec();
};

class TCDXEventConfirmManage : public TInboxForm {
  Q_OBJECT
 public:
  explicit TCDXEventConfirmManage(QWidget* owner = nullptr);
  static const InboxSpec& Spec();
};

class TCDXSettleConfirmManage : public TInboxForm {
  Q_OBJECT
 public:
  explicit TCDXSettleConfirmManage(QWidget* owner = nullptr);
  static const InboxSpec& Spec();
};
