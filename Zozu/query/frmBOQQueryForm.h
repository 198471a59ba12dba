// 确定报价查询: the firm quotes of the conditions, page by page (query 3001).
#pragma once

#include "PagedQueryForm.h"

class TBOQQueryForm : public TPagedQueryForm {
  Q_OBJECT
 public:
  explicit TBOQQueryForm(QWidget* owner = nullptr);
  static QuerySpec Spec();
};
