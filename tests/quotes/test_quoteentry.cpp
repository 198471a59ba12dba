// The quote entry window against the exchange simulator: the security and its settlement terms,
// the input checks with their messages, the request texts of new and modified quotes, the
// publication object, the special-bond notices, the yields and the own-quote refresh.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QListWidget>
#include <QEventLoop>
#include <QMessageBox>
#include <QTimer>

#include <set>

#include "HttpParameter.h"
#include "ListReload.h"
#include "OpenWindow.h"
#include "SettlementBlock.h"
#include "TextFields.h"
#include "WindowManager.h"
#include "XmlGrid.h"
#include "frmBoqManage.h"
#include "gbk.h"
#include "boxes.h"
#include "frmMain.h"
#include "frmSelfBoqQueryForm.h"
#include "grid_input.h"
#include "terminal_fixture.h"
#include "trader_input.h"
#include "grid_records.h"
#include "trader_steps.h"

using namespace Qt::StringLiterals;

namespace {

// A security of the scenario's list with fields replaced (1-based field -> text).
std::vector<AnsiString> SecurityLike(const std::vector<AnsiString>& base, std::map<size_t, AnsiString> fields) {
  std::vector<AnsiString> s = base;
  for (const auto& [n, v] : fields) s[n - 1] = v;
  return s;
}

// zuser's terminal logged in against an exchange whose lists hold a special bond of either
// place (RTGS), a bond of place "2" and one not to be quoted, and two firms more (106 中原证券,
// 107 江海银行); 新增报价 opened from the own quotes' list.
class QuoteEntry : public TerminalTest {
 protected:
  void Configure(exsim::Options& o) override {
    exsim::Scenario s = exsim::LoadScenario(scenario);
    const std::vector<AnsiString> first = s.securities.front();
    s.securities.push_back(SecurityLike(first, {{1, "019301"}, {2, "24特定01"}, {3, "21"}, {11, "3"}, {17, "Y"}}));
    s.securities.push_back(SecurityLike(first, {{1, "019302"}, {2, "24跨市01"}, {11, "2"}, {9, "Z019302"}}));
    s.securities.push_back(SecurityLike(first, {{1, "019303"}, {2, "24停牌01"}, {5, "P"}}));
    s.participants.push_back({"106", "中原证券", "N"});
    s.participants.push_back({"107", "江海银行", "N"});
    o.scenario = s;
    o.scenarioDir.clear();
  }
  void SetUp() override {
    TerminalTest::SetUp();
    quiet = std::make_unique<ScopedMessageRecorder>();
    LogIn("zuser", "zpass");
    ChooseInMenu("BJ");
    ASSERT_TRUE(Until([&] { return (list = qobject_cast<TSelfBoqQueryForm*>(WindowManager->GetWindow(TSelfBoqQueryForm::Key))); }));
  }
  void TearDown() override {
    TerminalTest::TearDown();
    quiet.reset();
  }
  // 新增 of the own quotes' list.
  TBoqManageForm* Open() {
    EXPECT_TRUE(traderinput::Click(list->Button("TeThemeButton1")));
    return qobject_cast<TBoqManageForm*>(WindowManager->GetWindow("新增报价"));
  }
  // 修改 on the listed quote of order number.
  TBoqManageForm* Modify(const AnsiString& order) {
    EXPECT_TRUE(Until([&] { return gridinput::RowOfKey(list->Grid, order) >= 0; })) << order;
    EXPECT_TRUE(gridinput::ClickKey(list->Grid, order)) << order;
    EXPECT_TRUE(traderinput::Click(list->Button("TeThemeButton2")));
    return qobject_cast<TBoqManageForm*>(WindowManager->GetWindow("修改报价"));
  }
  static void Choose(TbsSkinComboBox* box, const AnsiString& prefix) { tradersteps::Choose(box, prefix); }
  // A valid firm buy quote on 019001 at place "1".
  void Base(TBoqManageForm* w) {
    w->BONDID->SetItemIndex(-1);  // a typed text leaves with the selection
    Choose(w->BONDID, "019001");
    tradersteps::Type(w->ACCOUNTID, "A101000001");
    tradersteps::Type(w->FIRMID, "11001");
    for (TbsSkinEdit* e : {w->BOQ_BUY_VOL, w->BOQ_BUY_PRICE, w->BOQ_SELL_PRICE, w->BOQ_SELL_VOL, w->IFQ_BUY_VOL,
                           w->IFQ_BUY_PRICE, w->IFQ_SELL_PRICE, w->IFQ_SELL_VOL, w->ICE})
      tradersteps::Type(e, "");
    tradersteps::Type(w->BOQ_BUY_VOL, "1000");
    tradersteps::Type(w->BOQ_BUY_PRICE, "100.5");
  }
  std::vector<exsim::Request> Sent(const char* cmd) {
    std::vector<exsim::Request> out;
    for (const exsim::Request& r : sim->TradersRequests())
      if (const std::string* c = r.Field("cmd"); c && *c == cmd) out.push_back(r);
    return out;
  }
  // Until the window of key has closed and is gone: freed as the program's event loop frees it,
  // a turn of an event loop at a time.
  bool Gone(const char* key) {
    return Until([&] {
      QEventLoop turn;
      QTimer::singleShot(0, &turn, &QEventLoop::quit);
      turn.exec();
      return WindowManager->GetWindow(key) == nullptr;
    });
  }
  // The order numbers the own quotes' list shows.
  std::set<AnsiString> Listed() {
    std::set<AnsiString> out;
    for (int r = list->Grid->FirstDataRow; r < list->Grid->FirstDataRow + list->Grid->ShownCount; ++r)
      out.insert(GetRootAttribute(list->Grid->RowRecord(r), "ORDERNO", ""));
    return out;
  }
  AnsiString LastBox() const { return (*quiet)->Boxes().empty() ? "" : (*quiet)->Boxes().back().text; }
  std::unique_ptr<ScopedMessageRecorder> quiet;
  TSelfBoqQueryForm* list = nullptr;
};

TEST_F(QuoteEntry, OffersQuotableSecuritiesAndFollowsTheirTerms) {
  TBoqManageForm* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Caption(), "新增报价");
  // Status N or S, and none of the products 05, 10, 11, 12, 23.
  EXPECT_GE(w->BONDID->Items.IndexOf("019001  24国债01"), 0);
  EXPECT_GE(w->BONDID->Items.IndexOf("149001  24交通ABS"), 0);  // status S
  EXPECT_LT(w->BONDID->Items.IndexOf("209907  三方回购7天"), 0);  // product 10
  EXPECT_LT(w->BONDID->Items.IndexOf("019303  24停牌01"), 0);
  EXPECT_EQ(w->SecurityItems.size(), static_cast<size_t>(w->BONDID->count()));
  // The places but the table's first.
  EXPECT_LT(w->ABSTGPLACE->Items.IndexOf("请选择"), 0);

