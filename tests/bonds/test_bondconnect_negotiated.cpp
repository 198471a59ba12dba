// The negotiated-deal quotes and intention declarations (entries 1135 and 1137, lists 3112 and
// 3115 with withdrawals 1136 and 1138, queries 3114 and 3116), the bond-market-connect deal
// query (3097) with its deal ticket and the holder-account count (3113), through their
// windows opened from the menu of a logged-in terminal (the entries from their lists' 新增);
// the entry's hand-over of a quote, which no window of the program makes, on its own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDate>
#include <QListWidget>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <fstream>
#include <functional>

#include "ExcelPrint.h"
#include "NegotiatedLists.h"
#include "NegotiatedQueries.h"
#include "OpenWindow.h"
#include "PresetDialog.h"
#include "ServletPaths.h"
#include "SettlementBlock.h"
#include "TextFields.h"
#include "XmlDom.h"
#include "bond_terminal.h"
#include "bonds_fixture.h"
#include "fake.h"
#include "frmIntentionQuoteInput.h"
#include "frmPrivatePlaceBondInput.h"
#include "figures.h"
#include "gbk.h"
#include "grid_input.h"
#include "ledger.h"
#include "tables.h"
#include "trader_input.h"
#include "wait.h"

namespace {

class Negotiated : public BondTerminalTest {
 public:
  // The scenario copy's 580001 states its accrued interest as "0" (items 18 and 19); a firm
  // 107 bears the name of 105's.
  void Configure(exsim::Options& o) override {
    BondTerminalTest::Configure(o);
    RestateSecurity("580001", 18, "0");
    RestateSecurity("580001", 19, "0");
    std::ofstream(scenario + "/participants.txt", std::ios::app) << FromGbk("107~东海银行~N\n").toUtf8().toStdString();
  }
  void SetUp() override {
    BondTerminalTest::SetUp();
    LogIn("zuser", "zpass");
  }
  std::vector<exsim::Request> Sent(const char* prefix) { return sim->RequestsStartingWith(prefix); }
  // Keeps the first n rows of a table.
  void KeepRows(const char* name, size_t n) {
    exsim::Table t = sim->GetTable(name);
    t.rows.resize(std::min(n, t.rows.size()));
    sim->SetTable(name, exsim::TableText(t));
  }
  TPrivatePlaceBondManage* QuoteList() { return Open<TPrivatePlaceBondManage>("PPBOND", TPrivatePlaceBondManage::Key); }
  TIntentionQuoteManage* IntentionList() { return Open<TIntentionQuoteManage>("INTENTQUOTE", TIntentionQuoteManage::Key); }
  // The entries, each brought up by its list's 新增.
  TPrivatePlaceBondInput* QuoteEntry() {
    TPrivatePlaceBondManage* list = QuoteList();
    if (!list || !Press(list, "btnNew")) return nullptr;
    auto* e = Window<TPrivatePlaceBondInput>(TPrivatePlaceBondInput::Key);
    return e && QTest::qWaitForWindowExposed(e) ? e : nullptr;
  }
  TIntentionQuoteInput* IntentionEntry() {
    TIntentionQuoteManage* list = IntentionList();
    if (!list || !Press(list, "btnNew")) return nullptr;
    auto* e = Window<TIntentionQuoteInput>(TIntentionQuoteInput::Key);
    return e && QTest::qWaitForWindowExposed(e) ? e : nullptr;
  }
  // A field's text typed over, then the field left with Tab.
  static void TypeAndLeave(QWidget* field, const char* text) { traderinput::TypeAndLeave(field, FromGbk(text)); }
  // A security code typed into an entry's security box, its dropped list closed.
  static void TypeCode(TbsSkinComboBox* box, const char* text) {
    Type(box->lineEdit(), text);
    if (QWidget* dropped = QApplication::activePopupWidget()) QTest::keyClick(dropped, Qt::Key_Escape);
  }
  // The scenario's securities a negotiated quote may name: status N or S, none of the products
  // 05, 10, 11, 12, 23; "code  name".
  std::vector<AnsiString> Quotable() const {
    std::vector<AnsiString> out;
    for (const auto& sec : sim->scenario().securities)
      if ((sec[4] == "N" || sec[4] == "S") && sec[2] != "05" && sec[2] != "10" && sec[2] != "11" && sec[2] != "12" &&
          sec[2] != "23")
        out.push_back(sec[0] + "  " + sec[1]);
    return out;
  }
  // A quote of 019001 at place 1 that passes the checks, typed and chosen (but for the
  // direction when not asked for).
  static void FillQuote(TPrivatePlaceBondInput* e, bool direction = true) {
    Choose(e->BONDID, "019001");
    Type(e->QTY, "1000");
    Type(e->PRICE, "100.5");
    Type(e->REQUESTNO, "123");
    Type(e->ACCOUNT, "A101000001");
    Type(e->FIRMID, "11001");
    if (direction) Choose(e->DIR, "买入");
    Type(e->OTHERTRADER, "T10201");
  }
  // A participant of the entry's list added with 添加; what the boxes said.
  static std::vector<AnsiString> AddReceiver(TIntentionQuoteInput* e, const char* id) {
    const int index = e->LabelOption1->findData(QString::fromLatin1(id));
    EXPECT_GE(index, 0) << id;
    EXPECT_TRUE(traderinput::ChooseRowInBox(e->LabelOption1, index));
    ScopedMessageRecorder boxes;
    EXPECT_TRUE(traderinput::Click(e->TeButton1));
    return Texts(boxes);
  }
  // The accrued interest of a security per 100 of face, settled on the exchange's day, from its
  // stated terms: the coupon (item 7) of the period from its value date (coupons.txt) onwards
  // the day falls in, times the days run over the period's days, to four places.
  double AccruedToday(const char* code) const {
    const exsim::Scenario& sc = sim->scenario();
    double coupon = 0;
    for (const auto& sec : sc.securities)
      if (sec[0] == code) coupon = std::atof(sec[6].c_str());
    const exsim::CouponTerms terms = sc.coupons.at(code);
    const QDate today = QDate::fromString(QString::fromStdString(Day()), u"yyyyMMdd");
    QDate start = QDate::fromString(QString::fromStdString(terms.valueDate), Qt::ISODate);
    const int months = 12 / terms.frequency;
    while (start.addMonths(months) <= today) start = start.addMonths(months);
    const QDate next = start.addMonths(months);
    const double accrued = coupon / terms.frequency * start.daysTo(today) / start.daysTo(next);
    return std::round(accrued * 10000.0) / 10000.0;
  }
};

// ---- The two lists.

// One table over both lists: what the list query sends, what the rows show ("&" and "<" as
// stated, speed and date empty at place 1), repeated keys, and the withdrawal with its reload.
TEST_F(Negotiated, ListsShowTheirRowsAndWithdraw) {
  struct Case {
    const char* key;
    const char* query;
    const char* withdraw;
    const char* noSelection;
    const char* reserved;  // a depository name with reserved characters
    int rows;
    int repeatedRows;  // two rows of one ORDERNO
    std::function<TNegotiatedList*(Negotiated&)> open;
  } cases[] = {
      {"PPB", "3112101", "1136", "请选择一条报价数据！", "24国债01A&B", 3, 1,
       [](Negotiated& t) { return t.QuoteList(); }},
      {"INTENT", "3115101", "1138", "请选择一条申报数据！", "24电力01A<1>", 32, 2,
       [](Negotiated& t) { return t.IntentionList(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    TNegotiatedList* list = c.open(*this);
    ASSERT_NE(list, nullptr);
    ASSERT_FALSE(Sent(c.query).empty());
    EXPECT_EQ(Sent(c.query).back().cmd, c.query);
    EXPECT_EQ(Sent(c.query).back().msg, "zuser");  // the list query sends the user name alone
    ASSERT_EQ(list->Grid->ShownCount, c.rows);
    const bool quotes = AnsiString(c.key) == "PPB";
    const AnsiString first = quotes ? "530001" : "540001";
    const AnsiString second = quotes ? "530002" : "540002";
    const int row = gridinput::RowOfKey(list->Grid, second);
    ASSERT_GE(row, 0);
    EXPECT_EQ(Shown(list->Grid, "ABSBONDNAME", row), c.reserved);
    EXPECT_EQ(Shown(list->Grid, "DIR", row), "卖出");
    EXPECT_EQ(Shown(list->Grid, "ABSTGPLACE", row), "上海清算");
    EXPECT_EQ(Shown(list->Grid, "ABSSPEED", row), quotes ? "T+1" : "T+0");
    const int top = gridinput::RowOfKey(list->Grid, first);
    ASSERT_GE(top, 0);
    EXPECT_EQ(Shown(list->Grid, "ABSSPEED", top), "");
    EXPECT_EQ(Shown(list->Grid, "ABSSETTLEDATE", top), "");
    EXPECT_EQ(Shown(list->Grid, "ABSPRICE", top), "净价");
    if (quotes) {
      EXPECT_EQ(Shown(list->Grid, "SETTLEMODE", top), "净额结算");
    } else {
      EXPECT_EQ(Shown(list->Grid, "ISNICKED", top), "匿名");
      EXPECT_EQ(Shown(list->Grid, "ISNICKED", row), "显名");
    }

    // Cancel sends nothing; OK withdraws, the row goes and the list is asked again.
    ASSERT_TRUE(gridinput::ClickKey(list->Grid, first));
    EXPECT_EQ(PressAnswering(list, "btDel", {QMessageBox::Cancel}), std::vector<AnsiString>{"是否要撤销该条数据？"});
    EXPECT_TRUE(Sent(c.withdraw).empty());
    const size_t loads = Sent(c.query).size();
    EXPECT_EQ(PressAnswering(list, "btDel", {QMessageBox::Ok, QMessageBox::Ok}),
              (std::vector<AnsiString>{"是否要撤销该条数据？", "撤销成功！"}));
    const auto withdrawals = Sent(c.withdraw);
    ASSERT_EQ(withdrawals.size(), 1u);
    EXPECT_EQ(withdrawals.back().msg, (quotes ? "019001~" : "122001~") + first);
    EXPECT_EQ(Sent(c.query).size(), loads + 1);
    EXPECT_EQ(list->Grid->ShownCount, c.rows - 1);

    // Repeated keys and rows of another field count.
    const char* table = quotes ? "ppbquotes" : "bondintentions";
    exsim::Table t = sim->GetTable(table);
    t.rows.erase(t.rows.begin() + 2, t.rows.end());
    t.rows[1][t.Column("ORDERNO")] = t.rows[0][t.Column("ORDERNO")];
    t.rows[0][t.Column("QSTATUS")] = t.rows[1][t.Column("QSTATUS")] = "O";
    sim->SetTable(table, exsim::TableText(t));
    ASSERT_TRUE(Press(list, "btQuery"));  // 刷新
    EXPECT_EQ(list->Grid->ShownCount, c.repeatedRows);

    // An empty list: the withdrawal asks for a selection and sends nothing.
    sim->SetTable(table, exsim::TableText(exsim::Table{t.columns, {}}));
    ASSERT_TRUE(Press(list, "btQuery"));
    EXPECT_TRUE(list->Grid->IsEmpty());
    EXPECT_EQ(PressAnswering(list, "btDel", {QMessageBox::Ok}), std::vector<AnsiString>{c.noSelection});
    EXPECT_EQ(Sent(c.withdraw).size(), 1u);
  }
}

// ---- The negotiated-deal quote entry.

// A number as the entry writes it: to that many places, trailing zeros left off.
std::string Written(double value, int places) {
  std::string text = QString::number(value, 'f', places).toStdString();
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  return text;
}

// The prices and the reference amount as the trader leaves the edits: the full price is the
// clean price and the accrued interest of speed 0 cut to three places, the amount (万元) the
// full price with the whole interest times the quantity (千元面额 × 0.001, a unit product's
// units × 0.0001); an interest stated "0" copies the price as typed.
TEST_F(Negotiated, QuoteEntryPrices) {
  const double interest = AccruedToday("019001");
  const double cut = std::floor(interest * 1000.0 + 1e-9) / 1000.0;
  struct Case {
    const char* code;
    const char* price;
    const char* qty;
    std::string full;    // after leaving the price
    std::string amount;  // after leaving the quantity
    bool fullShown;
  } cases[] = {
      {"019001", "100.5", "1000", Written(100.5 + cut, 3), Written(100.5 + interest, 4), true},
      {"155001", "1.234", "10000", "1.234", "1.234", false},  // a unit product, no interest: × 0.0001
      {"580001", "100.50", "1000", "100.50", "100.5", true},  // interest "0" copies the text
  };
  TPrivatePlaceBondInput* e = QuoteEntry();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->Caption(), "协商成交报价录入");
  EXPECT_EQ(e->BONDID->Items.Strings(), Quotable());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    Choose(e->BONDID, c.code);
    TypeAndLeave(e->PRICE, c.price);
    EXPECT_EQ(e->FullPrice->Text(), c.full);
    TypeAndLeave(e->QTY, c.qty);
    EXPECT_EQ(e->expectAmount->Text(), c.amount);
    EXPECT_EQ(e->FullPrice->isVisibleTo(e), c.fullShown);
    EXPECT_EQ(e->PriceLabel->Caption(), c.fullShown ? "成交净价" : "成交价");
  }
  // The full price gives the clean price back; a bad price is emptied with its message.
  Choose(e->BONDID, "019001");
  TypeAndLeave(e->FullPrice, Written(100.5 + cut, 3).c_str());
  EXPECT_EQ(e->PRICE->Text(), "100.5");
  ScopedMessageRecorder boxes;
  TypeAndLeave(e->PRICE, "1x");
  EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{"成交净价1X不是正确的数值"});
  EXPECT_EQ(e->PRICE->Text(), "");
}

// The checks in their order, each typed over an otherwise complete quote; nothing is sent on a
// refusal. A fresh entry has no direction chosen.
TEST_F(Negotiated, QuoteEntryChecks) {
  TPrivatePlaceBondInput* e = QuoteEntry();
  ASSERT_NE(e, nullptr);
  auto refused = [&](const char* message) {
    ScopedMessageRecorder boxes;
    EXPECT_TRUE(traderinput::Click(e->btn_commit));
    ASSERT_EQ(boxes->Boxes().size(), 1u);
    if (message) { EXPECT_EQ(boxes->Boxes()[0].text, message); }
    EXPECT_TRUE(Sent("1135").empty());
  };
  FillQuote(e, false);
  refused("请选择买卖方向！");
  using E = TPrivatePlaceBondInput;
  struct Case {
    std::function<void(E*)> spoil;
    const char* message;  // null: the reserved characters' own
  } cases[] = {
      {[](E* e) { TypeCode(e->BONDID, ""); }, "请选择证券代码！"},
      {[](E* e) { Type(e->QTY, ""); }, "请输入成交数量！"},
      {[](E* e) { Type(e->REQUESTNO, ""); }, "请输入约定号！"},
      {[](E* e) { Type(e->FIRMID, ""); }, "请输入交易单元号！"},
      {[](E* e) { Type(e->OTHERTRADER, ""); }, "请输入对手方交易员！"},
      {[](E* e) {
         TypeCode(e->BONDID, "019009");
         Type(e->PRICE, "100.5");
       },
       "证券代码输入错误,请重新选择！"},
      {[](E* e) { Type(e->QTY, "0"); }, "成交数量必须是在0-10亿之间！"},
      {[](E* e) { Type(e->QTY, "1000000000"); }, "成交数量必须是在0-10亿之间！"},
      {[](E* e) { Type(e->PRICE, "100.1234"); }, "成交价格大于零,并且小数点后最多为3位小数！"},
      {[](E* e) { Type(e->PRICE, "0"); }, "成交价格必须大于零！"},
      {[](E* e) { Type(e->REQUESTNO, "12"); }, "约定号长度必须为3位！"},
      {[](E* e) { Type(e->REQUESTNO, "1A2"); }, "约定号1A2不是正确的数值！"},
      {[](E* e) { Type(e->REQUESTNO, "+12"); }, "约定号+12不是正确的数值！"},
      {[](E* e) { Type(e->ACCOUNT, "1101000001"); }, "证券账户第一位必须是大写字母！"},
      {[](E* e) { Type(e->ACCOUNT, "A1010A0001"); }, "证券账户后9位必须是数字！"},
      {[](E* e) { Type(e->OTHERTRADER, "T1<1"); }, nullptr},  // the reserved characters
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message ? c.message : "reserved");
    FillQuote(e);
    c.spoil(e);
    refused(c.message);
  }
}

