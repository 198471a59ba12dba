// The bond-market-connect trade declarations through their windows on a logged-in terminal: the
// list (3096, cancel 1132) opened from the main window's menu, and the entry its 新增 and 修改
// open (checks, 1128 and 1131); the counterparty finds the declaration in his own inbox.
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QTest>

#include <string>
#include <vector>

#include "BaseData.h"
#include "OpenWindow.h"
#include "Frmtradedeclaer_oto.h"
#include "Frmtrademanage_oto.h"
#include "ServletPaths.h"
#include "XmlGrid.h"
#include "bond_terminal.h"
#include "bonds_fixture.h"
#include "grid_input.h"
#include "other_trader.h"
#include "post_as.h"
#include "tables.h"
#include "trader_input.h"

namespace {

class BondConnect : public BondTerminalTest {
 protected:
  void SetUp() override {
    BondTerminalTest::SetUp();
    AddNamesakeOf105();
  }
  TTradeManage_OTOForm* List() { return Open<TTradeManage_OTOForm>("YDYCJSB", TTradeManage_OTOForm::Key); }
  TTradeDeclear_OTOForm* Entry(TTradeManage_OTOForm* list, const char* button, const AnsiString& key) {
    if (!list || !Press(list, button)) return nullptr;
    return Window<TTradeDeclear_OTOForm>(key.c_str());
  }
  TTradeDeclear_OTOForm* New(TTradeManage_OTOForm* list) { return Entry(list, "TeThemeButton1", TTradeDeclear_OTOForm::NewKey); }
  // An entry made valid with the keyboard and the mouse.
  static void FillValid(TTradeDeclear_OTOForm* e) {
    Choose(e->ACCOUNTID, "A101000001");
    Choose(e->COMPANY, "[102]");
    Type(e->TRADERID, "T10201");
    Choose(e->BONDID, "019001");
    Choose(e->DIR, "买入");
    Type(e->VOLUME, "100");
    Type(e->PRICE, "100.5");
    Type(e->SPEED, "1");
    Choose(e->TYPE, BaseData().GetCaption("BALANCE_TYPE", "1", ""));
  }
  static AnsiString Cell(TXMLGrid* grid, const AnsiString& order, const char* field) {
    const int row = gridinput::RowOfField(grid, "ORDERNO", order);
    return row < 0 ? AnsiString("(no row " + order + ")") : Shown(grid, field, row);
  }
  // The commit of a spoiled entry: the one box is message and nothing is sent.
  void ExpectRefused(TTradeDeclear_OTOForm* e, const AnsiString& message) {
    ScopedMessageRecorder boxes;
    EXPECT_TRUE(traderinput::Click(e->btn_commit));
    EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{message});
    EXPECT_TRUE(sim->RequestsOf("1128").empty());
    EXPECT_TRUE(e->isVisible());
  }
};

// The accounts with the default one and its seat, the securities of products 01 and 03 that
// trade or are suspended, the counterparties without the own participant and "ALL", sorted by
// ID, each keeping its ID also where two share a name.
TEST_F(BondConnect, EntryOffersAccountsSecuritiesAndCounterparties) {
  LogIn("zuser", "zpass");
  TTradeDeclear_OTOForm* e = New(List());
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->ACCOUNTID->Text(), "A101000001");
  EXPECT_EQ(e->FIRMID->Text(), "11001");
  Choose(e->ACCOUNTID, "A101000002");
  EXPECT_EQ(e->FIRMID->Text(), "11002");
  std::vector<AnsiString> codes;
  for (const auto& s : sim->scenario().securities)
    if ((s[2] == "01" || s[2] == "03") && (s[4] == "N" || s[4] == "S")) codes.push_back(s[0]);
  std::sort(codes.begin(), codes.end());
  EXPECT_EQ(e->BONDID->Items.Strings(), codes);
  std::vector<AnsiString> parties;
  const exsim::Table firms = sim->GetTable("participants");
  for (const auto& r : firms.rows)
    if (r[0] != "101") parties.push_back("[" + r[0] + "]" + r[1]);
  std::sort(parties.begin(), parties.end());
  EXPECT_EQ(e->COMPANY->Items.Strings(), parties);
  EXPECT_EQ(e->cmp->Text(), "102");
  for (const char* id : {"105", "107"}) {
    Choose(e->COMPANY, AnsiString("[") + id + "]东海银行");
    EXPECT_EQ(e->cmp->Text(), id);
  }
  EXPECT_EQ(e->SPEED->Text(), "1");
  EXPECT_EQ(e->TYPE->Text(), BaseData().GetCaption("BALANCE_TYPE", "1", ""));
}

