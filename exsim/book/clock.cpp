/*
 * Works out the day and time a run starts at and answers every later question about the time from
 * that start plus the steady clock's elapsed time. Start settles the state; StartAt and Continue
 * reset only the running time and leave the day alone. Now14 is the source of the date and time
 * texts: a fixed clock wins over a held one, and a held one over the running one. The session
 * questions leave the fixed clock aside. The shared state is read and changed under one lock,
 * while the scenario's own times are moved by DayTimes with arithmetic that needs none of it.
 */
#include "clock.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <stdexcept>

namespace exsim {

namespace {

// Days from 1970-01-01 of a civil date, and back (the proleptic Gregorian calendar).
long DaysFromCivil(long y, long m, long d) {
  // Years are counted from March, so the leap day falls at the end of a year and needs no special
  // case: January 2024 belongs to 2023.
  y -= m <= 2;
  // Integer division cuts toward zero; taking 399 off first rounds negative years down to the
  // right 400-year era.
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yoe = y - era * 400;
  // With March as month 0, (153 * month + 2) / 5 gives the days before a month: 31 for April, 306
  // for January.
  const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era has 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01. For 1970-01-01
  // itself the era is 4 and the day within it 135080: 584388 + 135080 - 719468 = 0.
  return era * 146097 + doe - 719468;
}

void CivilFromDays(long z, long& y, long& m, long& d) {
  z += 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const long doe = z - era * 146097;
  // The corrections take out the leap days so that dividing by 365 gives the year. The last one
  // matters on an era's final day: 146096 - 100 + 4 - 1 = 145999, which gives year 399 and not
  // 400.
  const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp + (mp < 10 ? 3 : -9);
  // January and February were counted with the March before them, so their calendar year is one
  // higher.
  y = yoe + era * 400 + (m <= 2);
}

bool Digits(const std::string& t, size_t from, size_t n) {
  if (from + n > t.size()) return false;
  for (size_t i = from; i < from + n; ++i)
    if (!std::isdigit(static_cast<unsigned char>(t[i]))) return false;
  return true;
}

bool ClockTime(const std::string& hhmmss) {
  // The digit check has to come first, because stoi throws on text that is no number. Characters
  // after the sixth are not looked at here; SecondsOfDay checks the length.
  return Digits(hhmmss, 0, 6) && std::stoi(hhmmss.substr(0, 2)) < 24 && std::stoi(hhmmss.substr(2, 2)) < 60 &&
         std::stoi(hhmmss.substr(4, 2)) < 60;
}

std::string MachineNow14() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[16];
  std::strftime(buf, sizeof buf, "%Y%m%d%H%M%S", &tm);
  return buf;
}

// yyyymmddhhmmss of a day and a time of it (seconds since midnight).
std::string Clock14(long day, long seconds) {
  char time[48];
  std::snprintf(time, sizeof time, "%02ld%02ld%02ld", seconds / 3600, seconds / 60 % 60, seconds % 60);
  return DayText(day) + time;
}

// "yyyy-mm-dd" of the first eight characters of a yyyymmdd text.
std::string ClockIsoDay(const std::string& t) { return t.substr(0, 4) + "-" + t.substr(4, 2) + "-" + t.substr(6, 2); }

}  // namespace

// Leaves day untouched when it answers false, which lets callers set a default beforehand.
bool DayNumber(const std::string& t, long& day) {
  if (t.size() != 8 || !Digits(t, 0, 8)) return false;
  const long y = std::stol(t.substr(0, 4)), m = std::stol(t.substr(4, 2)), d = std::stol(t.substr(6, 2));
  if (y < 1990 || y > 2099 || m < 1 || m > 12 || d < 1) return false;
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  if (d > kDays[m - 1] + (m == 2 && leap ? 1 : 0)) return false;
  day = DaysFromCivil(y, m, d);
  return true;
}

std::string DayText(long day) {
  long y, m, d;
  CivilFromDays(day, y, m, d);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04ld%02ld%02ld", y, m, d);
  return buf;
}

