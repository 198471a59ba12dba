// The bond-market-connect trade declarations through their windows, against the exchange
// simulator: the entry (checks, 1128 and 1131, the quote-board prefill, the list row) and the
// list (3096, cancel 1132).
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "BaseData.h"
#include "Frmtradedeclaer_oto.h"
#include "Frmtrademanage_oto.h"
#include "HttpParameter.h"
#include "WindowManager.h"
#include "XmlGrid.h"
#include "bonds_fixture.h"
#include "trader_input.h"

namespace {

const char kConnectSecurities[] = "019001~24国债01~01~Y~N^122001~24电力01~03~N~S^033001~短融~04~N~N^019009~停牌债~01~Y~P";

class BondConnect : public BondWindowTest {
 protected:
  void SetUp() override {
    BondWindowTest::SetUp();
    kit->participants = "101~东方证券交易商~M^102~南山银行~ ^103~南山银行~ ^ALL~全部~";
    InitData.BondList() = kConnectSecurities;
    InitData.AccountList() = "A101000002~11002^A101000001~11001";
    InitData.DefaultAccount() = "A101000001";
  }
  void Close() override {
    if (!WindowManager) return;
    for (const AnsiString& key :
         {AnsiString(TTradeManage_OTOForm::Key), TTradeDeclear_OTOForm::NewKey, TTradeDeclear_OTOForm::ModifyKey})
      delete WindowManager->GetWindow(key);
  }
  TTradeDeclear_OTOForm* Entry(const AnsiString& key = TTradeDeclear_OTOForm::NewKey) {
    return qobject_cast<TTradeDeclear_OTOForm*>(
        OpenOrActivateWindow(key, [] { return static_cast<QWidget*>(new TTradeDeclear_OTOForm()); }));
  }
  TTradeManage_OTOForm* List() {
    return qobject_cast<TTradeManage_OTOForm*>(OpenOrActivateWindow(
        TTradeManage_OTOForm::Key, [] { return static_cast<QWidget*>(new TTradeManage_OTOForm()); }));
  }
  static void FillValid(TTradeDeclear_OTOForm* e) {
    e->ACCOUNTID->SetItemIndex(e->ACCOUNTID->Items.IndexOf("A101000001"));
    e->COMPANY->SetItemIndex(e->COMPANY->findData(QStringLiteral("102")));
    e->TRADERID->SetText("T10201");
    e->BONDID->SetItemIndex(e->BONDID->Items.IndexOf("019001"));
    e->DIR->SetItemIndex(0);
    e->VOLUME->SetText("100");
    e->PRICE->SetText("100.5");
    e->SPEED->SetText("1");
    e->TYPE->SetItemIndex(0);
  }
  size_t Sent() { return sim->Requests().size(); }
};

// The accounts with the default one and its seat, the securities of products 01 and 03 that
// trade, the counterparties without the own participant and "ALL", each keeping its ID.
TEST_F(BondConnect, EntryOffersAccountsSecuritiesAndCounterparties) {
  TTradeDeclear_OTOForm* e = Entry();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->ACCOUNTID->Text(), "A101000001");
  EXPECT_EQ(e->FIRMID->Text(), "11001");
  e->ACCOUNTID->SetItemIndex(e->ACCOUNTID->Items.IndexOf("A101000002"));
  EXPECT_EQ(e->FIRMID->Text(), "11002");
  EXPECT_EQ(e->BONDID->Items.Strings(), (std::vector<AnsiString>{"019001", "122001"}));
  EXPECT_EQ(e->COMPANY->Items.Strings(), (std::vector<AnsiString>{"[102]南山银行", "[103]南山银行"}));
  EXPECT_EQ(e->cmp->Text(), "102");
  e->COMPANY->SetItemIndex(1);
  EXPECT_EQ(e->cmp->Text(), "103");
  EXPECT_EQ(e->SPEED->Text(), "1");
  EXPECT_EQ(e->TYPE->Text(), BaseData().GetCaption("BALANCE_TYPE", "1", ""));
}