// What 1135 carries at places 1 and 2, the reply "OK" only as a match, and the list brought up
// again after success; a refused quote keeps the window.
TEST_F(Negotiated, QuoteEntryDeclares) {
  struct Case {
    const char* code;
    const char* promise;
    const char* price;
    const char* qty;
    const char* dir;
    const char* msg;
    const char* shown;
  } cases[] = {
      // The counterparty's open quote 777 (sell 500 at 100.5 to T10101) is met.
      {"019001", "777", "100.5", "500", "买入", "019001~B~11001~A101000001~100.5~500~T10201~777~1~0~1", "匹配成功！"},
      {"019001", "778", "100.5", "500", "买入", "019001~B~11001~A101000001~100.5~500~T10201~778~1~0~1", "录入成功！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.promise);
    TPrivatePlaceBondInput* e = QuoteEntry();
    ASSERT_NE(e, nullptr);
    Choose(e->BONDID, c.code);
    Type(e->QTY, c.qty);
    Type(e->PRICE, c.price);
    Type(e->REQUESTNO, c.promise);
    Type(e->ACCOUNT, "A101000001");
    Type(e->FIRMID, "11001");
    Choose(e->DIR, c.dir);
    Type(e->OTHERTRADER, "T10201");
    const size_t loads = Sent("3112101").size();
    EXPECT_EQ(Commit(e), std::vector<AnsiString>{c.shown});
    EXPECT_EQ(Sent("1135").back().msg, c.msg);
    EXPECT_EQ(Sent("3112101").size(), loads + 1);
    auto* list = Window<TPrivatePlaceBondManage>(TPrivatePlaceBondManage::Key);
    ASSERT_NE(list, nullptr);
    // the scenario's three open quotes of 101, and the new one while it is not matched
    EXPECT_EQ(list->Grid->ShownCount, AnsiString(c.shown) == "匹配成功！" ? 3 : 4);
  }
  // Place 2 (155001): an eleven-character account, the speed chosen; the server refuses a
  // foreign account whatever the client checked, and the window stays.
  TPrivatePlaceBondInput* e = QuoteEntry();
  ASSERT_NE(e, nullptr);
  Choose(e->BONDID, "155001");
  ASSERT_EQ(e->PlaceCode(), "2");
  Choose(e->Settlement->ABSSPEED, "1");
  Type(e->QTY, "10");
  Type(e->PRICE, "1.234");
  Type(e->REQUESTNO, "779");
  Type(e->ACCOUNT, "A101000001");
  Choose(e->DIR, "卖出");
  Type(e->OTHERTRADER, "T10201");
  {
    ScopedMessageRecorder boxes;
    EXPECT_TRUE(traderinput::Click(e->btn_commit));
    EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{"证券账户长度必须为11位！"});
  }
  Type(e->ACCOUNT, "B1020000011");
  const std::vector<AnsiString> boxes = Commit(e);
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_EQ(Sent("1135").back().msg, "155001~S~20002~B1020000011~1.234~10~T10201~779~2~1~1");
  EXPECT_EQ(Window<TPrivatePlaceBondInput>(TPrivatePlaceBondInput::Key), e);
}

