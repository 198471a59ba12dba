// 一级交易商做市报价明细表: the primary dealers' market-making quotes of one day (3067), filtered
// by security code on the client, exported, previewed and printed. One window per menu code.
#pragma once

#include "StatementForm.h"

class TFirstCmyMarketQueryForm : public TStatementForm {
  Q_OBJECT
 public:
  explicit TFirstCmyMarketQueryForm(QWidget* owner = nullptr);
  static StatementSpec Spec();

  TbsSkinComboBox* BONDID;
  TbsSkinDateEdit* TeDateTimePicker1;
};
