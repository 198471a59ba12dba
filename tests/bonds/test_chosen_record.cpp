// The record a trader chose is the one every list and manager of the credit and bond windows
// acts on: a right press chooses the row under it, as a left one does, and its pop-up and the
// buttons act on that row; a withdrawal that reloads the list leaves nothing chosen, so a
// second 撤销 acts on the record the trader chose or on none, never on the record that now
// stands in its row; but a bondholder declaration list, whose withdrawal moves the choice to
// the row then current, acts on that row's record.
//
// Each window is opened from the menu of a terminal logged in for firm 101, beside the session
// of a trader of firm 102, and driven with the mouse on its grid.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QPointer>

#include <set>

#include "ContractManageForm.h"
#include "ListForm.h"
#include "WindowManager.h"
#include "XmlGrid.h"
#include "frmPairManage.h"
#include "TextFields.h"
#include "grid_input.h"
#include "two_firms_fixture.h"

namespace {

// A right click as a mouse gives it: the right button pressed and released over the cell, then
// the context menu asked for there; a pop-up that opened is closed again.
void RightClickCell(TXMLGrid* grid, int col, int row) {
  QWidget* view = grid->InnerGrid->viewport();
  const QPoint at = gridinput::CellPoint(grid, col, row);
  QTest::mousePress(view, Qt::RightButton, {}, at);
  QTest::mouseRelease(view, Qt::RightButton, {}, at);
  gridinput::AskMenuAt(view, at);
  while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
}

std::vector<AnsiString> Texts(const ScopedMessageRecorder& boxes) {
  std::vector<AnsiString> out;
  for (const auto& b : boxes->Boxes()) out.push_back(b.text);
  return out;
}

// The values of field (the grid's key field where empty) of the grid's records, top to bottom.
std::vector<AnsiString> Keys(TXMLGrid* grid, const AnsiString& field = "") {
  std::vector<AnsiString> keys;
  const TXMLGridColumn* column = grid->Columns().GetItem(grid->KeyColumn);
  if ((!column && field.empty()) || grid->IsEmpty()) return keys;
  for (int r = grid->FirstDataRow; r < grid->RowCount(); ++r) {
    const AnsiString record = grid->RowRecord(r);
    if (record != "<Record/>") keys.push_back(GetRootAttribute(record, field.empty() ? column->FieldName : field, ""));
  }
  return keys;
}

struct ChosenCase {
  const char* code;    // the menu's function code (and the window's key)
  const char* button;  // the button that withdraws the chosen record
  bool declarations;   // a contract manager's own declarations (its lower grid)
  const char* key = nullptr;    // the window's key where it is not the code
  const char* field = nullptr;  // the field the withdrawal names, where not the grid's key
  bool movesToCurrent = false;  // after a withdrawal's reload the current row is the chosen one
  const char* Key() const { return key ? key : code; }
};

class ChosenRecord : public TwoFirmsTest, public ::testing::WithParamInterface<ChosenCase> {
 protected:
  void SetUp() override {
    TwoFirmsTest::SetUp();
    LogInBoth("zuser", "zpass", "quser");
  }
  // The keys of shown that a request since from names in one of its fields.
  std::set<AnsiString> Named(size_t from, const std::vector<AnsiString>& shown) {
    std::set<AnsiString> out;
    const std::vector<exsim::Request> all = sim->TradersRequests();
    for (size_t i = from; i < all.size(); ++i) {
      std::vector<AnsiString> fields;
      SplitFields(all[i].msg, "~", fields);
      for (const AnsiString& f : fields)
        for (const AnsiString& k : shown)
          if (!k.empty() && Trim(f) == k) out.insert(k);
    }
    return out;
  }
  // Presses the withdrawal; a window it opens to show the record before the withdrawal is
  // committed (its own 确定), as the trader does.
  void Withdraw(TListForm* list, const ChosenCase& c) {
    std::set<QWidget*> before;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible()) before.insert(w);
    TbsSkinButton* button = list->findChild<TbsSkinButton*>(QString::fromLatin1(c.button));
    ASSERT_NE(button, nullptr) << c.button;
    QTest::mouseClick(button, Qt::LeftButton);
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* opened = qobject_cast<TbaseForm*>(w);
      if (!opened || before.count(w) || !w->isVisible() || opened == list) continue;
      QPointer<TbaseForm> keep = opened;
      if (opened->btn_commit->isVisible() && opened->btn_commit->isEnabled())
        QTest::mouseClick(opened->btn_commit, Qt::LeftButton);
      if (keep) keep->close();
    }
    QCoreApplication::processEvents();
  }
};

