// 合并申报查询: the combined declarations of a range of declaration dates page by page
// (query 3199).
#pragma once

#include "PagedQueryForm.h"

class TPairQuery : public TPagedQueryForm {
  Q_OBJECT
 public:
  explicit TPairQuery(QWidget* owner = nullptr);
  static QuerySpec Spec();
  static constexpr const char* Key = "PAIRQUERY";
};
