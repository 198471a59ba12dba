// The scenario clock. A scenario is written for one trading day (settings.txt `trading_day`) at
// a time of it (`trading_time`): its business of the day stands before that time. A run takes
// place on a trading day of its own: the day it starts on when that is a business day of the
// market, else the next business day. Its clock runs in real time from its start: at the time
// it is given; else, on the machine's own business day within the session, at the machine's
// time; else at the afternoon's opening (13:30:00) or, for a scenario written later, at the
// scenario's time with two hours of the session ahead at the least (kLatestStart), so that a
// trader has hours of trading without a break. The session opens at 09:00:00, breaks from
// 12:00:00 to 13:30:00 and closes at 16:30:00; a run started outside it (a time given before
// the opening, in the break or after the close) starts a closed market, which opens at the
// opening or at the break's end.
// The scenario's dates are moved to the run's day by their kind when the scenario is loaded
// (scenario.h), so that the rows the scenario dates on its day are the run's, and the server's
// date (login, initial data, clock pushes, every record a run makes) is the run's day.
//
// A run that starts in the session earlier than the scenario's time has the day's times of the
// scenario moved before its start (DayTimes), so that nothing of the day is stamped later than
// the run's clock and the day's earlier business comes before it.
#pragma once

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace exsim {

// Days since 1970-01-01 of a yyyymmdd text; false when it is no calendar date of the years
// 1990 to 2099.
bool DayNumber(const std::string& yyyymmdd, long& day);
// The yyyymmdd text of a day number.
std::string DayText(long day);

// The market's business days (calendar.cpp): the China interbank market's calendar, its
// weekends, public holidays and the weekend days it works.
bool IsBusinessDay(long day);
// A day the market keeps otherwise than its weekday says: a weekday it is closed on (open
// false), or a Saturday or Sunday it works (open true).
struct MarketDay {
  long day = 0;
  bool open = false;
};
// The market's days beyond the library's (the scenario's calendar.txt), in place of those set
// before; an empty set gives the library's calendar alone.
void SetMarketDays(const std::vector<MarketDay>& days);
// The day itself when it is a business day, else the next business day.
long NextBusinessDay(long day);
// The day `count` business days after a day (before it when negative); a day that is no
// business day counts from the business day before it.
long MoveBusinessDays(long day, long count);
// The business days from `from` to `to`: those after `from` up to `to` (negative when `to` is
// earlier: those after `to` up to `from`).
long BusinessDaysBetween(long from, long to);

// Seconds since midnight of "hh:mm:ss" or "hhmmss"; -1 when the text is no time of day.
long SecondsOfDay(const std::string& time);

// The trading session of every business day, with its midday break, and the latest time a run
// that is given none starts at outside the session: two hours of the afternoon ahead.
constexpr long kSessionOpens = 9 * 3600, kSessionCloses = 16 * 3600 + 30 * 60;
constexpr long kBreakStarts = 12 * 3600, kBreakEnds = 13 * 3600 + 30 * 60;
constexpr long kLatestStart = kSessionCloses - 2 * 3600;
// The least of a morning or an afternoon a run started at the machine's time has ahead of it; a
// machine's time closer to the break or the close starts the run as one outside the session.
constexpr long kLeastAhead = 15 * 60;

// The times of day of the scenario's trading day as the run keeps them. The scenario is
// written at `written` (seconds since midnight), the run starts at `now`. A run that starts
// later keeps every time as written. One that starts earlier squeezes the times in order, and
// proportionally, into the time before its start: those from the opening (09:00:00; midnight
// when the run starts before the opening) to `written` onto those from the opening to `now`,
// the earlier ones kept, any later than `written` at `now`.
struct DayTimes {
  static constexpr long kOpening = kSessionOpens;
  long written = -1;  // -1: the scenario names no time, its times stay as written
  long now = 0;
  long Move(long seconds) const;
  // A time of day in text, "hh:mm:ss" or "hhmmss" (the form kept); other text as it stands.
  std::string Move(const std::string& time) const;
};

class ScenarioClock {
 public:
  // Starts the run. scenarioDay and scenarioTime: the day (yyyymmdd) and time (hhmmss) the
  // scenario is written for (empty: it names none, its dates stay as written). day: the day the
  // run starts on (yyyymmdd), "scenario" for the scenario's own day, empty for the machine's
  // today; time: the time it starts at (hhmmss or hh:mm:ss), empty for none. The run's day is
  // that day when it is a business day, else the next business day; the scenario's own day is
  // its day whatever it is. The clock starts at the time given, at any time of the day; without
  // one, at the machine's time when the run's day is the machine's and the machine's time lies
  // within the session, else at the scenario's time (the session's opening when it names none)
  // but kLatestStart at the latest, and the afternoon's opening at the earliest; and runs on.
  // Throws std::invalid_argument on a bad day or time.
  void Start(const std::string& scenarioDay, const std::string& scenarioTime, const std::string& day,
             const std::string& time);
  // Days from the scenario's day to the run's (0 when the scenario names no day).
  long Shift() const { return shift_; }
  // The day the scenario is written for (a day number; -1 when it names none) and the run's.
  long ScenarioDay() const { return scenarioDay_; }
  long RunDay() const { return runDay_; }
  // The time of day the clock started at (seconds since midnight).
  long StartSeconds() const { return startSeconds_; }
  // The moment the run's day began (yyyymmddhhmmss): its day at the time the clock started at,
  // that of the first start for a run started again.
  std::string StartMoment14() const;
  // The run's day (yyyymmdd) and the time: the clock running on from its start (it stays on the
  // run's day, at 23:59:59 at the latest), or the fixed clock when one is set.
  std::string Today() const;
  std::string Now14() const;
  // "yyyy-mm-dd" and "yyyy-mm-dd hh:mm:ss" of Now14.
  std::string TodayIso() const;
  std::string NowIso() const;
  // "yyyy-mm-dd" of the business day `days` business days after the run's (a settlement date
  // of speed T+1: 1), and its day number.
  std::string DayIso(long days) const;
  long BusinessDay(long days) const;
  // Whether the market trades: the running clock (a fixed one aside) within the session of the
  // run's day (a business day, or the scenario's own day), not in its midday break.
  bool SessionOpen() const;
  // Whether the running clock stands in the session's midday break (12:00:00 to 13:30:00).
  bool InBreak() const;
  // When the running clock next opens, breaks, reopens or closes the session; nullopt when it
  // does none of them before the end of the run's day.
  std::optional<std::chrono::steady_clock::time_point> NextSessionChange() const;
  // A fixed clock (yyyymmddhhmmss) answered instead of the running one; empty: running.
  void Fix(const std::string& clock14);
  // The running clock set to the time of day hhmmss now, and running on from it; throws
  // std::invalid_argument on a text that is no time of day.
  void StartAt(const std::string& hhmmss);
  // The running clock as a run that started at startSeconds `elapsed` ago has it (a run of the
  // same day started again, continuing its clock).
  void Continue(long startSeconds, std::chrono::milliseconds elapsed);
  // The clock held at a moment (yyyymmddhhmmss) while one event of the book runs, the session
  // open or closed as it was then; Release lets it run on. A fixed clock stays before it.
  void Hold(const std::string& clock14);
  void Release();

 private:
  mutable std::mutex lock_;  // the fixed clock is set while requests are served
  long scenarioDay_ = -1;
  long runDay_ = -1;  // -1: not started yet, the machine's today
  long shift_ = 0;
  std::string fixed_;
  std::string held_;
  long startSeconds_ = 0;
  // The running clock's seconds of the run's day (lock_ held).
  long RunningSeconds() const;
  std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
};

}  // namespace exsim
