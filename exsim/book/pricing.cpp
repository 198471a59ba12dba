// The security pricing of pricing.h, reckoned by the bond library: a fixed-rate bond of the
// security's schedule, its accrued amount and its yield.
#include "pricing.h"

#include <ql/instruments/bonds/fixedratebond.hpp>
#include <ql/pricingengines/bond/bondfunctions.hpp>
#include <ql/time/calendars/nullcalendar.hpp>
#include <ql/time/daycounters/actualactual.hpp>
#include <ql/time/schedule.hpp>

#include <cmath>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace exsim {

namespace {

namespace ql = QuantLib;

// Day numbers count from 1970-01-01, the library's serial numbers from 1899-12-30.
constexpr long kSerialOf1970 = 25569;
ql::Date DateOf(long day) { return ql::Date(static_cast<ql::Date::serial_type>(day + kSerialOf1970)); }
long DayOf(const ql::Date& d) { return static_cast<long>(d.serialNumber()) - kSerialOf1970; }

// The library keeps process-wide settings that its instruments observe: one pricing at a time.
std::mutex& Lock() {
  static std::mutex lock;
  return lock;
}

ql::Period Tenor(const CouponSchedule& c) { return ql::Period(ql::Frequency(c.frequency)); }

// The schedule's first day: the value date, or without one the coupon date on or before `settle`
// counted back from the maturity.
ql::Date FirstDay(const CouponSchedule& c, long settle) {
  if (c.valueDay > 0) return DateOf(c.valueDay);
  const ql::Date maturity = DateOf(c.maturity), on = DateOf(settle);
  ql::Date d = maturity;
  for (int k = 1; d > on; ++k) d = maturity - k * Tenor(c);
  return d;
}

ql::Schedule ScheduleOf(const CouponSchedule& c, long settle) {
  return ql::Schedule(FirstDay(c, settle), DateOf(c.maturity), Tenor(c), ql::NullCalendar(), ql::Unadjusted,
                      ql::Unadjusted, ql::DateGeneration::Backward, false);
}

struct Bond {
  ql::Schedule schedule;
  ql::DayCounter days;
  ql::FixedRateBond bond;
  Bond(const CouponSchedule& c, long settle)
      : schedule(ScheduleOf(c, settle)),
        days(ql::ActualActual(ql::ActualActual::ISMA, schedule)),
        bond(0, 100.0, schedule, std::vector<ql::Rate>{c.coupon / 100.0}, days) {}
};

// What the library reckoned, kept by its question: the same security is priced on the same day
// at the same price by many views, and each reckoning builds a bond and its schedule. Kept under
// Lock(); given up whole once it holds kKept answers, so that a long run stays within a bound.
struct Question {
  long valueDay, maturity, settle;
  double coupon, full;
  int frequency, kind;  // kind 0: the accrued interest (full unused), 1: the yield
  bool operator==(const Question& o) const {
    return valueDay == o.valueDay && maturity == o.maturity && settle == o.settle && frequency == o.frequency &&
           kind == o.kind && std::memcmp(&coupon, &o.coupon, sizeof coupon) == 0 &&
           std::memcmp(&full, &o.full, sizeof full) == 0;
  }
};
struct QuestionHash {
  size_t operator()(const Question& q) const {
    size_t h = std::hash<long>()(q.valueDay);
    auto mix = [&h](size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
    mix(std::hash<long>()(q.maturity));
    mix(std::hash<long>()(q.settle));
    mix(std::hash<double>()(q.coupon));
    mix(std::hash<double>()(q.full));
    mix(static_cast<size_t>(q.frequency * 2 + q.kind));
    return h;
  }
};
constexpr size_t kKept = 4096;
std::unordered_map<Question, double, QuestionHash>& Answers() {
  static std::unordered_map<Question, double, QuestionHash> answers;
  return answers;
}
// The kept answer to q, else reckon() kept and returned; under Lock().
template <class F>
double Answer(const Question& q, F reckon) {
  auto& answers = Answers();
  const auto it = answers.find(q);
  if (it != answers.end()) return it->second;
  const double v = reckon();
  if (answers.size() >= kKept) answers.clear();
  answers.emplace(q, v);
  return v;
}

bool Valid(const CouponSchedule& c) {
  return c.coupon > 0 && (c.frequency == 1 || c.frequency == 2 || c.frequency == 4 || c.frequency == 12) &&
         c.maturity > 0 && c.valueDay < c.maturity;
}

}  // namespace

bool CouponSchedule::Bears(long settle) const { return Valid(*this) && settle < maturity && settle >= valueDay; }

std::vector<long> CouponSchedule::CouponDays() const {
  std::vector<long> days;
  if (!Valid(*this)) return days;
  std::lock_guard<std::mutex> g(Lock());
  const ql::Schedule s = ScheduleOf(*this, valueDay > 0 ? valueDay : maturity - 1);
  for (size_t i = 1; i < s.size(); ++i) days.push_back(DayOf(s[i]));
  return days;
}

bool CouponSchedule::PeriodOf(long settle, long& start, long& next) const {
  if (!Bears(settle)) return false;
  std::lock_guard<std::mutex> g(Lock());
  const ql::Schedule s = ScheduleOf(*this, settle);
  for (size_t i = 1; i < s.size(); ++i)
    if (DayOf(s[i]) > settle) {
      start = DayOf(s[i - 1]);
      next = DayOf(s[i]);
      return true;
    }
  return false;
}

double AccruedInterest(const CouponSchedule& c, long settle) {
  if (!c.Bears(settle)) return 0;
  std::lock_guard<std::mutex> g(Lock());
  return Answer({c.valueDay, c.maturity, settle, c.coupon, 0.0, c.frequency, 0}, [&] {
    const Bond b(c, settle);
    return ql::BondFunctions::accruedAmount(b.bond, DateOf(settle));
  });
}

double YieldOf(const CouponSchedule& c, long settle, double full) {
  if (!c.Bears(settle) || !(full > 0)) return 0;
  std::lock_guard<std::mutex> g(Lock());
  return Answer({c.valueDay, c.maturity, settle, c.coupon, full, c.frequency, 1}, [&] {
    const Bond b(c, settle);
    try {
      return 100.0 * ql::BondFunctions::yield(b.bond, full, b.days, ql::Compounded, ql::Frequency(c.frequency),
                                              DateOf(settle), 1.0e-12, 200, 0.03, ql::Bond::Price::Dirty);
    } catch (const ql::Error&) {
      return 0.0;  // a price no yield reaches
    }
  });
}

Priced PriceAt(const CouponSchedule& c, double net, long settle) {
  Priced p;
  p.full = net;
  if (!c.Bears(settle)) return p;
  p.interest = std::round(AccruedInterest(c, settle) * 10000.0) / 10000.0;
  p.full = net + p.interest;
  p.yield = YieldOf(c, settle, p.full);
  return p;
}

}  // namespace exsim

namespace exsim {
long AddMonths(long day, long months) {
  return DayOf(DateOf(day) + ql::Period(static_cast<ql::Integer>(months), ql::Months));
}
}  // namespace exsim
