// 日初持仓明细查询: the start-of-day holdings per participant, account and security, page by
// page (query 3006).
#pragma once

#include "PagedQueryForm.h"


class THoldingForm : public TPagedQueryForm {
  Q_OBJECT
 public:
  explicit THoldingForm(QWidget* owner = nullptr);
  static QuerySpec Spec();
  void BtnResetClick();

 protected:
  // The account: empty, the prompt or ten bytes.
  bool WindowStep(const AnsiString& sender) override;
  // The prompt sends an empty account; outside the roles M, S, J the own participant.
  AnsiString RequestValue(const AnsiString& name) override;
};
