// 权证库存明细查询: the warrant holdings of securities accounts, page by page (query 3103).
#pragma once

#include "PagedQueryForm.h"

class TETFHoldingForm : public TPagedQueryForm {
  Q_OBJECT
 public:
  explicit TETFHoldingForm(QWidget* owner = nullptr);
  static QuerySpec Spec();

 protected:
  void CheckWindow(const AnsiString& sender) override;
  AnsiString RequestValue(const AnsiString& name) override;
  void AfterReset() override;
};
