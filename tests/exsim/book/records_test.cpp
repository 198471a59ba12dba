// Records of the run as both firms read them: a CDX contract a lifecycle step ends leaves the
// day's contracts of both; a tri-party contract holds the value of its collateral; a
// termination on a contract's deal day is refused for its term; the due-today reminder reaches
// only the types whose menus show the repos; a product added keeps its trading hours as every
// product does; the agreement repo declarations read each firm's own direction; the market
// information's best quotes are the boards'.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "exsim.h"
#include "helpers.h"
#include "other_trader.h"
#include "figures.h"
#include "post_as.h"

using namespace exsim;

namespace {

class RunRecords : public ExsimTest {
 protected:
  // Whether a reply of records (count header or none) holds one whose field `at` is value.
  static bool Holds(const AnsiString& reply, size_t at, const std::string& value, bool header = true) {
    const AnsiString body = header ? reply.substr(std::min<size_t>(10, reply.size())) : reply;
    for (const std::string& r : Split(body, '^'))
      if (const auto f = Split(r, '~'); f.size() > at && f[at] == value) return true;
    return false;
  }
  static std::string LastOf(const Table& t, const std::string& column) {
    return t.rows.empty() ? std::string() : std::string(t.Value(t.rows.back(), column));
  }
};

// zuser (101) terminates CDX contract 200001 with quser (102), who confirms: the contract is no
// more among the day's open contracts (3218 "0~W") nor the lifecycle's (3218 "1~W") of either
// firm; the contracts of every day (3218 "0~A") hold it ended (STATUS "2", MARK "1").
TEST_F(RunRecords, AnEndedCdxContractLeavesTheDaysContractsOfBothFirms) {
  OtherTrader z(*server, "zuser"), q(*server, "quser");
  auto listed = [](OtherTrader& t, const std::string& list) {
    return t.Query("32181~200~~~" + list + "~").find("~200001~") != std::string::npos;
  };
  for (OtherTrader* t : {&z, &q}) {
    EXPECT_TRUE(listed(*t, "0~W"));
    EXPECT_TRUE(listed(*t, "1~W"));
  }
  const std::string today = server->Clock().Today();
  ASSERT_EQ(z.Post("1274", "20240102~200001~T10201~S~A101000001~11001~" + today + "~100~1~2~~"), "");
  const std::string number = LastOf(server->GetTable("cdxterminations"), "SB_NO");
  ASSERT_FALSE(number.empty());
  std::vector<std::string> answer(23);
  answer[0] = "12001", answer[1] = "B102000001", answer[2] = number, answer[3] = "B";
  ASSERT_EQ(q.Post("1276", Join(answer, '~')), "");
  for (OtherTrader* t : {&z, &q}) {
    SCOPED_TRACE(t->Sid());
    EXPECT_FALSE(listed(*t, "0~W"));
    EXPECT_FALSE(listed(*t, "1~W"));
    EXPECT_TRUE(listed(*t, "0~A"));
  }
  const Table day = server->GetTable("cdxcontracts");
  for (const auto& row : day.rows)
    if (Trim(day.Value(row, "EXEC_NO")) == "200001")
      EXPECT_EQ(day.Value(row, "STATUS") + day.Value(row, "MARK"), "21");
}

// zuser declares a tri-party repo of 1,000,000.00 on 1,000 of 019101 worth 913,500.00, quser
// confirms: the contract both firms list (3147) holds the collateral's value, not the amount;
// its early termination on its deal day, sent with the term and the interest empty as the
// entry leaves them, is refused for the term.
TEST_F(RunRecords, ATriPartyContractHoldsItsCollateralsValue) {
  OtherTrader z(*server, "zuser"), q(*server, "quser");
  ASSERT_EQ(z.Post("1172", "B~3.5~30~T10201~A101000001~11001~20240301~20240331~20240331~1000000~1002876.71~2876.71~"
                           "30~Y~2~01,02,~1~019101`1000`101.5`913500.00`*~~~~"),
            "");
  const std::string request = LastOf(server->GetTable("sfdeclarations"), "REQUESTNO");
  ASSERT_FALSE(request.empty());
  ASSERT_EQ(q.Post("1174", "12001~B102000001~" + request + "~S~" + server->scenario().FindParticipant("102")->name + "~~~~"),
            "");
  const std::string deal = LastOf(server->GetTable("sfcontracts"), "EXEC_NO");
  for (OtherTrader* t : {&z, &q}) {
    const AnsiString open = t->Query("31471~200~~~~0~");
    bool found = false;
    for (const std::string& r : Split(open.substr(std::min<size_t>(10, open.size())), '^'))
      if (const auto f = Split(r, '~'); f.size() > 33 && f[1] == deal) {
        found = true;
        EXPECT_EQ(f[8], "1000000.00");
        EXPECT_EQ(f[33], "913500.00");  // ALLVALUE
      }
    EXPECT_TRUE(found) << open;
  }
  const std::string today = server->Clock().Today();
  EXPECT_EQ(z.Post("1185", today + "~" + deal + "~~T10201~B~A101000001~11001~1~01,~~" + today + "~~~2~~~"),
            "!!!E1185:提前终止日期须晚于成交日期，实际占款天数不能为空");
}

// The login's due-today reminders (3121 and 3147 "1~200~~~~0~D"): the firm's contracts due today
// to a trader whose menu shows the repos, none to types I and W.
TEST_F(RunRecords, TheDueRemindersReachOnlyTheTypesThatSeeRepos) {
  for (const char* cmd : {"31211~200~~~~0~D", "31471~200~~~~0~D"}) {
    SCOPED_TRACE(cmd);
    OtherTrader z(*server, "zuser"), q(*server, "quser");
    EXPECT_NE(z.Query(cmd).substr(0, 10), "0000000000");
    EXPECT_NE(q.Query(cmd).substr(0, 10), "0000000000");
    for (const char* user : {"iuser", "wuser"}) {
      OtherTrader t(*server, user);
      EXPECT_EQ(t.Query(cmd), "0000000000") << user;
    }
  }
}

// A product the market's administrator adds keeps the trading hours the entry sends (hhmmss) as
// every product row writes them, hh:mm:ss.
TEST_F(RunRecords, AnAddedProductKeepsItsTradingHours) {
  OtherTrader m(*server, "muser");
  ASSERT_EQ(PostAs(*server, m.Sid(), "1031", "~国债~093000~150000~1~1000~10~1000~1000~1000~%10~%5~0~0~~5~1000~20",
                   "/zori/logic/maintain/MaintainServlet.zq"),
            "");
  const Table products = server->GetTable("products");
  ASSERT_FALSE(products.rows.empty());
  EXPECT_EQ(products.Value(products.rows.back(), "OPENTIME"), "09:30:00");
  EXPECT_EQ(products.Value(products.rows.back(), "CLOSETIME"), "15:00:00");
}

}  // namespace

