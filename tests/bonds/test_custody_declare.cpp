// The custody-transfer list (3079) with its cancellation (1080) and entry (1078), and the
// pledge-bond storage declarations of own (1018) and client (1079) accounts, through their
// windows against the exchange simulator.
#include <gtest/gtest.h>

#include <algorithm>

#include <memory>

#include "OpenWindow.h"
#include "SecurityInfo.h"
#include "bonds_fixture.h"
#include "frmCustomerStoreForm.h"
#include "frmStoreForm.h"
#include "frmTrusteeshipForm.h"
#include "frmTrusteeshipManageForm.h"
#include "menu_windows.h"
#include "tables.h"
#include "grid_input.h"
#include "trader_input.h"

namespace {

// code~name~product~category~status: the statuses N and S admitted, product 12 only for clients.
const char kCustodySecurities[] =
    "019001~24国债01~01~Y~N^122001~24电力01~03~N~S^R00007~回购~05~N~N^100001~三方~10~N~N^"
    "110001~CDS~11~N~N^120001~凭证~12~N~N^230001~CDX~23~N~N^130001~停牌~02~N~P";

class CustodyDeclare : public BondWindowTest {
 protected:
  void SetUp() override {
    BondWindowTest::SetUp();
    InitData.BondList() = kCustodySecurities;
  }
  void Close() override {
    for (const AnsiString& key : {TTrusteeshipManageForm::Key, TTrusteeshipForm::Key, TStoreForm::Key,
                                  TCustomerStoreForm::Key})
      if (WindowManager) delete WindowManager->GetWindow(key);
  }
  TTrusteeshipManageForm* OpenList() {
    return qobject_cast<TTrusteeshipManageForm*>(OpenOrActivateWindow(
        TTrusteeshipManageForm::Key, [] { return static_cast<QWidget*>(new TTrusteeshipManageForm()); }));
  }
  void Transfers(const std::vector<AnsiString>& rows) {
    AnsiString text = "DATE~PRODUCTID~BONDID~BOND_NAME~VOLUMN~ACCOUNTID~FIRMID~ORDERNO~MEMO~TREADERID~PARTICIPANT\n";
    for (const AnsiString& r : rows) text += r + "\n";
    sim->SetTable("trusteeships", text);
  }
  size_t Sent() { return sim->Requests().size(); }
};

// The list loads at creation; a duplicate number shows once and markup characters are shown
// as typed; the other participant's transfers are not listed.
TEST_F(CustodyDeclare, ListShowsTheOwnTransfers) {
  Transfers({"20240103~01~019001~国债<&>~100~A101000001~11001~700001~Z0000000001~T10101~101",
             "20240103~01~019001~重复~200~A101000001~11001~700001~Z0000000001~T10101~101",
             "20240103~03~122001~24电力01~300~A101000002~11002~700002~Z0000000002~T10101~101",
             "20240103~02~130001~他人~400~B102000001~12001~700003~Z0000000003~T10201~102"});
  TTrusteeshipManageForm* list = OpenList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->Caption(), "转托管");
  EXPECT_EQ(LastCmd(), "3079" + trader->participant);
  ASSERT_EQ(list->Grid->ShownCount, 2);
  EXPECT_EQ(GridCell(list->Grid, "BOND_NAME", 1), "国债<&>");
  EXPECT_EQ(GridCell(list->Grid, "VOLUMN", 1), "100");
  Transfers({});
  ClickButton(list, "btQuery");
  EXPECT_TRUE(list->Grid->IsEmpty());
  for (const auto& b : (*quiet)->Boxes()) ADD_FAILURE() << b.text;
}

// Cancelling asks first, sends code~number of the selected transfer and drops its row; on an
// empty grid it asks for a selection even after an earlier one.
TEST_F(CustodyDeclare, CancelTheSelectedTransfer) {
  TTrusteeshipManageForm* list = OpenList();
  ASSERT_EQ(list->Grid->ShownCount, 2);
  {
    ScopedMessageRecorder boxes;
    ClickButton(list, "btDel");
    EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{"请选择一条数据！"});
  }
  ASSERT_TRUE(gridinput::ClickKey(list->Grid, "700002"));
  {
    ScopedMessageRecorder boxes(MessageCancel);
    const size_t sent = Sent();
    ClickButton(list, "btDel");
    EXPECT_EQ(Sent(), sent);
  }
  ScopedMessageRecorder boxes;
  ClickButton(list, "btDel");
  EXPECT_EQ(Last().cmd, "1080");
  EXPECT_EQ(Last().msg, "122001~700002");
  EXPECT_EQ(Texts(boxes), (std::vector<AnsiString>{"是否要撤销该条数据？", "撤销成功！"}));
  EXPECT_EQ(list->Grid->ShownCount, 1);
  // The exchange keeps every transfer but the cancelled one.
  const exsim::Table kept = sim->GetTable("trusteeships");
  std::vector<AnsiString> numbers;
  for (const auto& row : kept.rows) numbers.push_back(kept.Value(row, "ORDERNO"));
  EXPECT_EQ(std::count(numbers.begin(), numbers.end(), "700002"), 0);
  EXPECT_EQ(std::count(numbers.begin(), numbers.end(), "700001"), 1);
  Transfers({});
  ClickButton(list, "btQuery");
  ScopedMessageRecorder empty;
  const size_t sent = Sent();
  ClickButton(list, "btDel");
  EXPECT_EQ(Texts(empty), std::vector<AnsiString>{"请选择一条数据！"});
  EXPECT_EQ(Sent(), sent);
}

