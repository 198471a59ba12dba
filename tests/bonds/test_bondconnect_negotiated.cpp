// The negotiated-deal quotes and intention declarations (entries 1135 and 1137, lists 3112 and
// 3115 with withdrawals 1136 and 1138, queries 3114 and 3116), the bond-market-connect deal
// query (3097) with its deal ticket and the holder-account count (3113), through their
// windows against the exchange simulator.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QStyleOptionComboBox>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include "ledger.h"
#include "grid_input.h"
#include "ExcelPrint.h"
#include "NegotiatedLists.h"
#include "NegotiatedQueries.h"
#include "OpenWindow.h"
#include "PresetDialog.h"
#include "ServletPaths.h"
#include "SettlementBlock.h"
#include "TextFields.h"
#include "XmlDom.h"
#include "bonds_fixture.h"
#include "fake.h"
#include "frmIntentionQuoteInput.h"
#include "frmPrivatePlaceBondInput.h"
#include "Frmtradedeclaer_oto.h"
#include "post_as.h"
#include "gbk.h"
#include "tables.h"
#include "trader_input.h"
#include "wait.h"

namespace {

// One security-list record: code, name, product, status, depository code and name, place,
// price type, settlement-mode flag and the interests of speed 0 and 1.
AnsiString Security(const char* code, const char* name, const char* product, const char* status, const char* place,
                    const char* priceType, const char* flag, const char* interest0, const char* interest1) {
  const AnsiString c(code);
  return c + "~" + name + "~" + product + "~N~" + status + "~~~~" + c + "A~" + name + "A~" + place + "~" + priceType +
         "~~~~~" + flag + "~" + interest0 + "~" + interest1;
}

class Negotiated : public BondWindowTest {
 public:
  void SetUp() override {
    BondWindowTest::SetUp();
    InitData.BondList() = Security("019001", "24国债01", "01", "N", "1", "1", "N", "1.23456", "1.5") + "^" +
                          Security("155001", "城投ETF", "24", "N", "2", "1", "N", "0", "0") + "^" +
                          Security("122001", "电力", "03", "S", "3", "2", "Y", "0", "0.5") + "^" +
                          Security(" 060001 ", "私募01", "06", "N", "1", "1", "N", "0", "0") + "^" +
                          Security("060009", "私募停", "06", "P", "1", "1", "N", "0", "0") + "^" +
                          Security("209907", "三方", "10", "N", "1", "1", "N", "0", "0");
    InitData.InitPart14() = "2024-01-03~2024-01-04";
    InitData.DealerList() = "101~东方证券交易商^102~南山银行^103~南山银行^104~北湖信托^105~西峰资管^106~中信";
  }
  void Close() override {
    if (!WindowManager) return;
    for (const char* key : {TPrivatePlaceBondManage::Key, TIntentionQuoteManage::Key, TPrivatePlaceBondInput::Key,
                            TIntentionQuoteInput::Key, THoldAccountQuery::Key})
      delete WindowManager->GetWindow(key);
  }
  template <class W>
  W* Open(const char* key) {
    return qobject_cast<W*>(OpenOrActivateWindow(key, [] { return static_cast<QWidget*>(new W()); }, true, false));
  }
  std::vector<exsim::Request> Sent(const char* prefix) {
    return sim->RequestsStartingWith(prefix);
  }
  // Keeps the first n rows of a table.
  void KeepRows(const char* name, size_t n) {
    exsim::Table t = sim->GetTable(name);
    t.rows.resize(std::min(n, t.rows.size()));
    sim->SetTable(name, exsim::TableText(t));
  }
  // The deal ticket printed into a recorded workbook, its template in a base folder of the test.
  struct TicketPrinter {
    excel::RecordingApplication::Log log;
    ExcelStarter previous;
    QTemporaryDir dir;
    AnsiString base = BaseFolder;
    TicketPrinter() {
      previous = SetExcelStarter(
          [this]() -> std::unique_ptr<excel::Application> { return std::make_unique<excel::RecordingApplication>(log); });
      BaseFolder = ToGbk(dir.path());
      QDir(dir.path()).mkdir(QStringLiteral("pattern"));
      QFile t(dir.filePath(QStringLiteral("pattern/ydyxqcjd.xls")));
      if (t.open(QIODevice::WriteOnly)) t.write("template");
    }
    ~TicketPrinter() {
      BaseFolder = base;
      SetExcelStarter(previous);
    }
  };
  static void SelectCaption(TbsSkinComboBox* box, const AnsiString& caption) {
    box->SetItemIndex(box->Items.IndexOf(caption));
  }
};

// ---- The two lists.

// One table over both lists: what the list query sends, what the rows show ("&" and "<" as
// sent, speed and date empty at place 1), repeated keys, and the withdrawal with its reload.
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
       [](Negotiated& t) { return t.Open<TPrivatePlaceBondManage>(TPrivatePlaceBondManage::Key); }},
      {"INTENT", "3115101", "1138", "请选择一条申报数据！", "24电力01A<1>", 32, 2,
       [](Negotiated& t) { return t.Open<TIntentionQuoteManage>(TIntentionQuoteManage::Key); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const size_t before = Sent(c.query).size();
    TNegotiatedList* list = c.open(*this);
    ASSERT_NE(list, nullptr);
    // The quote list asks once while it is built; the intention list waits for the refresh.
    EXPECT_EQ(Sent(c.query).size() - before, AnsiString(c.key) == "PPB" ? 1u : 0u);
    list->RefreshData();
    EXPECT_EQ(LastCmd(), c.query);
    ASSERT_EQ(list->Grid->ShownCount, c.rows);
    const AnsiString first = AnsiString(c.key) == "PPB" ? "530001" : "540001";
    const AnsiString second = AnsiString(c.key) == "PPB" ? "530002" : "540002";
    ASSERT_TRUE(SelectRow(list->Grid, second));
    const int row = list->Grid->SelectedRow;
    EXPECT_EQ(GridCell(list->Grid, "ABSBONDNAME", row), c.reserved);
    EXPECT_EQ(GridCell(list->Grid, "DIR", row), "卖出");
    EXPECT_EQ(GridCell(list->Grid, "ABSTGPLACE", row), "上海清算");
    EXPECT_EQ(GridCell(list->Grid, "ABSSPEED", row), AnsiString(c.key) == "PPB" ? "T+1" : "T+0");
    ASSERT_TRUE(SelectRow(list->Grid, first));
    EXPECT_EQ(GridCell(list->Grid, "ABSSPEED", list->Grid->SelectedRow), "");
    EXPECT_EQ(GridCell(list->Grid, "ABSSETTLEDATE", list->Grid->SelectedRow), "");
    EXPECT_EQ(GridCell(list->Grid, "ABSPRICE", list->Grid->SelectedRow), "净价");
    if (AnsiString(c.key) == "PPB") {
      EXPECT_EQ(GridCell(list->Grid, "SETTLEMODE", list->Grid->SelectedRow), "净额结算");
    } else {
      EXPECT_EQ(GridCell(list->Grid, "ISNICKED", list->Grid->SelectedRow), "匿名");
      EXPECT_EQ(GridCell(list->Grid, "ISNICKED", row), "显名");
    }

    // Cancel sends nothing; OK withdraws, the row goes and the list is asked again.
    {
      ScopedMessageRecorder cancel(MessageCancel);
      const size_t n = sim->Requests().size();
      EXPECT_TRUE(traderinput::Click(list->Button("btDel")));
      EXPECT_EQ(sim->Requests().size(), n);
    }
    ScopedMessageRecorder boxes;
    EXPECT_TRUE(traderinput::Click(list->Button("btDel")));
    const auto withdrawals = Sent(c.withdraw);
    ASSERT_FALSE(withdrawals.empty());
    EXPECT_EQ(withdrawals.back().msg, (AnsiString(c.key) == "PPB" ? "019001~" : "122001~") + first);
    EXPECT_EQ(Texts(boxes), (std::vector<AnsiString>{"是否要撤销该条数据？", "撤销成功！"}));
    EXPECT_EQ(LastCmd(), c.query);
    EXPECT_EQ(list->Grid->ShownCount, c.rows - 1);

    // Repeated keys and rows of another field count.
    const char* table = AnsiString(c.key) == "PPB" ? "ppbquotes" : "bondintentions";
    exsim::Table t = sim->GetTable(table);
    t.rows.erase(t.rows.begin() + 2, t.rows.end());
    t.rows[1][t.Column("ORDERNO")] = t.rows[0][t.Column("ORDERNO")];
    t.rows[0][t.Column("QSTATUS")] = t.rows[1][t.Column("QSTATUS")] = "O";
    sim->SetTable(table, exsim::TableText(t));
    list->RefreshData();
    EXPECT_EQ(list->Grid->ShownCount, c.repeatedRows);

    // An empty list: the withdrawal asks for a selection and sends nothing.
    sim->SetTable(table, exsim::TableText(exsim::Table{t.columns, {}}));
    list->RefreshData();
    EXPECT_TRUE(list->Grid->IsEmpty());
    boxes->Clear();
    const size_t n = sim->Requests().size();
    EXPECT_TRUE(traderinput::Click(list->Button("btDel")));
    EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{c.noSelection});
    EXPECT_EQ(sim->Requests().size(), n);
  }
}

