#include "DeskFont.h"

#include <QApplication>

using namespace Qt::StringLiterals;

QFont DeskFont() {
  QFont f;
  // Where the CJK font is missing, the face the windows were first drawn in.
  f.setFamilies({u"Noto Sans Mono CJK SC"_s, u"宋体"_s});
  f.setPixelSize(12);
  return f;
}

QLocale DeskLocale() { return QLocale(QLocale::Chinese, QLocale::China); }

void UseDeskDefaults() {
  static bool done = false;
  if (done || !qApp) return;
  done = true;
  QApplication::setFont(DeskFont());
}
