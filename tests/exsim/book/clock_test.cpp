// The scenario clock: dates moved to the run's day, and the server's date taken from it.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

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
// market (the China interbank calendar), else on the next; within the session from the time it
// starts at, else from the time the scenario is written at (15:30).
TEST(ScenarioClock, ARunTradesOnABusinessDayWithinTheSession) {
  struct Case {
    const char* day;
    const char* time;
    const char* runDay;
    long start;  // seconds since midnight
  } cases[] = {
      {"20261218", "10:15:00", "20261218", 10 * 3600 + 15 * 60},  // a Friday morning
      {"20261218", "090000", "20261218", 9 * 3600},               // the opening, hhmmss
      {"20261218", "01:04:00", "20261218", 15 * 3600 + 30 * 60},  // the night before the session
      {"20261218", "16:30:00", "20261218", 15 * 3600 + 30 * 60},  // the session closed
      {"20261219", "22:00:00", "20261221", 15 * 3600 + 30 * 60},  // a Saturday night: Monday
      {"20261220", "10:00:00", "20261221", 15 * 3600 + 30 * 60},  // a Sunday morning: Monday
      {"20270101", "10:00:00", "20270104", 15 * 3600 + 30 * 60},  // New Year's Day
      {"20231002", "10:00:00", "20231007", 15 * 3600 + 30 * 60},  // the National Day week: the
      {"20231007", "10:00:00", "20231007", 10 * 3600},            // Saturday the market works
      {"scenario", "", "20240102", 15 * 3600 + 30 * 60},          // the scenario's own day and time
      {"scenario", "11:00:00", "20240102", 11 * 3600},
  };
  for (const Case& c : cases) {
    ScenarioClock clock;
    clock.Start("20240102", "153000", c.day, c.time);
    EXPECT_EQ(clock.Today(), c.runDay) << c.day << " " << c.time;
    const long now = SecondsOfDay(clock.Now14().substr(8));
    EXPECT_GE(now, c.start) << c.day << " " << c.time;
    EXPECT_LE(now, c.start + 5) << c.day << " " << c.time;
    long run = 0, scenario = 0;
    DayNumber(c.runDay, run);
    DayNumber("20240102", scenario);
    EXPECT_EQ(clock.Shift(), run - scenario);
  }
  ScenarioClock plain;  // a scenario that names no day nor time keeps its dates, opens at 09:00
  plain.Start("", "", "20261219", "23:00:00");
  EXPECT_EQ(plain.Today(), "20261221");
  EXPECT_EQ(plain.Shift(), 0);
  EXPECT_GE(SecondsOfDay(plain.Now14().substr(8)), 9 * 3600);
  EXPECT_LE(SecondsOfDay(plain.Now14().substr(8)), 9 * 3600 + 5);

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

// The run's clock runs on from its start whatever the machine's clock does, and stays on the
// run's day.
TEST(ScenarioClock, TheClockRunsOnFromItsStart) {
  ScenarioClock clock;
  clock.Start("20240102", "153000", "20250616", "16:29:58");
  const std::string first = clock.Now14();
  EXPECT_EQ(first.substr(0, 8), "20250616");
  // the next second comes, however long the machine takes to show it
  const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (clock.Now14() == first && std::chrono::steady_clock::now() < bound)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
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
