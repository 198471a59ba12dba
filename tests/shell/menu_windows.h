// Window tests' shared probes: the inner-grid column of a field, and the check that each
// function code of the logged-in terminal's menu opens its window once, then brings it forward.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <functional>
#include <vector>

#include "WindowManager.h"
#include "XmlGrid.h"
#include "frmMain.h"
#include "terminal_fixture.h"
#include "wait.h"

// The inner-grid column of a field; -1 when the grid has none.
inline int GridColumnOfField(TXMLGrid* grid, const AnsiString& field) {
  std::vector<AnsiString> names;
  int key = 0;
  grid->GetFieldNames(names, key);
  for (size_t c = 0; c < names.size(); ++c)
    if (names[c] == field) return grid->GridColumnOf(static_cast<int>(c) + 1);
  return -1;
}

struct MenuWindow {
  const char* code;
  std::function<bool(QWidget*)> is;  // the window is of the code's class
  const char* key = nullptr;          // the window key where it is not the code
  const char* Key() const { return key ? key : code; }
};

// Chooses each code's menu item twice with the mouse: the first opens a window of its class under the code,
// the second activates that same window. The windows are closed at the end.
inline void ExpectEachCodeOpensOnce(TMainForm* form, const std::vector<MenuWindow>& codes,
                                    const std::function<bool(const std::function<bool()>&)>& until) {
  for (const MenuWindow& c : codes) {
    SCOPED_TRACE(c.code);
    QAction* item = form->GetMenuByKey(c.code);
    ASSERT_TRUE(ClickMenuItem(form->menuBar(), item));
    ASSERT_TRUE(until([&] { return WindowManager && WindowManager->GetWindow(c.Key()); }));
    QWidget* first = WindowManager->GetWindow(c.Key());
    EXPECT_TRUE(c.is(first));
    EXPECT_TRUE(ClickMenuItem(form->menuBar(), item));
    EXPECT_EQ(WindowManager->GetWindow(c.Key()), first);
  }
  for (const MenuWindow& c : codes)
    if (QWidget* w = WindowManager->GetWindow(c.Key())) w->close();
}

// The menus from the bar's down to the one that holds item; empty when none holds it.
inline std::vector<QMenu*> MenusDownTo(const QList<QAction*>& actions, const QAction* item) {
  for (QAction* a : actions) {
    QMenu* menu = a->menu();
    if (menu == nullptr) continue;
    if (menu->actions().contains(const_cast<QAction*>(item))) return {menu};
    if (std::vector<QMenu*> below = MenusDownTo(menu->actions(), item); !below.empty()) {
      below.insert(below.begin(), menu);
      return below;
    }
  }
  return {};
}

// Chooses a function code's entry in the main window's menu bar as a trader does, with the mouse:
// its menu dropped down on its title, each submenu opened on its entry, the entry clicked; fails
// where a menu does not come up or the bar does not offer the entry.
inline ::testing::AssertionResult ChooseOnTheBar(TMainForm& form, const AnsiString& code) {
  QAction* item = form.GetMenuByKey(code);
  if (item == nullptr || !item->isVisible() || !item->isEnabled())
    return ::testing::AssertionFailure() << "the menu offers no " << code;
  QMenuBar* bar = form.menuBar();
  const std::vector<QMenu*> menus = MenusDownTo(bar->actions(), item);
  if (menus.empty()) return ::testing::AssertionFailure() << code << " is in no menu of the bar";
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menus.front()->menuAction()).center());
  for (size_t i = 0; i < menus.size(); ++i) {
    if (!testwait::Until([&] { return menus[i]->isVisible(); }))
      return ::testing::AssertionFailure() << "menu " << menus[i]->title().toStdString() << " did not drop down";
    QAction* next = i + 1 < menus.size() ? menus[i + 1]->menuAction() : item;
    QTest::mouseClick(menus[i], Qt::LeftButton, {}, menus[i]->actionGeometry(next).center());
  }
  if (!testwait::Until([&] { return !menus.front()->isVisible(); }))
    return ::testing::AssertionFailure() << "the menu stayed up after " << code;
  return ::testing::AssertionSuccess();
}