// ---- The negotiated-deal quote entry.

TPrivatePlaceBondInput* ShownQuoteEntry() {
  auto* e = qobject_cast<TPrivatePlaceBondInput*>(OpenOrActivateWindow(
      TPrivatePlaceBondInput::Key, [] { return static_cast<QWidget*>(new TPrivatePlaceBondInput()); }, true, false));
  return e;
}

void Pick(TPrivatePlaceBondInput* e, const char* code) {
  for (int i = 0; i < e->BONDID->Items.Count(); ++i)
    if (e->BONDID->Items[i].substr(0, 6) == code) e->BONDID->SetItemIndex(i);
}

// The prices and the reference amount as the trader leaves the edits.
TEST_F(Negotiated, QuoteEntryPrices) {
  struct Case {
    const char* code;
    const char* price;
    const char* qty;
    const char* full;    // after leaving the price
    const char* amount;  // after leaving the quantity
    bool fullShown;
  } cases[] = {
      {"019001", "100.5", "1000", "101.734", "101.7346", true},  // interest 1.23456 cut to 1.234
      {"155001", "1.234", "10000", "1.234", "1.234", false},     // unit product: × 0.0001
      {"122001", "100.50", "1000", "100.50", "100.5", true},     // interest "0" copies the text
  };
  TPrivatePlaceBondInput* e = ShownQuoteEntry();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->Caption(), "协商成交报价录入");
  // Product 10 and status P are not offered; the entries are code, two blanks and name.
  EXPECT_EQ(e->BONDID->Items.Strings(),
            (std::vector<AnsiString>{"019001  24国债01", "155001  城投ETF", "122001  电力", "060001  私募01"}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    Pick(e, c.code);
    e->PRICE->SetText(c.price);
    traderinput::Leave(e->PRICE);
    EXPECT_EQ(e->FullPrice->Text(), c.full);
    e->QTY->SetText(c.qty);
    traderinput::Leave(e->QTY);
    EXPECT_EQ(e->expectAmount->Text(), c.amount);
    EXPECT_EQ(e->FullPrice->isVisibleTo(e), c.fullShown);
    EXPECT_EQ(e->PriceLabel->Caption(), c.fullShown ? "成交净价" : "成交价");
  }
  // The full price gives the clean price back; a bad price is emptied with its message.
  Pick(e, "019001");
  e->FullPrice->SetText("101.734");
  traderinput::Leave(e->FullPrice);
  EXPECT_EQ(e->PRICE->Text(), "100.5");
  ScopedMessageRecorder boxes;
  e->PRICE->SetText("1x");
  traderinput::Leave(e->PRICE);
  EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{"成交净价1X不是正确的数值"});
  EXPECT_EQ(e->PRICE->Text(), "");
}