  // Place "1": the unit and mode shown, the depository fields hidden; mode entry 1, free.
  Choose(w->BONDID, "019001");
  EXPECT_EQ(w->edtNBondName->Text(), "24国债01");
  EXPECT_EQ(w->PlaceCode(), "1");
  EXPECT_FALSE(w->ABSTGPLACE->isEnabled());
  EXPECT_EQ(w->Settlement->ModeText(), "净额结算");
  EXPECT_TRUE(w->Settlement->settleMode->isEnabled());
  EXPECT_TRUE(w->FIRMID->isVisible());
  EXPECT_FALSE(w->ABSSPEED->isVisible());
  // Product 24 without the flag: entry 1, locked.
  Choose(w->BONDID, "155001");
  EXPECT_EQ(w->Settlement->ModeText(), "净额结算");
  EXPECT_FALSE(w->Settlement->settleMode->isEnabled());
  // Either place, settlement type "Y": RTGS locked, the place free in a new quote.
  Choose(w->BONDID, "019301");
  EXPECT_EQ(w->Settlement->ModeText(), "RTGS");
  EXPECT_FALSE(w->Settlement->settleMode->isEnabled());
  EXPECT_TRUE(w->ABSTGPLACE->isEnabled());
  // Place "2": the fixed unit, hidden, speed 0 with its date; speed 1 takes field 2's date.
  tradersteps::Type(w->FIRMID, "11001");
  Choose(w->BONDID, "019302");
  EXPECT_EQ(w->PlaceCode(), "2");
  EXPECT_EQ(w->FIRMID->Text(), "20002");
  EXPECT_FALSE(w->FIRMID->isVisible());
  EXPECT_EQ(w->Settlement->ABSBONDID->Text(), "Z019302");
  EXPECT_EQ(w->ABSSPEED->Text(), "0");
  EXPECT_EQ(w->Settlement->ABSSETTLEDATE->Date(), QDate(2024, 1, 2));
  EXPECT_TRUE(traderinput::ChooseRowInBox(w->ABSSPEED, 1));
  EXPECT_EQ(w->Settlement->ABSSETTLEDATE->Date(), QDate(2024, 1, 3));
  // Back to place "1": the unit shown again, still "20002".
  Choose(w->BONDID, "019001");
  EXPECT_TRUE(w->FIRMID->isVisible());
  EXPECT_EQ(w->FIRMID->Text(), "20002");
  EXPECT_EQ(w->ABSSPEED->ItemIndex(), -1);
  // All-or-none hides and empties the iceberg.
  tradersteps::Type(w->ICE, "50");
  tradersteps::Tick(w->Isallin, true);
  EXPECT_EQ(w->ICE->Text(), "");
  EXPECT_FALSE(w->ICE->isVisible());
  tradersteps::Tick(w->Isallin, false);
  EXPECT_TRUE(w->ICE->isVisible());
}

