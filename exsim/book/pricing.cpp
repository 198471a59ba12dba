// The security pricing of pricing.h, reckoned by the bond library: a fixed-rate bond of the
// security's schedule, its accrued amount, and the payments to come that its yield discounts.
#include "pricing.h"

#include <ql/cashflows/coupon.hpp>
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

// What the library reckons of a bond on a settlement day, kept by the bond's terms and the day:
// the same security is priced on the same day by many deals and views, and each reckoning builds
// a bond and its schedule. The accrued interest, and the payments still to come as the library
// discounts them at a flat yield: each payment's amount (per 100 of face) and its time from the
// settlement in years, counted period by period by the bond's day count. Kept under Lock(); given
// up whole once it holds kKept days, so that a long run stays within a bound.
struct Reckoned {
  double accrued = 0;
  std::vector<double> amounts, times;
};
struct Terms {
  long valueDay, maturity, settle;
  double coupon;
  int frequency;
  bool operator==(const Terms& o) const {
    return valueDay == o.valueDay && maturity == o.maturity && settle == o.settle && frequency == o.frequency &&
           std::memcmp(&coupon, &o.coupon, sizeof coupon) == 0;
  }
};
struct TermsHash {
  size_t operator()(const Terms& t) const {
    size_t h = std::hash<long>()(t.valueDay);
    auto mix = [&h](size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
    mix(std::hash<long>()(t.maturity));
    mix(std::hash<long>()(t.settle));
    mix(std::hash<double>()(t.coupon));
    mix(static_cast<size_t>(t.frequency));
    return h;
  }
};
constexpr size_t kKept = 4096;

Reckoned Reckon(const CouponSchedule& c, long settleDay) {
  const Bond b(c, settleDay);
  const ql::Date settle = DateOf(settleDay);
  Reckoned r;
  r.accrued = ql::BondFunctions::accruedAmount(b.bond, settle);
  // The time of each payment: the day count's fraction from the payment before it (from the
  // settlement for the first), within the coupon's own reference period; a payment that is no
  // coupon (the principal) counts from the one before it.
  ql::Date last = settle;
  double time = 0;
  for (const auto& flow : b.bond.cashflows()) {
    if (flow->hasOccurred(settle, false)) continue;
    const ql::Date date = flow->date();
    const auto coupon = ql::ext::dynamic_pointer_cast<ql::Coupon>(flow);
    if (coupon) {
      const ql::Date from = coupon->accrualStartDate();
      const ql::Date refStart = coupon->referencePeriodStart(), refEnd = coupon->referencePeriodEnd();
      time += last != from ? b.days.yearFraction(from, date, refStart, refEnd) -
                                 b.days.yearFraction(from, last, refStart, refEnd)
                           : b.days.yearFraction(last, date, refStart, refEnd);
    } else {
      time += b.days.yearFraction(last, date, last == settle ? date - 1 * ql::Years : last, date);
    }
    r.amounts.push_back(flow->amount());
    r.times.push_back(time);
    last = date;
  }
  return r;
}

// What the library reckons of the bond on the day, kept; under Lock().
const Reckoned& ReckonedOf(const CouponSchedule& c, long settle) {
  static std::unordered_map<Terms, Reckoned, TermsHash> kept;
  const Terms t{c.valueDay, c.maturity, settle, c.coupon, c.frequency};
  const auto it = kept.find(t);
  if (it != kept.end()) return it->second;
  Reckoned r = Reckon(c, settle);
  if (kept.size() >= kKept) kept.clear();
  return kept.emplace(t, std::move(r)).first->second;
}

// The worth of the payments at a yield y compounded `frequency` times a year, and its slope.
double WorthAt(const Reckoned& r, int frequency, double y, double& slope) {
  const double base = 1 + y / frequency;
  double worth = 0;
  slope = 0;
  for (size_t i = 0; i < r.amounts.size(); ++i) {
    const double discounted = r.amounts[i] * std::pow(base, -frequency * r.times[i]);
    worth += discounted;
    slope -= discounted * r.times[i] / base;
  }
  return worth;
}

// The yield at which the payments are worth `full`: bracketed, then Newton's steps kept within
// the bracket; -1e9 when no yield reaches the price. The worth falls as the yield rises.
double SolveYield(const Reckoned& r, int frequency, double full) {
  if (r.amounts.empty()) return -1e9;
  double slope = 0;
  double lo = 0.03, hi = 0.03;
  for (int i = 0; WorthAt(r, frequency, hi, slope) > full; ++i) {
    if (i == 60) return -1e9;
    hi = hi * 2 + 0.01;
  }
  for (int i = 0; WorthAt(r, frequency, lo, slope) < full; ++i) {
    if (i == 200) return -1e9;
    lo -= (lo + frequency) / 2;  // towards the yield at which a period's discount is infinite
  }
  double y = (lo + hi) / 2;
  for (int i = 0; i < 200 && hi - lo > 1e-15; ++i) {
    const double gap = WorthAt(r, frequency, y, slope) - full;
    if (gap == 0) break;
    (gap > 0 ? lo : hi) = y;
    double next = slope < 0 ? y - gap / slope : (lo + hi) / 2;
    if (!(next > lo && next < hi)) next = (lo + hi) / 2;
    if (std::fabs(next - y) < 1e-15) {
      y = next;
      break;
    }
    y = next;
  }
  return y;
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
  return ReckonedOf(c, settle).accrued;
}

double YieldOf(const CouponSchedule& c, long settle, double full) {
  if (!c.Bears(settle) || !(full > 0)) return 0;
  std::lock_guard<std::mutex> g(Lock());
  const double y = SolveYield(ReckonedOf(c, settle), c.frequency, full);
  return y < -1e8 ? 0 : 100.0 * y;  // 0: a price no yield reaches
}

Priced PriceAt(const CouponSchedule& c, double net, long settle) {
  Priced p;
  p.full = net;
  if (!c.Bears(settle)) return p;
  // the interest and the full price are shown to 4 places; the yield is solved from the full
  // price before that rounding
  const double accrued = AccruedInterest(c, settle);
  p.interest = std::round(accrued * 10000.0) / 10000.0;
  p.full = net + p.interest;
  p.yield = YieldOf(c, settle, net + accrued);
  return p;
}

}  // namespace exsim

namespace exsim {
long AddMonths(long day, long months) {
  return DayOf(DateOf(day) + ql::Period(static_cast<ql::Integer>(months), ql::Months));
}
}  // namespace exsim
