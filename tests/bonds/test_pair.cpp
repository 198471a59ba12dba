// The combined declarations of the intermediary through their windows, against the exchange
// simulator: the entry (parties from trader codes, checks, 1250, account name 3192) and the
// list (3198, cancel 1251).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include <functional>
#include <memory>

#include "BaseData.h"
#include "HttpParameter.h"
#include "WindowManager.h"
#include "XmlGrid.h"
#include "bond_terminal.h"
#include "other_trader.h"
#include "bonds_fixture.h"
#include "frmPairInput.h"
#include "frmPairManage.h"
#include "frmPairQuery.h"
#include "XmlDom.h"
#include "trader_input.h"

namespace {

const char kPairSecurities[] =
    "019001~24国债01~01~Y~N~~~~~~~1~~~~~Y^122001~24电力01~03~N~S~~~~~~~2^033001~短融~04~N~N^060001~企业~06~N~P";

class Pair : public BondWindowTest {
 protected:
  void SetUp() override {
    BondWindowTest::SetUp();
    kit->participants = "101~东方证券交易商~M^102~南山银行~ ^103~西湖基金~ ^ALL~全部~";
    InitData.BondList() = kPairSecurities;
  }
  void Close() override {
    if (!WindowManager) return;
    for (const char* key : {TPairManage::Key, TPairInput::Key}) delete WindowManager->GetWindow(key);
  }
  TPairInput* Entry() {
    return qobject_cast<TPairInput*>(
        OpenOrActivateWindow(TPairInput::Key, [] { return static_cast<QWidget*>(new TPairInput()); }));
  }
  TPairManage* List() {
    return qobject_cast<TPairManage*>(
        OpenOrActivateWindow(TPairManage::Key, [] { return static_cast<QWidget*>(new TPairManage()); }));
  }
  static void FillValid(TPairInput* e) {
    e->BONDID->SetItemIndex(e->BONDID->Items.IndexOf("122001  24电力01"));
    e->settleMode->SetItemIndex(1);
    e->ACCOUNTID->SetText("A101000001");
    e->FIRMID->SetText("11001");
    e->QTY->SetText("1000");
    e->BPRICE->SetText("99.5");
    e->SPRICE->SetText("99.55");
    e->BTRADER->SetText("T10201");
    e->STRADER->SetText("T10301");
  }
  size_t Sent() { return sim->Requests().size(); }
};

// The offered securities, the parties shown from the trader codes (the buying side never
// offers "ALL"), the settlement mode and price type from the security.
TEST_F(Pair, EntryShowsPartiesAndSecurity) {
  TPairInput* e = Entry();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->Caption(), "合并申报-中间方");
  EXPECT_EQ(e->BONDID->Items.Strings(), (std::vector<AnsiString>{"019001  24国债01", "122001  24电力01"}));
  EXPECT_EQ(e->BCOMPANY->Items.IndexOf("全部"), -1);
  EXPECT_NE(e->SCOMPANY->Items.IndexOf("全部"), -1);
  e->BTRADER->SetText("T10201");
  EXPECT_EQ(e->BCOMPANY->Text(), "南山银行");
  e->STRADER->SetText("T10301");
  EXPECT_EQ(e->SCOMPANY->Text(), "西湖基金");
  e->STRADER->SetText("T99901");
  EXPECT_EQ(e->SCOMPANY->ItemIndex(), -1);
  e->BONDID->SetItemIndex(e->BONDID->Items.IndexOf("019001  24国债01"));
  EXPECT_EQ(e->edtNBondName->Text(), "24国债01");
  EXPECT_EQ(e->settleMode->ItemIndex(), 0);
  EXPECT_FALSE(e->settleMode->isEnabled());
  EXPECT_EQ(e->ABSPRICE->Text(), BaseData().GetCaption("ABS_PRICE_TYPE", "1", ""));
  e->BONDID->SetItemIndex(e->BONDID->Items.IndexOf("122001  24电力01"));
  EXPECT_EQ(e->settleMode->ItemIndex(), 1);
  EXPECT_TRUE(e->settleMode->isEnabled());
  EXPECT_EQ(e->ABSPRICE->Text(), BaseData().GetCaption("ABS_PRICE_TYPE", "2", ""));
}

