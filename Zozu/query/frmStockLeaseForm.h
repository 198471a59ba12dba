// 融券明细查询 and 出借明细查询: the participant's bond borrowing (3073) and lending (3074) deals,
// page by page. One layout and one behaviour; the two differ in command, caption and widths.
#pragma once

#include "PagedQueryForm.h"

class TStockLeaseForm : public TPagedQueryForm {
  Q_OBJECT
 public:
  explicit TStockLeaseForm(QWidget* owner = nullptr);
  static QuerySpec Spec();

 protected:
  TStockLeaseForm(QuerySpec spec, QWidget* owner);
};

class TStockLeaseMForm : public TStockLeaseForm {
  Q_OBJECT
 public:
  explicit TStockLeaseMForm(QWidget* owner = nullptr);
  static QuerySpec Spec();
};
