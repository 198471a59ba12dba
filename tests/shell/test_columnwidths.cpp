// Column widths of the post-trade and CDS grids: a column as wide as its window gives it, and
// where the window gives no width, wide enough for its whole title.
#include <QFontMetrics>

#include "Messages.h"
#include "WindowManager.h"
#include "XmlGrid.h"
#include "terminal_fixture.h"

namespace {

// Opens windows of the logged-in terminal and checks the widths of their grid columns. GridOf
// finds the grid, either in a resident window or in one opened from the menu, and Column picks the
// column by its field name. The first test compares widths with a table of fixed numbers; the
// second measures each shown title in the grid's own font. Both record message boxes from before
// the login and fail on any that appeared.
class ColumnWidths : public TerminalTest {
 protected:
  // The grid of a resident inbox, or of the window a function code opens (its first grid, or
  // the one of that name).
  TXMLGrid* GridOf(const char* window, bool resident, const char* name = nullptr) {
    QWidget* w = nullptr;
    if (resident) {
      w = form->ResidentWindow(window);
    } else {
      // EXPECT is used since ASSERT needs a function that returns void. A failure is noted here,
      // and the caller stops on the null grid.
      EXPECT_TRUE(ChooseInMenu(window));
      EXPECT_TRUE(Until([window] { return WindowManager && WindowManager->GetWindow(window); })) << window;
      w = WindowManager ? WindowManager->GetWindow(window) : nullptr;
    }
    if (!w) return nullptr;
    // Without a name, findChild returns the first grid it meets, so windows with several grids
    // need the name. Null when nothing fits.
    return name ? w->findChild<TXMLGrid*>(QString::fromLatin1(name)) : w->findChild<TXMLGrid*>();
  }
  static const TXMLGridColumn* Column(TXMLGrid* grid, const char* field) {
    const TXMLGridColumns& columns = grid->Columns();
    // The search starts at 1, as does the title test's loop, so column 0 is never returned. The
    // pointer belongs to the grid and is good only while its window lives.
    for (int i = 1; i < columns.Count(); ++i)
      if (columns[i]->FieldName == field) return columns[i];
    return nullptr;
  }
};

TEST_F(ColumnWidths, AColumnIsAsWideAsItsWindowSays) {
  ScopedMessageRecorder boxes;
  LogIn("zuser", "zpass");
  struct Case {
    const char* window;
    bool resident;
    const char* field;
    int width;
    // Last and defaulted, so that rows for a window's first grid can leave it out. The
    // SFHGTERMINATION row with OFIRST_SETTLE names XMLGrid2 and expects 120 there.
    const char* grid = nullptr;
  } cases[] = {
      {"TTerminationConfirmManage", true, "DIR", 60},           {"TTerminationConfirmManage", true, "RATE", 110},
      {"TTerminationConfirmManage", true, "BOND_ID", 90},       {"TTerminationConfirmManage", true, "CLAUSE", 110},
      {"TSFTerminationConfirmManage", true, "DATELIMIT", 140},  {"TSFTerminationConfirmManage", true, "HG_ACTUAL_DATE", 160},
      {"TSFTerminationConfirmManage", true, "END_DATE", 120},   {"TSFRelievePledgeConfirmManage", true, "INTEREST", 110},
      {"MATURITYQUERY", false, "DQJSLX", 150},                  {"MATURITYQUERY", false, "STATUS", 80},
      {"EXCHANGEQUERY", false, "NEW_STOCK_NUM", 130},           {"EXCHANGEQUERY", false, "DEAL_SUM", 100},
      {"SFTERMINATION", false, "TAKE_DATE", 120},               {"SFMATURITYQUERY", false, "NEW_RATE", 100},
      {"SFNOSETTLEQUERY", false, "EXEC_NO", 60},                {"SFNOSETTLEQUERY", false, "ZHGSETTLE", 170},
      {"TSFMaturityConfirmManage", true, "ZHGSETTLE", 180},     {"TSFMaturityConfirmManage", true, "BASKET", 60},
      // The tri-party managers' contracts and own declarations.
      {"SFHGTERMINATION", false, "EXEC_NO", 60, "XMLGrid1"},    {"SFHGTERMINATION", false, "INTEREST", 110, "XMLGrid1"},
      {"SFHGTERMINATION", false, "OFIRST_SETTLE", 120, "XMLGrid2"},
      {"SFHGCONTINUE", false, "MATURITY_DATE", 75, "XMLGrid1"}, {"SFHGCONTINUE", false, "OPERATE_TYPE", 72, "XMLGrid1"},
      {"SFHGCONTINUE", false, "NSETTLE_AMOUNT", 170, "XMLGrid2"},
      {"SFHGMATURITY", false, "EXEC_DATE", 140, "XMLGrid1"},
      {"SFHGEXCHANGE", false, "OBOND_NUM", 140, "XMLGrid2"},    {"TSFExchangeQuoteConfirmManage", true, "OBOND_ID", 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.window) + " " + c.field);
    TXMLGrid* grid = GridOf(c.window, c.resident, c.grid);
    // A missing grid or column ends the whole test, leaving later cases unchecked; a wrong width
    // is only noted and the loop goes on.
    ASSERT_NE(grid, nullptr);
    const TXMLGridColumn* column = Column(grid, c.field);
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->Width(), c.width);
  }
  for (const auto& b : boxes->Boxes()) ADD_FAILURE() << b.text;
}

TEST_F(ColumnWidths, WithoutAWidthOfItsWindowAColumnShowsItsWholeTitle) {
  ScopedMessageRecorder boxes;
  LogIn("zuser", "zpass");
  for (const char* inbox : {"TCDSTradeConfirmManageForm", "TCDSTerminalConfirmManage", "TCDSEventConfirmManage",
                            "TCDSSettleConfirmManage", "TRelievePledgeConfirmManage"}) {
    SCOPED_TRACE(inbox);
    TXMLGrid* grid = GridOf(inbox, true);
    ASSERT_NE(grid, nullptr);
    const QFontMetrics fm(grid->font());
    const TXMLGridColumns& columns = grid->Columns();
    int shown = 0;
    for (int i = 1; i < columns.Count(); ++i) {
      const TXMLGridColumn* c = columns[i];
      // Hidden columns, those of no width and those without a title have nothing to cut off.
      if (!c->Visible() || c->Width() <= 0 || c->Title() == nullptr) continue;
      ++shown;
      // A column 100 wide leaves 98 for its title, or 80 when the grid is sorted by it.
      const int room = c->Width() - 2 - (c->Index() == grid->SortColumn ? 18 : 0);  // the sort's arrow
      EXPECT_LE(fm.horizontalAdvance(FromGbk(c->Title()->Caption())), room) << c->FieldName;
    }
    // Guards against an empty pass: if the loop skipped nearly every column, no title would have
    // been measured. At least 11 must count.
    EXPECT_GT(shown, 10);
  }
  for (const auto& b : boxes->Boxes()) ADD_FAILURE() << b.text;
}

}  // namespace
