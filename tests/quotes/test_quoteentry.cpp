// The quote entry window against the exchange simulator: the security and its settlement terms,
// the input checks with their messages, the request texts of new and modified quotes, the
// publication object, the special-bond notices, the yields and the own-quote refresh.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QListWidget>

#include "HttpParameter.h"
#include "ListReload.h"
#include "OpenWindow.h"
#include "SettlementBlock.h"
#include "TextFields.h"
#include "WindowManager.h"
#include "XmlGrid.h"
#include "frmBoqManage.h"
#include "gbk.h"
#include "window_sim.h"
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

class QuoteEntry : public ::testing::Test {
 protected:
  void SetUp() override {
    sim = StartWindowSim("zuser", quiet, [](exsim::Server& s) {
      auto& list = s.scenario().securities;
      const std::vector<AnsiString> first = list.front();
      // A special bond of either place (RTGS), a bond of place "2" and one not to be quoted.
      list.push_back(SecurityLike(first, {{1, "019301"}, {2, "24特定01"}, {3, "21"}, {11, "3"}, {17, "Y"}}));
      list.push_back(SecurityLike(first, {{1, "019302"}, {2, "24跨市01"}, {11, "2"}, {9, "Z019302"}}));
      list.push_back(SecurityLike(first, {{1, "019303"}, {2, "24停牌01"}, {5, "P"}}));
    });
    AnsiString bonds;
    for (const auto& items : sim->scenario().securities) {
      if (!bonds.empty()) bonds += "^";
      for (size_t i = 0; i < items.size(); ++i) bonds += (i ? "~" : "") + items[i];
    }
    InitData.BondList() = bonds;
    InitData.DealerList() = "101~东方证券交易商~M^102~南山银行~N^103~西湖基金~N^104~北辰信托~N^105~中原证券~N^106~江海银行~N";
    InitData.ParticipantInfo() = "101~东方证券交易商~M";
    InitData.SystemStatus() = "O~5~5~5~~0";
    InitData.InitPart14() = "2024-01-02~2024-01-03";
  }
  void TearDown() override {
    for (const char* key : {"新增报价", "修改报价", "SelfBoqQuery"})
      if (QWidget* w = WindowManager->GetWindow(key)) delete w;
    SelfBoqQueryWindowCreator() = nullptr;
    StopWindowSim(sim, quiet);
  }
  TBoqManageForm* Open(const char* key = "新增报价") {
    return qobject_cast<TBoqManageForm*>(OpenOrActivateWindow(key, CreateBoqManageForm));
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
    for (const exsim::Request& r : sim->Requests())
      if (const std::string* c = r.Field("cmd"); c && *c == cmd) out.push_back(r);
    return out;
  }
  // Frees the windows that closed.
  static void Flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
  AnsiString LastBox() const { return (*quiet)->Boxes().empty() ? "" : (*quiet)->Boxes().back().text; }
  std::unique_ptr<exsim::Server> sim;
  std::unique_ptr<ScopedMessageRecorder> quiet;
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
  // The own-quote list as its subsystem would register it: a window with the list's grid.
  SelfBoqQueryWindowCreator() = [] {
    auto* list = new QWidget();
    auto* grid = new TXMLGrid(list);
    grid->setObjectName(u"XMLGrid1"_s);
    AnsiString meta = "<Meta>";
    for (const char* f : {"OBJECT", "BONDID", "BOQ_BUY_VOL", "BOQ_BUY_PRICE", "BOQ_SELL_PRICE", "BOQ_SELL_VOL",
                          "IFQ_BUY_VOL", "IFQ_BUY_PRICE", "IFQ_SELL_PRICE", "IFQ_SELL_VOL", "SELFACCOUNTID",
                          "SELFFIRMID", "NICKED", "ICE", "ORDERNO", "BOQ_BUY_ORDERNO", "BOQ_SELL_ORDERNO",
                          "IFQ_BUY_ORDERNO", "IFQ_SELL_ORDERNO", "TRADERID", "ISMARKET", "ABSBONDID", "ABSBONDNAME",
                          "ABSTGPLACE", "ABSSPEED", "ABSPRICE", "ABSSETTLEDATE", "ALLIN", "COMPANY", "SETTLEMODE"})
      meta += AnsiString("<") + f + (AnsiString(f) == "ORDERNO" ? " PK=\"ORDERNO\"" : "") + ">" + f + "</" + f + ">";
    grid->SetMeta(meta + "</Meta>");
    grid->Loaded();
    return list;
  };
  // Only pending fields at place "1", the whole market.
  TBoqManageForm* w = Open();
  Base(w);
  tradersteps::Type(w->BOQ_BUY_VOL, "");
  tradersteps::Type(w->BOQ_BUY_PRICE, "");
  tradersteps::Type(w->IFQ_BUY_VOL, "10");
  tradersteps::Type(w->IFQ_BUY_PRICE, "100.25");
  tradersteps::Press(w->btn_commit);
  ASSERT_EQ(Sent("1000").size(), 1u);
  EXPECT_EQ(Sent("1000")[0].msg, "019001~~~~~10~100.25~~~11001~~~A101000001~N~~N~~~~~1~~N~ALL~1");
  EXPECT_EQ(LastBox(), "新增成功！");
  Flush();
  EXPECT_EQ(WindowManager->GetWindow("新增报价"), nullptr);
  // The empty reply refreshes the own-quote list with the participant's quotes.
  ASSERT_EQ(Sent("3000101").size(), 1u);
  QWidget* list = WindowManager->GetWindow("SelfBoqQuery");
  ASSERT_NE(list, nullptr);
  TXMLGrid* grid = list->findChild<TXMLGrid*>(u"XMLGrid1"_s);
  // The participant's seventeen quotes of the scenario's book and the new one, last.
  ASSERT_EQ(RecordsOf(grid), 18);
  EXPECT_EQ(grid->GetCell(2, 18), "019001");
  EXPECT_EQ(grid->GetCell(15, 18), "650001");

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
  Flush();

