// The quote board as a trader reaches it: 报价信息 chosen in the main window's menu, a board's
// page clicked to the front on its tab.
#pragma once

#include <QAction>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "frmMain.h"
#include "frmQuoteSpace.h"
#include "wait.h"

// The resident quote board brought up from the menu; null when the menu does not offer
// 报价信息 or the board does not show.
inline TfrmQuoteSpace* OpenBoardFromMenu(TMainForm& form) {
  auto* board = qobject_cast<TfrmQuoteSpace*>(form.ResidentWindow("TfrmQuoteSpace"));
  QAction* item = form.GetMenuByKey("BJXX");
  if (!board || !item || !item->isVisible() || !item->isEnabled()) return nullptr;
  item->trigger();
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
