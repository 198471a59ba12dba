// The deal confirmations on sell quotes and warrant quotes, the RFQ answer, the participant
// order of the RFQ request, and the lists of own quotes and agreement-trade declarations,
// driven through their windows against the exchange simulator.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QListWidget>

#include "grid_input.h"
#include "trader_steps.h"
#include "BoardFill.h"
#include "Controls.h"
#include "EtfTradeForm.h"
#include "Frmcurbmanage.h"
#include "Frmrfqresponse.h"
#include "HttpParameter.h"
#include "OpenWindow.h"
#include "SecurityInfo.h"
#include "SettlementBlock.h"
#include "WindowManager.h"
#include "XmlDom.h"
#include "XmlGrid.h"
#include "frmBoqBuyTradeForm_ETF.h"
#include "frmBoqSellTradeForm.h"
#include "frmBoqSellTradeForm_ETF.h"
#include "QuoteFunctions.h"
#include "frmBoqManage.h"
#include "frmSelfBoqQueryForm.h"
#include "menu_windows.h"
#include "scenario_bonds.h"
#include "window_sim.h"
#include "post_as.h"
#include "terminal_fixture.h"
#include "boxes.h"
#include "popup_choice.h"

namespace {

// Values go in unescaped, so a caller has to pass text without quotes or markup characters. The
// attributes keep the order of the list, and an empty list gives a bare <Record/>.
AnsiString Record(const std::vector<std::pair<AnsiString, AnsiString>>& attrs) {
  AnsiString out = "<Record";
  for (const auto& [k, v] : attrs) out += " " + k + "=\"" + v + "\"";
  return out + "/>";
}

// Replaces or adds attributes of a base list.
std::vector<std::pair<AnsiString, AnsiString>> With(std::vector<std::pair<AnsiString, AnsiString>> base,
                                                    const std::vector<std::pair<AnsiString, AnsiString>>& attrs) {
  // The base is taken by value, so a shared constant such as kSellQuote stays as it is for the
  // next call. A known key keeps its place and takes the new value; a new key goes to the end. If
  // a key comes twice in attrs, the later value wins.
  for (const auto& [k, v] : attrs) {
    bool found = false;
    // The reference is needed: the assignment has to reach the entry of base, not a copy of it.
    // The comma joins both assignments under the one if.
    for (auto& b : base)
      if (b.first == k) b.second = v, found = true;
    if (!found) base.emplace_back(k, v);
  }
  return base;
}

// The message a call raises; empty when it raises nothing.
template <class F>
AnsiString Raised(F&& f) {
  // The result of f is dropped, so a check that returns false without raising also gives "". Only
  // Exception is caught here; another type passes through and fails the test.
  try {
    f();
  } catch (const Exception& e) {
    return e.Message();
  }
  return "";
}

// Base fixture of the window tests that run without a terminal login. Start makes the simulator
// and writes the login data into InitData, which the windows read, so it has to run before a
// window is opened. Fixtures for another user override SetUp and call Start themselves, so that a
// single simulator is started for each test.
class Quotes2 : public ::testing::Test {
 protected:
  void Start(const char* user) {
    sim = StartWindowSim(user, quiet);
    // The login data is taken from the scenario's own trader record, so the ids in the windows
    // agree with those the exchange knows. A user who is not in the scenario leaves both strings
    // as they were.
    for (const exsim::Trader& t : sim->scenario().traders)
      if (t.user == user) {
        InitData.TraderInfo() = t.id + "~" + t.name + "~" + t.type + "~";
        InitData.ParticipantInfo() = t.participant + "~";
      }
    InitData.BondList() = ScenarioBondList(sim->scenario()) +
                          // 019901 settles at place "2" with the price type "全价", 210001 a special bond.
                          "^019901~24国债91~01~Y~N~2029-01-02~3.25~100~019901A~24国债91A~2~2~~~~~N~~~~~~"
                          "^210001~特定01~21~N~N~2029-01-02~3.25~100~~~1~1~~~~~N~~~~~~";
    InitData.SystemStatus() = "O~5~5~5~~0";
    // The two settlement dates, first and second. The RFQ answer test expects speed "1" to pick
    // the second, 2024-01-03.
    InitData.InitPart14() = "2024-01-02~2024-01-03";
  }
  void SetUp() override { Start("zuser"); }
  void TearDown() override {
    // Windows opened by key outlive the test body, so they are deleted here, before the simulator
    // they send to is stopped. A key without an open window is skipped.
    for (const char* key : {"确定报价卖出", "确定报价买入", "RfqResponse", "SelfBoqQuery", "CWCJ", "修改报价"})
      if (QWidget* w = WindowManager->GetWindow(key)) delete w;
    StopWindowSim(sim, quiet);
  }
  // Returns copies, so the result stays usable after the simulator's request list is cleared. A
  // request without a cmd field is passed over.
  std::vector<exsim::Request> Sent(const AnsiString& cmd) const {
    std::vector<exsim::Request> out;
    for (const exsim::Request& r : sim->TradersRequests())
      if (const std::string* c = r.Field("cmd"); c && *c == cmd) out.push_back(r);
    return out;
  }
  // Boxes pile up until Clear is called, so a text left by an earlier step still counts as the
  // last one. With no box at all the result is empty.
  AnsiString LastBox() const { return (*quiet)->Boxes().empty() ? "" : (*quiet)->Boxes().back().text; }
  std::unique_ptr<exsim::Server> sim;
  // Used as (*quiet)->, because the recorder has an arrow operator of its own that leads to the
  // recorded boxes and the answer to give.
  std::unique_ptr<ScopedMessageRecorder> quiet;
};

// ---- The deal on a firm sell quote.

// The sell side 100003 of participant 102 on 019002 (10000 offered).
const std::vector<std::pair<AnsiString, AnsiString>> kSellQuote = {
    {"BOQ_BONDID", "019002"},      {"BOQ_BOND_NAME", "24国债02"}, {"BOQ_SELL_PRICE", "101.7425"},
    {"BOQ_INTEREST", "1.8796"},    {"BOQ_FACE", "100"},          {"BOQ_SELL_ORDERNO", "100003"},
    {"BOQ_SELL_COMPANYID", "102"}, {"BOQ_SELLSETTLEMODE", "1"},  {"BOQ_SELL_PROFITRATIO", "3.1383"}};

// Opens the deal window on kSellQuote, with single attributes changed for a case. The user takes
// the other side of the quote, so the deals go out with direction B.
class SellDeal : public Quotes2 {
 protected:
  // The record is built from the unchanged base quote on each call, so attributes given to an
  // earlier call do not carry over. What a test typed into fields outside the record is not reset
  // here; the tests type those again.
  TBoqSellTradeForm* Open(const std::vector<std::pair<AnsiString, AnsiString>>& attrs = {}) {
    BoqSellTradeCreator = CreateBoqSellTradeForm;
    auto* w = qobject_cast<TBoqSellTradeForm*>(OpenOrActivateWindow("确定报价卖出", BoqSellTradeCreator));
    const AnsiString record = Record(With(kSellQuote, attrs));
    FillDealWindow(w, record, QuoteSide::Sell, record);
    return w;
  }
};

// For bonds the sum is full price times quantity over 1000: 99.5 + 1.25 = 100.75, and 1000 of it
// gives 100.75, while 5000 at 100 gives 500. With the price type "全价" the interest is already in
// the price, so 99.5 stays 99.5. The ETF and REITs rows count in units and divide by 10000: 3.5 *
// 10000 / 10000 = 3.5, with no price type shown.
TEST_F(SellDeal, ReferenceAmountsFollowPriceTypeAndProduct) {
  struct Case {
    const char *code, *price, *interest;
    int quantity;
    const char *full, *sum;
    bool priceTypeShown;
  } cases[] = {
      {"019002", "100", "", 5000, "100", "500", true},
      {"019002", "99.5", "1.25", 1000, "100.75", "100.75", true},
      {"019901", "99.5", "1.25", 1000, "99.5", "99.5", true},  // price type "全价"
      {"155001", "3.5", "", 10000, "3.5", "3.5", false},       // bond ETF: units
      {"149001", "3.5", "", 10000, "3.5", "3.5", false},       // public REITs
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code + std::string(" ") + c.price);
    TBoqSellTradeForm* w = Open({{"BOQ_BONDID", c.code}, {"BOQ_SELL_PRICE", c.price}, {"BOQ_INTEREST", c.interest}});
    // The maximum is raised before the value is set, so that the largest quantity of the table,
    // 10000, fits under it.
    w->FACE->SetMaxValue(1000000);
    w->FACE->SetValue(c.quantity);
    EXPECT_EQ(w->BOQ_SELL_FULLPRICE->Text(), c.full);
    EXPECT_EQ(w->BOQ_SUM->Text(), c.sum);
    // isHidden tells the control's own state, whereas isVisible would also depend on its parents
    // being shown.
    EXPECT_EQ(!w->Settlement->ABSPRICE->isHidden(), c.priceTypeShown);
  }
  TBoqSellTradeForm* w = Open();
  // A sell quote is dealt by buying, so the window shows the opposite of the quote's side.
  EXPECT_EQ(w->BOQ_DIR->Text(), "买入");
  EXPECT_EQ(w->BOQ_SELL_COMPANYID->Text(), "102");
  // The quantity starts from BOQ_FACE of the record, not from the 10000 the quote offers.
  EXPECT_EQ(w->FACE->Value(), 100);
  EXPECT_EQ(w->Settlement->ModeText(), "净额结算");
}