// ---- The intention declaration entry.

// Receivers: at most five, each once (two participants of one name are two), sent as IDs back
// to back; chosen participants need one; place 2 then 1 keeps the unit typed at place 2.
TEST_F(Negotiated, IntentionEntryReceivers) {
  TIntentionQuoteInput* e = IntentionEntry();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->Caption(), "意向申报录入");
  EXPECT_FALSE(e->TeButton1->isEnabled());
  Choose(e->BONDID, "019001");
  Choose(e->DIR, "卖出");
  Type(e->ACCOUNT, "A101000001");
  Type(e->FIRM, "11001");
  // The whole market: "ALL", price and quantity left empty; the list is asked again.
  const size_t loads = Sent("3115101").size();
  EXPECT_EQ(Commit(e), std::vector<AnsiString>{"录入成功！"});
  EXPECT_EQ(SentText("1137"), "019001~S~~~1~~A101000001~11001~N~ALL");
  EXPECT_EQ(Sent("3115101").size(), loads + 1);
  e = IntentionEntry();
  ASSERT_NE(e, nullptr);
  Choose(e->BONDID, "019001");
  Choose(e->DIR, "买入");
  Type(e->ACCOUNT, "A101000001");
  Type(e->FIRM, "11001");
  QTest::mouseClick(e->IsNicked, Qt::LeftButton, {}, QPoint(6, e->IsNicked->height() / 2));
  ASSERT_TRUE(e->IsNicked->Checked());
  Choose(e->RECEIVER, "部分对象");
  EXPECT_TRUE(e->TeButton1->isEnabled());
  EXPECT_EQ(Commit(e), std::vector<AnsiString>{"请选择债券交易参与人！"});
  // The market's participants at login: 101 to 105 and 107, which bears 105's name.
  ASSERT_EQ(e->LabelOption1->Items.Count(), 6);
  EXPECT_EQ(AddReceiver(e, "107"), std::vector<AnsiString>{});  // 东海银行
  EXPECT_EQ(AddReceiver(e, "105"), std::vector<AnsiString>{});  // 东海银行, another participant of that name
  EXPECT_EQ(AddReceiver(e, "105"), std::vector<AnsiString>{"已经添加了该交易参与人!"});
  for (const char* id : {"102", "104", "103"}) EXPECT_EQ(AddReceiver(e, id), std::vector<AnsiString>{}) << id;
  EXPECT_EQ(AddReceiver(e, "101"), std::vector<AnsiString>{"最多可以添加5家交易参与人!"});  // a sixth
  EXPECT_EQ(AddReceiver(e, "102"), std::vector<AnsiString>{"最多可以添加5家交易参与人!"});  // one listed: the limit first
  ASSERT_EQ(e->TeSListBox1->count(), 5);
  // The last added (103 西湖基金) clicked and deleted.
  QListWidgetItem* last = e->TeSListBox1->item(4);
  EXPECT_EQ(ToGbk(last->text()), "西湖基金");
  QTest::mouseClick(e->TeSListBox1->viewport(), Qt::LeftButton, {}, e->TeSListBox1->visualItemRect(last).center());
  EXPECT_TRUE(traderinput::Click(e->TeButton2));
  EXPECT_EQ(e->TeSListBox1->count(), 4);
  // 199001, settled at either place: place 2 with a unit typed, and back to place 1: the unit
  // stays.
  Choose(e->BONDID, "199001");
  Choose(e->Settlement->ABSTGPLACE, "上海清算");
  Type(e->FIRM, "20002");
  Choose(e->Settlement->ABSTGPLACE, "中央结算");
  EXPECT_TRUE(e->FIRM->isVisibleTo(e));
  EXPECT_EQ(e->FIRM->Text(), "20002");
  Type(e->FIRM, "11001");
  EXPECT_EQ(Commit(e), std::vector<AnsiString>{"录入成功！"});
  // The receivers in the list's caption order: the two 东海银行 (105 and 107), 北辰证券 104,
  // 南山银行 102.
  const AnsiString msg = SentText("1137");
  EXPECT_EQ(msg.substr(0, msg.rfind('~')), "199001~B~~~1~~A101000001~11001~Y");
  const AnsiString ids = msg.substr(msg.rfind('~') + 1);
  EXPECT_TRUE(ids == "105107104102" || ids == "107105104102") << ids;
}

