// The agreement trade entry against the exchange simulator: the trading units, the two kinds
// of entry, the checks with their messages, the entry text, the matched and the entered answer
// and the reload of the agreement-trade list.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "HttpParameter.h"
#include "ListReload.h"
#include "OpenWindow.h"
#include "WindowManager.h"
#include "XmlGrid.h"
#include "frmCurbTradeInput.h"
#include "gbk.h"
#include "window_sim.h"
#include "grid_records.h"
#include "trader_steps.h"

using namespace Qt::StringLiterals;

namespace {

// Drives the entry window against a simulated exchange and judges it by three things: the requests
// the simulator received, the message boxes recorded and the windows registered under their keys.
// The fixture loads the security list and participant before a test opens the window. Own then
// fills in a valid entry, and each test changes it from there, checks or commits it, and reads the
// result through Sent and LastBox. Requests accumulate for the whole test, so later counts include
// earlier commits. After a successful commit, Flush must run before the window is looked up again.
class CurbEntry : public ::testing::Test {
 protected:
  void SetUp() override {
    sim = StartWindowSim("zuser", quiet);
    AnsiString bonds;
    // Securities are joined by "^" and their fields by "~", with no separator at either end: {a,
    // b} and {c, d} become "a~b^c~d".
    for (const auto& items : sim->scenario().securities) {
      if (!bonds.empty()) bonds += "^";
      for (size_t i = 0; i < items.size(); ++i) bonds += (i ? "~" : "") + items[i];
    }
    InitData.BondList() = bonds;
    InitData.ParticipantInfo() = "101~东方证券交易商~M";
  }
  void TearDown() override {
    // The list window exists only in the test that commits, so each key is looked up and may give
    // null.
    for (const char* key : {"curbtradeinput", "CWCJ"})
      if (QWidget* w = WindowManager->GetWindow(key)) delete w;
    // The creator outlives the fixture; left set, it would carry one test's list window into the
    // next.
    CurbManageWindowCreator() = nullptr;
    StopWindowSim(sim, quiet);
  }
  TCurbTradeInputForm* Open() {
    return qobject_cast<TCurbTradeInputForm*>(OpenOrActivateWindow("curbtradeinput", CreateCurbTradeInputForm));
  }
  // Items read like "019001  24国债01", so the code alone is enough to pick one.
  static void Choose(TbsSkinComboBox* box, const AnsiString& prefix) { tradersteps::Choose(box, prefix); }
  // A valid own entry: buys 100 of 019001 at 99.5 under agreement 001.
  static void Own(TCurbTradeInputForm* w) {
    w->BONDID->SetItemIndex(-1);  // a typed text leaves with the selection
    // The kind comes before the account and unit: after a customer entry the own account is
    // disabled, and switching kinds empties fields.
    tradersteps::Tick(w->rbCompany, true);
    Choose(w->BONDID, "019001");
    tradersteps::Type(w->QTY, "100");
    tradersteps::Type(w->PRICE, "99.5");
    tradersteps::Type(w->REQUESTNO, "001");
    tradersteps::Type(w->BUY_ACCOUNT, "A101000001");
    tradersteps::Type(w->BUY_FIRM, "11001");
    EXPECT_TRUE(traderinput::ChooseRowInBox(w->DIR, 0));
    // The line break is deliberate: the entry text is expected to carry the remark as "ab".
    tradersteps::Type(w->Dsc, "a\nb");
  }
  // Returns the messages sent under cmd in the order the simulator lists them; empty when there
  // were none.
  std::vector<std::string> Sent(const char* cmd) {
    std::vector<std::string> out;
    for (const exsim::Request& r : sim->TradersRequests())
      if (const std::string* c = r.Field("cmd"); c && *c == cmd) out.push_back(r.msg);
    return out;
  }
  // A closed window waiting for deferred deletion goes only when that event is delivered. Without
  // this, a lookup by key could still find it.
  static void Flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
  // Gives the newest box's text, or "" when none was recorded, so after a Clear an empty result
  // means that no message appeared.
  AnsiString LastBox() const { return (*quiet)->Boxes().empty() ? "" : (*quiet)->Boxes().back().text; }
  std::unique_ptr<exsim::Server> sim;
  std::unique_ptr<ScopedMessageRecorder> quiet;
};

TEST_F(CurbEntry, OffersQuotableSecuritiesAndTheParticipantsUnits) {
  TCurbTradeInputForm* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Caption(), "协议交易录入");
  EXPECT_EQ(Sent("3036101").size(), 1u);
  EXPECT_GE(w->SELL_FIRM->Items.IndexOf("11001"), 0);
  EXPECT_GE(w->SELL_FIRM->Items.IndexOf("11002"), 0);
  EXPECT_EQ(w->SELL_FIRM->ItemIndex(), -1);
  EXPECT_GE(w->BONDID->Items.IndexOf("019001  24国债01"), 0);
  EXPECT_LT(w->BONDID->Items.IndexOf("209907  三方回购7天"), 0);  // product 10
  Choose(w->BONDID, "122001");
  EXPECT_EQ(w->edtNBondName->Text(), "24电力01");
  // The kinds of entry: each empties the fields of the other.
  Own(w);
  tradersteps::Tick(w->rbCustomer, true);
  EXPECT_FALSE(w->BUY_ACCOUNT->isEnabled());
  EXPECT_EQ(w->BUY_ACCOUNT->Text(), "");
  EXPECT_EQ(w->BUY_FIRM->Text(), "");
  EXPECT_TRUE(w->SELL_FIRM->isEnabled());
  tradersteps::Type(w->SELL_ACCOUNT, "A123456789");
  EXPECT_TRUE(traderinput::ChooseRowInBox(w->SELL_FIRM, 1));
  // The own account and unit leave empty slots, while security, price, quantity, agreement and
  // direction survive the switch of kind. 11002 is row 1 of the unit list.
  EXPECT_EQ(w->EntryText(), "019001~~A123456789~99.5~100~~11002~001~0~~ab");
  tradersteps::Tick(w->rbCompany, true);
  EXPECT_EQ(w->SELL_ACCOUNT->Text(), "");
  EXPECT_EQ(w->SELL_FIRM->ItemIndex(), -1);
  EXPECT_FALSE(w->SELL_ACCOUNT->isEnabled());
}