// DealRequest both checks the input and builds the message, so a raised text means that no message
// came into being. Each refused row breaks one rule and keeps the other field valid, which ties
// the message to that rule.
TEST_F(SellDeal, ChecksStopBeforeSending) {
  TBoqSellTradeForm* w = Open();
  struct Case {
    const char *account, *unit, *message;
  } cases[] = {
      {"", "11001", "请输入账户！"},
      {"1101000001", "11001", "证券账户第一位必须是大写字母！"},
      {"A10100000", "11001", "证券账户长度必须为10位！"},
      {"A10100000X", "11001", "证券账户后9位必须是数字！"},
      {"A101000001", "", "请输入交易单元号！"},
      {"A101000001", "1100", "交易单元号长度必须为5位！"},
      {"A101000001", "1100A", "交易单元号必须是数字！"},
      {"a101000001", "11001", ""},  // the edit writes capitals
  };
  // The window stays open over all rows, so both fields are typed anew each time; otherwise a bad
  // value of one row would decide the next.
  for (const Case& c : cases) {
    tradersteps::Type(w->ACCOUNTID, c.account);
    tradersteps::Type(w->FIRMID, c.unit);
    EXPECT_EQ(Raised([&] { w->DealRequest(); }), c.message) << c.account << " " << c.unit;
  }
  // The fields still hold the last row, typed as "a101000001" and sent with a capital A. The
  // message is bond, order number, trading unit, account, direction and quantity, joined by "~".
  EXPECT_EQ(w->DealRequest(), "019002~100003~11001~A101000001~B~100");
  tradersteps::Type(w->FIRMID, "");
  // The same check again through the button: here the raised text has to arrive as a message box,
  // and no 1003 may go out.
  tradersteps::Press(w->btn_commit);
  EXPECT_EQ(LastBox(), "请输入交易单元号！");
  EXPECT_TRUE(Sent("1003").empty());
}

TEST_F(SellDeal, DepositoryPlaceSuppliesItsTradingUnit) {
  // Place "2" hides the trading unit; the window writes the depository unit so the quote can
  // be dealt.
  TBoqSellTradeForm* w = Open({{"BOQ_BONDID", "019901"}, {"BOQ_SELL_ABSTGPLACE", "2"}});
  EXPECT_EQ(w->PlaceCode(), "2");
  EXPECT_TRUE(w->FIRMID->isHidden());
  EXPECT_EQ(w->FIRMID->Text(), "20002");
  tradersteps::Type(w->ACCOUNTID, "A101000001");
  // The hidden unit still fills the third field of the message. The ten-character account is
  // accepted here, unlike in the RFQ answer, which asks for eleven under place "2".
  EXPECT_EQ(w->DealRequest(), "019901~100003~20002~A101000001~B~100");
}

