// 现券RTGS交收结果查询: the firm's cash-bond deals of one day with the result of their gross
// settlement, page by page (query 3196).
#pragma once

#include "PagedQueryForm.h"

class QKeyEvent;

class TMutualWayQueryForm : public TPagedQueryForm {
  Q_OBJECT
 public:
  explicit TMutualWayQueryForm(QWidget* owner = nullptr);
  static QuerySpec Spec();

 protected:
  bool WindowStep(const AnsiString& sender) override;
  AnsiString RequestValue(const AnsiString& name) override;
  void AfterReset() override;
};
