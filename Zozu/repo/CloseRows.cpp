/*
 * Tightens a layout's rows: side margins stay, top and bottom become 2 pixels, and only a grid
 * takes the spacing.
 */
#include "CloseRows.h"

#include <QGridLayout>

void CloseRows(QLayout* layout, int between) {
  if (layout == nullptr) return;
  constexpr int kAboveBelow = 2;
  int left = 0, top = 0, right = 0, bottom = 0;
  layout->getContentsMargins(&left, &top, &right, &bottom);
  layout->setContentsMargins(left, kAboveBelow, right, kAboveBelow);
  if (auto* grid = qobject_cast<QGridLayout*>(layout)) grid->setVerticalSpacing(between);
}
