// The warrant firm-quote query (3101) through its controls, against the exchange simulator.
#include <gtest/gtest.h>

#include <QFile>

#include "BaseData.h"
#include "HttpClient.h"
#include "HttpParameter.h"
#include "Messages.h"
#include "WindowManager.h"
#include "XmlGrid.h"
#include "commands.h"
#include "exsim.h"
#include "frmETFBOQQueryForm.h"
#include "frmETFDealQueryForm.h"
#include "frmETFHoldingForm.h"
#include "StockString.h"
#include "gbk.h"

namespace {

// Gives an empty string when the file cannot be opened, so a missing code table surfaces later as
// wrong captions rather than as an error here.
AnsiString ReadText(const std::string& path) {
  QFile f(QString::fromStdString(path));
  return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : AnsiString();
}

// Each test gets a fresh simulator, a session as zuser and the client's globals set by hand
// instead of by a login. The order in SetUp matters: the kit commands are registered before the
// server starts, the session needs the server's port, and the query form is built last because its
// lists come from the globals filled before it.
class Warrants : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetClientSettings();
    exsim::Options o;
    o.date = "scenario";  // the day the scenario is written for: its dates as they stand
    o.scenarioDir = EXSIM_DEFAULT_SCENARIO;
    o.startPushGenerator = false;
    sim = std::make_unique<exsim::Server>(o);
    kit = exsim::RegisterKitCommands(*sim);
    kit->participants = "101~东方证券交易商~M^103~西湖基金~N";
    sim->Start();
    SetHttpParameter(sim->OpenSession("zuser"), "zuser", "127.0.0.1", sim->Port(), 443, "1234", 5, "");
    LoginUserName = "zuser";
    BaseData().Load(ToGbk(QString::fromStdString(ReadText(std::string(EXSIM_DEFAULT_SCENARIO) + "/codetables.xml"))));
    InitData.UserRole() = "Z";
    InitData.ParticipantInfo() = "101~东方证券交易商";
    // Agreement repo never; warrants always; others only when their category's caption is
    // empty, which a code table with a default caption never gives.
    InitData.BondList() = "580002~权证B~04~N^019001~国债~01~Y^200001~回购~05~Q^580001~权证A~04~Y^130009~无类~02~Q";
    // Fixes the client's today. The date controls start from it, which is why the commands below
    // carry 20240103 wherever a test sets no date.
    ServerDateTime = "2024-01-03 10:00:00";
    // Created once and kept for the following tests; TearDown does not delete it.
    if (!WindowManager) WindowManager = new CWindowManager();
    w = std::make_unique<TETFBOQQueryForm>();
  }
  void TearDown() override {
    // The form goes first, then the stopped HTTP sessions are waited for, and the server stops
    // last, so that nothing still talks to it.
    w.reset();
    THttpClient::WaitForStoppedSessions();
    sim->Stop();
  }
  // Needs at least one trader request to have been sent: back() on an empty list is undefined.
  AnsiString LastCmd() { return sim->TradersRequests().back().cmd; }
  ScopedMessageRecorder boxes;
  std::unique_ptr<exsim::Server> sim;
  std::shared_ptr<exsim::KitSettings> kit;
  std::unique_ptr<TETFBOQQueryForm> w;
};

