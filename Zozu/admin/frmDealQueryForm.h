// 成交明细查询: the own participant's deals page by page (query 3004), by security, account,
// trader, dates and counterparty, with the bond-custody settlement details and the export.
#pragma once

#include "PagedQueryForm.h"

class TDealQueryForm : public TPagedQueryForm {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "CJCX";
  explicit TDealQueryForm(QWidget* owner = nullptr);
  static QuerySpec Spec();

 protected:
  void CheckWindow(const AnsiString& sender) override;
  AnsiString RequestValue(const AnsiString& name) override;
  void AfterReset() override;

 private:
  bool created_ = false;
};