TEST_F(CurbEntry, ChecksStopAtTheFirstFailure) {
  TCurbTradeInputForm* w = Open();
  using F = TCurbTradeInputForm;
  using Set = std::function<void(F*)>;
  // Holds a pointer to the member rather than a box, so the table can name a field without a
  // window; the setter finds the box when it runs.
  auto text = [](TbsSkinEdit* F::*field, const char* value) {
    return [field, value](F* f) { tradersteps::Type(f->*field, value); };
  };
  // unit is a row of the customer's unit list; -1 picks none, which leaves the unit missing
  // because the switch of kind cleared it.
  auto customer = [](const char* account, int unit) {
    return [account, unit](F* f) {
      tradersteps::Tick(f->rbCustomer, true);
      tradersteps::Type(f->SELL_ACCOUNT, account);
      if (unit >= 0) EXPECT_TRUE(traderinput::ChooseRowInBox(f->SELL_FIRM, unit));
    };
  };
  // An empty message marks an entry that must pass. Several values have the right length so that
  // only the later check can refuse them: "+12" and "1.5" are three characters, "+1100" is five.
  // The quantity's upper bound is exclusive: 999999999 passes and 1000000000 does not.
  const struct {
    const char* name;
    std::vector<Set> set;
    const char* message;
  } cases[] = {
      {"valid", {}, ""},
      {"no security", {[](F* f) { f->BONDID->SetItemIndex(-1); }}, "请选择证券代码！"},
      {"typed code", {[](F* f) { tradersteps::Type(f->BONDID, "019001"); }}, ""},  // taken as if picked
      {"typed unknown code", {[](F* f) { tradersteps::Type(f->BONDID, "019999"); }}, "证券代码输入错误,请重新选择！"},
      {"no quantity", {text(&F::QTY, "")}, "请输入成交数量！"},
      {"no price", {text(&F::PRICE, "")}, "请输入成交价格！"},
      {"no agreement", {text(&F::REQUESTNO, "")}, "请输入约定号！"},
      {"no own account", {text(&F::BUY_ACCOUNT, "")}, "请输入债券交易参与人股东账户！"},
      {"no own unit", {text(&F::BUY_FIRM, "")}, "请输入自营交易单元号！"},
      {"no customer account", {customer("", 0)}, "请输入客户股东账户！"},
      {"no customer unit", {customer("A123456789", -1)}, "请选择客户交易单元号！"},
      {"no direction", {[](F* f) { f->DIR->SetItemIndex(-1); }}, "请选择债券交易参与人买卖方向！"},
      {"quantity text", {text(&F::QTY, "1X")}, "1X不是正确的数值！"},
      {"quantity zero", {text(&F::QTY, "0")}, "成交数量必须是在0-10亿之间"},
      {"quantity too big", {text(&F::QTY, "1000000000")}, "成交数量必须是在0-10亿之间"},
      {"quantity largest", {text(&F::QTY, "999999999")}, ""},
      {"price text", {text(&F::PRICE, "9X")}, "9X不是正确的数值！"},
      {"four decimals", {text(&F::PRICE, "99.1234")}, "成交价格大于零,并且小数点后最多为3位小数！"},
      {"negative", {text(&F::PRICE, "-1.5")}, "成交价格大于零,并且小数点后最多为3位小数！"},
      {"zero", {text(&F::PRICE, "0")}, "成交价格必须大于零!"},
      {"short agreement", {text(&F::REQUESTNO, "01")}, "约定号长度必须为3位"},
      {"decimal agreement", {text(&F::REQUESTNO, "1.5")}, "约定号1.5不是正确的数值！"},
      {"signed agreement", {text(&F::REQUESTNO, "+12")}, "约定号+12不是正确的数值！"},
      {"short unit", {text(&F::BUY_FIRM, "1100")}, "债券交易参与人交易单元号长度必须为5位"},
      {"signed unit", {text(&F::BUY_FIRM, "+1100")}, "+1100不是正确的数值！"},
      {"customer short", {customer("A12345678", 0)}, "客户股东账户长度必须为10位"},
      {"customer digit first", {customer("1123456789", 0)}, "客户股东账户第一位必须是大写字母！"},
      {"customer signed", {customer("A+12345678", 0)}, "客户股东账户后9位必须是数字！"},
      {"customer valid", {customer("A123456789", 0)}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Starting each case from the valid entry undoes the previous case, so the message can come
    // only from this case's own change.
    Own(w);
    for (const Set& s : c.set) s(w);
    (*quiet)->Clear();
    // Tests the message's first character: "" expects true, any text expects false.
    EXPECT_EQ(w->ValidateEntry(), !*c.message);
    EXPECT_EQ(LastBox(), c.message);
  }
  // Checking alone must not declare anything, not even for the valid cases.
  EXPECT_TRUE(Sent("1014").empty());
}

TEST_F(CurbEntry, MatchedAndEnteredDeclarationsReloadTheList) {
  // The agreement-trade list as its subsystem would register it: a window with the list's grid.
  CurbManageWindowCreator() = [] {
    auto* list = new QWidget();
    auto* grid = new TXMLGrid(list);
    grid->setObjectName(u"XMLGrid1"_s);
    // The order here fixes the column numbers used below: BONDID is column 4 and MEMO column 12.
    grid->SetMeta(AnsiString(
        "<Meta><DATE>报价日期</DATE><REQUESTNO>约定号</REQUESTNO><PRODUCTID>产品代码</PRODUCTID>"
        "<BONDID>证券代码</BONDID><VOLUMN>成交数量</VOLUMN><PRICE>成交价格</PRICE><ACCOUNTID>账户</ACCOUNTID>"
        "<FIRMID>交易单元号</FIRMID><DIR>买卖方向</DIR><COMPANYTYPE>债券交易参与人类型</COMPANYTYPE>"
        "<ORDERNO PK=\"ORDERNO\">订单号</ORDERNO><MEMO>备注</MEMO></Meta>"));
    grid->Loaded();
    return list;
  };
  // The other party (participant 102) entered agreement 001 as the seller: matched at once.
  TCurbTradeInputForm* w = Open();
  Own(w);
  tradersteps::Press(w->btn_commit);
  // The mirror of a customer entry: here the customer's account and unit are the empty slots.
  ASSERT_EQ(Sent("1014"), (std::vector<std::string>{"019001~A101000001~~99.5~100~11001~~001~0~~ab"}));
  EXPECT_EQ(LastBox(), "匹配成功！");
  Flush();
  EXPECT_EQ(WindowManager->GetWindow("curbtradeinput"), nullptr);
  // The commit itself opened the list window and queried it once; the test never opens it.
  ASSERT_EQ(Sent("3042101").size(), 1u);
  QWidget* list = WindowManager->GetWindow("CWCJ");
  ASSERT_NE(list, nullptr);
  TXMLGrid* grid = list->findChild<TXMLGrid*>(u"XMLGrid1"_s);
  // Finds the declaration by its remark. Records start at row 1, and -1 means that none matches.
  auto rowOf = [grid](const char* memo) {
    for (int r = 1; r <= RecordsOf(grid); ++r)
      if (grid->GetCell(12, r) == memo) return r;
    return -1;
  };
  // The participant's three declarations and the new one.
  ASSERT_EQ(RecordsOf(grid), 4);
  EXPECT_EQ(grid->GetCell(4, rowOf("ab")), "019001");

  // Again as a customer entry: that agreement is taken, so the entry only waits.
  w = Open();
  Own(w);
  tradersteps::Tick(w->rbCustomer, true);
  tradersteps::Type(w->SELL_ACCOUNT, "A123456789");
  EXPECT_TRUE(traderinput::ChooseRowInBox(w->SELL_FIRM, 1));
  tradersteps::Press(w->btn_commit);
  ASSERT_EQ(Sent("1014").size(), 2u);
  EXPECT_EQ(LastBox(), "录入成功！");
  Flush();
  // The same grid is reloaded in place, so the pointer taken after the first commit still serves:
  // four records plus this one.
  EXPECT_EQ(RecordsOf(grid), 5);

  // A reserved character in any typed field stops the entry; the window stays with its input.
  w = Open();
  Own(w);
  tradersteps::Type(w->Dsc, "a#b");
  (*quiet)->Clear();
  tradersteps::Press(w->btn_commit);
  EXPECT_EQ(Sent("1014").size(), 2u);
  EXPECT_FALSE((*quiet)->Boxes().empty());
  EXPECT_EQ(WindowManager->GetWindow("curbtradeinput"), w);
  // The same in the own account, which the checks take as typed.
  tradersteps::Type(w->Dsc, "");
  tradersteps::Type(w->BUY_ACCOUNT, "A1010~0001");
  (*quiet)->Clear();
  tradersteps::Press(w->btn_commit);
  EXPECT_EQ(LastBox(), TbaseForm::ReservedCharsMessage);
  EXPECT_EQ(Sent("1014").size(), 2u);
  tradersteps::Type(w->BUY_ACCOUNT, "A101000001");
  // A refused declaration leaves the window open and the list as it was.
  tradersteps::Type(w->BUY_FIRM, "19999");  // not a unit of the participant
  tradersteps::Press(w->btn_commit);
  EXPECT_EQ(Sent("1014").size(), 3u);
  EXPECT_EQ(LastBox(), "证券账户或交易单元错误");
  EXPECT_EQ(WindowManager->GetWindow("curbtradeinput"), w);
  EXPECT_EQ(RecordsOf(grid), 5);
}

}  // namespace
