// The live exchange: what a login finds pushed, the timeline that moves the market, and the
// scenario counterparties that answer.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <set>
#include <thread>

#include "helpers.h"
#include "other_trader.h"
#include "post_as.h"

using namespace exsim;

namespace {

// Polls until done() holds for the records gathered per channel (a guard against a hang, not a
// timing assertion).
bool PollUntil(Server& server, const std::string& sid, std::map<int, std::vector<std::string>>& seen,
               const std::function<bool()>& done) {
  std::vector<long long> last(25, 0);
  return done() || testwait::UntilPausing(
                       [&] {
                         const std::vector<std::string> items = PollAs(server, sid, &last);
                         for (size_t c = 0; c < items.size(); ++c)
                           for (const std::string& r : PollRecords(items[c]))
                             seen[2000 + static_cast<int>(c)].push_back(r);
                         return done();
                       },
                       25);
}

// A server of the default scenario on its own day with its push schedule and a quick timeline.
std::unique_ptr<Server> LiveServer(int steps, int answerMs = 100) {
  Options o;
  o.date = "scenario";
  Scenario s = LoadScenario(EXSIM_DEFAULT_SCENARIO);
  s.timelineMs = 20;
  s.timelineSteps = steps;
  s.answerMs = answerMs;
  s.clockIntervalMs = 0;
  o.scenario = s;
  auto server = std::make_unique<Server>(o);
  server->Start();
  return server;
}

TEST(LiveExchange, EveryChannelTheTerminalPollsCarriesTheMarket) {
  auto server = LiveServer(60);
  const std::string sid = server->OpenSession("zuser");
  std::map<int, std::vector<std::string>> seen;
  auto products = [&] {
    std::set<std::string> p;
    for (const std::string& r : seen[2006]) {
      const auto f = Split(r, '~');
      if (f.size() == 29) p.insert(f[21]);
    }
    return p;
  };
  const std::set<std::string> boards = {"01", "03", "04", "06", "09", "15", "21", "24"};
  ASSERT_TRUE(PollUntil(*server, sid, seen, [&] {
    for (int c : {2001, 2002, 2003, 2004, 2007, 2011, 2012, 2018, 2019, 2020, 2021, 2023, 2024})
      if (seen[c].empty()) return false;
    const std::set<std::string> p = products();
    return std::includes(p.begin(), p.end(), boards.begin(), boards.end());
  })) << "2003: " << seen[2003].size() << " 2004: " << seen[2004].size() << " 2011: " << seen[2011].size();
  // market information of every security of the boards, 26 fields each
  std::set<std::string> informed;
  for (const std::string& r : seen[2001]) {
    const auto f = Split(r, '~');
    EXPECT_EQ(f.size(), 26u) << r;
    informed.insert(f[0]);
  }
  for (const auto& sec : server->scenario().securities)
    if (boards.count(sec[2])) EXPECT_TRUE(informed.count(sec[0])) << sec[0];
  // the timeline's deals have numbers of their own
  std::set<std::string> numbers;
  for (const std::string& r : seen[2002]) {
    const auto f = Split(r, '~');
    ASSERT_EQ(f.size(), 14u) << r;
    EXPECT_TRUE(numbers.insert(f[8]).second) << "deal number twice: " << f[8];
  }
}

// The same seed moves the market the same way; the timeline stops after its steps.
TEST(LiveExchange, TheTimelineIsReproducibleAndBounded) {
  auto run = [] {
    auto server = LiveServer(12);
    const std::string sid = server->OpenSession("tuser");
    std::map<int, std::vector<std::string>> seen;
    // the twelve steps: the sixth deal of the book is the last step's. Then the state's timer runs on for
    // five more of its ticks and pushes a marker, which arrives after whatever those ticks pushed:
    // the timeline has made no more deals by then.
    bool marked = false;
    // the book's deals before the first step: the scenario's, and its connect deals (one number
    // for the two firms' rows)
    std::set<AnsiString> connect;
    const Table& connectRows = server->scenario().tables.at("otodealdetails");
    for (const Row& row : connectRows.rows) connect.insert(connectRows.Value(row, "NO"));
    const size_t opening = server->scenario().deals.size() + connect.size();
    EXPECT_TRUE(PollUntil(*server, sid, seen, [&] {
      if (!marked && server->State().Deals().size() >= opening + 6) {
        marked = true;
        server->State().After(std::chrono::milliseconds(5 * 20),
                              [s = &server->State()] { s->ToAll(2013, "timeline-marker"); });
      }
      return !seen[2013].empty();
    }));
    EXPECT_EQ(server->State().Deals().size(), opening + 6);
    // the timeline's deals on the market's channel (numbered after the scenario's that take the
    // book's numbers; an award keeps its own)
    long long stated = 0;
    for (const ScenarioDeal& d : server->scenario().deals) stated += d.number.empty();
    size_t dealt = 0;
    for (const std::string& r : seen[2002]) {
      const auto f = Split(r, '~');
      dealt += f.size() == 14 && std::atoll(f[8].c_str()) > 900000 + stated;
    }
    EXPECT_EQ(dealt, 6u);
    std::vector<std::string> moves;  // code and prices of each quote, without its times
    for (const std::string& r : seen[2006]) {
      auto f = Split(r, '~');
      if (f.size() == 29) moves.push_back(f[2] + " " + f[7] + " " + f[10] + " " + f[12]);
    }
    return moves;
  };
  const std::vector<std::string> first = run(), second = run();
  EXPECT_FALSE(first.empty());
  EXPECT_EQ(first, second);
}

// The exchange's own market keeps the session: started twenty seconds before the close or the
// midday break, its timeline deals until then and not after; the session's end reaches every
// terminal as its trading state, and a deal of the timeline after it would be on the market's
// channel with its time. The two exchanges run side by side.
TEST(LiveExchange, TheMarketDealsNeitherAfterTheCloseNorInTheBreak) {
  struct Run {
    const char *start, *end;
    bool inBreak;
    std::unique_ptr<Server> server;
    std::map<int, std::vector<std::string>> seen;
    bool ended = false;
  } runs[] = {{"16:29:40", "16:30:00", false, nullptr, {}, false}, {"11:59:40", "12:00:00", true, nullptr, {}, false}};
  for (Run& r : runs) {
    Options o;
    o.date = "20261218";
    o.time = r.start;
    Scenario s = LoadScenario(EXSIM_DEFAULT_SCENARIO);
    s.timelineMs = 200;
    s.timelineSteps = 2000;
    s.clockIntervalMs = 0;
    o.scenario = s;
    r.server = std::make_unique<Server>(o);
    r.server->Start();
  }
  std::vector<std::thread> polls;
  for (Run& r : runs)
    polls.emplace_back([&r] {
      Server& server = *r.server;
      const std::string sid = server.OpenSession("tuser");
      // the session ends; then the timeline's timer runs on for ten of its steps and pushes a
      // marker, which arrives after whatever those steps pushed
      bool marked = false;
      r.ended = PollUntil(server, sid, r.seen, [&] {
        if (!marked && !r.seen[2010].empty() && r.seen[2010].back() != "O") {
          marked = true;
          server.State().After(std::chrono::milliseconds(10 * 200), [st = &server.State()] { st->ToAll(2013, "marker"); });
        }
        return !r.seen[2013].empty();
      });
    });
  for (std::thread& t : polls) t.join();
  for (Run& r : runs) {
    SCOPED_TRACE(r.start);
    ASSERT_TRUE(r.ended);
    EXPECT_FALSE(r.server->Clock().SessionOpen());
    EXPECT_EQ(r.server->Clock().InBreak(), r.inBreak);
    long long stated = 0;
    for (const ScenarioDeal& d : r.server->scenario().deals) stated += d.number.empty();
    size_t dealt = 0;
    for (const std::string& record : r.seen[2002]) {
      const auto f = Split(record, '~');
      ASSERT_EQ(f.size(), 14u) << record;
      if (std::atoll(f[8].c_str()) <= 900000 + stated) continue;  // the day's stated deals
      ++dealt;
      EXPECT_LT(f[0], r.end) << record;
    }
    EXPECT_GT(dealt, 0u);  // it dealt while the session was open
    r.server->Stop();
  }
}

// A trader who logs in finds the day's bulletins as they stand: the one moved to the history
// before his login is not on his list, the others are, once each.
TEST(LiveExchange, ALateLoginFindsTheBulletinsAsTheyStand) {
  Server sim(RunOn("scenario"));
  sim.Start();
  OtherTrader early = OtherTrader::LogIn(sim, *sim.scenario().FindTrader("quser"));
  ASSERT_FALSE(early.WaitFor(2009, [](const std::string& r) { return r.find("~2~P") != std::string::npos; }).empty());
  OtherTrader staff(sim, "muser");
  ASSERT_EQ(PostAs(sim, staff.Sid(), "", "40201~T10204~"), "0");  // bulletin 1 (list number 2) to the history
  // the trader logged in hears of it
  ASSERT_FALSE(early.WaitFor(2009, [](const std::string& r) { return r.find("~2~H") != std::string::npos; }).empty());
  OtherTrader late = OtherTrader::LogIn(sim, *sim.scenario().FindTrader("zuser"));
  ASSERT_FALSE(late.WaitFor(2009, [](const std::string& r) { return r.find("~3~P") != std::string::npos; }).empty());
  late.Poll();
  std::map<std::string, std::string> listed;  // list number: its states as pushed
  for (const std::string& r : late.Seen(2009)) {
    const auto f = Split(r, '~');
    ASSERT_EQ(f.size(), 5u) << r;
    listed[f[3]] += f[4];
  }
  std::map<std::string, std::string> standing;
  for (const Bulletin& b : sim.scenario().bulletins)
    if (b.number != 1) standing[std::to_string(b.number + 1)] = b.state;
  EXPECT_EQ(listed, standing);
  sim.Stop();
}

class CounterpartyTest : public ExsimTest {
 protected:
  void Configure(Server& s) override {
    s.State().answerDelay = std::chrono::milliseconds(50);
    s.State().rejectEvery = 2;
  }
};

// A declaration to a scenario counterparty is answered by it: a confirmation makes the deal, the
// next answer is a rejection.
TEST_F(CounterpartyTest, AScenarioCounterpartyAnswersWhatIsDeclaredToIt) {
  const std::string a = server->OpenSession("zuser");
  auto declare = [&] {
    return PostAs(*server, a, "1142",
                  "019001~B~3~7~T10401~A101000001~11001~20240103~20240110~20240110~7~RTGS~RTGS~1~"
                  "019001`100`80`80000`46.03`80046.03`100000*~对手方~~账户1~~");
  };
  auto status = [&](const std::string& order) {
    const Table t = server->GetTable("repodeclarations");
    for (const auto& row : t.rows)
      if (t.Value(row, "HG_ORDERNO") == order) return t.Value(row, "HG_STATUS");
    return std::string();
  };
  auto newest = [&] {
    const Table t = server->GetTable("repodeclarations");
    return t.Value(t.rows.back(), "HG_ORDERNO");
  };
  const Table before = server->GetTable("repodeals");
  ASSERT_EQ(declare(), "");
  const std::string first = newest();
  ASSERT_EQ(declare(), "");
  const std::string second = newest();
  std::map<int, std::vector<std::string>> seen;
  ASSERT_TRUE(PollUntil(*server, a, seen, [&] { return status(first) != "0" && status(second) != "0"; }));
  EXPECT_EQ(status(first), "1");
  EXPECT_EQ(status(second), "2");
  EXPECT_EQ(server->GetTable("repodeals").rows.size(), before.rows.size() + 1);
}

// An RFQ to a counterparty's firm comes back answered.
TEST_F(CounterpartyTest, AnRfqToACounterpartyIsAnswered) {
  const std::string a = server->OpenSession("zuser");
  ASSERT_EQ(PostAs(*server, a, "1008", "019001~A101000001~11001~5000~B~104~~1~0~N~N~1"), "");
  std::map<int, std::vector<std::string>> seen;
  auto answered = [&] {
    for (const std::string& r : seen[2007]) {
      const auto f = Split(r, '~');
      if (f.size() > 7 && f[0] == "S" && f[7] == "104" && !f[6].empty()) return true;  // price and answering firm
    }
    return false;
  };
  EXPECT_TRUE(PollUntil(*server, a, seen, answered));
}

// The monitor table of the newest 2012 item a poll brought (its records: the column names,
// then a row per bond); empty when the poll brought none.
std::vector<std::string> MonitorOf(Server& server, const std::string& sid, std::vector<long long>& last) {
  return PollRecords(PollAs(server, sid, &last)[12]);
}

// The row of a bond in a monitor table ("" when it has none).
std::string BondRow(const std::vector<std::string>& table, const std::string& code) {
  for (size_t i = 1; i < table.size(); ++i)
    if (table[i].rfind(code + " ", 0) == 0) return table[i];
  return "";
}

// The market makers' monitor: firm 101 makes a market in 019001 and 122001, and its table
// follows its quotes on the boards on the scenario clock; a trader of another firm deals its
// quotes on 122001 away, and the minutes of the interruption count from then. A firm that makes
// no market is pushed none, and a poll carries only the newest table, never two run together.
TEST(LiveExchange, TheMarketMakersMonitorFollowsTheirQuotesOnTheBoards) {
  auto server = LiveServer(1000000);
  const std::string day = server->Clock().Today();
  server->SetClock(day + "100000");
  const std::string z = server->OpenSession("zuser"), x = server->OpenSession("xuser");
  std::vector<long long> zLast(25, 0), xLast(25, 0);
  // xuser of the same firm polls to see the table change; zuser polls only now and then
  auto xSees = [&](const std::string& bond, const std::string& row) {
    return testwait::UntilPausing([&] {
      const std::vector<std::string> table = MonitorOf(*server, x, xLast);
      return !table.empty() && BondRow(table, bond) == row;
    });
  };
  // the timeline has seen 101's quotes stand at ten
  auto seenAtTen = [&] {
    const Table t = server->GetTable("makerbonds");
    for (const auto& row : t.rows)
      if (t.Value(row, "BOND_ID") == "122001") return t.Value(row, "LAST_QUOTED") == day + "100000";
    return false;
  };
  ASSERT_TRUE(testwait::UntilPausing(seenAtTen));
  ASSERT_TRUE(xSees("122001", "122001 24电力01~报价中~~0"));
  std::vector<std::string> table = MonitorOf(*server, z, zLast);
  ASSERT_EQ(table.size(), 3u);
  EXPECT_EQ(table[0], "债券~状态~中断开始~中断时长(分钟)");
  EXPECT_EQ(BondRow(table, "019001"), "019001 24国债01~报价中~~0");
  EXPECT_EQ(BondRow(table, "122001"), "122001 24电力01~报价中~~0");
  // a firm that makes no market
  std::vector<long long> tLast(25, 0);
  EXPECT_EQ(PollAs(*server, server->OpenSession("tuser"), &tLast)[12], "");

  // muser of 102 sells into every one of 101's buying quotes on 122001
  const std::string q = server->OpenSession("muser");
  int sold = 0;
  for (const BoardQuote& b : server->State().Quotes())
    if (b.kind == 'B' && b.fields[0] == "122001" && b.fields[2] == "101") {
      EXPECT_EQ(PostAs(*server, q, "1003", "122001~" + b.fields[13] + "~12001~B102000001~S~" + b.fields[3]), "");
      ++sold;
    }
  ASSERT_GT(sold, 0);
  ASSERT_TRUE(xSees("122001", "122001 24电力01~中断~10:00:00~0"));
  struct Case {
    const char* clock;
    const char* row;
  } cases[] = {
      {"102000", "122001 24电力01~中断~10:00:00~20"},
      {"103059", "122001 24电力01~中断~10:00:00~30"},
      {"110100", "122001 24电力01~中断~10:00:00~61"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clock);
    server->SetClock(day + c.clock);
    EXPECT_TRUE(xSees("122001", c.row));
  }
  // zuser's next poll: the newest table alone
  table = MonitorOf(*server, z, zLast);
  ASSERT_EQ(table.size(), 3u);
  EXPECT_EQ(table[0], "债券~状态~中断开始~中断时长(分钟)");
  EXPECT_EQ(BondRow(table, "122001"), "122001 24电力01~中断~10:00:00~61");
  EXPECT_EQ(BondRow(table, "019001"), "019001 24国债01~报价中~~0");
  // a quote of 101 on 122001 again ends the interruption
  ASSERT_EQ(PostAs(*server, z, "1000", "122001~1000~99.500~~~~~~~11001~~~A101000001~N~~N~~~~~1~~N~ALL~1"), "");
  EXPECT_TRUE(xSees("122001", "122001 24电力01~报价中~~0"));
  server->Stop();
}

// Without the timeline (the quiet exchange of the newcomer's check) a login still finds its
// firm's monitor table with what waits for it; a trader of a firm that makes no market finds none.
class QuietExchange : public ExsimTest {};

TEST_F(QuietExchange, ALoginFindsItsFirmsMonitorTable) {
  auto md5 = [](const std::string& pwd) {
    std::string h = Md5Hex(pwd);
    for (char& ch : h) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return h;
  };
  struct Case {
    const char *user, *pwd;
    size_t records;
  } cases[] = {{"zuser", "zpass", 3}, {"xuser", "xpass", 3}, {"tuser", "tpass", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.user);
    ASSERT_NE(Login(c.user, md5(c.pwd)).find("SessionID"), std::string::npos);
    const std::vector<std::string> table = PollRecords(PollAs(*server, session)[12]);
    ASSERT_EQ(table.size(), c.records);
    if (c.records) EXPECT_EQ(BondRow(table, "019001"), "019001 24国债01~报价中~~0");
  }
}

}  // namespace
