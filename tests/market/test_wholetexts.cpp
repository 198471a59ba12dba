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
    item->trigger();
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
  // Every title of a grid that takes room, as the grid draws it, against its caption. The sort
  // column's caption makes room for the sort picture beside it and is left out.
  static void ExpectTitlesWhole(TXMLGrid* grid, const std::string& where) {
    for (int c = 1; c < grid->ColCount(); ++c) {
      const int index = ColumnAt(grid, c);
      if (index < 0 || (index == grid->SortColumn && !grid->IsEmpty())) continue;
      const AnsiString caption = grid->Columns()[index]->Title()->Caption();
      EXPECT_EQ(grid->ShownTitle(c), caption) << where << ": the title of column " << c << " is cut";
    }
  }
  std::vector<const char*> opened_;
};

TEST_F(WholeTexts, EveryFigureOfTheMarketIsPaintedWhole) {
  ScopedMessageRecorder boxes;
  LogIn("zuser", "zpass");
  auto* market = qobject_cast<TTradeForm*>(form->ResidentWindow("TTradeForm"));
  ASSERT_NE(market, nullptr);
  QAction* item = form->GetMenuByKey("CJHQ");
  ASSERT_NE(item, nullptr);
  item->trigger();
  ASSERT_TRUE(Until([&] { return market->isVisible(); }));
  TXMLGrid* grid = market->HQXMLGrid;
  // The market once a security has dealt: its prices in every price column.
  auto traded = [&] {
    for (int r = grid->FirstDataRow; r < grid->RowCount(); ++r)
      if (std::atoi(GetRootAttribute(grid->RowRecord(r), "TOTAL_DEAL", "0").c_str()) > 0) return true;
    return false;
  };
  ASSERT_TRUE(Until(traded));
  ExpectTitlesWhole(grid, "成交行情");
  // The figures: prices, volumes, amounts and counts.
  int prices = 0;
  for (int r = grid->FirstDataRow; r < grid->RowCount(); ++r)
    for (int c = 1; c < grid->ColCount(); ++c) {
      const int index = ColumnAt(grid, c);
      if (index < 0 || grid->Columns()[index]->ValueType() != vtNumeric) continue;
      const AnsiString value = grid->GetCell(c, r);
      if (value.find('.') != AnsiString::npos) ++prices;
      EXPECT_EQ(grid->ShownText(c, r), value) << "row " << r << " column " << c << " is cut";
    }
  EXPECT_GT(prices, 5);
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
