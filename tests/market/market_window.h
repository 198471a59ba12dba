// The market window as a logged-in trader reaches it: 成交行情 from the menu, shown with its
// quote tab in front.
#pragma once

#include <QAction>
#include <QTabWidget>

#include "frmTradeForm.h"
#include "wait.h"

// The resident market window of the logged-in terminal's main form, opened from the menu;
// null when the menu has no 成交行情 or the window does not show.
template <class MainForm>
TTradeForm* OpenMarketFromMenu(MainForm& form) {
  auto* market = qobject_cast<TTradeForm*>(form.ResidentWindow("TTradeForm"));
  QAction* item = form.GetMenuByKey("CJHQ");
  if (!market || !item) return nullptr;
  item->trigger();
  if (!testwait::Until([market] { return market->isVisible(); })) return nullptr;
  market->tc_market->setCurrentIndex(0);
  return market;
}
