// The day's journal: an exchange started again on the files its journal had on disk when a
// command was answered (as a kill at that moment leaves them) stands where the run stood, and a
// journal of another day or scenario, or one that cannot be read, is set aside for a fresh day.
// One exchange holds it at a time, it keeps no secret, and a session keeps its idle time.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include "exsim_program.h"
#include "helpers.h"
#include "ledger.h"
#include "ports.h"
#include "post_as.h"
#include "state.h"
#include "tables.h"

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
  // The exchange killed once its run lasted, and started again (with o, on the files the kill
  // left): it plays back the book the run held, without a notice.
  std::unique_ptr<Server> KilledAndStarted(std::unique_ptr<Server>& first, Options o) {
    EXPECT_TRUE(Lasted(*first));
    const std::string killed = Snapshot();
    const std::map<std::string, std::string> book = Book(*first);
    first->Stop();
    first.reset();
    journal = killed;
    o.journal = killed;
    auto again = std::make_unique<Server>(o);
    again->Start();
    EXPECT_EQ(notices.str(), "");
    const std::map<std::string, std::string> played = Book(*again);
    for (const auto& [what, text] : book) EXPECT_EQ(played.at(what), text) << what;
    return again;
  }
  // The file's bytes as they stand ("" when it is not there).
  static std::string Bytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
  }
  // The files beside the journal's own (its -wal, -shm, key and lock): what was set aside.
  std::vector<std::string> Aside() const {
    std::vector<std::string> aside;
    for (const auto& e : fs::directory_iterator(dir)) {
      const std::string name = e.path().filename().string();
      if (name.rfind("exsim.db", 0) != 0) continue;
      const std::string rest = name.substr(8);
      if (rest != "" && rest != "-wal" && rest != "-shm" && rest != ".key" && rest != ".lock") aside.push_back(name);
    }
    return aside;
  }
  // A firm quote of muser's firm on the board and a deal of zuser's on it at that volume.
  static void DealOn(Server& sim, const std::string& m, const std::string& z, const char* volume) {
    ASSERT_EQ(PostAs(sim, m, "1000", "019101~~~101.5~1000~~~~~12001~~~B102000001~N~~N~~~~~1~~N~ALL~1"), "");
    AnsiString sell;
    for (const BoardQuote& q : sim.State().Quotes())
      if (q.kind == 'B' && q.fields[0] == "019101" && q.fields[11] == "102") sell = q.fields[14];
    ASSERT_EQ(PostAs(sim, z, "1003", "019101~" + sell + "~11001~A101000001~B~" + volume), "");
  }
  fs::path dir;
  std::string scenario, journal;
  std::ostringstream notices;
};

// The number of commands the journal holds on disk now.
size_t EntriesOf(const std::string& journal) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(journal.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return 0;
  }
  size_t count = 0;
  sqlite3_exec(
      db, "SELECT count(*) FROM entries WHERE kind='C'",
      [](void* into, int, char** values, char**) {
        *static_cast<size_t*>(into) = values[0] ? std::stoul(values[0]) : 0;
        return 0;
      },
      &count, nullptr);
  sqlite3_close(db);
  return count;
}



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
  // what names a session in the journal opens none from outside
  for (const Session& s : again.Sessions()) EXPECT_EQ(PostAs(again, s.sid, "4023", "0").rfind("!!!E:9999", 0), 0u);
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
  KilledAndStarted(first, market())->Stop();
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
       "cannot be read (its version is 0, not 3)", ".unreadable"},
      // the previous version journaled the book's queries, and its takings-up of the boards
      {"the previous version", edited("UPDATE meta SET value='2' WHERE key='version'"),
       "cannot be read (its version is 2, not 3)", ".unreadable"},
      {"an entry damaged", edited("UPDATE entries SET numbers='1,x'"), "cannot be read", ".unreadable"},
      {"no database", [&](JournalTest& t) { std::ofstream(t.journal) << "deals of the day\n"; }, "cannot be read",
       ".unreadable"},
      // one byte of the login's entry flipped where SQLite keeps no check of its own: the trader
      {"a byte of an entry flipped",
       [&](JournalTest& t) {
         dayOf(t, "20261218");
         std::string bytes = Bytes(t.journal);
         const size_t at = bytes.find("zuser");
         ASSERT_NE(at, std::string::npos);
         ASSERT_EQ(bytes.find("zuser", at + 1), std::string::npos);
         bytes[at] = 'y';
         std::ofstream(t.journal, std::ios::binary | std::ios::trunc) << bytes;
       },
       "cannot be read (entry 1 does not match its check)", ".unreadable"},
      {"the file cut short",
       [&](JournalTest& t) {
         dayOf(t, "20261218");
         fs::resize_file(t.journal, fs::file_size(t.journal) / 2);
       },
       "cannot be read", ".unreadable"},
      {"another key beside it",
       [&](JournalTest& t) {
         dayOf(t, "20261218");
         fs::remove(t.journal + ".key");
       },
       "cannot be read (it was not written under the key beside it)", ".unreadable"},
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
    EXPECT_EQ(PostAs(next, z, "4023", "0"), "0");
    next.Stop();
  }
}