TEST_P(ChosenRecord, ARightClickChoosesItsRowAndAReloadLeavesItTheOnlyOneActedOn) {
  const ChosenCase& c = GetParam();
  QAction* item = form->GetMenuByKey(c.code);
  ASSERT_NE(item, nullptr) << c.code;
  EXPECT_TRUE(ClickMenuItem(form->menuBar(), item));
  ASSERT_TRUE(Until([&] { return WindowManager && WindowManager->GetWindow(c.Key()); }));
  auto* list = qobject_cast<TListForm*>(WindowManager->GetWindow(c.Key()));
  ASSERT_NE(list, nullptr);
  auto* manager = qobject_cast<TContractManageForm*>(list);
  TXMLGrid* grid = c.declarations ? manager->Grid2 : list->Grid;
  ASSERT_TRUE(Until([&] { return Keys(grid).size() >= 2; })) << "the window shows two records";
  const std::vector<AnsiString> keys = Keys(grid), shown = Keys(grid, c.field ? c.field : "");
  const AnsiString clicked = shown[0];  // the row right-clicked last
  auto chosen = [&] {
    return c.declarations ? GetRootAttribute(manager->SelectedDeclaration(),
                                             grid->Columns().GetItem(grid->KeyColumn)->FieldName, "")
                          : list->SelectedKey();
  };

  ASSERT_TRUE(gridinput::ClickKey(grid, keys[1]));
  ASSERT_EQ(chosen(), keys[1]);
  RightClickCell(grid, gridinput::FirstShownColumn(grid), gridinput::RowOfKey(grid, keys[0]));
  EXPECT_EQ(chosen(), keys[0]) << "a right click left another record chosen";
  EXPECT_EQ(grid->SelectedRow, gridinput::RowOfKey(grid, keys[0]));

  size_t from = sim->TradersRequests().size();
  boxes->Clear();
  Withdraw(list, c);
  EXPECT_EQ(Named(from, shown), std::set<AnsiString>{clicked}) << "the first 撤销";

  // Whatever the list shows now (reloaded or with the row dropped), the second 撤销 without a
  // click names the clicked record again or nothing.
  from = sim->TradersRequests().size();
  boxes->Clear();
  const AnsiString current = grid->IsEmpty() ? AnsiString() : GetRootAttribute(grid->RowRecord(grid->SelectedRow),
                                                                               c.field ? c.field : grid->Columns().GetItem(grid->KeyColumn)->FieldName, "");
  Withdraw(list, c);
  const std::set<AnsiString> second = Named(from, shown);
  if (c.movesToCurrent) {
    ASSERT_FALSE(current.empty());
    EXPECT_NE(current, clicked);
    EXPECT_EQ(second, std::set<AnsiString>{current}) << "the second 撤销 acted on another record than the current one";
  } else {
    EXPECT_TRUE(second.empty() || second == std::set<AnsiString>{clicked}) << "the second 撤销 acted on another record";
  }
  list->close();
}

INSTANTIATE_TEST_SUITE_P(
    Lists, ChosenRecord,
    ::testing::Values(ChosenCase{"CDSZDDS", "CancelButton", false}, ChosenCase{"CDXZDDS", "CancelButton", false},
                      ChosenCase{"CDXYXSB", "btDel", false}, ChosenCase{"CDSVOUCHER", "CancelButton", false},
                      ChosenCase{"CDSTERMINAL", "TeThemeButton2", true}, ChosenCase{"CDXTERMINAL", "TeThemeButton2", true},
                      ChosenCase{"CDSEVENT", "TeThemeButton2", true},
                      ChosenCase{"HSSTOCKQUOTE", "btDel", false, "HSStockManage", nullptr, true},
                      ChosenCase{"EXCHANGEQUOTE", "btDel", false, "ToStockManage", nullptr, true}, ChosenCase{"PAIR", "btDel", false},
                      ChosenCase{"AUCTIONNEXT", "btDel", false, nullptr, "ORDERNO"}, ChosenCase{"ZDJY", "btDel", false},
                      ChosenCase{"YDYCJSB", "TeThemeButton3", false, "TradeManage_OTO"},
                      ChosenCase{"INTENTQUOTE", "btDel", false, "INTENT"}, ChosenCase{"PPBOND", "btDel", false, "PPB"},
                      ChosenCase{"BJZTG", "btDel", false, "ZTG"}),
    [](const ::testing::TestParamInfo<ChosenCase>& info) { return std::string(info.param.code); });

class ChosenAfterReload : public TwoFirmsTest {};

// The intermediary withdraws the combined declaration he clicked; the list asks the exchange
// again and shows the other one, which nobody clicked: a second 撤销 withdraws nothing, and the
// other declaration is still listed for the intermediary and still open at the exchange.
TEST_F(ChosenAfterReload, TheSecondWithdrawalOfTheCombinedListWithdrawsNothing) {
  LogInBoth("zuser", "zpass", "quser");
  ChooseInMenu("PAIR");
  ASSERT_TRUE(Until([&] { return WindowManager && WindowManager->GetWindow(TPairManage::Key); }));
  auto* list = qobject_cast<TPairManage*>(WindowManager->GetWindow(TPairManage::Key));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(Keys(list->Grid), (std::vector<AnsiString>{"700001", "700002"}));
  ASSERT_TRUE(gridinput::ClickKey(list->Grid, "700002"));
  TbsSkinButton* cancel = list->Button("btDel");
  const size_t from = sim->RequestsOf("1251").size();
  QTest::mouseClick(cancel, Qt::LeftButton);
  ASSERT_EQ(sim->RequestsOf("1251").size(), from + 1);
  EXPECT_EQ(sim->RequestsOf("1251").back().msg, "122001~700002");
  ASSERT_TRUE(Until([&] { return Keys(list->Grid) == std::vector<AnsiString>{"700001"}; }));  // reloaded
  EXPECT_FALSE(list->HasSelection());
  boxes->Clear();
  QTest::mouseClick(cancel, Qt::LeftButton);
  EXPECT_EQ(sim->RequestsOf("1251").size(), from + 1) << "a declaration nobody clicked was withdrawn";
  EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{"请选择一条报价数据！"});
  EXPECT_TRUE(traderinput::Click(list->Button("btQuery")));  // 刷新
  EXPECT_EQ(Keys(list->Grid), std::vector<AnsiString>{"700001"});
  EXPECT_FALSE(list->HasSelection());
  list->close();
}

}  // namespace
