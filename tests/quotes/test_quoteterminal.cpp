// The quote board of a logged-in terminal: its menu entry brings it forward and the exchange's
// quote pushes reach its boards.
#include <QAction>

#include "Messages.h"
#include "XmlGrid.h"
#include "frmQuoteSpace.h"
#include "terminal_fixture.h"

namespace {

class QuoteTerminal : public TerminalTest {};

TEST_F(QuoteTerminal, BoardIsResidentOpensFromItsMenuAndTakesQuotePushes) {
  ScopedMessageRecorder boxes;
  LogIn("zuser", "zpass");
  auto* board = qobject_cast<TfrmQuoteSpace*>(form->ResidentWindow("TfrmQuoteSpace"));
  ASSERT_NE(board, nullptr);
  board->showMinimized();
  QAction* item = form->GetMenuByKey("BJXX");
  ASSERT_NE(item, nullptr);
  item->trigger();
  EXPECT_TRUE(Until([&] { return board->isVisible() && !board->isMinimized(); }));

  sim->Push(2006, "B~A~019009~24国债09~101~3000~2.1~100.5~09:00:00~~~~~~100.5~77B~~77~1.1~100~T1~01~A~N~1~0~1~~1");
  ASSERT_TRUE(Until([&] {
    for (const XmlNode& r : board->BOQGrid->DataNode().ChildElements())
      if (r.GetAttribute("BOQ_BONDID") == "019009") return true;
    return false;
  }));
  // The depth choice rebuilds the boards from the maps as they stand.
  board->BOQGrid->Clear();
  form->expandCounts->setCurrentIndex(1);
  form->expandCountsChange();
  EXPECT_GT(board->BOQGrid->DataNode().ChildElements().size(), 0u);
  EXPECT_FALSE(form->quoteBoardRebuild);
  for (const auto& b : boxes->Boxes()) ADD_FAILURE() << b.text;
}

}  // namespace
