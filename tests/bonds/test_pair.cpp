// The combined declarations of the intermediary through their windows on a logged-in terminal:
// the entry (parties from trader codes, checks, 1250, account name 3192) and the
// list (3198, cancel 1251).
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTest>

#include <algorithm>
#include <chrono>

#include <functional>
#include <memory>

#include "BaseData.h"
#include "grid_input.h"
#include "HttpParameter.h"
#include "WindowManager.h"
#include "XmlGrid.h"
#include "bond_terminal.h"
#include "other_trader.h"
#include "frmPairInput.h"
#include "frmPairManage.h"
#include "frmPairQuery.h"
#include "XmlDom.h"
#include "trader_input.h"

namespace {

class Pair : public BondTerminalTest {
 protected:
  // The scenario copy's 019001 settles one way only (item 17 "Y"), its 128001 quotes its price
  // type 2 (item 12).
  void Configure(exsim::Options& o) override {
    BondTerminalTest::Configure(o);
    RestateSecurity("019001", 17, "Y");
    RestateSecurity("128001", 12, "2");
  }
  void SetUp() override {
    BondTerminalTest::SetUp();
    LogIn("zuser", "zpass");
  }
  TPairManage* List() { return Open<TPairManage>("PAIR", TPairManage::Key); }
  TPairInput* Entry() {
    TPairManage* list = List();
    if (!list || !Press(list, "btnNew")) return nullptr;
    return Window<TPairInput>(TPairInput::Key);
  }
  static void FillValid(TPairInput* e) {
    Choose(e->BONDID, "122001");
    Choose(e->settleMode, e->settleMode->Items.Strings().at(1));
    Type(e->ACCOUNTID, "A101000001");
    Type(e->FIRMID, "11001");
    Type(e->QTY, "1000");
    Type(e->BPRICE, "99.5");
    Type(e->SPRICE, "99.55");
    Type(e->BTRADER, "T10201");
    Type(e->STRADER, "T10301");
  }
  size_t Asked(const char* cmd) const { return sim->RequestsOf(cmd).size(); }
};

// The offered securities, the parties shown from the trader codes (the buying side never
// offers "ALL"), the settlement mode and price type from the security.
TEST_F(Pair, EntryShowsPartiesAndSecurity) {
  TPairInput* e = Entry();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->Caption(), "合并申报-中间方");
  std::vector<AnsiString> offered;
  for (const auto& s : sim->scenario().securities)
    if ((s[4] == "N" || s[4] == "S") && (s[2] == "01" || s[2] == "03" || s[2] == "06" || s[2] == "21"))
      offered.push_back(s[0] + "  " + s[1]);
  std::sort(offered.begin(), offered.end());
  EXPECT_EQ(e->BONDID->Items.Strings(), offered);
  // Both sides list the market's participants by name, in the order of their characters; the
  // market lists no "ALL" entry for the buying side to leave out.
  std::vector<AnsiString> names;
  for (const auto& r : sim->GetTable("participants").rows) names.push_back(r[1]);
  std::sort(names.begin(), names.end(), [](const AnsiString& a, const AnsiString& b) { return FromGbk(a) < FromGbk(b); });
  EXPECT_EQ(e->BCOMPANY->Items.Strings(), names);
  EXPECT_EQ(e->SCOMPANY->Items.Strings(), names);
  EXPECT_EQ(e->BCOMPANY->Items.IndexOf("全部"), -1);
  Type(e->BTRADER, "T10201");
  EXPECT_EQ(e->BCOMPANY->Text(), "南山银行");
  Type(e->STRADER, "T10301");
  EXPECT_EQ(e->SCOMPANY->Text(), "西湖基金");
  Type(e->STRADER, "T99901");
  EXPECT_EQ(e->SCOMPANY->ItemIndex(), -1);
  Choose(e->BONDID, "019001");
  EXPECT_EQ(e->edtNBondName->Text(), "24国债01");
  EXPECT_EQ(e->settleMode->ItemIndex(), 0);
  EXPECT_FALSE(e->settleMode->isEnabled());
  EXPECT_EQ(e->ABSPRICE->Text(), BaseData().GetCaption("ABS_PRICE_TYPE", "1", ""));
  Choose(e->BONDID, "128001");
  EXPECT_EQ(e->settleMode->ItemIndex(), 1);
  EXPECT_TRUE(e->settleMode->isEnabled());
  EXPECT_EQ(e->ABSPRICE->Text(), BaseData().GetCaption("ABS_PRICE_TYPE", "2", ""));
  Choose(e->BONDID, "122001");
  EXPECT_EQ(e->ABSPRICE->Text(), BaseData().GetCaption("ABS_PRICE_TYPE", "1", ""));
}

