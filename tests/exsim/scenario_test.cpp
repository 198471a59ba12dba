/*
 * Loads the default scenario and checks that its parts fit together: trader types, firms,
 * securities, bulletins, menu and downloads. It then writes small scenario directories with one
 * bad file each and expects the loader to throw an error naming that file and a position in it.
 * Both tests go through LoadScenario, which reports failure by std::runtime_error.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "scenario.h"
#include "testcerts.h"

using namespace exsim;

TEST(Scenario, DefaultLoadsEveryTraderType) {
  Scenario s = LoadScenario(EXSIM_DEFAULT_SCENARIO);
  std::string types;
  for (const Trader& t : s.traders) types += t.type;
  for (char c : std::string("ZXQITBWN")) EXPECT_NE(types.find(c), std::string::npos) << c;
  const Trader* z = s.FindTrader("zuser");
  ASSERT_TRUE(z);
  EXPECT_EQ(z->name, "张三");  // converted to GBK
  EXPECT_EQ(z->accounts.size(), 2u);
  for (const Trader& t : s.traders) EXPECT_TRUE(s.FindParticipant(t.participant)) << t.user;
  for (const auto& sec : s.securities) EXPECT_GE(sec.size(), 23u);
  EXPECT_FALSE(s.bondInfo.empty());
  const Bulletin* b = s.FindBulletin(3);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->attachments.size(), 3u);
  EXPECT_NE(s.menu.find("<Menu"), std::string::npos);
  EXPECT_EQ(s.codeTables.find('|'), std::string::npos);
  std::string bytes;
  EXPECT_TRUE(s.ReadDownload("pattern", "tpshgcjd.xls", bytes));
  // The name climbs out of the pattern directory, so ReadDownload must refuse it.
  EXPECT_FALSE(s.ReadDownload("pattern", "../traders.txt", bytes));
}

TEST(Scenario, BadDataNamesTheFileAndLine) {
  namespace fs = std::filesystem;
  struct Case { const char* file; const char* text; const char* expect; };
  // The number after the colon is the line for the first two cases, but for initdata.txt it is the
  // entry's own number: the text has one line, and 5 comes from "5=".
  for (const Case& c : {Case{"traders.txt", "u~p~T1~n~Z~P01\nshort~line\n", "traders.txt:2"},
                        Case{"bulletins.txt", "x~G~t~2024-01-02 00:00:00~P\n", "bulletins.txt:1"},
                        Case{"initdata.txt", "5=a|b\n", "initdata.txt:5"}}) {
    // Valid traders and participants are written first, then the case's file, which replaces
    // traders.txt in the first case. Each stream sits in its own block, so it is closed and
    // flushed before loading.
    std::string dir = testcerts::TempDir("exsim-scenario");
    { std::ofstream(dir + "/traders.txt") << "u~p~T1~n~Z~P01\n"; }
    { std::ofstream(dir + "/participants.txt") << "P01~firm~M\n"; }
    { std::ofstream(dir + "/" + c.file) << c.text; }
    try {
      LoadScenario(dir);
      ADD_FAILURE() << c.file << " loaded";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.expect), std::string::npos) << e.what();
    }
    fs::remove_all(dir);
  }
  EXPECT_THROW(LoadScenario("/nonexistent/exsim"), std::runtime_error);
}
