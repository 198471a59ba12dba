// 合并申报确认管理: the resident inbox of the combined declarations waiting for the own side,
// fed by pushed notifications of kind "O" (lamp pairPic, function code PAIRCONFIRM); 确认
// opens the confirm window for the selected declaration.
#pragma once

#include "InboxForm.h"

class TPairConfirmManage : public TInboxForm {
  Q_OBJECT
 public:
  explicit TPairConfirmManage(QWidget* owner = nullptr);
  static const InboxSpec& Spec();
  void TeThemeButton1Click(QObject* Sender);
};
