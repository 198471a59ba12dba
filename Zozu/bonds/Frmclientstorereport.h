// 客户质押券出入库明细表: the client pledge storage declarations of one day (3080) with their
// declaration types, narrowed in the window by category and security, exported and printed.
#pragma once

#include "Frmstorereport.h"

class TClientStoreReportForm : public TStatementForm {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "KHZYQCRKMXB";
  explicit TClientStoreReportForm(QWidget* owner = nullptr) : TStatementForm(PledgeStatementSpec(true), owner) {}
};
