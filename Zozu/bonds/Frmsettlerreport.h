// 转托管明细表: the own participant's custody transfers of one day (3078), narrowed in the
// window by category, security and securities account, exported and printed.
#pragma once

#include "StatementForm.h"

class TSettlerReportForm : public TStatementForm {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "ZTGMXB";
  explicit TSettlerReportForm(QWidget* owner = nullptr);
  static StatementSpec Spec();
};
