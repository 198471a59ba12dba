// The scenario clock. A scenario is written for one trading day (settings.txt `trading_day`);
// a run takes place on its own day, the machine's today unless the options pin one. Every date
// the scenario's files hold is moved by the days between the two when the scenario is loaded,
// so that the rows the scenario dates "today" are today's rows on any day, and the server's
// date (login, initial data, clock pushes, every record a run makes) is the run's day.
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
  // of speed T+1: 1).
  std::string DayIso(long days) const;
  // A fixed clock (yyyymmddhhmmss) answered instead of the running one; empty: running.
  void Fix(const std::string& clock14);

 private:
  mutable std::mutex lock_;  // the fixed clock is set while requests are served
  long runDay_ = -1;         // -1: not set yet, the machine's today
  long shift_ = 0;
  std::string fixed_;
};

}  // namespace exsim