// The checks in their order, each typed over a valid entry; nothing is sent on a refusal. A
// fresh entry has no security chosen; a login after the firm's administrator took the default
// account away has no account chosen.
TEST_F(BondConnect, ChecksRefuseInTheirOrder) {
  LogIn("zuser", "zpass");
  TTradeDeclear_OTOForm* e = New(List());
  ASSERT_NE(e, nullptr);
  Type(e->TRADERID, "T10201");
  Type(e->VOLUME, "100");
  Type(e->PRICE, "100.5");
  ExpectRefused(e, "请选择证券代码");
  struct Case {
    QWidget* field;
    const char* typed;
    const char* message;
  } cases[] = {
      {e->TRADERID, "", "请输入对手方交易员"},
      {e->TRADERID, "T1020", "对手方交易员必须为6位"},
      {e->TRADERID, "110201", "对手方交易员第一位必须为大写字母"},
      {e->TRADERID, "T1020A", "对手方交易员后5位必须是数字"},
      {e->TRADERID, "T10301", "对手方交易员应该与选择的对手方债券交易参与人代码相符"},
      {e->VOLUME, "0", "数量不正确"},
      {e->VOLUME, "1.5", "数量不正确"},
      {e->PRICE, "", "请输入价格"},
      {e->PRICE, "AB", "价格不正确"},
      {e->PRICE, "0", "价格不正确"},
      {e->PRICE, "-1", "价格不正确"},
      {e->PRICE, "1234567", "价格最大支持6位整数和3位小数"},
      {e->PRICE, "12.3456", "价格最大支持6位整数和3位小数"},
      {e->SPEED, "A", "结算速度不正确"},
      {e->SPEED, "2", "结算速度不正确"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    FillValid(e);
    Type(c.field, c.typed);
    ExpectRefused(e, c.message);
  }

  AdministratorAssigns("xuser", "T10101~11002~A101000002");
  if (HasFatalFailure()) return;
  LogOut();
  LogIn("zuser", "zpass");
  TTradeDeclear_OTOForm* again = New(List());
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->ACCOUNTID->Items.Strings(), std::vector<AnsiString>{"A101000002"});
  EXPECT_EQ(again->ACCOUNTID->ItemIndex(), -1);
  Type(again->TRADERID, "T10201");
  ExpectRefused(again, "请选择账户！");
}