// The checks in their order, each typed over a valid entry; nothing is sent on a refusal. A
// fresh entry has no security chosen.
TEST_F(Pair, ChecksRefuseInTheirOrder) {
  TPairInput* e = Entry();
  ASSERT_NE(e, nullptr);
  {
    Type(e->ACCOUNTID, "A101000001");
    ScopedMessageRecorder boxes;
    EXPECT_TRUE(traderinput::Click(e->btn_commit));
    EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{"请选择证券代码！"});
  }
  struct Case {
    QWidget* field;
    const char* typed;
    const char* message;
  } cases[] = {
      {e->ACCOUNTID, " ", "请输入证券账户！"},
      {e->FIRMID, "", "请输入交易单元号！"},
      {e->QTY, "", "请输入成交数量！"},
      {e->BPRICE, "", "请输入买入价格！"},
      {e->SPRICE, "", "请输入卖出价格！"},
      {e->BTRADER, "T99901", "买入方债券交易参与人不能为空！"},
      {e->STRADER, "T99901", "卖出方债券交易参与人不能为空！"},
      {e->BTRADER, "T1020", "买入方交易员必须为6位"},
      {e->BTRADER, "110201", "买入方交易员第一位必须为大写字母"},
      {e->BTRADER, "T102X1", "买入方交易员后5位必须是数字"},
      {e->STRADER, "T1030", "卖出方交易员必须为6位"},
      {e->STRADER, "T1030A", "卖出方交易员后5位必须是数字"},
      {e->BONDID->lineEdit(), "122001", "证券代码输入错误,请重新选择！"},
      {e->QTY, "0", "成交数量必须是在0-10亿之间！"},
      {e->QTY, "1000000000", "成交数量必须是在0-10亿之间！"},
      {e->QTY, "9999999999", "成交数量9999999999不是正确的数值！"},
      {e->BPRICE, "9X", "买入价格9X不是正确的数值！"},
      {e->BPRICE, "0.000", "买入价格大于零,并且小数点后最多为3位小数！"},
      {e->BPRICE, "0", "买入价格必须大于零！"},
      {e->BPRICE, "12.3456", "买入价格大于零,并且小数点后最多为3位小数！"},
      {e->BPRICE, "1234567", "买入价格最大支持6位整数和3位小数"},
      {e->SPRICE, "0", "卖出价格必须大于零！"},
      {e->SPRICE, "1234567.1", "卖出价格最大支持6位整数和3位小数"},
      {e->ACCOUNTID, "A10100000", "证券账户长度必须为10位！"},
      {e->ACCOUNTID, "1101000001", "证券账户第一位必须为大写字母"},
      {e->ACCOUNTID, "A10100000X", "证券账户后9位必须是数字！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    FillValid(e);
    Type(c.field, c.typed);
    if (QWidget* dropped = QApplication::activePopupWidget()) QTest::keyClick(dropped, Qt::Key_Escape);
    ScopedMessageRecorder boxes;
    EXPECT_TRUE(traderinput::Click(e->btn_commit));
    EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{c.message});
    EXPECT_EQ(Asked("1250"), 0u);
    EXPECT_TRUE(e->isVisible());
  }
}

