// The scenario clock: dates moved to the run's day, and the server's date taken from it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "clock.h"
#include "figures.h"
#include "helpers.h"
#include "post_as.h"

using namespace exsim;

// A scenario written at 15:30 of its day: a run that starts later keeps its times; one that
// starts at 10:00 squeezes those after the opening in order into the hour before its start; one
// that starts before the opening squeezes the whole day before it.
TEST(ScenarioClock, TheDaysTimesComeBeforeTheRunsStart) {
  const long written = 15 * 3600 + 30 * 60;
  struct Case {
    long now;
    const char* time;
    const char* moved;
  } cases[] = {
      {16 * 3600, "15:22:15", "15:22:15"},  // started after it: as written
      {10 * 3600, "08:30:00", "08:30:00"},  // before the opening: kept
      {10 * 3600, "09:00:00", "09:00:00"},
      {10 * 3600, "12:15:00", "09:30:00"},  // halfway to 15:30, halfway to 10:00
      {10 * 3600, "152215", "095848"},      // hhmmss stays hhmmss
      {10 * 3600, "15:30:00", "10:00:00"},
      {10 * 3600, "16:00:00", "10:00:00"},  // later than the scenario's time: at the start
      {3 * 3600, "09:00:00", "01:44:30"},   // before the opening: the whole day squeezed
      {3 * 3600, "15:30:00", "03:00:00"},
      {10 * 3600, "25:00:00", "25:00:00"},  // no time of day
  };
  for (const Case& c : cases) EXPECT_EQ((DayTimes{written, c.now}.Move(std::string(c.time))), c.moved) << c.time;
  EXPECT_EQ((DayTimes{-1, 3600}.Move(std::string("15:22:15"))), "15:22:15");  // a scenario without its time

}

