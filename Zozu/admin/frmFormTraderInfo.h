// The trader information viewer ("交易员信息查看"): one trader's contact data from the reply of
// query 3075 that the calling window ran.
#pragma once

#include "InfoForm.h"

class TFormTraderInfo : public TInfoForm {
  Q_OBJECT
 public:
  explicit TFormTraderInfo(QWidget* owner = nullptr);
  static void SetTraderInfo(QWidget* window, const AnsiString& reply);
};

QWidget* CreateTraderInfoForm();