  w = Open();
  Base(w);
  Choose(w->OBJECTNAME, "部分对象");
  for (const char* name : {"东方证券交易商", "南山银行", "西湖基金", "北辰信托", "中原证券", "江海银行"}) {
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
    Base(w);
    Choose(w->BONDID, "019301");
    tradersteps::Type(w->BOQ_BUY_VOL, *c.buy ? "1000" : "");
    tradersteps::Type(w->BOQ_BUY_PRICE, c.buy);
    tradersteps::Type(w->BOQ_SELL_VOL, *c.sell ? "1000" : "");
    tradersteps::Type(w->BOQ_SELL_PRICE, c.sell);
    tradersteps::Tick(w->IsNicked, true);
    (*quiet)->Clear();
    (*quiet)->SetAnswer(MessageCancel);
    tradersteps::Press(w->btn_commit);
    ASSERT_EQ((*quiet)->Boxes().size(), 1u);
    const auto& box = (*quiet)->Boxes()[0];
    EXPECT_EQ(box.caption, "提示！");
    const bool buyText = box.text.find("买入交易") != AnsiString::npos;
    const bool sellText = box.text.find("卖出交易") != AnsiString::npos;
    EXPECT_EQ(buyText, *c.buy != 0);
    EXPECT_EQ(sellText, *c.sell != 0);
    EXPECT_EQ(box.text.find(AnsiString(14, ' ')) != AnsiString::npos, c.combined);
    EXPECT_EQ(Sent("1000").size(), 0u);
    EXPECT_NE(WindowManager->GetWindow("新增报价"), nullptr);
    // OK sends the anonymous quote; field 14 "Y".
    (*quiet)->SetAnswer(MessageOk);
    tradersteps::Press(w->btn_commit);
    ASSERT_FALSE(Sent("1000").empty());
    EXPECT_EQ(GetNthField(Sent("1000").back().msg, "~", 14), "Y");
    EXPECT_EQ(LastBox(), "新增成功！");
    Flush();
    sim->ClearRequests();
  }
}

