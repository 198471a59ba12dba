// The whole-number spin box of the business windows. Setting its value from code runs its
// change handler every time, also when the value stays the same; lowering its maximum below
// the value cuts the value back to the maximum (running the handler). A value typed or
// stepped by the user runs it as well.
#pragma once

#include <QSpinBox>

#include "Controls.h"

class TbsSkinSpinEdit : public QSpinBox {
  Q_OBJECT
 public:
  explicit TbsSkinSpinEdit(QWidget* parent = nullptr, const AnsiString& name = "");
  int Value() const { return value(); }
  void SetValue(int v);
  int MaxValue() const { return maximum(); }
  void SetMaxValue(int v);
  int MinValue() const { return minimum(); }
  void SetMinValue(int v);
  int Increment() const { return singleStep(); }
  void SetIncrement(int step) { setSingleStep(step); }
  TNotifyEvent OnChange;

 private:
  bool setting_ = false;
};
