// The market's business days: the China interbank market's calendar (weekends, the public
// holidays and the weekend days the market works instead), kept here apart from the rest of the
// simulator so that only this unit compiles the library's calendar.
#include <ql/time/calendars/china.hpp>

#include <array>
#include <atomic>
#include <cstdint>

#include "clock.h"

namespace exsim {

namespace {

// Day numbers count from 1970-01-01, the library's serial numbers from 1899-12-30.
constexpr long kSerialOf1970 = 25569;

const QuantLib::Calendar& Market() {
  static const QuantLib::Calendar calendar = QuantLib::China(QuantLib::China::IB);
  return calendar;
}

QuantLib::Date DateOf(long day) { return QuantLib::Date(static_cast<QuantLib::Date::serial_type>(day + kSerialOf1970)); }

// The library's answer for each day of the years a scenario may name, asked once a day: the
// calendar is consulted for every business day counted, and the library's date arithmetic is
// slow next to a look-up. 0: not asked yet, 1: a business day, 2: none.
constexpr long kFirstKept = 7305, kLastKept = 47481;  // 1990-01-01 .. 2099-12-31
std::array<std::atomic<std::uint8_t>, kLastKept - kFirstKept + 1>& Known() {
  static std::array<std::atomic<std::uint8_t>, kLastKept - kFirstKept + 1> known{};
  return known;
}

}  // namespace

bool IsBusinessDay(long day) {
  if (day < kFirstKept || day > kLastKept) return Market().isBusinessDay(DateOf(day));
  std::atomic<std::uint8_t>& k = Known()[static_cast<size_t>(day - kFirstKept)];
  std::uint8_t v = k.load(std::memory_order_relaxed);
  if (v == 0) {
    v = Market().isBusinessDay(DateOf(day)) ? 1 : 2;
    k.store(v, std::memory_order_relaxed);
  }
  return v == 1;
}

long NextBusinessDay(long day) {
  while (!IsBusinessDay(day)) ++day;
  return day;
}

long MoveBusinessDays(long day, long count) {
  while (!IsBusinessDay(day)) --day;
  for (; count > 0; --count) do ++day; while (!IsBusinessDay(day));
  for (; count < 0; ++count) do --day; while (!IsBusinessDay(day));
  return day;
}

long BusinessDaysBetween(long from, long to) {
  long n = 0;
  for (long d = from; d < to; ++d) n += IsBusinessDay(d + 1) ? 1 : 0;
  for (long d = from; d > to; --d) n -= IsBusinessDay(d) ? 1 : 0;
  return n;
}

}  // namespace exsim