TEST_F(QuoteEntry, ModifyHandOverLocksTheQuoteAndSendsItsLoadedVolumes) {
  TBoqManageForm* w = Open();
  Base(w);
  tradersteps::Type(w->BOQ_SELL_VOL, "2000");
  tradersteps::Type(w->BOQ_SELL_PRICE, "101");
  tradersteps::Press(w->btn_commit);
  ASSERT_EQ(Sent("1000").size(), 1u);
  Flush();

  // The own-quote list's hand-over, in its order.
  const AnsiString record =
      "<Record OBJECT=\"\" BONDID=\"019001\" BOQ_BUY_VOL=\"1000\" BOQ_BUY_PRICE=\"100.5\" BOQ_SELL_PRICE=\"101\" "
      "BOQ_SELL_VOL=\"2000\" IFQ_BUY_VOL=\"\" IFQ_BUY_PRICE=\"\" IFQ_SELL_PRICE=\"\" IFQ_SELL_VOL=\"\" "
      "SELFACCOUNTID=\"A101000001 \" SELFFIRMID=\"11001\" NICKED=\"N\" ICE=\"0\" ORDERNO=\"650001\" ISMARKET=\"Y\" "
      "ABSTGPLACE=\"1\" ABSSPEED=\"\" ALLIN=\"\" COMPANY=\"102*103\" SETTLEMODE=\"1\"/>";
  w = Open("修改报价");
  w->SetCaption("修改报价");
  w->PrepareModify();
  w->SetRecordXml(record, true);
  w->SetModifyRow(1);
  w->IsMarket->SetChecked(true);
  Choose(w->OBJECTNAME, "部分对象");
  w->LoadCounterparties("102*103");
  tradersteps::Type(w->FIRMID, "11001");
  w->SELFACCOUNTID->SetText("A101000001");
  w->selfBondid->SetText("019001");
  w->selfSpace->SetText(BaseData().GetCaption("ABS_PLACE", "1", ""));
  w->LockForModify();
  EXPECT_EQ(w->BONDID->Text(), "019001");
  EXPECT_EQ(w->ACCOUNTID->Text(), "A101000001");
  EXPECT_EQ(w->ICE->Text(), "");
  EXPECT_EQ(w->TeSListBox1->count(), 2);
  for (QWidget* locked : std::initializer_list<QWidget*>{w->BONDID, w->OBJECTNAME, w->ACCOUNTID, w->FIRMID,
                                                         w->ABSTGPLACE, w->Isallin, w->TeButton1, w->LabelOption1})
    EXPECT_FALSE(locked->isEnabled()) << locked->objectName().toStdString();
  EXPECT_TRUE(w->BOQ_BUY_PRICE->isEnabled());
  // The bare code is no entry of a new quote: the modify window does not test it.
  tradersteps::Type(w->BOQ_BUY_VOL, "3000");
  tradersteps::Press(w->btn_commit);
  ASSERT_EQ(Sent("1002").size(), 1u);
  EXPECT_EQ(Sent("1002")[0].msg,
            "019001~3000~100.5~101~2000~~~~~11001~~~A101000001~N~650001~Y~1000~2000~~~1~~N~102103~1");
  EXPECT_EQ(LastBox(), "修改成功！");
}

TEST_F(QuoteEntry, YieldsOfThePricesComeFromTheServer) {
  TBoqManageForm* w = Open();
  Base(w);
  tradersteps::Type(w->BOQ_SELL_PRICE, "");
  tradersteps::Type(w->IFQ_BUY_PRICE, "99.5");
  tradersteps::Type(w->IFQ_SELL_PRICE, "0.1234");
  w->BoqSellYield->setText(u"old"_s);
  tradersteps::Press(w->bsSkinButton1);
  EXPECT_TRUE(w->BoqSellYield->text().isEmpty());
  EXPECT_FALSE(w->BoqBuyYield->text().isEmpty());
  EXPECT_FALSE(w->IfqBuyYield->text().isEmpty());
  // A price the check refuses is not asked for.
  EXPECT_TRUE(w->IfqSellYield->text().isEmpty());
  EXPECT_EQ(LastBox(), "价格必须大于零,并且小数点后最多为3位");
  EXPECT_EQ(Sent("30680190010100.5").size(), 1u);
  EXPECT_EQ(Sent("3068019001099.5").size(), 1u);
}

}  // namespace
