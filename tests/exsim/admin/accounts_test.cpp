// The accounts a firm's administrator assigns a trader (1044) are the ones a scenario
// counterparty of the firm answers with: it answers on its default while it still has it, else
// on the first it has; a removed default leaves its defaults (3018) as well.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "exsim.h"
#include "other_trader.h"
#include "testcerts.h"

using namespace exsim;
namespace fs = std::filesystem;

namespace {

// The default scenario with an administrator for firm 104 (whose traders are scenario
// counterparties) and a second account of that firm; its counterparties answer at once and
// confirm every declaration.
class CounterpartyAccounts : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = testcerts::TempDir("exsim-accounts");
    fs::copy(EXSIM_DEFAULT_SCENARIO, dir, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    std::ofstream(dir + "/traders.txt", std::ios::app) << "x4user~x4pass~T10403~admin~X~104~D104000001:14001~D104000001\n";
    std::ofstream(dir + "/tables/firmaccounts.txt", std::ios::app) << "104~D104000002~14002~N\n";
    std::ofstream(dir + "/tables/traderpairs.txt", std::ios::app) << "T10403~14001~D104000001\n";
    std::ofstream(dir + "/settings.txt", std::ios::app) << "answer_ms=10\nreject_every=0\n";
    Options o;
    o.date = "scenario";
    o.scenarioDir = dir;
    o.startPushGenerator = false;
    server = std::make_unique<Server>(o);
    server->Start();
  }
  void TearDown() override {
    server->Stop();
    fs::remove_all(dir);
  }
  // zuser's agreement repo declared to qbot (T10402), answered by qbot by itself: the reverse
  // side's account and unit of the deal it makes (3128), once it is there.
  std::pair<std::string, std::string> ReverseSideOfARepo(OtherTrader& z) {
    // zuser's newest deal with firm 104: its number, the reverse side's account and unit
    auto newest = [&] {
      std::pair<long long, std::pair<std::string, std::string>> last{0, {}};
      const AnsiString page = z.Query("31281~500~104~104~~~~~~");
      for (const std::string& r : Split(page.substr(std::min<size_t>(10, page.size())), '^'))
        if (const auto f = Split(r, '~'); f.size() > 24 && std::atoll(f[1].c_str()) > last.first)
          last = {std::atoll(f[1].c_str()), {f[23], f[24]}};
      return last;
    };
    const long long before = newest().first;
    EXPECT_EQ(z.Post("1142", "019001~B~3~7~T10402~A101000001~11001~20240103~20240110~20240110~7~RTGS~RTGS~1~"
                             "019001`100`80`80000`46.03`80046.03`100000*~~~~~"),
              "");
    // the answer comes from the exchange's own thread, however long a loaded machine takes
    std::pair<long long, std::pair<std::string, std::string>> last;
    if (testwait::UntilPausing([&] { return (last = newest()).first > before; })) return last.second;
    ADD_FAILURE() << "qbot did not answer";
    return {};
  }
  std::string dir;
  std::unique_ptr<Server> server;
};

TEST_F(CounterpartyAccounts, ACounterpartyAnswersOnTheAccountsItsAdministratorLeftIt) {
  OtherTrader z(*server, "zuser"), x(*server, "x4user"), bot(*server, "qbot");
  const char* maintain = "/zori/logic/maintain/MaintainServlet.zq";
  // as the scenario states its accounts
  EXPECT_EQ(ReverseSideOfARepo(z), (std::pair<std::string, std::string>{"D104000001", "14001"}));
  EXPECT_EQ(bot.Query("3018"), "D104000001");
  struct Case {
    std::string pairs;              // 1044 after the trader
    std::string account, unit;      // the account the answer takes
    std::string set;                // the default the trader has set (3018)
  } cases[] = {
      // its default account taken away: it answers on the first it has now; the default it set
      // stands, and its windows choose none
      {"~14002~D104000002", "D104000002", "14002", "D104000001"},
      // given back beside the other: its default answers again
      {"~14002~D104000002~T10402~14001~D104000001", "D104000001", "14001", "D104000001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pairs);
    ASSERT_EQ(PostAs(*server, x.Sid(), "1044", "T10402" + c.pairs, maintain), "OK");
    EXPECT_EQ(ReverseSideOfARepo(z), (std::pair<std::string, std::string>{c.account, c.unit}));
    EXPECT_EQ(bot.Query("3018"), c.set);
  }
  // a default it holds is the one it answers on, whichever account comes first
  ASSERT_EQ(PostAs(*server, bot.Sid(), "1053", "T10402~D104000001", maintain), "OK");
  EXPECT_EQ(bot.Query("3018"), "D104000001");
  EXPECT_EQ(ReverseSideOfARepo(z), (std::pair<std::string, std::string>{"D104000001", "14001"}));
}

}  // namespace