// The checks in their order, each on an otherwise complete quote; nothing is sent on a refusal.
TEST_F(Negotiated, QuoteEntryChecks) {
  using E = TPrivatePlaceBondInput;
  auto fill = [](E* e) {
    Pick(e, "019001");
    e->QTY->SetText("1000");
    e->PRICE->SetText("100.5");
    e->REQUESTNO->SetText("123");
    e->ACCOUNT->SetText("A101000001");
    e->FIRMID->SetText("11001");
    e->DIR->SetItemIndex(0);
    e->OTHERTRADER->SetText("T10201");
  };
  struct Case {
    std::function<void(E*)> spoil;
    const char* message;
  } cases[] = {
      {[](E* e) { e->BONDID->SetItemIndex(-1); }, "请选择证券代码！"},
      {[](E* e) { e->QTY->SetText(""); }, "请输入成交数量！"},
      {[](E* e) { e->REQUESTNO->SetText(""); }, "请输入约定号！"},
      {[](E* e) { e->FIRMID->SetText(""); }, "请输入交易单元号！"},
      {[](E* e) { e->OTHERTRADER->SetText(""); }, "请输入对手方交易员！"},
      {[](E* e) { e->DIR->SetItemIndex(-1); }, "请选择买卖方向！"},
      {[](E* e) {
         e->BONDID->setEditText(QStringLiteral("019009"));
         e->PRICE->SetText("100.5");
       },
       "证券代码输入错误,请重新选择！"},
      {[](E* e) { e->QTY->SetText("0"); }, "成交数量必须是在0-10亿之间！"},
      {[](E* e) { e->QTY->SetText("1000000000"); }, "成交数量必须是在0-10亿之间！"},
      {[](E* e) { e->PRICE->SetText("100.1234"); }, "成交价格大于零,并且小数点后最多为3位小数！"},
      {[](E* e) { e->PRICE->SetText("0"); }, "成交价格必须大于零！"},
      {[](E* e) { e->REQUESTNO->SetText("12"); }, "约定号长度必须为3位！"},
      {[](E* e) { e->REQUESTNO->SetText("1A2"); }, "约定号1A2不是正确的数值！"},
      {[](E* e) { e->REQUESTNO->SetText("+12"); }, "约定号+12不是正确的数值！"},
      {[](E* e) { e->ACCOUNT->SetText("1101000001"); }, "证券账户第一位必须是大写字母！"},
      {[](E* e) { e->ACCOUNT->SetText("A1010A0001"); }, "证券账户后9位必须是数字！"},
      {[](E* e) { e->OTHERTRADER->SetText("T1<1"); }, nullptr},  // the reserved characters
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message ? c.message : "reserved");
    E* e = ShownQuoteEntry();
    fill(e);
    c.spoil(e);
    ScopedMessageRecorder boxes;
    const size_t n = sim->Requests().size();
    EXPECT_TRUE(traderinput::Click(e->btn_commit));
    ASSERT_EQ(boxes->Boxes().size(), 1u);
    if (c.message) { EXPECT_EQ(boxes->Boxes()[0].text, c.message); }
    EXPECT_EQ(sim->Requests().size(), n);
    delete e;
  }
}