// The security information is offered over a filled security-name cell of a data row only.
TEST_F(CustodyDeclare, SecurityInformationOverTheNameOnly) {
  TTrusteeshipManageForm* list = OpenList();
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
  // The pop-up names the security of the row under the pointer, not the selected one.
  RegisterSecurityInfoWindow([] { return new QWidget(); }, [](QWidget*, const AnsiString&) {});
  ASSERT_TRUE(gridinput::ClickKey(list->Grid, GetRootAttribute(list->Grid->RowRecord(2), "ORDERNO", "")));
  gridinput::ContextMenuAt(list->Grid, name, 1);
  ASSERT_TRUE(list->BondInfoOffered());
  sim->ClearRequests();
  list->BondInfo->trigger();
  list->PopupMenu1->hide();
  EXPECT_EQ(sim->RequestsOf("3043" + GetRootAttribute(list->Grid->RowRecord(1), "BONDID", "")).size(), 1u);
}

// The entry's pick list and checks in their order; nothing is sent on a refusal.
TEST_F(CustodyDeclare, TransferEntryChecks) {
  auto entry = std::make_unique<TTrusteeshipForm>();
  EXPECT_EQ(entry->PickList(), (std::vector<AnsiString>{"019001  24国债01", "122001  24电力01"}));
  struct Case {
    int item;
    const char *code, *qty, *account, *unit, *bank, *message;
  } cases[] = {
      {-1, "019001  24国债01", "1", "A101000001", "", "Z0000000001", "请选择证券代码！"},
      {0, "", " ", "A101000001", "", "Z0000000001", "请输入托管数量！"},
      {0, "", "1a", "A101000001", "", "Z0000000001", "1a不是正确的数值！"},
      {0, "", "0", "A101000001", "", "Z0000000001", "托管数量必须是在0-10亿之间"},
      {0, "", "1000000000", "A101000001", "", "Z0000000001", "托管数量必须是在0-10亿之间"},
      {0, "", "1", " ", "", "Z0000000001", "请输入证券账户！"},
      {0, "", "1", "A10100000", "", "Z0000000001", "证券账户长度必须为10位！"},
      {0, "", "1", "a101000001", "", "Z0000000001", "证券账户第一位必须是大写字母！"},
      {0, "", "1", "A10100000X", "", "Z0000000001", "证券账户后9位必须是数字！"},
      {0, "", "1", "A101000001", "1100", "Z0000000001", "交易单元号长度必须为5位！"},
      {0, "", "1", "A101000001", "1100A", "Z0000000001", "交易单元号必须是数字！"},
      {0, "", "1", "A101000001", "", " ", "请输入银行间托管账号！"},
      {0, "", "1", "A101000001", "", "Z000000001 ", "银行间托管账号应该为数字或者字母！"},
      {0, "", "1", "A101000001", "", "Z000000001", "银行间托管账号应该为11位"},
      {0, "019001", "1", "A101000001", "", "Z0000000001", "证券代码输入错误,请重新选择！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    entry->BONDID->SetItemIndex(c.item);
    if (*c.code) entry->BONDID->SetText(c.code);
    entry->QTY->SetText(c.qty);
    entry->ACCOUNTID->SetText(c.account);
    entry->FIRMID->SetText(c.unit);
    entry->Dsc->SetText(c.bank);
    ScopedMessageRecorder boxes;
    const size_t sent = Sent();
    EXPECT_TRUE(traderinput::Click(entry->btn_commit));
    EXPECT_EQ(Sent(), sent);
    EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{c.message});
  }
  EXPECT_TRUE(TTrusteeshipForm::IsAlphaNumeric(""));
  EXPECT_FALSE(TTrusteeshipForm::IsAlphaNumeric("A 1"));
}

