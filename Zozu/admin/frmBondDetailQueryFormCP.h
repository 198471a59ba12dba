// 证券查询 as the product side opens it ("ZQCXCP"): the same list; its double-click opens the
// product side's detail views.
#pragma once

#include "frmBondDetailQueryForm.h"

class TBondDetailQueryFormCP : public TBondDetailQueryForm {
  Q_OBJECT
 public:
  explicit TBondDetailQueryFormCP(QWidget* owner = nullptr);

 protected:
  bool ProductSide() const override { return true; }
};