// The checks in their order, each typed over an otherwise complete declaration; nothing is
// sent on a refusal. A fresh entry has no direction chosen.
TEST_F(Negotiated, IntentionEntryChecks) {
  TIntentionQuoteInput* e = IntentionEntry();
  ASSERT_NE(e, nullptr);
  auto refused = [&](const char* message) {
    ScopedMessageRecorder boxes;
    EXPECT_TRUE(traderinput::Click(e->btn_commit));
    EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{message});
    EXPECT_TRUE(Sent("1137").empty());
  };
  Choose(e->BONDID, "019001");
  Type(e->ACCOUNT, "A101000001");
  Type(e->FIRM, "11001");
  refused("请选择买卖方向！");
  using E = TIntentionQuoteInput;
  struct Case {
    std::function<void(E*)> spoil;
    const char* message;
  } cases[] = {
      {[](E* e) { Type(e->FIRM, ""); }, "交易单元号不能为空！"},
      {[](E* e) { Type(e->FIRM, "1100"); }, "交易单元号长度必须为5位！"},
      {[](E* e) { Type(e->FIRM, "1100A"); }, "交易单元号必须是数字！"},
      {[](E* e) { Type(e->ACCOUNT, "A10100000"); }, "证券账户长度必须为10位！"},
      {[](E* e) { Type(e->PRICE, "0"); }, "意向价格必须大于零！"},
      {[](E* e) { Type(e->PRICE, "1.2345"); }, "意向价格大于零,并且小数点后最多为3位小数！"},
      {[](E* e) { Type(e->QTY, "1000000000"); }, "意向数量必须是在0-10亿之间！"},
      {[](E* e) { Type(e->QTY, "1.5"); }, "意向数量1.5不是正确的数值！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Choose(e->BONDID, "019001");
    Choose(e->DIR, "买入");
    Type(e->ACCOUNT, "A101000001");
    Type(e->FIRM, "11001");
    Type(e->PRICE, "");
    Type(e->QTY, "");
    c.spoil(e);
    refused(c.message);
  }
}