// All parsing and choosing is done on local values and the lock is taken only to store them, so a
// bad day or time throws with the clock as it was. A fixed or held clock is not cleared by a
// start.
void ScenarioClock::Start(const std::string& scenarioDay, const std::string& scenarioTime, const std::string& day,
                          const std::string& time) {
  long scenario = -1;
  if (!scenarioDay.empty() && !DayNumber(scenarioDay, scenario))
    throw std::invalid_argument("the scenario's trading day is no date: " + scenarioDay);
  const long written = scenarioTime.empty() ? -1 : SecondsOfDay(scenarioTime);
  if (!scenarioTime.empty() && written < 0)
    throw std::invalid_argument("the scenario's trading time is no time of day: " + scenarioTime);
  // The machine's clock is read once, so its day and its time belong to the same moment even
  // around midnight.
  const std::string machine = MachineNow14();
  // the scenario's own day is its trading day; any other day that is none gives way to the next
  const bool own = day == "scenario" && scenario >= 0;
  long startDay = 0;
  if (own)
    startDay = scenario;
  else if (!day.empty() && day != "scenario") {
    if (!DayNumber(day, startDay)) throw std::invalid_argument("the run's day is no date (yyyymmdd): " + day);
  } else
    DayNumber(machine.substr(0, 8), startDay);
  long machineDay = 0;
  DayNumber(machine.substr(0, 8), machineDay);
  const long machineSeconds = SecondsOfDay(machine.substr(8));
  const long runDay = own ? startDay : NextBusinessDay(startDay);
  long at = 0;
  // A given time is taken as it is. The machine's time counts only on its own business day, from
  // 09:00:00 to before 11:45:00 or from 13:30:00 to before 16:15:00.
  if (!time.empty()) {
    at = SecondsOfDay(time);
    if (at < 0) throw std::invalid_argument("the run's time is no time of day (hh:mm:ss): " + time);
  } else if (!own && runDay == machineDay &&
             ((machineSeconds >= kSessionOpens && machineSeconds < kBreakStarts - kLeastAhead) ||
              (machineSeconds >= kBreakEnds && machineSeconds < kSessionCloses - kLeastAhead))) {
    at = machineSeconds;
  } else {
    // The scenario's time is held between 13:30:00 and 14:30:00: 10:00:00 starts at 13:30:00,
    // 14:00:00 stays, 15:45:00 starts at 14:30:00.
    at = std::max(kBreakEnds, std::min(written >= 0 ? written : kSessionOpens, kLatestStart));
  }
  std::lock_guard<std::mutex> g(lock_);
  scenarioDay_ = scenario;
  runDay_ = runDay;
  shift_ = scenario >= 0 ? runDay - scenario : 0;
  startSeconds_ = at;
  started_ = std::chrono::steady_clock::now();
}

long ScenarioClock::RunningSeconds() const {
  // The steady clock does not follow changes of the machine's time, so the run's clock cannot jump
  // or go back with them.
  const auto run = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started_);
  // the clock runs on from its start and stays on the run's day
  return std::min<long>(startSeconds_ + static_cast<long>(run.count()), 86399);
}

bool ScenarioClock::SessionOpen() const {
  std::lock_guard<std::mutex> g(lock_);
  if (runDay_ < 0) return false;
  const long seconds = held_.empty() ? RunningSeconds() : SecondsOfDay(held_.substr(8));
  // Each span includes its first second and excludes its last: at 12:00:00 the market is closed,
  // at 13:30:00 open, at 16:30:00 closed.
  return (seconds >= kSessionOpens && seconds < kBreakStarts) || (seconds >= kBreakEnds && seconds < kSessionCloses);
}

bool ScenarioClock::InBreak() const {
  std::lock_guard<std::mutex> g(lock_);
  if (runDay_ < 0) return false;
  const long seconds = held_.empty() ? RunningSeconds() : SecondsOfDay(held_.substr(8));
  return seconds >= kBreakStarts && seconds < kBreakEnds;
}

std::optional<std::chrono::steady_clock::time_point> ScenarioClock::NextSessionChange() const {
  std::lock_guard<std::mutex> g(lock_);
  if (runDay_ < 0) return std::nullopt;
  const long seconds = RunningSeconds();
  // The changes stand in ascending order, so the first one still ahead is the next. A run started
  // at 11:00:00 gets its start plus 3600 seconds for the break at 12:00:00.
  for (long change : {kSessionOpens, kBreakStarts, kBreakEnds, kSessionCloses})
    if (seconds < change) return started_ + std::chrono::seconds(change - startSeconds_);
  return std::nullopt;
}

void ScenarioClock::Fix(const std::string& clock14) {
  std::lock_guard<std::mutex> g(lock_);
  fixed_ = clock14;
}