// A command that answers otherwise when played again than it answered then (here: the password
// it checked was set beside the journal, by hand) is not the day as it was: the journal is set
// aside with a line that names it and the entry, and the day starts afresh, its new journal
// continued by the next start.
TEST_F(JournalTest, AJournalThatDoesNotPlayBackAsWrittenIsSetAside) {
  auto first = std::make_unique<Server>(Run());
  first->Start();
  const std::string z = LogIn(*first, "zuser", "zpass");
  ASSERT_FALSE(z.empty());
  const AnsiString id = first->scenario().FindTrader("zuser")->id;
  first->WithTable("admintraders", [&](Table* t) {
    ASSERT_NE(t, nullptr);
    std::vector<AnsiString>* row = nullptr;
    for (auto& r : t->rows)
      if (t->Value(r, "TRADERID") == id) row = &r;
    if (!row) {
      t->rows.emplace_back(t->columns.size());
      row = &t->rows.back();
      (*row)[static_cast<size_t>(t->Column("TRADERID"))] = id;
    }
    (*row)[static_cast<size_t>(t->Column("CODE"))] = Md5Hex("set by hand");
  });
  ASSERT_EQ(PostAs(*first, z, "1054", id + "~" + Md5Hex("set by hand") + "~" + Md5Hex("zpass2")), "OK");
  first->Stop();
  first.reset();

  Server again(Run());
  again.Start();
  EXPECT_NE(notices.str().find("exsim: the journal " + journal +
                               " does not play back as it was written (entry 2 answers otherwise): set aside as " +
                               journal + ".unplayable; the day starts afresh"),
            std::string::npos)
      << notices.str();
  EXPECT_TRUE(again.Sessions().empty());
  EXPECT_EQ(PostAs(again, z, "4023", "0").rfind("!!!E:9999", 0), 0u);
  const std::string fresh = LogIn(again, "zuser", "zpass");
  EXPECT_FALSE(fresh.empty());
  again.Stop();
  notices.str("");
  Server next(Run());
  next.Start();
  EXPECT_EQ(notices.str(), "");
  EXPECT_EQ(PostAs(next, fresh, "4023", "0"), "0");
  next.Stop();
}