namespace {

// zuser (101) declares an agreement repo to quser (102): the declaration query (3120) reads each
// firm's own direction, 正回购 ("B") for the declaring repo side, 逆回购 ("S") for the lender; a
// role that may name both sides reads the declared one.
TEST_F(RunRecords, TheAgreementRepoDeclarationQueryReadsEachFirmsOwnDirection) {
  OtherTrader z(*server, "zuser"), q(*server, "quser"), m(*server, "muser");
  ASSERT_EQ(z.Post("1142", "019001~B~3~7~T10201~A101000001~11001~20240103~20240110~20240110~7~RTGS~RTGS~1~"
                           "019001`100`80`80000`46.03`80046.03`100000*~~~~~"),
            "");
  const std::string number = LastOf(server->GetTable("repodeclarations"), "HG_ORDERNO");
  ASSERT_FALSE(number.empty());
  auto dir = [&](OtherTrader& t) {
    const AnsiString page = t.Query("31201~500~~~~~~~");
    for (const std::string& r : Split(page.substr(std::min<size_t>(10, page.size())), '^'))
      if (const auto f = Split(r, '~'); f.size() > 3 && f[0] == number) return f[3];
    return std::string("none");
  };
  EXPECT_EQ(dir(z), "B");
  EXPECT_EQ(dir(q), "S");
  EXPECT_EQ(dir(m), "B");
}

}  // namespace

namespace {

// The best bid and offer of 成交行情 (2001) are the boards' (2006, the firm quotes a login gets):
// the highest bid and the lowest offer of the security's quotes, for each of two firms alike.
TEST(MarketBest, TheMarketInformationsBestQuotesAreTheBoards) {
  Options o;
  o.date = "scenario";
  o.scenarioDir = EXSIM_DEFAULT_SCENARIO;
  o.startPushGenerator = false;
  Server sim(o);
  sim.Start();
  std::map<std::string, std::pair<std::string, std::string>> seen[2];
  int n = 0;
  for (const char* user : {"zuser", "quser"}) {
    OtherTrader t = OtherTrader::LogIn(sim, *sim.scenario().FindTrader(user));
    ASSERT_FALSE(t.WaitFor(2001, [](const std::string&) { return true; }).empty());
    std::map<std::string, std::pair<double, double>> board;  // code: best bid, best offer
    for (const std::string& r : t.Seen(2006)) {
      const auto f = Split(r, '~');
      if (f.size() != 29 || f[0] != "B" || f[1] != "A") continue;
      auto& [bid, offer] = board[f[2]];
      const double buy = std::atof(f[7].c_str()), sell = std::atof(f[10].c_str());
      if (buy > 0) bid = std::max(bid, buy);
      if (sell > 0 && (offer == 0 || sell < offer)) offer = sell;
    }
    ASSERT_FALSE(board.empty());
    for (const std::string& r : t.Seen(2001)) {
      const auto f = Split(r, '~');
      if (f.size() != 26) continue;
      const auto it = board.find(f[0]);
      const std::string bid = it != board.end() && it->second.first > 0 ? figure::Price(it->second.first) : "";
      const std::string offer = it != board.end() && it->second.second > 0 ? figure::Price(it->second.second) : "";
      EXPECT_EQ(f[2] + " " + f[3], bid + " " + offer) << user << " " << f[0];
      seen[n][f[0]] = {f[2], f[3]};
    }
    ++n;
  }
  EXPECT_EQ(seen[0], seen[1]);
  sim.Stop();
}

}  // namespace

