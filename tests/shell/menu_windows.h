// Window tests' shared probes: the inner-grid column of a field, and the check that each
// function code of the logged-in terminal's menu opens its window once, then brings it forward.
#pragma once

#include <gtest/gtest.h>

#include <QAction>

#include <functional>
#include <vector>

#include "WindowManager.h"
#include "XmlGrid.h"
#include "frmMain.h"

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

// Triggers each code's menu item twice: the first opens a window of its class under the code,
// the second activates that same window. The windows are closed at the end.
inline void ExpectEachCodeOpensOnce(TMainForm* form, const std::vector<MenuWindow>& codes,
                                    const std::function<bool(const std::function<bool()>&)>& until) {
  for (const MenuWindow& c : codes) {
    SCOPED_TRACE(c.code);
    QAction* item = form->GetMenuByKey(c.code);
    ASSERT_NE(item, nullptr);
    item->trigger();
    ASSERT_TRUE(until([&] { return WindowManager && WindowManager->GetWindow(c.Key()); }));
    QWidget* first = WindowManager->GetWindow(c.Key());
    EXPECT_TRUE(c.is(first));
    item->trigger();
    EXPECT_EQ(WindowManager->GetWindow(c.Key()), first);
  }
  for (const MenuWindow& c : codes)
    if (QWidget* w = WindowManager->GetWindow(c.Key())) w->close();
}