// ---- The paged queries.

// One table over the three paged queries, opened from the menu, on the day of the scenario's
// records: the request of the conditions, more than 30 records on two pages, the next page,
// no records, the go-to checks and a failed page.
TEST_F(Negotiated, PagedQueries) {
  const std::string day = Day();
  struct Case {
    const char* menu;
    const char* command;
    const char* table;
    std::string request;  // of the query button, after the command
    const char* queryButton;
    int records;  // firm 101's of the day
  } cases[] = {
      {TOTOQueryForm::Key, "3097", "otodealdetails", "1~30~101~~" + day + "~" + day + "~~3~", "BtnQueryMarket", 34},
      {TPPBondQuery::Key, "3114", "ppbquotes", "1~30~0~101~0~~~" + day + "~" + day + "~", "BtnQuery", 32},
      {TIntentionQuoteQuery::Key, "3116", "bondintentions", "1~30~0~101~0~~~" + day + "~" + day + "~O~", "BtnQuery", 32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.menu);
    auto* q = Open<TPagedQueryForm>(c.menu);
    ASSERT_NE(q, nullptr);
    ASSERT_TRUE(Press(q, c.queryButton));
    EXPECT_EQ(LastSent(c.command), c.command + c.request);
    EXPECT_EQ(q->Paging->RecordsCount->Caption(), "查询到" + std::to_string(c.records) + "条记录");
    EXPECT_EQ(q->Paging->LabelPage->Caption(), "第1页/共2页");
    EXPECT_EQ(q->Grid->ShownCount, 30);
    ASSERT_TRUE(Press(q, "BtnNextPage"));
    EXPECT_EQ(LastSent(c.command).substr(4, 5), "2~30~");
    EXPECT_EQ(q->Grid->ShownCount, c.records - 30);
    EXPECT_FALSE(q->Paging->BtnNextPage->isEnabled());
    EXPECT_TRUE(q->Paging->BtnLastPage->isEnabled());
    ASSERT_TRUE(Press(q, "BtnLastPage"));
    EXPECT_EQ(LastSent(c.command).substr(4, 5), "1~30~");
    EXPECT_FALSE(q->Paging->BtnLastPage->isEnabled());
    // The go-to checks send nothing.
    for (const auto& [page, message] : std::vector<std::pair<const char*, const char*>>{
             {"a", "页码输入不合法，请重新输入"}, {"", "页码输入不合法，请重新输入"}, {"3", "页码范围在1--2之间，请重新输入！"}}) {
      ScopedMessageRecorder boxes;
      const size_t n = sim->RequestsStartingWith(c.command).size();
      Type(q->Paging->EdPageNumber, page);
      ASSERT_TRUE(Press(q, "BtnGoto"));
      EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{message}) << page;
      EXPECT_EQ(sim->RequestsStartingWith(c.command).size(), n);
    }
    // 30 records: one page; none: no page and both buttons off.
    const exsim::Table all = sim->GetTable(c.table);
    KeepRows(c.table, 30);
    ASSERT_TRUE(Press(q, c.queryButton));
    EXPECT_EQ(q->Paging->LabelPage->Caption(), "第1页/共1页");
    KeepRows(c.table, 0);
    ASSERT_TRUE(Press(q, c.queryButton));
    EXPECT_EQ(q->Paging->RecordsCount->Caption(), "查询到0条记录");
    EXPECT_EQ(q->Paging->LabelPage->Caption(), "第1页/共0页");
    EXPECT_FALSE(q->Paging->BtnNextPage->isEnabled());
    EXPECT_FALSE(q->Paging->BtnLastPage->isEnabled());
    // A failed page empties the grid and shows its message.
    sim->SetTable(c.table, exsim::TableText(all));
    ASSERT_TRUE(Press(q, c.queryButton));
    ASSERT_FALSE(q->Grid->IsEmpty());
    exsim::Fault fault;
    fault.kind = exsim::Fault::AppError;
    fault.path = "QueryServlet";
    fault.command = c.command;
    fault.text = "E:查询失败";
    sim->AddFault(fault);
    ScopedMessageRecorder boxes;
    ASSERT_TRUE(Press(q, c.queryButton));
    EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{"查询失败"});
    EXPECT_TRUE(q->Grid->IsEmpty());
    EXPECT_EQ(q->Paging->RecordsCount->Caption(), "查询到0条记录");
    q->close();
  }
}