TEST_F(Warrants, ListsWarrantsAndQueriesTheirQuotes) {
  EXPECT_EQ(w->Caption(), "权证确定报价查询");
  // The bond list names 580002 before 580001, yet the box shows them in code order behind the item
  // for all securities. The bonds of categories 01, 02 and 05 are left out.
  EXPECT_EQ(w->Conditions->Combo("BOND_ID")->Items.Strings(),
            (std::vector<AnsiString>{"全部证券", "580001", "580002"}));
  EXPECT_FALSE(w->Conditions->Combo("BOND_TYPE")->isVisibleTo(w.get()));
  EXPECT_EQ(w->Conditions->Label("TYPE_COMPANY")->Caption(), "交易商类型：");
  w->Conditions->Date("DATE_START")->SetDate(QDate(2024, 1, 2));
  w->QueryButton->click();
  // Fields 8 and 9 are the dates: the start was moved to 2 January, the end still is the server's
  // day.
  EXPECT_EQ(LastCmd(), "31011~30~0~~0~~~20240102~20240103~");
  // The participant's own quotes of both days: all 12 of the table name 101 on one side.
  EXPECT_EQ(w->Grid->ShownCount, 12);
  // The caption is taken from the loaded code table, so the check follows the table's wording. A
  // bare <Record/> is the answer when no row matches.
  const AnsiString status = BaseData().GetCaption("ORDER_STATUS", "4", "?");
  EXPECT_NE(w->Grid->GetRecordsWhere("STATUS", status), "<Record/>");
  w->Conditions->Combo("BOND_ID")->SetItemIndex(1);
  // The last item of the type box, whose code K appears as the third field of the command.
  w->Conditions->Combo("TYPE_COMPANY")->SetItemIndex(w->Conditions->Combo("TYPE_COMPANY")->Items.Count() - 1);
  w->Conditions->Edit("TRADER")->SetText("T10101");
  w->QueryButton->click();
  EXPECT_EQ(LastCmd(), "31011~30~K~~0~580001~T10101~20240102~20240103~");
  EXPECT_EQ(w->Grid->ShownCount, 0);  // no row has the type K
  for (const auto& b : boxes->Boxes()) ADD_FAILURE() << b.text;
}

// Each case breaks one rule and keeps the other. "T 1" has a space inside but its start equals the
// end date; the second has an empty trader but starts on 4 January, a day after the end. Neither
// may reach the server.
TEST_F(Warrants, ChecksSendNothing) {
  const struct {
    const char* trader;
    QDate start;
    const char* message;
  } cases[] = {{"T 1", QDate(2024, 1, 3), "交易员代码不合法，请重新输入"},
               {"", QDate(2024, 1, 4), "结束日期不能早于起始日期"}};
  for (const auto& c : cases) {
    // A recorder for each case, so that a message of the case before cannot satisfy this one.
    ScopedMessageRecorder seen;
    const size_t before = sim->TradersRequests().size();
    w->Conditions->Edit("TRADER")->SetText(c.trader);
    w->Conditions->Date("DATE_START")->SetDate(c.start);
    w->QueryButton->click();
    EXPECT_EQ(sim->TradersRequests().size(), before) << c.message;
    ASSERT_FALSE(seen->Boxes().empty()) << c.message;
    // Compares just the opening of the message, so text after it may differ.
    EXPECT_EQ(seen->Boxes().back().text.substr(0, AnsiString(c.message).size()), c.message);
  }
}

// The holdings query: own participant and the server date for a trader, the account check.
TEST_F(Warrants, HoldingsOfTheOwnParticipantWithTheAccountCheck) {
  TETFHoldingForm h;
  EXPECT_EQ(h.Caption(), "权证库存明细查询");
  EXPECT_FALSE(h.Conditions->Combo("NAME_COMPANY")->isVisibleTo(&h));
  EXPECT_FALSE(h.Conditions->Date("DATE")->isVisibleTo(&h));
  EXPECT_EQ(h.Conditions->Combo("TYPE_COMPANY")->Items.IndexOf("匿名"), -1);
  EXPECT_EQ(h.Conditions->Edit("ACCOUNT")->Text(), "请输入查询条件");
  h.QueryButton->click();
  // The account field, the seventh, is empty although the edit shows its prompt: the prompt counts
  // as no input.
  EXPECT_EQ(LastCmd(), "31031~30~0~101~0~~~20240103~");
  EXPECT_EQ(h.Grid->ShownCount, 2);  // the participant's two warrants of the day
  // An account must have ten characters without a space: " 123456789" is ten long but starts with
  // one and is refused. The deal query below accepts the same text. An empty account is sent as an
  // empty field.
  const struct {
    const char* account;
    bool sent;
  } cases[] = {{"123", false}, {" 123456789", false}, {"A101000001", true}, {"", true}};
  for (const auto& c : cases) {
    ScopedMessageRecorder seen;
    const size_t before = sim->TradersRequests().size();
    h.Conditions->Edit("ACCOUNT")->SetText(c.account);
    h.QueryButton->click();
    EXPECT_EQ(sim->TradersRequests().size() > before, c.sent) << c.account;
    if (c.sent) {
      EXPECT_EQ(mox::StockString(LastCmd()).Item(7), c.account);
    } else {
      ASSERT_FALSE(seen->Boxes().empty()) << c.account;
      EXPECT_EQ(seen->Boxes().back().text, "请输入10位账户号码!");
    }
  }
  // The reset brings the prompt back.
  h.ResetButton->click();
  EXPECT_EQ(h.Conditions->Edit("ACCOUNT")->Text(), "请输入查询条件");
}