// What 1135 carries at places 1 and 2, the reply "OK" only as a match, and the list brought
// up after success; a refused quote keeps the window.
TEST_F(Negotiated, QuoteEntryDeclares) {
  struct Case {
    const char* code;
    const char* promise;
    const char* price;
    const char* qty;
    int dir;
    const char* msg;
    const char* shown;
  } cases[] = {
      // The counterparty's open quote 777 (sell 500 at 100.5 to T10101) is met.
      {"019001", "777", "100.5", "500", 0, "019001~B~11001~A101000001~100.5~500~T10201~777~1~0~1", "匹配成功！"},
      {"019001", "778", "100.5", "500", 0, "019001~B~11001~A101000001~100.5~500~T10201~778~1~0~1", "录入成功！"},
      {"155001", "779", "1.234", "10", 1, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.promise);
    TPrivatePlaceBondInput* e = ShownQuoteEntry();
    Pick(e, c.code);
    if (e->PlaceCode() == "2") e->Settlement->SelectSpeed("1");
    e->QTY->SetText(c.qty);
    e->PRICE->SetText(c.price);
    e->REQUESTNO->SetText(c.promise);
    e->ACCOUNT->SetText(e->PlaceCode() == "2" ? "A101000001" : "A101000001");
    e->FIRMID->SetText(e->PlaceCode() == "2" ? "99999" : "11001");
    e->DIR->SetItemIndex(c.dir);
    e->OTHERTRADER->SetText("T10201");
    if (e->PlaceCode() == "2") {
      // An eleven-character account at place 2.
      e->ACCOUNT->SetText("A101000001");
      ScopedMessageRecorder boxes;
      EXPECT_TRUE(traderinput::Click(e->btn_commit));
      EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{"证券账户长度必须为11位！"});
      // The server refuses a foreign account whatever the client checked; the window stays.
      e->ACCOUNT->SetText("B1020000011");
      boxes->Clear();
      EXPECT_TRUE(traderinput::Click(e->btn_commit));
      EXPECT_EQ(boxes->Boxes().size(), 1u);
      EXPECT_EQ(Last().msg, "155001~S~20002~B1020000011~1.234~10~T10201~779~2~1~1");
      EXPECT_EQ(WindowManager->GetWindow(TPrivatePlaceBondInput::Key), e);
      delete e;
      continue;
    }
    ScopedMessageRecorder boxes;
    EXPECT_TRUE(traderinput::Click(e->btn_commit));
    EXPECT_EQ(Sent("1135").back().msg, c.msg);
    EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{c.shown});
    EXPECT_EQ(LastCmd(), "3112101");
    auto* list = qobject_cast<TPrivatePlaceBondManage*>(WindowManager->GetWindow(TPrivatePlaceBondManage::Key));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Grid->ShownCount, AnsiString(c.shown) == "匹配成功！" ? 3 : 4);
    FreeClosed();
  }
}

// The intention board's hand-over takes the other side; an unknown security selects nothing.
TEST_F(Negotiated, QuoteEntryPrefill) {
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
    TPrivatePlaceBondInput* e = ShownQuoteEntry();
    e->SetQuoteRecord(c.record);
    EXPECT_EQ(e->BONDID->ItemIndex() >= 0 ? e->BONDID->Text() : AnsiString(), c.bond);
    EXPECT_EQ(e->DIR->Text(), c.dir);
    EXPECT_EQ(e->QTY->Text(), "300");
    EXPECT_EQ(e->PRICE->Text(), "99.9");
    EXPECT_EQ(e->OTHERTRADER->Text(), "T10201");
    delete e;
  }
}

// ---- The intention declaration entry.