// Whenever it starts, a run trades: on the day it starts when that is a business day of the
// market (the China interbank calendar), else on the next. Its clock starts at the time given,
// whatever it is: one outside the session (09:00:00 to 16:30:00) or in its midday break (12:00:00
// to 13:30:00) starts a closed market. Given none, on a day that is not the machine's, it starts
// where the afternoon lies ahead: at 13:30:00, or at the scenario's later time with two hours of
// the session ahead at the least.
TEST(ScenarioClock, ARunTradesOnABusinessDayAtTheTimeItIsGiven) {
  struct Case {
    const char* day;
    const char* time;
    const char* written;  // the scenario's time
    const char* runDay;
    long start;  // seconds since midnight
    bool open;
  } cases[] = {
      {"20261218", "10:15:00", "113000", "20261218", 10 * 3600 + 15 * 60, true},  // a Friday morning
      {"20261218", "090000", "113000", "20261218", 9 * 3600, true},               // the opening, hhmmss
      {"20261218", "01:04:00", "113000", "20261218", 3840, false},                // the night before the session
      {"20261218", "16:29:50", "113000", "20261218", 16 * 3600 + 29 * 60 + 50, true},
      {"20261218", "16:30:00", "113000", "20261218", 16 * 3600 + 30 * 60, false},  // the session closed
      {"20261218", "11:59:00", "113000", "20261218", 11 * 3600 + 59 * 60, true},   // the morning's end
      {"20261218", "12:00:00", "113000", "20261218", 12 * 3600, false},            // the midday break
      {"20261218", "13:29:00", "113000", "20261218", 13 * 3600 + 29 * 60, false},
      {"20261218", "13:30:00", "113000", "20261218", 13 * 3600 + 30 * 60, true},   // the afternoon
      {"20261219", "22:00:00", "113000", "20261221", 22 * 3600, false},  // a Saturday night: Monday's
      {"20261220", "10:00:00", "113000", "20261221", 10 * 3600, true},   // a Sunday morning: Monday
      {"20270101", "10:00:00", "113000", "20270104", 10 * 3600, true},   // New Year's Day
      {"20231002", "10:00:00", "113000", "20231007", 10 * 3600, true},   // the National Day week: the
      {"20231007", "10:00:00", "113000", "20231007", 10 * 3600, true},   // Saturday the market works
      {"scenario", "", "113000", "20240102", 13 * 3600 + 30 * 60, true},  // the scenario's own day: the afternoon
      {"scenario", "11:00:00", "113000", "20240102", 11 * 3600, true},
      {"scenario", "02:00:00", "113000", "20240102", 2 * 3600, false},
      {"20250616", "", "100000", "20250616", 13 * 3600 + 30 * 60, true},  // no time: the afternoon's opening
      {"20250614", "", "100000", "20250616", 13 * 3600 + 30 * 60, true},  // a Saturday: Monday's
      {"20250616", "", "141500", "20250616", 14 * 3600 + 15 * 60, true},  // after the scenario's business
      {"20250616", "", "153000", "20250616", 14 * 3600 + 30 * 60, true},  // two hours ahead at least
      {"scenario", "", "153000", "20240102", 14 * 3600 + 30 * 60, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.day) + " " + c.time + " written " + c.written);
    ScenarioClock clock;
    clock.Start("20240102", c.written, c.day, c.time);
    EXPECT_EQ(clock.Today(), c.runDay);
    const long now = SecondsOfDay(clock.Now14().substr(8));
    EXPECT_GE(now, c.start);
    EXPECT_LE(now, c.start + 5);
    EXPECT_EQ(clock.StartSeconds(), c.start);
    // a test's second may cross 16:30:00 from 16:29:50 at the most: it is still open at its start
    if (c.start < 16 * 3600 + 29 * 60) EXPECT_EQ(clock.SessionOpen(), c.open);
    long run = 0, scenario = 0;
    DayNumber(c.runDay, run);
    DayNumber("20240102", scenario);
    EXPECT_EQ(clock.Shift(), run - scenario);
  }
  ScenarioClock plain;  // a scenario that names no day nor time keeps its dates, the afternoon ahead
  plain.Start("", "", "20261219", "");
  EXPECT_EQ(plain.Today(), "20261221");
  EXPECT_EQ(plain.Shift(), 0);
  EXPECT_GE(SecondsOfDay(plain.Now14().substr(8)), kBreakEnds);
  EXPECT_LE(SecondsOfDay(plain.Now14().substr(8)), kBreakEnds + 5);

  ScenarioClock pinned;
  pinned.Start("20240102", "153000", "20261231", "10:00:00");
  EXPECT_EQ(pinned.DayIso(0), "2026-12-31");
  EXPECT_EQ(pinned.DayIso(1), "2027-01-04");  // T+1 over New Year's Day and the weekend
  pinned.Fix("20261231101500");
  EXPECT_EQ(pinned.NowIso(), "2026-12-31 10:15:00");

  ScenarioClock bad;
  EXPECT_THROW(bad.Start("20240102", "153000", "2025-06-16", ""), std::invalid_argument);
  EXPECT_THROW(bad.Start("2024", "", "", ""), std::invalid_argument);
  EXPECT_THROW(bad.Start("20240102", "153000", "20250616", "25:00:00"), std::invalid_argument);
  EXPECT_THROW(bad.StartAt("1530"), std::invalid_argument);
  EXPECT_THROW(bad.StartAt("256000"), std::invalid_argument);
}