TEST_F(QuoteEntry, ChecksStopAtTheFirstFailingRule) {
  TBoqManageForm* w = Open();
  using Set = std::function<void(TBoqManageForm*)>;
  auto text = [](TbsSkinEdit* TBoqManageForm::*field, const char* value) {
    return [field, value](TBoqManageForm* f) { tradersteps::Type(f->*field, value); };
  };
  using F = TBoqManageForm;
  const struct {
    const char* name;
    std::vector<Set> set;
    const char* message;  // "" passes
  } cases[] = {
      {"valid", {}, ""},
      {"no security", {[](F* f) { f->BONDID->SetItemIndex(-1); }}, "请选择证券代码！"},
      {"typed code", {[](F* f) { tradersteps::Type(f->BONDID, "019001"); }}, ""},  // taken as if picked
      {"typed unknown code", {[](F* f) { tradersteps::Type(f->BONDID, "019999"); }}, "证券代码输入错误,请重新选择！"},
      {"typed code, none picked", {[](F* f) { f->BONDID->SetItemIndex(-1); tradersteps::Type(f->BONDID, "019999"); }},
       "请选择证券代码！"},
      {"no account", {text(&F::ACCOUNTID, "")}, "请输入证券账户！"},
      {"short account", {text(&F::ACCOUNTID, "A10100000")}, "证券账户长度必须为10位！"},
      {"digit first", {text(&F::ACCOUNTID, "1101000001")}, "证券账户第一位必须是大写字母！"},
      {"letter inside", {text(&F::ACCOUNTID, "A1010000X1")}, "证券账户后9位必须是数字！"},
      {"sign inside", {text(&F::ACCOUNTID, "A+10100001")}, "证券账户后9位必须是数字！"},
      {"no unit", {text(&F::FIRMID, "")}, "请输入交易单元号！"},
      {"short unit", {text(&F::FIRMID, "1100")}, "交易单元号长度必须为5位！"},
      {"signed unit", {text(&F::FIRMID, "+1100")}, "交易单元号必须是数字！"},
      {"iceberg zero", {text(&F::ICE, "0")}, "冰山订单必须大于零"},
      {"iceberg text", {text(&F::ICE, "X")}, "X不是正确的数值！"},
      {"nothing quoted", {text(&F::BOQ_BUY_VOL, ""), text(&F::BOQ_BUY_PRICE, "")}, "请输入报价数据！"},
      {"volume zero", {text(&F::BOQ_BUY_VOL, "0")}, "确定报价买入数量必须在0-10亿之间"},
      {"volume too big", {text(&F::BOQ_BUY_VOL, "1000000000")}, "确定报价买入数量必须在0-10亿之间"},
      {"volume largest", {text(&F::BOQ_BUY_VOL, "999999999")}, ""},
      {"volume text", {text(&F::BOQ_BUY_VOL, "1E3")}, "1E3不是正确的数值！"},
      {"volume first", {text(&F::BOQ_BUY_PRICE, "")}, "请输入确定报价买入价格！"},
      {"no volume", {text(&F::BOQ_BUY_VOL, "")}, "请输入确定报价买入数量！"},
      {"seven digits", {text(&F::BOQ_BUY_PRICE, "1234567")}, "买入价格最大支持6位整数和3位小数"},
      {"four decimals", {text(&F::BOQ_BUY_PRICE, "100.1234")}, "确定报价买入价格必须大于零,并且小数点后最多为3位"},
      {"three decimals", {text(&F::BOQ_BUY_PRICE, "100.123")}, ""},
      {"zero decimals", {text(&F::BOQ_BUY_PRICE, "0.00")}, "确定报价买入价格必须大于零,并且小数点后最多为3位"},
      {"zero", {text(&F::BOQ_BUY_PRICE, "0")}, "确定报价买入价格必须大于零!"},
      {"sell without volume", {text(&F::BOQ_SELL_PRICE, "101")}, "请输入确定报价卖出数量！"},
      {"sell seven digits", {text(&F::BOQ_SELL_PRICE, "1234567.1"), text(&F::BOQ_SELL_VOL, "5")},
       "卖出价格最大支持6位整数和3位小数"},
      {"pending seven digits", {text(&F::IFQ_BUY_PRICE, "1234567"), text(&F::IFQ_BUY_VOL, "10")}, ""},
      {"pending without price", {text(&F::IFQ_SELL_VOL, "10")}, "请输入待定报价卖出价格！"},
      {"pending zero", {text(&F::IFQ_SELL_VOL, "10"), text(&F::IFQ_SELL_PRICE, "0")}, "待定报价卖出价格必须大于零!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Base(w);
    for (const Set& s : c.set) s(w);
    (*quiet)->Clear();
    EXPECT_EQ(w->ValidateInput(), !*c.message);
    EXPECT_EQ(LastBox(), c.message);
  }

  // Place "2": eleven characters of which the first nine are digits; pending fields refused last.
  const struct {
    const char *account, *pendingVolume, *message;
  } depository[] = {
      {"12345678901", "", ""},
      {"123456789AB", "", ""},
      {"1234567890", "", "证券账户长度必须为11位！"},
      {"+2345678901", "", "证券账户必须全是数字！"},
      {"12345678901", "10", "待定报价仅支持结算场所为中国结算！"},
  };
  for (const auto& c : depository) {
    SCOPED_TRACE(c.account);
    Base(w);
    Choose(w->BONDID, "019302");
    tradersteps::Type(w->ACCOUNTID, c.account);
    tradersteps::Type(w->IFQ_BUY_VOL, c.pendingVolume);
    tradersteps::Type(w->IFQ_BUY_PRICE, *c.pendingVolume ? "99" : "");
    (*quiet)->Clear();
    EXPECT_EQ(w->ValidateInput(), !*c.message);
    EXPECT_EQ(LastBox(), c.message);
  }
  EXPECT_EQ(Sent("1000").size(), 0u);
}

TEST_F(QuoteEntry, NewQuoteRequestsAndTheOwnQuoteRefresh) {
  // Only pending fields at place "1", the whole market.
  TBoqManageForm* w = Open();
  Base(w);
  tradersteps::Type(w->BOQ_BUY_VOL, "");
  tradersteps::Type(w->BOQ_BUY_PRICE, "");
  tradersteps::Type(w->IFQ_BUY_VOL, "10");
  tradersteps::Type(w->IFQ_BUY_PRICE, "100.25");
  const size_t loads = Sent("3000101").size();
  const std::set<AnsiString> before = Listed();
  tradersteps::Press(w->btn_commit);
  ASSERT_EQ(Sent("1000").size(), 1u);
  EXPECT_EQ(Sent("1000")[0].msg, "019001~~~~~10~100.25~~~11001~~~A101000001~N~~N~~~~~1~~N~ALL~1");
  EXPECT_EQ(LastBox(), "新增成功！");
  EXPECT_TRUE(Gone("新增报价"));
  // The empty reply refreshes the own-quote list with the participant's quotes: the seventeen of
  // the scenario's book and the new one.
  EXPECT_EQ(Sent("3000101").size(), loads + 1);
  ASSERT_EQ(RecordsOf(list->Grid), 18);
  std::set<AnsiString> added = Listed();
  for (const AnsiString& order : before) added.erase(order);
  ASSERT_EQ(added, std::set<AnsiString>{"650001"});
  const AnsiString quote = list->Grid->GetRecordsWhere("ORDERNO", "650001");
  EXPECT_EQ(GetRootAttribute(quote, "BONDID", ""), "019001");
  EXPECT_EQ(GetRootAttribute(quote, "IFQ_BUY_PRICE", ""), "100.25");

  // Named participants at place "2": five at most, no repeats; codes joined in name order.
  w = Open();
  Base(w);
  Choose(w->BONDID, "019302");
  tradersteps::Type(w->ACCOUNTID, "12345678901");
  tradersteps::Type(w->ICE, "500");
  Choose(w->OBJECTNAME, "部分对象");
  EXPECT_TRUE(w->TeButton1->isEnabled());
  for (const char* name : {"西湖基金", "南山银行", "南山银行"}) {
    Choose(w->LabelOption1, name);
    tradersteps::Press(w->TeButton1);
  }
  EXPECT_EQ(LastBox(), "已经添加了该债券交易参与人!");
  EXPECT_EQ(w->CounterpartyCount, 2);
  tradersteps::Press(w->btn_commit);
  ASSERT_EQ(Sent("1000").size(), 2u);
  EXPECT_EQ(Sent("1000")[1].msg,
            "019302~1000~100.5~~~~~~~20002~500~~12345678901~N~~N~~~~~2~0~N~102103~1");
  EXPECT_EQ(LastBox(), "新增成功！");
  EXPECT_TRUE(Gone("新增报价"));

  w = Open();
  Base(w);
  Choose(w->OBJECTNAME, "部分对象");
  for (const char* name : {"东方证券交易商", "南山银行", "西湖基金", "北辰证券", "中原证券", "江海银行"}) {
    Choose(w->LabelOption1, name);
    tradersteps::Press(w->TeButton1);
  }
  EXPECT_EQ(LastBox(), "最多可以添加5家债券交易参与人!");
  EXPECT_EQ(w->TeSListBox1->count(), 5);
  EXPECT_EQ(w->CounterpartyCount, 5);
  tradersteps::ClickItem(w->TeSListBox1, 0);
  tradersteps::Press(w->TeButton2);
  EXPECT_EQ(w->CounterpartyCount, 4);
  // Back to the whole market: "ALL" although the list keeps its names.
  Choose(w->OBJECTNAME, "全市场");
  EXPECT_FALSE(w->TeSListBox1->isEnabled());
  EXPECT_EQ(w->TeSListBox1->count(), 4);
  EXPECT_EQ(GetNthField(w->QuoteRequest(), "~", 24), "ALL");
}

// A reserved character typed where the checks let it through (a depository account is checked
// for its length and its first nine digits only) stops the quote before anything is sent.
TEST_F(QuoteEntry, AReservedCharacterInATypedFieldSendsNothing) {
  TBoqManageForm* w = Open();
  Base(w);
  Choose(w->BONDID, "019302");  // place "2"
  ASSERT_EQ(w->PlaceCode(), "2");
  for (const char* account : {"123456789~1", "123456789^1", "123456789|1"}) {
    tradersteps::Type(w->ACCOUNTID, account);
    (*quiet)->Clear();
    tradersteps::Press(w->btn_commit);
    EXPECT_EQ(LastBox(), TbaseForm::ReservedCharsMessage) << account;
  }
  EXPECT_TRUE(Sent("1000").empty());
  EXPECT_EQ(WindowManager->GetWindow("新增报价"), w);  // the window stays with its input
}

TEST_F(QuoteEntry, SpecialBondNoticesAskBeforeAnAnonymousQuote) {
  const struct {
    const char *buy, *sell;
    bool notice, combined;
  } cases[] = {{"100.5", "", true, false}, {"", "101", true, false}, {"100.5", "101", true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.buy << "/" << c.sell);
    TBoqManageForm* w = Open();
    ASSERT_NE(w, nullptr);
    Base(w);
    Choose(w->BONDID, "019301");
    tradersteps::Type(w->BOQ_BUY_VOL, *c.buy ? "1000" : "");
    tradersteps::Type(w->BOQ_BUY_PRICE, c.buy);
    tradersteps::Type(w->BOQ_SELL_VOL, *c.sell ? "1000" : "");
    tradersteps::Type(w->BOQ_SELL_PRICE, c.sell);
    tradersteps::Tick(w->IsNicked, true);
    const size_t sent = Sent("1000").size();
    {
      // The notice comes up over the entry; Cancel on it sends nothing.
      testboxes::RealBoxes boxes;
      boxes.Answer(QMessageBox::Cancel);
      tradersteps::Press(w->btn_commit);
      ASSERT_EQ(boxes.Boxes().size(), 1u);
      const auto& box = boxes.Boxes()[0];
      EXPECT_EQ(box.caption, "提示！");
      EXPECT_EQ(box.owner, w);
      const bool buyText = box.text.find("买入交易") != AnsiString::npos;
      const bool sellText = box.text.find("卖出交易") != AnsiString::npos;
      EXPECT_EQ(buyText, *c.buy != 0);
      EXPECT_EQ(sellText, *c.sell != 0);
      EXPECT_EQ(box.text.find(AnsiString(14, ' ')) != AnsiString::npos, c.combined);
      EXPECT_EQ(Sent("1000").size(), sent);
      EXPECT_NE(WindowManager->GetWindow("新增报价"), nullptr);
    }
    {
      // OK on it sends the anonymous quote (field 14 "Y"), and the success box follows.
      testboxes::RealBoxes boxes;
      boxes.Answer(QMessageBox::Ok);
      tradersteps::Press(w->btn_commit);
      ASSERT_EQ(Sent("1000").size(), sent + 1);
      EXPECT_EQ(GetNthField(Sent("1000").back().msg, "~", 14), "Y");
      ASSERT_EQ(boxes.Boxes().size(), 2u);
      EXPECT_EQ(boxes.Boxes()[1].text, "新增成功！");
    }
    EXPECT_TRUE(Gone("新增报价"));
  }
}

// 修改 on the firm's anonymous quote 600002 of the scenario's book (122001, bought 1000 at
// 99.666 from A101000002 / 11002, to 南山银行 and 西湖基金).
TEST_F(QuoteEntry, ModifyHandOverLocksTheQuoteAndSendsItsLoadedVolumes) {
  TBoqManageForm* w = Modify("600002");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Caption(), "修改报价");
  EXPECT_EQ(w->BONDID->Text().substr(0, 6), "122001");
  EXPECT_EQ(w->ACCOUNTID->Text(), "A101000002");
  EXPECT_EQ(w->FIRMID->Text(), "11002");
  EXPECT_EQ(w->BOQ_BUY_PRICE->Text(), "99.666");
  EXPECT_EQ(w->ICE->Text(), "");
  EXPECT_TRUE(w->IsNicked->Checked());
  ASSERT_EQ(w->TeSListBox1->count(), 2);
  EXPECT_EQ(w->TeSListBox1->item(0)->text(), u"南山银行"_s);
  EXPECT_EQ(w->TeSListBox1->item(1)->text(), u"西湖基金"_s);
  for (QWidget* locked : std::initializer_list<QWidget*>{w->BONDID, w->OBJECTNAME, w->ACCOUNTID, w->FIRMID,
                                                         w->ABSTGPLACE, w->Isallin, w->TeButton1, w->LabelOption1})
    EXPECT_FALSE(locked->isEnabled()) << locked->objectName().toStdString();
  EXPECT_TRUE(w->BOQ_BUY_PRICE->isEnabled());
  // The bare code is no entry of a new quote: the modify window does not test it. The loaded
  // volumes go with the new ones.
  tradersteps::Type(w->BOQ_BUY_VOL, "3000");
  tradersteps::Press(w->btn_commit);
  ASSERT_EQ(Sent("1002").size(), 1u);
  EXPECT_EQ(Sent("1002")[0].msg, "122001~3000~99.666~~~~~~~11002~~~A101000002~Y~600002~N~1000~~~~1~~N~102103~1");
  EXPECT_EQ(LastBox(), "修改成功！");
}

