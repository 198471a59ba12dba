// 权证确定报价查询: the firm quotes of warrants, page by page (query 3101).
#pragma once

#include "PagedQueryForm.h"

class TETFBOQQueryForm : public TPagedQueryForm {
  Q_OBJECT
 public:
  explicit TETFBOQQueryForm(QWidget* owner = nullptr);
  static QuerySpec Spec();
};
