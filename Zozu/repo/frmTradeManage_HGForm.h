// The own agreement repo trade declarations (query 3119), opened by the function code CJSBGL
// under the key HGCJSB.
#pragma once

#include "ListForm.h"

class TTradeManage_HGForm : public TListForm {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "HGCJSB";
  explicit TTradeManage_HGForm(QWidget* owner = nullptr);
  // 刷新(&R): reloads the list.
  void TeButton1Click(QObject* Sender);
};