// The checks in their order; nothing is sent on a refusal.
TEST_F(BondConnect, ChecksRefuseInTheirOrder) {
  using E = TTradeDeclear_OTOForm;
  const std::vector<Refusal<E>> cases = {
      {[](E* e) { e->ACCOUNTID->SetItemIndex(-1); }, "请选择账户！"},
      {[](E* e) { e->TRADERID->SetText(""); }, "请输入对手方交易员"},
      {[](E* e) { e->TRADERID->SetText("T1020"); }, "对手方交易员必须为6位"},
      {[](E* e) { e->TRADERID->SetText("110201"); }, "对手方交易员第一位必须为大写字母"},
      {[](E* e) { e->TRADERID->SetText("T1020A"); }, "对手方交易员后5位必须是数字"},
      {[](E* e) { e->TRADERID->SetText("T10301"); }, "对手方交易员应该与选择的对手方债券交易参与人代码相符"},
      {[](E* e) { e->BONDID->SetItemIndex(-1); }, "请选择证券代码"},
      {[](E* e) { e->DIR->SetItemIndex(-1); }, "请选择买卖方向"},
      {[](E* e) { e->VOLUME->SetText("0"); }, "数量不正确"},
      {[](E* e) { e->VOLUME->SetText("1.5"); }, "数量不正确"},
      {[](E* e) {
         e->VOLUME->SetMaxLength(9);
         e->VOLUME->SetText("123456789");
       },
       "数量最大支持8位整数"},
      {[](E* e) { e->PRICE->SetText(""); }, "请输入价格"},
      {[](E* e) { e->PRICE->SetText("AB"); }, "价格不正确"},
      {[](E* e) { e->PRICE->SetText("0"); }, "价格不正确"},
      {[](E* e) { e->PRICE->SetText("-1"); }, "价格不正确"},
      {[](E* e) { e->PRICE->SetText("1234567"); }, "价格最大支持6位整数和3位小数"},
      {[](E* e) { e->PRICE->SetText("12.3456"); }, "价格最大支持6位整数和3位小数"},
      {[](E* e) { e->SPEED->SetText("A"); }, "结算速度不正确"},
      {[](E* e) { e->SPEED->SetText("2"); }, "结算速度不正确"},
      {[](E* e) { e->TYPE->SetItemIndex(-1); }, "请选择结算方式！"},
  };
  TTradeDeclear_OTOForm* e = Entry();
  ExpectRefusals(e, FillValid, cases, true);
}

// A new declaration: ten fields each closed by "~", the ninth empty, the method by position;
// the empty reply brings up the list loaded again with the new row.
TEST_F(BondConnect, NewDeclarationBringsUpTheList) {
  TTradeDeclear_OTOForm* e = Entry();
  FillValid(e);
  e->PRICE->SetText("123456.789");
  e->SPEED->SetText("0");
  e->TYPE->SetItemIndex(2);
  e->TRADERID->SetText("t10201");
  EXPECT_EQ(e->TRADERID->Text(), "T10201");
  ScopedMessageRecorder boxes;
  const size_t before = Sent();
  EXPECT_TRUE(traderinput::Click(e->btn_commit));
  const std::vector<exsim::Request> reqs = sim->Requests();
  ASSERT_GT(reqs.size(), before);
  EXPECT_EQ(reqs[before].cmd, "1128");
  EXPECT_EQ(reqs[before].msg, "019001~B~0~T10201~11001~A101000001~123456.789~100~~3~");
  EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{"新增成功！"});
  EXPECT_EQ(reqs.back().cmd, "3096");
  TTradeManage_OTOForm* list = qobject_cast<TTradeManage_OTOForm*>(WindowManager->GetWindow(TTradeManage_OTOForm::Key));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->Grid->ShownCount, 3);
}

// A non-empty reply shows the success box and closes without the list.
TEST_F(BondConnect, ANonEmptyReplyLeavesTheListAlone) {
  sim->RegisterCommand("1128", [](exsim::Call&) { return exsim::Reply::Text("accepted"); }, "QuoteServlet");
  TTradeDeclear_OTOForm* e = Entry();
  FillValid(e);
  ScopedMessageRecorder boxes;
  EXPECT_TRUE(traderinput::Click(e->btn_commit));
  EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{"新增成功！"});
  EXPECT_EQ(WindowManager->GetWindow(TTradeManage_OTOForm::Key), nullptr);
}

