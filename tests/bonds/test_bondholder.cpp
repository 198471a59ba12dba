// The bondholder declarations through their windows on a logged-in terminal: the eight
// list windows (their queries, rows, withdrawal) and entry windows (checks, declarations, the
// list brought up afterwards).
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>

#include "HttpParameter.h"
#include "bond_terminal.h"
#include "other_trader.h"
#include "boxes.h"
#include "frmBondholderInput.h"
#include "frmBondholderManage.h"
#include "frmBondholderQuery.h"
#include "XmlDom.h"
#include "XmlGrid.h"
#include "grid_input.h"
#include "trader_input.h"

namespace {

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

// The menu entry of each list window.
const char* MenuOfList(const AnsiString& listKey) {
  static const std::pair<const char*, const char*> menus[] = {
      {"HSStockManage", "HSSTOCKQUOTE"},         {"HSStockManageCP", "HSSTOCKQUOTECP"},
      {"HSCancelStockManage", "HSCANCELSTOCKQUOTE"}, {"HSCancelStockManageCP", "HSCANCELSTOCKQUOTECP"},
      {"ToStockManage", "EXCHANGEQUOTE"},        {"ToStockManageCP", "EXCHANGEQUOTECP"},
      {"EXCHANGSTOCK", "EXCHANGESTOCKQUOTE"},    {"ExchangeStockManageCP", "EXCHANGESTOCKQUOTECP"},
  };
  for (const auto& [list, menu] : menus)
    if (listKey == list) return menu;
  return "";
}

// The bondholder entries of a logged-in terminal, each brought up by its list's 新增.
class Bondholder : public BondTerminalTest {
 protected:
  void SetUp() override {
    BondTerminalTest::SetUp();
    LogIn("zuser", "zpass");
  }
  TBondholderManage* List(const BondholderVariant& v) {
    return Open<TBondholderManage>(MenuOfList(v.listKey), v.listKey.c_str());
  }
  TBondholderInput* Entry(const BondholderVariant& v) {
    TBondholderManage* list = List(v);
    if (!list || !Press(list, "btnNew")) return nullptr;
    return Window<TBondholderInput>(v.inputKey.c_str());
  }
  TBondholderInput* Entry(const char* key) { return Entry(*FindBondholderVariant(key)); }
  // The security of the entry's kind.
  static const char* BondOf(const BondholderVariant& v) {
    return v.kind == BondholderKind::Conversion ? "128001" : v.kind == BondholderKind::Exchange ? "132001" : "127001";
  }
  // A declaration that passes the checks, typed and chosen; the security chosen afresh, so that
  // its code and price are shown again.
  static void FillValid(TBondholderInput* e) {
    const BondholderVariant& v = e->Variant();
    Choose(e->BONDID, "019001");
    Choose(e->BONDID, BondOf(v));
    Type(e->QTY, "10");
    if (e->AccountEdit) {
      Type(e->AccountEdit, "a101000001");
      Type(e->FIRMID, "11001");
    } else {
      Choose(e->AccountBox, "A101000002");
    }
    if (v.kind == BondholderKind::PutBackCancel && !v.cp) Type(e->edtHSCode, "182001");
  }
  // A refused commit: its one box is message, nothing is sent, the entry stays.
  void ExpectRefused(TBondholderInput* e, const AnsiString& message) {
    ScopedMessageRecorder boxes;
    const size_t before = sim->TradersRequests().size();
    EXPECT_TRUE(traderinput::Click(e->btn_commit));
    EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{message});
    for (size_t i = before; i < sim->TradersRequests().size(); ++i)
      EXPECT_NE(sim->TradersRequests()[i].cmd, std::to_string(e->Variant().declaration));
    EXPECT_TRUE(e->isVisible());
  }
  // The order numbers a list shows.
  static std::vector<AnsiString> Numbers(TBondholderManage* list) {
    std::vector<AnsiString> out;
    if (!list->Grid->IsEmpty())
      for (int r = list->Grid->FirstDataRow; r < list->Grid->RowCount(); ++r) out.push_back(Field(list->Grid, r, "ORDERNO"));
    return out;
  }
};