// A start that cannot have the journal or its port stops with a line that names what it could
// not have and leaves the journal as it is; the exchange that holds them runs on, and every deal
// it answered stands after its own restart. A read-only journal stops the start likewise.
TEST_F(JournalTest, AStartOnAHeldJournalOrATakenPortOrAReadOnlyFileStops) {
  const int port = ClosedPort();
  Options o = Run();
  o.port = port;
  auto first = std::make_unique<Server>(o);
  first->Start();
  const std::string m = LogIn(*first, "muser", "mpass"), z = LogIn(*first, "zuser", "zpass");
  std::set<AnsiString> stated;  // the scenario's deals of the day
  for (const Deal& d : first->State().Deals()) stated.insert(d.number);
  std::vector<long long> volumes;
  auto deal = [&](const char* volume) {
    DealOn(*first, m, z, volume);
    volumes.push_back(std::stoll(volume));
  };
  deal("100");
  const std::string held = "exsim: the journal " + journal + " is held by another exchange (process " +
                           std::to_string(::getpid()) + "): not started";
  const std::string otherJournal = (dir / "other.db").string();
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string line;
  };
  const std::string other = std::to_string(ClosedPort());
  const std::vector<Case> cases = {
      {"on the same port", {"--port", std::to_string(port), "--journal", journal}, held},
      {"on another port", {"--port", other, "--journal", journal}, held},
      {"on another day", {"--port", other, "--date", "20261217", "--journal", journal}, held},
      {"another journal on the same port",
       {"--port", std::to_string(port), "--journal", otherJournal},
       "exsim: cannot bind the HTTP port 127.0.0.1:" + std::to_string(port) + " (Address already in use): not started"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = {"--scenario", scenario};
    if (std::find(c.args.begin(), c.args.end(), "--date") == c.args.end()) args.insert(args.end(), {"--date", "scenario"});
    args.insert(args.end(), c.args.begin(), c.args.end());
    const std::string log = (dir / (std::string("second ") + c.name + ".log")).string();
    ExsimProgram second(args, log);
    EXPECT_EQ(second.Run(), 1);
    EXPECT_NE(second.Output().find(c.line + "\n"), std::string::npos) << second.Output();
    EXPECT_EQ(Aside(), std::vector<std::string>());
    // the first answers on, its journal its own
    deal(std::to_string(200 + volumes.size()).c_str());
  }
  // every request reached the first alone
  std::vector<Request> deals;
  for (const Request& r : first->Requests())
    if (r.cmd == "1003") deals.push_back(r);
  EXPECT_EQ(deals.size(), volumes.size());
  first->Stop();
  first.reset();

  // the journal read-only: the start stops, naming it, and leaves it as it is
  const std::string was = Bytes(journal);
  fs::permissions(journal, fs::perms::owner_read);
  {
    ExsimProgram readOnly({"--port", other, "--scenario", scenario, "--date", "scenario", "--journal", journal},
                          (dir / "read-only.log").string());
    EXPECT_EQ(readOnly.Run(), 1);
    EXPECT_NE(readOnly.Output().find("exsim: cannot write the journal " + journal + ": it is read-only\n"),
              std::string::npos)
        << readOnly.Output();
    EXPECT_TRUE(Bytes(journal) == was);
    EXPECT_EQ(Aside(), std::vector<std::string>());
  }
  fs::permissions(journal, fs::perms::owner_read | fs::perms::owner_write);

  // the first started again: every deal it answered stands, each once
  Server again(o);
  again.Start();
  EXPECT_EQ(notices.str(), "");
  std::vector<long long> stood;
  for (const Deal& d : again.State().Deals())
    if (!stated.count(d.number)) stood.push_back(d.volume);
  std::sort(stood.begin(), stood.end());
  std::sort(volumes.begin(), volumes.end());
  EXPECT_EQ(stood, volumes);
  again.Stop();
}

