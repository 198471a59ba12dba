// 待定报价查询: the pending quotes of the conditions, page by page (query 3002).
#pragma once

#include "PagedQueryForm.h"

class TIFQQueryForm : public TPagedQueryForm {
  Q_OBJECT
 public:
  explicit TIFQQueryForm(QWidget* owner = nullptr);
  static QuerySpec Spec();

  // Enter in the participant moves on to the start date.
  void ID_COMPANYKeyDown(QObject* Sender, QKeyEvent* Key, bool& Handled);
};