namespace {

// A custody transfer in each view of its firm, for two firms: the list (3079), the query (3077)
// and the day's statement (3078) show the same account, interbank account, security and
// quantity, the scenario's transfers and one made in the run alike.
TEST_F(RunRecords, ACustodyTransferReadsAlikeInItsListItsQueryAndTheStatement) {
  OtherTrader z(*server, "zuser"), q(*server, "quser");
  ASSERT_EQ(z.Post("1078", "019001~300~A101000001~11001~S~Z0000000009"), "");
  const std::string today = server->Clock().Today();
  int transfers = 0;
  for (auto [t, firm] : {std::pair<OtherTrader*, std::string>{&z, "101"}, {&q, "102"}}) {
    SCOPED_TRACE(firm);
    const AnsiString query = t->Query("30771~200~0~" + firm + "~0~~~" + today + "~" + today + "~");
    const AnsiString statement = t->Query("3078" + firm + today);
    for (const std::string& r : Split(t->Query("3079" + firm), '^')) {
      const auto l = Split(r, '~');  // DATE PRODUCTID BONDID BOND_NAME VOLUMN ACCOUNTID FIRMID ORDERNO MEMO
      if (l.size() < 10) continue;
      SCOPED_TRACE(l[7]);
      ++transfers;
      bool queried = false;
      for (const std::string& qr : Split(query.substr(std::min<size_t>(10, query.size())), '^'))
        if (const auto f = Split(qr, '~'); f.size() >= 13 && f[11] == l[7]) {
          queried = true;
          EXPECT_EQ(f[2] + " " + f[3] + " " + f[4] + " " + f[5] + " " + f[7], l[5] + " " + l[6] + " " + l[8] + " " + l[2] + " " + l[4]);
          EXPECT_EQ(f[12], server->scenario().FindParticipant(firm)->name);
        }
      EXPECT_TRUE(queried);
      bool stated = false;
      for (const std::string& sr : Split(statement, '^'))
        if (const auto f = Split(sr, '~'); f.size() >= 6 && f[1] == l[2] && f[3] == l[5] && f[4] == l[8])
          stated = f[5] == l[4];
      EXPECT_TRUE(stated) << statement;
    }
  }
  EXPECT_GE(transfers, 5);
}

}  // namespace

namespace {

// Each firm reads the CDX contracts of the day's query (3218 "0~A") and of the lifecycle
// (3218 "1~W"): every contract in either names each of its sides by that side's own firm, the
// same name in both views of both firms. Both replies begin with the two sides' 15 fields each
// after the date and number: BCOMPANY 5th, BBANK_NAME 8th, B_SELF 13th, then the seller's.
TEST_F(RunRecords, EveryCdxContractNamesEachSideByItsOwnFirmInEveryView) {
  std::map<std::string, std::set<std::string>> names;  // firm: the names given it
  int contracts = 0;
  for (const char* user : {"zuser", "quser"}) {
    OtherTrader t(*server, user);
    for (const char* list : {"0~A", "1~W"}) {
      const AnsiString page = t.Query(std::string("32181~500~~~") + list + "~");
      for (const std::string& r : Split(page.substr(std::min<size_t>(10, page.size())), '^')) {
        const auto f = Split(r, '~');
        if (f.size() < 83) continue;
        ++contracts;
        for (const size_t firm : {size_t{4}, size_t{19}})
          for (const size_t name : {firm + 3, firm + 8})
            if (!f[name].empty()) names[f[firm]].insert(f[name]);
      }
    }
  }
  EXPECT_GT(contracts, 40);
  ASSERT_GE(names.size(), 3u);
  for (const auto& [firm, given] : names) {
    EXPECT_EQ(given.size(), 1u) << firm << ": " << ::testing::PrintToString(given);
    if (const Participant* p = server->scenario().FindParticipant(firm)) EXPECT_EQ(*given.begin(), p->name) << firm;
  }
}

}  // namespace
