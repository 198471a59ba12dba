// The trader groups (3186 to 3188, maintenance 1243 to 1245) through the management window,
// opened from the menu of the logged-in terminal, and the member windows it opens.
#include <gtest/gtest.h>

#include <memory>

#include "grid_input.h"
#include "admin_terminal.h"
#include "frmGroupManageForm.h"
#include "tables.h"
#include "trader_input.h"

namespace {

class Groups : public AdminTerminalTest {
 protected:
  void SetUp() override {
    AdminTerminalTest::SetUp();
    Open(nullptr);
  }
  void TearDown() override {
    CloseAll();
    AdminTerminalTest::TearDown();
  }
  void CloseAll() {
    if (WindowManager)
      for (const char* key : {"groupmemberadd", "groupmember", "QZGL"}) delete WindowManager->GetWindow(key);
  }
  // The management window from the menu, of another user when one is named.
  void Open(const char* user) {
    CloseAll();
    if (user) Start(user);
    w = AdminTerminalTest::Open<TGroupManageForm>("QZGL");
    ASSERT_NE(w, nullptr);
  }
  // The group maintenance requests sent so far.
  size_t Maintained() { return sim->RequestsStartingWith("124").size(); }
  static std::vector<AnsiString> Rows(TXMLGrid* grid, const char* a, const char* b) {
    std::vector<AnsiString> out;
    if (grid->IsEmpty()) return out;
    for (int r = grid->FirstDataRow; r < grid->RowCount(); ++r) {
      const AnsiString rec = grid->RowRecord(r);
      out.push_back(GetRootAttribute(rec, a, "") + ":" + GetRootAttribute(rec, b, ""));
    }
    return out;
  }
  static void Select(TXMLGrid* grid, int row) {
    const AnsiString rec = grid->RowRecord(row);
    gridinput::ClickRow(grid, row);
  }
  template <class W>
  W* Member(const char* key) {
    return qobject_cast<W*>(WindowManager->GetWindow(key));
  }
  TGroupManageForm* w = nullptr;
};

// The groups numbered in reply order, a name with markup shown as typed; a new group of two
// traders sends 1243 and lists it; a listed name is refused for a new group.
TEST_F(Groups, CreateAGroup) {
  EXPECT_EQ(Rows(w->GroupGrid, "NO", "NAME"), (std::vector<AnsiString>{"1:信用债小组", "2:利率&<做市>组"}));
  EXPECT_TRUE(traderinput::Click(w->AddButton));
  EXPECT_EQ(Texts(), std::vector<AnsiString>{"群组名称不能为空"});
  w->NAME->SetText("新组");
  EXPECT_TRUE(traderinput::Click(w->AddButton));
  auto* add = Member<TGroupMemberAddForm>("groupmemberadd");
  ASSERT_NE(add, nullptr);
  EXPECT_EQ(LastCmd("3188"), "3188101");
  ASSERT_GE(add->LISTGrid->RowCount() - add->LISTGrid->FirstDataRow, 2);
  (*boxes)->Clear();
  EXPECT_TRUE(traderinput::Click(add->btn_commit));
  EXPECT_EQ(Texts(), std::vector<AnsiString>{"群组成员不能为空"});
  for (int r : {1, 2}) {
    Select(add->LISTGrid, r);
    EXPECT_TRUE(traderinput::Click(add->Add));
  }
  EXPECT_TRUE(traderinput::Click(add->Add));
  EXPECT_EQ(Texts().back(), "此群组已经有了该交易员了!");
  const std::vector<AnsiString> members = Rows(add->XMLGrid2, "TRADER", "NAME");
  ASSERT_EQ(members.size(), 2u);
  const AnsiString a = members[0].substr(0, 6), b = members[1].substr(0, 6);
  EXPECT_TRUE(traderinput::Click(add->btn_commit));
  EXPECT_EQ(w->MemberListText, "2~" + a + "*" + b + "*");
  (*boxes)->Clear();
  EXPECT_TRUE(traderinput::Click(w->bsSkinButton1));
  EXPECT_EQ(LastOf("1243"), "新组~101~2~" + a + "*" + b + "*");
  EXPECT_EQ(Texts(), std::vector<AnsiString>{"保存成功！"});
  EXPECT_EQ(Rows(w->GroupGrid, "NO", "NAME").back(), "3:新组");
  EXPECT_FALSE(w->bsSkinButton1->isEnabled());

  // The same name again.
  w->NAME->SetText("信用债小组");
  EXPECT_TRUE(traderinput::Click(w->AddButton));
  w->MemberListText = "1~T10101*";
  (*boxes)->Clear();
  const size_t sent = Maintained();
  EXPECT_TRUE(traderinput::Click(w->bsSkinButton1));
  EXPECT_EQ(Texts(), std::vector<AnsiString>{"群组名称已存在"});
  EXPECT_EQ(Maintained(), sent);
}

// A changed group sends 1244 with its number; a delete sends 1245; the checks before them.
TEST_F(Groups, ChangeAndDelete) {
  struct Check {
    const char* name;
    const char* memberList;
    AnsiString message;
  } checks[] = {{"", "1~T10101*", "群组名称不能为空"}, {"0", "1~T10101*", "群组名称不能为空"},
                {"组", "", "新增/修改成员不能为空"},   {"组~1", "1~T10101*", "存在非法字符~，请重新输入"}};
  for (const Check& c : checks) {
    (*boxes)->Clear();
    w->NAME->SetText(c.name);
    w->MemberListText = c.memberList;
    const size_t sent = Maintained();
    w->bsSkinButton1->setEnabled(true);
    EXPECT_TRUE(traderinput::Click(w->bsSkinButton1));
    EXPECT_EQ(Maintained(), sent) << c.name;
    EXPECT_EQ(Texts(), std::vector<AnsiString>{c.message}) << c.name;
  }
  (*boxes)->Clear();
  EXPECT_TRUE(traderinput::Click(w->Modify));
  EXPECT_TRUE(traderinput::Click(w->edtDelete));
  EXPECT_EQ(Texts(), (std::vector<AnsiString>{"请选中一个群组！", "请选中一个群组！"}));
  Select(w->GroupGrid, 1);
  EXPECT_EQ(w->NOEdit->Text(), "1");
  EXPECT_EQ(w->bsSkinEdit1->Text(), "1");
  w->NAME->SetText("信用债一组");
  EXPECT_TRUE(traderinput::Click(w->Modify));
  auto* members = Member<TGroupMemberForm>("groupmember");
  ASSERT_NE(members, nullptr);
  EXPECT_EQ(Rows(members->XMLGrid2, "TRADER", "NAME"), (std::vector<AnsiString>{"T10101:张三", "T10102:李四"}));
  EXPECT_TRUE(members->Add->isEnabled());
  Select(members->XMLGrid2, 1);
  EXPECT_TRUE(traderinput::Click(members->Delete));
  EXPECT_TRUE(traderinput::Click(members->btn_commit));
  EXPECT_TRUE(w->bsSkinButton1->isEnabled());
  EXPECT_TRUE(traderinput::Click(w->bsSkinButton1));
  EXPECT_EQ(LastOf("1244"), "信用债一组~101~1~T10102*~1");
  EXPECT_EQ(Rows(w->GroupGrid, "NO", "NAME").front(), "1:信用债一组");
  Select(w->GroupGrid, 2);
  (*boxes)->Clear();
  EXPECT_TRUE(traderinput::Click(w->edtDelete));
  EXPECT_EQ(LastOf("1245"), "2");
  EXPECT_EQ(Texts(), std::vector<AnsiString>{"删除成功！"});
  EXPECT_EQ(Rows(w->GroupGrid, "NO", "NAME"), std::vector<AnsiString>{"1:信用债一组"});
}

// A trader of another type looks only: "查看", no new or delete, the member window's move
// buttons disabled, and a save after looking sends nothing.
TEST_F(Groups, OtherTypesOnlyLook) {
  Open("zuser");
  EXPECT_EQ(w->Modify->Caption(), "查看");
  EXPECT_FALSE(w->AddButton->isEnabled());
  EXPECT_FALSE(w->edtDelete->isEnabled());
  Select(w->GroupGrid, 1);
  EXPECT_TRUE(traderinput::Click(w->Modify));
  auto* members = Member<TGroupMemberForm>("groupmember");
  ASSERT_NE(members, nullptr);
  EXPECT_FALSE(members->Add->isEnabled());
  EXPECT_FALSE(members->Delete->isEnabled());
  EXPECT_TRUE(traderinput::Click(members->btn_commit));
  const size_t sent = Maintained();
  (*boxes)->Clear();
  EXPECT_TRUE(traderinput::Click(w->bsSkinButton1));
  EXPECT_EQ(Maintained(), sent);
  EXPECT_EQ(Texts(), std::vector<AnsiString>{"保存成功！"});
}

// At most 100 members may be added in one member window; one removal makes room for one.
TEST_F(Groups, AHundredMembers) {
  auto* add = new TGroupMemberAddForm();
  std::unique_ptr<TGroupMemberAddForm> owned(add);
  AnsiString traders;
  for (int i = 0; i < 101; ++i) traders += (i ? "^T9" : "T9") + std::to_string(10000 + i) + "~交易员" + std::to_string(i);
  add->LISTGrid->AppendRecords(TGroupMemberBase::RecordsFromText(traders), true);
  for (int r = 1; r <= 101; ++r) {
    Select(add->LISTGrid, r);
    EXPECT_TRUE(traderinput::Click(add->Add));
  }
  EXPECT_EQ(add->AddedCount, 100);
  EXPECT_EQ(Texts(), std::vector<AnsiString>{"一个组最多可以添加100个成员!"});
  Select(add->XMLGrid2, 1);
  EXPECT_TRUE(traderinput::Click(add->Delete));
  EXPECT_TRUE(traderinput::Click(add->Add));
  EXPECT_EQ(add->AddedCount, 100);
  EXPECT_EQ(Texts().size(), 1u);
}

}  // namespace
