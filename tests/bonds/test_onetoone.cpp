// The bond-market-connect intentions through their windows, against the exchange simulator:
// the list (3095, withdraw 1126) and the entry (checks, 1125 and 1127).
#include <gtest/gtest.h>

#include <functional>

#include "BaseData.h"
#include "HttpParameter.h"
#include "WindowManager.h"
#include "XmlGrid.h"
#include "bonds_fixture.h"
#include "frmOneToOneManage.h"
#include "frmOneToOnequery.h"
#include "trader_input.h"

namespace {

class OneToOne : public BondWindowTest {
 protected:
  void SetUp() override {
    BondWindowTest::SetUp();
    InitData.BondList() = "019001~24国债01~01~Y~N^122001~24电力01~03~N~S^033001~短融~04~N~N^019009~停牌~01~Y~P";
  }
  void Close() override {
    if (!WindowManager) return;
    for (const AnsiString& key :
         {AnsiString(TOneToOneQueryForm::Key), TOneToOneManageForm::NewKey, TOneToOneManageForm::ModifyKey})
      delete WindowManager->GetWindow(key);
  }
  TOneToOneQueryForm* List() {
    return qobject_cast<TOneToOneQueryForm*>(
        OpenOrActivateWindow(TOneToOneQueryForm::Key, [] { return static_cast<QWidget*>(new TOneToOneQueryForm()); }));
  }
  TOneToOneManageForm* Modify(TOneToOneQueryForm* list) {
    EXPECT_TRUE(traderinput::Click(list->Button("TeThemeButton2")));
    return qobject_cast<TOneToOneManageForm*>(WindowManager->GetWindow(TOneToOneManageForm::ModifyKey));
  }
  size_t Sent() { return sim->Requests().size(); }
};

// The trader's own intentions, values as sent, the method "0" shown empty; the reply's fields
// trimmed, duplicates kept, rows of other field counts left out.
TEST_F(OneToOne, ListShowsTheOwnIntentions) {
  TOneToOneQueryForm* list = List();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(LastCmd(), "3095~");
  EXPECT_EQ(list->Grid->ShownCount, 2);
  ASSERT_TRUE(SelectRow(list->Grid, "520002"));
  const int row = list->Grid->SelectedRow;
  EXPECT_EQ(GridCell(list->Grid, "OTO_BONDNAME", row), "24电力&01");
  EXPECT_EQ(GridCell(list->Grid, "OTO_DIRECT", row), "卖出");
  EXPECT_EQ(GridCell(list->Grid, "OTO_LIQUIDATE_SPEED", row), "T+");
  EXPECT_EQ(GridCell(list->Grid, "OTO_LIQUIDATE_METHOD", row), "");
  EXPECT_EQ(TOneToOneQueryForm::QueryCmd("本交易商"), "3095101~");
  struct Case {
    const char* reply;
    int rows;
  } cases[] = {
      {" 019001 ~n~B~1~1~1~1~ 7 ^019001~n~B~1~1~1~1~7", 2},
      {"019001~n~B~1~1~1~1~7^019001~n~B~1~1~1~1^019001~n~B~1~1~1~1~7~x", 1},
      {"", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    list->ShowReply(c.reply);
    EXPECT_EQ(list->Grid->ShownCount, c.rows);
  }
  EXPECT_FALSE(list->Button("TeThemeButton2")->isEnabled());
  list->ShowReply(" 019001 ~n~B~1~1~1~1~ 7 ");
  ASSERT_TRUE(SelectRow(list->Grid, "7"));
  EXPECT_EQ(GridCell(list->Grid, "OTO_BOND", list->Grid->SelectedRow), "019001");
}

// The entry's checks in their order; nothing is sent on a refusal.
TEST_F(OneToOne, EntryChecks) {
  using E = TOneToOneManageForm;
  const std::vector<Refusal<E>> cases = {
      {[](E* e) { e->BONDID->SetItemIndex(-1); }, "请选择证券代码！"},
      {[](E* e) { e->OneToOne_ComboBox->SetItemIndex(-1); }, "请选择买卖方向！"},
      {[](E* e) { e->Qingsuan_EDIT->SetText("2"); }, "结算速度只能0或1或空"},
      {[](E* e) { e->OneToOne_Num->SetText("12A"); }, "12A为非整数！"},
      {[](E* e) { e->OneToOne_Num->SetText("0"); }, "数量可以为空但不能为0"},
      {[](E* e) { e->OneToOne_Num->SetText("-3"); }, "数量不正确"},
      {[](E* e) { e->OneToOne_Price->SetText("AB"); }, "价格不正确"},
      {[](E* e) { e->OneToOne_Price->SetText("0.000"); }, "价格可以为空但不能为0"},
      {[](E* e) { e->OneToOne_Price->SetText("-1"); }, "价格不正确"},
      {[](E* e) { e->OneToOne_Price->SetText("1234567"); }, "价格最大支持6位整数和3位小数"},
      {[](E* e) { e->OneToOne_Price->SetText("1.2345"); }, "价格最大支持6位整数和3位小数"},
  };
  EXPECT_TRUE(traderinput::Click(List()->Button("TeThemeButton1")));
  auto* e = qobject_cast<TOneToOneManageForm*>(WindowManager->GetWindow(TOneToOneManageForm::NewKey));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->Caption(), "新增债市互联意向申报");
  EXPECT_EQ(e->BONDID->Items.Strings(), (std::vector<AnsiString>{"019001", "122001"}));
  auto fill = [](E* e) {
    e->BONDID->SetItemIndex(0);
    e->OneToOne_ComboBox->SetItemIndex(0);
    e->OneToOne_Num->SetText("");
    e->OneToOne_Price->SetText("123456.789");
    e->Qingsuan_EDIT->SetText("");
  };
  ExpectRefusals(e, fill, cases, false);
}

// A new intention with only security and direction: "code~B~~~~0~"; the empty reply brings up
// the list loaded again through the entry.
TEST_F(OneToOne, NewIntentionWithOnlyItsSecurity) {
  TOneToOneQueryForm* list = List();
  EXPECT_TRUE(traderinput::Click(list->Button("TeThemeButton1")));
  auto* e = qobject_cast<TOneToOneManageForm*>(WindowManager->GetWindow(TOneToOneManageForm::NewKey));
  ASSERT_NE(e, nullptr);
  ScopedMessageRecorder boxes;
  const size_t before = Sent();
  EXPECT_TRUE(traderinput::Click(e->btn_commit));
  const std::vector<exsim::Request> reqs = sim->Requests();
  ASSERT_EQ(reqs.size(), before + 2);
  EXPECT_EQ(reqs[before].cmd, "1125");
  EXPECT_EQ(reqs[before].msg, "019001~B~~~~0~");
  EXPECT_EQ(reqs[before + 1].cmd, "3095~");
  EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{"新增成功！"});
  EXPECT_EQ(list->Grid->ShownCount, 3);
}

