// The day's journal: an exchange started again on the files its journal had on disk when a
// command was answered (as a kill at that moment leaves them) stands where the run stood, and a
// journal of another day or scenario, or one that cannot be read, is set aside for a fresh day.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "helpers.h"
#include "post_as.h"
#include "state.h"

using namespace exsim;
namespace fs = std::filesystem;

namespace {

// A session logged in as its terminal logs in; its sid.
std::string LogIn(Server& sim, const std::string& user, const std::string& password) {
  httplib::Client http("127.0.0.1", sim.Port());
  std::string digest = Md5Hex(password);
  for (char& c : digest) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const std::string msg = user + "," + digest + ",NO MAC!,1,12345678,1,sreserve";
  const Fields f = {{"caflag", "N"}, {"cert", ""}, {"msg", msg}, {"sid", "abc"}, {"request_id", "1"},
                    {"_dessort", "0"}, {"_md5data", RequestDigest(msg)}, {"_uid", ""}};
  auto r = http.Post("/zqbjsecurity/login.lg", BuildForm(f), "application/x-www-form-urlencoded");
  const std::string reply = r ? DecodeReply(r->get_header_value("Content-Type"), r->body).value_or("") : "";
  const size_t at = reply.find("SessionID=\"");
  return at == std::string::npos ? "" : reply.substr(at + 11, reply.find('"', at + 11) - at - 11);
}

// What the book holds: every table's text, every deal's figures, the boards.
std::map<std::string, std::string> Book(Server& sim) {
  std::map<std::string, std::string> book;
  for (const auto& [name, table] : sim.scenario().tables) {
    std::string text = Join(sim.GetTable(name).columns, '~');
    for (const auto& row : sim.GetTable(name).rows) text += "\n" + Join(row, '~');
    book["table " + name] = text;
  }
  std::ostringstream deals;
  for (const Deal& d : sim.State().Deals())
    deals << d.number << " " << d.code << " " << d.buyer << "/" << d.seller << " " << d.buyAccount << "/" << d.sellAccount
          << " " << d.price << " " << d.interest << " " << d.fullPrice << " " << d.volume << " " << d.day << " " << d.time
          << " " << d.settleDay << "\n";
  book["deals"] = deals.str();
  std::string boards;
  for (const BoardQuote& q : sim.State().Quotes()) boards += std::string(1, q.kind) + Join(q.fields, '~') + "\n";
  book["boards"] = boards;
  return book;
}

class JournalTest : public ::testing::Test {
 public:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("exsim-journal-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    scenario = (dir / "scenario").string();
    fs::copy(EXSIM_DEFAULT_SCENARIO, scenario, fs::copy_options::recursive);
    Setting("answer_ms", "50");  // the counterparties answer at once
    journal = (dir / "exsim.db").string();
  }
  // A setting of the test's scenario copy.
  void Setting(const std::string& name, const std::string& value) {
    std::ifstream in(scenario + "/settings.txt");
    std::stringstream text;
    for (std::string line; std::getline(in, line);) text << (line.rfind(name + "=", 0) == 0 ? name + "=" + value : line) << "\n";
    in.close();
    std::ofstream(scenario + "/settings.txt") << text.str();
  }
  // Until the exchange's clock stands two seconds past its start: the run lasts, as a run on a
  // busy machine or a trader's day lasts, so that what a restart stated at its own clock would
  // read later.
  static bool Lasted(const Server& sim) {
    return Until([&] { return SecondsOfDay(sim.Clock().Now14().substr(8)) >= sim.Clock().StartSeconds() + 2; });
  }
  void TearDown() override { fs::remove_all(dir); }
  Options Run(const std::string& day = "scenario") {
    Options o;
    o.date = day;
    o.scenarioDir = scenario;
    o.startPushGenerator = false;
    o.journal = journal;
    o.notices = &notices;
    return o;
  }
  // The journal's files as they stand on disk now, copied under another name: what a kill of
  // the exchange at this moment leaves.
  std::string Snapshot() {
    const std::string copy = (dir / "killed.db").string();
    for (const char* beside : {"", "-wal", ".key"})
      if (fs::exists(journal + beside)) fs::copy_file(journal + beside, copy + beside, fs::copy_options::overwrite_existing);
    return copy;
  }
  fs::path dir;
  std::string scenario, journal;
  std::ostringstream notices;
};


// Two firms deal on a firm quote, one asks the scenario counterparties for a quote and gets
// their answer; started again on the files as they stood after the last answer, the exchange
// holds the same book, the same sessions poll on without meeting an ended one, their polls
// bring nothing twice, and the next deal takes the next number.
TEST_F(JournalTest, AStartOnTheFilesOfAnAnsweredCommandStandsWhereTheRunStood) {
  auto first = std::make_unique<Server>(Run());
  first->Start();
  const std::string z = LogIn(*first, "zuser", "zpass"), m = LogIn(*first, "muser", "mpass");
  ASSERT_FALSE(z.empty());
  ASSERT_FALSE(m.empty());
  std::vector<long long> zLast(25, 0), mLast(25, 0);
  PollAs(*first, z, &zLast);
  PollAs(*first, m, &mLast);
  ASSERT_EQ(PostAs(*first, m, "1000", "019101~~~101.5~1000~~~~~12001~~~B102000001~N~~N~~~~~1~~N~ALL~1"), "");
  AnsiString sell;
  for (const BoardQuote& q : first->State().Quotes())
    if (q.kind == 'B' && q.fields[0] == "019101" && q.fields[11] == "102") sell = q.fields[14];
  ASSERT_FALSE(sell.empty());
  ASSERT_EQ(PostAs(*first, z, "1003", "019101~" + sell + "~11001~A101000001~B~200"), "");
  const size_t stated = first->State().Deals().size();
  // an RFQ to the counterparties' firm, answered by its scenario counterparty a moment later
  ASSERT_EQ(PostAs(*first, z, "1008", "019001~A101000001~11001~2000~B~104~~1~0~N~N~1"), "");
  const size_t answers = first->GetTable("rfqanswers").rows.size();
  ASSERT_TRUE(Until([&] { return first->GetTable("rfqanswers").rows.size() > answers; }));
  PollAs(*first, z, &zLast);
  PollAs(*first, m, &mLast);
  ASSERT_TRUE(Lasted(*first));
  const std::string killed = Snapshot();
  const std::map<std::string, std::string> before = Book(*first);
  const std::vector<Deal> deals = first->State().Deals();
  first->Stop();
  first.reset();

  journal = killed;
  Server again(Run());
  again.Start();
  EXPECT_EQ(notices.str(), "");
  const std::map<std::string, std::string> after = Book(again);
  for (const auto& [what, text] : before) EXPECT_EQ(after.at(what), text) << what;
  EXPECT_EQ(again.Sessions().size(), 2u);
  // the clock ran on from the first start
  EXPECT_GE(again.Clock().Now14().substr(8), deals.back().time);
  // polling on from where they were: nothing comes twice, the session is known
  for (auto* last : {&zLast, &mLast}) {
    const std::vector<long long> was = *last;
    std::vector<std::string> items = PollAs(again, last == &zLast ? z : m, last);
    for (size_t c = 0; c < items.size(); ++c)
      if (c != 10) EXPECT_TRUE(items[c].empty()) << "channel " << 2000 + c << ": " << items[c];
  }
  EXPECT_EQ(QueryAs(again, z, "3000101").rfind("!!!", 0), std::string::npos);
  // known again by the IDs their terminals hold
  std::vector<std::string> sids;
  for (const Session& s : again.Sessions()) sids.push_back(s.sid);
  EXPECT_NE(std::find(sids.begin(), sids.end(), z), sids.end());
  EXPECT_NE(std::find(sids.begin(), sids.end(), m), sids.end());
  // the next deal, its number after the last and its pushes numbered after what was seen
  ASSERT_EQ(PostAs(again, z, "1003", "019101~" + sell + "~11001~A101000001~B~300"), "");
  ASSERT_EQ(again.State().Deals().size(), deals.size() + 1);
  EXPECT_EQ(std::stoll(again.State().Deals().back().number), std::stoll(deals.back().number) + 1);
  EXPECT_EQ(deals.size(), stated);
  const std::vector<long long> was = zLast;
  const std::vector<std::string> items = PollAs(again, z, &zLast);
  ASSERT_FALSE(items[4].empty());
  EXPECT_GT(zLast[4], was[4]);
  EXPECT_NE(items[4].find(again.State().Deals().back().number), std::string::npos);
  again.Stop();
}

// The day's opening (a counterparty's quote on every board without one) stands after a restart
// as it opened, its times included, however long the first run lasted.
TEST_F(JournalTest, TheDaysOpeningStandsAsItOpened) {
  Setting("timeline_steps", "0");  // the opening alone, no step of the market after it
  auto market = [&] {
    Options o = Run();
    o.startPushGenerator = true;
    return o;
  };
  auto first = std::make_unique<Server>(market());
  first->Start();
  ASSERT_TRUE(Lasted(*first));
  const std::string killed = Snapshot();
  const std::map<std::string, std::string> before = Book(*first);
  first->Stop();
  first.reset();
  journal = killed;
  Server again(market());
  again.Start();
  EXPECT_EQ(notices.str(), "");
  const std::map<std::string, std::string> after = Book(again);
  for (const auto& [what, text] : before) EXPECT_EQ(after.at(what), text) << what;
  again.Stop();
}

// A command is in the journal on disk before its answer leaves: a deal answered is in the book
// of an exchange started on the files of that moment, whatever came after.
TEST_F(JournalTest, EveryAnsweredDealIsOnDiskBeforeItsAnswer) {
  Server sim(Run());
  sim.Start();
  const std::string m = LogIn(sim, "muser", "mpass"), z = LogIn(sim, "zuser", "zpass");
  ASSERT_EQ(PostAs(sim, m, "1000", "019101~~~101.5~1000~~~~~12001~~~B102000001~N~~N~~~~~1~~N~ALL~1"), "");
  AnsiString sell;
  for (const BoardQuote& q : sim.State().Quotes())
    if (q.kind == 'B' && q.fields[0] == "019101" && q.fields[11] == "102") sell = q.fields[14];
  for (const char* volume : {"100", "150", "250"}) {
    ASSERT_EQ(PostAs(sim, z, "1003", "019101~" + sell + "~11001~A101000001~B~" + volume), "");
    const AnsiString number = sim.State().Deals().back().number;
    const std::string killed = Snapshot();
    Options o = Run();
    o.journal = killed;
    Server again(o);
    again.Start();
    ASSERT_TRUE(again.State().DealOf(number)) << volume;
    EXPECT_EQ(again.State().DealOf(number)->volume, std::stoll(volume));
    again.Stop();
  }
  sim.Stop();
}

// The journal that cannot continue the day: set aside beside itself with a notice naming it and
// where it went, never read; the day starts afresh, its journal a new file.
TEST_F(JournalTest, AJournalOfAnotherDayOrScenarioOrUnreadableIsSetAside) {
  struct Case {
    const char* name;
    std::function<void(JournalTest&)> make;  // writes the journal file
    const char* told;                        // what the notice says of it
    const char* aside;                       // the name it is set aside under, after the file's
  };
  auto dayOf = [](JournalTest& t, const std::string& day) {
    Server s(t.Run(day));
    s.Start();
    ASSERT_FALSE(LogIn(s, "zuser", "zpass").empty());
    s.Stop();
  };
  // the day's journal, then changed by a statement of SQL
  auto edited = [&](const char* sql) {
    return [&dayOf, sql](JournalTest& t) {
      dayOf(t, "20261218");
      sqlite3* db = nullptr;
      ASSERT_EQ(sqlite3_open(t.journal.c_str(), &db), SQLITE_OK);
      ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
      sqlite3_close(db);
    };
  };
  const std::vector<Case> cases = {
      {"yesterday", [&](JournalTest& t) { dayOf(t, "20261217"); }, "is of the trading day 2026-12-17, not of 2026-12-18",
       ".20261217"},
      {"another scenario",
       [&](JournalTest& t) {
         dayOf(t, "20261218");
         std::ofstream(t.scenario + "/settings.txt", std::ios::app) << "# restated\n";
       },
       "is of another scenario", ".other-scenario"},
      {"damaged",
       [&](JournalTest& t) {
         dayOf(t, "20261218");
         std::fstream f(t.journal, std::ios::in | std::ios::out | std::ios::binary);
         f.seekp(0);
         f.write("garbled header, not what SQLite wrote", 37);
       },
       "cannot be read", ".unreadable"},
      {"another version", edited("UPDATE meta SET value='0' WHERE key='version'"),
       "cannot be read (its version is 0, not 2)", ".unreadable"},
      {"an entry damaged", edited("UPDATE entries SET numbers='1,x'"), "cannot be read", ".unreadable"},
      {"no database", [&](JournalTest& t) { std::ofstream(t.journal) << "deals of the day\n"; }, "cannot be read",
       ".unreadable"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir);
    SetUp();
    c.make(*this);
    std::ifstream in(journal, std::ios::binary);
    const std::string was((std::istreambuf_iterator<char>(in)), {});
    in.close();
    notices.str("");
    Server s(Run("20261218"));
    s.Start();
    const std::string aside = journal + c.aside;
    EXPECT_NE(notices.str().find("the journal " + journal + " " + c.told), std::string::npos) << notices.str();
    EXPECT_NE(notices.str().find("set aside as " + aside + "; the day starts afresh"), std::string::npos) << notices.str();
    // set aside whole, as it was
    std::ifstream kept(aside, std::ios::binary);
    EXPECT_TRUE(std::string((std::istreambuf_iterator<char>(kept)), {}) == was);
    // a fresh day: no session of the other, a new journal that the next start continues
    EXPECT_TRUE(s.Sessions().empty());
    const std::string z = LogIn(s, "zuser", "zpass");
    s.Stop();
    notices.str("");
    Server next(Run("20261218"));
    next.Start();
    EXPECT_EQ(notices.str(), "");
    ASSERT_EQ(next.Sessions().size(), 1u);
    EXPECT_EQ(PostAs(next, z, "4023", ""), "0");
    next.Stop();
  }
}

}  // namespace
