// Windows reached as a trader reaches them: the quote board from 报价信息 of the main window's
// menu, a page of a window clicked to the front on its tab, the window a click opened.
#pragma once

#include <QAction>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "WindowManager.h"
#include "frmMain.h"
#include "frmQuoteSpace.h"
#include "terminal_fixture.h"
#include "wait.h"

// The resident quote board brought up from the menu; null when the menu does not offer
// 报价信息 or the board does not show.
inline TfrmQuoteSpace* OpenBoardFromMenu(TMainForm& form) {
  auto* board = qobject_cast<TfrmQuoteSpace*>(form.ResidentWindow("TfrmQuoteSpace"));
  QAction* item = form.GetMenuByKey("BJXX");
  if (!board || !item || !item->isVisible() || !item->isEnabled()) return nullptr;
  if (!ClickMenuItem(form.menuBar(), item)) return nullptr;
  return testwait::Until([board] { return board->isVisible(); }) ? board : nullptr;
}

// The page of tabs that holds widget, clicked on its tab; false when it did not come to the front.
inline bool ClickPageOf(QTabWidget* tabs, QWidget* widget) {
  for (int i = 0; i < tabs->count(); ++i)
    if (tabs->widget(i) == widget || tabs->widget(i)->isAncestorOf(widget)) {
      QTabBar* bar = tabs->tabBar();
      QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
      return tabs->currentIndex() == i;
    }
  return false;
}

// The window that a step opened under key, once it shows; null when none came up.
template <class W>
W* ShownWindow(const AnsiString& key) {
  W* w = nullptr;
  testwait::Until([&] { return WindowManager && (w = qobject_cast<W*>(WindowManager->GetWindow(key))) && w->isVisible(); });
  return w && w->isVisible() ? w : nullptr;
}