// The parts build on each other: the quote offers 10000, the confirmed deal takes 5000, and so the
// 6000 asked for afterwards exceeds the 5000 left.
TEST_F(SellDeal, ConfirmedDealReachesTheExchangeAndCloses) {
  TBoqSellTradeForm* w = Open();
  tradersteps::Type(w->ACCOUNTID, "A101000001");
  tradersteps::Type(w->FIRMID, "11001");
  tradersteps::Type(w->FACE, "5000");
  (*quiet)->SetAnswer(MessageCancel);
  // A cancelled question sends nothing and leaves the window open with its input, so the next
  // press can use the same fields.
  tradersteps::Press(w->btn_commit);
  EXPECT_TRUE(Sent("1003").empty());
  EXPECT_TRUE(w->isVisible());
  (*quiet)->SetAnswer(MessageOk);
  tradersteps::Press(w->btn_commit);
  // An assertion that ends the test, because the next line reads the first element.
  ASSERT_EQ(Sent("1003").size(), 1u);
  EXPECT_EQ(Sent("1003")[0].msg, "019002~100003~11001~A101000001~B~5000");
  EXPECT_EQ(LastBox(), "交易成功！");
  EXPECT_FALSE(w->isVisible());
  // More than the quote still offers is refused and the window stays.
  TBoqSellTradeForm* again = Open();
  tradersteps::Type(again->ACCOUNTID, "A101000001");
  tradersteps::Type(again->FIRMID, "11001");
  tradersteps::Type(again->FACE, "6000");
  tradersteps::Press(again->btn_commit);
  EXPECT_NE(LastBox().find("成交数量超过报价数量"), AnsiString::npos) << LastBox();
  EXPECT_TRUE(again->isVisible());
  // The buy side of a quote still goes to its own handler.
  sim->ClearRequests();
  tradersteps::Type(again->ACCOUNTID, "A101000001");
  // The deal takes its order number from this field, so writing an unknown number into it gets the
  // exchange's refusal for a missing quote.
  again->BOQ_SELL_ORDERNO->SetText("999999");
  tradersteps::Type(again->FACE, "100");
  tradersteps::Press(again->btn_commit);
  EXPECT_NE(LastBox().find("报价不存在"), AnsiString::npos) << LastBox();
}

// The waiver needs both conditions, a special bond and an anonymous counterparty. The second and
// third rows each lack one of them and get the ordinary account message instead.
TEST_F(SellDeal, AnonymousSpecialBondAsksForTheWaiverFirst) {
  struct Case {
    const char *code, *company;
    bool waiver;
  } cases[] = {{"210001", "匿名", true}, {"019002", "匿名", false}, {"210001", "102", false}};
  for (const Case& c : cases) {
    TBoqSellTradeForm* w = Open({{"BOQ_BONDID", c.code}, {"BOQ_SELL_COMPANYID", c.company}});
    tradersteps::Type(w->ACCOUNTID, "");  // the waiver comes before any check
    (*quiet)->SetAnswer(MessageCancel);
    (*quiet)->Clear();
    tradersteps::Press(w->btn_commit);
    // One box in each case: either the waiver, which Cancel ends at once, or the complaint about
    // the empty account. A second box would mean that the deal went on after Cancel.
    ASSERT_EQ((*quiet)->Boxes().size(), 1u);
    const AnsiString& text = (*quiet)->Boxes()[0].text;
    EXPECT_EQ(text.find("特定债券匿名报价的买入交易") != AnsiString::npos, c.waiver) << c.code << " " << c.company;
    if (c.waiver) {
      EXPECT_EQ((*quiet)->Boxes()[0].caption, "提示！");
    }
  }
  EXPECT_TRUE(Sent("1003").empty());
}

// ---- Warrant deals.

class WarrantDeal : public Quotes2 {
 protected:
  // Replaces the base SetUp instead of adding to it, so the simulator is started once, for wuser.
  void SetUp() override { Start("wuser"); }
  // Fills a window that the test owns, usually on its stack, instead of opening one by key. The
  // side chooses the attribute names, so a Sell window gets BOQ_SELL_PRICE and a Buy window
  // BOQ_BUY_PRICE. No interest is given.
  template <class W>
  W* Open(W* w, QuoteSide side, const AnsiString& price = "1.25", const AnsiString& unit = "10000") {
    const AnsiString s = side == QuoteSide::Sell ? "SELL" : "BUY";
    const AnsiString record = Record({{"BOQ_BONDID", "580001"},
                                      {"BOQ_BOND_NAME", "权证01"},
                                      {"BOQ_" + s + "_PRICE", price},
                                      {"BOQ_FACE", unit},
                                      {"BOQ_" + s + "_ORDERNO", "900001"},
                                      {"BOQ_" + s + "_COMPANYID", "102"}});
    FillDealWindow(w, record, side, record, false);
    return w;
  }
};

// The account list holds account~seat entries joined by "^", and an entry may lack its seat, like
// A3. Without a default the smallest account is chosen, so A1 wins although A2 comes first in the
// list.
TEST_F(WarrantDeal, AccountsAndSeatsComeFromTheAccountList) {
  struct Case {
    const char *list, *preset, *account, *seat;
  } cases[] = {
      {"A2~S2^A1~S1^A3", "", "A1", "S1"},  // the smallest account in sorted order
      {"A2~S2^A1~S1^A3", "A2", "A2", "S2"},
      {"A2~S2^A1~S1^A3", "ZZ", "", ""},    // a default not among them: none chosen
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list + std::string("/") + c.preset);
    // List and default have to be in InitData before the window is constructed, since nothing
    // hands them over afterwards.
    InitData.AccountList() = c.list;
    InitData.DefaultAccount() = c.preset;
    TBoqSellTradeForm_ETF w;
    // An index below zero means that no account is chosen; the box's text is not asked for in that
    // case.
    EXPECT_EQ(w.ACCOUNTID->ItemIndex() < 0 ? AnsiString() : w.ACCOUNTID->Text(), c.account);
    EXPECT_EQ(w.FIRMID->Text(), c.seat);
    // True for an empty expected account: with none chosen the deal has to stop at the account
    // check.
    if (!*c.account) {
      EXPECT_EQ(Raised([&] { w.DealRequest(); }), "请选择账户！");
    }
  }
  // Another account shows its seat; one without a seat sends an empty seat.
  InitData.AccountList() = "A2~S2^A1~S1^A3";
  InitData.DefaultAccount() = "";
  TBoqBuyTradeForm_ETF w;
  Open(&w, QuoteSide::Buy);
  // Choosing by index has to carry the seat along: the window started on A1 with S1, and the seat
  // must become empty for A3, not keep S1.
  w.ACCOUNTID->SetItemIndex(w.ACCOUNTID->Items.IndexOf("A3"));
  EXPECT_EQ(w.FIRMID->Text(), "");
  // The empty seat keeps its place as two adjoining separators, so the fields after it do not
  // shift. Dealing on a buy quote sends S.
  EXPECT_EQ(w.DealRequest(), "580001~900001~~A3~S~10000");
  EXPECT_EQ(TBoqBuyTradeForm_ETF::AccountSeatTable.at("A2"), "S2");
}

