// Dates that follow from others: a repo's or contract's end from its start and its term, on the
// China interbank market's calendar by the following business day, as QuantLib adjusts it; the
// open contracts both firms list end so, on a business day; nothing the day's business stamps
// lies after the trading day; and an auction is reserved for a business day only.
#include <gtest/gtest.h>

#include <ql/time/calendars/china.hpp>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "contracts.h"
#include "exsim.h"
#include "helpers.h"
#include "other_trader.h"

using namespace exsim;

namespace {

// yyyy-mm-dd or yyyymmdd as QuantLib's date, and back as yyyy-mm-dd.
QuantLib::Date Ql(std::string day) {
  day.erase(std::remove(day.begin(), day.end(), '-'), day.end());
  return QuantLib::Date(std::stoi(day.substr(6, 2)), static_cast<QuantLib::Month>(std::stoi(day.substr(4, 2))),
                        std::stoi(day.substr(0, 4)));
}
std::string Iso(const QuantLib::Date& d) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year(), static_cast<int>(d.month()), d.dayOfMonth());
  return text;
}
const QuantLib::Calendar& Market() {
  static const QuantLib::Calendar calendar = QuantLib::China(QuantLib::China::IB);
  return calendar;
}
// The end of a term of days from a day, as QuantLib's calendar adjusts it.
std::string AdjustedEnd(const std::string& start, long days) {
  return Iso(Market().adjust(Ql(start) + static_cast<QuantLib::Date::serial_type>(days), QuantLib::Following));
}