// The deal query: always the own participant; the counterparty and trader as the IDs of their
// items; the account as typed.
TEST_F(Warrants, DealsOfTheOwnParticipantWithCounterpartyTraderAndAccount) {
  // Set before the form is built, which fills its trader box from it. The answer is unsorted, has
  // a blank after each trader's name and holds an ALL entry; the box shows the traders by ID,
  // without the blank, and its own item for all traders in front.
  kit->auctionParticipants = "T10102~李四 ^T10101~张三 ^ALL~全部";
  TETFDealQueryForm d;
  EXPECT_EQ(d.Caption(), "权证成交明细查询");
  EXPECT_EQ(d.Conditions->Combo("RIVAL")->Items.Strings(),
            (std::vector<AnsiString>{"全部债券交易参与人", "[101]东方证券交易商", "[103]西湖基金"}));
  EXPECT_EQ(d.Conditions->Combo("TRADER")->Items.Strings(),
            (std::vector<AnsiString>{"全部交易员", "[T10101]张三", "[T10102]李四"}));
  EXPECT_EQ(d.Conditions->Combo("BOND_ID")->Items.Strings(),
            (std::vector<AnsiString>{"全部证券", "580001", "580002"}));
  EXPECT_FALSE(d.Conditions->Combo("BOND_TYPE")->isVisibleTo(&d));
  EXPECT_EQ(d.Conditions->Combo("ACCOUNTID")->Text(), "请输入查询条件");
  d.QueryButton->click();
  EXPECT_EQ(LastCmd(), "31021~30~0~101~0~~20240103~20240103~~~~");
  EXPECT_EQ(d.Grid->ShownCount, 3);  // the participant's deals of the day
  EXPECT_NE(d.Grid->GetRecordsWhere("DIR", "卖出"), "<Record/>");
  EXPECT_NE(d.Grid->GetRecordsWhere("QUOTE_TYPE", "确定报价成交"), "<Record/>");
  d.Conditions->Date("DATE_START")->SetDate(QDate(2024, 1, 2));
  // Index 2 is [103]西湖基金 and, below, index 1 is [T10101]张三. The command carries just the IDs, the
  // trader in field 10 and the counterparty in field 11.
  d.Conditions->Combo("RIVAL")->SetItemIndex(2);
  d.Conditions->Combo("TRADER")->SetItemIndex(1);
  d.QueryButton->click();
  EXPECT_EQ(LastCmd(), "31021~30~0~101~0~~20240102~20240103~~T10101~103~");
  EXPECT_EQ(d.Grid->ShownCount, 2);
  d.ResetButton->click();
  EXPECT_EQ(d.Conditions->Combo("RIVAL")->ItemIndex(), 0);
  EXPECT_EQ(d.Conditions->Combo("TRADER")->ItemIndex(), 0);

  // Here ten characters are enough, even with a leading space, and they are sent unchanged. The
  // prompt followed by one space still counts as no input, but with two spaces it is taken as a
  // typed account and refused.
  const struct {
    const char* account;
    const char* sent;  // the account field sent; nullptr: refused
  } cases[] = {{"", ""},
               {"123", nullptr},
               {" 123456789", " 123456789"},
               {"A101000001", "A101000001"},
               {"请输入查询条件 ", ""},
               {"请输入查询条件  ", nullptr}};
  for (const auto& c : cases) {
    ScopedMessageRecorder seen;
    const size_t before = sim->TradersRequests().size();
    d.Conditions->Combo("ACCOUNTID")->SetText(c.account);
    d.QueryButton->click();
    EXPECT_EQ(sim->TradersRequests().size() > before, c.sent != nullptr) << c.account;
    if (c.sent) {
      // Field 9 of the deal command is the account, counting the command number as field 1.
      EXPECT_EQ(mox::StockString(LastCmd()).Item(9), c.sent) << c.account;
    } else {
      ASSERT_FALSE(seen->Boxes().empty()) << c.account;
      EXPECT_EQ(seen->Boxes().back().text, "账户输入不合法，请重新输入");
    }
  }
  ScopedMessageRecorder seen;
  const size_t before = sim->TradersRequests().size();
  // The loop leaves a refused account in the box. It is cleared so that the date check is what
  // stops this query.
  d.Conditions->Combo("ACCOUNTID")->SetText("");
  d.Conditions->Date("DATE_START")->SetDate(QDate(2024, 1, 4));
  d.QueryButton->click();
  EXPECT_EQ(sim->TradersRequests().size(), before);
  ASSERT_FALSE(seen->Boxes().empty());
  // 24 bytes are the message's twelve characters at two bytes each.
  EXPECT_EQ(seen->Boxes().back().text.substr(0, 24), "结束日期不能早于起始日期");
}

