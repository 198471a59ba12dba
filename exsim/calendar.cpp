// The market's business days: the China interbank market's calendar (weekends, the public
// holidays and the weekend days the market works instead), kept here apart from the rest of the
// simulator so that only this unit compiles the library's calendar.
#include <ql/time/calendars/china.hpp>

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

}  // namespace

bool IsBusinessDay(long day) { return Market().isBusinessDay(DateOf(day)); }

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
