// The scenario clock: dates moved to the run's day, and the server's date taken from it.
#include <gtest/gtest.h>

#include "clock.h"
#include "figures.h"
#include "helpers.h"
#include "post_as.h"

using namespace exsim;

TEST(ScenarioClock, ShiftDatesMovesWholeDatesOnly) {
  struct Case {
    const char* text;
    long days;
    const char* shifted;
  } cases[] = {
      {"2024-01-02", 1, "2024-01-03"},
      {"20240131", 1, "20240201"},
      {"20240228~20230228", 1, "20240229~20230301"},  // a leap year and another
      {"20240102093000", 366, "20250102093000"},     // a clock stamp: its time stays
      {"2024-01-02 10:00:00~20240103~x", -2, "2023-12-31 10:00:00~20240101~x"},
      {"2024010209300~202401020930001", 5, "2024010209300~202401020930001"},  // other lengths: numbers
      {"20000000~20241301~20240230~2024-1-02", 9, "20000000~20241301~20240230~2024-1-02"},  // no dates
      {"A101000001~019001~100.2024~24国债01", 30, "A101000001~019001~100.2024~24国债01"},
      {"20240102093099", 1, "20240102093099"},       // 14 digits without a time of day
      {"x2024-01-02y`2024-01-02*", 1, "x2024-01-03y`2024-01-03*"},
      // a transfer record's day, order time and trade time run together: the day moves
      {"2000000   20240102093000093512T10101", 1, "2000000   20240103093000093512T10101"},
      {"20240102093000096012~20240102250000093512", 1, "20240102093000096012~20240102250000093512"},
      {"A10100000111001019001", 1, "A10100000111001019001"},  // account, unit and code: no date
  };
  for (const Case& c : cases) EXPECT_EQ(ShiftDates(c.text, c.days), c.shifted) << c.text;
}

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

  // in text: the day's dated times, and the undated ones of a record of the day
  const DayTimes at10{written, 10 * 3600};
  struct Text {
    const char* text;
    bool undated;
    const char* moved;
  } texts[] = {
      {"2024-01-02 12:15:00~x", false, "2024-01-02 09:30:00~x"},
      {"2024-01-03 12:15:00", true, "2024-01-03 12:15:00"},   // another day's
      {"20240102121500~20240103121500", false, "20240102093000~20240103121500"},
      {"20240102121500121500", false, "20240102093000093000"},  // a transfer record's two times
      {"12:15:00~13:00", false, "12:15:00~13:00"},            // undated: only in a record of the day
      {"12:15:00~13:00", true, "09:30:00~13:00"},
      {"B~A~019001~12:15:00~~100.1", true, "B~A~019001~09:30:00~~100.1"},
      {"12:15:00:00~1:12:15:00", true, "12:15:00:00~1:12:15:00"},  // no time standing alone
      {"300002~121500", true, "300002~121500"},               // six digits alone: a number
  };
  for (const Text& t : texts) EXPECT_EQ(ShiftTimes(t.text, "20240102", at10, t.undated), t.moved) << t.text;
}

TEST(ScenarioClock, RunDayAndShift) {
  ScenarioClock pinned;
  pinned.Set("20240102", "20250615");
  EXPECT_EQ(pinned.Today(), "20250615");
  EXPECT_EQ(pinned.TodayIso(), "2025-06-15");
  EXPECT_EQ(pinned.DayIso(1), "2025-06-16");
  EXPECT_EQ(pinned.Shift(), 530);
  EXPECT_EQ(pinned.Now14().substr(0, 8), "20250615");

  ScenarioClock own;
  own.Set("20240102", "scenario");
  EXPECT_EQ(own.Today(), "20240102");
  EXPECT_EQ(own.Shift(), 0);
  own.Fix("20240105101500");
  EXPECT_EQ(own.NowIso(), "2024-01-05 10:15:00");

  ScenarioClock unnamed;  // a scenario that names no day keeps its dates on any day
  unnamed.Set("", "20250615");
  EXPECT_EQ(unnamed.Shift(), 0);
  EXPECT_EQ(unnamed.Today(), "20250615");

  ScenarioClock bad;
  EXPECT_THROW(bad.Set("20240102", "2025-06-15"), std::invalid_argument);
  EXPECT_THROW(bad.Set("2024", ""), std::invalid_argument);
  EXPECT_THROW(bad.StartAt("1530"), std::invalid_argument);
  EXPECT_THROW(bad.StartAt("256000"), std::invalid_argument);
}

// A run started at a time of day runs on from it, whatever the machine's time; at the
// scenario's own day it starts at the time the scenario is written at, so that its times stand
// as written.
TEST(ScenarioClock, ARunStartsAtTheTimeOfDayAskedFor) {
  auto timeOf = [](const ScenarioClock& c) { return SecondsOfDay(c.Now14().substr(8)); };
  ScenarioClock clock;
  clock.Set("20240102", "20250615");
  clock.StartAt("153000");
  const long start = timeOf(clock);
  EXPECT_GE(start, 15 * 3600 + 30 * 60);
  EXPECT_LE(start, 15 * 3600 + 30 * 60 + 5);
  EXPECT_EQ(clock.Today(), "20250615");

  Options o;
  o.scenarioDir = EXSIM_DEFAULT_SCENARIO;
  o.date = "scenario";
  Server sim(o);
  const long written = SecondsOfDay(sim.scenario().tradingTime);
  ASSERT_GT(written, 0);
  EXPECT_GE(SecondsOfDay(sim.Clock().Now14().substr(8)), written);
  EXPECT_LE(SecondsOfDay(sim.Clock().Now14().substr(8)), written + 5);
}

// A run on a day of its own: the login, the initial data and the scenario's rows speak of it.
class ClockRunTest : public ExsimTest {
  std::string RunDay() const override { return "20250615"; }
};

TEST_F(ClockRunTest, TheServersDateIsTheRunsDay) {
  const AnsiString login = Login("zuser", kZpassMd5);
  EXPECT_NE(login.find("SysDate=\"2025-06-15\""), std::string::npos) << login;
  const AnsiString init = Text(Post("zori/common/InitData.zq", "0"));
  const std::vector<std::string> parts = Split(init, '|');
  ASSERT_GT(parts.size(), 14u);
  EXPECT_EQ(parts[13], "2025-06-15~2025-06-16");  // the settlement dates of T+0 and T+1
  // a row the scenario dates on its own day (2024-01-02) is dated the run's day
  const Table t = server->GetTable("repodeals");
  bool today = false;
  for (const auto& row : t.rows)
    for (const auto& v : row) today = today || v.rfind("2025-06-15", 0) == 0 || v.rfind("20250615", 0) == 0;
  EXPECT_TRUE(today);
}

// The transfer data of the day on any day: one record of each of the firm's deals of the day,
// 188 bytes as the terminal stores them, each dated the run's day (bytes 21 to 28) with its
// order and trade times (the deal's, without order numbers) and one of the firm's traders.
TEST(ScenarioClock, TheTransferDataIsDatedTheRunsDay) {
  for (const char* day : {"20250615", "20261231"}) {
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