// The checks in their order; nothing is sent on a refusal.
TEST_F(Pair, ChecksRefuseInTheirOrder) {
  const std::vector<Refusal<TPairInput>> cases = {
      {[](TPairInput* e) { e->BONDID->SetItemIndex(-1); }, "请选择证券代码！"},
      {[](TPairInput* e) { e->ACCOUNTID->SetText(" "); }, "请输入证券账户！"},
      {[](TPairInput* e) { e->FIRMID->SetText(""); }, "请输入交易单元号！"},
      {[](TPairInput* e) { e->QTY->SetText(""); }, "请输入成交数量！"},
      {[](TPairInput* e) { e->BPRICE->SetText(""); }, "请输入买入价格！"},
      {[](TPairInput* e) { e->SPRICE->SetText(""); }, "请输入卖出价格！"},
      {[](TPairInput* e) { e->settleMode->SetItemIndex(-1); }, "请选择结算方式！"},
      {[](TPairInput* e) { e->BTRADER->SetText("T99901"); }, "买入方债券交易参与人不能为空！"},
      {[](TPairInput* e) { e->STRADER->SetText("T99901"); }, "卖出方债券交易参与人不能为空！"},
      {[](TPairInput* e) { e->BTRADER->SetText("T1020"); }, "买入方交易员必须为6位"},
      {[](TPairInput* e) { e->BTRADER->SetText("110201"); }, "买入方交易员第一位必须为大写字母"},
      {[](TPairInput* e) { e->BTRADER->SetText("T102X1"); }, "买入方交易员后5位必须是数字"},
      {[](TPairInput* e) { e->STRADER->SetText("T1030"); }, "卖出方交易员必须为6位"},
      {[](TPairInput* e) { e->STRADER->SetText("T1030A"); }, "卖出方交易员后5位必须是数字"},
      {[](TPairInput* e) { e->BONDID->SetText("122001"); }, "证券代码输入错误,请重新选择！"},
      {[](TPairInput* e) { e->QTY->SetText("0"); }, "成交数量必须是在0-10亿之间！"},
      {[](TPairInput* e) { e->QTY->SetText("1000000000"); }, "成交数量必须是在0-10亿之间！"},
      {[](TPairInput* e) { e->QTY->SetText("9999999999"); }, "成交数量9999999999不是正确的数值！"},
      {[](TPairInput* e) { e->BPRICE->SetText("9X"); }, "买入价格9X不是正确的数值！"},
      {[](TPairInput* e) { e->BPRICE->SetText("0.000"); }, "买入价格大于零,并且小数点后最多为3位小数！"},
      {[](TPairInput* e) { e->BPRICE->SetText("0"); }, "买入价格必须大于零！"},
      {[](TPairInput* e) { e->BPRICE->SetText("12.3456"); }, "买入价格大于零,并且小数点后最多为3位小数！"},
      {[](TPairInput* e) { e->BPRICE->SetText("1234567"); }, "买入价格最大支持6位整数和3位小数"},
      {[](TPairInput* e) { e->SPRICE->SetText("0"); }, "卖出价格必须大于零！"},
      {[](TPairInput* e) { e->SPRICE->SetText("1234567.1"); }, "卖出价格最大支持6位整数和3位小数"},
      {[](TPairInput* e) { e->ACCOUNTID->SetText("A10100000"); }, "证券账户长度必须为10位！"},
      {[](TPairInput* e) { e->ACCOUNTID->SetText("1101000001"); }, "证券账户第一位必须为大写字母"},
      {[](TPairInput* e) { e->ACCOUNTID->SetText("A10100000X"); }, "证券账户后9位必须是数字！"},
  };
  TPairInput* e = Entry();
  ASSERT_NE(e, nullptr);
  ExpectRefusals(e, FillValid, cases, true);
}

// A looked-up account name holding a reserved character blocks the declaration; a 9-character
// account asks nothing.
// The account name the server looked up is shown read-only: a reserved character in it is no
// input of the trader's and does not stop the declaration.
TEST_F(Pair, TheLookedUpAccountNameDoesNotBlockTheDeclaration) {
  TPairInput* e = Entry();
  FillValid(e);
  e->ACCOUNTID->SetText("A10100000");
  size_t before = Sent();
  EXPECT_TRUE(traderinput::Click(e->bsSkinButton1));
  EXPECT_EQ(Sent(), before);
  e->ACCOUNTID->SetText("A101000002");
  EXPECT_TRUE(traderinput::Click(e->bsSkinButton1));
  EXPECT_EQ(LastCmd(), "3192A101000002");
  EXPECT_EQ(e->memo->Text(), "东方&<资管>计划");
  ScopedMessageRecorder boxes;
  before = Sent();
  EXPECT_TRUE(traderinput::Click(e->btn_commit));
  for (const auto& b : boxes->Boxes()) EXPECT_EQ(b.text.find("为系统保留字符"), AnsiString::npos) << b.text;
  EXPECT_GT(Sent(), before);
}

