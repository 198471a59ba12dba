// The custody-transfer list (3079) with its cancellation (1080) and the entry its 新增 opens
// (1078), and the pledge-bond storage declarations of own (1018) and client (1079) accounts,
// through their windows opened from the menu of a logged-in terminal.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

#include <algorithm>
#include <string>
#include <vector>

#include "SecurityInfo.h"
#include "ServletPaths.h"
#include "XmlDom.h"
#include "bond_terminal.h"
#include "frmCustomerStoreForm.h"
#include "frmStoreForm.h"
#include "frmTrusteeshipForm.h"
#include "frmTrusteeshipManageForm.h"
#include "grid_input.h"
#include "menu_windows.h"
#include "other_trader.h"
#include "post_as.h"
#include "tables.h"
#include "trader_input.h"

namespace {

class CustodyDeclare : public BondTerminalTest {
 protected:
  void SetUp() override {
    BondTerminalTest::SetUp();
    LogIn("zuser", "zpass");
  }
  TTrusteeshipManageForm* OpenList() { return Open<TTrusteeshipManageForm>("BJZTG", TTrusteeshipManageForm::Key.c_str()); }
  TTrusteeshipForm* OpenEntry() {
    TTrusteeshipManageForm* list = OpenList();
    if (!list || !Press(list, "btnNew")) return nullptr;
    return Window<TTrusteeshipForm>(TTrusteeshipForm::Key.c_str());
  }
  TStoreForm* OpenOwn() { return Open<TStoreForm>("BJCRK", TStoreForm::Key.c_str()); }
  TCustomerStoreForm* OpenClient() { return Open<TCustomerStoreForm>("BJKHZYQCRK", TCustomerStoreForm::Key.c_str()); }
  // The custody transfers of the exchange's day, as the test states them.
  void Transfers(const std::vector<AnsiString>& rows) {
    AnsiString text = "DATE~PRODUCTID~BONDID~BOND_NAME~VOLUMN~ACCOUNTID~FIRMID~ORDERNO~MEMO~TREADERID~PARTICIPANT\n";
    for (const AnsiString& r : rows) text += r + "\n";
    sim->SetTable("trusteeships", text);
  }
  // The scenario's securities that trade or are suspended, but for the products left out, by
  // code (with their names, as "code  name").
  std::vector<AnsiString> Securities(const std::vector<AnsiString>& leftOut, bool named) const {
    std::vector<AnsiString> out;
    for (const auto& s : sim->scenario().securities)
      if ((s[4] == "N" || s[4] == "S") && std::find(leftOut.begin(), leftOut.end(), s[2]) == leftOut.end())
        out.push_back(named ? s[0] + "  " + s[1] : s[0]);
    return out;
  }
  // The firm's administrator (xuser) leaves the trader T10101 the account A101000002 at unit
  // 11002 alone, through his own session.
  void AdministratorLeavesTheSecondAccountOnly() { AdministratorAssigns("xuser", "T10101~11002~A101000002"); }
  size_t Sent(const char* cmd) const { return sim->RequestsOf(cmd).size(); }
};

// The list loads at opening; a duplicate number shows once and markup characters are shown as
// typed; the other participant's transfers are not listed.
TEST_F(CustodyDeclare, ListShowsTheOwnTransfers) {
  Transfers({"20240103~01~019001~国债<&>~100~A101000001~11001~700001~Z0000000001~T10101~101",
             "20240103~01~019001~重复~200~A101000001~11001~700001~Z0000000001~T10101~101",
             "20240103~03~122001~24电力01~300~A101000002~11002~700002~Z0000000002~T10101~101",
             "20240103~02~130001~他人~400~B102000001~12001~700003~Z0000000003~T10201~102"});
  TTrusteeshipManageForm* list = OpenList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->Caption(), "转托管");
  EXPECT_EQ(LastSent("3079"), "3079101");
  ASSERT_EQ(list->Grid->ShownCount, 2);
  const int first = gridinput::RowOfField(list->Grid, "ORDERNO", "700001");
  EXPECT_EQ(Shown(list->Grid, "BOND_NAME", first), "国债<&>");
  EXPECT_EQ(Shown(list->Grid, "VOLUMN", first), "100");
  EXPECT_EQ(Shown(list->Grid, "VOLUMN", gridinput::RowOfField(list->Grid, "ORDERNO", "700002")), "300");
  Transfers({});
  ASSERT_TRUE(Press(list, "btQuery"));
  EXPECT_TRUE(list->Grid->IsEmpty());
  for (const auto& b : quiet->Boxes()) ADD_FAILURE() << b.text;
}

