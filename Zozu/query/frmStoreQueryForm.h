// 质押券出入库查询: the pledged bonds moved into and out of pledge storage, page by page
// (query 3057).
#pragma once

#include "PagedQueryForm.h"

class TStoreQueryForm : public TPagedQueryForm {
  Q_OBJECT
 public:
  explicit TStoreQueryForm(QWidget* owner = nullptr);
  static QuerySpec Spec();
};