// The quote board's quote: the counterparty from the trader code, the direction reversed, "0"
// keeps the default method; a quote of a security not offered fills nothing that can be sent.
TEST_F(BondConnect, QuotePrefill) {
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
  EXPECT_EQ(sim->Requests()[before].msg, "122001~S~0~T10301~11001~A101000001~99.9~30~~1~");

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

// The list: the trader's declarations with values as sent, codes shown by their captions;
// 修改 fills the entry in modification mode, which sends 1131 with the order number; 撤销 asks,
// sends two fields and drops the row without a reload.
TEST_F(BondConnect, ListModifyAndCancel) {
  TTradeManage_OTOForm* list = List();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(LastCmd(), "3096");
  EXPECT_EQ(list->Grid->ShownCount, 2);
  EXPECT_TRUE(list->Button("TeThemeButton2")->isEnabled());
  // Right after opening the current row counts as selected.
  ASSERT_TRUE(list->HasSelection());
  ASSERT_TRUE(SelectRow(list->Grid, "500002"));
  EXPECT_EQ(GridCell(list->Grid, "BOND_NAME", list->Grid->SelectedRow), "24电力&<01>");
  EXPECT_EQ(GridCell(list->Grid, "DIR", list->Grid->SelectedRow), "卖出");
  EXPECT_EQ(GridCell(list->Grid, "SPEED", list->Grid->SelectedRow), "T+0");
  EXPECT_EQ(GridCell(list->Grid, "TYPE", list->Grid->SelectedRow), BaseData().GetCaption("BALANCE_TYPE", "2", ""));

  EXPECT_TRUE(traderinput::Click(list->Button("TeThemeButton2")));
  auto* e = qobject_cast<TTradeDeclear_OTOForm*>(WindowManager->GetWindow(TTradeDeclear_OTOForm::ModifyKey));
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(e->Modifying());
  EXPECT_EQ(e->Caption(), TTradeDeclear_OTOForm::ModifyKey);
  EXPECT_EQ(e->ACCOUNTID->Text(), "A101000002");
  EXPECT_EQ(e->FIRMID->Text(), "11002");
  EXPECT_EQ(e->cmp->Text(), "103");
  EXPECT_EQ(e->DIR->Text(), "卖出");
  EXPECT_EQ(e->TYPE->ItemIndex(), 1);
  e->VOLUME->SetText("25");
  {
    ScopedMessageRecorder boxes;
    const size_t before = Sent();
    EXPECT_TRUE(traderinput::Click(e->btn_commit));
    ASSERT_GT(Sent(), before);
    EXPECT_EQ(sim->Requests()[before].cmd, "1131");
    EXPECT_EQ(sim->Requests()[before].msg, "122001~S~0~T10301~11002~A101000002~99.5~25~500002~2~");
    EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{"修改成功！"});
  }
  ASSERT_TRUE(SelectRow(list->Grid, "500002"));
  EXPECT_EQ(GridCell(list->Grid, "VOLUME", list->Grid->SelectedRow), "25");
  {
    ScopedMessageRecorder no(MessageCancel);
    const size_t before = Sent();
    EXPECT_TRUE(traderinput::Click(list->Button("TeThemeButton3")));
    EXPECT_EQ(Sent(), before);
  }
  ScopedMessageRecorder boxes;
  const size_t before = Sent();
  EXPECT_TRUE(traderinput::Click(list->Button("TeThemeButton3")));
  ASSERT_EQ(Sent(), before + 1);
  EXPECT_EQ(Last().cmd, "1132");
  EXPECT_EQ(Last().msg, "122001~500002");
  EXPECT_EQ(Texts(boxes), (std::vector<AnsiString>{"是否要撤销该条数据？", "撤销成功！"}));
  EXPECT_EQ(list->Grid->ShownCount, 1);
}

// Replies of other field counts drop their rows; an empty list disables 修改 and refuses the
// actions that need a row.
TEST_F(BondConnect, ListRepliesAndAnEmptyList) {
  TTradeManage_OTOForm* list = List();
  struct Case {
    const char* reply;
    int rows;
  } cases[] = {
      {"1~n~B~1~1~1~1~c~T10201~A~1~9", 1},
      {"1~n~B~1~1~1~1~c~T10201~A~1~9^1~n~B~1~1~1~1~c~T10201~A~1~8~x^1~n~B~1~1~1~1~c~T10201~A~1", 1},
      {"", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    sim->RegisterCommand("3096", [r = AnsiString(c.reply)](exsim::Call&) { return exsim::Reply::Text(r); },
                         "QueryServlet");
    ASSERT_TRUE(traderinput::Click(list->Button("TeButton1")));  // 刷新
    EXPECT_EQ(list->Grid->ShownCount, c.rows);
  }
  EXPECT_FALSE(list->Button("TeThemeButton2")->isEnabled());
  ScopedMessageRecorder boxes;
  const size_t before = Sent();
  EXPECT_TRUE(traderinput::Click(list->Button("TeThemeButton3")));
  EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{"请选择一条申报数据！"});
  EXPECT_EQ(Sent(), before);
}

}  // namespace
