// The yield of a full price, as the exchange reckons it, against the bond library's own yield
// solver on the same bond: coupons of every frequency, a first period shorter than the rest, the
// days about a coupon date and before the last, prices near par and far from it. The exchange keeps
// the payments of a bond on a day and solves for the yield itself; both must meet to far below
// the four decimals a view shows.
#include <gtest/gtest.h>

#include <ql/instruments/bonds/fixedratebond.hpp>
#include <ql/pricingengines/bond/bondfunctions.hpp>
#include <ql/time/calendars/nullcalendar.hpp>
#include <ql/time/daycounters/actualactual.hpp>
#include <ql/time/schedule.hpp>

#include <string>

#include "clock.h"
#include "pricing.h"

namespace {

namespace ql = QuantLib;

long DayOfText(const std::string& yyyymmdd) {
  long d = 0;
  EXPECT_TRUE(exsim::DayNumber(yyyymmdd, d)) << yyyymmdd;
  return d;
}

ql::Date DateOf(long day) { return ql::Date(static_cast<ql::Date::serial_type>(day + 25569)); }

// The library's yield of the bond the terms state: coupons every period counted back from the
// maturity to the value date, actual/actual within a period, compounded once a period.
double LibraryYield(const exsim::CouponSchedule& c, long settle, double full) {
  const ql::Period tenor(static_cast<ql::Frequency>(c.frequency));
  const ql::Schedule s(DateOf(c.valueDay), DateOf(c.maturity), tenor, ql::NullCalendar(), ql::Unadjusted,
                       ql::Unadjusted, ql::DateGeneration::Backward, false);
  const ql::DayCounter days = ql::ActualActual(ql::ActualActual::ISMA, s);
  const ql::FixedRateBond bond(0, 100.0, s, std::vector<ql::Rate>{c.coupon / 100.0}, days);
  return 100.0 * ql::BondFunctions::yield(bond, full, days, ql::Compounded, static_cast<ql::Frequency>(c.frequency),
                                          DateOf(settle), 1.0e-12, 200, 0.03, ql::Bond::Price::Dirty);
}

TEST(Yield, MeetsTheLibrarysSolverOnEveryKindOfBond) {
  struct Case {
    double coupon;
    int frequency;
    const char *value, *maturity;
  };
  const Case bonds[] = {
      {3.25, 1, "20221220", "20291220"},  // annual, whole periods
      {2.60, 2, "20230315", "20330315"},  // semi-annual
      {4.10, 4, "20231110", "20260801"},  // quarterly, a short first period
      {1.85, 12, "20240105", "20250605"},  // monthly
      {5.00, 1, "20240102", "20540102"},  // thirty years
  };
  const char* days[] = {"20240102", "20240315", "20240916", "20241220", "20250104"};
  const double prices[] = {100.0, 97.3125, 104.5, 80.0, 125.0, 5.0, 300.0};
  for (const Case& b : bonds) {
    exsim::CouponSchedule c;
    c.coupon = b.coupon;
    c.frequency = b.frequency;
    c.valueDay = DayOfText(b.value);
    c.maturity = DayOfText(b.maturity);
    for (const char* day : days) {
      const long settle = DayOfText(day);
      if (!c.Bears(settle)) continue;
      for (const double full : prices) {
        SCOPED_TRACE(std::to_string(b.coupon) + "/" + std::to_string(b.frequency) + " " + day + " at " +
                     std::to_string(full));
        EXPECT_NEAR(exsim::YieldOf(c, settle, full), LibraryYield(c, settle, full), 1e-8);
      }
    }
  }
}

}  // namespace