// Cancelling asks first, sends code~number of the clicked transfer and drops its row; on an
// empty grid it asks for a selection even after an earlier one.
TEST_F(CustodyDeclare, CancelTheSelectedTransfer) {
  TTrusteeshipManageForm* list = OpenList();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->Grid->ShownCount, 2);  // the scenario's 700001 and 700002 of 101
  EXPECT_EQ(PressAnswering(list, "btDel", {QMessageBox::Ok}), std::vector<AnsiString>{"请选择一条数据！"});
  ASSERT_TRUE(gridinput::ClickKey(list->Grid, "700002"));
  EXPECT_EQ(PressAnswering(list, "btDel", {QMessageBox::Cancel}), std::vector<AnsiString>{"是否要撤销该条数据？"});
  EXPECT_EQ(Sent("1080"), 0u);
  EXPECT_EQ(PressAnswering(list, "btDel", {QMessageBox::Ok, QMessageBox::Ok}),
            (std::vector<AnsiString>{"是否要撤销该条数据？", "撤销成功！"}));
  ASSERT_EQ(Sent("1080"), 1u);
  EXPECT_EQ(sim->RequestsOf("1080").back().msg, "122001~700002");
  EXPECT_EQ(list->Grid->ShownCount, 1);
  // The list asked again shows every transfer but the cancelled one.
  ASSERT_TRUE(Press(list, "btQuery"));
  EXPECT_EQ(list->Grid->ShownCount, 1);
  EXPECT_EQ(gridinput::RowOfField(list->Grid, "ORDERNO", "700002"), -1);
  EXPECT_GE(gridinput::RowOfField(list->Grid, "ORDERNO", "700001"), 0);
  Transfers({});
  ASSERT_TRUE(Press(list, "btQuery"));
  EXPECT_EQ(PressAnswering(list, "btDel", {QMessageBox::Ok}), std::vector<AnsiString>{"请选择一条数据！"});
  EXPECT_EQ(Sent("1080"), 1u);
}

// The security information is offered over a filled security-name cell of a data row only, and
// names the security of the row under the pointer, not the selected one.
TEST_F(CustodyDeclare, SecurityInformationOverTheNameOnly) {
  TTrusteeshipManageForm* list = OpenList();
  ASSERT_NE(list, nullptr);
  const int name = GridColumnOfField(list->Grid, "BOND_NAME");
  EXPECT_EQ(name, 4);
  struct Case {
    int col, row;
    bool offered;
  } cases[] = {{name, 1, true}, {name, 0, false}, {GridColumnOfField(list->Grid, "BONDID"), 1, false}, {name, 3, false}};
  for (const Case& c : cases) {
    if (c.row == 0) gridinput::PointAtTitle(list->Grid, c.col);
    else if (c.row < list->Grid->RowCount()) gridinput::PointAt(list->Grid, c.col, c.row);
    else gridinput::PointBelowRows(list->Grid, c.col);
    EXPECT_EQ(list->BondInfoOffered(), c.offered) << c.col << "," << c.row;
  }
  RegisterSecurityInfoWindow([] { return new QWidget(); }, [](QWidget*, const AnsiString&) {});
  gridinput::ClickRow(list->Grid, 2);
  gridinput::ContextMenuAt(list->Grid, name, 1);
  ASSERT_TRUE(list->BondInfoOffered());
  const size_t asked = sim->RequestsStartingWith("3043").size();
  ASSERT_TRUE(traderinput::ChooseInPopup(QStringLiteral("证券信息")));
  const std::vector<exsim::Request> sent = sim->RequestsStartingWith("3043");
  ASSERT_EQ(sent.size(), asked + 1);
  EXPECT_EQ(sent.back().cmd, "3043" + Field(list->Grid, 1, "BONDID"));
  delete WindowManager->GetWindow(kSecurityInfoKey);
  RegisterSecurityInfoWindow({}, {});
}