TIntentionQuoteInput* ShownIntentionEntry() {
  return qobject_cast<TIntentionQuoteInput*>(OpenOrActivateWindow(
      TIntentionQuoteInput::Key, [] { return static_cast<QWidget*>(new TIntentionQuoteInput()); }, true, false));
}

void PickIntention(TIntentionQuoteInput* e, const char* code) {
  for (int i = 0; i < e->BONDID->Items.Count(); ++i)
    if (e->BONDID->Items[i].substr(0, 6) == code) e->BONDID->SetItemIndex(i);
}

void AddReceiver(TIntentionQuoteInput* e, int index) {
  e->LabelOption1->SetItemIndex(index);
  EXPECT_TRUE(traderinput::Click(e->TeButton1));
}

// Receivers: at most five, each once (two participants of one name are two), sent as IDs back
// to back; chosen participants need one; place 2 then 1 keeps "20002".
TEST_F(Negotiated, IntentionEntryReceivers) {
  TIntentionQuoteInput* e = ShownIntentionEntry();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->Caption(), "意向申报录入");
  EXPECT_FALSE(e->TeButton1->isEnabled());
  PickIntention(e, "019001");
  e->DIR->SetItemIndex(1);
  e->ACCOUNT->SetText("A101000001");
  e->FIRM->SetText("11001");
  // The whole market: "ALL", price and quantity left empty.
  {
    ScopedMessageRecorder boxes;
    EXPECT_TRUE(traderinput::Click(e->btn_commit));
    EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{"录入成功！"});
    EXPECT_EQ(Sent("1137").back().msg, "019001~S~~~1~~A101000001~11001~N~ALL");
    EXPECT_EQ(LastCmd(), "3115101");
  }
  FreeClosed();
  e = ShownIntentionEntry();
  PickIntention(e, "019001");
  e->DIR->SetItemIndex(0);
  e->ACCOUNT->SetText("A101000001");
  e->FIRM->SetText("11001");
  e->IsNicked->SetChecked(true);
  SelectCaption(e->RECEIVER, "部分对象");
  EXPECT_TRUE(e->TeButton1->isEnabled());
  ScopedMessageRecorder boxes;
  EXPECT_TRUE(traderinput::Click(e->btn_commit));
  EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{"请选择债券交易参与人！"});
  boxes->Clear();
  AddReceiver(e, 2);  // 103 南山银行
  AddReceiver(e, 1);  // 102 南山银行, another participant of the same name
  AddReceiver(e, 1);
  EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{"已经添加了该交易参与人!"});
  for (int i : {3, 4, 5}) AddReceiver(e, i);
  boxes->Clear();
  AddReceiver(e, 0);  // a sixth
  AddReceiver(e, 1);  // one listed, with five: the limit comes first
  EXPECT_EQ(Texts(boxes), (std::vector<AnsiString>{"最多可以添加5家交易参与人!", "最多可以添加5家交易参与人!"}));
  ASSERT_EQ(e->TeSListBox1->count(), 5);
  e->TeSListBox1->setCurrentRow(e->TeSListBox1->count() - 1);  // 西峰资管, last in caption order
  EXPECT_TRUE(traderinput::Click(e->TeButton2));
  EXPECT_EQ(e->TeSListBox1->count(), 4);
  // Place 2 and back to place 1: the trading unit stays "20002".
  SelectCaption(e->Settlement->ABSTGPLACE, "上海清算");
  EXPECT_EQ(e->FIRM->Text(), "20002");
  SelectCaption(e->Settlement->ABSTGPLACE, "中央结算");
  EXPECT_TRUE(e->FIRM->isVisibleTo(e));
  EXPECT_EQ(e->FIRM->Text(), "20002");
  e->FIRM->SetText("11001");
  boxes->Clear();
  EXPECT_TRUE(traderinput::Click(e->btn_commit));
  EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{"录入成功！"});
  // The receivers in the list's caption order: 北湖信托 104, 南山银行 (103, 102), 中信 106.
  const AnsiString msg = Sent("1137").back().msg;
  EXPECT_EQ(msg.substr(0, msg.rfind('~')), "019001~B~~~1~~A101000001~11001~Y");
  const AnsiString ids = msg.substr(msg.rfind('~') + 1);
  EXPECT_EQ(ids.size(), 12u);
  for (const char* id : {"102", "103", "104", "106"}) EXPECT_NE(ids.find(id), AnsiString::npos) << id;
}

