// The resident inbox of the counterparties' REITs agreement repo trade declarations awaiting
// the own answer, fed by pushed notifications of kind "U" only (lamp rspic, function code
// CJSBGLCONFIRMRS); 确认 and 拒绝 open the selected declaration in the REITs confirm form.
#pragma once

#include "InboxForm.h"

class TTradeConfirmManage_REITsForm : public TInboxForm {
  Q_OBJECT
 public:
  explicit TTradeConfirmManage_REITsForm(QWidget* owner = nullptr);
  static const InboxSpec& Spec();
};