// A user of role M names the participant and its type ("匿名" sent as "K"); the status "撤单"
// is "W"; the codes shown by their captions; the export asks for all rows in pages of 5000.
class NegotiatedOfMaker : public Negotiated {
  void SetUp() override {
    BondTerminalTest::SetUp();
    LogIn("muser", "mpass");
  }
};

TEST_F(NegotiatedOfMaker, QueryConditionsAndCells) {
  const std::string day = Day();
  {
    auto* q = Open<TIntentionQuoteQuery>(TIntentionQuoteQuery::Key);
    ASSERT_NE(q, nullptr);
    // "匿名" lists no participant to choose.
    Choose(q->Conditions->Combo("TYPE_COMPANY"), "匿名");
    EXPECT_EQ(q->Conditions->Combo("NAME_COMPANY")->Items.Count(), 1);
    Choose(q->Conditions->Combo("STATUS"), "撤单");
    ASSERT_TRUE(Press(q, "BtnQuery"));
    EXPECT_EQ(LastSent("3116"), "31161~30~K~~0~~~" + day + "~" + day + "~W~");
    q->close();
  }
  auto* q = Open<TPPBondQuery>(TPPBondQuery::Key);
  ASSERT_NE(q, nullptr);
  Choose(q->Conditions->Combo("NAME_COMPANY"), "[101]东方证券交易商");
  ASSERT_TRUE(Press(q, "BtnQuery"));
  EXPECT_EQ(LastSent("3114"), "31141~30~0~101~0~~~" + day + "~" + day + "~");
  const int row = gridinput::RowOfField(q->Grid, "ORDERNO", "530002");
  ASSERT_GE(row, 0);
  EXPECT_EQ(Shown(q->Grid, "DIR", row), "卖出");
  EXPECT_EQ(Shown(q->Grid, "ABSTGPLACE", row), "上海清算");
  EXPECT_EQ(Shown(q->Grid, "ABSSPEED", row), "T+1");
  EXPECT_EQ(Shown(q->Grid, "ABSBONDNAME", row), "24国债01A&B");
  EXPECT_EQ(Shown(q->Grid, "SETTLEMODE", row), "净额结算");
  EXPECT_EQ(Shown(q->Grid, "STATUS", row), "有效");

  QTemporaryDir dir;
  auto* dialog = new PresetDialog;
  dialog->answer = ToGbk(dir.path()) + "/quotes";
  q->SaveDialog1.reset(dialog);
  TFileOpener old = SetFileOpener([](const AnsiString&) {});
  ScopedMessageRecorder boxes;
  ASSERT_TRUE(Press(q, "BtnExport"));
  SetFileOpener(old);
  EXPECT_EQ(LastSent("3114"), "31141~5000~0~101~0~~~" + day + "~" + day + "~");
  EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{"导出成功!"});
  EXPECT_EQ(q->Paging->RecordsCount->Caption(), "查询到32条记录");
  EXPECT_EQ(q->Grid->ShownCount, 30);
}

