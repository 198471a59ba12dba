// A trader's watch list and an administrator's trader group, each set in the logged-in terminal
// and found again, as saved, after a logout and a new login against the same exchange.
#include <QAction>
#include <QListWidget>
#include <QTest>

#include "Controls.h"
#include "Messages.h"
#include "WindowManager.h"
#include "XmlDom.h"
#include "XmlGrid.h"
#include "frmBlackListForm.h"
#include "frmGroupManageForm.h"
#include "grid_input.h"
#include "terminal_fixture.h"
#include "trader_input.h"

namespace {

// Drives the windows with menu choices and mouse clicks, and reads their lists back as plain
// strings. Those copies carry the expected state from one login to the next, while the window
// pointers are fetched again through Open after each login. The watch list is checked in full
// against what was shown after saving, the group only by the name in the last row.
class RefDataFlow : public TerminalTest {
 protected:
  // Waits until the window manager knows the code, then casts. The result is null if the window
  // never came or is of another class, so callers assert on it before use.
  template <class W>
  W* Open(const char* code) {
    ChooseInMenu(code);
    EXPECT_TRUE(Until([&] { return WindowManager && WindowManager->GetWindow(code); })) << code;
    return WindowManager ? qobject_cast<W*>(WindowManager->GetWindow(code)) : nullptr;
  }
  static std::vector<AnsiString> Items(QListWidget* box) {
    std::vector<AnsiString> out;
    for (int i = 0; i < box->count(); ++i) out.push_back(ToGbk(box->item(i)->text()));
    return out;
  }
  // A click on the item of that text.
  static void ClickItem(QListWidget* box, const AnsiString& text) {
    for (int i = 0; i < box->count(); ++i)
      if (ToGbk(box->item(i)->text()) == text) {
        // The item's rectangle is in viewport coordinates, so an item scrolled out of view would
        // put the click outside the visible list.
        box->scrollToItem(box->item(i));
        QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, box->visualItemRect(box->item(i)).center());
        return;
      }
    ADD_FAILURE() << text;
  }
  static std::vector<AnsiString> Names(TXMLGrid* grid) {
    std::vector<AnsiString> out;
    // The IsEmpty test yields no names for an empty grid, whatever its row count.
    for (int r = grid->FirstDataRow; !grid->IsEmpty() && r < grid->RowCount(); ++r)
      out.push_back(GetRootAttribute(grid->RowRecord(r), "NAME", ""));
    return out;
  }
};

TEST_F(RefDataFlow, AWatchListAndAGroupOutliveTheLogout) {
  ScopedMessageRecorder boxes;
  LogIn("zuser", "zpass");
  auto* watch = Open<TBlackListForm>("GZMD");
  ASSERT_NE(watch, nullptr);
  const std::vector<AnsiString> before = Items(watch->TeSListBox2);
  // Guards both front() and the unsigned size() - 1 below: a list of one must save as zero
  // entries, and an empty one would wrap.
  ASSERT_FALSE(before.empty());
  // One participant taken off the list, saved.
  ClickItem(watch->TeSListBox2, before.front());
  EXPECT_TRUE(traderinput::Click(watch->TeButton2));
  EXPECT_TRUE(traderinput::Click(watch->btn_commit));
  ASSERT_FALSE(boxes->Boxes().empty());
  EXPECT_EQ(boxes->Boxes().back().text, "设置成功!");
  const std::vector<AnsiString> saved = Items(watch->TeSListBox2);
  EXPECT_EQ(saved.size(), before.size() - 1);
  LogOut();

  LogIn("zuser", "zpass");
  watch = Open<TBlackListForm>("GZMD");
  ASSERT_NE(watch, nullptr);
  EXPECT_EQ(Items(watch->TeSListBox2), saved);
  LogOut();

  // The administrator's new group of two of his traders.
  LogIn("xuser", "xpass");
  auto* groups = Open<TGroupManageForm>("QZGL");
  ASSERT_NE(groups, nullptr);
  groups->NAME->SetText("跨日小组");
  EXPECT_TRUE(traderinput::Click(groups->AddButton));
  ASSERT_TRUE(Until([] { return WindowManager->GetWindow("groupmemberadd") != nullptr; }));
  auto* add = qobject_cast<TGroupMemberAddForm*>(WindowManager->GetWindow("groupmemberadd"));
  ASSERT_NE(add, nullptr);
  for (int r : {add->LISTGrid->FirstDataRow, add->LISTGrid->FirstDataRow + 1}) {
    gridinput::ClickRow(add->LISTGrid, r);
    EXPECT_TRUE(traderinput::Click(add->Add));
  }
  // This only hands the chosen members to the group window; the save button there sends the new
  // group.
  EXPECT_TRUE(traderinput::Click(add->btn_commit));
  // Drops earlier messages so that the last one can only come from the save.
  boxes->Clear();
  EXPECT_TRUE(traderinput::Click(groups->bsSkinButton1));
  ASSERT_FALSE(boxes->Boxes().empty());
  EXPECT_EQ(boxes->Boxes().back().text, "保存成功！");
  ASSERT_FALSE(Names(groups->GroupGrid).empty());
  EXPECT_EQ(Names(groups->GroupGrid).back(), "跨日小组");
  LogOut();

  LogIn("xuser", "xpass");
  groups = Open<TGroupManageForm>("QZGL");
  ASSERT_NE(groups, nullptr);
  ASSERT_TRUE(Until([&] { return !Names(groups->GroupGrid).empty(); }));
  EXPECT_EQ(Names(groups->GroupGrid).back(), "跨日小组");
}

}  // namespace