// The journal read as bytes, while the exchange runs and after it stopped: no session's ID and
// no password digest in any of its files, each its owner's alone; a password changed stands
// after a restart all the same.
TEST_F(JournalTest, TheJournalKeepsNoSecretAndIsItsOwnersAlone) {
  auto first = std::make_unique<Server>(Run());
  first->Start();
  const std::string z = LogIn(*first, "zuser", "zpass"), m = LogIn(*first, "muser", "mpass");
  ASSERT_FALSE(z.empty());
  ASSERT_FALSE(m.empty());
  const AnsiString id = first->scenario().FindTrader("zuser")->id;
  ASSERT_EQ(PostAs(*first, z, "1054", id + "~" + Md5Hex("zpass") + "~" + Md5Hex("zpass2")), "OK");
  std::vector<long long> last(25, 0);
  PollAs(*first, z, &last);
  PollAs(*first, m, &last);
  auto lower = [](std::string t) {
    for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return t;
  };
  const std::vector<std::string> secrets = {z,          m,          Md5Hex("zpass"), lower(Md5Hex("zpass")),
                                            Md5Hex("zpass2"), lower(Md5Hex("zpass2")), Md5Hex("mpass"),
                                            lower(Md5Hex("mpass"))};
  auto check = [&](const char* when) {
    SCOPED_TRACE(when);
    for (const char* beside : {"", "-wal", "-shm", ".key", ".lock"}) {
      const std::string file = journal + beside;
      if (!fs::exists(file)) continue;
      struct stat st {};
      ASSERT_EQ(::stat(file.c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 0777, 0600u) << file;
      const std::string bytes = Bytes(file);
      for (const std::string& secret : secrets) EXPECT_EQ(bytes.find(secret), std::string::npos) << file << ": " << secret;
    }
  };
  ASSERT_TRUE(fs::exists(journal + "-wal"));
  check("running");
  first->Stop();
  first.reset();
  check("stopped");

  Server again(Run());
  again.Start();
  EXPECT_EQ(notices.str(), "");
  EXPECT_EQ(LogIn(again, "zuser", "zpass"), "");
  EXPECT_FALSE(LogIn(again, "zuser", "zpass2").empty());
  EXPECT_EQ(PostAs(again, z, "4023", "0"), "0");
  again.Stop();
}

// A session idle nine of its ten minutes before a restart has one minute left after it: served
// at 9:59, ended past 10:00, on the exchange's clock of the sessions (moved on by the test).
TEST_F(JournalTest, ASessionKeepsWhatWasLeftOfItsIdleTimeAcrossARestart) {
  auto now = std::make_shared<std::atomic<long long>>(1'800'000'000'000LL);
  Options o = Run();
  o.sessionIdleSeconds = 600;
  o.sessionClockMs = [now] { return now->load(); };
  auto first = std::make_unique<Server>(o);
  first->Start();
  const std::string a = LogIn(*first, "zuser", "zpass"), b = LogIn(*first, "muser", "mpass");
  ASSERT_FALSE(a.empty());
  ASSERT_FALSE(b.empty());
  *now += 9 * 60'000;
  first->Stop();
  first.reset();

  Server again(o);
  again.Start();
  ASSERT_EQ(again.Sessions().size(), 2u);
  *now += 59'000;
  EXPECT_EQ(PostAs(again, a, "4023", "0"), "0");
  *now += 2'000;
  EXPECT_EQ(PostAs(again, b, "4023", "0").rfind("!!!E:9999", 0), 0u);
  // the one served at 9:59 has its ten minutes from then
  EXPECT_TRUE(Until([&] { return again.Sessions().size() == 1; }));
  *now += 597'000;  // 9:58 after it was served
  EXPECT_EQ(PostAs(again, a, "4023", "0"), "0");
  again.Stop();
}

}  // namespace

namespace {

// What changes nothing (a terminal's keep-alive, its pages of bond information) is answered but
// not journaled: a restart has only the day's business to play again.
TEST_F(JournalTest, WhatChangesNothingIsNotJournaled) {
  Server sim(Run());
  sim.Start();
  const std::string z = LogIn(sim, "zuser", "zpass");
  for (int i = 0; i < 5; ++i) {
    ASSERT_EQ(PostAs(sim, z, "4023", "0"), "0");
    ASSERT_EQ(PostAs(sim, z, "30870~~1~", "0").rfind("!!!", 0), std::string::npos);
  }
  sim.Stop();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(journal.c_str(), &db), SQLITE_OK);
  std::vector<std::string> kinds;
  sqlite3_exec(
      db, "SELECT kind FROM entries ORDER BY seq",
      [](void* into, int, char** values, char**) {
        static_cast<std::vector<std::string>*>(into)->push_back(values[0] ? values[0] : "");
        return 0;
      },
      &kinds, nullptr);
  sqlite3_close(db);
  EXPECT_EQ(kinds, std::vector<std::string>{"L"});  // the login alone
}