// A declaration without a unit sends the untrimmed interbank account last after "~S", closes
// the entry and shows and reloads the list with the new transfer; a refused one keeps the
// entry open with its input.
TEST_F(CustodyDeclare, TransferDeclarationReloadsTheList) {
  TTrusteeshipForm* entry = qobject_cast<TTrusteeshipForm*>(
      OpenOrActivateWindow(TTrusteeshipForm::Key, [] { return static_cast<QWidget*>(new TTrusteeshipForm()); }));
  ASSERT_NE(entry, nullptr);
  entry->BONDID->SetItemIndex(1);
  entry->QTY->SetText(" 999999999 ");
  entry->ACCOUNTID->SetText("A101000009");  // not the trader's
  entry->Dsc->SetText("Z0000000009");
  {
    ScopedMessageRecorder boxes;
    EXPECT_TRUE(traderinput::Click(entry->btn_commit));
    EXPECT_EQ(Last().msg, "122001~999999999~A101000009~~S~Z0000000009");
    ASSERT_EQ(boxes->Boxes().size(), 1u);
    EXPECT_NE(boxes->Boxes()[0].text.find("账户不存在"), AnsiString::npos);
    EXPECT_EQ(WindowManager->GetWindow(TTrusteeshipForm::Key), entry);
  }
  entry->ACCOUNTID->SetText("A101000002");
  ScopedMessageRecorder boxes;
  EXPECT_TRUE(traderinput::Click(entry->btn_commit));
  EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{"录入成功！"});
  const auto requests = sim->Requests();
  ASSERT_GE(requests.size(), 2u);
  EXPECT_EQ(requests[requests.size() - 1].cmd, "3079" + trader->participant);
  auto* list = qobject_cast<TTrusteeshipManageForm*>(WindowManager->GetWindow(TTrusteeshipManageForm::Key));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->Grid->ShownCount, 3);
  EXPECT_TRUE(gridinput::ClickKey(list->Grid, "700004"));
  EXPECT_EQ(GridCell(list->Grid, "VOLUMN", list->Grid->SelectedRow), "999999999");
}

// The own-account window: the pick list without product 12, the seat of the chosen account.
TEST_F(CustodyDeclare, OwnStorageAccountsAndSeats) {
  InitData.AccountList() = "A101000002~11002^A101000001~11001^A101000003~";
  InitData.DefaultAccount() = " A101000002 ";
  auto w = std::make_unique<TStoreForm>();
  EXPECT_EQ(w->Caption(), "质押券出入库");
  EXPECT_EQ(w->BONDID->Items.Strings(), (std::vector<AnsiString>{"019001", "122001"}));
  EXPECT_EQ(w->ACCOUNTID->Text(), "A101000002");
  EXPECT_EQ(w->FIRMID->Text(), "11002");
  w->ACCOUNTID->SetItemIndex(w->ACCOUNTID->Items.IndexOf("A101000003"));
  EXPECT_EQ(w->FIRMID->Text(), "");
  w->ACCOUNTID->SetItemIndex(w->ACCOUNTID->Items.IndexOf("A101000001"));
  EXPECT_EQ(w->FIRMID->Text(), "11001");
  // A default account that is not among them selects none and the first check refuses.
  InitData.DefaultAccount() = "A101000009";
  auto other = std::make_unique<TStoreForm>();
  EXPECT_EQ(other->ACCOUNTID->ItemIndex(), -1);
  EXPECT_EQ(other->FIRMID->Text(), "");
  other->BONDID->SetItemIndex(0);
  other->QTY->SetText("5");
  ScopedMessageRecorder boxes;
  EXPECT_TRUE(traderinput::Click(other->btn_commit));
  EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{"请选择账户！"});
  InitData.DefaultAccount() = "";
  auto first = std::make_unique<TStoreForm>();
  EXPECT_EQ(first->ACCOUNTID->Text(), "A101000001");  // the first in text order
}