// The account name the server looked up is shown read-only: a reserved character in it is no
// input of the trader's and does not stop the declaration; a 9-character account asks nothing.
TEST_F(Pair, TheLookedUpAccountNameDoesNotBlockTheDeclaration) {
  TPairInput* e = Entry();
  ASSERT_NE(e, nullptr);
  FillValid(e);
  Type(e->ACCOUNTID, "A10100000");
  ASSERT_TRUE(traderinput::Click(e->bsSkinButton1));
  EXPECT_TRUE(sim->RequestsStartingWith("3192").empty());
  Type(e->ACCOUNTID, "A101000002");
  ASSERT_TRUE(traderinput::Click(e->bsSkinButton1));
  EXPECT_EQ(LastSent("3192"), "3192A101000002");
  EXPECT_EQ(e->memo->Text(), "东方&<资管>计划");
  const AnsiString mode = BaseData().GetCodeOfCaption("PAIR_SETTLEMODE", e->settleMode->Text(), "");
  const std::vector<AnsiString> boxes = Commit(e);
  for (const auto& b : boxes) EXPECT_EQ(b.find("为系统保留字符"), AnsiString::npos) << b;
  ASSERT_EQ(Asked("1250"), 1u);
  EXPECT_EQ(sim->RequestsOf("1250").back().msg, "122001~A101000002~11001~1000~99.55~99.5~0~" + mode + "~T10201~T10301");
}

// The declaration: the selling price before the buying one, speed "0", the mode's code, the
// two traders; success closes the entry and brings up the list it was opened from, loaded again
// by the entry, with the new declaration.
TEST_F(Pair, DeclarationBringsUpTheList) {
  TPairInput* e = Entry();
  ASSERT_NE(e, nullptr);
  FillValid(e);
  Choose(e->settleMode, "RTGS");
  const size_t loads = Asked("3198101");
  EXPECT_EQ(Commit(e), std::vector<AnsiString>{"新增成功！"});
  ASSERT_EQ(Asked("1250"), 1u);
  EXPECT_EQ(sim->RequestsOf("1250").back().msg, "122001~A101000001~11001~1000~99.55~99.5~0~2~T10201~T10301");
  EXPECT_EQ(Asked("3198101"), loads + 1);
  EXPECT_EQ(Window<TPairInput>(TPairInput::Key), nullptr);
  TPairManage* list = Window<TPairManage>(TPairManage::Key);
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->isVisible());
  EXPECT_EQ(list->Grid->ShownCount, 3);  // the scenario's 700001 and 700002 of 101, and the new one
  const int row = gridinput::RowOfKey(list->Grid, "700004");  // after the scenario's last, 700003
  ASSERT_GE(row, 0);
  EXPECT_EQ(Shown(list->Grid, "BONDID", row), "122001");
  EXPECT_EQ(Shown(list->Grid, "VOLUMN", row), "1000");
  EXPECT_EQ(Shown(list->Grid, "BPRICE", row), "99.5");
  EXPECT_EQ(Shown(list->Grid, "SPRICE", row), "99.55");
  EXPECT_EQ(Shown(list->Grid, "BTRADER", row), "T10201");
  EXPECT_EQ(Shown(list->Grid, "STRADER", row), "T10301");
  EXPECT_EQ(Shown(list->Grid, "MODE", row), "RTGS");
}

// The server refuses two traders of one participant; the entry stays with its inputs and the
// list is not asked again.
TEST_F(Pair, RefusedDeclarationKeepsTheEntry) {
  TPairInput* e = Entry();
  ASSERT_NE(e, nullptr);
  FillValid(e);
  Type(e->STRADER, "T10202");
  const size_t loads = Asked("3198101");
  const std::vector<AnsiString> boxes = Commit(e);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("其他两个"), AnsiString::npos);
  EXPECT_EQ(sim->RequestsOf("1250").back().msg, "122001~A101000001~11001~1000~99.55~99.5~0~" +
                                                     BaseData().GetCodeOfCaption("PAIR_SETTLEMODE", e->settleMode->Text(), "") +
                                                     "~T10201~T10202");
  EXPECT_EQ(Window<TPairInput>(TPairInput::Key), e);
  EXPECT_TRUE(e->isVisible());
  EXPECT_EQ(e->STRADER->Text(), "T10202");
  EXPECT_EQ(Asked("3198101"), loads);
}