// A new declaration: ten fields each closed by "~", the ninth empty, the method by position;
// the empty reply brings up the list loaded again with the new row, and the counterparty trader
// T10201 gets it in his inbox from his side.
TEST_F(BondConnect, NewDeclarationBringsUpTheList) {
  LogIn("zuser", "zpass");
  OtherTrader q(*sim, "quser");
  TTradeManage_OTOForm* list = List();
  TTradeDeclear_OTOForm* e = New(list);
  ASSERT_NE(e, nullptr);
  FillValid(e);
  Type(e->PRICE, "123456.789");
  Type(e->SPEED, "0");
  ASSERT_GE(e->TYPE->Items.Count(), 3);
  const AnsiString third = e->TYPE->Items.Strings()[2];
  Choose(e->TYPE, third);
  Type(e->TRADERID, "t10201");
  EXPECT_EQ(e->TRADERID->Text(), "T10201");
  const size_t loads = sim->RequestsOf("3096").size();
  EXPECT_EQ(Commit(e), std::vector<AnsiString>{"新增成功！"});
  ASSERT_EQ(sim->RequestsOf("1128").size(), 1u);
  EXPECT_EQ(sim->RequestsOf("1128").back().msg, "019001~B~0~T10201~11001~A101000001~123456.789~100~~3~");
  EXPECT_EQ(sim->RequestsOf("3096").size(), loads + 1);
  EXPECT_EQ(SentText("3096"), "zuser");
  list = Window<TTradeManage_OTOForm>(TTradeManage_OTOForm::Key);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->Grid->ShownCount, 3);  // the scenario's 500001 and 500002 of T10101, and the new one
  const int row = gridinput::RowOfField(list->Grid, "PRICE", "123456.789");
  ASSERT_GE(row, 0);
  const AnsiString order = Field(list->Grid, row, "ORDERNO");
  EXPECT_EQ(Shown(list->Grid, "BONDID", row), "019001");
  EXPECT_EQ(Shown(list->Grid, "DIR", row), "买入");
  EXPECT_EQ(Shown(list->Grid, "VOLUME", row), "100");
  EXPECT_EQ(Shown(list->Grid, "SPEED", row), "T+0");
  EXPECT_EQ(Shown(list->Grid, "TYPE", row), third);
  EXPECT_EQ(Shown(list->Grid, "TRADERID", row), "T10201");
  EXPECT_EQ(Shown(list->Grid, "ACCOUNTID", row), "A101000001");
  // His inbox record: security, name, his direction, quantity, price, speed, method, the
  // declaring firm and trader, the order number, the request number.
  const std::string record = q.WaitFor(2007, [&](const std::string& r) {
    const std::vector<std::string> f = exsim::Split(r, '~');
    return f.size() == 13 && f[0] == "T" && f[1] == "A" && f[11] == order;
  });
  ASSERT_FALSE(record.empty());
  const std::vector<std::string> f = exsim::Split(record, '~');
  EXPECT_EQ(std::vector<std::string>(f.begin() + 2, f.begin() + 12),
            (std::vector<std::string>{"019001", "24国债01", "S", "100", "123456.789", "0", "3", "东方证券交易商", "T10101",
                                      order}));
}

// The exchange answering a declaration with a text: the success box, the entry closed, the list
// not brought up.
class BondConnectAnsweredWithText : public BondConnect {
 protected:
  void SetUp() override {
    BondConnect::SetUp();
    sim->RegisterCommand("1128", [](exsim::Call&) { return exsim::Reply::Text("accepted"); }, "QuoteServlet");
  }
};

TEST_F(BondConnectAnsweredWithText, LeavesTheListAlone) {
  LogIn("zuser", "zpass");
  TTradeManage_OTOForm* list = List();
  TTradeDeclear_OTOForm* e = New(list);
  ASSERT_NE(e, nullptr);
  FillValid(e);
  list->close();  // with its close box, as the trader leaves the list behind
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(Window<TTradeManage_OTOForm>(TTradeManage_OTOForm::Key), nullptr);
  const size_t loads = sim->RequestsOf("3096").size();
  EXPECT_EQ(Commit(e), std::vector<AnsiString>{"新增成功！"});
  EXPECT_EQ(sim->RequestsOf("1128").back().msg, "019001~B~1~T10201~11001~A101000001~100.5~100~~1~");
  EXPECT_EQ(Window<TTradeDeclear_OTOForm>(TTradeDeclear_OTOForm::NewKey.c_str()), nullptr);
  EXPECT_EQ(Window<TTradeManage_OTOForm>(TTradeManage_OTOForm::Key), nullptr);
  EXPECT_EQ(sim->RequestsOf("3096").size(), loads);
}