TEST_F(Negotiated, IntentionEntryChecks) {
  using E = TIntentionQuoteInput;
  struct Case {
    std::function<void(E*)> spoil;
    const char* message;
  } cases[] = {
      {[](E* e) { e->DIR->SetItemIndex(-1); }, "请选择买卖方向！"},
      {[](E* e) { e->FIRM->SetText(""); }, "交易单元号不能为空！"},
      {[](E* e) { e->FIRM->SetText("1100"); }, "交易单元号长度必须为5位！"},
      {[](E* e) { e->FIRM->SetText("1100A"); }, "交易单元号必须是数字！"},
      {[](E* e) { e->ACCOUNT->SetText("A10100000"); }, "证券账户长度必须为10位！"},
      {[](E* e) { e->PRICE->SetText("0"); }, "意向价格必须大于零！"},
      {[](E* e) { e->PRICE->SetText("1.2345"); }, "意向价格大于零,并且小数点后最多为3位小数！"},
      {[](E* e) { e->QTY->SetText("1000000000"); }, "意向数量必须是在0-10亿之间！"},
      {[](E* e) { e->QTY->SetText("1.5"); }, "意向数量1.5不是正确的数值！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    E* e = ShownIntentionEntry();
    PickIntention(e, "019001");
    e->DIR->SetItemIndex(0);
    e->ACCOUNT->SetText("A101000001");
    e->FIRM->SetText("11001");
    c.spoil(e);
    ScopedMessageRecorder boxes;
    const size_t n = sim->Requests().size();
    EXPECT_TRUE(traderinput::Click(e->btn_commit));
    EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{c.message});
    EXPECT_EQ(sim->Requests().size(), n);
    delete e;
  }
}

// ---- The paged queries.

// One table over the three paged queries on the trading day of the scenario's records: the
// request of the conditions, more than 30 records on two pages, the next page, no records, the
// go-to checks and a failed page.
TEST_F(Negotiated, PagedQueries) {
  ServerDateTime = sim->Clock().TodayIso() + " 10:00:00";
  const std::string day = sim->Clock().Today();
  struct Case {
    const char* name;
    const char* command;
    const char* table;
    std::function<std::unique_ptr<TPagedQueryForm>()> open;
    std::string request;  // of the query button, after the command
    const char* queryButton;
    int records;  // firm 101's of the day
  } cases[] = {
      {"deals", "3097", "otodealdetails", [] { return std::unique_ptr<TPagedQueryForm>(new TOTOQueryForm()); },
       "1~30~101~~" + day + "~" + day + "~~3~", "BtnQueryMarket", 33},
      {"quotes", "3114", "ppbquotes", [] { return std::unique_ptr<TPagedQueryForm>(new TPPBondQuery()); },
       "1~30~0~101~0~~~" + day + "~" + day + "~", "BtnQuery", 32},
      {"intentions", "3116", "bondintentions",
       [] { return std::unique_ptr<TPagedQueryForm>(new TIntentionQuoteQuery()); },
       "1~30~0~101~0~~~" + day + "~" + day + "~O~", "BtnQuery", 32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<TPagedQueryForm> q = c.open();
    ClickButton(q.get(), c.queryButton);
    EXPECT_EQ(LastCmd(), AnsiString(c.command) + c.request);
    EXPECT_EQ(q->Paging->RecordsCount->Caption(), "查询到" + std::to_string(c.records) + "条记录");
    EXPECT_EQ(q->Paging->LabelPage->Caption(), "第1页/共2页");
    EXPECT_EQ(q->Grid->ShownCount, 30);
    ClickButton(q.get(), "BtnNextPage");
    EXPECT_EQ(LastCmd().substr(4, 5), "2~30~");
    EXPECT_EQ(q->Grid->ShownCount, c.records - 30);
    EXPECT_FALSE(q->Paging->BtnNextPage->isEnabled());
    EXPECT_TRUE(q->Paging->BtnLastPage->isEnabled());
    ClickButton(q.get(), "BtnLastPage");
    EXPECT_EQ(LastCmd().substr(4, 5), "1~30~");
    EXPECT_FALSE(q->Paging->BtnLastPage->isEnabled());
    // The go-to checks send nothing.
    for (const auto& [page, message] : std::vector<std::pair<const char*, const char*>>{
             {"a", "页码输入不合法，请重新输入"}, {"", "页码输入不合法，请重新输入"}, {"3", "页码范围在1--2之间，请重新输入！"}}) {
      ScopedMessageRecorder boxes;
      const size_t n = sim->Requests().size();
      q->Paging->EdPageNumber->SetText(page);
      ClickButton(q.get(), "BtnGoto");
      EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{message}) << page;
      EXPECT_EQ(sim->Requests().size(), n);
    }
    // 30 records: one page; none: no page and both buttons off.
    KeepRows(c.table, 30);
    ClickButton(q.get(), c.queryButton);
    EXPECT_EQ(q->Paging->LabelPage->Caption(), "第1页/共1页");
    KeepRows(c.table, 0);
    ClickButton(q.get(), c.queryButton);
    EXPECT_EQ(q->Paging->RecordsCount->Caption(), "查询到0条记录");
    EXPECT_EQ(q->Paging->LabelPage->Caption(), "第1页/共0页");
    EXPECT_FALSE(q->Paging->BtnNextPage->isEnabled());
    EXPECT_FALSE(q->Paging->BtnLastPage->isEnabled());
    // A failed page empties the grid and shows its message.
    sim->RegisterCommand(c.command, [](exsim::Call&) { return exsim::Reply::AppError("E1", "page failed"); });
    ScopedMessageRecorder boxes;
    ClickButton(q.get(), c.queryButton);
    EXPECT_EQ(boxes->Boxes().size(), 1u);
    EXPECT_EQ(q->Paging->RecordsCount->Caption(), "查询到0条记录");
  }
}

