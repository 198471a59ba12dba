// 债市互联成交申报确认: the resident inbox of the bond-market-connect declarations awaiting the
// trader's answer, fed by pushed notifications of kind "T" (lamp OTOpic); 确认 opens the
// confirmation window, 拒绝 refuses the selected declaration (1130).
#pragma once

#include "InboxForm.h"

class TTradeConfirmManage_OTOForm : public TInboxForm {
  Q_OBJECT
 public:
  explicit TTradeConfirmManage_OTOForm(QWidget* owner = nullptr);
  static const InboxSpec& Spec();
  void TeThemeButton1Click(QObject* Sender);
  void TeThemeButton3Click(QObject* Sender);
};
