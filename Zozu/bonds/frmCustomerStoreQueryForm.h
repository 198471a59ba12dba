// 客户质押券出入库查询: the client pledge storage declarations, page by page (query 3057 with the
// client marker "1" after the conditions); the own storage query's conditions and columns with
// the declaration type, and the security information of the row under the mouse.
#pragma once

#include "PagedQueryForm.h"

class TCustomerStoreQueryForm : public TPagedQueryForm {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "KHZYQCRKCX";
  explicit TCustomerStoreQueryForm(QWidget* owner = nullptr);
  static QuerySpec Spec();

 protected:
  AnsiString RequestValue(const AnsiString& name) override;
};
