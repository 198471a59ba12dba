// The scenario's deals of the day are deals of the exchange's book: each one is read back in
// every view of both firms that dealt it, as a terminal that logs in gets them, and compared
// with what the scenario states and the formulas (the ledger check); the market's day is theirs;
// a security has one accrued interest and one yield per settlement day in every view, the
// reference data and the yield query; and nothing a login gets is stamped after the clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "exsim.h"
#include "figures.h"
#include "ledger.h"
#include "other_trader.h"
#include "post_as.h"

using namespace exsim;

namespace {

// The options of a server of the default scenario on a Friday, so that a deal settled T+1
// settles on the Monday; its market timeline off.
Options OnAFriday() {
  Options o;
  o.date = "20261218";
  o.scenarioDir = EXSIM_DEFAULT_SCENARIO;
  o.startPushGenerator = false;
  return o;
}

std::string Fixed4(const std::string& text) { return figure::Price(std::atof(text.c_str())); }

TEST(DayDeals, EveryScenarioDealIsOneDealInEveryViewOfBothFirms) {
  Server sim(OnAFriday());
  sim.Start();
  const std::vector<ScenarioDeal>& deals = sim.scenario().deals;
  ASSERT_GE(deals.size(), 20u);
  // a trader of each firm that dealt, logged in as his terminal logs in
  std::map<std::string, OtherTrader> firms;
  for (const ScenarioDeal& d : deals)
    for (const AnsiString& firm : {d.buyer, d.seller})
      if (!firms.count(firm))
        for (const Trader& t : sim.scenario().traders)
          if (t.participant == firm && !t.answers && !firms.count(firm)) firms.emplace(firm, OtherTrader::LogIn(sim, t));
  OtherTrader& anyone = firms.begin()->second;
  ASSERT_FALSE(anyone.WaitFor(2002, [](const std::string&) { return true; }).empty());

  const std::string today = sim.Clock().Today();
  std::map<std::pair<std::string, std::string>, std::set<std::string>> interests;  // security, settlement day
  std::map<std::string, std::set<std::string>> yields;                             // + price
  std::set<std::string> numbers;
  for (const ScenarioDeal& d : deals) {
    SCOPED_TRACE(d.time + " " + d.code + " " + d.buyer + "<" + d.seller);
    const ledger::Dealt x = ledger::Stated(sim, d);
    // the deal in the market's deals a login gets: at its time, price and volume
    std::string number;
    for (const std::string& r : anyone.Seen(2002)) {
      const auto f = Split(r, '~');
      if (f.size() == 14 && f[0] == d.time && f[1] == d.code && f[3] == figure::Price(d.price) &&
          f[6] == std::to_string(d.volume) && !numbers.count(f[8]))
        number = f[8];
    }
    ASSERT_FALSE(number.empty());
    numbers.insert(number);
    const ledger::Views v = ledger::Read(sim, x, number, firms.at(d.buyer), firms.at(d.seller));
    EXPECT_EQ(ledger::Check(v, x), std::vector<std::string>{});
    // its accrued interest and yield, as each view writes them
    const std::string settles = x.settleDate, priced = d.code + " " + settles + " " + figure::Price(d.price);
    auto note = [&](const std::string& interest, const std::string& yield) {
      interests[{d.code, settles}].insert(Fixed4(interest));
      yields[priced].insert(yield);
    };
    if (v.market.size() == 14) note(v.market[11], v.market[5]);
    for (const ledger::SideViews* s : {&v.buy, &v.sell}) {
      if (s->own.size() == 14) note(s->own[9], s->own[8]);
      if (s->detail.size() == 29) note(s->detail[10], s->detail[9]);
      if (s->settled.size() == 28) note(s->settled[10], s->settled[9]);
      if (s->statement.size() == 18) yields[priced].insert(s->statement[7]);
      if (s->transfer.size() == 188)
        note(exsim::Trim(s->transfer.substr(121, 12)), exsim::Trim(s->transfer.substr(177, 10)));
    }
    // the yield query for the price at the deal's speed
    const AnsiString answer = anyone.Query("3068" + d.code + x.speed + figure::Price(d.price));
    if (x.schedule.coupon > 0) yields[priced].insert(answer);
  }
  // the reference accrued interest of the security list at T+0 and T+1 (items 18 and 19, at 100)
  const std::vector<std::string> parts = Split(PostAs(sim, anyone.Sid(), "", "0", "/zori/common/InitData.zq"), '|');
  ASSERT_GT(parts.size(), 9u);
  for (const std::string& r : Split(parts[9], '^')) {
    const auto f = Split(r, '~');
    for (const int speed : {0, 1})
      if (f.size() > 18u && interests.count({f[0], ledger::BusinessDaysAfter(today, speed)}))
        interests[{f[0], ledger::BusinessDaysAfter(today, speed)}].insert(Fixed4(f[17 + speed]));
  }
  for (const auto& [at, seen] : interests)
    EXPECT_EQ(seen.size(), 1u) << at.first << " settled " << at.second << ": " << ::testing::PrintToString(seen);
  for (const auto& [at, seen] : yields) EXPECT_EQ(seen.size(), 1u) << at << ": " << ::testing::PrintToString(seen);

  // the market's day of each security: its deals of the day in the market information (open,
  // high, low, latest, volume, amount in ten thousands, deals) and in the day's deals download
  std::map<std::string, std::vector<const ScenarioDeal*>> bySecurity;
  for (const ScenarioDeal& d : deals) bySecurity[d.code].push_back(&d);
  for (auto& [code, day] : bySecurity) {
    SCOPED_TRACE(code);
    std::stable_sort(day.begin(), day.end(), [](const auto* a, const auto* b) { return a->time < b->time; });
    double high = 0, low = 1e9, amount = 0;
    long long volume = 0;
    const bool units = ledger::Units(sim, day.front()->code);
    for (const ScenarioDeal* d : day) {
      high = std::max(high, d->price), low = std::min(low, d->price);
      volume += d->volume;
      amount += d->price * static_cast<double>(d->volume) * (units ? 0.0001 : 0.001);
    }
    std::vector<std::string> info;
    for (const std::string& r : anyone.Seen(2001))
      if (const auto f = Split(r, '~'); f.size() == 26 && f[0] == code) info = f;
    ASSERT_EQ(info.size(), 26u);
    EXPECT_EQ(info[5] + " " + info[6] + " " + info[7] + " " + info[8],
              figure::Price(day.front()->price) + " " + figure::Price(high) + " " + figure::Price(low) + " " +
                  figure::Price(day.back()->price));
    EXPECT_EQ(info[10] + " " + info[12], std::to_string(volume) + " " + std::to_string(day.size()));
    EXPECT_NEAR(std::atof(info[11].c_str()), amount, 0.00006 * static_cast<double>(day.size()));
    const std::string request = "3071" + code + today;
    const AnsiString download = PostAs(sim, anyone.Sid(), request.c_str(), request, "/zori/logic/quote/ExportTransfer.zq");
    std::vector<std::string> listed;
    for (const std::string& r : Split(download, '^')) listed.push_back(Split(r, '~').size() == 9 ? Split(r, '~')[3] : r);
    std::vector<std::string> dealt;
    for (const ScenarioDeal* d : day) dealt.push_back(figure::Price(d->price));
    EXPECT_EQ(listed, dealt);
  }
  sim.Stop();
}

// Every security's history ends where its day begins: the first deal of the day stands within a
// tenth of a percent of the history's last close, the previous close every view shows.
TEST(DayDeals, EverySecuritysHistoryEndsWhereItsDayBegins) {
  Server sim(OnAFriday());
  sim.Start();
  std::map<std::string, const ScenarioDeal*> first;
  for (const ScenarioDeal& d : sim.scenario().deals)
    if (auto& f = first[d.code]; !f || d.time < f->time) f = &d;
  ASSERT_FALSE(first.empty());
  for (const auto& [code, d] : first) {
    const double close = sim.State().PreviousClose(code);
    EXPECT_NEAR(d->price / close, 1.0, 0.001) << code << " opens at " << d->price << " after a close of " << close;
  }
  sim.Stop();
}

// A deal's number names one deal: each connect deal the scenario states stands in the book once,
// under the number both firms' rows give it, and no other deal of the book (its market deals, its
// auction awards) bears that number.
TEST(DayDeals, NoTwoDealsShareANumber) {
  Server sim(OnAFriday());
  sim.Start();
  std::map<std::string, int> book;
  for (const Deal& d : sim.State().Deals()) EXPECT_EQ(++book[Trim(d.number)], 1) << d.number;
  const Table connect = sim.GetTable("otodealdetails");
  ASSERT_FALSE(connect.rows.empty());
  std::set<std::string> stated;
  for (const auto& row : connect.rows) stated.insert(Trim(connect.Value(row, "NO")));
  EXPECT_EQ(connect.rows.size(), 2 * stated.size());
  for (const std::string& number : stated) EXPECT_EQ(book[number], 1) << number;
  sim.Stop();
}

// Started at any time of the day before the scenario's own (here its end), a run has the day's
// business of the scenario before its clock, in the order it was dealt: the market's and the
// firm's deals, the boards' quotes, the tri-party deals and RFQs a login gets, and every time of
// the day in the tables. Started without a time outside the session (a Saturday, the scenario's
// own day), it starts early in the session with five hours of it ahead at the least.
TEST(DayDeals, NothingALoginGetsIsStampedAfterTheClock) {
  struct Run {
    const char *name, *written, *day, *time;
  } runs[] = {
      {"an afternoon run of a day written to its end", "235959", "20261218", "160000"},
      {"a run started on a Saturday", "", "20261219", ""},
      {"a run of the scenario's own day", "", "scenario", ""},
  };
  for (const Run& run : runs) {
  SCOPED_TRACE(run.name);
  Options o = OnAFriday();
  Scenario s = LoadScenario(EXSIM_DEFAULT_SCENARIO);
  if (*run.written) s.tradingTime = run.written;
  o.date = run.day;
  o.time = run.time;
  o.scenarioDir.clear();
  o.scenario = s;
  Server sim(o);
  sim.Start();
  if (!*run.time) {
    EXPECT_TRUE(sim.Clock().SessionOpen());
    // the afternoon ahead of it, without a break
    EXPECT_GE(SecondsOfDay(sim.Clock().Now14().substr(8)), kBreakEnds);
    EXPECT_GE(kSessionCloses - SecondsOfDay(sim.Clock().Now14().substr(8)), 2 * 3600 - 5);
  }
  OtherTrader z = OtherTrader::LogIn(sim, *sim.scenario().FindTrader("zuser"));
  ASSERT_FALSE(z.WaitFor(2004, [](const std::string&) { return true; }).empty());
  const std::string now = sim.Clock().Now14().substr(8, 6);
  auto hhmmss = [](std::string t) {
    t.erase(std::remove(t.begin(), t.end(), ':'), t.end());
    return t;
  };
  struct Stamp {
    int channel;
    size_t fields, at;  // the records' field count and the time's position
  } stamps[] = {{2002, 14, 0}, {2004, 14, 0}, {2006, 29, 8}, {2006, 29, 9}, {2023, 8, 0}};
  for (const Stamp& st : stamps) {
    int checked = 0;
    for (const std::string& r : z.Seen(st.channel)) {
      const auto f = Split(r, '~');
      if (f.size() != st.fields || f[st.at].empty()) continue;
      ++checked;
      EXPECT_LE(hhmmss(f[st.at]), now) << st.channel << ": " << r;
    }
    EXPECT_GT(checked, 0) << st.channel;
  }
  // the deals in the order they were dealt: by time as their numbers go
  std::vector<std::string> times;
  for (const std::string& r : z.Seen(2002)) times.push_back(Split(r, '~')[0]);
  EXPECT_TRUE(std::is_sorted(times.begin(), times.end()));
  // the RFQs waiting for the firm (2007 "S" and "R" records, hhmmss at 8)
  for (const std::string& r : z.Seen(2007))
    if (const auto f = Split(r, '~'); f.size() > 12 && (f[0] == "S" || f[0] == "R") && f[1] == "A")
      EXPECT_LE(f[8], now) << r;
  // every dated time of the day, and every time of a row of the day, in the tables
  const std::string day = sim.Clock().Today(), iso = sim.Clock().TodayIso();
  for (const auto& [name, table] : sim.scenario().tables) {
    // the columns that date a row's business (of the kinds day and stamp)
    std::vector<int> dating;
    for (const DateField& f : sim.scenario().dateFields)
      if (f.file == "tables/" + name + ".txt" && (f.kind == "day" || f.kind == "stamp") && table.Column(f.field) >= 0)
        dating.push_back(table.Column(f.field));
    for (const auto& row : table.rows) {
      const bool ofDay = std::any_of(dating.begin(), dating.end(), [&](int c) {
        const std::string v = Trim(row[static_cast<size_t>(c)]);
        return v.substr(0, 8) == day || v.substr(0, 10) == iso;
      });
      for (const AnsiString& v : row) {
        const std::string t = Trim(v);
        if (t.size() == 19 && t.substr(0, 10) == iso) EXPECT_LE(hhmmss(t.substr(11)), now) << name << ": " << t;
        if (t.size() == 14 && t.substr(0, 8) == day) EXPECT_LE(t.substr(8), now) << name << ": " << t;
        if (ofDay && t.size() == 8 && t[2] == ':' && t[5] == ':') EXPECT_LE(hhmmss(t), now) << name << ": " << t;
      }
    }
  }
  sim.Stop();
  }
}

}  // namespace
