// 指定交易: the participant's appointed trades (query 3208); new ones are entered in
// TAppointForm, a selected one is withdrawn (declaration 1264).
#pragma once

#include "ListForm.h"

class TAppointManageForm : public TListForm {
  Q_OBJECT
 public:
  explicit TAppointManageForm(QWidget* owner = nullptr);
  static constexpr const char* Key = "ZDJY";

  void btQueryClick(QObject* Sender);
  void btDelClick(QObject* Sender);
  void btnNewClick(QObject* Sender);
};
