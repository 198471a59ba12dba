// The market's business days: the China interbank market's calendar (weekends, the public
// holidays and the weekend days the market works instead), kept here apart from the rest of the
// simulator so that only this unit compiles the library's calendar. The library's list of
// holidays ends where its release was made; the scenario's market days (SetMarketDays) carry
// the years after it.
#include <ql/time/calendars/china.hpp>

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

#include "clock.h"

namespace exsim {

namespace {

// Day numbers count from 1970-01-01, the library's serial numbers from 1899-12-30.
constexpr long kSerialOf1970 = 25569;

// Every copy of the library's calendar shares its added and removed days: the one copy is
// changed under this lock only, and read once a day through the cache below.
std::mutex& MarketLock() {
  static std::mutex lock;
  return lock;
}

QuantLib::Calendar& Market() {
  static QuantLib::Calendar calendar = QuantLib::China(QuantLib::China::IB);
  return calendar;
}

// The days the market days in force changed on the library's calendar, so that another set
// replaces them rather than adding to them.
std::vector<MarketDay>& Changed() {
  static std::vector<MarketDay> changed;
  return changed;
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
  if (day < kFirstKept || day > kLastKept) {
    std::lock_guard<std::mutex> g(MarketLock());
    return Market().isBusinessDay(DateOf(day));
  }
  std::atomic<std::uint8_t>& k = Known()[static_cast<size_t>(day - kFirstKept)];
  std::uint8_t v = k.load(std::memory_order_acquire);
  if (v == 0) {
    std::lock_guard<std::mutex> g(MarketLock());
    v = Market().isBusinessDay(DateOf(day)) ? 1 : 2;
    k.store(v, std::memory_order_release);
  }
  return v == 1;
}

void SetMarketDays(const std::vector<MarketDay>& days) {
  std::lock_guard<std::mutex> g(MarketLock());
  QuantLib::Calendar& market = Market();
  // the days of the set before go back to the library's own answer
  for (const MarketDay& d : Changed()) {
    if (d.open)
      market.addHoliday(DateOf(d.day));
    else
      market.removeHoliday(DateOf(d.day));
  }
  Changed().clear();
  for (const MarketDay& d : days) {
    const QuantLib::Date date = DateOf(d.day);
    if (market.isBusinessDay(date) == d.open) continue;  // the library knows it already
    if (d.open)
      market.removeHoliday(date);
    else
      market.addHoliday(date);
    Changed().push_back(d);
  }
  for (auto& k : Known()) k.store(0, std::memory_order_release);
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
