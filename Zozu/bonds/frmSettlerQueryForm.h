// 转托管查询: the custody-transfer declarations of the conditions, page by page (query 3077).
#pragma once

#include "PagedQueryForm.h"

class TSettlerQueryForm : public TPagedQueryForm {
  Q_OBJECT
 public:
  explicit TSettlerQueryForm(QWidget* owner = nullptr);
  static QuerySpec Spec();
};