// The book's queries (the own quotes, the firm and pending quotes, the quote statements) change
// nothing: a query between two deals adds no entry to the journal, and the day played again
// answers them as the run did, the boards' quotes of the market's opening included.
TEST_F(JournalTest, TheBooksQueriesLeaveTheJournalAsItWas) {
  Setting("timeline_steps", "0");  // the opening's counterparty quotes, no step of the market after it
  Options market = Run();
  market.startPushGenerator = true;
  auto first = std::make_unique<Server>(market);
  first->Start();
  const std::string z = LogIn(*first, "zuser", "zpass"), m = LogIn(*first, "muser", "mpass");
  ASSERT_FALSE(z.empty());
  ASSERT_FALSE(m.empty());
  const std::string day = first->Clock().Today();
  const std::vector<std::pair<std::string, std::string>> queries = {
      {z, "3000101"},
      {m, "3000102"},
      {z, "30011~100~0~~0~~~" + day + "~" + day + "~"},
      {m, "30021~100~0~~0~~~" + day + "~" + day + "~"},
      {z, "3060101" + day},
      {z, "3061101" + day},
      {m, "3065102" + day},
      {m, "3066102" + day},
      {z, "3067101" + day},
  };
  auto answers = [&](Server& sim) {
    std::vector<std::string> out;
    for (const auto& [sid, cmd] : queries) out.push_back(QueryAs(sim, sid, cmd));
    return out;
  };
  DealOn(*first, m, z, "100");
  const size_t dealt = EntriesOf(journal);
  const std::vector<std::string> between = answers(*first);
  for (size_t i = 0; i < between.size(); ++i) EXPECT_EQ(between[i].rfind("!!!", 0), std::string::npos) << queries[i].second;
  // the firm-quote query shows the opening's counterparty quotes beside muser's
  EXPECT_GT(ledger::Records(between[2], true).size(), 1u) << between[2];
  EXPECT_EQ(EntriesOf(journal), dealt);
  DealOn(*first, m, z, "200");
  EXPECT_EQ(EntriesOf(journal), 2 * dealt);  // the second deal's commands alone
  const std::vector<std::string> after = answers(*first);
  EXPECT_EQ(EntriesOf(journal), 2 * dealt);
  const std::unique_ptr<Server> again = KilledAndStarted(first, market);
  const std::vector<std::string> answered = answers(*again);
  for (size_t i = 0; i < queries.size(); ++i) EXPECT_EQ(answered[i], after[i]) << queries[i].second;
  again->Stop();
}

// The families' queries change nothing either: one of each family (the security's and trader's
// information and the potential investors, the repo declarations and deals, the CDX core dealers,
// own intentions and declarations, the CDS declarations, an account's name and the combined
// declarations, the online traders and the trader's limits, seats, firm data and trading units,
// the day's transfer data, the curb trades, holdings, benchmark rates and the day's deal
// statement) asked between two deals adds no entry to the journal, and the day played again
// answers each as the run did.
TEST_F(JournalTest, TheFamiliesQueriesLeaveTheJournalAsItWas) {
  auto first = std::make_unique<Server>(Run());
  first->Start();
  const std::string z = LogIn(*first, "zuser", "zpass"), m = LogIn(*first, "muser", "mpass");
  ASSERT_FALSE(z.empty());
  ASSERT_FALSE(m.empty());
  const std::string day = first->Clock().Today();
  struct Query {
    const char* family;
    std::string cmd;
    const char* path;
  };
  const char* const query = "/zori/logic/query/QueryServlet.zq";
  const std::vector<Query> queries = {
      {"quotes", "3043019101", query},
      {"quotes", "3075T10204", query},
      {"quotes", "3194019101", query},
      {"repo", "31201~100~~~~~~", query},
      {"repo", "31281~100~~~~~~~~", query},
      {"credit", "3176101", query},
      {"credit", "3212101", query},
      {"credit", "3214", query},
      {"credit", "3170", query},
      {"bonds", "3192A101000001", query},
      {"bonds", "3198", query},
      {"admin", "3076", query},
      {"admin", "3028T10101", query},
      {"admin", "3012T10101", query},
      {"admin", "3072101", query},
      {"admin", "3009101", query},
      {"query", "3058101", "/zori/logic/quote/ExportTransfer.zq"},
      // the table-driven queries: paged, listed and the day's statements
      {"query", "30051~100~0~~0~~~" + day + "~" + day + "~", query},
      {"query", "30061~100~0~~0~~~~", query},
      {"refdata", "3041", query},
      {"reports", "3062101" + day, query},
      {"admin", "3036101", query},
  };
  auto answers = [&](Server& sim) {
    std::vector<std::string> out;
    for (const Query& q : queries) out.push_back(PostAs(sim, z, q.cmd.c_str(), q.cmd, q.path));
    return out;
  };
  DealOn(*first, m, z, "100");
  const size_t dealt = EntriesOf(journal);
  const std::vector<std::string> between = answers(*first);
  for (size_t i = 0; i < queries.size(); ++i)
    EXPECT_EQ(between[i].rfind("!!!", 0), std::string::npos) << queries[i].family << " " << queries[i].cmd << ": " << between[i];
  EXPECT_EQ(EntriesOf(journal), dealt);
  DealOn(*first, m, z, "200");
  const std::vector<std::string> after = answers(*first);
  EXPECT_EQ(EntriesOf(journal), 2 * dealt);  // the deals' commands alone
  const std::unique_ptr<Server> again = KilledAndStarted(first, Run());
  const std::vector<std::string> answered = answers(*again);
  for (size_t i = 0; i < queries.size(); ++i) EXPECT_EQ(answered[i], after[i]) << queries[i].family << " " << queries[i].cmd;
  again->Stop();
}

