// The table-driven handlers: paged queries (3001, 3005 and a spec of the test's own), list
// queries and declarations, against the simulator on loopback.
#include <gtest/gtest.h>

#include <set>

#include "commands.h"
#include "helpers.h"
#include "other_trader.h"

using namespace exsim;

namespace {

const char kQuery[] = "zori/logic/query/QueryServlet.zq";
const char kQuote[] = "zori/logic/quote/QuoteServlet.zq";
const char kMpassMd5[] = "fc695527ce186f3a87ac588d9cc8339d";  // "mpass"

// A table of the test: participants 101 and 102, two dates, two codes.
const char kOrders[] =
    "DAY~CODE~PARTY~KIND~NAME\n"
    "20240102~A1~101~x~one\n"
    "20240103~A2~102~y~two\n"
    "20240104~A1~101~y~three\n"
    "20240105~A3~101~z~four\n"
    "20240105~A2~102~x~five\n";

class TablesTest : public ExsimTest {
 protected:
  void Configure(Server& s) override {
    s.SetTable("orders", kOrders);
    RegisterPagedQuery(s, {"3990", "QueryServlet", "orders", {"NAME", "CODE"},
                           {{RequestField::Page, ""},
                            {RequestField::Rows, ""},
                            {RequestField::Participant, "PARTY"},
                            {RequestField::CodeList, "CODE"},
                            {RequestField::Equal, "KIND", {"", "0"}},
                            {RequestField::DateFrom, "DAY"},
                            {RequestField::DateTo, "DAY"}}});
    RegisterListQuery(s, {"3991", "QueryServlet", "orders", {"CODE", "NAME"},
                          {{RequestField::Participant, "PARTY"}}});
  }
  // the terminal sends the user name as msg of a query
  AnsiString Query(const AnsiString& cmd) { return Text(Post(kQuery, "zuser", {{"cmd", cmd}})); }
  // The count header, checked for its form, and the rows.
  std::pair<long, std::vector<std::string>> Paged(const AnsiString& cmd) {
    AnsiString reply = Query(cmd);
    EXPECT_GE(reply.size(), 10u) << reply;
    if (reply.size() < 10) return {-1, {}};
    std::string head = reply.substr(0, 10);
    EXPECT_EQ(head.find_first_not_of(' '), head.find_first_of("0123456789")) << head;  // right-aligned
    std::string rest = reply.substr(10);
    return {std::stol(head), rest.empty() ? std::vector<std::string>{} : Split(rest, '^')};
  }
};

// A field that ends in a lone GBK lead byte keeps it; the "~" after it still separates, so the
// later columns of the row stay in their places.
TEST(TableText, ALoneLeadByteNeverSwallowsTheSeparator) {
  const Table t = ParseTable("A~B~C\n\xD6~b~c\n\xB9\xFA\xD5\xAE~\x81~x\n");
  ASSERT_EQ(t.rows.size(), 2u);
  EXPECT_EQ(t.rows[0], (std::vector<AnsiString>{"\xD6", "b", "c"}));
  EXPECT_EQ(t.rows[1], (std::vector<AnsiString>{"\xB9\xFA\xD5\xAE", "\x81", "x"}));
}

TEST_F(TablesTest, PagedQueryCountsAllMatchesAndPages) {
  Login("muser", kMpassMd5);  // role M: every participant
  struct Case {
    const char* text;
    long count;
    std::vector<std::string> rows;
  };
  for (const Case& c : std::vector<Case>{
           {"1~2~~~~~~", 5, {"one~A1", "two~A2"}},
           {"3~2~~~~~~", 5, {"five~A2"}},
           {"4~2~~~~~~", 5, {}},                             // beyond the last page
           {"1~100000~102~~~~~", 2, {"two~A2", "five~A2"}},  // another participant
           {"1~30~~A1,A3~~~~", 3, {"one~A1", "three~A1", "four~A3"}},
           {"1~30~~~y~~~", 2, {"two~A2", "three~A1"}},
           {"1~30~~~0~20240103~20240104~", 2, {"two~A2", "three~A1"}},  // "0" means any kind
           {"1~30~~~~20240105~~", 2, {"four~A3", "five~A2"}},
           {"1~30~ 101 ~ A1 ~~~~", 2, {"one~A1", "three~A1"}},  // conditions trimmed
       }) {
    auto [count, rows] = Paged(AnsiString("3990") + c.text);
    EXPECT_EQ(count, c.count) << c.text;
    EXPECT_EQ(rows, c.rows) << c.text;
  }
}

TEST_F(TablesTest, RoleOutsideMsjQueriesItsOwnParticipantOnly) {
  Login("zuser", kZpassMd5);  // role Z, participant 101
  auto [count, rows] = Paged("39901~30~~~~~~");
  EXPECT_EQ(count, 3);
  EXPECT_EQ(rows, (std::vector<std::string>{"one~A1", "three~A1", "four~A3"}));
  EXPECT_EQ(Paged("39901~30~101~~~~~").first, 3);
  AnsiString other = Query("39901~30~102~~~~~");
  EXPECT_EQ(other.substr(0, 3), "!!!") << other;
  EXPECT_EQ(Query("3991P02~").substr(0, 3), "!!!");
  EXPECT_EQ(Query("3991~"), "A1~one^A1~three^A3~four");  // a list: no count header
}

TEST_F(TablesTest, MalformedRequestsAnswerWithAReason) {
  Login("muser", kMpassMd5);
  for (const char* text : {"1~30~~~~~",         // a field short
                           "1~30~~~~~~~",       // a field too many
                           "1~30~~~~~~x",       // no closing "~"
                           "0~30~~~~~~", "x~30~~~~~~", "1~0~~~~~~", "1~100001~~~~~~",
                           "1~30~~~~2024-01-02~~"}) {
    AnsiString reply = Query(AnsiString("3990") + text);
    EXPECT_EQ(reply.substr(0, 3), "!!!") << text;
    EXPECT_GT(reply.size(), 8u) << text;  // a code and a reason
  }
  server->SetTable("orders", "DAY~CODE~PARTY~KIND~NAME\n");
  EXPECT_EQ(Query("39901~30~~~~~~"), "0000000000");
}

// The firm-quote query pages through the day's firm quotes (the scenario's, entered at the
// start) and the agreement-trade query through the day's agreement trades (two made here by
// traders of three firms), each a table of the exchange.
TEST_F(TablesTest, FirmQuotesAndAgreementTradesOfTheDay) {
  OtherTrader z(*server, "zuser"), q(*server, "quser");
  // zuser buys what 102 entered to sell (agreement 001), quser sells what 103 entered to buy (002)
  ASSERT_EQ(z.Post("1014", "019001~A101000001~~99.5~100~11001~~001~0~~"), "OK");
  ASSERT_EQ(q.Post("1014", "122001~B102000001~~100.25~500~12001~~002~1~~"), "OK");
  Login("muser", kMpassMd5);
  const std::string day = server->Clock().Today();
  struct Case {
    const char* command;
    const char* table;
    size_t fields, code;
    const char* security;
  };
  for (const Case& c : {Case{"3001", "firmquotes", 28, 2, "019001"}, Case{"3005", "curbtrades", 17, 6, "019001"}}) {
    const Table table = server->GetTable(c.table);
    const size_t rows = table.rows.size();
    ASSERT_GT(rows, c.fields == 28 ? 30u : 3u) << c.table;
    auto [count, page1] = Paged(AnsiString(c.command) + "1~30~~~~~~~~");
    EXPECT_EQ(count, static_cast<long>(rows));
    ASSERT_EQ(page1.size(), std::min<size_t>(rows, 30));
    for (const auto& row : page1) EXPECT_EQ(Split(row, '~').size(), c.fields) << row;
    if (rows > 30) {
      auto [count2, page2] = Paged(AnsiString(c.command) + "2~30~~~~~~~~");
      EXPECT_EQ(count2, count);
      EXPECT_EQ(page2.size(), std::min<size_t>(rows - 30, 30));
    }
    auto [all, every] = Paged(AnsiString(c.command) + "1~100000~~~~~~~~");
    EXPECT_EQ(every.size(), rows);
    // a security and a date range narrow the rows; the first reply field is the date, today's
    auto [n, some] = Paged(AnsiString(c.command) + "1~100000~~~~" + c.security + "~~" + day + "~" + day + "~");
    for (const auto& row : some) {
      auto f = Split(row, '~');
      EXPECT_EQ(f[c.code], c.security);
      EXPECT_EQ(f[0], day) << row;
    }
    EXPECT_GT(n, 0);
    EXPECT_LT(n, count);
  }
  // a trader of role Z sees only the deals of its own participant
  Login("zuser", kZpassMd5);
  auto [own, rows] = Paged("30051~100000~0~101~~~~~~");
  Table deals = server->GetTable("curbtrades");
  long expected = 0;
  for (const auto& r : deals.rows) expected += deals.Value(r, "PARTICIPANT") == "101";
  EXPECT_EQ(own, expected);
  EXPECT_GT(own, 0);
  EXPECT_LT(own, static_cast<long>(deals.rows.size()));
}

TEST_F(TablesTest, RoleOfTheLoginReply) {
  EXPECT_NE(Login("muser", kMpassMd5).find("UserRole=\"M\""), std::string::npos);
  EXPECT_NE(Login("xuser", "ee6d0bae6580dcb0ba45e214da1c2120").find("UserRole=\"X\""), std::string::npos);  // the type letter
  EXPECT_NE(Login("zuser", kZpassMd5).find("UserRole=\"Z\""), std::string::npos);
}

class DeclarationTest : public ExsimTest {
 protected:
  void Configure(Server& s) override {
    s.SetTable("offers", "NO~PARTY~TRADER~ACCOUNT~CODE~PEER\n7~101~T10101~A101000001~019001~102\n");
    DeclarationSpec add;
    add.command = "1990";
    add.path = "QuoteServlet";
    add.table = "offers";
    add.fields = {"NO", "PARTY", "TRADER", "ACCOUNT", "CODE", "PEER"};
    add.participantColumn = "PARTY";
    add.traderColumn = "TRADER";
    add.accountColumn = "ACCOUNT";
    add.counterpartyColumn = "PEER";
    add.pushChannel = 2014;
    add.pushColumns = {"NO", "CODE", "PARTY"};
    RegisterDeclaration(s, add);
    DeclarationSpec change = add;
    change.command = "1991";
    change.action = DeclarationSpec::Change;
    change.key = {"NO"};
    change.fields = {"NO", "PARTY", "TRADER", "", "CODE"};
    change.accountColumn.clear();
    RegisterDeclaration(s, change);
    DeclarationSpec remove = change;
    remove.command = "1992";
    remove.action = DeclarationSpec::Remove;
    remove.fields = {"NO", "PARTY", "TRADER"};
    remove.okReply = "OK";
    RegisterDeclaration(s, remove);
  }
  AnsiString Declare(const AnsiString& cmd, const AnsiString& msg) {
    return Text(Post(kQuote, msg, {{"cmd", cmd}}));
  }
};

TEST_F(DeclarationTest, RowsAddedChangedRemovedAndCounterpartyPushed) {
  Login("zuser", kZpassMd5);  // T10101 of 101, accounts A101000001 and A101000002
  EXPECT_EQ(Declare("1990", "8~101~T10101~A101000002~122001~102"), "");
  Table t = server->GetTable("offers");
  ASSERT_EQ(t.rows.size(), 2u);
  EXPECT_EQ(t.rows[1], (std::vector<AnsiString>{"8", "101", "T10101", "A101000002", "122001", "102"}));
  EXPECT_EQ(Declare("1991", "7~101~T10101~ignored~130001"), "");
  EXPECT_EQ(server->GetTable("offers").rows[0][4], "130001");
  EXPECT_EQ(server->GetTable("offers").rows[0][3], "A101000001");  // a skipped field changes nothing
  EXPECT_EQ(Declare("1992", "7~101~T10101"), "OK");
  ASSERT_EQ(server->GetTable("offers").rows.size(), 1u);
  EXPECT_EQ(server->GetTable("offers").rows[0][0], "8");

  // the traders of 102 (quser, iuser, nuser, muser) got each declaration, zuser none
  std::string sid = session;
  Login("quser", "4518dc0ae0ff517b428cda94280019fa");
  AnsiString poll = Text(Post("zori/common/InfoRequest.zq", std::string(25 * 14, '0')));
  EXPECT_NE(poll.find("8~122001~101"), std::string::npos) << poll;
  EXPECT_NE(poll.find("7~130001~101"), std::string::npos) << poll;
  AnsiString own = Text(Post("zori/common/InfoRequest.zq", std::string(25 * 14, '0'), {}, sid));
  EXPECT_EQ(own.find("8~122001~101"), std::string::npos) << own;
}

TEST_F(DeclarationTest, RefusedDeclarationsChangeNothing) {
  Login("zuser", kZpassMd5);
  for (auto [cmd, msg] : std::vector<std::pair<const char*, const char*>>{
           {"1990", "9~102~T10101~A101000001~019001~102"},   // another participant
           {"1990", "9~101~T10201~A101000001~019001~102"},   // another trader
           {"1990", "9~101~T10101~B102000001~019001~102"},   // not the trader's account
           {"1990", "9~101~T10101~A101000001~019001"},       // a field short
           {"1991", "5~101~T10101~~130001"},            // no such row
           {"1992", "7~101~T10101~x"}}) {               // a field too many
    AnsiString reply = Declare(cmd, msg);
    EXPECT_EQ(reply.substr(0, 3), "!!!") << cmd << " " << msg;
  }
  EXPECT_EQ(TableText(server->GetTable("offers")), "NO~PARTY~TRADER~ACCOUNT~CODE~PEER\n7~101~T10101~A101000001~019001~102\n");
}

}  // namespace