// The CP twin with no declaration of the firm to list: 撤销 asks for a row and sends nothing.
TEST_F(Bondholder, WithdrawOnAnEmptyTwinAsksForARow) {
  sim->WithTable("putbackcancels", [](exsim::Table* t) {
    std::erase_if(t->rows, [&](const auto& r) { return t->Value(r, "PARTICIPANT") == "101"; });
  });
  TBondholderManage* cp = List(*FindBondholderVariant("HSCancelStockManageCP"));
  ASSERT_NE(cp, nullptr);
  ASSERT_TRUE(cp->Grid->IsEmpty());
  EXPECT_EQ(PressAnswering(cp, "btDel", {QMessageBox::Ok}), std::vector<AnsiString>{"请选择一条申报数据！"});
  EXPECT_TRUE(sim->RequestsOf(std::to_string(FindBondholderVariant("HSCancelStockManageCP")->cancel)).empty());
}

// Each entry: the declaration text of its kind, "录入成功！", the entry closed and the list of
// its variant loaded again with the new row as typed.
TEST_F(Bondholder, DeclarationsSendTheirFieldsAndBringUpTheList) {
  struct Case {
    const char* key;
    const char* cmd;
    const char* msg;
    const char* account;
  } cases[] = {
      {"HSStockInput", "1168", "127001~S~10~100.000~A101000002~11002", "A101000002"},
      {"HSStockInputCP", "1168", "127001~S~10~100.000~A101000001~11001", "A101000001"},
      {"HSCancelStockInput", "1212", "127001~S~10~0~A101000002~11002~182001", "A101000002"},
      {"HSCancelStockInputCP", "1212", "127001~S~10~0~A101000001~11001~182001", "A101000001"},
      {"ToStockInput", "1208", "128001~S~10~12.345~A101000001~11001~C", "A101000001"},
      {"ToStockInputCP", "1208", "128001~S~10~12.345~A101000001~11001~C", "A101000001"},
      {"ExchangeStockinput", "1167", "132001~S~10~15.5~A101000002~11002", "A101000002"},
      {"ExchangeStockinputCP", "1167", "132001~S~10~15.5~A101000001~11001", "A101000001"},
  };
  // the securities of status N or S whose product is none of 10, 23, 05, 11, 12, in the list's order
  std::vector<AnsiString> offered;
  for (const auto& sec : sim->scenario().securities)
    if ((sec[4] == "N" || sec[4] == "S") && sec[2] != "10" && sec[2] != "23" && sec[2] != "05" && sec[2] != "11" &&
        sec[2] != "12")
      offered.push_back(sec[0] + "  " + sec[1]);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const BondholderVariant& v = *FindBondholderVariant(c.key);
    TBondholderInput* e = Entry(v);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->edtTrader->Text(), "T10101");
    EXPECT_EQ(e->BondEntries(), offered);
    FillValid(e);
    TBondholderManage* list = Window<TBondholderManage>(v.listKey.c_str());
    ASSERT_NE(list, nullptr);
    const std::vector<AnsiString> before = Numbers(list);
    const std::string query = std::to_string(v.query) + "101";
    const size_t loads = sim->RequestsOf(query).size();
    const size_t sent = sim->RequestsOf(c.cmd).size();
    EXPECT_EQ(Commit(e), std::vector<AnsiString>{"录入成功！"});
    ASSERT_EQ(sim->RequestsOf(c.cmd).size(), sent + 1);
    EXPECT_EQ(sim->RequestsOf(c.cmd).back().msg, c.msg);
    EXPECT_EQ(Window<TBondholderInput>(v.inputKey.c_str()), nullptr);
    EXPECT_EQ(sim->RequestsOf(query).size(), loads + 1);
    EXPECT_EQ(SentText(query.c_str()), "zuser");
    // The new row: the one number the list did not show before.
    int row = -1;
    for (int r = list->Grid->FirstDataRow; !list->Grid->IsEmpty() && r < list->Grid->RowCount(); ++r)
      if (std::find(before.begin(), before.end(), Field(list->Grid, r, "ORDERNO")) == before.end()) row = r;
    ASSERT_GE(row, 0);
    EXPECT_EQ(Shown(list->Grid, "BOND_ID", row), BondOf(v));
    EXPECT_EQ(Shown(list->Grid, "VOLUMN", row), "10");
    EXPECT_EQ(Shown(list->Grid, "ACCOUNTID", row), c.account);
    EXPECT_EQ(Shown(list->Grid, "TRADER", row), "T10101");
    list->close();  // with its close box
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// Two declarations of one number and a record cut in two among the day's exchanges: the list's
// own refresh shows one, the refresh after a declaration both; none empties it.
TEST_F(Bondholder, RefreshAfterDeclarationKeepsDuplicates) {
  sim->WithTable("exchanges", [](exsim::Table* t) {
    std::erase_if(t->rows, [&](const auto& r) { return t->Value(r, "PARTICIPANT") == "101"; });
    std::vector<exsim::AnsiString> row(t->columns.size());
    row[t->Column("PARTICIPANT")] = "101";
    row[t->Column("BOND_ID")] = "132001";
    row[t->Column("ORDERNO")] = "9";
    row[t->Column("VOLUMN")] = "1";
    t->rows.push_back(row);
    row[t->Column("VOLUMN")] = "2";
    t->rows.push_back(row);
    row[t->Column("ORDERNO")] = "10";
    row[t->Column("BOND_NAME")] = "cut^short";
    t->rows.push_back(row);
  });
  TBondholderManage* list = List(*FindBondholderVariant("EXCHANGSTOCK"));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(Numbers(list), std::vector<AnsiString>{"9"});
  TBondholderInput* e = Entry("ExchangeStockinput");
  ASSERT_NE(e, nullptr);
  FillValid(e);
  EXPECT_EQ(Commit(e), std::vector<AnsiString>{"录入成功！"});
  std::vector<AnsiString> numbers = Numbers(list);
  ASSERT_EQ(numbers.size(), 3u);  // 9 twice and the new one
  EXPECT_EQ(std::count(numbers.begin(), numbers.end(), "9"), 2);
  sim->WithTable("exchanges", [](exsim::Table* t) {
    std::erase_if(t->rows, [&](const auto& r) { return t->Value(r, "PARTICIPANT") == "101"; });
  });
  ASSERT_TRUE(Press(list, "btQuery"));  // 刷新
  EXPECT_TRUE(list->Grid->IsEmpty());
}