// The list: the trader's declarations with values as stated, codes shown by their captions;
// 修改 fills the entry in modification mode, which sends 1131 with the order number; 撤销 asks,
// sends two fields and drops the row without a reload.
TEST_F(BondConnect, ListModifyAndCancel) {
  LogIn("zuser", "zpass");
  TTradeManage_OTOForm* list = List();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(SentText("3096"), "zuser");  // the list query sends the user name alone
  EXPECT_EQ(list->Grid->ShownCount, 2);
  EXPECT_TRUE(list->Button("TeThemeButton2")->isEnabled());
  // Right after opening the current row counts as selected.
  ASSERT_TRUE(list->HasSelection());
  ASSERT_TRUE(gridinput::ClickKey(list->Grid, "500002"));
  EXPECT_EQ(Cell(list->Grid, "500002", "BOND_NAME"), "24电力&<01>");
  EXPECT_EQ(Cell(list->Grid, "500002", "DIR"), "卖出");
  EXPECT_EQ(Cell(list->Grid, "500002", "SPEED"), "T+0");
  EXPECT_EQ(Cell(list->Grid, "500002", "TYPE"), BaseData().GetCaption("BALANCE_TYPE", "2", ""));

  TTradeDeclear_OTOForm* e = Entry(list, "TeThemeButton2", TTradeDeclear_OTOForm::ModifyKey);
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(e->Modifying());
  EXPECT_EQ(e->Caption(), TTradeDeclear_OTOForm::ModifyKey);
  EXPECT_EQ(e->ACCOUNTID->Text(), "A101000002");
  EXPECT_EQ(e->FIRMID->Text(), "11002");
  EXPECT_EQ(e->cmp->Text(), "103");
  EXPECT_EQ(e->DIR->Text(), "卖出");
  EXPECT_EQ(e->TYPE->ItemIndex(), 1);
  Type(e->VOLUME, "25");
  EXPECT_EQ(Commit(e), std::vector<AnsiString>{"修改成功！"});
  ASSERT_EQ(sim->RequestsOf("1131").size(), 1u);
  EXPECT_EQ(sim->RequestsOf("1131").back().msg, "122001~S~0~T10301~11002~A101000002~99.5~25~500002~2~");
  EXPECT_EQ(Cell(list->Grid, "500002", "VOLUME"), "25");
  ASSERT_TRUE(gridinput::ClickKey(list->Grid, "500002"));
  EXPECT_EQ(PressAnswering(list, "TeThemeButton3", {QMessageBox::Cancel}), std::vector<AnsiString>{"是否要撤销该条数据？"});
  EXPECT_TRUE(sim->RequestsOf("1132").empty());
  const size_t loads = sim->RequestsOf("3096").size();
  EXPECT_EQ(PressAnswering(list, "TeThemeButton3", {QMessageBox::Ok, QMessageBox::Ok}),
            (std::vector<AnsiString>{"是否要撤销该条数据？", "撤销成功！"}));
  ASSERT_EQ(sim->RequestsOf("1132").size(), 1u);
  EXPECT_EQ(sim->RequestsOf("1132").back().msg, "122001~500002");
  EXPECT_EQ(sim->RequestsOf("3096").size(), loads);
  EXPECT_EQ(list->Grid->ShownCount, 1);
  EXPECT_EQ(gridinput::RowOfField(list->Grid, "ORDERNO", "500002"), -1);
}

// Records of other field counts drop their rows (a number holding "~" makes one field more, a
// price holding "^" cuts its record in two); an empty list disables 修改 and refuses the actions
// that need a row.
TEST_F(BondConnect, ListRepliesAndAnEmptyList) {
  LogIn("zuser", "zpass");
  sim->WithTable("otodeclarations", [](exsim::Table* t) {
    std::vector<exsim::AnsiString> model = t->rows.at(0);  // 500001 of T10101
    model[t->Column("ORDERNO")] = "8~x";
    t->rows.push_back(model);
    model[t->Column("ORDERNO")] = "9";
    model[t->Column("PRICE")] = "1^1";
    t->rows.push_back(model);
  });
  TTradeManage_OTOForm* list = List();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->Grid->ShownCount, 2);  // the scenario's 500001 and 500002
  EXPECT_GE(gridinput::RowOfField(list->Grid, "ORDERNO", "500001"), 0);
  EXPECT_GE(gridinput::RowOfField(list->Grid, "ORDERNO", "500002"), 0);
  sim->WithTable("otodeclarations", [](exsim::Table* t) {
    std::erase_if(t->rows, [&](const auto& r) { return t->Value(r, "DTRADER") == "T10101"; });
  });
  ASSERT_TRUE(Press(list, "TeButton1"));  // 刷新
  EXPECT_TRUE(list->Grid->IsEmpty());
  EXPECT_FALSE(list->Button("TeThemeButton2")->isEnabled());
  EXPECT_EQ(PressAnswering(list, "TeThemeButton3", {QMessageBox::Ok}), std::vector<AnsiString>{"请选择一条申报数据！"});
  EXPECT_TRUE(sim->RequestsOf("1132").empty());
}

