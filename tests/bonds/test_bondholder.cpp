// The bondholder declarations through their windows, against the exchange simulator: the eight
// list windows (their queries, rows, withdrawal) and entry windows (checks, declarations, the
// list brought up afterwards).
#include <gtest/gtest.h>

#include <memory>

#include "HttpParameter.h"
#include "bond_terminal.h"
#include "other_trader.h"
#include "bonds_fixture.h"
#include "boxes.h"
#include "frmBondholderInput.h"
#include "frmBondholderManage.h"
#include "frmBondholderQuery.h"
#include "XmlDom.h"
#include "XmlGrid.h"
#include "grid_input.h"
#include "trader_input.h"

namespace {

const char kBondholderSecurities[] =
    "127001~24回售债01~03~N~N~2029-01-02~3.25~100~127001A~A~1~1~~~182001~100.000~N~3.10~3.20~~100.00~~^"
    "128001~24转债01~03~N~N~2029-01-02~1.50~100~128001A~A~1~1~~~~~N~3.10~3.20~~100.00~191001~12.345^"
    "132001~24可交换01~03~N~S~2029-01-02~1.20~100~132001A~A~1~1~137001~15.5~~~N~3.10~3.20~~100.00~~^"
    "019001~24国债01~01~Y~N~2029-01-02~3.25~100~019001A~A~1~1~~~~~N~3.10~3.20~~100.00~~^"
    "055001~协议回购~05~N~N~^"
    "019009~停牌债~01~Y~P~";

class Bondholder : public BondWindowTest {
 protected:
  Bondholder() { onTradingDay = true; }
  void SetUp() override {
    BondWindowTest::SetUp();
    InitData.TraderInfo() = trader->id + "~" + trader->name + "~Z";
    InitData.BondList() = kBondholderSecurities;
    InitData.AccountList() = "A101000002~11002^A101000001~11001";
    InitData.DefaultAccount() = "A101000001";
  }
  void Close() override {
    if (!WindowManager) return;
    for (const BondholderVariant& v : BondholderVariants())
      for (const AnsiString& key : {v.listKey, v.inputKey}) delete WindowManager->GetWindow(key);
  }
  size_t Sent() { return sim->Requests().size(); }
  static TBondholderManage* List(const AnsiString& key) {
    return qobject_cast<TBondholderManage*>(WindowManager ? WindowManager->GetWindow(key) : nullptr);
  }
  TBondholderInput* Entry(const BondholderVariant& v) {
    auto* w = qobject_cast<TBondholderInput*>(
        OpenOrActivateWindow(v.inputKey, [key = v.inputKey] { return CreateBondholderInput(key); }));
    return w;
  }
  // Fills an entry with a declaration that passes the checks.
  static void FillValid(TBondholderInput* e) {
    const BondholderVariant& v = e->Variant();
    const char* bond = v.kind == BondholderKind::Conversion ? "128001  24转债01"
                       : v.kind == BondholderKind::Exchange ? "132001  24可交换01"
                                                            : "127001  24回售债01";
    // Chosen afresh, so that the security's code and price are shown again.
    e->BONDID->SetItemIndex(-1);
    e->BONDID->SetItemIndex(e->BONDID->Items.IndexOf(bond));
    e->QTY->SetText("10");
    if (e->AccountEdit) {
      e->AccountEdit->SetText("a101000001");
      e->FIRMID->SetText("11001");
    } else {
      e->AccountBox->SetItemIndex(e->AccountBox->Items.IndexOf("A101000002"));
    }
    if (v.kind == BondholderKind::PutBackCancel && !v.cp) e->edtHSCode->SetText("182001");
  }
};

// The bondholder windows of a logged-in terminal, reached from its menu.
class BondholderFlow : public BondTerminalTest {};

// Each list, opened from the menu: the member side loads itself when made and again on the
// menu's refresh, the CP twin only on the refresh; the query names the participant; rows come
// as the server sent them.
TEST_F(BondholderFlow, ListsFromTheMenuQueryTheirKindAndShowTheRows) {
  LogIn("zuser", "zpass");
  struct Case {
    const char *menu, *key, *cmd;
    int rows;
  } cases[] = {
      {"HSSTOCKQUOTE", "HSStockManage", "3135101", 2},
      {"HSSTOCKQUOTECP", "HSStockManageCP", "3135101", 2},
      {"HSCANCELSTOCKQUOTE", "HSCancelStockManage", "3166101", 1},
      {"HSCANCELSTOCKQUOTECP", "HSCancelStockManageCP", "3166101", 1},
      {"EXCHANGEQUOTE", "ToStockManage", "3161101", 2},
      {"EXCHANGEQUOTECP", "ToStockManageCP", "3161101", 2},
      {"EXCHANGESTOCKQUOTE", "EXCHANGSTOCK", "3133101", 1},
      {"EXCHANGESTOCKQUOTECP", "ExchangeStockManageCP", "3133101", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const BondholderVariant* v = FindBondholderVariant(c.key);
    ASSERT_NE(v, nullptr);
    const size_t before = sim->RequestsOf(c.cmd).size();
    auto* list = Open<TBondholderManage>(c.menu, c.key);
    ASSERT_NE(list, nullptr);
    const std::vector<exsim::Request> sent = sim->RequestsOf(c.cmd);
    EXPECT_EQ(sent.size() - before, v->cp ? 1u : 2u);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back().msg, "zuser");  // an empty msg carries the user name
    EXPECT_EQ(list->Grid->ShownCount, c.rows);
    EXPECT_EQ(list->Button("btDel") != nullptr, v->kind != BondholderKind::Exchange);
    list->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// Reserved characters of a name are shown as sent; a conversion's type shows 冻结 for "C"; an
// empty reply to 刷新 empties the list, a failed one keeps the rows.
TEST_F(BondholderFlow, ListsShowTheirRowsAsSent) {
  LogIn("zuser", "zpass");
  auto* putBack = Open<TBondholderManage>("HSSTOCKQUOTE", "HSStockManage");
  ASSERT_NE(putBack, nullptr);
  ASSERT_TRUE(gridinput::ClickKey(putBack->Grid, "700001"));
  EXPECT_EQ(Shown(putBack->Grid, "BOND_NAME", putBack->Grid->SelectedRow), "回售债");
  auto* conv = Open<TBondholderManage>("EXCHANGEQUOTE", "ToStockManage");
  ASSERT_NE(conv, nullptr);
  ASSERT_TRUE(gridinput::ClickKey(conv->Grid, "700021"));
  EXPECT_EQ(Shown(conv->Grid, "TYPE", conv->Grid->SelectedRow), "冻结");
  ASSERT_TRUE(gridinput::ClickKey(conv->Grid, "700022"));
  EXPECT_EQ(Shown(conv->Grid, "TYPE", conv->Grid->SelectedRow), "解冻");
  // An empty reply empties the list; a failed query keeps the rows.
  exsim::Fault down;
  down.kind = exsim::Fault::Status;
  down.path = "QueryServlet";
  sim->AddFault(down);
  {
    ScopedMessageRecorder boxes;
    ASSERT_TRUE(Press(conv, "btQuery"));
    EXPECT_EQ(boxes->Boxes().size(), 1u);
  }
  EXPECT_EQ(conv->Grid->ShownCount, 2);
  sim->WithTable("conversions", [](exsim::Table* t) { t->rows.clear(); });
  ASSERT_TRUE(Press(conv, "btQuery"));
  EXPECT_TRUE(conv->Grid->IsEmpty());
}

// 撤销 asks about the selected row, sends its security and number, drops the row, reloads;
// Cancel or no row sends nothing.
TEST_F(BondholderFlow, WithdrawSendsTheSelectedDeclaration) {
  LogIn("zuser", "zpass");
  auto* list = Open<TBondholderManage>("HSSTOCKQUOTE", "HSStockManage");
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(gridinput::ClickKey(list->Grid, "700002"));
  const size_t loads = sim->RequestsOf("3135101").size();
  EXPECT_EQ(PressAnswering(list, "btDel", {QMessageBox::Cancel}), std::vector<AnsiString>{"是否要撤销该条数据？"});
  EXPECT_TRUE(sim->RequestsOf("1169").empty());
  EXPECT_EQ(PressAnswering(list, "btDel", {QMessageBox::Ok, QMessageBox::Ok}),
            (std::vector<AnsiString>{"是否要撤销该条数据？", "撤销成功！"}));
  const std::vector<exsim::Request> withdrawn = sim->RequestsOf("1169");
  ASSERT_EQ(withdrawn.size(), 1u);
  EXPECT_EQ(withdrawn[0].msg, "127001~700002");
  EXPECT_EQ(sim->RequestsOf("3135101").size(), loads + 1);  // the list asked again
  EXPECT_EQ(list->Grid->ShownCount, 1);
  EXPECT_EQ(gridinput::RowOfField(list->Grid, "ORDERNO", "700002"), -1);
}

// The CP twin before any refresh has no row: nothing is asked or sent.
TEST_F(Bondholder, WithdrawOnTheUnloadedTwinAsksForARow) {
  TBondholderManage* cp = OpenBondholderList(*FindBondholderVariant("HSCancelStockManageCP"));
  ScopedMessageRecorder none;
  const size_t sent = Sent();
  ClickButton(cp, "btDel");
  EXPECT_EQ(Texts(none), std::vector<AnsiString>{"请选择一条申报数据！"});
  EXPECT_EQ(Sent(), sent);
}

// Each entry: the declaration text of its kind, "录入成功！", the entry closed and the list of
// its variant brought up with the new row (a number already shown appears twice).
TEST_F(Bondholder, DeclarationsSendTheirFieldsAndBringUpTheList) {
  struct Case {
    const char* key;
    const char* cmd;
    const char* msg;
  } cases[] = {
      {"HSStockInput", "1168", "127001~S~10~100.000~A101000002~11002"},
      {"HSStockInputCP", "1168", "127001~S~10~100.000~A101000001~11001"},
      {"HSCancelStockInput", "1212", "127001~S~10~0~A101000002~11002~182001"},
      {"HSCancelStockInputCP", "1212", "127001~S~10~0~A101000001~11001~182001"},
      {"ToStockInput", "1208", "128001~S~10~12.345~A101000001~11001~C"},
      {"ToStockInputCP", "1208", "128001~S~10~12.345~A101000001~11001~C"},
      {"ExchangeStockinput", "1167", "132001~S~10~15.5~A101000002~11002"},
      {"ExchangeStockinputCP", "1167", "132001~S~10~15.5~A101000001~11001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const BondholderVariant& v = *FindBondholderVariant(c.key);
    TBondholderInput* e = Entry(v);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->edtTrader->Text(), trader->id);
    // Only securities of status N or S outside the excluded products are offered.
    EXPECT_EQ(e->BondEntries(),
              (std::vector<AnsiString>{"127001  24回售债01", "128001  24转债01", "132001  24可交换01", "019001  24国债01"}));
    FillValid(e);
    ScopedMessageRecorder boxes;
    const size_t before = Sent();
    EXPECT_TRUE(traderinput::Click(e->btn_commit));
    std::vector<exsim::Request> reqs = sim->Requests();
    ASSERT_GT(reqs.size(), before);
    EXPECT_EQ(reqs[before].cmd, c.cmd);
    EXPECT_EQ(reqs[before].msg, c.msg);
    EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{"录入成功！"});
    TBondholderManage* list = List(v.listKey);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(LastCmd(), std::to_string(v.query) + "101");
    // The list made now loaded itself (member side), then took the reply with duplicates.
    EXPECT_GT(list->Grid->ShownCount, 0);
    delete list;
  }
}

// Two records of one number: the list's own refresh shows one, the refresh after a
// declaration both.
TEST_F(Bondholder, RefreshAfterDeclarationKeepsDuplicates) {
  TBondholderManage* list = OpenBondholderList(*FindBondholderVariant("EXCHANGSTOCK"));
  const AnsiString reply = "a~b~132001~n~c~1~1~A~1~T~9^a~b~132001~n~c~2~1~A~1~T~9^short~row";
  list->ShowReply(reply, false);
  EXPECT_EQ(list->Grid->ShownCount, 1);
  list->ShowReply(reply, true);
  EXPECT_EQ(list->Grid->ShownCount, 2);
  list->ShowReply("", true);
  EXPECT_TRUE(list->Grid->IsEmpty());
}

// The checks in their order, as a table over the kinds; nothing is sent on a refusal.
TEST_F(Bondholder, ChecksRefuseInTheirOrder) {
  struct Case {
    const char* key;
    std::function<void(TBondholderInput*)> spoil;
    const char* message;
  } cases[] = {
      {"HSStockInput", [](TBondholderInput* e) { e->QTY->SetText(""); }, "请输入回售数量！"},
      {"HSStockInput", [](TBondholderInput* e) { e->QTY->SetText("0"); }, "回售数量必须是在0-10亿之间！"},
      {"HSStockInput", [](TBondholderInput* e) { e->QTY->SetText("1000000000"); }, "回售数量必须是在0-10亿之间！"},
      {"HSStockInput", [](TBondholderInput* e) { e->QTY->SetText("12a"); }, "回售数量12A不是正确的数值！"},
      {"HSStockInput", [](TBondholderInput* e) { e->PRICE->SetText("100.1250"); },
       "回售价格大于零,并且小数点后最多为3位小数！"},
      {"HSStockInput", [](TBondholderInput* e) { e->PRICE->SetText("0"); }, "回售价格必须大于零！"},
      {"HSStockInput", [](TBondholderInput* e) { e->edtHSCode->SetText(""); }, "回售代码不能为空！"},
      {"HSStockInput", [](TBondholderInput* e) { e->AccountBox->SetItemIndex(-1); }, "请选择证券账户！"},
      {"HSStockInput", [](TBondholderInput* e) { e->BONDID->SetText("127001  X"); }, "证券代码输入错误,请重新选择！"},
      {"HSStockInputCP", [](TBondholderInput* e) { e->AccountEdit->SetText("          "); }, "证券账户长度必须为10位！"},
      {"HSStockInputCP", [](TBondholderInput* e) { e->AccountEdit->SetText(""); }, "请输入证券账户！"},
      {"HSStockInputCP", [](TBondholderInput* e) { e->AccountEdit->SetText("1234567890"); },
       "证券账户第一位必须是大写字母！"},
      {"HSStockInputCP", [](TBondholderInput* e) { e->AccountEdit->SetText("A12345678B"); }, "证券账户后9位必须是数字！"},
      {"HSStockInputCP", [](TBondholderInput* e) { e->FIRMID->SetText("1234"); }, "交易单元号长度必须为5位！"},
      {"HSStockInputCP", [](TBondholderInput* e) { e->FIRMID->SetText("12A45"); }, "交易单元号必须是数字！"},
      {"HSStockInputCP", [](TBondholderInput* e) { e->FIRMID->SetText(""); }, "交易单元号不能为空！"},
      {"HSCancelStockInput", [](TBondholderInput* e) { e->edtHSCode->SetText("18200"); }, "回售代码应该为6位数字！"},
      {"HSCancelStockInput", [](TBondholderInput* e) { e->edtHSCode->SetText("18200A"); }, "回售代码应该为数字！"},
      {"HSCancelStockInputCP", [](TBondholderInput* e) { e->QTY->SetText("-5"); }, "回售数量必须是在0-10亿之间！"},
      {"ToStockInput", [](TBondholderInput* e) { e->edtHSCode->SetText(""); }, "转股代码不能为空！"},
      {"ToStockInput", [](TBondholderInput* e) { e->QTY->SetText("1.5"); }, "转股数量1.5不是正确的数值！"},
      {"ToStockInput", [](TBondholderInput* e) { e->AccountEdit->SetText("A12345678"); }, "证券账户长度必须为10位！"},
      {"ToStockInputCP", [](TBondholderInput* e) { e->PRICE->SetText(""); }, "转股价格不能为空！"},
      {"ToStockInputCP", [](TBondholderInput* e) { e->PRICE->SetText("0.00"); },
       "转股价格大于零,并且小数点后最多为3位小数！"},
      {"ExchangeStockinput", [](TBondholderInput* e) { e->edtHSCode->SetText(""); }, "换股代码不能为空！"},
      {"ExchangeStockinputCP", [](TBondholderInput* e) { e->BONDID->SetItemIndex(-1); }, "请选择证券代码！"},
      {"ExchangeStockinputCP", [](TBondholderInput* e) { e->edtTrader->SetText(""); }, "交易员代码不能为空！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + c.message);
    TBondholderInput* e = Entry(*FindBondholderVariant(c.key));
    ASSERT_NE(e, nullptr);
    FillValid(e);
    c.spoil(e);
    ExpectRefused(e, c.message);
    EXPECT_TRUE(e->isVisible());
  }
  // The CP put-back twins neither show nor check the put-back code.
  TBondholderInput* cp = Entry(*FindBondholderVariant("HSStockInputCP"));
  EXPECT_FALSE(cp->edtHSCode->isVisibleTo(cp));
}

// The member side offers the user's accounts in order, the default one selected with its
// unit; another choice shows that unit; a default that is not among them selects none.
TEST_F(Bondholder, AccountsAndTheirUnits) {
  TBondholderInput* e = Entry(*FindBondholderVariant("HSStockInput"));
  EXPECT_EQ(e->AccountBox->Items.Strings(), (std::vector<AnsiString>{"A101000001", "A101000002"}));
  EXPECT_EQ(e->AccountBox->Text(), "A101000001");
  EXPECT_EQ(e->FIRMID->Text(), "11001");
  e->AccountBox->SetItemIndex(1);
  EXPECT_EQ(e->FIRMID->Text(), "11002");
  e->close();
  delete e;
  for (const char* preferred : {"", "Z999999999"}) {
    SCOPED_TRACE(preferred);
    InitData.DefaultAccount() = preferred;
    TBondholderInput* again = Entry(*FindBondholderVariant("ExchangeStockinput"));
    EXPECT_EQ(again->AccountBox->ItemIndex(), *preferred ? -1 : 0);
    EXPECT_EQ(again->FIRMID->Text(), *preferred ? "" : "11001");
    delete again;
  }
}

// The server refuses an account the trader may not use; the entry stays open with its inputs.
TEST_F(Bondholder, RefusedDeclarationKeepsTheEntry) {
  TBondholderInput* e = Entry(*FindBondholderVariant("HSStockInputCP"));
  FillValid(e);
  e->AccountEdit->SetText("B102000001");
  e->FIRMID->SetText("12001");
  ScopedMessageRecorder boxes;
  EXPECT_TRUE(traderinput::Click(e->btn_commit));
  ASSERT_EQ(boxes->Boxes().size(), 1u);
  EXPECT_NE(boxes->Boxes()[0].text.find("账户或交易单元不可用"), AnsiString::npos);
  EXPECT_TRUE(e->isVisible());
  EXPECT_EQ(e->QTY->Text(), "10");
}

// Choosing a security fills its name, its kind's code and price; an unknown code empties them.
// A security's short name from the server, shown in its disabled field, may hold a reserved
// character: the declaration still goes out.
TEST_F(Bondholder, AReservedCharacterInTheServersNameDoesNotBlockTheDeclaration) {
  AnsiString& bonds = InitData.BondList();
  const size_t at = bonds.find("24可交换01");
  ASSERT_NE(at, AnsiString::npos);
  bonds.replace(at, AnsiString("24可交换01").size(), "24可&交换");
  TBondholderInput* e = Entry(*FindBondholderVariant("ExchangeStockinput"));
  FillValid(e);
  e->BONDID->SetItemIndex(e->BONDID->Items.IndexOf("132001  24可&交换"));
  ASSERT_EQ(e->edtNBondName->Text(), "24可&交换");
  ScopedMessageRecorder boxes;
  const size_t before = Sent();
  EXPECT_TRUE(traderinput::Click(e->btn_commit));
  EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{"录入成功！"});
  EXPECT_GT(Sent(), before);
}

TEST_F(Bondholder, SecurityChoiceFillsItsData) {
  TBondholderInput* e = Entry(*FindBondholderVariant("ExchangeStockinput"));
  e->BONDID->SetText("132001  24可交换01");
  EXPECT_EQ(e->edtNBondName->Text(), "24可交换01");
  EXPECT_EQ(e->edtHSCode->Text(), "137001");
  EXPECT_EQ(e->PRICE->Text(), "15.5");
  e->BONDID->SetText("999999");
  EXPECT_EQ(e->edtNBondName->Text(), "");
  EXPECT_EQ(e->edtHSCode->Text(), "");
  EXPECT_EQ(e->PRICE->Text(), "");
}

// Each kind on the exchange: a declaration of participant 101 through the entry its list's 新增
// opens is found valid by its own trader in the kind's query, and by a trader of role M of
// participant 102 among all participants' declarations, under participant 101, through his own
// session's query of the kind; withdrawn from the list, it leaves the list and both find it
// withdrawn (an exchange has neither withdrawal nor status).
TEST_F(BondholderFlow, EachKindDeclaredIsFoundInItsQueryByBothFirms) {
  struct Case {
    const char *menu, *list, *query, *command, *table, *bond;
  } cases[] = {
      {"HSSTOCKQUOTE", "HSStockManage", "HSSTOCKQUERY", "3136", "putbacks", "127001"},
      {"HSCANCELSTOCKQUOTE", "HSCancelStockManage", "HSCANCELSTOCKQUERY", "3167", "putbackcancels", "127001"},
      {"EXCHANGEQUOTE", "ToStockManage", "TOSTOCKQUERY", "3162", "conversions", "128001"},
      {"EXCHANGESTOCKQUOTE", "EXCHANGSTOCK", "EXCHANGESTOCKQUERY", "3134", "exchanges", "132001"},
  };
  LogIn("zuser", "zpass");
  OtherTrader m(*sim, "muser");
  const std::string day = Day();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    const BondholderVariant& v = *FindBondholderVariant(c.list);
    auto* list = Open<TBondholderManage>(c.menu, c.list);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(Press(list, "btnNew"));
    auto* e = Window<TBondholderInput>(v.inputKey.c_str());
    ASSERT_NE(e, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(e));
    ASSERT_TRUE(traderinput::ChooseInBox(e->BONDID, c.bond));
    Type(e->QTY, "10");
    const char* account = e->AccountEdit ? "A101000001" : "A101000002";
    if (e->AccountEdit) {
      Type(e->AccountEdit, "a101000001");
      Type(e->FIRMID, "11001");
    } else {
      ASSERT_TRUE(traderinput::ChooseInBox(e->AccountBox, account));
    }
    if (v.kind == BondholderKind::PutBackCancel) Type(e->edtHSCode, "182001");
    EXPECT_EQ(Commit(e), std::vector<AnsiString>{"录入成功！"});
    const exsim::Table stored = sim->GetTable(c.table);
    ASSERT_FALSE(stored.rows.empty());
    const AnsiString number = stored.Value(stored.rows.back(), "ORDERNO");
    const bool withdrawable = v.cancel != 0;
    // Both firms' queries: the declaration with the status given. The other firm's records:
    // day, time, security, name, code, amount, price, account, unit, trader, participant, firm,
    // number[, status].
    auto findBoth = [&](const char* status) {
      TXMLGrid* q = Query(c.query);
      ASSERT_NE(q, nullptr);
      const int row = gridinput::RowOfField(q, "ORDERNO", number);
      ASSERT_GE(row, 0);
      EXPECT_EQ(Field(q, row, "BOND_ID"), c.bond);
      EXPECT_EQ(Field(q, row, "COMPANY_CODE"), "101");
      EXPECT_EQ(Field(q, row, "VOLUMN"), "10");
      EXPECT_EQ(Field(q, row, "TRADER"), "T10101");
      if (withdrawable) { EXPECT_EQ(Field(q, row, "STATUS"), BaseData().GetCaption("ORDER_STATUS", status, "")); }
      q->window()->close();
      const AnsiString reply = m.Query(std::string(c.command) + "1~30~0~~0~~~" + day + "~" + day + "~");
      int found = 0;
      for (const std::string& r : exsim::Split(reply.size() >= 10 ? reply.substr(10) : std::string(), '^')) {
        const std::vector<std::string> f = exsim::Split(r, '~');
        if (f.size() < 13 || f[12] != std::string(number) || f[2] != c.bond) continue;
        ++found;
        EXPECT_EQ(f[5], "10");
        EXPECT_EQ(f[7], account);
        EXPECT_EQ(f[9], "T10101");
        EXPECT_EQ(f[10], "101");
        if (withdrawable) {
          ASSERT_GE(f.size(), 14u);
          EXPECT_EQ(f[13], status);
        }
      }
      EXPECT_EQ(found, 1) << reply;
    };
    findBoth("1");
    if (!withdrawable) continue;
    list = Open<TBondholderManage>(c.menu, c.list);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(gridinput::ClickKey(list->Grid, number));
    EXPECT_EQ(PressAnswering(list, "btDel", {QMessageBox::Ok, QMessageBox::Ok}),
              (std::vector<AnsiString>{"是否要撤销该条数据？", "撤销成功！"}));
    EXPECT_EQ(gridinput::RowOfKey(list->Grid, number), -1);
    ASSERT_TRUE(Press(list, "btQuery"));  // 刷新
    EXPECT_EQ(gridinput::RowOfKey(list->Grid, number), -1);
    findBoth("4");
  }
}

// With rows shown and none clicked, 撤销 asks about the grid's current row, the first, and sends
// its security and number; the reload of the withdrawal leaves nothing chosen, so that a second
// 撤销 acts on nothing the trader did not choose; after 刷新 it asks about the row now first,
// until none is left. Each list of the member side and its commercial-paper twin, each on an
// exchange of its own (the twins list the same declarations).
struct ListOfMenu {
  const char *menu, *key;
};
class BondholderWithdrawal : public BondholderFlow, public ::testing::WithParamInterface<ListOfMenu> {};

TEST_P(BondholderWithdrawal, WithoutAClickTakesTheCurrentRow) {
  LogIn("zuser", "zpass");
  const auto [menu, key] = GetParam();
  const BondholderVariant& v = *FindBondholderVariant(key);
  auto* list = Open<TBondholderManage>(menu, key);
  ASSERT_NE(list, nullptr);
  ASSERT_FALSE(list->Grid->IsEmpty());
  auto withdrawals = [&] {
    std::vector<AnsiString> sent;
    for (const exsim::Request& r : sim->Requests())
      if (r.cmd == std::to_string(v.cancel)) sent.push_back(r.msg);
    return sent;
  };
  while (!list->Grid->IsEmpty()) {
    const int first = list->Grid->FirstDataRow;
    const AnsiString shown = Field(list->Grid, first, "BOND_ID") + "~" + Field(list->Grid, first, "ORDERNO");
    testboxes::RealBoxes boxes;
    boxes.Answer(QMessageBox::Ok);
    ASSERT_TRUE(Press(list, "btDel"));
    ASSERT_TRUE(boxes.WaitShown(2));
    EXPECT_EQ(boxes.Boxes()[0].text, "是否要撤销该条数据？");
    EXPECT_EQ(boxes.Boxes()[1].text, "撤销成功！");
    ASSERT_FALSE(withdrawals().empty());
    EXPECT_EQ(withdrawals().back(), shown);
    if (list->Grid->IsEmpty()) break;
    EXPECT_EQ(gridinput::RowOfField(list->Grid, "ORDERNO", shown.substr(shown.find('~') + 1)), -1);
    const size_t before = withdrawals().size();
    ASSERT_TRUE(Press(list, "btDel"));
    ASSERT_TRUE(boxes.WaitShown(3));
    EXPECT_EQ(boxes.LastText(), "请选择一条申报数据！");
    EXPECT_EQ(withdrawals().size(), before);
    ASSERT_TRUE(Press(list, "btQuery"));  // 刷新
  }
  list->close();
}

INSTANTIATE_TEST_SUITE_P(EachList, BondholderWithdrawal,
                         ::testing::Values(ListOfMenu{"HSSTOCKQUOTE", "HSStockManage"},
                                           ListOfMenu{"HSCANCELSTOCKQUOTE", "HSCancelStockManage"},
                                           ListOfMenu{"EXCHANGEQUOTE", "ToStockManage"},
                                           ListOfMenu{"HSSTOCKQUOTECP", "HSStockManageCP"},
                                           ListOfMenu{"HSCANCELSTOCKQUOTECP", "HSCancelStockManageCP"},
                                           ListOfMenu{"EXCHANGEQUOTECP", "ToStockManageCP"}),
                         [](const ::testing::TestParamInfo<ListOfMenu>& i) { return std::string(i.param.key); });

}  // namespace
