// A context menu's item chosen as a trader chooses it: the menu a right click dropped, then a
// click of the pointer on the item.
#pragma once

#include <QApplication>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include "XmlGrid.h"
#include "grid_input.h"

namespace popupchoice {

// Clicks item in the menu that dropped (the active pop-up); fails when no menu dropped or it
// does not offer the item, shown and enabled.
inline ::testing::AssertionResult ClickItem(QAction* item) {
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  if (menu == nullptr) return ::testing::AssertionFailure() << "no menu dropped";
  if (item == nullptr || !menu->actions().contains(item))
    return ::testing::AssertionFailure() << "the menu that dropped does not hold the item";
  const QRect at = menu->actionGeometry(item);
  if (!item->isVisible() || !item->isEnabled() || at.isEmpty())
    return ::testing::AssertionFailure() << "menu item " << item->text().toStdString() << " is "
                                         << (item->isEnabled() ? "hidden" : "disabled");
  QTest::mouseClick(menu, Qt::LeftButton, {}, at.center());
  return ::testing::AssertionSuccess();
}

// The menu asked for with a right click on the cell (col, row) of grid, then item clicked in it.
inline ::testing::AssertionResult ChooseAt(TXMLGrid* grid, int col, int row, QAction* item) {
  gridinput::ContextMenuAt(grid, col, row);
  return ClickItem(item);
}

}  // namespace popupchoice
