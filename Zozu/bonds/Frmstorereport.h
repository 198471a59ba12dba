// 质押券出入库明细表: the own participant's pledge storage declarations of one day (3064),
// narrowed in the window by category and security, exported and printed.
#pragma once

#include "StatementForm.h"

// The pledge-storage statements: the own one (3064) and, with the declaration type and every
// product but agreement repos in its security list, the client one (3080).
StatementSpec PledgeStatementSpec(bool client);

class TStoreReportForm : public TStatementForm {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "ZYQCRKMXB";
  explicit TStoreReportForm(QWidget* owner = nullptr) : TStatementForm(PledgeStatementSpec(false), owner) {}
};
