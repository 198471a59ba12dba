#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <fstream>

#include <pugixml.hpp>
#include <unistd.h>

#include "exsim.h"
#include "scenario.h"
#include "state.h"
#include "testcerts.h"

using namespace exsim;

// Every top menu a trader type is shown holds at least one item of that type.
TEST(Scenario, NoTopMenuStandsEmptyForAType) {
  const Scenario s = LoadScenario(EXSIM_DEFAULT_SCENARIO);
  pugi::xml_document menu;
  ASSERT_TRUE(menu.load_string(s.menu.c_str()));
  for (const pugi::xml_node top : menu.child("Root").children("Menu")) {
    const std::string roles = top.attribute("Role").value();
    if (top.first_child().empty()) continue;  // the window list, filled by the terminal
    for (const char type : roles) {
      bool shown = false;
      for (const pugi::xml_node item : top.children("MenuItem"))
        shown = shown || std::string(item.attribute("Role").value()).find(type) != std::string::npos;
      EXPECT_TRUE(shown) << top.attribute("ID").value() << " " << type;
    }
  }
}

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
  EXPECT_FALSE(s.ReadDownload("pattern", "../traders.txt", bytes));
}

// The default scenario speaks of the same participants, traders, accounts and securities in
// every file, in the forms the windows check: participant IDs of three digits, trader codes of a
// letter, the participant's ID and two digits, accounts of a capital and nine digits, trading
// units of five digits.
TEST(Scenario, DefaultDataIsOneConsistentWorld) {
  Scenario s = LoadScenario(EXSIM_DEFAULT_SCENARIO);
  auto digits = [](const AnsiString& v, size_t from) {
    return v.size() > from && std::all_of(v.begin() + from, v.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  std::set<AnsiString> firms, traders, securities, types;
  std::map<AnsiString, AnsiString> units;  // account -> trading unit
  for (const Participant& p : s.participants) {
    EXPECT_TRUE(p.id.size() == 3 && digits(p.id, 0)) << p.id;
    firms.insert(p.id);
    types.insert(p.type);
  }
  EXPECT_EQ(types, (std::set<AnsiString>{"M", "N"}));
  for (const Trader& t : s.traders) {
    EXPECT_EQ(t.id.size(), 6u) << t.id;  // the trader-code edits take at most 6
    EXPECT_TRUE(t.id[0] >= 'A' && t.id[0] <= 'Z' && digits(t.id, 1)) << t.id;
    EXPECT_EQ(t.id.substr(1, 3), t.participant) << t.user;
    EXPECT_TRUE(traders.insert(t.id).second) << t.id;
    bool hasDefault = false;
    for (const auto& [account, unit] : t.accounts) {
      EXPECT_TRUE(account.size() == 10 && account[0] >= 'A' && account[0] <= 'Z' && digits(account, 1)) << account;
      EXPECT_TRUE(unit.size() == 5 && digits(unit, 0)) << unit;
      auto [it, added] = units.emplace(account, unit);
      EXPECT_EQ(it->second, unit) << account << ": one trading unit per account";
      hasDefault |= account == t.defaultAccount;
    }
    EXPECT_TRUE(hasDefault) << t.user;
  }
  for (const auto& sec : s.securities) securities.insert(sec[0]);
  auto known = [](const std::set<AnsiString>& set, const AnsiString& v) { return v.empty() || set.count(v); };

  // the tables: every participant, trader, account, trading unit and security is a known one
  ASSERT_FALSE(s.tables.empty());
  for (const auto& [name, table] : s.tables)
    for (const auto& row : table.rows)
      for (size_t i = 0; i < table.columns.size(); ++i) {
        const std::string& col = table.columns[i];
        const AnsiString& v = row[i];
        if (col == "PARTICIPANT" || col.find("COMPANYID") != std::string::npos)
          EXPECT_TRUE(known(firms, v)) << name << " " << col << " " << v;
        else if (col == "TRADER" && table.Column("TRADERID") < 0)  // beside TRADERID it is the name
          EXPECT_TRUE(known(traders, v)) << name << " " << col << " " << v;
        else if (col == "BOND_ID")
          EXPECT_TRUE(known(securities, v)) << name << " " << col << " " << v;
        else if (col == "ID" && name != "auctionparticipants")
          EXPECT_TRUE(units.count(v)) << name << " " << col << " " << v;
        else if (col == "ID")  // the traders' list
          EXPECT_TRUE(known(traders, v)) << name << " " << col << " " << v;
      }
  const Table& curb = s.tables.at("curbtrades");
  for (const auto& row : curb.rows) {
    EXPECT_EQ(units[curb.Value(row, "ID")], curb.Value(row, "FIRMID_LOCAL"));
    EXPECT_EQ(units[curb.Value(row, "CUSTOMERID")], curb.Value(row, "FIRM_ID"));
  }
  // TYPE_COMPANY "1" (market maker) exactly for the participants of type M
  auto maker = [&](const AnsiString& id) { return s.FindParticipant(id)->type == "M" ? "1" : "2"; };
  for (const auto& row : curb.rows) EXPECT_EQ(curb.Value(row, "TYPE_COMPANY"), maker(curb.Value(row, "PARTICIPANT")));

  // the pushes, in the layouts of the windows that take them
  for (const PushSource& p : s.pushes) {
    for (const AnsiString& record : p.records) {
      auto f = Split(record, '~');
      if (p.channel == 2006) {  // kind, action, then the 27 quote fields
        ASSERT_EQ(f.size(), 29u) << record;
        EXPECT_TRUE(securities.count(f[2])) << record;
        EXPECT_TRUE(known(firms, f[4]) && known(firms, f[13])) << record;
        EXPECT_TRUE(traders.count(f[20])) << record;
      } else if (p.channel == 2002) {  // the each-deal list
        ASSERT_EQ(f.size(), 14u) << record;
        EXPECT_TRUE(f[0].size() == 6 && digits(f[0], 0)) << record;
        EXPECT_TRUE(securities.count(f[1])) << record;
        EXPECT_TRUE(digits(f[8], 0)) << record;
      } else if (p.channel == 2004) {  // the own-deal list
        ASSERT_EQ(f.size(), 14u) << record;
        EXPECT_TRUE(f[0].size() == 6 && digits(f[0], 0)) << record;
        EXPECT_TRUE(securities.count(f[1])) << record;
        EXPECT_TRUE(f[2] == "B" || f[2] == "S") << record;
        EXPECT_TRUE(firms.count(f[6])) << record;
        EXPECT_TRUE(digits(f[12], 0)) << record;
      }
    }
  }

  // the given initial-data parts
  for (const auto& record : Split(s.initParts.at(5), '^')) EXPECT_TRUE(firms.count(Split(record, '~')[0])) << record;
  for (const auto& code : Split(s.initParts.at(6), '^')) EXPECT_TRUE(securities.count(code)) << code;
  for (const auto& record : Split(s.initParts.at(11), '^')) {
    auto f = Split(record, '~');
    EXPECT_GE(f.size(), 23u) << record;  // the layout of the security list
    EXPECT_TRUE(securities.count(f[0])) << record;
  }
}

TEST(Scenario, BadDataNamesTheFileAndLine) {
  namespace fs = std::filesystem;
  struct Case { const char* file; const char* text; const char* expect; };
  for (const Case& c : {Case{"traders.txt", "u~p~T1~n~Z~P01\nshort~line\n", "traders.txt:2"},
                        Case{"bulletins.txt", "x~G~t~2024-01-02 00:00:00~P\n", "bulletins.txt:1"},
                        Case{"initdata.txt", "5=a|b\n", "initdata.txt:5"},
                        Case{"quotes.txt", "B~A~019001\nI~A~019002~24\xb9\xfa\n", "quotes.txt:2"}}) {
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

// A line of the default scenario broken in one way at a time: the load stops with the file, the
// line and what is wrong, never a line dropped or taken as it stands; a record that two tables
// state must read alike in both, and a contract's side names its own firm and trader.
TEST(Scenario, ABrokenLineOfTheDefaultScenarioIsAStartUpError) {
  namespace fs = std::filesystem;
  struct Case {
    const char *file, *from, *to;  // the first `from` of the file made `to`
    const char *where, *what;      // the error's file:line and a word of its cause
  } cases[] = {
      {"coupons.txt", "019001~2023-03-15~1", "019001~2024-02-30~1", "coupons.txt:4", "value date"},
      {"coupons.txt", "019001~2023-03-15~1", "019001~2023-03-15~3", "coupons.txt:4", "payments"},
      {"securities.txt", "2028-03-15~3.25", "2028-13-15~3.25", "securities.txt:3", "maturity"},
      {"securities.txt", "2028-03-15~3.25", "2028-03-15~abc", "securities.txt:3", "coupon"},
      {"quotes.txt", "~102.0802~09:13:25~", "~abc~09:13:25~", "quotes.txt:", "price"},
      {"quotes.txt", "B~A~019001~24", "B~A~019001~24\nB~A~019001", "quotes.txt:", ""},
      {"deals.txt", "~100.1872~1000~click~", "~abc~1000~click~", "deals.txt:14", "price"},
      {"deals.txt", "~100.1872~1000~click~", "~100.1872~1000~clicked~", "deals.txt:14", "kind"},
      {"deals.txt", "~100.1872~1000~click~~0~~", "~100.1872~1000~click~3~0~~", "deals.txt:14", "settlement place"},
      {"deals.txt", "~100.1872~1000~click~~0~~", "~100.1872~1000~click~~2~~", "deals.txt:14", "settlement speed"},
      {"deals.txt", "~100.1872~1000~click~~0~~", "~100.1872~1000~click~~0~3~", "deals.txt:14", "settlement mode"},
      // a table row short of a field, a holder count of a security the scenario has not
      {"tables/ppbholders.txt", "136001~5", "136001", "ppbholders.txt:2", "1 fields for 2 columns"},
      {"tables/ppbholders.txt", "136001~5", "136009~5", "ppbholders.txt:2", "BONDID 136009 is no security"},
      // a declaration stamped after the trading day, or on it after the scenario's time
      {"tables/combined.txt", "~2024-01-02 09:31:05~", "~2024-01-03 09:31:05~", "combined.txt:2",
       "after the trading day 20240102"},
      {"tables/combined.txt", "~2024-01-02 09:31:05~", "~2024-01-02 11:31:05~", "combined.txt:2",
       "after the scenario's time 113000"},
      {"tables/abstrades.txt", "2024-01-02~50001~", "2024-01-02~50001~~", "abstrades.txt:2", "fields"},
      {"tables/abstrades.txt", "2024-01-02~50001~", "2024-02-30~50001~", "abstrades.txt:2", "ABSCJDATE"},
      {"tables/marketdays.txt", "~019001~", "~019001x~", "marketdays.txt:", "no security"},
      {"traders.txt", "~Z~101~", "~Y~101~", "traders.txt:4", "type"},
      {"traders.txt", "A101000001:11001", "A10100000:11001", "traders.txt:4", "account"},
      {"bulletins.txt", "~2024-01-02 09:00:00~P~", "~2024-13-02 09:00:00~P~", "bulletins.txt:3", "publication"},
      {"initdata.txt", "7=O~5~5~5~~6", "7=O~x~5~5~~6", "initdata.txt:8", "part 7"},
      {"settings.txt", "timeline_ms=3000", "timeline_ms=3s", "settings.txt:", "number"},
      // one custody transfer in its list and its query
      {"tables/trusteeships.txt", "~1000~A101000001~11001~700001~", "~1001~A101000001~11001~700001~",
       "trusteeships.txt:2", "custodytransfers.txt:2"},
      {"tables/custodytransfers.txt", "~Z0000000003~", "~Z000000003~", "trusteeships.txt:4", "ACCOUNT_BANK"},
      {"tables/custodytransfers.txt", "~700003~", "~1003~", "trusteeships.txt:4", "custodytransfers"},
      // a security named in the query otherwise than in the list
      {"tables/custodytransfers.txt", "~24\xb5\xe7\xc1\xa6" "01~500~", "~24\xb5\xe7\xc1\xa6~500~",
       "custodytransfers.txt:3", "BOND_NAME \"24\xb5\xe7\xc1\xa6\")"},
      // a scenario written after the session, or in another state than its initial data's
      {"settings.txt", "trading_time=113000", "trading_time=163000", "settings.txt:6", "not within the session"},
      {"settings.txt", "state=O", "state=S", "settings.txt:20", "initdata.txt's part 7 (O)"},
      {"tables/custodytransfers.txt", "~700001~\xb6\xab\xb7\xbd\xd6\xa4\xc8\xaf\xbd\xbb\xd2\xd7\xc9\xcc~",
       "~700001~\xb6\xab\xb7\xbd\xd6\xa4\xc8\xaf~", "custodytransfers.txt:2", "COMPANY_NAME"},
      // a contract whose buyer is named by the other firm's bank, or by another trader
      {"tables/cdxlifecontracts.txt", "~12001~\xc4\xcf\xc9\xbd\xd2\xf8\xd0\xd0~6222000000000004~",
       "~12001~\xb6\xab\xb7\xbd\xd6\xa4\xc8\xaf\xbd\xbb\xd2\xd7\xc9\xcc~6222000000000004~", "cdxlifecontracts.txt:5",
       "BBANK_NAME"},
      {"tables/cdxcontracts.txt", "2024-01-02~200001~T10201~", "2024-01-02~200001~T10101~", "cdxcontracts.txt:2",
       "BTRADER"},
      // a security's attributes that are not the security's, or list it after the trading day
      {"tables/bondattrs.txt", "019001~100~20230317~20280315~", "019001~100~20230317~20340105~", "bondattrs.txt:2",
       "MATURITYDATE \"20340105\" is not the security's maturity 2028-03-15"},
      {"tables/bondattrs.txt", "~20280313~1~3.25~X~", "~20280313~1~2.50~X~", "bondattrs.txt:2", "INTEREST \"2.50\""},
      {"tables/bondattrs.txt", "019002~100~20230823~", "019002~100~20240105~", "bondattrs.txt:3",
       "LISTINGDATE \"20240105\" is not before the trading day"},
      {"tables/bondattrs.txt", "~20230317~20230315~\xbc", "~20230317~20230316~\xbc", "bondattrs.txt:2",
       "INTERESTGENERATEDATE"},
      // a day's contract whose capital is not the one its lifecycle states
      {"tables/cdxcontracts.txt", "~2026-01-03~2~3000~", "~2026-01-03~2~3500~", "cdxcontracts.txt:3",
       "CAPITAL \"3500\" is not as tables/cdxlifecontracts.txt:4"},
      // a day's contract whose fee is paid otherwise than its lifecycle states
      {"tables/cdxcontracts.txt", "~2000~2~2~120~", "~2000~1~2~120~", "cdxcontracts.txt:2",
       "PAYWAY \"1\" is not as tables/cdxlifecontracts.txt:3"},
      // a trader's accounts otherwise in traders.txt than in his administrator's list
      {"tables/traderpairs.txt", "T10102~11001~A101000001", "T10102~11002~A101000002", "traderpairs.txt:4",
       "T10102: unit 11002 and account A101000002 are none of the trader's accounts in traders.txt:5"},
      {"tables/traderpairs.txt", "T10101~11002~A101000002\n", "", "traders.txt:4",
       "T10101: account A101000002:11002 is in none of his rows of tables/traderpairs.txt (line 2)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + ": " + c.to);
    const std::string dir = testcerts::TempDir("exsim-broken");
    fs::copy(EXSIM_DEFAULT_SCENARIO, dir, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    std::string text;
    {
      std::ifstream in(dir + "/" + c.file, std::ios::binary);
      text.assign(std::istreambuf_iterator<char>(in), {});
    }
    const size_t at = text.find(c.from);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, std::string(c.from).size(), c.to);
    { std::ofstream(dir + "/" + c.file, std::ios::binary) << text; }
    try {
      LoadScenario(dir);
      ADD_FAILURE() << "loaded";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.where), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.what), std::string::npos) << e.what();
    }
    fs::remove_all(dir);
  }
}

// A folder is read once a process for each content of its files: whatever changed in a file is
// read again, however soon, a copy of the same content elsewhere is the scenario of its own
// folder, and each load sets its own calendar and gives its tables generations of their own.
TEST(Scenario, ALoadReadsWhatTheFolderHoldsNow) {
  namespace fs = std::filesystem;
  const std::string dir = (fs::temp_directory_path() / ("exsim-scenario-load-" + std::to_string(::getpid()))).string();
  const std::string other = dir + "-other";
  for (const std::string& d : {dir, other}) {
    fs::remove_all(d);
    fs::copy(EXSIM_DEFAULT_SCENARIO, d, fs::copy_options::recursive);
  }
  const auto edit = [](const std::string& file, const std::string& from, const std::string& to) {
    std::string text;
    {
      std::ifstream in(file, std::ios::binary);
      text.assign(std::istreambuf_iterator<char>(in), {});
    }
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    std::ofstream(file, std::ios::binary) << text;
  };
  long springFestival = 0;
  ASSERT_TRUE(DayNumber("20270210", springFestival));

  const Scenario first = LoadScenario(dir);
  const Scenario copy = LoadScenario(other);
  EXPECT_EQ(copy.folder, other);
  EXPECT_EQ(copy.traders.size(), first.traders.size());
  for (const auto& [name, table] : first.tables)
    EXPECT_NE(copy.tables.at(name).generation, table.generation) << name;

  // the same size, at once: a trader's user renamed and the festival's first day open
  edit(dir + "/traders.txt", "zuser~", "quser~");
  edit(dir + "/calendar.txt", "2027-02-10 closed", "2027-02-10 opened");
  EXPECT_THROW(LoadScenario(dir), std::runtime_error);
  edit(dir + "/calendar.txt", "2027-02-10 opened", "# 2027-02-10 closed");
  const Scenario changed = LoadScenario(dir);
  EXPECT_TRUE(changed.FindTrader("quser"));
  EXPECT_FALSE(changed.FindTrader("zuser"));
  EXPECT_TRUE(IsBusinessDay(springFestival));

  // the copy read again stands as it was read, with its own calendar
  const Scenario again = LoadScenario(other);
  EXPECT_TRUE(again.FindTrader("zuser"));
  EXPECT_FALSE(IsBusinessDay(springFestival));
  for (const auto& [name, table] : copy.tables) EXPECT_NE(again.tables.at(name).generation, table.generation) << name;
  fs::remove_all(dir);
  fs::remove_all(other);
}

namespace {

// A deal of the book as every view of it is made from it.
std::string DealText(const Deal& d) {
  std::ostringstream o;
  o << d.number << '|' << d.day << '|' << d.time << '|' << d.code << '|' << d.product << '|' << d.buyer << '|'
    << d.seller << '|' << d.buyTrader << '|' << d.sellTrader << '|' << d.buyAccount << '|' << d.sellAccount << '|'
    << d.buyUnit << '|' << d.sellUnit << '|' << d.buyOrder << '|' << d.sellOrder << '|' << d.place << '|' << d.speed
    << '|' << d.priceType << '|' << d.settleMode << '|' << d.settleDay << '|' << d.price << '|' << d.interest << '|'
    << d.fullPrice << '|' << d.yield.value_or(-1) << '|' << d.volume << '|' << static_cast<int>(d.kind) << '|'
    << d.buyMemo << '|' << d.sellMemo;
  return o.str();
}

// What two starts of the day hold: the same tables, row for row, and the same book.
void ExpectTheSameDay(Server& a, Server& b) {
  const auto& at = a.scenario().tables;
  const auto& bt = b.scenario().tables;
  std::set<std::string> an, bn;
  for (const auto& [name, table] : at) an.insert(name);
  for (const auto& [name, table] : bt) bn.insert(name);
  EXPECT_EQ(an, bn);
  for (const auto& [name, table] : at) {
    const auto other = bt.find(name);
    if (other == bt.end()) continue;
    EXPECT_EQ(table.columns, other->second.columns) << name;
    const auto& ar = table.rows;
    const auto& br = other->second.rows;
    EXPECT_EQ(ar.size(), br.size()) << name;
    for (size_t i = 0; i < ar.size() && i < br.size(); ++i)
      if (ar[i] != br[i]) {
        ADD_FAILURE() << name << " row " << i << ": " << Join(ar[i], '~') << " against " << Join(br[i], '~');
        break;
      }
  }
  std::vector<std::string> ad, bd;
  for (const Deal& d : a.State().Deals()) ad.push_back(DealText(d));
  for (const Deal& d : b.State().Deals()) bd.push_back(DealText(d));
  EXPECT_EQ(ad, bd);
}

}  // namespace

// An exchange started on a scenario that an exchange of the process started on before (the same
// folder's content, day and start) takes the day as that one stated it, and has what a start
// that states it afresh has: every table row for row and the book's deals, its tables its own.
TEST(Scenario, ALaterStartHasTheDayAFreshStartStates) {
  for (const char* day : {"scenario", "20270108"}) {
    SCOPED_TRACE(day);
    Options o;
    o.date = day;
    o.time = "13:40:00";
    o.scenarioDir = EXSIM_DEFAULT_SCENARIO;
    o.startPushGenerator = false;
    Options whole = o;
    whole.scenarioDir.clear();
    whole.scenario = LoadScenario(EXSIM_DEFAULT_SCENARIO);
    Server fresh(whole);
    EXPECT_FALSE(fresh.State().Restated());
    Server first(o);
    Server later(o);
    EXPECT_TRUE(later.State().Restated());
    ExpectTheSameDay(fresh, later);
    ExpectTheSameDay(fresh, first);
    for (const auto& [name, table] : later.scenario().tables)
      EXPECT_NE(table.generation, first.scenario().tables.at(name).generation) << name;

    // what one start changes stays its own
    later.WithTable("repocontracts", [](Table* t) {
      ASSERT_TRUE(t && !t->rows.empty());
      t->rows.clear();
    });
    Server third(o);
    ExpectTheSameDay(fresh, third);
  }
}