TEST(ContractTerms, ATermEndsOnTheFollowingBusinessDayOfTheMarketsCalendar) {
  struct Case {
    const char* start;
    long days;
    const char* why;
  } cases[] = {
      {"2026-12-18", 14, "on New Year's Day"},
      {"2026-12-11", 8, "on a Saturday"},
      {"2026-12-12", 8, "on a Sunday"},
      {"2024-02-02", 8, "in the Spring Festival"},
      {"2023-09-25", 7, "in the National Day week, before the Saturday the market works"},
      {"2023-09-29", 8, "on the Saturday the market works"},
      {"2026-12-14", 7, "on a business day"},
      {"20261218", 14, "a day written yyyymmdd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.start) + " + " + std::to_string(c.days) + ": " + c.why);
    std::string end = AdjustedEnd(c.start, c.days);
    if (std::string(c.start).size() == 8) end.erase(std::remove(end.begin(), end.end(), '-'), end.end());
    EXPECT_EQ(contracts::TermEnd(c.start, c.days), end);
  }
}

// A run on a Friday before New Year's Day: every open agreement and tri-party repo contract
// either firm lists (3121, 3147) ends its term on the following business day of its deal day and
// term, a business day; nothing the tables stamp as the day's business lies after the trading
// day; an auction reserved for a Saturday or for New Year's Day is refused.
TEST(ContractTerms, EveryContractOfTheRunEndsOnABusinessDayAndNothingIsStampedLater) {
  Server sim(RunOn("20261218"));
  sim.Start();
  OtherTrader z(sim, "zuser"), q(sim, "quser");
  int contracts = 0;
  for (OtherTrader* t : {&z, &q})
    for (const char* query : {"31211~500~~~~0~", "31471~500~~~~0~"}) {
      SCOPED_TRACE(query);
      const AnsiString reply = t->Query(query);
      for (const std::string& r : Split(reply.substr(std::min<size_t>(10, reply.size())), '^')) {
        const auto f = Split(r, '~');
        if (f.size() < 8 || f[0].empty()) continue;
        ++contracts;
        EXPECT_TRUE(Market().isBusinessDay(Ql(f[4]))) << f[1] << " " << f[4];
        EXPECT_EQ(f[4], AdjustedEnd(f[0], std::atol(f[6].c_str()))) << f[1] << " " << f[0] << " + " << f[6];
      }
    }
  EXPECT_GT(contracts, 20);
  const std::string today = sim.Clock().Today();
  for (const DateField& f : sim.scenario().dateFields) {
    if (f.kind != "stamp" || f.file.rfind("tables/", 0) != 0) continue;
    const std::string name = f.file.substr(7, f.file.size() - 11);
    const Table t = sim.GetTable(name);
    for (const auto& row : t.rows) {
      std::string day = Trim(t.Value(row, f.field)).substr(0, 10);
      day.erase(std::remove(day.begin(), day.end(), '-'), day.end());
      if (day.size() == 8) EXPECT_LE(day, today) << name << " " << f.field;
    }
  }
  for (const char* day : {"20261219", "20270101"})
    EXPECT_EQ(z.Post("1254", std::string("019001~") + day + "~99.5~~1000~S~A101000001~11001~1~Y~N~~1"),
              "!!!1254:预约日期不是交易日")
        << day;
  EXPECT_EQ(z.Post("1254", "019001~20261221~99.5~~1000~S~A101000001~11001~1~Y~N~~1"), "");
}

// A declaration settles on business days only: an agreement repo's or a tri-party repo's first
// settlement or maturity settlement on a weekend or on New Year's Day is refused, the same
// declaration settling on business days (Christmas among them) taken.
TEST(ContractTerms, ADeclarationSettlesOnBusinessDaysOnly) {
  Server sim(RunOn("20261218"));
  sim.Start();
  OtherTrader z(sim, "zuser");
  auto agreement = [](const std::string& first, const std::string& end) {
    return "019001~B~3~7~T10201~A101000001~11001~" + first + "~" + end + "~" + end +
           "~7~RTGS~RTGS~1~019001`100`80`80000`46.03`80046.03`100000*~~~账户1~~";
  };
  auto triparty = [](const std::string& first, const std::string& end) {
    return "B~3.5~30~T10201~A101000001~11001~" + first + "~" + end + "~" + end +
           "~1000000~1002876.71~2876.71~30~Y~2~01,02,~1~019101`1000`101.5`913500.00`*~~~";
  };
  struct Case {
    const char *first, *end, *refusal, *why;
  } cases[] = {
      {"20261219", "20261228", "首次结算日不是交易日", "a first settlement on a Saturday"},
      {"20261218", "20270101", "到期结算日不是交易日", "a maturity settlement on New Year's Day"},
      {"20261218", "20261227", "到期结算日不是交易日", "a maturity settlement on a Sunday"},
      {"20261218", "20261225", "", "both on business days"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const std::string refusal = *c.refusal ? std::string(":") + c.refusal : "";
    EXPECT_EQ(z.Post("1142", agreement(c.first, c.end)), *c.refusal ? "!!!E1142" + refusal : "");
    EXPECT_EQ(z.Post("1172", triparty(c.first, c.end)), *c.refusal ? "!!!E1172" + refusal : "");
  }
}

// A credit declaration's start, protection fee payment and initial delivery payment fall on
// business days only: a CDS or CDX declaration naming a Saturday, a Sunday, New Year's Day or a
// Spring Festival day for one of them is refused by the day's name; the same declaration on
// business days (a Saturday the market works among them) is taken, its maturity on any day.
TEST(ContractTerms, ACreditDeclarationStartsAndPaysOnBusinessDaysOnly) {
  Server sim(RunOn("20230120"));
  sim.Start();
  OtherTrader z(sim, "zuser");
  // zuser buys protection from T10201 on 1,000万 for five years, the days in request order.
  auto declaration = [](const std::string& start, const std::string& fee, const std::string& delivery) {
    std::vector<std::string> f(63);
    f[0] = "B", f[1] = "T10201", f[2] = "A101000001", f[3] = "11001", f[14] = start, f[15] = "20280123";
    f[16] = "5", f[17] = "1000", f[18] = "1", f[19] = "1", f[20] = "100", f[27] = fee, f[31] = delivery;
    f[32] = "民营企业信用指数S3V1", f[33] = "2", f[57] = "0", f[59] = "N";
    return Join(f, '~');
  };
  struct Case {
    const char *start, *fee, *delivery, *refusal, *why;
  } cases[] = {
      {"20230121", "20230130", "20230130", "起始日不是交易日", "a start on a Saturday"},
      {"20230123", "20230130", "20230130", "起始日不是交易日", "a start on a Spring Festival day"},
      {"20230120", "20230122", "20230130", "保护费支付日不是交易日", "a fee payment on a Sunday"},
      {"20230120", "20230130", "20240101", "期初交付金额支付日不是交易日", "a delivery payment on New Year's Day"},
      {"20230120", "20230128", "20230130", "", "on business days, the fee on a working Saturday"},
      {"20230120", "20230130", "", "", "no initial delivery"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const std::string msg = declaration(c.start, c.fee, c.delivery);
    for (const char* command : {"1214", "1270"})
      EXPECT_EQ(z.Post(command, msg), *c.refusal ? std::string("!!!E") + command + ":" + c.refusal : "") << command;
  }
}

// The days a security's attributes and the benchmark rates state follow from their terms on
// runs of any day: a security is auctioned, issued, distributed, registered, listed and delisted on
// business days, its interest runs from no day before its auction, and a benchmark rate's period
// ends on a business day.
TEST(ContractTerms, TheSecuritiesDaysAndTheBenchmarkRatesEndsAreBusinessDays) {
  const char* business[] = {"LISTINGDATE", "DELOSTINGDATE", "BIDDINGDATE", "FIRSTDAYISSUE", "LASTDAYISSUE",
                            "FIRSTDAYDISTRIBUTING", "LASTDAYDISTRIBUTING", "DISTRIBUTINGREGISTDATE",
                            "LISTING_BULLETINDATE", "REPURCHASESTARTDATE"};
  for (const char* day : {"20261218", "20261221", "20261231", "20240207", "20230928", "20250616"}) {
    SCOPED_TRACE(day);
    Server sim(RunOn(day, "10:00:00"));
    const Table attributes = sim.GetTable("bondattrs");
    ASSERT_FALSE(attributes.rows.empty());
    for (const auto& row : attributes.rows) {
      const std::string code = Trim(attributes.Value(row, "BONDID"));
      for (const char* column : business) {
        const std::string d = Trim(attributes.Value(row, column));
        if (d.size() == 8) EXPECT_TRUE(Market().isBusinessDay(Ql(d))) << code << " " << column << " " << d;
      }
      const std::string interest = Trim(attributes.Value(row, "INTERESTGENERATEDATE")),
                        auction = Trim(attributes.Value(row, "BIDDINGDATE"));
      if (interest.size() == 8 && auction.size() == 8) EXPECT_GE(interest, auction) << code;
    }
    const Table rates = sim.GetTable("benchmarkrates");
    ASSERT_FALSE(rates.rows.empty());
    for (const auto& row : rates.rows)
      EXPECT_TRUE(Market().isBusinessDay(Ql(Trim(rates.Value(row, "END_DATE"))))) << Trim(rates.Value(row, "END_DATE"));
  }
}

}  // namespace