// Warrant sums are price times quantity over 10000: 1.25 * 10000 / 10000 = 1.25 on the sell side,
// 2 * 5000 / 10000 = 1 on the buy side.
TEST_F(WarrantDeal, BothSidesSendTheirDirectionAndAmountWithoutInterest) {
  InitData.AccountList() = "A101000002~11002";
  InitData.DefaultAccount() = "A101000002";
  TBoqSellTradeForm_ETF sell;
  Open(&sell, QuoteSide::Sell);
  EXPECT_EQ(sell.BOQ_DIR->Text(), "买入");
  EXPECT_EQ(sell.BOQ_SUM->Text(), "1.25");
  // The quantity cannot be edited, so a warrant deal takes the whole BOQ_FACE of its record.
  EXPECT_FALSE(sell.FACE->isEnabled());
  EXPECT_EQ(sell.DealRequest(), "580001~900001~11002~A101000002~B~10000");
  TBoqBuyTradeForm_ETF buy;
  Open(&buy, QuoteSide::Buy, "2", "5000");
  EXPECT_EQ(buy.BOQ_DIR->Text(), "卖出");
  EXPECT_EQ(buy.BOQ_SUM->Text(), "1");
  (*quiet)->SetAnswer(MessageCancel);
  tradersteps::Press(buy.btn_commit);
  EXPECT_TRUE(Sent("1003").empty());
  (*quiet)->SetAnswer(MessageOk);
  // Shown explicitly, so that the visibility check at the end can tell a window kept open from a
  // closed one.
  buy.Show();
  tradersteps::Press(buy.btn_commit);
  ASSERT_EQ(Sent("1003").size(), 1u);
  EXPECT_EQ(Sent("1003")[0].msg, "580001~900001~11002~A101000002~S~5000");
  // The exchange refuses the unknown quote; the window stays with its message.
  EXPECT_EQ(LastBox().rfind("!!!", 0), AnsiString::npos);
  // Any text but the success message will do, so the wording of the refusal is left open.
  EXPECT_NE(LastBox(), "交易成功！");
  EXPECT_TRUE(buy.isVisible());
}

// ---- The RFQ answer (quser of participant 102 answers RFQ 400000 of participant 101).

class RfqAnswer : public Quotes2 {
 protected:
  void SetUp() override { Start("quser"); }
  TRfqResponseForm* Open(const std::vector<std::pair<AnsiString, AnsiString>>& attrs = {}) {
    // The empty PRICE makes this a first answer; a test that gives a price gets the window in its
    // modify mode, with FModifyMode set. Opening again returns the window already open, filled
    // from the new record.
    return OpenRfqResponse(Record(With({{"BONDID", "019001"},
                                        {"REQUESTNO", "400000"},
                                        {"VOLUME", "5000"},
                                        {"PRICE", ""},
                                        {"SBVOLUME", "5000"},
                                        {"SELFACCOUNTID", "B102000001"},
                                        {"SELFFIRMID", "12001"},
                                        {"SETTLEMODE", "2"}},
                                       attrs)));
  }
};

// Opens the same window three times with different records, so it also shows that place, unit and
// dates follow the latest record instead of keeping earlier values.
TEST_F(RfqAnswer, OpenerFillsTheWindowFromTheRfq) {
  TRfqResponseForm* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Caption(), "报价");
  EXPECT_EQ(w->edtNBondName->Text(), "24国债01");
  EXPECT_EQ(w->DIR->Text(), "卖出");  // the other side of the default "买入"
  EXPECT_FALSE(w->FModifyMode);
  EXPECT_EQ(w->Settlement->ModeText(), "RTGS");
  EXPECT_EQ(w->Settlement->settleModeEdit->MaxLength(), 22);
  EXPECT_EQ(w->ACCOUNTID->Text(), "B102000001");
  // The record carries no place code, so the place comes from the security's entry in the bond
  // list; the place control is locked.
  EXPECT_EQ(w->FPlaceCode(), "1");
  EXPECT_FALSE(w->Settlement->ABSTGPLACE->isEnabled());
  // An RFQ of a security of place "2" without its own place code: the table's default place.
  EXPECT_EQ(Open({{"BONDID", "019901"}}), w);
  EXPECT_EQ(w->FPlaceCode(), "1");
  // Place "2": the switch writes "20002", the opener's own unit comes last.
  TRfqResponseForm* again = Open({{"BONDID", "019901"}, {"ABSTGPLACE", "2"}, {"SELFFIRMID", ""}, {"ABSSPEED", "1"}});
  EXPECT_EQ(again, w);
  EXPECT_EQ(w->FPlaceCode(), "2");
  EXPECT_EQ(w->FIRMID->Text(), "");
  // Speed "1" takes the second date of InitPart14.
  EXPECT_EQ(w->Settlement->ABSSETTLEDATE->Date(), QDate(2024, 1, 3));
  // Speed "1" without a second settlement date keeps the date.
  InitData.InitPart14() = "2024-01-05~";
  // Going through index 0 makes the choice of 1 a real change, so the dates are worked out again.
  // Index 0 brings 2024-01-05, and index 1 finds the second date empty and leaves that one
  // standing.
  w->Settlement->ABSSPEED->SetItemIndex(0);
  w->Settlement->ABSSPEED->SetItemIndex(1);
  EXPECT_EQ(w->Settlement->ABSSETTLEDATE->Date(), QDate(2024, 1, 5));
}