// The declaration: the selling price before the buying one, speed "0", the mode's code, the
// two traders; success closes the entry and brings up the list, loaded by the list itself and
// by the entry, with the new declaration.
TEST_F(Pair, DeclarationBringsUpTheList) {
  TPairInput* e = Entry();
  FillValid(e);
  e->settleMode->SetItemIndex(e->settleMode->Items.IndexOf("RTGS"));
  ScopedMessageRecorder boxes;
  const size_t before = Sent();
  EXPECT_TRUE(traderinput::Click(e->btn_commit));
  const std::vector<exsim::Request> reqs = sim->Requests();
  ASSERT_EQ(reqs.size(), before + 3);
  EXPECT_EQ(reqs[before].cmd, "1250");
  EXPECT_EQ(reqs[before].msg, "122001~A101000001~11001~1000~99.55~99.5~0~2~T10201~T10301");
  EXPECT_EQ(reqs[before + 1].cmd, "3198101");
  EXPECT_EQ(reqs[before + 2].cmd, "3198101");
  EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{"新增成功！"});
  TPairManage* list = qobject_cast<TPairManage*>(WindowManager->GetWindow(TPairManage::Key));
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->isVisible());
  EXPECT_EQ(list->Grid->ShownCount, 3);
  ASSERT_TRUE(SelectRow(list->Grid, "700004"));
  EXPECT_EQ(GridCell(list->Grid, "BPRICE", list->Grid->SelectedRow), "99.5");
  EXPECT_EQ(GridCell(list->Grid, "MODE", list->Grid->SelectedRow), "RTGS");
}

// The server refuses two traders of one participant; the entry stays with its inputs.
TEST_F(Pair, RefusedDeclarationKeepsTheEntry) {
  TPairInput* e = Entry();
  FillValid(e);
  e->STRADER->SetText("T10202");
  ScopedMessageRecorder boxes;
  EXPECT_TRUE(traderinput::Click(e->btn_commit));
  ASSERT_EQ(boxes->Boxes().size(), 1u);
  EXPECT_NE(boxes->Boxes()[0].text.find("其他两个"), AnsiString::npos);
  EXPECT_TRUE(e->isVisible());
  EXPECT_EQ(WindowManager->GetWindow(TPairManage::Key), nullptr);
}

