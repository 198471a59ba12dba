// The security information pop-up ("证券信息"): the issue data of one security from the reply of
// query 3043 that the calling window ran.
#pragma once

#include "InfoForm.h"

class TZQXXForm : public TInfoForm {
  Q_OBJECT
 public:
  explicit TZQXXForm(QWidget* owner = nullptr);
  static void SetBondInfo(QWidget* window, const AnsiString& reply);
};

QWidget* CreateZQXXForm();
