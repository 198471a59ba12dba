// The trader's own agreement repo intention declarations (query "3117~"), opened by YXSB under
// the key TpHuigouQuery: 新增 opens the intention entry, 撤销 withdraws the selected declaration
// with 1141, 刷新 reloads the list.
#pragma once

#include "IntentionList.h"

class TTpHuigouQueryForm : public TIntentionListForm {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "TpHuigouQuery";
  explicit TTpHuigouQueryForm(QWidget* owner = nullptr);
};