// The entry's pick list and checks in their order, each typed over a valid entry; nothing is
// sent on a refusal.
TEST_F(CustodyDeclare, TransferEntryChecks) {
  TTrusteeshipForm* entry = OpenEntry();
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->PickList(), Securities({"05", "10", "11", "12", "23"}, true));
  struct Case {
    const char *code, *qty, *account, *unit, *bank, *message;  // code: typed over the chosen one
  } cases[] = {
      {"", " ", "A101000001", "", "Z0000000001", "请输入托管数量！"},
      {"", "1a", "A101000001", "", "Z0000000001", "1a不是正确的数值！"},
      {"", "0", "A101000001", "", "Z0000000001", "托管数量必须是在0-10亿之间"},
      {"", "1000000000", "A101000001", "", "Z0000000001", "托管数量必须是在0-10亿之间"},
      {"", "1", " ", "", "Z0000000001", "请输入证券账户！"},
      {"", "1", "A10100000", "", "Z0000000001", "证券账户长度必须为10位！"},
      {"", "1", "a101000001", "", "Z0000000001", "证券账户第一位必须是大写字母！"},
      {"", "1", "A10100000X", "", "Z0000000001", "证券账户后9位必须是数字！"},
      {"", "1", "A101000001", "1100", "Z0000000001", "交易单元号长度必须为5位！"},
      {"", "1", "A101000001", "1100A", "Z0000000001", "交易单元号必须是数字！"},
      {"", "1", "A101000001", "", " ", "请输入银行间托管账号！"},
      {"", "1", "A101000001", "", "Z000000001 ", "银行间托管账号应该为数字或者字母！"},
      {"", "1", "A101000001", "", "Z000000001", "银行间托管账号应该为11位"},
      {"019999", "1", "A101000001", "", "Z0000000001", "证券代码输入错误,请重新选择！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Choose(entry->BONDID, "019001");
    if (*c.code) {
      Type(entry->BONDID->lineEdit(), c.code);
      if (QWidget* dropped = QApplication::activePopupWidget()) QTest::keyClick(dropped, Qt::Key_Escape);
    }
    Type(entry->QTY, c.qty);
    Type(entry->ACCOUNTID, c.account);
    Type(entry->FIRMID, c.unit);
    Type(entry->Dsc, c.bank);
    ScopedMessageRecorder boxes;
    EXPECT_TRUE(traderinput::Click(entry->btn_commit));
    EXPECT_EQ(Sent("1078"), 0u);
    EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{c.message});
  }
  EXPECT_TRUE(TTrusteeshipForm::IsAlphaNumeric(""));
  EXPECT_FALSE(TTrusteeshipForm::IsAlphaNumeric("A 1"));
}

// A declaration without a unit sends the untrimmed interbank account last after "~S", closes
// the entry and shows and reloads the list with the new transfer; a refused one keeps the
// entry open with its input.
TEST_F(CustodyDeclare, TransferDeclarationReloadsTheList) {
  TTrusteeshipForm* entry = OpenEntry();
  ASSERT_NE(entry, nullptr);
  Choose(entry->BONDID, "122001");
  Type(entry->QTY, " 999999999 ");
  Type(entry->ACCOUNTID, "A101000009");  // not the trader's
  Type(entry->Dsc, "Z0000000009");
  {
    ScopedMessageRecorder boxes;
    EXPECT_TRUE(traderinput::Click(entry->btn_commit));
    ASSERT_EQ(Sent("1078"), 1u);
    EXPECT_EQ(sim->RequestsOf("1078").back().msg, "122001~999999999~A101000009~~S~Z0000000009");
    ASSERT_EQ(boxes->Boxes().size(), 1u);
    EXPECT_NE(boxes->Boxes()[0].text.find("账户不存在"), AnsiString::npos);
    EXPECT_EQ(Window<TTrusteeshipForm>(TTrusteeshipForm::Key.c_str()), entry);
  }
  Type(entry->ACCOUNTID, "A101000002");
  const size_t loads = sim->RequestsOf("3079101").size();
  EXPECT_EQ(Commit(entry), std::vector<AnsiString>{"录入成功！"});
  EXPECT_EQ(sim->RequestsOf("1078").back().msg, "122001~999999999~A101000002~~S~Z0000000009");
  EXPECT_EQ(sim->RequestsOf("3079101").size(), loads + 1);
  EXPECT_EQ(SentText("3079101"), "zuser");
  auto* list = Window<TTrusteeshipManageForm>(TTrusteeshipManageForm::Key.c_str());
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->Grid->ShownCount, 3);  // the scenario's two of 101 and the new one
  const int row = gridinput::RowOfField(list->Grid, "ORDERNO", "700004");  // after the scenario's last, 700003
  ASSERT_GE(row, 0);
  EXPECT_EQ(Shown(list->Grid, "BONDID", row), "122001");
  EXPECT_EQ(Shown(list->Grid, "VOLUMN", row), "999999999");
  EXPECT_EQ(Shown(list->Grid, "ACCOUNTID", row), "A101000002");
}

