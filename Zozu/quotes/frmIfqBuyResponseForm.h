// The response window on a pending quote's buy side: the user sells.
#pragma once

#include "IfqResponseForm.h"

class TIfqBuyResponseForm : public TIfqResponseForm {
  Q_OBJECT
 public:
  explicit TIfqBuyResponseForm(QWidget* owner = nullptr);
};

QWidget* CreateIfqBuyResponseForm();
