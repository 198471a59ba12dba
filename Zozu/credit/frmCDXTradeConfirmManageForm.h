// The resident inbox of the CDX negotiated-trade declarations that name the own side, fed by
// the pushed notifications of kind "V" (lamp cdxTradePic, function code CDXZDCONFIRM): 确认
// and 拒绝 open the confirmation window on the selected declaration.
#pragma once

#include "InboxForm.h"

class TCDXTradeConfirmManageForm : public TInboxForm {
  Q_OBJECT
 public:
  explicit TCDXTradeConfirmManageForm(QWidget* owner = nullptr);
  static const InboxSpec& Spec();
  void TeThemeButton1Click(QObject* Sender);
  void TeThemeButton3Click(QObject* Sender);
};