// The checks the trader's typing meets, in their order, as a table over the kinds; nothing is
// sent on a refusal. A fresh entry has no security chosen.
TEST_F(Bondholder, ChecksRefuseInTheirOrder) {
  struct Case {
    const char* key;
    std::function<void(TBondholderInput*)> spoil;
    const char* message;
  } cases[] = {
      {"HSStockInput", [](TBondholderInput* e) { Type(e->QTY, ""); }, "请输入回售数量！"},
      {"HSStockInput", [](TBondholderInput* e) { Type(e->QTY, "0"); }, "回售数量必须是在0-10亿之间！"},
      {"HSStockInput", [](TBondholderInput* e) { Type(e->QTY, "1000000000"); }, "回售数量必须是在0-10亿之间！"},
      {"HSStockInput", [](TBondholderInput* e) { Type(e->QTY, "12a"); }, "回售数量12A不是正确的数值！"},
      {"HSStockInput",
       [](TBondholderInput* e) {
         Type(e->BONDID->lineEdit(), "127001  X");
         if (QWidget* dropped = QApplication::activePopupWidget()) QTest::keyClick(dropped, Qt::Key_Escape);
       },
       "证券代码输入错误,请重新选择！"},
      {"HSStockInputCP", [](TBondholderInput* e) { Type(e->AccountEdit, "          "); }, "证券账户长度必须为10位！"},
      {"HSStockInputCP", [](TBondholderInput* e) { Type(e->AccountEdit, ""); }, "请输入证券账户！"},
      {"HSStockInputCP", [](TBondholderInput* e) { Type(e->AccountEdit, "1234567890"); }, "证券账户第一位必须是大写字母！"},
      {"HSStockInputCP", [](TBondholderInput* e) { Type(e->AccountEdit, "A12345678B"); }, "证券账户后9位必须是数字！"},
      {"HSStockInputCP", [](TBondholderInput* e) { Type(e->FIRMID, "1234"); }, "交易单元号长度必须为5位！"},
      {"HSStockInputCP", [](TBondholderInput* e) { Type(e->FIRMID, "12A45"); }, "交易单元号必须是数字！"},
      {"HSStockInputCP", [](TBondholderInput* e) { Type(e->FIRMID, ""); }, "交易单元号不能为空！"},
      {"HSCancelStockInput", [](TBondholderInput* e) { Type(e->edtHSCode, "18200"); }, "回售代码应该为6位数字！"},
      {"HSCancelStockInput", [](TBondholderInput* e) { Type(e->edtHSCode, "18200A"); }, "回售代码应该为数字！"},
      {"HSCancelStockInputCP", [](TBondholderInput* e) { Type(e->QTY, "-5"); }, "回售数量必须是在0-10亿之间！"},
      {"ToStockInput", [](TBondholderInput* e) { Type(e->QTY, "1.5"); }, "转股数量1.5不是正确的数值！"},
      {"ToStockInput", [](TBondholderInput* e) { Type(e->AccountEdit, "A12345678"); }, "证券账户长度必须为10位！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + c.message);
    TBondholderInput* e = Entry(c.key);
    ASSERT_NE(e, nullptr);
    FillValid(e);
    c.spoil(e);
    ExpectRefused(e, c.message);
  }
  // The CP put-back twins neither show nor check the put-back code.
  TBondholderInput* cp = Entry("HSStockInputCP");
  ASSERT_NE(cp, nullptr);
  EXPECT_FALSE(cp->edtHSCode->isVisibleTo(cp));
  // A fresh exchange entry of the CP side, its account and unit typed, has no security chosen.
  TBondholderInput* fresh = Entry("ExchangeStockinputCP");
  ASSERT_NE(fresh, nullptr);
  Type(fresh->AccountEdit, "A101000001");
  Type(fresh->FIRMID, "11001");
  ExpectRefused(fresh, "请选择证券代码！");
}

// The checks of what the security list states (the kind's code and price, shown in disabled
// fields), each on a scenario copy that states it so.
struct StatedCase {
  const char* name;
  const char* code;  // the security restated
  size_t item;       // its item (from 1)
  const char* value;
  const char* entry;
  const char* message;
};

class BondholderStated : public Bondholder, public ::testing::WithParamInterface<StatedCase> {
 protected:
  void Configure(exsim::Options& o) override {
    Bondholder::Configure(o);
    RestateSecurity(GetParam().code, GetParam().item, GetParam().value);
  }
};

TEST_P(BondholderStated, RefusesTheStatedValue) {
  const StatedCase& c = GetParam();
  TBondholderInput* e = Entry(c.entry);
  ASSERT_NE(e, nullptr);
  FillValid(e);
  ExpectRefused(e, c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Securities, BondholderStated,
    ::testing::Values(StatedCase{"PutBackPriceOfFourDecimals", "127001", 16, "100.1250", "HSStockInput",
                                 "回售价格大于零,并且小数点后最多为3位小数！"},
                      StatedCase{"PutBackPriceZero", "127001", 16, "0", "HSStockInput", "回售价格必须大于零！"},
                      StatedCase{"NoPutBackCode", "127001", 15, "", "HSStockInput", "回售代码不能为空！"},
                      StatedCase{"NoConversionCode", "128001", 22, "", "ToStockInput", "转股代码不能为空！"},
                      StatedCase{"NoConversionPrice", "128001", 23, "", "ToStockInputCP", "转股价格不能为空！"},
                      StatedCase{"ConversionPriceZero", "128001", 23, "0.00", "ToStockInputCP",
                                 "转股价格大于零,并且小数点后最多为3位小数！"},
                      StatedCase{"NoExchangeCode", "132001", 13, "", "ExchangeStockinput", "换股代码不能为空！"}),
    [](const ::testing::TestParamInfo<StatedCase>& i) { return std::string(i.param.name); });

// The member side offers the user's accounts in order, the default one selected with its
// unit; another choice shows that unit; once the firm's administrator took the default account
// away, the next login selects none and the declaration asks for one.
TEST_F(Bondholder, AccountsAndTheirUnits) {
  TBondholderInput* e = Entry("HSStockInput");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->AccountBox->Items.Strings(), (std::vector<AnsiString>{"A101000001", "A101000002"}));
  EXPECT_EQ(e->AccountBox->Text(), "A101000001");
  EXPECT_EQ(e->FIRMID->Text(), "11001");
  Choose(e->AccountBox, "A101000002");
  EXPECT_EQ(e->FIRMID->Text(), "11002");
  AdministratorAssigns("xuser", "T10101~11002~A101000002");
  LogOut();
  LogIn("zuser", "zpass");
  TBondholderInput* again = Entry("ExchangeStockinput");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->AccountBox->Items.Strings(), std::vector<AnsiString>{"A101000002"});
  EXPECT_EQ(again->AccountBox->ItemIndex(), -1);
  EXPECT_EQ(again->FIRMID->Text(), "");
  Choose(again->BONDID, "132001");
  Type(again->QTY, "10");
  ExpectRefused(again, "请选择证券账户！");
}

