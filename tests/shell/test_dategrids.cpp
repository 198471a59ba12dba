// Days in the trader's lists read as the date fields and the lists beside them do: a day the
// exchange sends as yyyymmdd shows as yyyy-mm-dd. Each window is opened from the trader's menu
// and refreshed with its button; the day is read off the row of the scenario's declaration.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QTest>

#include "ListForm.h"
#include "WindowManager.h"
#include "XmlGrid.h"
#include "frmMain.h"
#include "gbk.h"
#include "menu_windows.h"
#include "terminal_fixture.h"

namespace {

struct DayColumn {
  const char* code;    // the menu entry
  const char* key;     // the window's key
  const char* refresh; // the button that asks the exchange again
  const char* keyField, *keyValue;  // the scenario's row
  const char* field;   // the column of days
  std::string shown;   // the day as the column shows it
};

class DateGrids : public TerminalTest {};

TEST_F(DateGrids, ListsShowTheirDaysAsTheDateFieldsDo) {
  LogIn("zuser", "zpass");
  // The exchange's clock reaches the terminal: the query's date conditions open on its day.
  ASSERT_NO_FATAL_FAILURE(ClockReachesTheTerminal());
  const DayColumn cases[] = {
      // the settlement day of a two-way quote (T+0 at the clearing house: the exchange's day), as
      // the intention and private-placement lists
      {"BJ", "SelfBoqQuery", "TeButton1", "BONDID", "155001", "ABSSETTLEDATE", sim->Clock().TodayIso()},
      // the auction day of a reservation, as the auction's other lists
      {"AUCTIONNEXT", "AUCTIONNEXT", "btQuery", "ORDERNO", "500004", "ABSSETTLEDATE", "2024-01-04"},
      // the day of a custody transfer in the list and the query, as the custody-transfer statement
      {"BJZTG", "ZTG", "btQuery", "ORDERNO", "700001", "DATE", "2024-01-02"},
      {"ZTGCX", "ZTGCX", "BtnQuery", "NO_DEAL", "700001", "DATE", "2024-01-02"},
      // the day of a pledge-bond and a client pledge storage, as the custody-transfer query
      {"ZYQCRKCX", "ZYQCRKCX", "btQuery", "ORDERNO", "500000", "DATE", "2024-01-02"},
      {"KHZYQCRKCX", "KHZYQCRKCX", "btQuery", "ORDERNO", "810001", "DATE", "2024-01-02"},
  };
  for (const DayColumn& c : cases) {
    SCOPED_TRACE(c.code);
    ASSERT_TRUE(ChooseInMenu(c.code));
    ASSERT_TRUE(Until([&] { return WindowManager->GetWindow(c.key) != nullptr; }));
    QWidget* window = WindowManager->GetWindow(c.key);
    auto* refresh = window->findChild<QAbstractButton*>(QString::fromLatin1(c.refresh));
    ASSERT_NE(refresh, nullptr);
    QTest::mouseClick(refresh, Qt::LeftButton);
    TXMLGrid* grid = window->findChild<TXMLGrid*>();
    ASSERT_NE(grid, nullptr);
    const int keyCol = GridColumnOfField(grid, c.keyField), dayCol = GridColumnOfField(grid, c.field);
    ASSERT_GT(dayCol, 0);
    int row = -1;
    ASSERT_TRUE(Until([&] {
      for (int r = grid->FirstDataRow; r < grid->RowCount(); ++r)
        if (Trim(grid->GetCell(keyCol, r)) == c.keyValue) return (row = r) >= 0;
      return false;
    }));
    EXPECT_EQ(Trim(grid->ShownText(dayCol, row)), c.shown);
    window->close();
  }
}

}  // namespace