// Each refused row breaks one rule. "b102000001" is no fault, since the edit writes capitals, so
// that row stops at the four-character unit. Zero gets two messages, depending on how it is
// written: "0.000" falls under the rule on decimals and "0" under the one on size. The last row
// has exactly three decimals and passes.
TEST_F(RfqAnswer, ChecksInTheirOrderWithTheirMessages) {
  TRfqResponseForm* w = Open();
  struct Case {
    const char *account, *unit, *quantity, *price, *message;
  } cases[] = {
      {"", "12001", "5000", "101", "请选择证券账户！"},
      {"B102000001", "12001", "", "101", "请输入数量！"},
      {"B102000001", "", "5000", "101", "请输入交易单元号！"},
      {"B10200000", "12001", "5000", "101", "证券账户长度必须为10位！"},
      {"1020000001", "12001", "5000", "101", "证券账户第一位必须是大写字母！"},
      {"B10200000X", "12001", "5000", "101", "证券账户后9位必须是数字！"},
      {"b102000001", "1200", "5000", "101", "交易单元号长度必须为5位！"},
      {"B102000001", "1200A", "5000", "101", "交易单元号必须是数字！"},
      {"B102000001", "+1200", "5000", "101", "+1200不是正确的数值！"},
      {"B102000001", "12001", "5x", "101", "数量必须是数字！"},
      {"B102000001", "12001", "5000", "1.2.3", "1.2.3不是正确的数值！"},
      {"B102000001", "12001", "5000", "100.1234", "价格必须大于零,并且小数点后最多为3位"},
      {"B102000001", "12001", "5000", "0.000", "价格必须大于零,并且小数点后最多为3位"},
      {"B102000001", "12001", "5000", "0", "价格必须大于零!"},
      {"B102000001", "12001", "5000", "-5", "价格必须大于零!"},
      {"B102000001", "12001", "5000", "100.123", ""},
  };
  for (const Case& c : cases) {
    tradersteps::Type(w->ACCOUNTID, c.account);
    tradersteps::Type(w->FIRMID, c.unit);
    tradersteps::Type(w->SBVOLUME, c.quantity);
    tradersteps::Type(w->PRICE, c.price);
    // An empty expected text means that nothing was raised. It does not prove that CheckAnswer
    // returned true, because Raised drops the result.
    EXPECT_EQ(Raised([&] { w->CheckAnswer(); }), c.message) << c.account << "/" << c.unit << "/" << c.price;
  }
  // An empty price warns and stops without an exception.
  tradersteps::Type(w->PRICE, "");
  (*quiet)->Clear();
  // Called directly, not through Raised, because the empty price is reported by a box and the
  // return value. The boxes were cleared just before, so the text read next belongs to this check.
  EXPECT_FALSE(w->CheckAnswer());
  EXPECT_EQ(LastBox(), "请输入价格！");
  // Under place "2" the only account rule is its length of 11.
  Open({{"BONDID", "019901"}, {"ABSTGPLACE", "2"}});
  // Opening again took the empty PRICE of the record, so the price has to be typed anew or the
  // check would stop there.
  tradersteps::Type(w->PRICE, "101");
  tradersteps::Type(w->ACCOUNTID, "B102000001");
  EXPECT_EQ(Raised([&] { w->CheckAnswer(); }), "证券账户长度必须为11位！");
  tradersteps::Type(w->ACCOUNTID, "B1020000011");
  tradersteps::Type(w->FIRMID, "");
  // Eleven characters are enough, and the empty trading unit is accepted under this place.
  EXPECT_EQ(Raised([&] { w->CheckAnswer(); }), "");
  // A typed separator passes the checks but is refused before the answer is built.
  tradersteps::Type(w->ACCOUNTID, "B102000~011");
  // "B102000~011" has eleven characters and so meets the length rule. "~" separates the fields of
  // a request, so sending it would shift those after the account.
  tradersteps::Press(w->btn_commit);
  EXPECT_EQ(LastBox(), TbaseForm::ReservedCharsMessage);
  EXPECT_TRUE(Sent("1009").empty());
}

// Whether the RFQ already carries a price decides the command: an empty one sends 1009, "101.2"
// sends 1010. The message has the same layout for both, since the RFQ number identifies the
// answer.
TEST_F(RfqAnswer, NewAndChangedAnswersGoAs1009And1010) {
  struct Case {
    const char *earlier, *cmd, *success;
  } cases[] = {{"", "1009", "报价成功！"}, {"101.2", "1010", "修改报价成功！"}};
  for (const Case& c : cases) {
    TRfqResponseForm* w = Open({{"PRICE", c.earlier}});
    EXPECT_EQ(w->FModifyMode, *c.earlier != 0);
    tradersteps::Type(w->PRICE, "101.5");
    (*quiet)->SetAnswer(MessageCancel);
    tradersteps::Press(w->btn_commit);
    EXPECT_TRUE(Sent(c.cmd).empty());
    (*quiet)->SetAnswer(MessageOk);
    tradersteps::Press(w->btn_commit);
    ASSERT_EQ(Sent(c.cmd).size(), 1u) << LastBox();
    EXPECT_EQ(Sent(c.cmd)[0].msg, "019001~400000~B102000001~12001~101.5~S~5000");
    EXPECT_EQ(LastBox(), c.success);
    EXPECT_FALSE(w->isVisible());
    // The window is only hidden after success. Deleting it gives the next case a new one instead
    // of the old one with its state.
    delete w;
  }
  // An RFQ addressed to another participant is refused; the window stays.
  TRfqResponseForm* w = Open({{"BONDID", "130001"}, {"REQUESTNO", "400001"}});
  tradersteps::Type(w->PRICE, "99");
  tradersteps::Press(w->btn_commit);
  // The exchange answers an RFQ meant for somebody else as if it did not exist, so this text does
  // not tell the two cases apart.
  EXPECT_NE(LastBox().find("询价不存在"), AnsiString::npos) << LastBox();
  EXPECT_TRUE(w->isVisible());
}

// The lists of a logged-in terminal (zuser), opened from their menu items.
class TerminalLists : public TerminalTest {
 protected:
  // The base comes first, as it provides the simulator and terminal that LogIn uses. The recorder
  // is made before the login, so that boxes raised during it are recorded as well.
  void SetUp() override {
    TerminalTest::SetUp();
    quiet = std::make_unique<ScopedMessageRecorder>();
    LogIn("zuser", "zpass");
  }
  // The reverse order: the list windows go while the terminal still stands, and the recorder goes
  // last, so it still takes boxes raised during the shutdown. WindowManager is tested because a
  // test may end without one.
  void TearDown() override {
    for (const char* key : {"修改报价", "SelfBoqQuery", "CWCJ"})
      if (WindowManager)
        if (QWidget* w = WindowManager->GetWindow(key)) delete w;
    TerminalTest::TearDown();
    quiet.reset();
  }
  std::vector<exsim::Request> Sent(const AnsiString& cmd) const { return sim->RequestsOf(cmd); }
  AnsiString LastBox() const { return testboxes::LastText(**quiet); }
  std::unique_ptr<ScopedMessageRecorder> quiet;
};

// ---- The own two-way quotes (zuser: participant 101, trader T10101).