// A user of role M names the participant and its type ("匿名" sent as "K"); the status "撤单"
// is "W"; the codes shown by their captions; the export asks for all rows in pages of 5000.
TEST_F(Negotiated, QueryConditionsAndCells) {
  onTradingDay = true;  // the day of the scenario's records
  Start("muser", "M");
  const std::string day = sim->Clock().Today();
  InitData.BondList() = Security("019001", "24国债01", "01", "N", "1", "1", "N", "0", "0");
  {
    TIntentionQuoteQuery q;
    // "匿名" lists no participant to choose.
    SelectCaption(q.Conditions->Combo("TYPE_COMPANY"), "匿名");
    EXPECT_EQ(q.Conditions->Combo("NAME_COMPANY")->Items.Count(), 1);
    SelectCaption(q.Conditions->Combo("STATUS"), "撤单");
    ClickButton(&q, "BtnQuery");
    EXPECT_EQ(LastCmd(), "31161~30~K~~0~~~" + day + "~" + day + "~W~");
    ASSERT_EQ(q.Grid->ShownCount, 1);
    EXPECT_EQ(GridCell(q.Grid, "STATUS", 1), "已撤销");
  }
  TPPBondQuery q;
  q.Conditions->Combo("NAME_COMPANY")->SetItemIndex(1);
  ClickButton(&q, "BtnQuery");
  EXPECT_EQ(LastCmd(), "31141~30~0~101~0~~~" + day + "~" + day + "~");
  ASSERT_TRUE(SelectRow(q.Grid, "1"));
  const int row = q.Grid->SelectedRow;
  EXPECT_EQ(GridCell(q.Grid, "DIR", row), "卖出");
  EXPECT_EQ(GridCell(q.Grid, "ABSTGPLACE", row), "上海清算");
  EXPECT_EQ(GridCell(q.Grid, "ABSSPEED", row), "T+1");
  EXPECT_EQ(GridCell(q.Grid, "ABSBONDNAME", row), "24国债01A&B");
  EXPECT_EQ(GridCell(q.Grid, "SETTLEMODE", row), "净额结算");
  EXPECT_EQ(GridCell(q.Grid, "STATUS", row), "有效");

  QTemporaryDir dir;
  auto* dialog = new PresetDialog;
  dialog->answer = ToGbk(dir.path()) + "/quotes";
  q.SaveDialog1.reset(dialog);
  TFileOpener old = SetFileOpener([](const AnsiString&) {});
  ScopedMessageRecorder boxes;
  ClickButton(&q, "BtnExport");
  SetFileOpener(old);
  EXPECT_EQ(LastCmd(), "31141~5000~0~101~0~~~" + day + "~" + day + "~");
  EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{"导出成功!"});
  EXPECT_EQ(q.Paging->RecordsCount->Caption(), "查询到32条记录");
  EXPECT_EQ(q.Grid->ShownCount, 30);
}