// The checks of both windows as one table, in their order.
TEST_F(CustodyDeclare, StorageChecks) {
  InitData.AccountList() = "A101000001~11001";
  auto own = std::make_unique<TStoreForm>();
  auto client = std::make_unique<TCustomerStoreForm>();
  EXPECT_EQ(client->Caption(), "客户质押券出入库");
  EXPECT_EQ(client->BONDID->Items.Strings(), (std::vector<AnsiString>{"019001", "120001", "122001"}));
  EXPECT_EQ(client->SELL_FIRM->Items.Strings(), (std::vector<AnsiString>{"11001", "11002", "11003"}));
  struct Case {
    bool clientWindow;
    int security;
    const char *qty, *account;
    int dir, unit;
    const char* message;
  } cases[] = {
      {false, -1, "1", "", 0, 0, "请选择证券代码！"},
      {false, 0, "  ", "", 0, 0, "请输入成交数量！"},
      {false, 0, "1.5", "", -1, 0, "请选择出入库！"},
      {false, 0, "1.5", "", 0, 0, "1.5不是正确的数值！"},
      {false, 0, "0", "", 0, 0, "成交数量必须是在0-10亿之间"},
      {false, 0, "1000000000", "", 1, 0, "成交数量必须是在0-10亿之间"},
      {true, 0, "1", " ", 0, 0, "请输入账户！"},
      {true, 0, "1", "A12345678", 0, 0, "账户长度必须为10位"},
      {true, 0, "1", "1234567890", 0, 0, "账户第一位必须是大写字母！"},
      {true, 0, "1", "A1234567X9", 0, 0, "账户后9位必须是数字！"},
      {true, 0, "1", "A-12345678", 0, 0, "账户后9位必须是数字！"},
      {true, 0, "1", "A123456789", -1, 0, "请选择出入库！"},
      {true, 0, "1", "A123456789", 0, -1, "请选择交易单元号！"},
      {true, 0, "x", "A123456789", 0, 0, "X不是正确的数值！"},  // typed in upper case
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    TStoreEntryForm* w = c.clientWindow ? static_cast<TStoreEntryForm*>(client.get()) : own.get();
    w->BONDID->SetItemIndex(c.security);
    w->QTY->SetText(c.qty);
    w->DIR->SetItemIndex(c.dir);
    if (c.clientWindow) {
      client->SELL_ACCOUNT->SetText(c.account);
      client->SELL_FIRM->SetItemIndex(c.unit);
    }
    ScopedMessageRecorder boxes;
    const size_t sent = Sent();
    EXPECT_TRUE(traderinput::Click(w->btn_commit));
    EXPECT_EQ(Sent(), sent);
    EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{c.message});
  }
}

// The declarations: the fields by name with the quantity as typed, then "~B" for 出库 and
// "~S" for 入库; a success closes the window, a refusal keeps it open.
TEST_F(CustodyDeclare, StorageDeclarations) {
  InitData.AccountList() = "A101000001~11001^A101000002~";
  InitData.DefaultAccount() = "A101000002";
  TStoreForm* own = qobject_cast<TStoreForm*>(
      OpenOrActivateWindow(TStoreForm::Key, [] { return static_cast<QWidget*>(new TStoreForm()); }));
  ASSERT_NE(own, nullptr);
  own->BONDID->SetItemIndex(0);
  own->QTY->SetText(" 20");
  own->DIR->SetItemIndex(0);
  {
    ScopedMessageRecorder boxes;
    EXPECT_TRUE(traderinput::Click(own->btn_commit));  // the account has no seat: the server refuses
    EXPECT_EQ(Last().cmd, "1018");
    EXPECT_EQ(Last().msg, "019001~ 20~A101000002~~B");
    EXPECT_EQ(boxes->Boxes().size(), 1u);
    EXPECT_EQ(WindowManager->GetWindow(TStoreForm::Key), own);
  }
  own->ACCOUNTID->SetItemIndex(own->ACCOUNTID->Items.IndexOf("A101000001"));
  own->DIR->SetItemIndex(1);
  {
    ScopedMessageRecorder boxes;
    EXPECT_TRUE(traderinput::Click(own->btn_commit));
    EXPECT_EQ(Last().msg, "019001~ 20~A101000001~11001~S");
    EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{"录入成功！"});
  }
  EXPECT_EQ(LastCmd(), "1018");

  TCustomerStoreForm* client = qobject_cast<TCustomerStoreForm*>(OpenOrActivateWindow(
      TCustomerStoreForm::Key, [] { return static_cast<QWidget*>(new TCustomerStoreForm()); }));
  ASSERT_NE(client, nullptr);
  EXPECT_EQ(LastCmd(), "3036" + trader->participant);
  client->BONDID->SetItemIndex(client->BONDID->Items.IndexOf("122001"));
  client->QTY->SetText("7");
  client->SELL_ACCOUNT->SetText("C123456789");
  client->SELL_FIRM->SetItemIndex(1);
  client->DIR->SetItemIndex(0);
  ScopedMessageRecorder boxes;
  EXPECT_TRUE(traderinput::Click(client->btn_commit));
  EXPECT_EQ(Last().cmd, "1079");
  EXPECT_EQ(Last().msg, "122001~7~C123456789~11002~B");
  EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{"录入成功！"});
  const exsim::Table clients = sim->GetTable("clientstore");
  EXPECT_EQ(clients.Value(clients.rows.back(), "ACCOUNTID"), "C123456789");
  EXPECT_EQ(clients.Value(clients.rows.back(), "DIR"), "B");
  const exsim::Table owns = sim->GetTable("pledgestore");
  EXPECT_EQ(owns.Value(owns.rows.back(), "ACCOUNTID"), "A101000001");
  EXPECT_EQ(owns.Value(owns.rows.back(), "DIR"), "S");
}

}  // namespace