class OwnQuotes : public TerminalLists {
 protected:
  // 双向报价 from the menu; the requests counted from there.
  TSelfBoqQueryForm* Open() {
    // Cleared before opening, so that the list query sent by the opening itself is the first one
    // counted.
    sim->ClearRequests();
    return OpenFromMenu<TSelfBoqQueryForm>("BJ", "SelfBoqQuery");
  }
  // Looks the column up by field name, so the tests do not depend on the order of the columns.
  AnsiString Cell(TXMLGrid* g, const char* field, int row) { return g->GetCell(GridColumnOfField(g, field), row); }
};

// The filter works on the rows already loaded, while the reload button queries again and keeps the
// filter. The two requests at the end are therefore the opening and that one press, with neither
// change of the filter among them.
TEST_F(OwnQuotes, ListShowsTheOwnQuotesFormattedAndFilteredByTrader) {
  TSelfBoqQueryForm* w = Open();
  ASSERT_EQ(Sent("3000101").size(), 1u);
  TXMLGrid* g = w->Grid;
  // the participant's quotes of the book: its three own two-way quotes and the fourteen it
  // stands with on the scenario's boards, all but one of them T10101's
  ASSERT_EQ(g->ShownCount, 17);
  EXPECT_TRUE(w->Button("TeThemeButton2")->isEnabled());
  ASSERT_TRUE(gridinput::ClickKey(w->Grid, "600003"));
  const int row = g->SelectedRow;
  EXPECT_EQ(Cell(g, "ABSSPEED", row), "T+0");
  EXPECT_EQ(Cell(g, "ABSSETTLEDATE", row), "2024-01-02");  // T+0: the exchange's day, as the date fields read
  EXPECT_EQ(Cell(g, "SETTLEMODE", row), "RTGS");
  ASSERT_TRUE(gridinput::ClickKey(w->Grid, "600001"));
  EXPECT_EQ(Cell(g, "ABSSPEED", g->SelectedRow), "");  // place "1"
  EXPECT_EQ(Cell(g, "ABSTGPLACE", g->SelectedRow), "中央结算");
  EXPECT_EQ(Cell(g, "SETTLEMODE", g->SelectedRow), "净额结算");
  // Only the own trader's quotes, then all again, without a new query.
  EXPECT_TRUE(traderinput::ChooseRowInBox(w->TYPE, 1));
  // Two of the 17 quotes belong to another trader of the participant, which leaves 15.
  EXPECT_EQ(g->ShownCount, 15);
  tradersteps::Press(w->Button("TeButton1"));
  EXPECT_EQ(g->ShownCount, 15);
  EXPECT_TRUE(traderinput::ChooseRowInBox(w->TYPE, 0));
  EXPECT_EQ(g->ShownCount, 17);
  EXPECT_EQ(Sent("3000101").size(), 2u);
}

// The pointer over the security code: the help cursor, and 证券信息 in the pop-up there for the
// quote under the pointer (not the chosen one); elsewhere neither.
TEST_F(OwnQuotes, SecurityInformationOverTheCodeUnderThePointer) {
  TSelfBoqQueryForm* w = Open();
  TXMLGrid* g = w->Grid;
  // Registers a plain widget and an empty fill function for the security window, so the test
  // depends on the request alone and not on what the window displays.
  RegisterSecurityInfoWindow([] { return new QWidget(); }, [](QWidget*, const AnsiString&) {});
  // Another quote than the one pointed at is chosen on purpose: the request must carry 019001, the
  // bond of 600001, and that shows which row was used.
  ASSERT_TRUE(gridinput::ClickKey(w->Grid, "600003"));
  const int row = gridinput::RowOfKey(g, "600001"), code = GridColumnOfField(g, "BONDID");
  struct Case {
    int col, row;
    bool offered;
  } cases[] = {{code, row, true}, {code + 1, row, false}};
  for (const Case& c : cases) {
    // The pointer is moved first, because the cursor is checked before the pop-up is asked for at
    // the same cell.
    gridinput::PointAt(g, c.col, c.row);
    EXPECT_EQ(g->ActCur(), c.offered ? Qt::WhatsThisCursor : Qt::ArrowCursor) << c.col;
    gridinput::ContextMenuAt(g, c.col, c.row);
    EXPECT_EQ(w->BondInfo->isVisible(), c.offered) << c.col;
    if (c.offered) {
      sim->ClearRequests();
      EXPECT_TRUE(popupchoice::ClickItem(w->BondInfo));
      EXPECT_EQ(Sent("3043019001").size(), 1u);
    }
    w->PopupMenu1->hide();
  }
  // The window goes before its functions are taken back, and the registration is emptied so that
  // later tests do not get the plain widget.
  delete WindowManager->GetWindow(kSecurityInfoKey);
  RegisterSecurityInfoWindow({}, {});
}

// Runs the list against made-up replies. Rows are joined by "^", and a trailing one adds no empty
// row. A row with a wrong number of fields is dropped alone: the row behind the 31-field one is
// still shown.
TEST_F(OwnQuotes, RepliesOfEveryShape) {
  AnsiString reply;
  // The handler holds a reference to reply, so assigning to the variable changes what the next
  // query gets without registering again. It is registered before Open, whose own query already
  // goes through it.
  sim->RegisterCommand("3000", [&reply](exsim::Call&) { return exsim::Reply::Text(reply); }, "QueryServlet");
  // The first part gives fourteen fields, the number put between becomes the fifteenth, and the
  // tail adds fifteen more: 30 in all, the count a row must have.
  AnsiString row = "全市场~019001~1~2~3~4~~~~~A101000001~11001~N~0~", tail = "~~~~~T10101~N~A~B~1~~1~~K~ALL~1";
  struct Case {
    AnsiString reply;
    int rows;
  } cases[] = {
      {"", 0},
      {row + "1" + tail, 1},
      {row + "1" + tail + "^", 1},
      {row + "1" + tail + "^" + row + "2" + tail, 2},
      {row + "1" + tail + "~extra^" + row + "2" + tail, 1},  // 31 fields: dropped
      {"A&B<\"'>~019001~~~~~~~~~~~~~3" + tail, 1},
  };
  TSelfBoqQueryForm* w = Open();
  for (const Case& c : cases) {
    reply = c.reply;
    tradersteps::Press(w->Button("TeButton1"));
    // An empty grid is asked for with IsEmpty, so the row count is not relied on in that case.
    EXPECT_EQ(w->Grid->IsEmpty() ? 0 : w->Grid->ShownCount, c.rows) << c.reply;
    EXPECT_EQ(w->Button("TeThemeButton2")->isEnabled(), c.rows > 0);
  }
  // The last reply is still in the grid. Its markup characters have to come back unchanged,
  // although the rows are kept as XML records.
  EXPECT_EQ(w->Grid->GetCell(1, 1), "A&B<\"'>");
}