// The deal ticket: buyer and seller by the own direction, 15 手 as 1.50, the dates written out;
// only a dealt record is printed, also one selected before a later query.
TEST_F(Negotiated, DealTicket) {
  ServerDateTime = sim->Clock().TodayIso() + " 10:00:00";  // the day of the scenario's deals
  const std::string day = sim->Clock().Today();
  // a day as the ticket writes it out
  auto written = [](const std::string& iso) { return iso.substr(0, 4) + "年" + iso.substr(5, 2) + "月" + iso.substr(8, 2) + "日"; };
  const std::string dealt = written(sim->Clock().TodayIso()), settled = written(sim->Clock().DayIso(1));
  InitData.ParticipantInfo() = "101~东方证券交易商~";
  TicketPrinter printer;
  excel::RecordingApplication::Log& log = printer.log;

  TOTOQueryForm q;
  EXPECT_EQ(q.Conditions->Combo("STATUS_OTO")->Text(), "成交");
  ScopedMessageRecorder boxes;
  EXPECT_TRUE(traderinput::Click(q.PrintButton));
  EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{"点击查询并选择一条成交记录"});
  // Every status, then the date of 2024-01-02.
  ClickButton(&q, "BtnQueryMarket");
  struct Case {
    const char* no;
    std::vector<AnsiString> values;
  } cases[] = {
      {"700001", {dealt, "东方证券交易商", "南山银行", "A101000001", "B102000001", "24电力&01", "122001",
                  "100.125", "1.23456780", "1.00", "10135.96", "T+1", "券款对付", settled}},
      {"700002", {dealt, "南山银行", "东方证券交易商", "B102000001", "A101000001", "24国债01", "019001",
                  "100.125", "1.23456780", "1.10", "11149.55", "T+1", "券款对付", settled}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.no);
    std::vector<AnsiString> records;
    for (int r = q.Grid->FirstDataRow; r < q.Grid->RowCount(); ++r) {
      const AnsiString record = q.Grid->RowRecord(r);
      if (GetRootAttribute(record, "NO", "") == c.no) gridinput::ClickRow(q.Grid, r);
    }
    EXPECT_EQ(TOTOQueryForm::TicketValues(q.SelectedRecord), c.values);
  }
  auto select = [&](const char* no) {
    for (int r = q.Grid->FirstDataRow; r < q.Grid->RowCount(); ++r) {
      const AnsiString record = q.Grid->RowRecord(r);
      if (GetRootAttribute(record, "NO", "") == no) gridinput::ClickRow(q.Grid, r);
    }
  };
  // The deal clicked stays chosen through a later query that lists other deals in its place:
  // the ticket is the clicked deal's (700001, 122001), not the one the grid now shows first.
  select("700001");
  SelectCaption(q.Conditions->Combo("BOND_ID"), "019001");
  ClickButton(&q, "BtnQueryMarket");
  ASSERT_FALSE(q.Grid->IsEmpty());
  EXPECT_EQ(gridinput::RowOfField(q.Grid, "NO", "700001"), -1);
  EXPECT_EQ(TOTOQueryForm::TicketValues(q.SelectedRecord), cases[0].values);
  boxes->Clear();
  EXPECT_TRUE(traderinput::Click(q.PrintButton));
  EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{"打印完成!"});
  EXPECT_EQ(ToGbk(log.cells[{10, 3}]), "1.00");  // 10 手 of 700001
  SelectCaption(q.Conditions->Combo("BOND_ID"), "全部证券");
  // A deal selected before a later query that no longer lists it is still printed: 15 手 → 1.50.
  select("700003");
  const exsim::Table all = sim->GetTable("otodealdetails");
  KeepRows("otodealdetails", 0);
  ClickButton(&q, "BtnQueryMarket");
  EXPECT_TRUE(q.Grid->IsEmpty());
  boxes->Clear();
  EXPECT_TRUE(traderinput::Click(q.PrintButton));
  EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{"打印完成!"});
  EXPECT_EQ(ToGbk(log.cells[{10, 3}]), "1.50");  // value 9
  EXPECT_EQ(ToGbk(log.cells[{4, 3}]), dealt);
  EXPECT_EQ(log.calls.back(), "Quit");
  // A deal awaiting confirmation is refused.
  sim->SetTable("otodealdetails", exsim::TableText(all));
  TOTOQueryForm pending;
  SelectCaption(pending.Conditions->Combo("STATUS_OTO"), "待确认");
  ClickButton(&pending, "BtnQueryMarket");
  EXPECT_EQ(LastCmd(), "30971~30~101~~" + day + "~" + day + "~~1~");
  ASSERT_EQ(pending.Grid->ShownCount, 1);
  gridinput::ClickRow(pending.Grid, pending.Grid->FirstDataRow);
  boxes->Clear();
  EXPECT_TRUE(traderinput::Click(pending.PrintButton));
  EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{"查询并选择一条成交记录"});
}

// ---- The holder-account count.

TEST_F(Negotiated, HolderAccounts) {
  THoldAccountQuery q;
  q.show();
  // Product 06 of status N or S only, trimmed, in the list's order.
  EXPECT_EQ(q.BONDID->Items.Strings(), (std::vector<AnsiString>{"全部证券", "060001"}));
  ClickButton(&q, "btnQuery");
  EXPECT_EQ(LastCmd(), "3113~");
  EXPECT_EQ(q.Grid->ShownCount, 3);  // a row per security of the scenario
  q.BONDID->SetItemIndex(1);
  ClickButton(&q, "btnQuery");
  EXPECT_EQ(LastCmd(), "3113060001~");
  EXPECT_EQ(q.Grid->ShownCount, 1);
  const size_t n = sim->Requests().size();
  ClickButton(&q, "btnReset");
  EXPECT_EQ(q.BONDID->Text(), "全部证券");
  EXPECT_EQ(q.Grid->ShownCount, 1);
  EXPECT_EQ(sim->Requests().size(), n);
}

}  // namespace