// The market's days are the scenario's: its calendar.txt adds the closed weekdays and the
// weekend days the market works, as published for 2024 to 2026 and provisionally for 2027, to
// the library's calendar, which knows none of them; every count of business days and a run's
// day follow them.
TEST(MarketCalendar, TheScenariosMarketDaysAreTheCalendars) {
  auto day = [](const char* yyyymmdd) {
    long n = 0;
    EXPECT_TRUE(DayNumber(yyyymmdd, n)) << yyyymmdd;
    return n;
  };
  SetMarketDays({});  // the library's calendar alone
  EXPECT_TRUE(IsBusinessDay(day("20240212")));
  EXPECT_TRUE(IsBusinessDay(day("20270208")));
  EXPECT_FALSE(IsBusinessDay(day("20240204")));

  LoadScenario(EXSIM_DEFAULT_SCENARIO);
  struct Case {
    const char* day;
    bool business;
  } cases[] = {
      {"20240101", false}, {"20240204", true},  {"20240209", true},  {"20240212", false}, {"20240216", false},
      {"20240218", true},  {"20240404", false}, {"20240501", false}, {"20240511", true},  {"20240610", false},
      {"20240914", true},  {"20240917", false}, {"20241007", false}, {"20241012", true},  {"20241013", false},
      {"20250126", true},  {"20250128", false}, {"20250204", false}, {"20250208", true},  {"20250505", false},
      {"20250602", false}, {"20250928", true},  {"20251006", false}, {"20251008", false}, {"20251011", true},
      {"20251009", true},  {"20260102", false}, {"20260104", true},  {"20260214", true},  {"20260223", false},
      {"20260224", true},  {"20260228", true},  {"20260406", false}, {"20260504", false}, {"20260505", false},
      {"20260509", true},  {"20260619", false}, {"20260920", true},  {"20260925", false}, {"20261007", false},
      {"20261010", true},  {"20261228", true},  {"20261231", true},
      // 2027, provisional
      {"20270101", false}, {"20270104", true},  {"20270131", true},  {"20270205", false}, {"20270208", false},
      {"20270212", false}, {"20270215", true},  {"20270220", true},  {"20270405", false}, {"20270503", false},
      {"20270504", false}, {"20270505", true},  {"20270609", false}, {"20270915", false}, {"20270926", true},
      {"20271001", false}, {"20271007", false}, {"20271008", true},  {"20271009", true},  {"20271010", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsBusinessDay(day(c.day)), c.business) << c.day;
  // counts and moves over the closed days
  EXPECT_EQ(DayText(NextBusinessDay(day("20270208"))), "20270215");
  EXPECT_EQ(DayText(NextBusinessDay(day("20270101"))), "20270104");
  EXPECT_EQ(DayText(MoveBusinessDays(day("20270204"), 1)), "20270215");
  EXPECT_EQ(DayText(MoveBusinessDays(day("20260930"), 1)), "20261008");
  EXPECT_EQ(DayText(MoveBusinessDays(day("20240202"), 1)), "20240204");  // the Sunday it works
  EXPECT_EQ(BusinessDaysBetween(day("20260213"), day("20260224")), 2);   // 02-14 and 02-24
  // a run started on a closed weekday trades on the next business day
  for (const auto& [start, runDay] : {std::pair{"20270208", "20270215"}, std::pair{"20260504", "20260506"},
                                      std::pair{"20251001", "20251009"}, std::pair{"20270131", "20270131"}}) {
    ScenarioClock clock;
    clock.Start("20240102", "113000", start, "10:00:00");
    EXPECT_EQ(clock.Today(), runDay) << start;
  }
}

// A line of the market's days that is no such day stops the start with its file and line.
TEST(MarketCalendar, AWrongLineNamesTheFileAndLine) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("calendar-" + std::to_string(::getpid()));
  struct Case {
    const char* line;
    const char* cause;
  } cases[] = {
      {"2027-02-06 closed", "Saturday or Sunday"},
      {"2027-02-08 open", "weekday"},
      {"2027-02-30 closed", "yyyy-mm-dd"},
      {"2027-02-08 shut", "closed or open"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(dir);
    std::filesystem::copy(EXSIM_DEFAULT_SCENARIO, dir, std::filesystem::copy_options::recursive);
    {
      std::ofstream out(dir / "calendar.txt", std::ios::app);
      out << c.line << "\n";
    }
    try {
      LoadScenario(dir.string());
      ADD_FAILURE() << c.line << " was taken";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find("calendar.txt:"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.cause), std::string::npos) << e.what();
    }
  }
  std::filesystem::remove_all(dir);
  LoadScenario(EXSIM_DEFAULT_SCENARIO);  // the calendar as the next test finds it
}

// The run's clock runs on from its start whatever the machine's clock does, and stays on the
// run's day.
TEST(ScenarioClock, TheClockRunsOnFromItsStart) {
  ScenarioClock clock;
  clock.Start("20240102", "153000", "20250616", "16:29:58");
  const std::string first = clock.Now14();
  EXPECT_EQ(first.substr(0, 8), "20250616");
  // the next second comes, however long the machine takes to show it
  testwait::UntilPausing([&] { return clock.Now14() != first; });
  EXPECT_GT(clock.Now14(), first);
  EXPECT_EQ(clock.Now14().substr(0, 8), "20250616");
}