// The server refuses an account the trader may not use; the entry stays open with its inputs.
TEST_F(Bondholder, RefusedDeclarationKeepsTheEntry) {
  TBondholderInput* e = Entry("HSStockInputCP");
  ASSERT_NE(e, nullptr);
  FillValid(e);
  Type(e->AccountEdit, "B102000001");
  Type(e->FIRMID, "12001");
  const std::vector<AnsiString> boxes = Commit(e);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("账户或交易单元不可用"), AnsiString::npos);
  EXPECT_EQ(sim->RequestsOf("1168").back().msg, "127001~S~10~100.000~B102000001~12001");
  EXPECT_EQ(Window<TBondholderInput>("HSStockInputCP"), e);
  EXPECT_TRUE(e->isVisible());
  EXPECT_EQ(e->QTY->Text(), "10");
}

// A security's short name from the server, shown in its disabled field, may hold a reserved
// character: the declaration still goes out.
class BondholderReservedName : public Bondholder {
 protected:
  void Configure(exsim::Options& o) override {
    Bondholder::Configure(o);
    RestateSecurity("132001", 2, "24可&交换");
  }
};

TEST_F(BondholderReservedName, DoesNotBlockTheDeclaration) {
  TBondholderInput* e = Entry("ExchangeStockinput");
  ASSERT_NE(e, nullptr);
  FillValid(e);
  ASSERT_EQ(e->edtNBondName->Text(), "24可&交换");
  EXPECT_EQ(Commit(e), std::vector<AnsiString>{"录入成功！"});
  ASSERT_EQ(sim->RequestsOf("1167").size(), 1u);
  EXPECT_EQ(sim->RequestsOf("1167").back().msg, "132001~S~10~15.5~A101000002~11002");
}

