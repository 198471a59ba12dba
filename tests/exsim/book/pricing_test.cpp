// A bond's own figures: accrued interest, full price and yield of a net price on a settlement
// day, from its stated terms (coupon, payments a year, value date, maturity), reckoned here by
// hand (ledger.h: actual days within the coupon period, compounding once a period), at several
// points of annual and semi-annual coupon periods; and a run's security list and yield query on
// days moved across a leap day and a weekend, against the terms the scenario states.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "exsim.h"
#include "figures.h"
#include "helpers.h"
#include "ledger.h"
#include "other_trader.h"
#include "post_as.h"
#include "pricing.h"

using namespace exsim;

namespace {

long Day(const std::string& yyyymmdd) {
  long d = 0;
  EXPECT_TRUE(DayNumber(yyyymmdd, d)) << yyyymmdd;
  return d;
}

struct Bond {
  const char* what;
  double coupon;
  int frequency;
  const char *value, *maturity, *settle;
  double net;
  double interest;  // by hand, to four decimals (-1: the ledger's reckoning only)
};

TEST(BondPricing, AccruedInterestFullPriceAndYieldAtPointsOfTheCouponPeriod) {
  const Bond bonds[] = {
      // annual, 3.25 from 2022-12-20 to 2029-12-20: the period 2023-12-20..2024-12-20 has 366 days
      {"the day after a coupon", 3.25, 1, "20221220", "20291220", "20231221", 100.10, 3.25 * 1 / 366},
      {"14 days into the period", 3.25, 1, "20221220", "20291220", "20240103", 100.185, 3.25 * 14 / 366},
      {"on a coupon date", 3.25, 1, "20221220", "20291220", "20241220", 99.80, 0},
      {"the day before a coupon", 3.25, 1, "20221220", "20291220", "20241219", 99.80, 3.25 * 365 / 366},
      {"the period holds no leap day", 3.25, 1, "20221220", "20291220", "20250620", 99.50, 3.25 * 182 / 365},
      {"the first period", 2.80, 1, "20230315", "20280315", "20230901", 100.00, 2.80 * 170 / 366},
      {"on the value date", 2.80, 1, "20230315", "20280315", "20230315", 100.00, 0},
      {"the last period", 2.80, 1, "20230315", "20280315", "20271102", 100.30, 2.80 * 232 / 366},
      // semi-annual, 3.25 from 2023-04-25 to 2028-04-25: 2023-10-25..2024-04-25 holds 183 days
      {"semi-annual, across the leap day", 3.25, 2, "20230425", "20280425", "20240301", 99.90, 1.625 * 128 / 183},
      {"semi-annual, in its second half", 3.25, 2, "20230425", "20280425", "20240901", 100.40, 1.625 * 129 / 183},
      {"semi-annual, on a coupon date", 3.25, 2, "20230425", "20280425", "20241025", 100.00, 0},
      // semi-annual from a month's last day: its coupons on the last of February and of August
      {"semi-annual from the 31st, a leap February", 3.80, 2, "20230831", "20270831", "20240301", 100.05,
       1.90 * 1 / 184},
      {"semi-annual from the 31st, a plain February", 3.80, 2, "20230831", "20270831", "20250227", 100.05,
       1.90 * 180 / 181},
      {"quarterly", 2.40, 4, "20230110", "20280110", "20240215", 100.20, -1},
  };
  for (const Bond& b : bonds) {
    SCOPED_TRACE(b.what);
    CouponSchedule schedule;
    schedule.coupon = b.coupon;
    schedule.frequency = b.frequency;
    schedule.valueDay = Day(b.value);
    schedule.maturity = Day(b.maturity);
    const ledger::Schedule stated{b.coupon, b.frequency, b.value, b.maturity};
    const double byHand = ledger::AccruedInterest(stated, b.settle);
    if (b.interest >= 0) EXPECT_EQ(figure::Price(byHand), figure::Price(b.interest));
    const Priced p = PriceAt(schedule, b.net, Day(b.settle));
    EXPECT_EQ(figure::Price(p.interest), figure::Price(byHand));
    const double full = b.net + std::round(byHand * 10000.0) / 10000.0;
    EXPECT_EQ(figure::Price(p.full), figure::Price(full));
    ASSERT_TRUE(p.yield.has_value());
    // the yield of the full price before its interest is rounded to the four places shown
    EXPECT_EQ(figure::Yield(*p.yield), figure::Yield(ledger::YieldAt(stated, b.settle, b.net + byHand)));
    EXPECT_NEAR(*p.yield, ledger::YieldAt(stated, b.settle, b.net + byHand), 1e-9);
    if (std::fabs(full - (b.net + byHand)) > 1e-7)
      EXPECT_GT(std::fabs(*p.yield - ledger::YieldAt(stated, b.settle, full)), 1e-9);
  }
  // a settlement on or after the maturity, or before the value date, bears no interest nor yield
  CouponSchedule c{Day("20230315"), Day("20280315"), 2.80, 1};
  for (const char* day : {"20280315", "20280316", "20230314"}) {
    const Priced p = PriceAt(c, 100.0, Day(day));
    EXPECT_EQ(p.interest, 0) << day;
    EXPECT_FALSE(p.yield.has_value()) << day;
  }
}

// The scenario's coupon bonds stand inside their coupon periods on the scenario's day: none
// settles on a coupon date, T+0 or T+1.
TEST(BondPricing, TheScenarioBondsStandInsideTheirCouponPeriods) {
  const Scenario s = LoadScenario(EXSIM_DEFAULT_SCENARIO);
  ASSERT_FALSE(s.coupons.empty());
  for (const auto& sec : s.securities) {
    const auto terms = s.coupons.find(Trim(sec[0]));
    if (terms == s.coupons.end()) continue;
    std::string value, maturity;
    for (char ch : terms->second.valueDate) value += ch == '-' ? "" : std::string(1, ch);
    for (char ch : Trim(sec[5])) maturity += ch == '-' ? "" : std::string(1, ch);
    const ledger::Schedule stated{std::atof(sec[6].c_str()), terms->second.frequency, value, maturity};
    for (int speed : {0, 1}) {
      const std::string settle = ledger::BusinessDaysAfter(s.tradingDay, speed);
      EXPECT_GT(ledger::AccruedInterest(stated, settle), 0.01) << sec[0] << " settled " << settle;
    }
  }
}

// What a trader of the run reads of each coupon bond: the security list's accrued interest at
// 100 settled T+0 and T+1 (items 18 and 19) and the yield query's answer at 100.5 T+1.
struct Reading {
  std::string interest0, interest1, yield1;
};
std::map<std::string, Reading> ReadBonds(Server& sim, OtherTrader& t) {
  std::map<std::string, Reading> out;
  const std::vector<std::string> parts = Split(PostAs(sim, t.Sid(), "", "0", "/zori/common/InitData.zq"), '|');
  EXPECT_GT(parts.size(), 9u);
  if (parts.size() <= 9) return out;
  for (const std::string& r : Split(parts[9], '^')) {
    const auto f = Split(r, '~');
    if (f.size() < 19 || !sim.scenario().coupons.count(f[0])) continue;
    out[f[0]] = {figure::Price(std::atof(f[17].c_str())), figure::Price(std::atof(f[18].c_str())),
                 t.Query("3068" + f[0] + "1" + "100.5000")};
  }
  return out;
}

// Started on the scenario's own day, on a Saturday and on days whose move crosses the leap day, a
// run trades on a business day within the session, settles on business days, and prices each
// bond from its stated terms moved as a whole: its accrued interest and yield as reckoned by hand
// on the run's settlement days; on the Saturday before the scenario's day the same accrued
// interest as on the scenario's own day.
TEST(BondPricing, ARunPricesEachBondByItsTermsWhateverDayItStarts) {
  struct Run {
    const char *day, *time, *runDay;
  } runs[] = {
      {"scenario", "", "20240102"},
      {"20231230", "", "20240102"},  // the Saturday before it: its own day (the Monday is New
                                     // Year's Day)
      {"20240106", "", "20240108"},  // a Saturday: the Monday
      {"20240301", "10:00:00", "20240301"},  // moved across 2024-02-29
      {"20280301", "10:00:00", "20280301"},  // and across 2028-02-29
      {"20270226", "11:00:00", "20270226"},  // a Friday: T+1 the Monday
  };
  std::map<std::string, Reading> ownDay;
  for (const Run& r : runs) {
    SCOPED_TRACE(std::string(r.day) + " " + r.time);
    Server sim(RunOn(r.day, r.time));
    sim.Start();
    const std::string today = sim.Clock().Today();
    EXPECT_EQ(today, r.runDay);
    long run = 0;
    DayNumber(today, run);
    EXPECT_TRUE(IsBusinessDay(run));
    const std::string t1 = ledger::BusinessDaysAfter(today, 1);
    long next = 0;
    DayNumber(t1, next);
    EXPECT_TRUE(IsBusinessDay(next));
    const long now = SecondsOfDay(sim.Clock().Now14().substr(8));
    EXPECT_GE(now, 9 * 3600);
    EXPECT_LE(now, 16 * 3600 + 30 * 60);
    const Trader* zuser = sim.scenario().FindTrader("zuser");
    ASSERT_NE(zuser, nullptr);
    OtherTrader t = OtherTrader::LogIn(sim, *zuser);
    const std::map<std::string, Reading> read = ReadBonds(sim, t);
    ASSERT_FALSE(read.empty());
    for (const auto& [code, got] : read) {
      SCOPED_TRACE(code);
      const ledger::Schedule s = ledger::ScheduleOf(sim, code);
      EXPECT_EQ(got.interest0, figure::Price(ledger::AccruedInterest(s, today)));
      EXPECT_EQ(got.interest1, figure::Price(ledger::AccruedInterest(s, t1)));
      // the yield of the full price before its interest is rounded to the four places shown
      const double full = 100.5 + ledger::AccruedInterest(s, t1);
      EXPECT_EQ(got.yield1, figure::Yield(ledger::YieldAt(s, t1, full)));
    }
    if (std::string(r.day) == "scenario") ownDay = read;
    if (std::string(r.day) == "20231230")
      for (const auto& [code, got] : read) {
        EXPECT_EQ(got.interest0, ownDay[code].interest0) << code;
        EXPECT_EQ(got.interest1, ownDay[code].interest1) << code;
      }
    sim.Stop();
  }
}

}  // namespace
