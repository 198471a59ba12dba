// A model list window on the list base: the declarations of a direct query, a new one and a
// change handed over to the declaration window under its key; only trader type X may change.
#pragma once

#include "ListForm.h"

class TDemoListForm : public TListForm {
  Q_OBJECT
 public:
  explicit TDemoListForm(QWidget* owner = nullptr);

  static constexpr const char* CommandNo = "3901";
  static constexpr const char* Key = "DemoList";
};