// Choosing a security fills its name, its kind's code and price as the security list states
// them; a code typed that names none empties them.
TEST_F(Bondholder, SecurityChoiceFillsItsData) {
  TBondholderInput* e = Entry("ExchangeStockinput");
  ASSERT_NE(e, nullptr);
  Choose(e->BONDID, "132001");
  EXPECT_EQ(e->edtNBondName->Text(), "24可交换01");
  EXPECT_EQ(e->edtHSCode->Text(), "137001");
  EXPECT_EQ(e->PRICE->Text(), "15.5");
  Type(e->BONDID->lineEdit(), "999999");
  if (QWidget* dropped = QApplication::activePopupWidget()) QTest::keyClick(dropped, Qt::Key_Escape);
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
// its security and number; after the withdrawal's own reload it asks about the row that then
// stands current, until none is left; 刷新 in between changes nothing of that. Each list of the
// member side and its commercial-paper twin, each on an exchange of its own (the twins list the
// same declarations).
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
    for (const exsim::Request& r : sim->TradersRequests())
      if (r.cmd == std::to_string(v.cancel)) sent.push_back(r.msg);
    return sent;
  };
  bool refreshed = false;
  std::vector<AnsiString> expected;
  while (!list->Grid->IsEmpty()) {
    const int first = list->Grid->FirstDataRow;
    const AnsiString shown = Field(list->Grid, first, "BOND_ID") + "~" + Field(list->Grid, first, "ORDERNO");
    expected.push_back(shown);
    testboxes::RealBoxes boxes;
    boxes.Answer(QMessageBox::Ok);
    ASSERT_TRUE(Press(list, "btDel"));
    ASSERT_TRUE(boxes.WaitShown(2));
    EXPECT_EQ(boxes.Boxes()[0].text, "是否要撤销该条数据？");
    EXPECT_EQ(boxes.Boxes()[1].text, "撤销成功！");
    EXPECT_EQ(withdrawals(), expected);
    EXPECT_EQ(gridinput::RowOfField(list->Grid, "ORDERNO", shown.substr(shown.find('~') + 1)), -1);
    // once between two withdrawals the list is refreshed: the row it then shows first is the one
    if (!refreshed && !list->Grid->IsEmpty()) {
      refreshed = true;
      ASSERT_TRUE(Press(list, "btQuery"));  // 刷新
    }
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