namespace {

// The toolkit's lists and the default account, served from tables by the server itself.
// The accounts the firm's administrator assigns a trader (1044) are his from then on: his next
// login lists them, his business takes them and no more the ones they replaced.
TEST_F(ExsimTest, AnAccountTheAdministratorAssignsIsTheTradersAtHisNextLogin) {
  const Trader& z = *server->scenario().FindTrader("zuser");
  ASSERT_EQ(z.accounts.front(), (std::pair<AnsiString, AnsiString>{"A101000001", "11001"}));
  Login("xuser", "ee6d0bae6580dcb0ba45e214da1c2120");  // the firm's administrator
  const char* maintain = "zori/logic/maintain/MaintainServlet.zq";
  // a unit and account of the firm (firmaccounts: 101~A101000001~11003), none of zuser's yet
  EXPECT_EQ(Text(Post(maintain, z.id + "~11003~A101000001", {{"cmd", "1044"}})), "OK");

  Login("zuser", kZpassMd5);
  const std::vector<AnsiString> parts =
      Split(Text(Post("zori/common/InitData.zq", "zuser", {{"UserName", "zuser"}})), '|');
  ASSERT_GT(parts.size(), 3u);
  EXPECT_EQ(parts[2], "A101000001~11003");
  OtherTrader trader = OtherTrader::LogIn(*server, z);
  EXPECT_EQ(trader.Post("1008", "019001~A101000001~11003~2000~B~102~~1~0~N~N~1"), "");
  EXPECT_EQ(trader.Post("1008", "019001~A101000001~11001~2000~B~102~~1~0~N~N~1"),
            "!!!E1008:证券账户或交易单元错误");
  EXPECT_EQ(trader.Post("1008", "019001~A101000002~11002~2000~B~102~~1~0~N~N~1"),
            "!!!E1008:证券账户或交易单元错误");
  // his default account is one of those he has now
  EXPECT_EQ(Text(Post(maintain, z.id + "~A101000002", {{"cmd", "1053"}})).substr(0, 3), "!!!");
  EXPECT_EQ(Text(Post(maintain, z.id + "~A101000001", {{"cmd", "1053"}})), "OK");
}

TEST_F(ExsimTest, ListsAndDefaultAccountFromTables) {
  Login("zuser", kZpassMd5);
  auto send = [&](const char* path, const char* cmd, const AnsiString& msg) {
    return Text(Post(path, msg, {{"cmd", cmd}}));
  };
  const char* query = "zori/logic/query/QueryServlet.zq";
  const char* maintain = "zori/logic/maintain/MaintainServlet.zq";
  AnsiString list = send(query, "30291000", "zuser");
  EXPECT_EQ(Split(list, '^').size(), server->scenario().participants.size());
  EXPECT_EQ(list.substr(0, list.find('^')),
            server->scenario().participants[0].id + "~" + server->scenario().participants[0].name + "~" +
                server->scenario().participants[0].type);
  server->SetTable("auctionparticipants", "ID~NAME\nX1~one\nX2~two\n");
  EXPECT_EQ(send(query, "30291001", "zuser"), "X1~one^X2~two");

  const Trader& z = *server->scenario().FindTrader("zuser");
  EXPECT_EQ(send(query, "3018", "zuser"), z.defaultAccount);
  const AnsiString other = z.accounts.back().first;
  ASSERT_NE(other, z.defaultAccount);
  EXPECT_EQ(send(maintain, "1053", z.id + "~" + other), "OK");
  EXPECT_EQ(send(query, "3018", "zuser"), other);
  EXPECT_EQ(send(maintain, "1053", z.id + "~NOSUCH").substr(0, 3), "!!!");
  EXPECT_EQ(send(maintain, "1053", server->scenario().FindTrader("quser")->id + "~" + other).substr(0, 3), "!!!");
  EXPECT_EQ(send(query, "3018", "zuser"), other);
  Login("xuser", "ee6d0bae6580dcb0ba45e214da1c2120");  // another trader's default is its own
  EXPECT_EQ(send(query, "3018", "xuser"), server->scenario().FindTrader("xuser")->defaultAccount);
}

}  // namespace

namespace {

// The pushed firm quotes of the default scenario: kind, action, then the 27 quote fields.
TEST_F(ExsimTest, ScenarioQuotesInThePushedLayout) {
  for (const PushSource& p : server->scenario().pushes) {
    if (p.channel != 2006) continue;
    ASSERT_GE(p.records.size(), 10u);
    for (const AnsiString& r : p.records) {
      auto f = Split(r, '~');
      ASSERT_EQ(f.size(), 29u) << r;
      EXPECT_TRUE(f[0] == "B" || f[0] == "I") << r;  // firm or pending quotes
      EXPECT_TRUE(f[1] == "A" || f[1] == "D") << r;
      EXPECT_FALSE(f[2 + 15].empty()) << r;  // the order number keys the board's map
    }
  }
}

}  // namespace
