// The market window as a logged-in trader reaches it: 成交行情 from the menu, shown with its
// quote tab in front; an entry of its security list chosen in the dropped list, an item of a
// grid's context menu clicked.
#pragma once

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "frmTradeForm.h"
#include "terminal_fixture.h"
#include "trader_input.h"
#include "wait.h"

// Tab index of a tab widget clicked on its tab bar; false when it did not come to the front.
inline bool ClickTab(QTabWidget* tabs, int index) {
  QTabBar* bar = tabs->tabBar();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
  return tabs->currentIndex() == index;
}

// The resident market window of the logged-in terminal's main form, opened from the menu with
// its quote tab clicked to the front; null when the menu has no 成交行情 or the window does not
// show.
template <class MainForm>
TTradeForm* OpenMarketFromMenu(MainForm& form) {
  auto* market = qobject_cast<TTradeForm*>(form.ResidentWindow("TTradeForm"));
  QAction* item = form.GetMenuByKey("CJHQ");
  if (!market || !item || !ClickMenuItem(form.menuBar(), item)) return nullptr;
  if (!testwait::Until([market] { return market->isVisible(); })) return nullptr;
  return ClickTab(market->tc_market, 0) ? market : nullptr;
}

// The item clicked in the context menu that stands open; false when no open menu offers it.
inline bool ClickMenuItem(QAction* item) {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    auto* menu = qobject_cast<QMenu*>(top);
    if (!menu || !menu->isVisible() || !menu->actions().contains(item) || !item->isVisible()) continue;
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    return true;
  }
  return false;
}
