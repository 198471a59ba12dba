// The bond-market-connect intentions through their windows on a logged-in terminal: the list
// (3095, withdraw 1126) opened from the main window's menu, and the entry its 新增 and 修改 open
// (checks, 1125 and 1127).
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QTest>

#include <fstream>
#include <string>
#include <vector>

#include "BaseData.h"
#include "XmlGrid.h"
#include "bond_terminal.h"
#include "frmOneToOneManage.h"
#include "frmOneToOnequery.h"
#include "grid_input.h"
#include "trader_input.h"

namespace {

class OneToOne : public BondTerminalTest {
 protected:
  TOneToOneQueryForm* List() { return Open<TOneToOneQueryForm>("YDYYXSB", TOneToOneQueryForm::Key); }
  TOneToOneManageForm* Entry(TOneToOneQueryForm* list, const char* button, const AnsiString& key) {
    if (!list || !Press(list, button)) return nullptr;
    return Window<TOneToOneManageForm>(key.c_str());
  }
  TOneToOneManageForm* New(TOneToOneQueryForm* list) { return Entry(list, "TeThemeButton1", TOneToOneManageForm::NewKey); }
  TOneToOneManageForm* Modify(TOneToOneQueryForm* list) {
    return Entry(list, "TeThemeButton2", TOneToOneManageForm::ModifyKey);
  }
  // A row's shown text of a field, the row found by its order number.
  static AnsiString Cell(TXMLGrid* grid, const AnsiString& order, const char* field) {
    const int row = gridinput::RowOfField(grid, "ORDERNO", order);
    return row < 0 ? AnsiString("(no row " + order + ")") : Shown(grid, field, row);
  }
};

// The intentions of the scenario's trader T10101, and more that the exchange sends him as the
// day's data stands: a record with its fields padded, the same record unpadded, a record cut in
// two by a "^" in its price, and an intention of a security the entry does not offer (product 02).
class OneToOneOwnRows : public OneToOne {
 protected:
  void Configure(exsim::Options& o) override {
    OneToOne::Configure(o);
    std::ofstream table(scenario + "/tables/otointentions.txt", std::ios::app);
    table << "101~T10101~ 019001 ~n~B~1~1~1~1~ 7 \n"
             "101~T10101~019001~n~B~1~1~1~1~7\n"
             "101~T10101~019001~n~B~1~1^x~1~1~8\n"
             "101~T10101~130001~n~S~1~1~1~1~777\n";
  }
};

// The trader's own intentions, values as stated in the scenario, the method "0" shown empty.
TEST_F(OneToOne, ListShowsTheOwnIntentions) {
  LogIn("zuser", "zpass");
  TOneToOneQueryForm* list = List();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(LastSent("3095"), "3095~");
  EXPECT_EQ(list->Grid->ShownCount, 2);  // 520001 and 520002; 520003 is another trader's of the firm
  EXPECT_EQ(Cell(list->Grid, "520001", "OTO_BOND"), "019001");
  EXPECT_EQ(Cell(list->Grid, "520001", "OTO_DIRECT"), "买入");
  EXPECT_EQ(Cell(list->Grid, "520001", "OTO_LIQUIDATE_SPEED"), "T+1");
  EXPECT_EQ(Cell(list->Grid, "520001", "OTO_LIQUIDATE_METHOD"), BaseData().GetCaption("BALANCE_TYPE", "1", ""));
  EXPECT_EQ(Cell(list->Grid, "520002", "OTO_BONDNAME"), "24电力&01");
  EXPECT_EQ(Cell(list->Grid, "520002", "OTO_DIRECT"), "卖出");
  EXPECT_EQ(Cell(list->Grid, "520002", "OTO_LIQUIDATE_SPEED"), "T+");
  EXPECT_EQ(Cell(list->Grid, "520002", "OTO_LIQUIDATE_METHOD"), "");
  EXPECT_EQ(TOneToOneQueryForm::QueryCmd("本交易商"), "3095101~");
}

// The reply's fields trimmed, duplicates kept, the pieces of a cut record left out.
TEST_F(OneToOneOwnRows, ListTrimsAndLeavesOutCutRecords) {
  LogIn("zuser", "zpass");
  TOneToOneQueryForm* list = List();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->Grid->ShownCount, 5);  // the scenario's 2, the padded one, its copy, 777
  int sevens = 0;
  for (int r = list->Grid->FirstDataRow; r < list->Grid->RowCount(); ++r)
    if (Field(list->Grid, r, "ORDERNO") == "7") {
      ++sevens;
      EXPECT_EQ(Shown(list->Grid, "OTO_BOND", r), "019001");
    }
  EXPECT_EQ(sevens, 2);
  EXPECT_EQ(gridinput::RowOfField(list->Grid, "ORDERNO", "8"), -1);
  EXPECT_EQ(gridinput::RowOfField(list->Grid, "ORDERNO", "x"), -1);
}