// The quote-board prefill of the entry (SetQuoteRecord): no window of the terminal hands a quote
// to the entry, so it is filled here as the board would: the counterparty from the trader code,
// the direction reversed, "0" keeps the default method; a quote of a security not offered fills
// nothing that can be sent.
class BondConnectPrefill : public BondWindowTest {
 protected:
  void SetUp() override {
    BondWindowTest::SetUp();
    kit->participants = "101~东方证券交易商~M^102~南山银行~ ^103~南山银行~ ^ALL~全部~";
    InitData.BondList() = "019001~24国债01~01~Y~N^122001~24电力01~03~N~S^033001~短融~04~N~N^019009~停牌债~01~Y~P";
    InitData.AccountList() = "A101000002~11002^A101000001~11001";
    InitData.DefaultAccount() = "A101000001";
  }
  void Close() override {
    if (WindowManager) delete WindowManager->GetWindow(TTradeDeclear_OTOForm::NewKey);
  }
  TTradeDeclear_OTOForm* Entry() {
    return qobject_cast<TTradeDeclear_OTOForm*>(OpenOrActivateWindow(
        TTradeDeclear_OTOForm::NewKey, [] { return static_cast<QWidget*>(new TTradeDeclear_OTOForm()); }));
  }
  size_t Sent() { return sim->TradersRequests().size(); }
};

TEST_F(BondConnectPrefill, QuotePrefill) {
  TTradeDeclear_OTOForm* e = Entry();
  e->SetQuoteRecord(
      "<Record TRADERID=\"T10301\" OTO_BOND=\"122001\" OTO_DIRECT=\"B\" OTO_NUM=\"30\" OTO_PRICE=\"99.9\" "
      "OTO_LIQUIDATE_SPEED=\"0\" OTO_LIQUIDATE_METHOD=\"0\"/>");
  EXPECT_EQ(e->cmp->Text(), "103");
  EXPECT_EQ(e->BONDID->Text(), "122001");
  EXPECT_EQ(e->DIR->Text(), "卖出");
  EXPECT_EQ(e->TYPE->ItemIndex(), 0);
  EXPECT_EQ(e->ACCOUNTID->Text(), "A101000001");
  ScopedMessageRecorder boxes;
  size_t before = Sent();
  EXPECT_TRUE(traderinput::Click(e->btn_commit));
  ASSERT_GT(Sent(), before);
  EXPECT_EQ(sim->TradersRequests()[before].msg, "122001~S~0~T10301~11001~A101000001~99.9~30~~1~");
  FreeClosed();

  TTradeDeclear_OTOForm* again = Entry();
  again->SetQuoteRecord(
      "<Record TRADERID=\"T10201\" OTO_BOND=\"019009\" OTO_DIRECT=\"S\" OTO_NUM=\"30\" OTO_PRICE=\"99.9\" "
      "OTO_LIQUIDATE_SPEED=\"1\" OTO_LIQUIDATE_METHOD=\"2\"/>");
  EXPECT_EQ(again->DIR->Text(), "买入");
  EXPECT_EQ(again->TYPE->ItemIndex(), 1);
  EXPECT_FALSE(again->btn_commit->isEnabled());
  before = Sent();
  QTest::mouseClick(again->btn_commit, Qt::LeftButton);  // the trader's click on it sends nothing
  EXPECT_EQ(Sent(), before);
}

}  // namespace
