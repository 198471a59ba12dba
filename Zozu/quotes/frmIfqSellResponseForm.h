// The response window on a pending quote's sell side: the user buys.
#pragma once

#include "IfqResponseForm.h"

class TIfqSellResponseForm : public TIfqResponseForm {
  Q_OBJECT
 public:
  explicit TIfqSellResponseForm(QWidget* owner = nullptr);
};

QWidget* CreateIfqSellResponseForm();
