// The quote board of a logged-in terminal: its menu entry brings it forward and the exchange's
// quote pushes reach its boards.
#include <QAction>

#include <algorithm>

#include "Messages.h"
#include "TextFields.h"
#include "XmlGrid.h"
#include "frmQuoteSpace.h"
#include "terminal_fixture.h"
#include "trader_input.h"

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
  EXPECT_TRUE(ClickMenuItem(form->menuBar(), item));
  EXPECT_TRUE(Until([&] { return board->isVisible() && !board->isMinimized(); }));

  sim->Push(2006, "B~A~019009~24国债09~101~3000~2.1~100.5~09:00:00~~~~~~100.5~77B~~77~1.1~100~T1~01~A~N~1~0~1~~1");
  ASSERT_TRUE(Until([&] {
    for (const XmlNode& r : board->BOQGrid->DataNode().ChildElements())
      if (r.GetAttribute("BOQ_BONDID") == "019009") return true;
    return false;
  }));
  // The depth choice rebuilds the boards from the maps as they stand.
  board->BOQGrid->Clear();
  ASSERT_TRUE(traderinput::ChooseRowInBox(form->expandCounts, 1));
  EXPECT_GT(board->BOQGrid->DataNode().ChildElements().size(), 0u);
  EXPECT_FALSE(form->quoteBoardRebuild);
  for (const auto& b : boxes->Boxes()) ADD_FAILURE() << b.text;
}

}  // namespace

namespace {

// The board's rows of a security as the grid shows them, top to bottom: buy and sell price.
std::vector<std::pair<AnsiString, AnsiString>> ShownDepth(TXMLGrid* grid, const AnsiString& code) {
  std::vector<AnsiString> names;
  int key = 0;
  grid->GetFieldNames(names, key);
  auto column = [&](const char* field) {
    return grid->GridColumnOf(static_cast<int>(std::find(names.begin(), names.end(), field) - names.begin()) + 1);
  };
  const int codeCol = column("BOQ_BONDID"), buyCol = column("BOQ_BUY_PRICE"), sellCol = column("BOQ_SELL_PRICE");
  std::vector<std::pair<AnsiString, AnsiString>> rows;
  // The board groups its rows by security: the code stands on the group's first row.
  for (int row = grid->FirstDataRow; row < grid->RowCount(); ++row) {
    const AnsiString buy = Trim(grid->GetCell(buyCol, row)), sell = Trim(grid->GetCell(sellCol, row));
    if (Trim(grid->GetGroupedCell(codeCol, row)) == code && !(buy.empty() && sell.empty())) rows.emplace_back(buy, sell);
  }
  return rows;
}

// A firm quote of 019009 with one side: order number, price and time.
AnsiString DepthQuote(int order, bool buy, const AnsiString& price, const AnsiString& time) {
  const AnsiString no = std::to_string(order);
  const AnsiString b = buy ? "101~2000~2.2~" + price + "~" + time + "~~~~~~" : "~~~~~" + time + "~" + price + "~2.3~2000~102~";
  return "B~A~019009~24国债09~" + b + price + "~" + (buy ? no + "B~~" : "~" + no + "S~") + no +
         "~1.2~100~T10101~01~019009A~24国债09A~1~~2~~1";
}

// Prices of seven and eight characters, on both sides of 100, as the trader saw them: the depth
// reads the highest bid and the lowest offer first all the same.
TEST_F(QuoteTerminal, DepthIsInPriceOrderAcrossPriceWidths) {
  ScopedMessageRecorder boxes;
  LogIn("zuser", "zpass");
  auto* board = qobject_cast<TfrmQuoteSpace*>(form->ResidentWindow("TfrmQuoteSpace"));
  ASSERT_NE(board, nullptr);
  const char* bids[] = {"99.5315", "98.6940", "98.4795", "102.7593", "102.0802"};
  const char* offers[] = {"102.0423", "99.0820", "100.8222", "97.9646", "99.5526"};
  int order = 900001;
  AnsiString batch;
  for (size_t i = 0; i < 5; ++i) {
    batch += (batch.empty() ? "" : "^") + DepthQuote(order++, true, bids[i], "09:3" + std::to_string(i) + ":00");
    batch += "^" + DepthQuote(order++, false, offers[i], "10:3" + std::to_string(i) + ":00");
  }
  sim->Push(2006, batch);
  ASSERT_TRUE(Until([&] { return ShownDepth(board->BOQGrid, "019009").size() == 5; }));
  const std::vector<std::pair<AnsiString, AnsiString>> expected = {{"102.7593", "97.9646"},
                                                                   {"102.0802", "99.0820"},
                                                                   {"99.5315", "99.5526"},
                                                                   {"98.6940", "100.8222"},
                                                                   {"98.4795", "102.0423"}};
  EXPECT_EQ(ShownDepth(board->BOQGrid, "019009"), expected);
  for (const auto& b : boxes->Boxes()) ADD_FAILURE() << b.text;
}

}  // namespace