// The connect deals of quser (102), whose counterparty is 东方证券交易商 in most rows, in the
// window as the menu opens it, where the grid fits: every value of every row on the page reads
// whole, the counterparty's long name too.
class NegotiatedOfCounterparty : public Negotiated {
  void SetUp() override {
    BondTerminalTest::SetUp();
    LogIn("quser", "qpass");
  }
};

TEST_F(NegotiatedOfCounterparty, TheLongCounterpartyNamesReadWhole) {
  auto* q = Open<TOTOQueryForm>(TOTOQueryForm::Key);
  ASSERT_NE(q, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(q));
  ASSERT_TRUE(Press(q, "BtnQueryMarket"));
  TXMLGrid* g = q->Grid;
  ASSERT_EQ(g->ShownCount, 30);
  const int rival = GridColumnOfField(g, "RIVAL");
  ASSERT_GT(rival, 0);
  int longNames = 0;
  auto cut = [&] {
    std::vector<std::string> out;
    for (int r = g->FirstDataRow; r < g->FirstDataRow + g->ShownCount; ++r)
      for (int c = 1; c < g->ColCount(); ++c)
        if (!g->InnerGrid->isColumnHidden(c - 1) && g->InnerGrid->columnWidth(c - 1) > 0 &&
            g->ShownText(c, r) != g->GetCell(c, r))
          out.push_back(std::to_string(c) + "," + std::to_string(r) + " " + g->ShownText(c, r));
    return out;
  };
  testwait::Until([&] { return cut().empty(); });
  EXPECT_EQ(cut(), std::vector<std::string>{});
  for (int r = g->FirstDataRow; r < g->FirstDataRow + g->ShownCount; ++r)
    longNames += g->GetCell(rival, r) == "东方证券交易商";
  EXPECT_GT(longNames, 20);
  q->close();
}

// The deal ticket: buyer and seller by the own direction, 15 手 as 1.50, the dates written out;
// only a dealt record is printed, also one selected before a later query.
TEST_F(Negotiated, DealTicket) {
  // a day as the ticket writes it out
  auto written = [](const std::string& iso) { return iso.substr(0, 4) + "年" + iso.substr(5, 2) + "月" + iso.substr(8, 2) + "日"; };
  const std::string dealt = written(sim->Clock().TodayIso()), settled = written(sim->Clock().DayIso(1));
  excel::RecordingApplication::Log log;
  const ExcelStarter previous = SetExcelStarter(
      [&]() -> std::unique_ptr<excel::Application> { return std::make_unique<excel::RecordingApplication>(log); });

  auto* q = Open<TOTOQueryForm>(TOTOQueryForm::Key);
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->Conditions->Combo("STATUS_OTO")->Text(), "成交");
  ScopedMessageRecorder boxes;
  EXPECT_TRUE(traderinput::Click(q->PrintButton));
  EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{"点击查询并选择一条成交记录"});
  ASSERT_TRUE(Press(q, "BtnQueryMarket"));
  // each deal's accrued interest on its T+1 settlement day from the bond's stated terms, and its
  // full-price amount: (100.125 + the interest to four decimals) per 100 of face x 手 x 10
  const std::string t1 = ledger::BusinessDaysAfter(sim->Clock().Today(), 1);
  auto interest = [&](const char* code) {
    return std::round(ledger::AccruedInterest(ledger::ScheduleOf(*sim, code), t1) * 10000.0) / 10000.0;
  };
  auto amount = [&](const char* code, int lots) { return exsim::figure::Yuan((100.125 + interest(code)) * lots * 10); };
  struct Case {
    const char* no;
    std::vector<AnsiString> values;
  } cases[] = {
      {"700001", {dealt, "东方证券交易商", "南山银行", "A101000001", "B102000001", "24电力01", "122001", "100.125",
                  exsim::figure::Price(interest("122001"), 8), "1.00", amount("122001", 10), "T+1", "券款对付", settled}},
      {"700002", {dealt, "南山银行", "东方证券交易商", "B102000001", "A101000001", "24国债01", "019001", "100.125",
                  exsim::figure::Price(interest("019001"), 8), "1.10", amount("019001", 11), "T+1", "券款对付", settled}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.no);
    ASSERT_TRUE(ClickWhere(q->Grid, "NO", c.no));
    EXPECT_EQ(TOTOQueryForm::TicketValues(q->SelectedRecord), c.values);
  }
  // The deal clicked stays chosen through a later query that lists other deals in its place:
  // the ticket is the clicked deal's (700001, 122001), not the one the grid now shows first.
  ASSERT_TRUE(ClickWhere(q->Grid, "NO", "700001"));
  Choose(q->Conditions->Combo("BOND_ID"), "019001");
  ASSERT_TRUE(Press(q, "BtnQueryMarket"));
  ASSERT_FALSE(q->Grid->IsEmpty());
  EXPECT_EQ(gridinput::RowOfField(q->Grid, "NO", "700001"), -1);
  EXPECT_EQ(TOTOQueryForm::TicketValues(q->SelectedRecord), cases[0].values);
  boxes->Clear();
  EXPECT_TRUE(traderinput::Click(q->PrintButton));
  EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{"打印完成!"});
  EXPECT_EQ(ToGbk(log.cells[{10, 3}]), "1.00");  // 10 手 of 700001
  // A deal selected before a later query that no longer lists it is still printed: 15 手 → 1.50.
  ASSERT_TRUE(ClickWhere(q->Grid, "NO", "700003"));
  const exsim::Table all = sim->GetTable("otodealdetails");
  KeepRows("otodealdetails", 0);
  ASSERT_TRUE(Press(q, "BtnQueryMarket"));
  EXPECT_TRUE(q->Grid->IsEmpty());
  boxes->Clear();
  EXPECT_TRUE(traderinput::Click(q->PrintButton));
  EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{"打印完成!"});
  EXPECT_EQ(ToGbk(log.cells[{10, 3}]), "1.50");  // value 9
  EXPECT_EQ(ToGbk(log.cells[{4, 3}]), dealt);
  EXPECT_EQ(log.calls.back(), "Quit");
  // A deal awaiting confirmation is refused.
  sim->SetTable("otodealdetails", exsim::TableText(all));
  Choose(q->Conditions->Combo("BOND_ID"), "全部证券");
  Choose(q->Conditions->Combo("STATUS_OTO"), "待确认");
  ASSERT_TRUE(Press(q, "BtnQueryMarket"));
  EXPECT_EQ(LastSent("3097"), "30971~30~101~~" + Day() + "~" + Day() + "~~1~");
  ASSERT_EQ(q->Grid->ShownCount, 1);
  gridinput::ClickRow(q->Grid, q->Grid->FirstDataRow);
  boxes->Clear();
  EXPECT_TRUE(traderinput::Click(q->PrintButton));
  EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{"查询并选择一条成交记录"});
  SetExcelStarter(previous);
}