// A run on a day of its own: the login, the initial data and the scenario's rows speak of it.
class ClockRunTest : public ExsimTest {
  std::string RunDay() const override { return "20250616"; }
};

TEST_F(ClockRunTest, TheServersDateIsTheRunsDay) {
  const AnsiString login = Login("zuser", kZpassMd5);
  EXPECT_NE(login.find("SysDate=\"2025-06-16\""), std::string::npos) << login;
  const AnsiString init = Text(Post("zori/common/InitData.zq", "0"));
  const std::vector<std::string> parts = Split(init, '|');
  ASSERT_GT(parts.size(), 14u);
  EXPECT_EQ(parts[13], "2025-06-16~2025-06-17");  // the settlement dates of T+0 and T+1
  // a row the scenario dates on its own day (2024-01-02) is dated the run's day
  const Table t = server->GetTable("repodeals");
  bool today = false;
  for (const auto& row : t.rows)
    for (const auto& v : row) today = today || v.rfind("2025-06-16", 0) == 0 || v.rfind("20250616", 0) == 0;
  EXPECT_TRUE(today);
}

// The transfer data of the day on any day: one record of each of the firm's deals of the day,
// 188 bytes as the terminal stores them, each dated the run's day (bytes 21 to 28) with its
// order and trade times (the deal's, without order numbers) and one of the firm's traders.
TEST(ScenarioClock, TheTransferDataIsDatedTheRunsDay) {
  for (const char* day : {"20250616", "20261231"}) {
    SCOPED_TRACE(day);
    exsim::Options o;
    o.date = day;
    o.scenarioDir = EXSIM_DEFAULT_SCENARIO;
    o.startPushGenerator = false;
    exsim::Server server(o);
    server.Start();
    const exsim::AnsiString reply =
        PostAs(server, server.OpenSession("zuser"), "3058101", "3058101", "/zori/logic/quote/ExportTransfer.zq");
    const std::vector<std::string> records = Split(reply, '^');
    size_t dealt = 0;
    for (const exsim::ScenarioDeal& d : server.scenario().deals) dealt += (d.buyer == "101") + (d.seller == "101");
    ASSERT_GT(dealt, 0u);
    ASSERT_EQ(records.size(), dealt) << reply;
    for (const std::string& r : records) {
      ASSERT_EQ(r.size(), 188u) << r;
      EXPECT_EQ(r.substr(21, 8), day) << r;
      EXPECT_EQ(r.substr(29, 6), r.substr(35, 6)) << r;
      EXPECT_EQ(r.substr(41, 4), "T101") << r;
    }
    server.Stop();
  }
}

TEST(Figures, RoundHalfAwayFromZeroOnTheWrittenDecimal) {
  struct Case {
    double v;
    int decimals;
    const char* text;
  } cases[] = {
      {2.675, 2, "2.68"},      // 2.67499999... in binary
      {-2.675, 2, "-2.68"},
      {0.125, 2, "0.13"},      // exact in binary: half, away from zero
      {1000498.625, 2, "1000498.63"},
      {-0.0001, 2, "0.00"},    // no negative zero
      {100.0, 4, "100.0000"},
      {3.24369999, 4, "3.2437"},
      {1e6, 0, "1000000"},
  };
  for (const Case& c : cases) EXPECT_EQ(figure::Fixed(c.v, c.decimals), c.text) << c.v;
  EXPECT_EQ(figure::TenThousands(414974.4, 4), "41.4974");
  long day = 0;
  ASSERT_TRUE(DayNumber("20261217", day));
  EXPECT_EQ(figure::Day(day), "20261217");
  EXPECT_EQ(figure::IsoDay(day), "2026-12-17");
  EXPECT_EQ(figure::Clock("20261217093005"), "09:30:05");
  EXPECT_EQ(figure::Clock("093005"), "09:30:05");
}
