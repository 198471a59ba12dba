// What the grids draw at the widths their windows give: every figure of 成交行情 and every column
// title of the windows a trader opens from the menu is painted whole, not cut with "...".
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>

#include "Messages.h"
#include "WindowManager.h"
#include "XmlGrid.h"
#include "frmTradeForm.h"
#include "gbk.h"
#include "market_window.h"
#include "terminal_fixture.h"

namespace {

class WholeTexts : public TerminalTest {
 protected:
  void Configure(exsim::Options& o) override { LiveTimeline(o, 300, 8); }
  void TearDown() override {
    if (WindowManager)
      for (const char* code : opened_)
        if (QWidget* w = WindowManager->GetWindow(code)) delete w;
    TerminalTest::TearDown();
  }
  // The window of a menu code, opened as the trader opens it.
  QWidget* Open(const char* code) {
    QAction* item = form->GetMenuByKey(code);
    EXPECT_NE(item, nullptr) << code << " is not in the menu";
    if (!item) return nullptr;
    EXPECT_TRUE(ClickMenuItem(form->menuBar(), item));
    opened_.push_back(code);
    EXPECT_TRUE(Until([code] { return WindowManager && WindowManager->GetWindow(code); })) << code;
    return WindowManager ? WindowManager->GetWindow(code) : nullptr;
  }
  // The column shown in inner-grid column c, when it takes room; -1 else.
  static int ColumnAt(TXMLGrid* grid, int c) {
    if (grid->InnerGrid->isColumnHidden(c - 1) || grid->InnerGrid->columnWidth(c - 1) <= 0) return -1;
    int index = -1;
    for (int i = 1, inner = 0; i < grid->Columns().Count(); ++i)
      if (grid->Columns()[i]->Visible() && ++inner == c) index = i;
    return index;
  }
  // Whether the grid leaves room free right of its last column.
  static bool HasRoom(TXMLGrid* grid) {
    return grid->InnerGrid->horizontalHeader()->length() < grid->InnerGrid->viewport()->width();
  }
  // The titles of a grid that takes room which it draws cut ("" when none is): the sort
  // column's beside the sort picture too.
  static std::string CutTitles(TXMLGrid* grid) {
    std::string cut;
    for (int c = 1; c < grid->ColCount(); ++c) {
      const int index = ColumnAt(grid, c);
      if (index < 0) continue;
      const AnsiString caption = grid->Columns()[index]->Title()->Caption();
      if (grid->ShownTitle(c) != caption) cut += " " + grid->ShownTitle(c) + " for " + caption;
    }
    return cut;
  }
  // No title is cut while the grid has room (once it has drawn them).
  static void ExpectTitlesWhole(TXMLGrid* grid, const std::string& where) {
    testwait::Until([&] { return CutTitles(grid).empty() || !HasRoom(grid); });
    if (HasRoom(grid)) {
      EXPECT_EQ(CutTitles(grid), "") << where;
    }
  }
  std::vector<const char*> opened_;
};

TEST_F(WholeTexts, EveryFigureOfTheMarketIsPaintedWhole) {
  ScopedMessageRecorder boxes;
  LogIn("zuser", "zpass");
  TTradeForm* market = OpenMarketFromMenu(*form);
  ASSERT_NE(market, nullptr);
  TXMLGrid* grid = market->HQXMLGrid;
  // The market once a security has dealt: its prices in every price column.
  auto traded = [&] {
    for (int r = grid->FirstDataRow; r < grid->RowCount(); ++r)
      if (std::atoi(GetRootAttribute(grid->RowRecord(r), "TOTAL_DEAL", "0").c_str()) > 0) return true;
    return false;
  };
  ASSERT_TRUE(Until(traded));
  ExpectTitlesWhole(grid, "成交行情");
  // Every value: the figures (prices, volumes, amounts and counts) at their columns' widths; the
  // codes and short names too while the grid has room, once it has drawn them (a column that cut
  // one takes the room it lacks from the grid's free room).
  auto cut = [&](bool figures) {
    std::string texts;
    for (int r = grid->FirstDataRow; r < grid->RowCount(); ++r)
      for (int c = 1; c < grid->ColCount(); ++c) {
        const int index = ColumnAt(grid, c);
        if (index < 0 || (grid->Columns()[index]->ValueType() == vtNumeric) != figures) continue;
        if (grid->ShownText(c, r) != grid->GetCell(c, r)) texts += " " + grid->ShownText(c, r) + " for " + grid->GetCell(c, r);
      }
    return texts;
  };
  EXPECT_EQ(cut(true), "");
  Until([&] { return cut(false).empty() || !HasRoom(grid); });
  if (HasRoom(grid)) {
    EXPECT_EQ(cut(false), "");
  }
  int prices = 0, names = 0;
  const int nameColumn = grid->GridColumnOf(2);
  for (int r = grid->FirstDataRow; r < grid->RowCount(); ++r) {
    for (int c = 1; c < grid->ColCount(); ++c) {
      const int index = ColumnAt(grid, c);
      if (index >= 0 && grid->Columns()[index]->ValueType() == vtNumeric && grid->GetCell(c, r).find('.') != AnsiString::npos)
        ++prices;
    }
    // A name wider in the desk font (six pixels a byte) than the column's own 60 pixels.
    if (grid->GetCell(nameColumn, r).size() * 6 > 60) ++names;
  }
  EXPECT_GT(prices, 5);
  EXPECT_GT(names, 0) << "no short name longer than the column's own width to show";
  for (const auto& b : boxes->Boxes()) ADD_FAILURE() << b.text;
}

TEST_F(WholeTexts, TheTitlesOfTheMenuWindowsArePaintedWhole) {
  ScopedMessageRecorder boxes;
  LogIn("zuser", "zpass");
  // 本方待定报价明细表, 市场待定报价明细表, 日初持仓明细查询, 权证库存明细查询, the participant's short
  // and trading limits, 研究报告管理 and 交易员管理.
  for (const char* code : {"DDBJMXB", "SCDDBJMXB", "CCMXCX", "QZKCMXCX", "MZKEDCX", "MXECX", "YJBGGL", "JYYGL"}) {
    SCOPED_TRACE(code);
    QWidget* window = Open(code);
    ASSERT_NE(window, nullptr);
    const QList<TXMLGrid*> grids = window->findChildren<TXMLGrid*>();
    ASSERT_FALSE(grids.isEmpty());
    for (TXMLGrid* grid : grids) ExpectTitlesWhole(grid, code + (" " + grid->objectName().toStdString()));
  }

}

}  // namespace