// The list: the own declarations with their values as stated ("&", "<"), modes by caption;
// the day's declarations of other field counts drop their rows, repeated numbers show once in
// the list's own load and each in the load after a declaration; none empties it.
TEST_F(Pair, ListShowsTheReplyRows) {
  TPairManage* list = List();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(LastSent("3198"), "3198101");
  EXPECT_EQ(sim->RequestsOf("3198101").back().msg, "zuser");  // an empty msg carries the user name
  EXPECT_EQ(list->Grid->ShownCount, 2);
  ASSERT_GE(gridinput::RowOfKey(list->Grid, "700002"), 0);
  EXPECT_EQ(Shown(list->Grid, "SCOMPANY", gridinput::RowOfKey(list->Grid, "700002")), "西湖基金&<合伙>");
  EXPECT_EQ(Shown(list->Grid, "MODE", gridinput::RowOfKey(list->Grid, "700002")), "RTGS");
  // 700002 once more under 700001's number, a number holding "~", a name holding "^"
  sim->WithTable("combined", [](exsim::Table* t) {
    std::vector<exsim::AnsiString> copy = t->rows.at(1);
    copy[t->Column("ORDERNO")] = "700001";
    t->rows.push_back(copy);
    copy[t->Column("ORDERNO")] = "8~x";
    t->rows.push_back(copy);
    copy[t->Column("ORDERNO")] = "9";
    copy[t->Column("NAME")] = "a^b";
    t->rows.push_back(copy);
  });
  ASSERT_TRUE(Press(list, "btQuery"));  // 刷新
  EXPECT_EQ(list->Grid->ShownCount, 2);
  EXPECT_EQ(gridinput::RowOfKey(list->Grid, "9"), -1);
  TPairInput* e = Entry();
  ASSERT_NE(e, nullptr);
  FillValid(e);
  EXPECT_EQ(Commit(e), std::vector<AnsiString>{"新增成功！"});
  EXPECT_EQ(list->Grid->ShownCount, 4);  // 700001 twice, 700002, the new one
  sim->WithTable("combined", [](exsim::Table* t) {
    std::erase_if(t->rows, [&](const auto& r) { return t->Value(r, "PARTICIPANT") == "101"; });
  });
  ASSERT_TRUE(Press(list, "btQuery"));
  EXPECT_TRUE(list->Grid->IsEmpty());
}

// Cancelling asks first (Cancel sends nothing), sends security and number, drops the row and
// asks the list again; with no rows there is nothing to cancel.
TEST_F(Pair, CancelAsksThenSendsAndReloads) {
  TPairManage* list = List();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(gridinput::ClickKey(list->Grid, "700002"));
  EXPECT_EQ(PressAnswering(list, "btDel", {QMessageBox::Cancel}), std::vector<AnsiString>{"是否要撤销该条数据？"});
  EXPECT_EQ(Asked("1251"), 0u);
  const size_t loads = Asked("3198101");
  EXPECT_EQ(PressAnswering(list, "btDel", {QMessageBox::Ok, QMessageBox::Ok}),
            (std::vector<AnsiString>{"是否要撤销该条数据？", "撤销成功！"}));
  ASSERT_EQ(Asked("1251"), 1u);
  EXPECT_EQ(sim->RequestsOf("1251").back().msg, "122001~700002");
  EXPECT_EQ(Asked("3198101"), loads + 1);
  EXPECT_EQ(list->Grid->ShownCount, 1);
  EXPECT_EQ(gridinput::RowOfKey(list->Grid, "700002"), -1);
  ASSERT_TRUE(gridinput::ClickKey(list->Grid, "700001"));
  EXPECT_EQ(PressAnswering(list, "btDel", {QMessageBox::Ok, QMessageBox::Ok}),
            (std::vector<AnsiString>{"是否要撤销该条数据？", "撤销成功！"}));
  EXPECT_TRUE(list->Grid->IsEmpty());
  EXPECT_EQ(PressAnswering(list, "btDel", {QMessageBox::Ok}), std::vector<AnsiString>{"请选择一条报价数据！"});
  EXPECT_EQ(Asked("1251"), 2u);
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