// The list: the own declarations with their values as sent ("&", "<"), modes by caption;
// replies of other field counts drop their rows; an empty reply empties it.
TEST_F(Pair, ListShowsTheReplyRows) {
  TPairManage* list = List();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(LastCmd(), "3198101");
  EXPECT_EQ(Last().msg, trader->user);  // an empty msg carries the user name
  EXPECT_EQ(list->Grid->ShownCount, 2);
  ASSERT_TRUE(SelectRow(list->Grid, "700002"));
  EXPECT_EQ(GridCell(list->Grid, "SCOMPANY", list->Grid->SelectedRow), "西湖基金&<合伙>");
  EXPECT_EQ(GridCell(list->Grid, "MODE", list->Grid->SelectedRow), "RTGS");
  struct Case {
    const char* reply;
    bool duplicates;
    int rows;
  } cases[] = {
      {"1~d~b~n~1~c~t~1~c~t~1~1~0^2~d~b~n~1~c~t~1~c~t~1~1~0", false, 2},
      {"1~d~b~n~1~c~t~1~c~t~1~1~0^1~d~b~n~1~c~t~1~c~t~1~1~0", false, 1},
      {"1~d~b~n~1~c~t~1~c~t~1~1~0^1~d~b~n~1~c~t~1~c~t~1~1~0", true, 2},
      {"1~d~b~n~1~c~t~1~c~t~1~1~0^2~d~b~n~1~c~t~1~c~t~1~1^3~d~b~n~1~c~t~1~c~t~1~1~0~x", false, 1},
      {"", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    list->ShowReply(c.reply, c.duplicates);
    EXPECT_EQ(list->Grid->ShownCount, c.rows);
  }
}

// Cancelling asks first (Cancel sends nothing), sends security and number, drops the row and
// asks the list again; with no rows there is nothing to cancel.
TEST_F(Pair, CancelAsksThenSendsAndReloads) {
  TPairManage* list = List();
  ASSERT_TRUE(SelectRow(list->Grid, "700002"));
  {
    ScopedMessageRecorder no(MessageCancel);
    const size_t before = Sent();
    EXPECT_TRUE(traderinput::Click(list->Button("btDel")));
    EXPECT_EQ(Sent(), before);
    EXPECT_EQ(Texts(no), std::vector<AnsiString>{"是否要撤销该条数据？"});
  }
  ScopedMessageRecorder boxes;
  const size_t before = Sent();
  EXPECT_TRUE(traderinput::Click(list->Button("btDel")));
  const std::vector<exsim::Request> reqs = sim->Requests();
  ASSERT_EQ(reqs.size(), before + 2);
  EXPECT_EQ(reqs[before].cmd, "1251");
  EXPECT_EQ(reqs[before].msg, "122001~700002");
  EXPECT_EQ(reqs[before + 1].cmd, "3198101");
  EXPECT_EQ(Texts(boxes), (std::vector<AnsiString>{"是否要撤销该条数据？", "撤销成功！"}));
  EXPECT_EQ(list->Grid->ShownCount, 1);
  list->ShowReply("", false);
  ScopedMessageRecorder none;
  EXPECT_TRUE(traderinput::Click(list->Button("btDel")));
  EXPECT_EQ(Texts(none), std::vector<AnsiString>{"请选择一条报价数据！"});
}

// A combined declaration between the scenario's counterparty firms 104 (buying) and 105
// (selling), entered from the intermediary's list's 新增: each confirms its side by itself, the
// declaration leaves the intermediary's list, and the two deals it makes are found in the
// combined declaration query by the intermediary (selling to 104 at the selling price, buying
// from 105 at the buying price) and by a trader of role M of participant 102 through his own
// session's query.
class PairFlow : public BondTerminalTest {};

TEST_F(PairFlow, ConfirmedByTheCounterpartiesAndFoundInTheQuery) {
  sim->SetClock(Day() + "100000");
  sim->State().answerDelay = std::chrono::milliseconds(20);
  sim->State().rejectEvery = 0;  // the counterparties confirm every answer
  LogIn("zuser", "zpass");
  auto* list = Open<TPairManage>("PAIR", TPairManage::Key);
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(Press(list, "btnNew"));
  auto* e = Window<TPairInput>(TPairInput::Key);
  ASSERT_NE(e, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(e));
  ASSERT_TRUE(traderinput::ChooseInBox(e->BONDID, "122001"));
  Choose(e->settleMode, e->settleMode->Items.Strings().at(1));  // its second settlement mode
  Type(e->ACCOUNTID, "A101000001");
  Type(e->FIRMID, "11001");
  Type(e->QTY, "1000");
  Type(e->BPRICE, "99.5");
  Type(e->SPRICE, "99.55");
  Type(e->BTRADER, "T10401");
  Type(e->STRADER, "T10501");
  EXPECT_EQ(Commit(e), std::vector<AnsiString>{"新增成功！"});
  const exsim::Table combined = sim->GetTable("combined");
  ASSERT_FALSE(combined.rows.empty());
  const AnsiString order = combined.Value(combined.rows.back(), "ORDERNO");
  const auto concluded = [&] {
    const exsim::Table t = sim->GetTable("pairs");
    int n = 0;
    for (const auto& row : t.rows) n += t.Value(row, "ORDERNO") == order;
    return n == 4;
  };
  ASSERT_TRUE(Until(concluded));
  ASSERT_TRUE(Press(list, "btQuery"));  // 刷新
  EXPECT_EQ(gridinput::RowOfKey(list->Grid, order), -1);
  // The intermediary's pair query: its two sides, selling to the buyer at the selling price and
  // buying from the seller at the buying price.
  TXMLGrid* q = Query("PAIRQUERY", TPairQuery::Key);
  ASSERT_NE(q, nullptr);
  std::vector<std::pair<AnsiString, AnsiString>> found;
  for (int r = q->FirstDataRow; r < q->RowCount(); ++r)
    if (Field(q, r, "ORDERNO") == order) found.emplace_back(Field(q, r, "DIR"), Field(q, r, "PRICE"));
  std::sort(found.begin(), found.end());
  std::vector<std::pair<AnsiString, AnsiString>> expected = {{"卖出", "99.55"}, {"买入", "99.5"}};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(found, expected);
  // A trader of role M of another firm finds all four sides of the two deals in his own pair
  // query of the security (number, deal, day, time, security, name, amount, price, direction,
  // account, unit, .., firm, trader, counterparty firm, counterparty trader): each side's trader,
  // direction, price and the 1000 typed.
  OtherTrader m(*sim, "muser");
  const std::string day = Day();
  const AnsiString reply = m.Query("31991~30~~122001~~" + day + "~" + day + "~");
  std::vector<std::vector<std::string>> sides;
  for (const std::string& r : exsim::Split(reply.size() >= 10 ? reply.substr(10) : std::string(), '^')) {
    std::vector<std::string> f = exsim::Split(r, '~');
    if (f.size() >= 17 && f[0] == order) sides.push_back({f[14], f[8], f[7], f[6], f[16]});
  }
  std::sort(sides.begin(), sides.end());
  EXPECT_EQ(sides, (std::vector<std::vector<std::string>>{{"T10101", "B", "99.5", "1000", "T10501"},
                                                           {"T10101", "S", "99.55", "1000", "T10401"},
                                                           {"T10401", "B", "99.55", "1000", "T10101"},
                                                           {"T10501", "S", "99.5", "1000", "T10101"}}));
}

}  // namespace