TEST_F(QuoteEntry, YieldsOfThePricesComeFromTheServer) {
  TBoqManageForm* w = Open();
  ASSERT_NE(w, nullptr);
  Base(w);
  tradersteps::Type(w->BOQ_SELL_VOL, "1000");
  tradersteps::Type(w->BOQ_SELL_PRICE, "101");
  tradersteps::Press(w->bsSkinButton1);
  EXPECT_FALSE(w->BoqSellYield->text().isEmpty());
  // The sell price taken away: its yield goes with it.
  tradersteps::Type(w->BOQ_SELL_PRICE, "");
  tradersteps::Type(w->IFQ_BUY_PRICE, "99.5");
  tradersteps::Type(w->IFQ_SELL_PRICE, "0.1234");
  const size_t buy = Sent("30680190010100.5").size();
  (*quiet)->Clear();
  tradersteps::Press(w->bsSkinButton1);
  EXPECT_TRUE(w->BoqSellYield->text().isEmpty());
  EXPECT_FALSE(w->BoqBuyYield->text().isEmpty());
  EXPECT_FALSE(w->IfqBuyYield->text().isEmpty());
  // A price the check refuses is not asked for.
  EXPECT_TRUE(w->IfqSellYield->text().isEmpty());
  EXPECT_EQ(LastBox(), "价格必须大于零,并且小数点后最多为3位");
  EXPECT_EQ(Sent("30680190010100.5").size(), buy + 1);
  EXPECT_EQ(Sent("3068019001099.5").size(), 1u);
}

}  // namespace
