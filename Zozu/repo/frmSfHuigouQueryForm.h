// The participant's tri-party repo intention quotes (query 3141), opened by SFYXSB; a new
// quote is entered in the intention entry, a selected one withdrawn with 1171.
#pragma once

#include "IntentionList.h"

class TSfHuigouQueryForm : public TIntentionListForm {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "SFYXSB";
  explicit TSfHuigouQueryForm(QWidget* owner = nullptr);
};
