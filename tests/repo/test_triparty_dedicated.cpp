// The tri-party dedicated accounts against the exchange simulator: the transfer lists, the
// transfer entries with their checks and declarations, and the account filing and collateral
// holdings queries.
#include <gtest/gtest.h>

#include <QImage>
#include <QPointer>
#include <QTest>

#include <cstdlib>

#include "Controls.h"
#include "HttpClient.h"
#include "HttpParameter.h"
#include "Messages.h"
#include "SFShapes.h"
#include "ServletPaths.h"
#include "TextFields.h"
#include "WindowManager.h"
#include "XmlGrid.h"
#include "frmInStockInput.h"
#include "frmInStockManage.h"
#include "frmOutStockInput.h"
#include "frmOutStockManage.h"
#include "frmSFAccHldQuery.h"
#include "frmSFAccRegQuery.h"
#include "grid_input.h"
#include "test_triparty_fixture.h"
#include "repo_terminal.h"

namespace {

using DedicatedAccounts = TriPartyWindowTest;

// The dedicated-account transfers of zuser's terminal: the lists opened from the menu
// (三方回购专户转入申报, 三方回购专户转出申报), their entries with 新增.
class DedicatedTerminal : public RepoTerminalTest {
 protected:
  void SetUp() override {
    RepoTerminalTest::SetUp();
    LogIn();
  }
  template <class List>
  List* OpenList() {
    return Open<List>(List::Key.c_str());
  }
  // The entry of a direction, opened with 新增 of its list.
  TSFTransferInput* Entry(bool in) {
    TSFTransferList* list = in ? static_cast<TSFTransferList*>(OpenList<TInStockManage>())
                               : static_cast<TSFTransferList*>(OpenList<TOutStockManage>());
    if (!list) return nullptr;
    list->activateWindow();
    EXPECT_TRUE(Press(list, "btnNew"));
    auto* w = Window<TSFTransferInput>(in ? TInStockInput::Key : TOutStockInput::Key);
    EXPECT_TRUE(w && w->isVisible());
    return w;
  }
  // The transfer of 019101 from A101000001 filled as the trader fills it, then 确定.
  void Declare(TSFTransferInput* w, const char* quantity) {
    ASSERT_TRUE(traderinput::ChooseInBox(w->UNIQUEACCOUNT, "A101000001"));
    ASSERT_TRUE(traderinput::ChooseInBox(w->BONDID, "019101  24国债11"));
    traderinput::TypeAndLeave(w->QTY, quantity);
    (*quiet)->Clear();
    ASSERT_TRUE(traderinput::Click(w->btn_commit));
  }
};

const char kTransfers[] = "DATE~TIME~ACCOUNTID~FIRM~BONDID~BOND~QTY~SF_FIRM~SF_ACCOUNTID~ACCOUNTNAME~ORDERNO~DIR~PARTICIPANT\n";

TEST_F(DedicatedAccounts, TransferListsShowTheFirmsDeclarationsOfTheirDirection) {
  struct Case {
    bool in;
    const char* cmd;
    std::vector<AnsiString> orders;
  } cases[] = {{true, "3145101", {"7501", "7502"}}, {false, "3146101", {"7503"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cmd);
    TSFTransferList* w = c.in ? static_cast<TSFTransferList*>(Make<TInStockManage>())
                              : static_cast<TSFTransferList*>(Make<TOutStockManage>());
    EXPECT_EQ(Column(w->Grid, 11), c.orders);
    ASSERT_FALSE(Sent(c.cmd).empty());
    // New twice: one entry window.
    w->Button("btnNew")->click();
    QWidget* entry = WindowManager->GetWindow(c.in ? TInStockInput::Key : TOutStockInput::Key);
    ASSERT_NE(entry, nullptr);
    w->Button("btnNew")->click();
    EXPECT_EQ(WindowManager->GetWindow(c.in ? TInStockInput::Key : TOutStockInput::Key), entry);
    entry->close();
  }
  // A repeated number shows its first row; a record of another field count none; values as sent.
  sim->SetTable("sftransfers", AnsiString(kTransfers) +
                                   "2024-01-02~09:30:00~A101000001~11001~019101~国&<债>~1000~11001~A101000001~专户~7601~B~101\n"
                                   "2024-01-02~09:31:00~A101000001~11001~019101~国债~2000~11001~A101000001~专户~7601~B~101\n"
                                   "2024-01-02~09:32:00~A101000001~11001~019101~国债~3000~11001~A101000001~~B~101\n");
  auto* w = Make<TInStockManage>();
  EXPECT_EQ(Column(w->Grid, 7), std::vector<AnsiString>{"1000"});
  EXPECT_EQ(Column(w->Grid, 6), std::vector<AnsiString>{"国&<债>"});
  sim->SetTable("sftransfers", kTransfers);
  w->Button("btQuery")->click();
  EXPECT_TRUE(w->Grid->IsEmpty());
}

// The transfer lists draw every shown value in the middle of its cell.
TEST_F(DedicatedTerminal, TransferListsCentreTheirValues) {
  sim->SetTable("sftransfers", AnsiString(kTransfers) +
                                   "2024-01-02~09:30:00~A101000001~11001~019101~国债~1000~11001~A101000001~专户~7601~B~101\n");
  auto* w = OpenList<TInStockManage>();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  TXMLGrid* g = w->Grid;
  ASSERT_FALSE(g->IsEmpty());
  for (int col = 1; col <= 10; ++col) {
    SCOPED_TRACE(col);
    const auto [left, right] = gridinput::InkMargins(g, col, g->FirstDataRow);
    ASSERT_GE(left, 0);
    EXPECT_LE(std::abs(left - right), 4);
  }
}

TEST_F(DedicatedTerminal, TheEntryOffersItsBondsAndChecksBeforeSending) {
  TSFTransferInput* w = Entry(true);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->COMPANY->Text(), "101");
  EXPECT_EQ(w->UNIQUEACCOUNT->Items.Strings(), (std::vector<AnsiString>{"A101000001", "A101000002"}));
  EXPECT_EQ(w->UNIQUEACCOUNT->ItemIndex(), -1);
  // Products 05, 10, 11, 12, 15, 23 and 24 are never offered.
  for (const char* code : {"149001", "155001", "209907"})
    EXPECT_EQ(w->BONDID->Items.IndexOf(AnsiString(code) + "  " + ListedSecurityField(code, 2)), -1) << code;
  for (const char* code : {"019101", "132001"})
    EXPECT_GE(w->BONDID->Items.IndexOf(AnsiString(code) + "  " + ListedSecurityField(code, 2)), 0) << code;

  EXPECT_EQ(Refusal([&] { QTest::mouseClick(w->btn_commit, Qt::LeftButton); }), "请选择三方专户！");
  ASSERT_TRUE(traderinput::ChooseInBox(w->UNIQUEACCOUNT, "A101000002"));
  EXPECT_EQ(w->UNIQUEFIRMID->Text(), "11002");
  EXPECT_EQ(w->ACCOUNTID->Text(), "A101000002");
  EXPECT_EQ(w->FIRMID->Text(), "11002");
  EXPECT_EQ(w->edSfTrader->Text(), "东方证券资管户");
  EXPECT_EQ(Refusal([&] { QTest::mouseClick(w->btn_commit, Qt::LeftButton); }), "请选择证券代码！");
  ASSERT_TRUE(traderinput::ChooseInBox(w->BONDID, "019101  24国债11"));
  EXPECT_EQ(w->edtNBondName->Text(), "24国债11");
  EXPECT_EQ(w->edtBASKET->Text(), "01");
  EXPECT_FALSE(w->DroppedDown());
  struct Case {
    const char *bond, *qty, *message;
  } cases[] = {{nullptr, "", "请输入数量！"},
               {"019999", "100", "证券代码输入错误,请重新选择！"},
               {nullptr, "12A", "数量12A不是正确的数值！"},
               {nullptr, "9999999999", "数量9999999999不是正确的数值！"},
               {nullptr, "0", "数量必须是在0-10亿之间！"},
               {nullptr, "1000000000", "数量必须是在0-10亿之间！"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.qty);
    ASSERT_TRUE(traderinput::ChooseInBox(w->BONDID, "019101  24国债11"));
    if (c.bond) {
      w->BONDID->setFocus();
      traderinput::TypeInto(w->BONDID, AnsiString(c.bond));
      w->BONDID->hidePopup();
    }
    w->QTY->setFocus();
    traderinput::TypeInto(w->QTY, AnsiString(c.qty));
    EXPECT_EQ(Refusal([&] { QTest::mouseClick(w->btn_commit, Qt::LeftButton); }), c.message);
  }
  // A shorter text drops the list down.
  w->BONDID->SetText("0191");
  EXPECT_TRUE(w->DroppedDown());
  w->BONDID->hidePopup();
  EXPECT_TRUE(Sent("1200").empty());
  // A reserved character in the display box, which shows the server's account name, does not
  // stop the declaration.
  ASSERT_TRUE(traderinput::ChooseInBox(w->BONDID, "019101  24国债11"));
  w->QTY->setFocus();
  traderinput::TypeInto(w->QTY, AnsiString("999999999"));
  w->edSfTrader->SetText("资管#户");  // as the exchange's account name may come
  EXPECT_NE(Refusal([&] { QTest::mouseClick(w->btn_commit, Qt::LeftButton); }), TbaseForm::ReservedCharsMessage);
}

TEST_F(DedicatedTerminal, ATransferIsDeclaredListedAndHeld) {
  auto holding = [&](const char* account, const char* bond) {
    TSFAccHldQuery q;
    q.ACCOUNT->SetText(account);
    QTest::mouseClick(q.Button("BtnQuery"), Qt::LeftButton);
    for (int r = q.Grid->FirstDataRow; !q.Grid->IsEmpty() && r < q.Grid->RowCount(); ++r)
      if (q.Grid->GetCell(8, r) == bond) return q.Grid->GetCell(10, r);
    return AnsiString("none");
  };
  EXPECT_EQ(holding("A101000001", "019101"), "30000");
  struct Case {
    bool in;
    const char *cmd, *msg, *held;
  } cases[] = {{true, "1200", "019101~100~A101000001~11001~B~A101000001~11001", "30100"},
               {false, "1201", "019101~300~A101000001~11001~S~A101000001~11001", "29800"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cmd);
    TSFTransferInput* w = Entry(c.in);
    ASSERT_NE(w, nullptr);
    Declare(w, c.in ? " 100 " : "300");
    ASSERT_EQ(Sent(c.cmd).size(), 1u);
    EXPECT_EQ(Sent(c.cmd)[0].msg, c.msg);
    EXPECT_EQ(LastBox(), "录入成功！");
    // The list of the direction comes up with the new declaration.
    auto* list = qobject_cast<TSFTransferList*>(WindowManager->GetWindow(c.in ? TInStockManage::Key : TOutStockManage::Key));
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    bool listed = false;
    for (int r = list->Grid->FirstDataRow; r < list->Grid->RowCount(); ++r)
      listed = listed || (list->Grid->GetCell(7, r) == (c.in ? "100" : "300"));
    EXPECT_TRUE(listed);
    EXPECT_EQ(holding("A101000001", "019101"), c.held);
  }
}

// The entry's reload after a transfer keeps every row of the reply, also one whose number repeats
// (the server's own record of a declaration given twice); the list's own refresh shows it once.
TEST_F(DedicatedTerminal, TheEntrysReloadKeepsARepeatedNumber) {
  exsim::Table t = sim->GetTable("sftransfers");
  size_t firm = 0;
  for (const auto& row : t.rows)
    if (t.Value(row, "DIR") == "B" && t.Value(row, "PARTICIPANT") == "101") ++firm;
  ASSERT_GT(firm, 0u);
  for (const auto& row : std::vector<std::vector<AnsiString>>(t.rows))
    if (t.Value(row, "DIR") == "B" && t.Value(row, "PARTICIPANT") == "101") {
      t.rows.push_back(row);
      break;
    }
  sim->SetTable("sftransfers", exsim::TableText(t));
  TSFTransferInput* w = Entry(true);
  ASSERT_NE(w, nullptr);
  Declare(w, "100");
  ASSERT_EQ(LastBox(), "录入成功！");
  auto* list = qobject_cast<TSFTransferList*>(WindowManager->GetWindow(TInStockManage::Key));
  ASSERT_NE(list, nullptr);
  // The firm's rows, the repeated one and the new declaration.
  EXPECT_EQ(list->Grid->RowCount() - list->Grid->FirstDataRow, static_cast<int>(firm + 2));
  list->Button("btQuery")->click();
  EXPECT_EQ(list->Grid->RowCount() - list->Grid->FirstDataRow, static_cast<int>(firm + 1));
}

TEST_F(DedicatedAccounts, AccountQueriesTakeOneAccountOrNone) {
  struct Case {
    bool filings;
    const char* typed;
    const char* cmd;     // empty: refused
    size_t rows;
  } cases[] = {{true, nullptr, "3159~", 2},           {true, "", "3159~", 2},
               {true, "A101000002", "3159A101000002~", 1}, {true, " A10100000 ", "", 0},
               {false, nullptr, "3160~", 6},          {false, "A101000001", "3160A101000001~", 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cmd);
    TSFAccountQuery* w = c.filings ? static_cast<TSFAccountQuery*>(Make<TSFAccRegQuery>())
                                   : static_cast<TSFAccountQuery*>(Make<TSFAccHldQuery>());
    if (c.typed) w->ACCOUNT->SetText(c.typed);
    const size_t before = sim->TradersRequests().size();
    (*quiet)->Clear();
    w->Button("BtnQuery")->click();
    if (!*c.cmd) {
      EXPECT_EQ(sim->TradersRequests().size(), before);
      EXPECT_EQ(LastBox(), "请输入10位账户号码!");
      continue;
    }
    ASSERT_EQ(sim->TradersRequests().size(), before + 1);
    EXPECT_EQ(sim->TradersRequests().back().cmd, c.cmd);
    EXPECT_EQ(w->Grid->IsEmpty() ? 0u : static_cast<size_t>(w->Grid->RowCount() - 1), c.rows);
  }
  // Rows of one firm all show (no key column), a record of another field count none, values as sent.
  sim->SetTable("sfaccreg",
                "COMPANYID~COMPANYNAME~TZZNAME~DIR~ACCOUNTID~FIRMID~ACCOUNTNAME~SPECIALACCOUNTID~SFFIRM~SFACCNAME~"
                "PPCOMPANY~NAME~PHONE~ADDRESS~LEVERLIMIT~PAWNEENAME~WTNAME~PRODMANAGENAME~ZCNAME\n"
                "101~甲&<乙>~a~B~A101000001~11001~n~A101000001~11001~s~p~n~1~a~l~p~w~m~z\n"
                "101~甲~a~B~A101000001~11001~n~A101000001~11001~s~p~n~1~a~l~p~w~m~z\n");
  auto* w = Make<TSFAccRegQuery>();
  w->Button("BtnQuery")->click();
  EXPECT_EQ(Column(w->Grid, 2), (std::vector<AnsiString>{"甲", "甲&<乙>"}));
  // A "~" in the account is refused before anything is sent.
  const size_t before = sim->TradersRequests().size();
  w->ACCOUNT->SetText("A1~1000001");
  w->Button("BtnQuery")->click();
  EXPECT_EQ(sim->TradersRequests().size(), before);
}

}  // namespace