// The entry's checks in their order, each on an entry made valid with the keyboard and the mouse;
// nothing is sent on a refusal.
TEST_F(OneToOne, EntryChecks) {
  LogIn("zuser", "zpass");
  TOneToOneManageForm* e = New(List());
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->Caption(), "新增债市互联意向申报");
  // the listed government and corporate bonds (products 01 and 03) that trade or are suspended
  std::vector<AnsiString> offered;
  for (const auto& s : sim->scenario().securities)
    if ((s[2] == "01" || s[2] == "03") && (s[4] == "N" || s[4] == "S")) offered.push_back(s[0]);
  EXPECT_EQ(e->BONDID->Items.Strings(), offered);
  struct Case {
    QWidget* field;
    const char* typed;
    const char* message;
  } cases[] = {
      {e->Qingsuan_EDIT, "2", "结算速度只能0或1或空"},
      {e->OneToOne_Num, "12A", "12A为非整数！"},
      {e->OneToOne_Num, "0", "数量可以为空但不能为0"},
      {e->OneToOne_Num, "-3", "数量不正确"},
      {e->OneToOne_Price, "AB", "价格不正确"},
      {e->OneToOne_Price, "0.000", "价格可以为空但不能为0"},
      {e->OneToOne_Price, "-1", "价格不正确"},
      {e->OneToOne_Price, "1234567", "价格最大支持6位整数和3位小数"},
      {e->OneToOne_Price, "1.2345", "价格最大支持6位整数和3位小数"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Choose(e->BONDID, "122001");
    Choose(e->OneToOne_ComboBox, "卖出");
    Type(e->OneToOne_Num, "");
    Type(e->OneToOne_Price, "123456.789");
    Type(e->Qingsuan_EDIT, "");
    Type(c.field, c.typed);
    ScopedMessageRecorder boxes;
    EXPECT_TRUE(traderinput::Click(e->btn_commit));
    EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{c.message});
    EXPECT_TRUE(sim->RequestsOf("1125").empty());
  }
}

// A new intention with only security and direction: "code~B~~~~0~"; the empty reply brings up
// the list loaded again, with the new intention as sent.
TEST_F(OneToOne, NewIntentionWithOnlyItsSecurity) {
  LogIn("zuser", "zpass");
  TOneToOneQueryForm* list = List();
  TOneToOneManageForm* e = New(list);
  ASSERT_NE(e, nullptr);
  const size_t loads = sim->RequestsOf("3095~").size();
  EXPECT_EQ(Commit(e), std::vector<AnsiString>{"新增成功！"});
  const std::vector<exsim::Request> sent = sim->RequestsOf("1125");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].msg, "019001~B~~~~0~");
  EXPECT_EQ(sim->RequestsOf("3095~").size(), loads + 1);
  ASSERT_EQ(list->Grid->ShownCount, 3);
  const AnsiString order = "520007";  // after the scenario's last, 520006
  EXPECT_EQ(Cell(list->Grid, order, "OTO_BOND"), "019001");
  EXPECT_EQ(Cell(list->Grid, order, "OTO_DIRECT"), "买入");
  EXPECT_EQ(Cell(list->Grid, order, "OTO_NUM"), "");
  EXPECT_EQ(Cell(list->Grid, order, "OTO_PRICE"), "");
  EXPECT_EQ(Cell(list->Grid, order, "OTO_LIQUIDATE_SPEED"), "T+");
  EXPECT_EQ(Cell(list->Grid, order, "OTO_LIQUIDATE_METHOD"), "");
}