// A terminal that had not read its firm's last own-quote lists (channel 2011, each the whole list)
// when the exchange was killed polls them after the restart: the list as it stood last, under
// the number it was pushed with; a terminal that had read them gets nothing of them again, and
// the next change of the list comes under a later number.
TEST_F(JournalTest, AFirmsOwnQuoteListUnreadAtAKillIsPolledAfterTheRestart) {
  auto first = std::make_unique<Server>(Run());
  first->Start();
  const std::string z = LogIn(*first, "zuser", "zpass");
  ASSERT_FALSE(z.empty());
  auto quote = [](const std::string& price, const std::string& order) {
    return "019101~~~" + price + "~1000~~~~~11001~~~A101000001~N~" + order + "~N~~~~~1~~N~ALL~1";
  };
  std::vector<long long> behind, read;
  PollAs(*first, z, &behind);
  read = behind;
  ASSERT_EQ(PostAs(*first, z, "1000", quote("101.50", "")), "");
  const std::string entered = PollAs(*first, z, &read)[11];
  ASSERT_GE(entered.size(), 14u);
  std::string order;
  for (const std::string& record : Split(entered.substr(14), '^'))
    if (const std::vector<std::string> f = Split(record, '~'); f.size() > 5 && f[0] == "019101" && f[3] == "101.50") order = f[5];
  ASSERT_FALSE(order.empty()) << entered;
  std::string last;
  for (const char* price : {"101.60", "101.70"}) {
    ASSERT_EQ(PostAs(*first, z, "1002", quote(price, order)), "");
    last = PollAs(*first, z, &read)[11];
  }
  ASSERT_NE(last.find("~101.70~"), std::string::npos) << last;
  const std::unique_ptr<Server> again = KilledAndStarted(first, Run());
  const std::string polled = PollAs(*again, z, &behind)[11];
  ASSERT_GE(polled.size(), last.size());
  EXPECT_EQ(polled.substr(0, 14), last.substr(0, 14));  // the number of the last push
  EXPECT_EQ(polled.substr(polled.size() - (last.size() - 14)), last.substr(14));  // the list as it stood last
  EXPECT_EQ(PollAs(*again, z, &read)[11], "");
  ASSERT_EQ(PostAs(*again, z, "1002", quote("101.80", order)), "");
  const std::string next = PollAs(*again, z, &read)[11];
  ASSERT_GE(next.size(), 14u);
  EXPECT_GT(std::stoll(next.substr(4, 10)), std::stoll(last.substr(4, 10)));
  EXPECT_NE(next.find("~101.80~"), std::string::npos) << next;
  again->Stop();
}

}  // namespace
