// Records of the run as both firms read them: a CDX contract a lifecycle step ends leaves the
// day's contracts of both; a tri-party contract holds the value of its collateral; a
// termination on a contract's deal day is refused for its term; the due-today reminder reaches
// only the types whose menus show the repos; a product added keeps its trading hours as every
// product does; the agreement repo declarations read each firm's own direction; the market
// information's best quotes are the boards'; a collateral exchange moves what is pledged and its
// value; a rollover may change the reverse side; an offer tells the quoting firm what is left of
// its quote; every bid shows its auction's best price; a CDX intention quote reaches the boards.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>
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
  ASSERT_EQ(z.Post("1172", "B~3.5~30~T10201~A101000001~11001~20240304~20240403~20240403~1000000~1002876.71~2876.71~"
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
  // its pledged bond's amount, interest and total in yuan to the fen, as the entry sent them
  // and as the scenario's declarations read
  const AnsiString page = q.Query("31201~500~~~~~~~");
  for (const std::string& r : Split(page.substr(std::min<size_t>(10, page.size())), '^'))
    if (const auto f = Split(r, '~'); f.size() > 13 && f[0] == number)
      EXPECT_EQ(f[11] + " " + f[12] + " " + f[13], "80000.00 46.03 80046.03");
}

// The security pop-up (3043) of every security with attributes gives the first day of issue the
// security detail (3031) gives, and the previous weighted average the security list (3184) does.
TEST_F(RunRecords, TheSecurityPopUpGivesTheDetailsIssueAndTheListsAverage) {
  OtherTrader z(*server, "zuser");
  const Table attributes = server->GetTable("bondattrs");
  ASSERT_GE(attributes.rows.size(), 5u);
  for (const auto& row : attributes.rows) {
    const std::string code = Trim(attributes.Value(row, "BONDID"));
    SCOPED_TRACE(code);
    const auto popup = Split(z.Query("3043" + code), '~');
    ASSERT_EQ(popup.size(), 7u);
    const auto detail = Split(z.Query("3031" + code), '~');  // the 34 fields after the code
    ASSERT_GT(detail.size(), 21u);
    const std::string first = detail[21];  // FIRSTDAYISSUE, yyyymmdd
    EXPECT_EQ(popup[0], first.substr(0, 4) + "-" + first.substr(4, 2) + "-" + first.substr(6, 2));
    const AnsiString listed = z.Query("31841~10~~" + code + "~~~~");
    const auto rows = Split(listed.substr(std::min<size_t>(10, listed.size())), '^');
    ASSERT_EQ(rows.size(), 1u) << listed;
    EXPECT_EQ(popup[4], Split(rows[0], '~').at(24));  // LASTAVG
  }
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

// A firm quote of the run that moves a security's best bid and offer (muser bids 019101 a cent
// above every bid and offers it a cent below every offer, or quotes it where the boards have no
// quote) is pushed to 成交行情 at once, to the quoting firm and to the other alike, without a
// deal; its withdrawal brings the boards' best back.
TEST(MarketBest, AQuoteThatMovesTheBestIsPushedToEveryTerminal) {
  Server sim(RunOn("scenario"));
  sim.Start();
  OtherTrader z = OtherTrader::LogIn(sim, *sim.scenario().FindTrader("zuser"));
  OtherTrader m = OtherTrader::LogIn(sim, *sim.scenario().FindTrader("muser"));
  // the best bid and offer of 019101 in the latest of its market information a trader was
  // pushed, once it shows that bid (polled until then, for a minute at most)
  auto best = [&](OtherTrader& t, const std::string& bid) {
    std::string shown;
    Until([&] {
      t.Poll();
      for (const std::string& r : t.Seen(2001))
        if (const auto f = Split(r, '~'); f.size() == 26 && f[0] == "019101") shown = f[2] + " " + f[3];
      return Split(shown, ' ').at(0) == bid;
    });
    return shown;
  };
  ASSERT_FALSE(z.WaitFor(2001, [](const std::string&) { return true; }).empty());
  std::string before;
  for (const std::string& r : z.Seen(2001))
    if (const auto f = Split(r, '~'); f.size() == 26 && f[0] == "019101") before = f[2] + " " + f[3];
  ASSERT_FALSE(before.empty());
  const size_t deals = sim.State().Deals().size();
  const std::vector<std::string> was = Split(before, ' ');
  ASSERT_EQ(was.size(), 2u);
  // a cent better than the boards' best, or a quote where the boards have none
  const std::string bid = figure::Price(was[0].empty() ? 101.0 : std::atof(was[0].c_str()) + 0.01),
                    offer = figure::Price(was[1].empty() ? 101.2 : std::atof(was[1].c_str()) - 0.01);
  ASSERT_LT(std::atof(bid.c_str()), std::atof(offer.c_str()));
  ASSERT_EQ(m.Post("1000", "019101~100~" + bid + "~" + offer + "~100~~~~~12001~~~B102000001~N~~N~~~~~1~~N~ALL~1"), "");
  EXPECT_EQ(best(z, bid), bid + " " + offer);
  EXPECT_EQ(best(m, bid), bid + " " + offer);
  EXPECT_EQ(sim.State().Deals().size(), deals);
  std::string order;
  for (const BoardQuote& q : sim.State().Quotes())
    if (q.kind == 'B' && q.fields[0] == "019101" && q.fields[5] == bid) order = q.Order();
  ASSERT_FALSE(order.empty());
  ASSERT_EQ(m.Post("1001", "019101~" + order), "");
  EXPECT_EQ(best(z, was[0]), before);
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

// The guarantee value of a quantity of a bond in a tri-party repo, from what the scenario states
// of the bond (its basket and valuation, the security list's items 20 and 21) and of its basket
// (its discount, the initial data's part 15): (1 - discount %) x quantity x valuation x 10.
double Guaranteed(Server& sim, const std::string& code, long long qty) {
  const Scenario& s = sim.scenario();
  for (const auto& sec : s.securities) {
    if (sec[0] != code) continue;
    double discount = 0;
    for (const std::string& b : Split(s.initParts.at(15), '^'))
      if (const auto f = Split(b, '~'); f.size() > 2 && f[1] == Trim(sec[19])) discount = std::atof(f[2].c_str());
    return (1 - discount / 100) * static_cast<double>(qty) * std::atof(sec[20].c_str()) * 10;
  }
  return -1;
}

// zuser exchanges collateral of tri-party contract 81002 (1000 of 019101 and 500 of 102101
// pledged): more than is pledged, or a bond it does not pledge, is refused; 400 of 019101 out for
// 300 of 102101 in, confirmed by quser, leaves both firms' open contracts (3147) with 600 of
// 019101, the 500 and the 300 of 102101 (pledged on the repo side's own account), each at its
// guarantee value, their sum the contract's total, and the exchange its operation (换券, "4").
TEST_F(RunRecords, ACollateralExchangeMovesWhatIsPledgedAndItsValue) {
  OtherTrader z(*server, "zuser"), q(*server, "quser");
  auto exchange = [&](const std::string& out, const std::string& qty) {
    return z.Post("1189", "102101~20240102~81002~1002876.71~T10201~B~A101000001~11001~2~01,02,~~300~1000000~" + out +
                              "~" + qty + "~~");
  };
  EXPECT_EQ(exchange("019101", "1001"), "!!!E1189:换出数量超过质押数量");
  EXPECT_EQ(exchange("155001", "100"), "!!!E1189:换出质押券不是合约的质押券");
  ASSERT_EQ(exchange("019101", "400"), "");
  const std::string number = LastOf(server->GetTable("sfexchanges"), "SB_NO");
  ASSERT_EQ(q.Post("1191", "12001~B102000001~" + number + "~S~~20240102~81002~~"), "");
  const double a = Guaranteed(*server, "019101", 600), b = Guaranteed(*server, "102101", 500),
               c = Guaranteed(*server, "102101", 300);
  ASSERT_GT(a * b * c, 0);
  const std::string info = "019101`600`A101000001`" + figure::Yuan(a) + "*102101`500`A101000002`" + figure::Yuan(b) +
                           "*102101`300`A101000001`" + figure::Yuan(c) + "*";
  for (OtherTrader* t : {&z, &q}) {
    SCOPED_TRACE(t == &z ? "zuser" : "quser");
    const AnsiString open = t->Query("31471~200~~~~0~");
    bool found = false;
    for (const std::string& r : Split(open.substr(std::min<size_t>(10, open.size())), '^'))
      if (const auto f = Split(r, '~'); f.size() > 37 && f[1] == "81002") {
        found = true;
        EXPECT_EQ(f[34], info);
        EXPECT_EQ(f[33], figure::Yuan(std::atof(figure::Yuan(a).c_str()) + std::atof(figure::Yuan(b).c_str()) +
                                      std::atof(figure::Yuan(c).c_str())));
        EXPECT_EQ(f[37], "4");
      }
    EXPECT_TRUE(found) << open;
  }
}

// zuser, the repo side of agreement repo 50020 due today (the reverse side 104), rolls it over
// changing the reverse side (type "Y") to quser of firm 102, who confirms on his own account: the
// new contract has 102 as its reverse side, its trader, account and unit and its pledgee in
// both firms' open contracts (3121), and the old one is in neither. A trader of the own firm or
// one who does not exist is refused.
TEST_F(RunRecords, ARolloverThatChangesTheReverseSideMakesTheContractTheNewFirms) {
  OtherTrader z(*server, "zuser"), q(*server, "quser");
  auto rollover = [&](const std::string& trader) {
    const std::vector<std::string> f = {"019001", "20231226", "50020", "B", "2.9", "7", trader, "A101000001",
                                        "11001", "20240102", "20240109", "20240109", "7", "480000", "480266.96",
                                        "266.96", "205.15", "80", "Y", "roll 50020", "", "acctQ", ""};
    return z.Post("1147", Join(f, '~'));
  };
  EXPECT_EQ(rollover("T10102"), "!!!E1147:对手方不能是本机构");
  EXPECT_EQ(rollover("T99999"), "!!!E1147:对手方交易员不存在");
  ASSERT_EQ(rollover("T10201"), "");
  ASSERT_FALSE(q.WaitFor(2007, [](const std::string& r) { return r.rfind("X~A~", 0) == 0; }).empty());
  const std::string number = LastOf(server->GetTable("repocontinues"), "SB_NO");
  ASSERT_EQ(q.Post("1149", "019001~12001~B102000001~" + number + "~S~南山银行~20231226~50020~~"), "");
  for (OtherTrader* t : {&z, &q}) {
    SCOPED_TRACE(t == &z ? "zuser" : "quser");
    const AnsiString open = t->Query("31211~200~~~~0~");
    std::vector<std::vector<std::string>> rolled;
    for (const std::string& r : Split(open.substr(std::min<size_t>(10, open.size())), '^'))
      if (const auto f = Split(r, '~'); f.size() > 28 && f[19] == "A101000001" && f[8] == "019001" && f[6] == "7" &&
                                        f[0] == server->Clock().TodayIso()) {
        rolled.push_back(f);
      } else if (f.size() > 1) {
        EXPECT_NE(f[1], "50020");
      }
    ASSERT_EQ(rolled.size(), 1u) << open;
    const std::vector<std::string>& f = rolled[0];
    EXPECT_EQ(f[16] + " " + f[18], "101 T10101");
    EXPECT_EQ(f[21] + " " + f[23] + " " + f[24] + " " + f[25], "102 T10201 B102000001 12001");
    EXPECT_EQ(f[22], "南山银行");
    EXPECT_EQ(f[28], "南山银行");  // the pledgee: the reverse side
  }
}

// muser's pending quote buys 1000 of 019002; each offer zuser makes on it tells muser's firm
// (2007 "Q~A~", its REST_VOL) how much of the quote is still open: 1000, then 700 once muser has
// dealt an offer of 300.
TEST_F(RunRecords, AnOfferTellsTheQuotingFirmWhatIsLeftOfItsQuote) {
  OtherTrader z(*server, "zuser"), m(*server, "muser");
  ASSERT_EQ(m.Post("1000", "019002~~~~~1000~99.5~~~12001~~~B102000001~N~~N~~~~~1~~N~ALL~1"), "");
  AnsiString order;
  for (const BoardQuote& b : server->State().Quotes())
    if (b.kind == 'I' && b.fields[0] == "019002" && b.fields[2] == "102") order = b.fields[13];
  ASSERT_FALSE(order.empty());
  auto offered = [&](const std::string& qty, const std::string& left) {
    const AnsiString offer = z.Post("1004", "019002~" + order + "~11001~A101000001~S~" + qty);
    EXPECT_EQ(offer.size(), 10u) << offer;
    const std::string row = m.WaitFor(2007, [&](const std::string& r) {
      const auto f = Split(r, '~');
      return f.size() > 11 && f[0] == "Q" && f[1] == "A" && f[10] == offer;
    });
    const auto f = Split(row, '~');
    EXPECT_EQ(f.size() > 11 ? f[11] : "", left) << row;
    // the direction the offer's window shows is the quote's own: muser's quote buys
    EXPECT_EQ(f.size() > 5 ? f[5] : "", "B") << row;
    return offer;
  };
  const AnsiString first = offered("300", "1000");
  ASSERT_EQ(m.Post("1006", "019002~" + first + "~S"), "");
  offered("200", "700");
}

// Two bids on auction 530001 (102 sells 122001, floor 99.50): zuser's at 99.60, then tuser's at
// 99.80; zuser's bid, the losing one, reads the auction's best price 99.80 in his bid query
// (3206) as tuser's does in his.
TEST_F(RunRecords, EveryBidOfAnAuctionShowsTheAuctionsBestPrice) {
  OtherTrader z(*server, "zuser"), t(*server, "tuser");
  ASSERT_EQ(z.Post("1259", "122001~B~A101000001~11001~99.60~1000~530001~20240102"), "");
  ASSERT_EQ(t.Post("1259", "122001~B~C103000001~13001~99.80~1000~530001~20240102"), "");
  for (auto [trader, firm] : {std::pair<OtherTrader*, const char*>{&z, "101"}, {&t, "103"}}) {
    const AnsiString bids = trader->Query(std::string("32061~100~") + firm + "~122001~20240102~20240102~");
    int seen = 0;
    for (const std::string& r : Split(bids.substr(std::min<size_t>(10, bids.size())), '^'))
      if (const auto f = Split(r, '~'); f.size() > 10 && f[3] == "530001") {
        ++seen;
        EXPECT_EQ(f[10], "99.80") << r;
      }
    EXPECT_EQ(seen, 1) << bids;
  }
}

// zuser's CDX intention quote reaches quser's board at once (2024 "n~A~", the board's 12
// fields), and its withdrawal takes it off ("n~D~" with its number).
TEST_F(RunRecords, ACdxIntentionQuoteReachesEveryBoardAndLeavesIt) {
  OtherTrader z(*server, "zuser"), q(*server, "quser");
  ASSERT_EQ(z.Post("1268", "0~2~20240102~20250102~80~70~东方证券交易商~1"), "");
  const std::string added = q.WaitFor(2024, [](const std::string& r) { return r.rfind("n~A~", 0) == 0; });
  const auto f = Split(added, '~');
  ASSERT_EQ(f.size(), 14u) << added;
  EXPECT_EQ(f[2] + "~" + f[3], "东方证券交易商~T10101");
  EXPECT_EQ(f[5] + "~" + f[6] + "~" + f[9] + "~" + f[10] + "~" + f[11], "0~2~80~70~1");
  EXPECT_EQ(f[12], server->Clock().TodayIso());
  ASSERT_EQ(z.Post("1269", f[4]), "");
  const std::string removed = q.WaitFor(2024, [](const std::string& r) { return r.rfind("n~D~", 0) == 0; });
  EXPECT_EQ(Split(removed, '~').size() > 4 ? Split(removed, '~')[4] : "", f[4]) << removed;
  // withdrawn, it leaves the own list and stays in the day's query as "W", once: the firm's and
  // the market's (muser, every participant)
  EXPECT_EQ(z.Query("3212101").find(f[4] + "~"), AnsiString::npos);
  const std::string day = server->Clock().Today();
  OtherTrader m(*server, "muser");
  for (auto [trader, firm] : {std::pair<OtherTrader*, const char*>{&z, "101"}, {&m, "0"}}) {
    const AnsiString listed = trader->Query("3213" "1~30~0~" + std::string(firm) + "~0~~~" + day + "~" + day + "~W~a~a~");
    int seen = 0;
    for (const std::string& r : Split(listed.substr(std::min<size_t>(10, listed.size())), '^'))
      if (const auto g = Split(r, '~'); g.size() == 11 && g[2] == f[4]) {
        ++seen;
        EXPECT_EQ(g[10], "W") << r;
        EXPECT_EQ(g[3] + "~" + g[4] + "~" + g[5] + "~" + g[6], "0~2~80~70") << r;
      }
    EXPECT_EQ(seen, 1) << firm << ": " << listed;
  }
  // and is withdrawn once
  EXPECT_EQ(z.Post("1269", f[4]), "!!!E1269:意向申报不存在");
}

// Every day a declaration names for a settlement, a payment, a maturity or an auction is checked
// on the market's calendar: New Year's Day 2027 and the Spring Festival's Monday are refused with
// the exchange's business-day text, the next business day after each is taken.
TEST_F(RunRecords, ADeclaredDayThatIsNoBusinessDayIsRefused) {
  OtherTrader z(*server, "zuser");
  struct Kind {
    const char* command;
    const char* caption;
    std::function<std::string(const std::string&)> msg;  // the declaration on a day (yyyymmdd)
  } kinds[] = {
      {"1147", "续做回购到期日",  // an agreement repo's rollover, its new maturity and settlement
       [](const std::string& day) {
         return Join({"019001", "20231226", "50020", "B", "2.9", "7", "T10201", "A101000001", "11001", "20240102",
                      day, day, "7", "480000", "480266.96", "266.96", "205.15", "80", "Y", "", "", "acct", ""},
                     '~');
       }},
      {"1177", "续做回购到期日",  // a tri-party rollover
       [](const std::string& day) {
         return "20231226~91003~B~2.5~1~T10201~A101000001~11001~20240102~" + day + "~" + day +
                "~1~1000000~1000068.49~68.49~479.45~N~1~01,~~~";
       }},
      {"1159", "提前终止日期",  // an agreement repo's early termination
       [](const std::string& day) {
         return "019001~20231201~50001~1000000~T10201~B~A101000001~11001~~" + day + "~30~30~3.5~1~~";
       }},
      {"1185", "提前终止日期",  // a tri-party early termination
       [](const std::string& day) {
         return "20231226~91001~1000479.45~T10201~B~A101000001~11001~2~01,03,~~" + day + "~7~7~2.5~479.45~~";
       }},
      {"1218", "支付日",  // a CDS contract's early termination and its payment
       [](const std::string& day) { return "20240102~123~T10201~B~A101000001~11001~" + day + "~1000~1~2~~"; }},
      {"1274", "支付日",  // a CDX contract's early termination
       [](const std::string& day) { return "20240101~000123~T10201~B~A101000001~11001~" + day + "~100~1~2~~"; }},
  };
  for (const Kind& k : kinds) {
    for (const char* closed : {"20270101", "20270208"})
      EXPECT_EQ(z.Post(k.command, k.msg(closed)), std::string("!!!E") + k.command + ":" + k.caption + "不是交易日")
          << k.command << " " << closed;
    for (const char* open : {"20270104", "20270215"}) {
      const AnsiString reply = z.Post(k.command, k.msg(open));
      EXPECT_EQ(reply.find("不是交易日"), AnsiString::npos) << k.command << " " << open << ": " << reply;
    }
  }
  // a rollover to the next business day is declared
  const size_t rollovers = server->GetTable("repocontinues").rows.size();
  EXPECT_EQ(z.Post("1147", kinds[0].msg("20270215")), "");
  EXPECT_EQ(server->GetTable("repocontinues").rows.size(), rollovers + 1);
}


// A CDX declaration confirmed makes a contract numbered in the CDX contracts' own series, after
// theirs: no CDS contract's or deal's number.
TEST_F(RunRecords, AConfirmedCdxContractTakesANumberOfItsOwnFamily) {
  OtherTrader z(*server, "zuser"), q(*server, "quser");
  std::vector<std::string> f(61);
  f[0] = "B", f[1] = "T10201", f[2] = "A101000001", f[3] = "11001", f[14] = "20240102", f[15] = "20270102",
  f[16] = "3", f[17] = "5000", f[18] = "2", f[19] = "1", f[20] = "100", f[23] = "1", f[24] = "1", f[27] = "20240320",
  f[28] = "1", f[32] = "S3V1", f[33] = "1", f[37] = "110", f[38] = "100", f[41] = "0", f[43] = "1", f[44] = "1",
  f[45] = "N", f[52] = "25", f[57] = "0", f[59] = "N";
  ASSERT_EQ(z.Post("1270", Join(f, '~') + "~~"), "");
  const std::string key = LastOf(server->GetTable("cdxdeclarations"), "REQUESTNO");
  ASSERT_EQ(server->State().Answer("cdx", key, *server->State().TraderById("T10201"), true), "");
  const std::string number = LastOf(server->GetTable("cdxcontracts"), "EXEC_NO");
  std::set<std::string> cds;
  for (const char* table : {"cdscontracts", "cdsdeals", "cdslifecontracts"}) {
    const Table t = server->GetTable(table);
    if (t.Column("EXEC_NO") >= 0)
      for (const auto& row : t.rows) cds.insert(Trim(t.Value(row, "EXEC_NO")));
  }
  EXPECT_FALSE(cds.count(number)) << number;
  EXPECT_LT(std::atoll(number.c_str()), 300000) << number;  // the CDS family's run numbers start there
  long long highest = 0;  // above every CDX number the scenario states
  for (const char* table : {"cdxcontracts", "cdxlifecontracts"}) {
    const Table t = server->GetTable(table);
    for (const auto& row : t.rows)
      if (Trim(t.Value(row, "EXEC_NO")) != number) highest = std::max(highest, std::atoll(t.Value(row, "EXEC_NO").c_str()));
  }
  EXPECT_GT(std::atoll(number.c_str()), highest);
}

// A tri-party intention quote's rate reads to three places on every board, as the scenario's do,
// however it was typed.
TEST_F(RunRecords, ATriPartyIntentionsRateReadsAsEveryOther) {
  OtherTrader z(*server, "zuser"), q(*server, "quser");
  ASSERT_EQ(z.Post("1170", "B~2.5~7~1000000~7~A101000001~11001~2~01,03,~~"), "");
  const std::string board = q.WaitFor(2021, [](const std::string& r) {
    return r.rfind("b~A~", 0) == 0 && r.find("~T10101~") != std::string::npos;
  });
  const auto f = Split(board, '~');
  ASSERT_GT(f.size(), 6u) << board;
  EXPECT_EQ(f[5], "2.500") << board;
  EXPECT_EQ(LastOf(server->GetTable("sfintentions"), "HG_RATE"), "2.500");
}

// A CDX lifecycle declaration of the scenario names its contract's own terms: its notional,
// index, days and fees are the contract's, as the declaration's views show them beside it.
TEST_F(RunRecords, ACdxLifecycleDeclarationNamesItsContractsTerms) {
  const Table contracts = server->GetTable("cdxlifecontracts");
  int checked = 0;
  for (const char* table : {"cdxterminations", "cdxsettlements", "cdxeventsettles"}) {
    const Table t = server->GetTable(table);
    for (const auto& row : t.rows) {
      const AnsiString number = Trim(t.Value(row, "EXEC_NO"));
      const auto k = std::find_if(contracts.rows.begin(), contracts.rows.end(),
                                  [&](const auto& c) { return Trim(contracts.Value(c, "EXEC_NO")) == number; });
      if (k == contracts.rows.end()) continue;
      ++checked;
      for (const char* column : {"STARTDATE", "DEADLINE", "CAPITAL", "PAYWAY", "SETTLE_MODE", "PROTECTRATE",
                                 "FRONTDATE", "REFERENCEBODY"})
        if (t.Column(column) >= 0)
          EXPECT_EQ(Trim(t.Value(row, column)), Trim(contracts.Value(*k, column)))
              << table << " " << t.Value(row, "SB_NO") << " on " << number << ": " << column;
    }
  }
  EXPECT_GT(checked, 0);
}
}  // namespace