// 修改 hands over the clicked row: the security and direction fixed, the order number second;
// the list shows the quantity typed.
TEST_F(OneToOne, ModifyHandsOverTheIntention) {
  LogIn("zuser", "zpass");
  TOneToOneQueryForm* list = List();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(gridinput::ClickKey(list->Grid, "520001"));
  TOneToOneManageForm* e = Modify(list);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->Caption(), "修改债市互联意向申报");
  EXPECT_TRUE(e->Modifying());
  EXPECT_FALSE(e->BONDID->isEnabled());
  EXPECT_FALSE(e->OneToOne_ComboBox->isEnabled());
  EXPECT_EQ(e->JSFSComboBox->ItemIndex(), 1);
  Type(e->OneToOne_Num, "120");
  EXPECT_EQ(Commit(e), std::vector<AnsiString>{"修改成功！"});
  const std::vector<exsim::Request> sent = sim->RequestsOf("1127");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].msg, "019001~520001~B~120~100.125~1~1~");
  EXPECT_EQ(Cell(list->Grid, "520001", "OTO_NUM"), "120");
  EXPECT_EQ(Cell(list->Grid, "520001", "OTO_PRICE"), "100.125");
}

// An intention of a security the entry does not offer cannot be modified: its 确定 is disabled
// and the trader's click on it sends nothing.
TEST_F(OneToOneOwnRows, ModifyOfASecurityNotOffered) {
  LogIn("zuser", "zpass");
  TOneToOneQueryForm* list = List();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(gridinput::ClickKey(list->Grid, "777"));
  TOneToOneManageForm* unknown = Modify(list);
  ASSERT_NE(unknown, nullptr);
  EXPECT_FALSE(unknown->btn_commit->isEnabled());
  QTest::mouseClick(unknown->btn_commit, Qt::LeftButton);
  EXPECT_TRUE(sim->RequestsOf("1127").empty());
}

// 撤销 asks (Cancel sends nothing), sends "bond~order~", drops the row and says "撤销成功!"; the
// list loaded again keeps it gone; an empty list has nothing to withdraw.
TEST_F(OneToOne, Withdraw) {
  LogIn("zuser", "zpass");
  TOneToOneQueryForm* list = List();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(gridinput::ClickKey(list->Grid, "520002"));
  EXPECT_EQ(PressAnswering(list, "TeThemeButton3", {QMessageBox::Cancel}),
            std::vector<AnsiString>{"是否要撤销该条数据？"});
  EXPECT_TRUE(sim->RequestsOf("1126").empty());
  const std::vector<AnsiString> withdrawn = {"是否要撤销该条数据？", "撤销成功!"};
  EXPECT_EQ(PressAnswering(list, "TeThemeButton3", {QMessageBox::Ok, QMessageBox::Ok}), withdrawn);
  ASSERT_EQ(sim->RequestsOf("1126").size(), 1u);
  EXPECT_EQ(sim->RequestsOf("1126").back().msg, "122001~520002~");
  EXPECT_EQ(list->Grid->ShownCount, 1);
  ASSERT_TRUE(Press(list, "TeButton1"));
  EXPECT_EQ(list->Grid->ShownCount, 1);
  EXPECT_EQ(gridinput::RowOfField(list->Grid, "ORDERNO", "520002"), -1);
  ASSERT_TRUE(gridinput::ClickKey(list->Grid, "520001"));
  EXPECT_EQ(PressAnswering(list, "TeThemeButton3", {QMessageBox::Ok, QMessageBox::Ok}), withdrawn);
  EXPECT_EQ(sim->RequestsOf("1126").back().msg, "019001~520001~");
  ASSERT_TRUE(Press(list, "TeButton1"));
  EXPECT_TRUE(list->Grid->IsEmpty());
  EXPECT_FALSE(list->Button("TeThemeButton2")->isEnabled());
  EXPECT_EQ(PressAnswering(list, "TeThemeButton3", {QMessageBox::Ok}), std::vector<AnsiString>{"请选择一条报价数据！"});
  EXPECT_EQ(sim->RequestsOf("1126").size(), 2u);
}

}  // namespace
