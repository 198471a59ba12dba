// The trader's offer window on the other firm's pending quote, reached as he reaches it: the
// exchange pushes participant 102's pending quote of 019002 (sell order 200001) to his board, the
// board comes up from its tool button, a double click on the quote's sell price opens the window,
// and the account and the firm are typed; the offer is his to send.
#pragma once

#include <gtest/gtest.h>

#include <QToolButton>

#include <string>

#include "WindowManager.h"
#include "XmlGrid.h"
#include "exsim.h"
#include "frmIfqSellResponseForm.h"
#include "frmMain.h"
#include "frmQuoteSpace.h"
#include "grid_input.h"
#include "trader_input.h"
#include "wait.h"

// The window, filled in and not sent yet; null (with the failure said) when a step fails.
inline TIfqSellResponseForm* OfferOnPendingQuote(TMainForm& form, exsim::Server& sim) {
  auto* board = qobject_cast<TfrmQuoteSpace*>(form.ResidentWindow("TfrmQuoteSpace"));
  if (board == nullptr || !traderinput::Click(form.TeSpeedButton1)) {  // 报价
    ADD_FAILURE() << "no board";
    return nullptr;
  }
  if (!testwait::Until([&] { return board->isVisible(); })) return nullptr;
  sim.Push(2006,
           "I~A~019002~24国债02~~~~~~09:40:00~101.7425~~10000~102~101.7425~~200001~610001~~5000~T10201~01~019002A~"
           "24国债02A~1~0~2~20240103~1",
           "zuser");
  TXMLGrid* g = board->IFQGrid;
  int row = -1;
  if (!testwait::Until([&] { return (row = gridinput::RowOfField(g, "IFQ_SELL_ORDERNO", "200001")) > 0; })) {
    ADD_FAILURE() << "the pending quote did not come to the board";
    return nullptr;
  }
  gridinput::ClickRow(g, row);
  gridinput::DoubleClickCell(g, 8, row);
  TIfqSellResponseForm* w = nullptr;
  if (!testwait::Until([&] {
        return (w = qobject_cast<TIfqSellResponseForm*>(WindowManager->GetWindow("200001"))) && w->isVisible();
      })) {
    ADD_FAILURE() << "no offer window";
    return nullptr;
  }
  traderinput::TypeInto(w->ACCOUNTID, std::string("A101000001"));
  traderinput::TypeInto(w->FIRMID, std::string("11001"));
  return w;
}
