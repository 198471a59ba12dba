// The quote board of a logged-in terminal (zuser) on a quiet exchange, opened from its menu:
// its boards hold what the test has the exchange push.
#pragma once

#include <gtest/gtest.h>

#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <memory>

#include "Messages.h"
#include "XmlGrid.h"
#include "frmQuoteSpace.h"
#include "terminal_fixture.h"
#include "trader_input.h"

class BoardTerminal : public TerminalTest {
 protected:
  void SetUp() override {
    TerminalTest::SetUp();
    quiet = std::make_unique<ScopedMessageRecorder>();
    LogIn("zuser", "zpass");
    board = qobject_cast<TfrmQuoteSpace*>(form->ResidentWindow("TfrmQuoteSpace"));
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(traderinput::Choose(form->GetMenuByKey("BJXX")));
    ASSERT_TRUE(Until([&] { return board->isVisible(); }));
  }
  void TearDown() override {
    TerminalTest::TearDown();
    quiet.reset();
  }
  // The tab of the board that holds grid clicked, when another one is in front.
  void ShowGrid(QWidget* grid) {
    for (QTabWidget* area : {board->BOQ_AREA, board->IFQ_AREA})
      if (const int tab = area->indexOf(grid); tab >= 0 && area->currentIndex() != tab)
        QTest::mouseClick(area->tabBar(), Qt::LeftButton, {}, area->tabBar()->tabRect(tab).center());
  }
  std::unique_ptr<ScopedMessageRecorder> quiet;
  TfrmQuoteSpace* board = nullptr;
};
