// The live exchange: what a login finds pushed, the timeline that moves the market, and the
// scenario counterparties that answer.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <set>
#include <thread>

#include "helpers.h"
#include "post_as.h"

using namespace exsim;

namespace {

// Polls until done() holds for the records gathered per channel (a guard against a hang, not a
// timing assertion).
bool PollUntil(Server& server, const std::string& sid, std::map<int, std::vector<std::string>>& seen,
               const std::function<bool()>& done) {
  std::vector<long long> last(25, 0);
  for (int i = 0; i < 400 && !done(); ++i) {
    const std::vector<std::string> items = PollAs(server, sid, &last);
    for (size_t c = 0; c < items.size(); ++c)
      for (const std::string& r : PollRecords(items[c])) seen[2000 + static_cast<int>(c)].push_back(r);
    if (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  return done();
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
    for (int c : {2001, 2002, 2003, 2004, 2007, 2011, 2018, 2019, 2020, 2021, 2023, 2024})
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
    // the twelve steps (six of them deals), then no more quotes for a while: the timeline ended
    size_t quotes = 0;
    auto changed = std::chrono::steady_clock::now();
    PollUntil(*server, sid, seen, [&] {
      if (seen[2006].size() != quotes) {
        quotes = seen[2006].size();
        changed = std::chrono::steady_clock::now();
      }
      return seen[2002].size() >= 6 && std::chrono::steady_clock::now() - changed > std::chrono::milliseconds(500);
    });
    EXPECT_GE(seen[2002].size(), 6u);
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

}  // namespace
