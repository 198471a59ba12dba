// The resident inbox of the tri-party declarations that counterparties addressed to the firm
// (pushed records of kind "B"), shown by SFCJSBGLCONFIRM and the lamp sfpic; its rows open the
// confirmation or the rejection.
#pragma once

#include "InboxForm.h"

class TTradeConfirmManage_SFForm : public TInboxForm {
  Q_OBJECT
 public:
  explicit TTradeConfirmManage_SFForm(QWidget* owner = nullptr);
  static const InboxSpec& Spec();
};
