// A trader's typing into a field: its window brought to the front, the field's text replaced by
// the keys of the new text, then the field left with Tab, which runs what the field does when
// it is left.
#pragma once

#include <QLineEdit>
#include <QString>
#include <QTest>

#include "wait.h"

namespace typing {

// Whether the field's window is the active one (focus and Tab reach only that one).
inline bool Activate(QWidget* field) {
  QWidget* w = field->window();
  w->activateWindow();
  return testwait::Until([&] { return w->isActiveWindow(); });
}

inline void TypeAndLeave(QLineEdit* field, const QString& text) {
  if (!Activate(field)) return;
  field->setFocus();
  field->selectAll();
  QTest::keyClick(field, Qt::Key_Backspace);
  QTest::keyClicks(field, text);
  QTest::keyClick(field, Qt::Key_Tab);
}
inline void TypeAndLeave(QLineEdit* field, const char* text) { TypeAndLeave(field, QString::fromUtf8(text)); }

}  // namespace typing