// 修改 right after opening hands over the current row: the security and direction fixed, the
// order number second; an intention of a security not offered sends nothing.
TEST_F(OneToOne, ModifyHandsOverTheIntention) {
  TOneToOneQueryForm* list = List();
  ASSERT_TRUE(SelectRow(list->Grid, "520001"));
  TOneToOneManageForm* e = Modify(list);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->Caption(), "修改债市互联意向申报");
  EXPECT_TRUE(e->Modifying());
  EXPECT_FALSE(e->BONDID->isEnabled());
  EXPECT_FALSE(e->OneToOne_ComboBox->isEnabled());
  EXPECT_EQ(e->JSFSComboBox->ItemIndex(), 1);
  e->OneToOne_Num->SetText("120");
  {
    ScopedMessageRecorder boxes;
    const size_t before = Sent();
    EXPECT_TRUE(traderinput::Click(e->btn_commit));
    ASSERT_GT(Sent(), before);
    EXPECT_EQ(sim->Requests()[before].cmd, "1127");
    EXPECT_EQ(sim->Requests()[before].msg, "019001~520001~B~120~100.125~1~1~");
    EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{"修改成功！"});
  }
  list->ShowReply("999999~n~S~1~1~1~1~777");
  ASSERT_TRUE(SelectRow(list->Grid, "777"));
  TOneToOneManageForm* unknown = Modify(list);
  ASSERT_NE(unknown, nullptr);
  EXPECT_FALSE(unknown->btn_commit->isEnabled());
  const size_t before = Sent();
  QTest::mouseClick(unknown->btn_commit, Qt::LeftButton);  // the trader's click on it sends nothing
  EXPECT_EQ(Sent(), before);
}

// 撤销 asks (Cancel sends nothing), sends "bond~order~", drops the row and says "撤销成功!"; an
// empty list has nothing to withdraw.
TEST_F(OneToOne, Withdraw) {
  TOneToOneQueryForm* list = List();
  ASSERT_TRUE(SelectRow(list->Grid, "520002"));
  {
    ScopedMessageRecorder no(MessageCancel);
    const size_t before = Sent();
    EXPECT_TRUE(traderinput::Click(list->Button("TeThemeButton3")));
    EXPECT_EQ(Sent(), before);
  }
  {
    ScopedMessageRecorder boxes;
    EXPECT_TRUE(traderinput::Click(list->Button("TeThemeButton3")));
    EXPECT_EQ(Last().cmd, "1126");
    EXPECT_EQ(Last().msg, "122001~520002~");
    EXPECT_EQ(Texts(boxes), (std::vector<AnsiString>{"是否要撤销该条数据？", "撤销成功!"}));
    EXPECT_EQ(list->Grid->ShownCount, 1);
  }
  list->ShowReply("");
  ScopedMessageRecorder none;
  EXPECT_TRUE(traderinput::Click(list->Button("TeThemeButton3")));
  EXPECT_EQ(Texts(none), std::vector<AnsiString>{"请选择一条报价数据！"});
}

}  // namespace
