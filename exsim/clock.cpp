/*
 * Converts dates and times of day to numbers and back, and moves the dates and times in a
 * scenario's text to those of a run. ShiftDates and ShiftTimes scan text one digit run at a time
 * and copy what they do not recognise. ScenarioClock::Set settles the run's day and the shift;
 * Now14 joins that day to the machine's time of day plus StartAt's offset, unless Fix has stored a
 * clock to answer instead, and Today, NowIso and the business days derive from Now14. lock_ covers
 * only fixed_ and offset_, so Set has to finish before other threads read the clock.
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
  // January and February count as months 10 and 11 of the year before, which puts the leap day at
  // the end of the counted year. 1970-01-01 becomes year 1969 with doy 306, and the sum less
  // 719468 is day 0.
  y -= m <= 2;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yoe = y - era * 400;
  const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(long z, long& y, long& m, long& d) {
  z += 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const long doe = z - era * 146097;
  const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp + (mp < 10 ? 3 : -9);
  y = yoe + era * 400 + (m <= 2);
}

// False when the range passes the end of the text, so callers may probe at a place without
// checking the length.
bool Digits(const std::string& t, size_t from, size_t n) {
  if (from + n > t.size()) return false;
  for (size_t i = from; i < from + n; ++i)
    if (!std::isdigit(static_cast<unsigned char>(t[i]))) return false;
  return true;
}

bool ClockTime(const std::string& hhmmss) {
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

// "yyyy-mm-dd" of the first eight characters of a yyyymmdd text.
std::string ClockIsoDay(const std::string& t) { return t.substr(0, 4) + "-" + t.substr(4, 2) + "-" + t.substr(6, 2); }

}  // namespace

// day is written only on success. A success is at least 7305 (1990-01-01), which leaves -1 free to
// mean unset in runDay_.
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

std::string ShiftDates(const std::string& text, long days) {
  if (days == 0) return text;
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
      out += text[i++];
      continue;
    }
    // The whole run is measured before it is judged, so nine digits that begin like a date stay
    // untouched.
    size_t end = i;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
    const size_t run = end - i;
    long day = 0;
    // yyyy-mm-dd: a run of four digits, "-", two, "-", two, and no digit after
    if (run == 4 && end + 6 <= text.size() && text[end] == '-' && Digits(text, end + 1, 2) &&
        text[end + 3] == '-' && Digits(text, end + 4, 2) &&
        (end + 6 == text.size() || !std::isdigit(static_cast<unsigned char>(text[end + 6]))) &&
        DayNumber(text.substr(i, 4) + text.substr(end + 1, 2) + text.substr(end + 4, 2), day)) {
      out += ClockIsoDay(DayText(day + days));
      i = end + 6;
      continue;
    }
    const std::string digits = text.substr(i, run);
    // A run of 20 is day, time, time: both groups of six must be times of day or the run is copied
    // unchanged.
    const bool timed = (run == 14 && ClockTime(digits.substr(8))) ||
                       (run == 20 && ClockTime(digits.substr(8, 6)) && ClockTime(digits.substr(14)));
    if ((run == 8 || timed) && DayNumber(digits.substr(0, 8), day))
      out += DayText(day + days) + digits.substr(8);
    else
      out += digits;
    i = end;
  }
  return out;
}

void ScenarioClock::Set(const std::string& scenarioDay, const std::string& runDay) {
  long scenario = 0;
  const bool named = !scenarioDay.empty();
  if (named && !DayNumber(scenarioDay, scenario))
    throw std::invalid_argument("the scenario's trading day is no date: " + scenarioDay);
  // Cleared first so that a second Set does not keep the earlier run's day; "scenario" with no
  // named day also ends at -1 and falls to the machine's today.
  runDay_ = -1;
  if (runDay == "scenario") {
    runDay_ = named ? scenario : -1;
  } else if (!runDay.empty()) {
    long day = 0;
    if (!DayNumber(runDay, day)) throw std::invalid_argument("the run's day is no date (yyyymmdd): " + runDay);
    runDay_ = day;
  }
  // The machine's today when none is given, taken once: a run that goes past midnight stays
  // on the day it started, with the data moved to it.
  if (runDay_ < 0) DayNumber(MachineNow14().substr(0, 8), runDay_);
  shift_ = named ? runDay_ - scenario : 0;
}

// The text is stored unchecked, and Today, TodayIso and NowIso cut it by position, so it must be
// empty or all fourteen digits.
void ScenarioClock::Fix(const std::string& clock14) {
  std::lock_guard<std::mutex> g(lock_);
  fixed_ = clock14;
}

void ScenarioClock::StartAt(const std::string& hhmmss) {
  const long start = hhmmss.size() == 6 ? SecondsOfDay(hhmmss) : -1;
  if (start < 0) throw std::invalid_argument("the run's time is no time of day (hhmmss): " + hhmmss);
  std::lock_guard<std::mutex> g(lock_);
  // Machine at 10:00:00 and start 093000 give 34200 - 36000 = -1800, which Now14 adds to each
  // later reading.
  offset_ = start - SecondsOfDay(MachineNow14().substr(8));
}

std::string ScenarioClock::Now14() const {
  long offset = 0;
  {
    std::lock_guard<std::mutex> g(lock_);
    if (!fixed_.empty()) return fixed_;
    offset = offset_;
  }
  std::string now = MachineNow14();
  if (offset != 0) {
    // the time of day moved, kept within the day
    const long seconds = std::clamp(SecondsOfDay(now.substr(8)) + offset, 0L, 86399L);
    char time[8];
    std::snprintf(time, sizeof time, "%02ld%02ld%02ld", seconds / 3600, seconds / 60 % 60, seconds % 60);
    now = now.substr(0, 8) + time;
  }
  return runDay_ < 0 ? now : DayText(runDay_) + now.substr(8);  // before Set: the machine's
}

bool IsBusinessDay(long day) {
  // 1970-01-01 was a Thursday: (day + 4) % 7 is 0 on Sundays, 6 on Saturdays
  const long weekday = ((day + 4) % 7 + 7) % 7;
  return weekday != 0 && weekday != 6;
}

// Steps back to a business day first, so a Saturday with count 0 gives Friday and with count 1
// Monday.
long MoveBusinessDays(long day, long count) {
  while (!IsBusinessDay(day)) --day;
  for (; count > 0; --count) do ++day; while (!IsBusinessDay(day));
  for (; count < 0; ++count) do --day; while (!IsBusinessDay(day));
  return day;
}

long SecondsOfDay(const std::string& t) {
  const bool colons = t.size() == 8 && t[2] == ':' && t[5] == ':';
  const std::string digits = colons ? t.substr(0, 2) + t.substr(3, 2) + t.substr(6, 2) : t;
  if (digits.size() != 6 || !ClockTime(digits)) return -1;
  return std::stol(digits.substr(0, 2)) * 3600 + std::stol(digits.substr(2, 2)) * 60 + std::stol(digits.substr(4, 2));
}

long DayTimes::Move(long seconds) const {
  if (written < 0 || now >= written) return seconds;
  const long from = now > kOpening ? kOpening : 0;
  if (seconds <= from) return seconds;
  if (seconds >= written) return now;
  // Written 15:00:00 (54000) and now 12:00:00 (43200) make from 32400, so 13:00:00 (46800) becomes
  // 32400 + 14400 * 10800 / 21600 = 39600, 11:00:00. With now at 0 or later, written is above from
  // and the divisor above zero. Division rounds down, so order holds but neighbouring seconds may
  // merge.
  return from + (seconds - from) * (now - from) / (written - from);
}

std::string DayTimes::Move(const std::string& time) const {
  const long s = SecondsOfDay(time);
  if (s < 0) return time;
  const long moved = Move(s);
  char text[32];
  if (time.size() == 8)
    std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", moved / 3600, moved / 60 % 60, moved % 60);
  else
    std::snprintf(text, sizeof text, "%02ld%02ld%02ld", moved / 3600, moved / 60 % 60, moved % 60);
  return text;
}

std::string ShiftTimes(const std::string& text, const std::string& day, const DayTimes& times, bool undated) {
  if (times.written < 0) return text;
  auto digit = [&](size_t at) { return at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); };
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    if (!digit(i)) {
      out += text[i++];
      continue;
    }
    size_t end = i;
    while (digit(end)) ++end;
    const size_t run = end - i;
    // yyyy-mm-dd, and its time of day after a blank
    if (run == 4 && end + 6 <= text.size() && text[end] == '-' && Digits(text, end + 1, 2) && text[end + 3] == '-' &&
        Digits(text, end + 4, 2) && !digit(end + 6)) {
      const std::string date = text.substr(i, 4) + text.substr(end + 1, 2) + text.substr(end + 4, 2);
      size_t next = end + 6;
      out += text.substr(i, next - i);
      if (next + 9 <= text.size() && text[next] == ' ' && SecondsOfDay(text.substr(next + 1, 8)) >= 0 &&
          text[next + 3] == ':' && !digit(next + 9)) {
        const std::string time = text.substr(next + 1, 8);
        out += " " + (date == day ? times.Move(time) : time);
        // Passing over the time here keeps the standalone rule below from moving it, which matters
        // when its date is another day.
        next += 9;
      }
      i = next;
      continue;
    }
    const std::string digits = text.substr(i, run);
    if ((run == 14 || run == 20) && digits.substr(0, 8) == day && ClockTime(digits.substr(8, 6)) &&
        (run == 14 || ClockTime(digits.substr(14)))) {
      out += day + times.Move(digits.substr(8, 6)) + (run == 20 ? times.Move(digits.substr(14)) : std::string());
      i = end;
      continue;
    }
    // hh:mm:ss standing alone
    if (undated && run == 2 && (i == 0 || text[i - 1] != ':') && i + 8 <= text.size() && text[i + 2] == ':' &&
        text[i + 5] == ':' && SecondsOfDay(text.substr(i, 8)) >= 0 && !digit(i + 8) &&
        (i + 8 == text.size() || text[i + 8] != ':')) {
      out += times.Move(text.substr(i, 8));
      i += 8;
      continue;
    }
    out += digits;
    i = end;
  }
  return out;
}

std::string ScenarioClock::Today() const { return Now14().substr(0, 8); }
std::string ScenarioClock::TodayIso() const { return ClockIsoDay(Now14()); }
// Counts forward from the run's day itself, even at a weekend: 0 or less returns it unchanged, and
// Friday or Saturday with 1 gives Monday.
long ScenarioClock::BusinessDay(long days) const {
  long day = 0;
  DayNumber(Today(), day);
  for (long left = days; left > 0;) {
    ++day;
    if (IsBusinessDay(day)) --left;
  }
  return day;
}

std::string ScenarioClock::DayIso(long days) const { return ClockIsoDay(DayText(BusinessDay(days))); }

std::string ScenarioClock::NowIso() const {
  // Read once, so that the date and the time belong to the same instant.
  const std::string n = Now14();
  return ClockIsoDay(n) + " " + n.substr(8, 2) + ":" + n.substr(10, 2) + ":" + n.substr(12, 2);
}

}  // namespace exsim