// The own-account window: the pick list without product 12, the trader's accounts with the
// default one chosen and the seat of the chosen account; once the firm's administrator took
// the default account away, the next login chooses none and the first check refuses.
TEST_F(CustodyDeclare, OwnStorageAccountsAndSeats) {
  TStoreForm* w = OpenOwn();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Caption(), "质押券出入库");
  std::vector<AnsiString> codes = Securities({"05", "10", "11", "12", "23"}, false);
  std::sort(codes.begin(), codes.end());
  EXPECT_EQ(w->BONDID->Items.Strings(), codes);
  EXPECT_EQ(w->ACCOUNTID->Items.Strings(), (std::vector<AnsiString>{"A101000001", "A101000002"}));
  EXPECT_EQ(w->ACCOUNTID->Text(), "A101000001");  // zuser's default
  EXPECT_EQ(w->FIRMID->Text(), "11001");
  Choose(w->ACCOUNTID, "A101000002");
  EXPECT_EQ(w->FIRMID->Text(), "11002");
  Choose(w->ACCOUNTID, "A101000001");
  EXPECT_EQ(w->FIRMID->Text(), "11001");

  AdministratorLeavesTheSecondAccountOnly();
  LogOut();
  LogIn("zuser", "zpass");
  TStoreForm* other = OpenOwn();
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->ACCOUNTID->Items.Strings(), std::vector<AnsiString>{"A101000002"});
  EXPECT_EQ(other->ACCOUNTID->ItemIndex(), -1);
  EXPECT_EQ(other->FIRMID->Text(), "");
  Choose(other->BONDID, "019001");
  Type(other->QTY, "5");
  ScopedMessageRecorder boxes;
  EXPECT_TRUE(traderinput::Click(other->btn_commit));
  EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{"请选择账户！"});
  EXPECT_EQ(Sent("1018"), 0u);
}

// The checks of both windows as one table, in their order; a choice not yet made stays unmade.
TEST_F(CustodyDeclare, StorageChecks) {
  TStoreForm* own = OpenOwn();
  TCustomerStoreForm* client = OpenClient();
  ASSERT_NE(own, nullptr);
  ASSERT_NE(client, nullptr);
  EXPECT_EQ(client->Caption(), "客户质押券出入库");
  std::vector<AnsiString> codes = Securities({"05", "10", "11", "23"}, false);
  std::sort(codes.begin(), codes.end());
  EXPECT_EQ(client->BONDID->Items.Strings(), codes);
  // the firm's trading units (firmaccounts of 101), once each
  EXPECT_EQ(client->SELL_FIRM->Items.Strings(), (std::vector<AnsiString>{"11001", "11002", "11003"}));
  struct Case {
    bool clientWindow;
    const char* security;  // "": not chosen
    const char *qty, *account;
    const char* dir;  // "": not chosen
    const char* unit;  // "": not chosen
    const char* message;
  } cases[] = {
      {false, "", "1", "", "", "", "请选择证券代码！"},
      {false, "019001", "  ", "", "", "", "请输入成交数量！"},
      {false, "019001", "1.5", "", "", "", "请选择出入库！"},
      {false, "019001", "1.5", "", "出库", "", "1.5不是正确的数值！"},
      {false, "019001", "0", "", "出库", "", "成交数量必须是在0-10亿之间"},
      {false, "019001", "1000000000", "", "入库", "", "成交数量必须是在0-10亿之间"},
      {true, "019001", "1", " ", "", "", "请输入账户！"},
      {true, "019001", "1", "A12345678", "", "", "账户长度必须为10位"},
      {true, "019001", "1", "1234567890", "", "", "账户第一位必须是大写字母！"},
      {true, "019001", "1", "A1234567X9", "", "", "账户后9位必须是数字！"},
      {true, "019001", "1", "A-12345678", "", "", "账户后9位必须是数字！"},
      {true, "019001", "1", "A123456789", "", "", "请选择出入库！"},
      {true, "019001", "1", "A123456789", "出库", "", "请选择交易单元号！"},
      {true, "019001", "x", "A123456789", "出库", "11001", "X不是正确的数值！"},  // typed in upper case
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    TStoreEntryForm* w = c.clientWindow ? static_cast<TStoreEntryForm*>(client) : own;
    if (*c.security) Choose(w->BONDID, c.security);
    Type(w->QTY, c.qty);
    if (*c.dir) Choose(w->DIR, c.dir);
    if (c.clientWindow) {
      Type(client->SELL_ACCOUNT, c.account);
      if (*c.unit) Choose(client->SELL_FIRM, c.unit);
    }
    ScopedMessageRecorder boxes;
    EXPECT_TRUE(traderinput::Click(w->btn_commit));
    EXPECT_EQ(Sent("1018") + Sent("1079"), 0u);
    EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{c.message});
  }
}