// Goes from a cancelled withdrawal to a confirmed one, then to one without a selection and one the
// exchange refuses. The row leaves the list, 17 to 16, on success alone.
TEST_F(OwnQuotes, WithdrawTakesTheQuoteOffOnceAndTheExchangeRefusesAGoneOne) {
  TSelfBoqQueryForm* w = Open();
  ASSERT_TRUE(gridinput::ClickKey(w->Grid, "600001"));
  (*quiet)->SetAnswer(MessageCancel);
  tradersteps::Press(w->Button("TeThemeButton3"));
  EXPECT_TRUE(Sent("1001").empty());
  (*quiet)->SetAnswer(MessageOk);
  tradersteps::Press(w->Button("TeThemeButton3"));
  ASSERT_EQ(Sent("1001").size(), 1u);
  EXPECT_EQ(Sent("1001")[0].msg, "019001~600001");
  EXPECT_EQ(LastBox(), "撤销成功！");
  EXPECT_EQ(w->Grid->ShownCount, 16);
  EXPECT_LT(gridinput::RowOfKey(w->Grid, "600001"), 0);
  // The selection went with its row: a second withdrawal sends nothing, a modify opens nothing.
  tradersteps::Press(w->Button("TeThemeButton3"));
  EXPECT_EQ(LastBox(), "请选择一条报价数据！");
  tradersteps::Press(w->Button("TeThemeButton2"));
  EXPECT_EQ(WindowManager->GetWindow("修改报价"), nullptr);
  // Still the one request from before, so neither press without a selection reached the exchange.
  EXPECT_EQ(Sent("1001").size(), 1u);
  // A quote the firm's other trader withdrew while the list still shows it: the exchange
  // refuses, the row stays.
  const int row = gridinput::RowOfKey(w->Grid, "600002");
  ASSERT_GT(row, 0);
  // A withdrawal names bond and order number, so the bond is read from the row's own record.
  const AnsiString bond = GetRootAttribute(w->Grid->RowRecord(row), "BONDID", "");
  // Sent through a session of its own, past the terminal, so the list on screen does not learn of
  // it and goes out of date. An empty reply means success.
  ASSERT_EQ(PostAs(*sim, sim->OpenSession("xuser"), "1001", bond + "~600002"), "");
  ASSERT_TRUE(gridinput::ClickKey(w->Grid, "600002"));
  tradersteps::Press(w->Button("TeThemeButton3"));
  EXPECT_NE(LastBox().find("报价不存在"), AnsiString::npos) << LastBox();
  EXPECT_GT(gridinput::RowOfKey(w->Grid, "600002"), 0);
}

// Each row gives a listed quote and what the entry window must show for it: a market-wide quote,
// one to two named counterparties, and one of another place with speed and RTGS.
TEST_F(OwnQuotes, ModifyHandsTheQuoteToTheEntryWindow) {
  TSelfBoqQueryForm* w = Open();
  struct Case {
    const char* order;
    int objects;
    std::vector<const char16_t*> counterparties;
    bool nicked, market, allin;
    const char *unit, *speed, *place;
    const char* mode;
  } cases[] = {
      {"600001", 0, {}, false, true, true, "11001", "", "中央结算", "净额结算"},
      {"600002", 1, {u"南山银行", u"西湖基金"}, true, false, false, "11002", "", "中央结算", "净额结算"},
      {"600003", 0, {}, false, false, false, "20002", "0", "上海清算", "RTGS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.order);
    ASSERT_TRUE(gridinput::ClickKey(w->Grid, c.order));
    tradersteps::Press(w->Button("TeThemeButton2"));
    auto* e = qobject_cast<TBoqManageForm*>(WindowManager->GetWindow("修改报价"));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Caption(), "修改报价");
    EXPECT_EQ(e->ORDERNO->Text(), c.order);
    // The entry window remembers the row it was opened from, which has to be the row selected in
    // the list.
    EXPECT_EQ(e->ModifyRow, w->Grid->SelectedRow);
    EXPECT_EQ(e->OBJECTNAME->ItemIndex(), c.objects);
    for (const char16_t* name : c.counterparties)  // the chosen counterparties by name
      EXPECT_EQ(e->TeSListBox1->findItems(QString::fromUtf16(name), Qt::MatchExactly).size(), 1);
    EXPECT_EQ(e->IsNicked->Checked(), c.nicked);
    EXPECT_EQ(e->IsMarket->Checked(), c.market);
    EXPECT_EQ(e->Isallin->Checked(), c.allin);
    EXPECT_EQ(e->FIRMID->Text(), c.unit);
    EXPECT_EQ(e->selfSpeed->Text(), c.speed);
    EXPECT_EQ(e->selfSpace->Text(), c.place);
    EXPECT_EQ(e->Settlement->ModeText(), c.mode);
    EXPECT_FALSE(e->Settlement->settleMode->isEnabled());
    // Deleted so that the next quote opens in a new window, without settings left from this one.
    delete e;
  }
  // The hand-over sends the quote as listed with its order number as a modification.
  ASSERT_TRUE(gridinput::ClickKey(w->Grid, "600001"));
  tradersteps::Press(w->Button("TeThemeButton2"));
  auto* e = qobject_cast<TBoqManageForm*>(WindowManager->GetWindow("修改报价"));
  ASSERT_NE(e, nullptr);
  tradersteps::Press(e->btn_commit);
  ASSERT_EQ(Sent("1002").size(), 1u) << LastBox();
  // Nothing was edited, so the message repeats the listed quote, with quantity and price for both
  // sides. The order number 600001 after the account and its flag ties it to the existing quote.
  EXPECT_EQ(Sent("1002")[0].msg, "019001~2000~102.080~102.280~2000~~~~~11001~~~A101000001~N~600001~Y~2000~2000~~~1~~Y~ALL~1");
}

// ---- The agreement-trade declarations (zuser: participant 101).

class CurbDeclarations : public TerminalLists {
 protected:
  // 协议交易 from the menu; the requests counted from there.
  TCurbManageForm* Open() {
    sim->ClearRequests();
    return OpenFromMenu<TCurbManageForm>("BJCWCJ", "CWCJ");
  }
};