void ScenarioClock::StartAt(const std::string& hhmmss) {
  // SecondsOfDay would also take hh:mm:ss; the length check keeps this to hhmmss.
  const long start = hhmmss.size() == 6 ? SecondsOfDay(hhmmss) : -1;
  if (start < 0) throw std::invalid_argument("the run's time is no time of day (hhmmss): " + hhmmss);
  std::lock_guard<std::mutex> g(lock_);
  startSeconds_ = start;
  started_ = std::chrono::steady_clock::now();
}

void ScenarioClock::Continue(long startSeconds, std::chrono::milliseconds elapsed) {
  std::lock_guard<std::mutex> g(lock_);
  startSeconds_ = startSeconds;
  // Setting the start back by the elapsed time makes the running clock resume in place: started at
  // 48600 (13:30:00) ten minutes ago, it reads 13:40:00. A negative elapsed time counts as none.
  started_ = std::chrono::steady_clock::now() - std::max(elapsed, std::chrono::milliseconds(0));
}

void ScenarioClock::Hold(const std::string& clock14) {
  std::lock_guard<std::mutex> g(lock_);
  held_ = clock14;
}

void ScenarioClock::Release() {
  std::lock_guard<std::mutex> g(lock_);
  held_.clear();
}

std::string ScenarioClock::StartMoment14() const {
  long day = 0, seconds = 0;
  {
    std::lock_guard<std::mutex> g(lock_);
    day = runDay_;
    seconds = startSeconds_;
  }
  return Clock14(day, seconds);
}

std::string ScenarioClock::Now14() const {
  long day = 0, seconds = 0;
  {
    std::lock_guard<std::mutex> g(lock_);
    // The order of these checks is the order of precedence, and the lock is let go before the
    // running time is put into text.
    if (!fixed_.empty()) return fixed_;
    if (!held_.empty()) return held_;
    if (runDay_ < 0) return MachineNow14();  // not started
    day = runDay_;
    seconds = RunningSeconds();
  }
  return Clock14(day, seconds);
}

long SecondsOfDay(const std::string& t) {
  const bool colons = t.size() == 8 && t[2] == ':' && t[5] == ':';
  const std::string digits = colons ? t.substr(0, 2) + t.substr(3, 2) + t.substr(6, 2) : t;
  if (digits.size() != 6 || !ClockTime(digits)) return -1;
  return std::stol(digits.substr(0, 2)) * 3600 + std::stol(digits.substr(2, 2)) * 60 + std::stol(digits.substr(4, 2));
}

long DayTimes::Move(long seconds) const {
  // The times stay as written when the scenario names no time or the run starts no earlier than
  // it.
  if (written < 0 || now >= written) return seconds;
  const long from = now > kOpening ? kOpening : 0;
  if (seconds <= from) return seconds;
  if (seconds >= written) return now;
  // Multiplying before dividing keeps the proportion in whole seconds. Written at 15:00:00 with
  // the run starting at 13:30:00, 12:00:00 becomes 32400 + 10800 * 16200 / 21600 = 40500, which is
  // 11:15:00. The checks above leave a divisor greater than zero.
  return from + (seconds - from) * (now - from) / (written - from);
}

std::string DayTimes::Move(const std::string& time) const {
  const long s = SecondsOfDay(time);
  if (s < 0) return time;
  const long moved = Move(s);
  char text[32];
  // Text that got this far is a valid time, so eight characters can only be the form with colons.
  if (time.size() == 8)
    std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", moved / 3600, moved / 60 % 60, moved % 60);
  else
    std::snprintf(text, sizeof text, "%02ld%02ld%02ld", moved / 3600, moved / 60 % 60, moved % 60);
  return text;
}


std::string ScenarioClock::Today() const { return Now14().substr(0, 8); }
std::string ScenarioClock::TodayIso() const { return ClockIsoDay(Now14()); }
// Counts from the day Now14 answers, so a fixed or held clock moves the settlement dates with it.
long ScenarioClock::BusinessDay(long days) const {
  long day = 0;
  DayNumber(Today(), day);
  return MoveBusinessDays(day, days);
}

std::string ScenarioClock::DayIso(long days) const { return ClockIsoDay(DayText(BusinessDay(days))); }

std::string ScenarioClock::NowIso() const {
  // One reading serves both halves, so the day and the time cannot come from either side of a
  // change of clock.
  const std::string n = Now14();
  return ClockIsoDay(n) + " " + n.substr(8, 2) + ":" + n.substr(10, 2) + ":" + n.substr(12, 2);
}

}  // namespace exsim