// Opens a session for each user in turn and checks that the rows show the user's side of a deal:
// its own account, and the other side as counterparty. quser and nuser belong to the same
// participant, 102, with different accounts.
TEST_F(Warrants, EachParticipantSeesItsOwnSideOfTheDeals) {
  const struct {
    const char* user;
    const char* participant;
    const char* ownAccount;
    const char* otherAccount;
  } cases[] = {{"xuser", "101~东方证券交易商", "A101000001", "B102000001"},
               {"quser", "102~南山银行", "B102000001", "C103000001"},
               {"nuser", "102~南山银行", "B102000002", "A101000002"},
               {"tuser", "103~西湖基金", "C103000001", "A101000001"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.user);
    // Replaces the session made in SetUp. The participant is set before the form is built, as the
    // form's query sends it.
    SetHttpParameter(sim->OpenSession(c.user), c.user, "127.0.0.1", sim->Port(), 443, "1234", 5, "");
    InitData.ParticipantInfo() = c.participant;
    TETFDealQueryForm d;
    // Starting a day earlier brings the deals of both scenario days, enough for buys and sells to
    // appear for each user.
    d.Conditions->Date("DATE_START")->SetDate(QDate(2024, 1, 2));
    d.QueryButton->click();
    // The ID is the first three characters, such as 102 from "102~南山银行", and goes out as field 4.
    EXPECT_EQ(mox::StockString(LastCmd()).Item(4), AnsiString(c.participant).substr(0, 3));
    EXPECT_GT(d.Grid->ShownCount, 2);
    EXPECT_NE(d.Grid->GetRecordsWhere("ACCOUNTID", c.ownAccount), "<Record/>");
    EXPECT_EQ(d.Grid->GetRecordsWhere("ACCOUNTID", c.otherAccount), "<Record/>");
    // Both directions, and counterparties by their ID.
    EXPECT_NE(d.Grid->GetRecordsWhere("DIR", "买入"), "<Record/>");
    EXPECT_NE(d.Grid->GetRecordsWhere("DIR", "卖出"), "<Record/>");
    // A participant's own ID as counterparty would mean that a row was shown from the wrong side.
    EXPECT_EQ(d.Grid->GetRecordsWhere("RIVAL", AnsiString(c.participant).substr(0, 3)), "<Record/>");
    EXPECT_TRUE(boxes->Boxes().empty());
  }
}

}  // namespace