// The declarations: the fields by name with the quantity as typed, then "~B" for 出库 and "~S"
// for 入库; a refusal keeps the window open (an account the firm's administrator has taken away
// since the login), a success closes it.
TEST_F(CustodyDeclare, StorageDeclarations) {
  TStoreForm* own = OpenOwn();
  ASSERT_NE(own, nullptr);
  AdministratorLeavesTheSecondAccountOnly();
  Choose(own->BONDID, "019001");
  Type(own->QTY, " 20");
  Choose(own->DIR, "出库");
  {
    ScopedMessageRecorder boxes;
    EXPECT_TRUE(traderinput::Click(own->btn_commit));
    ASSERT_EQ(Sent("1018"), 1u);
    EXPECT_EQ(sim->RequestsOf("1018").back().msg, "019001~ 20~A101000001~11001~B");
    ASSERT_EQ(boxes->Boxes().size(), 1u);
    EXPECT_NE(boxes->Boxes()[0].text.find("账户或席位不可用"), AnsiString::npos);
    EXPECT_EQ(Window<TStoreForm>(TStoreForm::Key.c_str()), own);
  }
  Choose(own->ACCOUNTID, "A101000002");
  Choose(own->DIR, "入库");
  EXPECT_EQ(Commit(own), std::vector<AnsiString>{"录入成功！"});
  EXPECT_EQ(sim->RequestsOf("1018").back().msg, "019001~ 20~A101000002~11002~S");
  EXPECT_EQ(Window<TStoreForm>(TStoreForm::Key.c_str()), nullptr);

  TCustomerStoreForm* client = OpenClient();
  ASSERT_NE(client, nullptr);
  EXPECT_EQ(LastSent("3036"), "3036101");
  Choose(client->BONDID, "122001");
  Type(client->QTY, "7");
  Type(client->SELL_ACCOUNT, "C123456789");
  Choose(client->SELL_FIRM, "11002");
  Choose(client->DIR, "出库");
  EXPECT_EQ(Commit(client), std::vector<AnsiString>{"录入成功！"});
  ASSERT_EQ(Sent("1079"), 1u);
  EXPECT_EQ(sim->RequestsOf("1079").back().msg, "122001~7~C123456789~11002~B");
  const exsim::Table clients = sim->GetTable("clientstore");
  EXPECT_EQ(clients.Value(clients.rows.back(), "ACCOUNTID"), "C123456789");
  EXPECT_EQ(clients.Value(clients.rows.back(), "QTY"), "7");
  EXPECT_EQ(clients.Value(clients.rows.back(), "DIR"), "B");
  const exsim::Table owns = sim->GetTable("pledgestore");
  EXPECT_EQ(owns.Value(owns.rows.back(), "ACCOUNTID"), "A101000002");
  EXPECT_EQ(owns.Value(owns.rows.back(), "QTY"), "20");
  EXPECT_EQ(owns.Value(owns.rows.back(), "DIR"), "S");
}

}  // namespace
