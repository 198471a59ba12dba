// The longest value a field takes is shown whole: in its grid column beside the next one, and
// in its box, at the window's own size and in the font the widget draws with (whatever font
// the terminal gives its grids and forms).
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>

#include "ListForm.h"
#include "StatementForm.h"
#include "WindowManager.h"
#include "XmlGrid.h"
#include "frmStoreForm.h"
#include "gbk.h"
#include "menu_windows.h"
#include "two_firms_fixture.h"

namespace {

struct ColumnCase {
  const char* code;  // the menu's function code
  const char* key;   // the window's key
  const char* field;
  const char* longest;  // the longest value the field takes
};

class LongestValues : public TwoFirmsTest {
 protected:
  void SetUp() override {
    TwoFirmsTest::SetUp();
    LogInBoth("zuser", "zpass", "quser");
  }
  QWidget* Open(const char* code, const char* key) {
    QAction* item = form->GetMenuByKey(code);
    if (!item) return nullptr;
    EXPECT_TRUE(ClickMenuItem(form->menuBar(), item));
    Until([&] { return WindowManager->GetWindow(key) != nullptr; });
    return WindowManager->GetWindow(key);
  }
  static TXMLGrid* GridOf(QWidget* w) {
    if (auto* list = qobject_cast<TListForm*>(w)) return list->Grid;
    if (auto* statement = qobject_cast<TStatementForm*>(w)) return statement->XMLGridReport;
    return nullptr;
  }
};

TEST_F(LongestValues, EachColumnHoldsItsLongestValue) {
  const ColumnCase cases[] = {
      {"HSSTOCKQUOTE", "HSStockManage", "ACCOUNTID", "A101000001"},
      {"HSSTOCKQUOTE", "HSStockManage", "PRICE", "999999.999"},
      {"CDSVOUCHER", "CDSVOUCHER", "DATE", "2026-12-16"},
      {"CDSVOUCHER", "CDSVOUCHER", "ACCOUNTID", "A101000001"},
      {"CDSVOUCHER", "CDSVOUCHER", "AMOUNT", "9999999999999.99"},
      {"ZTGMXB", "ZTGMXB", "DATE", "2026-12-16"},
      {"ZTGMXB", "ZTGMXB", "ACCOUNT", "A101000001"},
      {"ZTGMXB", "ZTGMXB", "ACCOUNT_BANK", "A0000000101"},
  };
  for (const ColumnCase& c : cases) {
    SCOPED_TRACE(std::string(c.code) + " " + c.field);
    QWidget* w = Open(c.code, c.key);
    ASSERT_NE(w, nullptr);
    TXMLGrid* grid = GridOf(w);
    ASSERT_NE(grid, nullptr);
    const int col = GridColumnOfField(grid, c.field);
    ASSERT_GT(col, 0);
    const int room = grid->InnerGrid->columnWidth(col - 1);
    // The text and 4 pixels free on either side, so that it never touches the next column's.
    const int needed = QFontMetrics(grid->font()).horizontalAdvance(FromGbk(c.longest)) + 8;
    EXPECT_GE(room, needed) << "in " << grid->font().family().toStdString();
  }
}

// The account box of the pledge-bond storage entry shows the whole account.
TEST_F(LongestValues, TheStorageEntryShowsTheWholeAccount) {
  auto* w = qobject_cast<TStoreForm*>(Open("BJCRK", "CRK"));
  ASSERT_NE(w, nullptr);
  QComboBox* box = w->ACCOUNTID;
  ASSERT_GE(box->count(), 1);
  QApplication::processEvents();
  // The box's own measure of the width its longest item needs (its items, its font, its
  // style's frame and button), against the width the window gives it.
  QComboBox measure;
  measure.setFont(box->font());
  measure.setStyle(box->style());
  for (int i = 0; i < box->count(); ++i) measure.addItem(box->itemText(i));
  measure.setSizeAdjustPolicy(QComboBox::AdjustToContents);
  EXPECT_GE(box->width(), measure.sizeHint().width()) << box->currentText().toStdString();
  EXPECT_LE(w->width(), 600);  // still the small entry
}

}  // namespace
