#include "CloseRows.h"

#include <QGridLayout>

void CloseRows(QGridLayout* grid, int between) {
  if (grid == nullptr) return;
  constexpr int kAboveBelow = 2;
  int left = 0, top = 0, right = 0, bottom = 0;
  grid->getContentsMargins(&left, &top, &right, &bottom);
  grid->setContentsMargins(left, kAboveBelow, right, kAboveBelow);
  grid->setVerticalSpacing(between);
}
