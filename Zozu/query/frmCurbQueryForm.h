// 协议交易查询: the agreement trades of the conditions, page by page (query 3005).
#pragma once

#include "PagedQueryForm.h"

class TCurbQueryForm : public TPagedQueryForm {
  Q_OBJECT
 public:
  explicit TCurbQueryForm(QWidget* owner = nullptr);
  static QuerySpec Spec();

  // Enter in the security fields moves on to the query button.
  void BOND_IDKeyDown(QObject* Sender, QKeyEvent* Key, bool& Handled);
};