// ---- The holder-account count.

TEST_F(Negotiated, HolderAccounts) {
  auto* q = Open<THoldAccountQuery>(THoldAccountQuery::Key);
  ASSERT_NE(q, nullptr);
  // Product 06 of status N or S only, in the list's order.
  EXPECT_EQ(q->BONDID->Items.Strings(), (std::vector<AnsiString>{"全部证券", "136001"}));
  ASSERT_TRUE(Press(q, "btnQuery"));
  EXPECT_EQ(LastSent("3113"), "3113~");
  EXPECT_EQ(q->Grid->ShownCount, 1);  // a row per security of the scenario that has holders: 136001
  Choose(q->BONDID, "136001");
  ASSERT_TRUE(Press(q, "btnQuery"));
  EXPECT_EQ(LastSent("3113"), "3113136001~");
  EXPECT_EQ(q->Grid->ShownCount, 1);
  const size_t n = Sent("3113").size();
  ASSERT_TRUE(Press(q, "btnReset"));
  EXPECT_EQ(q->BONDID->Text(), "全部证券");
  EXPECT_EQ(q->Grid->ShownCount, 1);
  EXPECT_EQ(Sent("3113").size(), n);
}

// ---- The quote entry filled from a quote handed over.

// TPrivatePlaceBondInput::SetQuoteRecord has no caller in the program (no board hands a quote
// over to the entry), so the entry is filled here as a board would: the other side taken, an
// unknown security selecting nothing.
class QuoteEntryPrefill : public BondWindowTest {
 protected:
  void SetUp() override {
    BondWindowTest::SetUp();
    InitData.BondList() = "019001~24国债01~01~N~N~~~~019001A~24国债01A~1~1~~~~~N~0~0";
  }
  void Close() override {
    if (WindowManager) delete WindowManager->GetWindow(TPrivatePlaceBondInput::Key);
  }
};

TEST_F(QuoteEntryPrefill, TakesTheOtherSide) {
  struct Case {
    const char* record;
    const char* bond;
    const char* dir;
  } cases[] = {
      {"<Record STOCK_CODE=\"019001\" VOLUME=\"300\" PRICE=\"99.9\" DIR=\"B\" IFQ_BUY_TRADERID=\"T10201\"/>",
       "019001  24国债01", "卖出"},
      {"<Record STOCK_CODE=\"999999\" VOLUME=\"300\" PRICE=\"99.9\" DIR=\"S\" IFQ_BUY_TRADERID=\"T10201\"/>", "", "买入"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bond);
    auto* e = qobject_cast<TPrivatePlaceBondInput*>(OpenOrActivateWindow(
        TPrivatePlaceBondInput::Key, [] { return static_cast<QWidget*>(new TPrivatePlaceBondInput()); }, true, false));
    ASSERT_NE(e, nullptr);
    e->SetQuoteRecord(c.record);
    EXPECT_EQ(e->BONDID->ItemIndex() >= 0 ? e->BONDID->Text() : AnsiString(), c.bond);
    EXPECT_EQ(e->DIR->Text(), c.dir);
    EXPECT_EQ(e->QTY->Text(), "300");
    EXPECT_EQ(e->PRICE->Text(), "99.9");
    EXPECT_EQ(e->OTHERTRADER->Text(), "T10201");
    delete e;
  }
}

}  // namespace
