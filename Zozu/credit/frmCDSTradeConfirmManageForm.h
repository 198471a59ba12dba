// The CDS trade inbox: the resident list of the negotiated-trade declarations awaiting this
// participant's answer, fed by the pushed notifications of kind "K" (lamp cdsTradePic,
// function code CDSZDCONFIRM); its buttons open the confirm form in confirm or reject mode.
#pragma once

#include "InboxForm.h"

class TCDSTradeConfirmManageForm : public TInboxForm {
  Q_OBJECT
 public:
  explicit TCDSTradeConfirmManageForm(QWidget* owner = nullptr);
  static const InboxSpec& Spec();
  // 查询(&N) (confirm) and 拒绝(&D) (reject) on the selected declaration.
  void TeThemeButton1Click(QObject* Sender);
  void TeThemeButton3Click(QObject* Sender);
};
