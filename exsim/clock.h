// The scenario clock. A scenario is written for one trading day (settings.txt `trading_day`);
// a run takes place on its own day, the machine's today unless the options pin one. Every date
// the scenario's files hold is moved by the days between the two when the scenario is loaded,
// so that the rows the scenario dates "today" are today's rows on any day, and the server's
// date (login, initial data, clock pushes, every record a run makes) is the run's day.
//
// A scenario is also written at a time of its trading day (settings.txt `trading_time`): the
// day's business it holds was done before it. A run that starts earlier in its day has its
// times of the trading day moved before its start (DayTimes), so that nothing of the day is
// stamped later than the run's clock and the day's earlier business comes before it.
#pragma once

#include <mutex>
#include <string>

namespace exsim {

// Days since 1970-01-01 of a yyyymmdd text; false when it is no calendar date of the years
// 1990 to 2099.
bool DayNumber(const std::string& yyyymmdd, long& day);
// The yyyymmdd text of a day number.
std::string DayText(long day);
// Whether a day number is a business day (Monday to Friday).
bool IsBusinessDay(long day);
// The day `count` business days after a day (before it when negative); a day that is no
// business day counts from the business day before it.
long MoveBusinessDays(long day, long count);
// Seconds since midnight of "hh:mm:ss" or "hhmmss"; -1 when the text is no time of day.
long SecondsOfDay(const std::string& time);

// The times of day of the scenario's trading day as the run keeps them. The scenario is
// written at `written` (seconds since midnight), the run starts at `now`. A run that starts
// later keeps every time as written. One that starts earlier squeezes the times in order, and
// proportionally, into the time before its start: those from the opening (09:00:00; midnight
// when the run starts before the opening) to `written` onto those from the opening to `now`,
// the earlier ones kept, any later than `written` at `now`.
struct DayTimes {
  static constexpr long kOpening = 9 * 3600;
  long written = -1;  // -1: the scenario names no time, its times stay as written
  long now = 0;
  long Move(long seconds) const;
  // A time of day in text, "hh:mm:ss" or "hhmmss" (the form kept); other text as it stands.
  std::string Move(const std::string& time) const;
};

// Moves the times of day of `day` (yyyymmdd) in text: those of "yyyy-mm-dd hh:mm:ss" and of
// runs of 14 or 20 digits (ShiftDates) whose date is the day, and, when `undated`, every
// "hh:mm:ss" that stands alone (a record of that day whose date is elsewhere).
std::string ShiftTimes(const std::string& text, const std::string& day, const DayTimes& times, bool undated);

// Moves by `days` every calendar date written in text: "yyyy-mm-dd", and runs of 8, 14 or 20
// digits (yyyymmdd, yyyymmddhhmmss, yyyymmddhhmmsshhmmss: a day and two times of it, as the
// transfer records run their trade date, order time and trade time together) whose first
// eight are a date and whose other digits are times of day. A run of digits of another length
// is no date (order numbers, amounts); a date is moved whole, never in part.
std::string ShiftDates(const std::string& text, long days);

class ScenarioClock {
 public:
  // scenarioDay: the day the scenario is written for (yyyymmdd; empty: it names none and its
  // dates stay as written). runDay: the run's day (yyyymmdd), "scenario" for the scenario's
  // own day, empty for the machine's today. Throws std::invalid_argument on a bad day.
  void Set(const std::string& scenarioDay, const std::string& runDay);
  // Days from the scenario's day to the run's (0 when the scenario names no day).
  long Shift() const { return shift_; }
  // The run's day (yyyymmdd) and the time: the run's day with the machine's time of day, or
  // the fixed clock when one is set.
  std::string Today() const;
  std::string Now14() const;
  // "yyyy-mm-dd" and "yyyy-mm-dd hh:mm:ss" of Now14.
  std::string TodayIso() const;
  std::string NowIso() const;
  // "yyyy-mm-dd" of the business day `days` business days after the run's (a settlement date
  // of speed T+1: 1), and its day number.
  std::string DayIso(long days) const;
  long BusinessDay(long days) const;
  // A fixed clock (yyyymmddhhmmss) answered instead of the running one; empty: running.
  void Fix(const std::string& clock14);
  // The running clock set to the time of day hhmmss now, and running on from it; throws
  // std::invalid_argument on a text that is no time of day.
  void StartAt(const std::string& hhmmss);

 private:
  mutable std::mutex lock_;  // the fixed clock is set while requests are served
  long runDay_ = -1;         // -1: not set yet, the machine's today
  long shift_ = 0;
  std::string fixed_;
  long offset_ = 0;  // seconds the running clock's time of day stands from the machine's
};

}  // namespace exsim
