/*
 * Qt signals only a real change of value, so the setters mute that signal with setting_ and fire
 * OnChange themselves, at most once a call.
 */
#include "SpinEdit.h"

#include "gbk.h"

TbsSkinSpinEdit::TbsSkinSpinEdit(QWidget* parent, const AnsiString& name) : QSpinBox(parent) {
  setObjectName(FromGbk(name));
  setRange(0, 2147483647);
  connect(this, &QSpinBox::valueChanged, this, [this] {
    if (!setting_) FireEvent(OnChange, this);
  });
}

void TbsSkinSpinEdit::SetValue(int v) {
  setting_ = true;
  setValue(v);
  setting_ = false;
  FireEvent(OnChange, this);
}

void TbsSkinSpinEdit::SetMaxValue(int v) {
  // Compared before setMaximum cuts the value: from 10, a maximum of 5 fires, 10 does not.
  const bool clips = value() > v;
  setting_ = true;
  setMaximum(v);
  setting_ = false;
  if (clips) FireEvent(OnChange, this);
}

void TbsSkinSpinEdit::SetMinValue(int v) {
  const bool clips = value() < v;
  setting_ = true;
  setMinimum(v);
  setting_ = false;
  if (clips) FireEvent(OnChange, this);
}
