// The own REITs agreement repo trade declarations (query 3197), opened by the function code
// CJSBGLRS under the key HGCJSBRS: 新增 opens the REITs declaration entry, 撤销 and a double
// click open the selected declaration for cancelling or viewing.
#pragma once

#include "frmTradeManage_HGForm.h"

class TTradeManage_REITsForm : public TTradeManage_HGForm {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "HGCJSBRS";
  explicit TTradeManage_REITsForm(QWidget* owner = nullptr);
  void TeThemeButton1Click(QObject* Sender) override;

 protected:
  TTradeDeclearView* OpenView(bool view) override;
  AnsiString CaptionPrefix() const override { return "REITs"; }
};