// The three choices divide the declarations by participant type: one row, two rows, and with the
// last choice all three, 1 + 2.
TEST_F(CurbDeclarations, ListTranslatesAndFiltersByParticipantType) {
  TCurbManageForm* w = Open();
  ASSERT_EQ(Sent("3042101").size(), 2u);  // at its creation and on its menu code
  TXMLGrid* g = w->Grid;
  ASSERT_EQ(g->ShownCount, 3);
  ASSERT_TRUE(gridinput::ClickKey(w->Grid, "800001"));
  EXPECT_EQ(g->GetCell(9, g->SelectedRow), "买入");
  EXPECT_EQ(g->GetCell(10, g->SelectedRow), "券商");
  struct Case {
    int type, rows;
  } cases[] = {{0, 1}, {1, 2}, {2, 3}};
  for (const Case& c : cases) {
    EXPECT_TRUE(traderinput::ChooseRowInBox(w->TYPE, c.type));
    EXPECT_EQ(g->ShownCount, c.rows) << c.type;
  }
  // A reload keeps the filter.
  EXPECT_TRUE(traderinput::ChooseRowInBox(w->TYPE, 0));
  tradersteps::Press(w->Button("btQuery"));
  EXPECT_EQ(g->ShownCount, 1);
  // Two queries from the opening and one from btQuery; changing the filter sent none.
  EXPECT_EQ(Sent("3042101").size(), 3u);
}

// A row needs exactly twelve fields, so the ones with eleven and thirteen are dropped and two of
// the four remain. The first keeps its markup characters in the last field; the fourth has an
// empty security code.
TEST_F(CurbDeclarations, HostileAndMalformedRowsAndTheSecurityInformationItem) {
  AnsiString reply = "2024-01-02~1~01~019001~5~101~A~11001~B~S~1~A&B<\"'>x^"
                     "2024-01-02~2~01~019001~5~101~A~11001~B~S~2^"            // eleven fields
                     "2024-01-02~3~01~019001~5~101~A~11001~B~S~3~m~extra^"    // thirteen
                     "2024-01-02~4~01~~5~101~A~11001~S~C~4~";
  sim->RegisterCommand("3042", [&reply](exsim::Call&) { return exsim::Reply::Text(reply); }, "QueryServlet");
  TCurbManageForm* w = Open();
  TXMLGrid* g = w->Grid;
  ASSERT_EQ(g->ShownCount, 2);
  ASSERT_TRUE(gridinput::ClickKey(w->Grid, "1"));
  EXPECT_EQ(g->GetCell(12, g->SelectedRow), "A&B<\"'>x");
  ASSERT_TRUE(gridinput::ClickKey(w->Grid, "4"));
  // The order of the two rows is not assumed: whichever of 1 and 2 is not the row without a code
  // must be the filled one. The selection stays on the empty row for the cases below.
  const int empty = g->SelectedRow, filled = empty == 1 ? 2 : 1;
  // The pointer over a cell, then the pop-up there: "证券信息" over a filled code cell only,
  // and for the record under the pointer, not the selected one (whose code is empty).
  RegisterSecurityInfoWindow([] { return new QWidget(); }, [](QWidget*, const AnsiString&) {});
  struct Case {
    int col, row;
    bool offered;
  } cases[] = {{4, filled, true}, {3, filled, false}, {4, empty, false}};
  for (const Case& c : cases) {
    gridinput::PointAt(g, c.col, c.row);
    EXPECT_EQ(g->ActCur(), c.offered ? Qt::WhatsThisCursor : Qt::ArrowCursor) << c.col << "," << c.row;
    gridinput::ContextMenuAt(g, c.col, c.row);
    EXPECT_EQ(w->BondInfo->isVisible(), c.offered) << c.col << "," << c.row;
    if (c.offered) {
      sim->ClearRequests();
      EXPECT_TRUE(popupchoice::ClickItem(w->BondInfo));
      // The number carries 019001, which can only have come from the row under the pointer,
      // because the selected row has no code.
      EXPECT_EQ(Sent("3043019001").size(), 1u);
    }
    w->PopupMenu1->hide();
  }
  // An empty reply empties the grid.
  reply = "";
  tradersteps::Press(w->Button("btQuery"));
  EXPECT_TRUE(w->Grid->IsEmpty());
}

// Covers a withdrawal before anything is selected, a successful one that takes the list from three
// rows to two, and one the exchange refuses.
TEST_F(CurbDeclarations, WithdrawOnceThenAskForARecord) {
  TCurbManageForm* w = Open();
  tradersteps::Press(w->Button("btDel"));
  EXPECT_EQ(LastBox(), "请选择一条报价数据！");
  ASSERT_TRUE(gridinput::ClickKey(w->Grid, "800002"));
  tradersteps::Press(w->Button("btDel"));
  ASSERT_EQ(Sent("1017").size(), 1u);
  EXPECT_EQ(Sent("1017")[0].msg, "122001~800002");
  EXPECT_EQ(LastBox(), "撤销成功！");
  EXPECT_EQ(w->Grid->ShownCount, 2);
  // The selection went with its row: a second withdrawal sends nothing.
  tradersteps::Press(w->Button("btDel"));
  EXPECT_EQ(LastBox(), "请选择一条报价数据！");
  EXPECT_EQ(Sent("1017").size(), 1u);
  // Another participant's declaration is refused by the exchange.
  sim->ClearRequests();
  // One declaration with the account and unit of another participant, in the twelve-field layout
  // of the list. Only the query is replaced, so the withdrawal still meets the exchange's own
  // handler.
  AnsiString foreign = "2024-01-02~700004~01~019002~3000~101.10~B102000001~12001~S~S~800004~";
  sim->RegisterCommand("3042", [&foreign](exsim::Call&) { return exsim::Reply::Text(foreign); }, "QueryServlet");
  tradersteps::Press(w->Button("btQuery"));
  ASSERT_TRUE(gridinput::ClickKey(w->Grid, "800004"));
  tradersteps::Press(w->Button("btDel"));
  EXPECT_NE(LastBox().find("报价不存在"), AnsiString::npos) << LastBox();
  // The click succeeds only if the row is still there, so a refused withdrawal must not remove it
  // from the list.
  EXPECT_TRUE(gridinput::ClickKey(w->Grid, "800004"));
}

}  // namespace
