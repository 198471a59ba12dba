// 权证成交明细查询: the warrant deals of the user's own participant, page by page (query 3102).
#pragma once

#include "PagedQueryForm.h"

class QKeyEvent;

class TETFDealQueryForm : public TPagedQueryForm {
  Q_OBJECT
 public:
  explicit TETFDealQueryForm(QWidget* owner = nullptr);
  static QuerySpec Spec();

 protected:
  bool WindowStep(const AnsiString& sender) override;
  AnsiString RequestValue(const AnsiString& name) override;
  void AfterReset() override;

 private:
  // Enter moves the focus along the conditions.
  void MoveFocusOnEnter(QKeyEvent* key, const AnsiString& next);
};
