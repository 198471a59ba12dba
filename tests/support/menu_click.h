// A menu item chosen as a trader chooses it: the menu dropped down with the mouse on the bar's
// title, each submenu opened with a click on its entry, then a click on the item.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <algorithm>
#include <vector>

#include "wait.h"

// The menus from a menu of the bar down to the one that holds item, the bar's first; false when
// none of them holds it.
inline bool MenuPathTo(QMenu* menu, const QAction* item, std::vector<QMenu*>& path) {
  path.push_back(menu);
  for (QAction* a : menu->actions()) {
    if (a == item) return true;
    if (a->menu() && a->isVisible() && MenuPathTo(a->menu(), item, path)) return true;
  }
  path.pop_back();
  return false;
}

// The menu bar whose menus (or their submenus) hold item; null when none does.
inline QMenuBar* MenuBarOf(const QAction* item) {
  std::vector<const QAction*> pending{item};
  std::vector<const QAction*> seen;
  while (!pending.empty()) {
    const QAction* a = pending.back();
    pending.pop_back();
    if (std::find(seen.begin(), seen.end(), a) != seen.end()) continue;
    seen.push_back(a);
    for (QObject* holder : a->associatedObjects()) {
      if (auto* bar = qobject_cast<QMenuBar*>(holder)) return bar;
      if (auto* menu = qobject_cast<QMenu*>(holder)) pending.push_back(menu->menuAction());
    }
  }
  return nullptr;
}

// Chooses item in the bar's menus with the mouse; fails where the menu does not offer it
// (hidden, disabled or in no menu of the bar).
inline ::testing::AssertionResult ClickMenuItem(QMenuBar* bar, QAction* item) {
  if (!item) return ::testing::AssertionFailure() << "the menu has no such item";
  if (!item->isVisible() || !item->isEnabled())
    return ::testing::AssertionFailure() << "menu item " << item->text().toStdString() << " is "
                                         << (item->isEnabled() ? "hidden" : "disabled");
  if (!bar) return ::testing::AssertionFailure() << item->text().toStdString() << " is in no menu bar";
  std::vector<QMenu*> path;
  for (QAction* top : bar->actions())
    if (top->menu() && top->isVisible() && MenuPathTo(top->menu(), item, path)) break;
  if (path.empty()) return ::testing::AssertionFailure() << item->text().toStdString() << " is in no menu of the bar";
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(path.front()->menuAction()).center());
  if (!testwait::Until([&] { return path.front()->isVisible(); }))
    return ::testing::AssertionFailure() << "menu " << path.front()->title().toStdString() << " did not drop down";
  for (size_t i = 1; i < path.size(); ++i) {
    QMenu* parent = path[i - 1];
    const QPoint at = parent->actionGeometry(path[i]->menuAction()).center();
    QTest::mouseMove(parent, at);
    QTest::mouseClick(parent, Qt::LeftButton, {}, at);
    if (!testwait::Until([&] { return path[i]->isVisible(); }))
      return ::testing::AssertionFailure() << "submenu " << path[i]->title().toStdString() << " did not open";
  }
  QMenu* last = path.back();
  const QPoint at = last->actionGeometry(item).center();
  QTest::mouseMove(last, at);
  QTest::mouseClick(last, Qt::LeftButton, {}, at);
  if (!testwait::Until([&] { return !path.front()->isVisible(); }))
    return ::testing::AssertionFailure() << "the menu stayed open after " << item->text().toStdString();
  return ::testing::AssertionSuccess();
}
