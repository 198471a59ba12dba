// The pricing of a fixed-coupon security: its coupon schedule, the accrued interest on a
// settlement day and the yield of a full price, as the market reckons them (coupons every period
// from the value date, the last at maturity; actual/actual within a period; compounding once a
// coupon period). Days are day numbers (DayNumber, clock.h). The library that reckons them is
// compiled in pricing.cpp only.
#pragma once

#include <optional>
#include <vector>

namespace exsim {

// A security's coupon terms: its coupon (% a year) paid `frequency` times a year, interest
// running from its value date, the coupon dates every period counted back from its maturity (a
// value date a whole number of periods before it is the first period's start). Without a value
// date the interest runs from the start of the coupon period of the settlement day. A security
// without coupon or maturity bears none.
struct CouponSchedule {
  long valueDay = 0, maturity = 0;
  double coupon = 0;
  int frequency = 1;
  // Whether a settlement on that day carries interest (on or after the value date, before
  // maturity).
  bool Bears(long settle) const;
  // The coupon period of a settlement day: the coupon date on or before it (the value date in
  // the first period) and the next.
  bool PeriodOf(long settle, long& start, long& next) const;
  // The coupon dates from the first after the value date (or the first period's end) to the
  // maturity.
  std::vector<long> CouponDays() const;
};

// The accrued interest per 100 of face on a settlement day: the period's coupon times the days
// run since the period's start over the days of the period.
double AccruedInterest(const CouponSchedule& schedule, long settle);
// The yield to maturity (% a year) of a full price per 100 of face on a settlement day: the rate,
// compounded once a coupon period, at which the coupons still to come and the principal are
// worth it, the time to each payment counted in coupon periods (actual days over the period's).
double YieldOf(const CouponSchedule& schedule, long settle, double full);

// The pricing of a security at a net price on a settlement day: the accrued interest (to four
// decimals, as every view writes it), the full price (net + that interest) and the yield of the
// full price before the interest is rounded; a security that bears no interest that day has none and no yield.
struct Priced {
  double interest = 0, full = 0;
  std::optional<double> yield;
};
Priced PriceAt(const CouponSchedule& schedule, double net, long settle);

}  // namespace exsim

namespace exsim {
// The day `months` months after a day (before it when negative), on the same day of the month
// or the month's last where it is shorter.
long AddMonths(long day, long months);
}  // namespace exsim
