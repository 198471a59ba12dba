// The ledger check of a two-firm flow: one deal, read back in every view of both firms that
// must hold it, each compared with what the traders dealt and with the formulas of its unit,
// computed here: never with the exchange's own record of the deal, which can be wrong in every
// view at once.
//
//   ledger::Dealt x = ledger::Of(*sim, "019101");   // the security's coupon schedule
//   x.buyer = "101"; ... x.price = 101.987; x.volume = 3000; x.speed = "1"; ...
//   ledger::Views v = ledger::Read(*sim, x, number, buyer, seller);   // OtherTrader of each firm
//   EXPECT_EQ(ledger::Check(v, x), std::vector<std::string>{});      // every disagreement, named
//
// The views read here are the exchange's replies as each firm's terminal receives them: the
// market's deal push (2002) and market information (2001), each side's own deal push (2004),
// its statement of the day (3062), its gross settlement results (3196, a deal settled gross
// only), its deal details (3004) and its transfer data (3058). A flow test compares what its
// windows show with the same figures.
//
// Units and formulas: volume in thousands of face value; the amounts of the deal pushes, the
// settlement results and the deal details in ten thousands of yuan, net price x volume / 1000;
// the transfer record's face in hundreds of yuan (volume x 10) and its sums in yuan (price x
// face); a fund is dealt in units, its amounts price x units (/ 10000 in ten thousands), its
// transfer face its units. A security's schedule is its stated terms (the scenario's files:
// coupon, payments a year, value date, maturity) on the run's day: the value date as many days
// after the run's day as it stood from the scenario's, a coupon every period from it, the
// maturity as many periods on as written. Accrued interest per 100 of face on the settlement day
// = the period's coupon (coupon / payments a year) x the days since the period began over the
// period's days; full price = net price + accrued interest; the yield is the rate, compounded
// once a coupon period, at which the coupons to come and the principal are worth the full
// price, each payment w + i periods away (w: the days to the next coupon over the period's).
#pragma once

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "codec.h"
#include "exsim.h"
#include "other_trader.h"
#include "post_as.h"
#include "scenario.h"

namespace ledger {

using exsim::AnsiString;

// The records of a reply or a push: a count header is dropped when asked for.
inline std::vector<std::vector<std::string>> Records(const AnsiString& text, bool countHeader) {
  std::vector<std::vector<std::string>> out;
  const AnsiString body = countHeader ? text.substr(std::min<size_t>(10, text.size())) : text;
  if (body.empty()) return out;
  for (const std::string& r : exsim::Split(body, '^'))
    if (!r.empty()) out.push_back(exsim::Split(r, '~'));
  return out;
}

// A security's coupon schedule (days yyyymmdd): from its reference data.
struct Schedule {
  double coupon = 0;  // % a year
  int frequency = 1;  // payments a year
  std::string valueDate, maturity;
};

// What was dealt: the parties, accounts and units, the typed or chosen price and volume, the
// place, speed, settlement date and mode, and the deal's kind in both code tables.
struct Dealt {
  std::string code;
  std::string buyer, seller, buyTrader, sellTrader, buyAccount, sellAccount, buyUnit, sellUnit;
  double price = 0;
  long long volume = 0;
  std::string place, speed, settleDate, settleMode = "1";
  std::string marketKind, ownKind;  // ZBCJ_TYPE of the market's record, DEAL_TYPE of the own ones
  bool units = false;               // a fund, dealt per unit
  Schedule schedule;
};

namespace detail {
using std::chrono::sys_days;
using std::chrono::year_month_day;
inline year_month_day Ymd(const std::string& d) {
  return year_month_day{std::chrono::year{std::atoi(d.substr(0, 4).c_str())},
                        std::chrono::month{static_cast<unsigned>(std::atoi(d.substr(4, 2).c_str()))},
                        std::chrono::day{static_cast<unsigned>(std::atoi(d.substr(6, 2).c_str()))}};
}
inline long Days(const year_month_day& d) { return sys_days{d}.time_since_epoch().count(); }
inline std::string Text(long days) {
  const year_month_day y{sys_days{std::chrono::days{days}}};
  char text[16];
  std::snprintf(text, sizeof text, "%04d%02u%02u", static_cast<int>(y.year()), static_cast<unsigned>(y.month()),
                static_cast<unsigned>(y.day()));
  return text;
}
// The same day `months` later, the month's last where it is shorter.
inline year_month_day MonthsOn(const year_month_day& d, int months) {
  year_month_day m = d + std::chrono::months{months};
  if (!m.ok()) m = year_month_day{std::chrono::year_month_day_last{m.year(), std::chrono::month_day_last{m.month()}}};
  return m;
}
inline int MonthsBetween(const std::string& from, const std::string& to) {
  return (std::atoi(to.substr(0, 4).c_str()) - std::atoi(from.substr(0, 4).c_str())) * 12 +
         std::atoi(to.substr(4, 2).c_str()) - std::atoi(from.substr(4, 2).c_str());
}
// The coupon period of a settlement day: the coupon date on or before it (the value date in the
// first period) and the next; the payments after it, the maturity last.
inline std::vector<long> CouponDays(const Schedule& s, long settle, long& previous) {
  std::vector<long> days;
  const int step = 12 / s.frequency, periods = MonthsBetween(s.valueDate, s.maturity) / step;
  previous = Days(Ymd(s.valueDate));
  for (int k = 1; k <= periods; ++k) {
    const long d = Days(MonthsOn(Ymd(s.valueDate), k * step));
    if (d <= settle)
      previous = d;
    else
      days.push_back(d);
  }
  return days;
}
}  // namespace detail

// Whether a security is a fund, dealt in units (product 15, public REITs, or 24, bond ETF):
// no coupon, amounts per unit.
inline bool Units(exsim::Server& sim, const std::string& code) {
  for (const auto& sec : sim.scenario().securities)
    if (exsim::Trim(sec[0]) == code) return sec[2] == "15" || sec[2] == "24";
  return false;
}

// The schedule of a security on the run's day from its stated terms (the scenario's files as
// written: coupon, item 7; maturity, item 6; the value date and payments a year of its coupon
// terms): moved as a whole by the days from the scenario's day to the run's; a fund has none.
inline Schedule ScheduleOf(exsim::Server& sim, const std::string& code) {
  Schedule s;
  if (Units(sim, code) || sim.scenario().folder.empty()) return s;
  static std::map<std::string, exsim::Scenario> stated;
  if (!stated.count(sim.scenario().folder)) stated.emplace(sim.scenario().folder, exsim::LoadScenario(sim.scenario().folder));
  const exsim::Scenario& written = stated.at(sim.scenario().folder);
  std::string maturity, value;
  for (const auto& sec : written.securities)
    if (exsim::Trim(sec[0]) == code) {
      s.coupon = std::atof(sec[6].c_str());
      for (char ch : exsim::Trim(sec[5]))
        if (ch != '-') maturity += ch;
    }
  auto it = written.coupons.find(code);
  if (it == written.coupons.end() || maturity.size() != 8) return Schedule{};
  for (char ch : it->second.valueDate)
    if (ch != '-') value += ch;
  s.frequency = it->second.frequency;
  const long shift = written.tradingDay.empty()
                         ? 0
                         : detail::Days(detail::Ymd(sim.Clock().Today())) - detail::Days(detail::Ymd(written.tradingDay));
  s.valueDate = detail::Text(detail::Days(detail::Ymd(value)) + shift);
  s.maturity = detail::Text(detail::Days(detail::MonthsOn(detail::Ymd(s.valueDate), detail::MonthsBetween(value, maturity))));
  return s;
}

// The business day `days` business days after a day (yyyymmdd), by the market's calendar (the
// China interbank market's: its weekends, holidays and working weekend days).
inline std::string BusinessDaysAfter(const std::string& day, int days) {
  long d = 0;
  exsim::DayNumber(day, d);
  return exsim::DayText(exsim::MoveBusinessDays(d, days));
}

// What a trader deals in a security, its schedule and unit filled; the rest is the test's to say.
inline Dealt Of(exsim::Server& sim, const std::string& code) {
  Dealt x;
  x.code = code;
  x.schedule = ScheduleOf(sim, code);
  x.units = Units(sim, code);
  return x;
}

// What the scenario states of one of its deals of the day: a unit, place, speed or mode it
// leaves empty is the account's, the security's own (item 11; "3", either place: the central
// depository "1"), T+0, the security's settlement type (item 17, "Y": gross).
inline Dealt Stated(exsim::Server& sim, const exsim::ScenarioDeal& d) {
  Dealt x = Of(sim, d.code);
  auto unit = [&](const std::string& trader, const std::string& account, const std::string& given) {
    if (!given.empty()) return given;
    for (const exsim::Trader& t : sim.scenario().traders)
      if (t.id == trader)
        for (const auto& [a, u] : t.accounts)
          if (a == account) return std::string(u);
    return std::string();
  };
  x.buyer = d.buyer, x.buyTrader = d.buyTrader, x.buyAccount = d.buyAccount;
  x.buyUnit = unit(d.buyTrader, d.buyAccount, d.buyUnit);
  x.seller = d.seller, x.sellTrader = d.sellTrader, x.sellAccount = d.sellAccount;
  x.sellUnit = unit(d.sellTrader, d.sellAccount, d.sellUnit);
  x.price = d.price;
  x.volume = d.volume;
  std::string place, type;
  for (const auto& sec : sim.scenario().securities)
    if (exsim::Trim(sec[0]) == d.code) place = sec[10], type = sec[16];
  x.place = !d.place.empty() ? std::string(d.place) : place == "3" || place.empty() ? std::string("1") : place;
  x.speed = d.speed.empty() ? "0" : d.speed;
  x.settleDate = BusinessDaysAfter(sim.Clock().Today(), std::atoi(x.speed.c_str()));
  x.settleMode = !d.settleMode.empty() ? std::string(d.settleMode) : type == "Y" ? "2" : "1";
  // the kind in the market's code table (ZBCJ_TYPE) and in the own deals' (DEAL_TYPE)
  static const std::map<std::string, std::pair<std::string, std::string>> kinds = {
      {"firm", {"5", "1"}}, {"click", {"1", "2"}}, {"pending", {"6", "3"}}, {"rfq", {"3", "5"}}, {"agreement", {"4", "4"}}, {"award", {"4", "4"}}};
  if (auto k = kinds.find(d.kind); k != kinds.end()) std::tie(x.marketKind, x.ownKind) = k->second;
  return x;
}

inline double AccruedInterest(const Schedule& s, const std::string& settleDate) {
  if (!(s.coupon > 0) || s.maturity.size() != 8 || settleDate.size() != 8) return 0;
  const long settle = detail::Days(detail::Ymd(settleDate));
  if (settle >= detail::Days(detail::Ymd(s.maturity)) || settle < detail::Days(detail::Ymd(s.valueDate))) return 0;
  long previous = 0;
  const std::vector<long> days = detail::CouponDays(s, settle, previous);
  return s.coupon / s.frequency * static_cast<double>(settle - previous) / static_cast<double>(days.front() - previous);
}

// The deal's accrued interest and full price on its settlement day, and its amount in ten
// thousands of yuan (net price x volume / 1000; a fund's units: / 10000).
inline double InterestOf(const Dealt& x) { return AccruedInterest(x.schedule, x.settleDate); }
// the full price: the net price and the accrued interest as the views write it, to four decimals
inline double FullOf(const Dealt& x) { return x.price + std::round(InterestOf(x) * 10000.0) / 10000.0; }
inline double TenThousandsOf(const Dealt& x) {
  return x.price * static_cast<double>(x.volume) * (x.units ? 0.0001 : 0.001);
}

// What the coupons to come and the principal are worth at a yield (%) on the settlement day.
inline double WorthAt(const Schedule& s, const std::string& settleDate, double yield) {
  const long settle = detail::Days(detail::Ymd(settleDate));
  long previous = 0;
  const std::vector<long> days = detail::CouponDays(s, settle, previous);
  if (days.empty()) return 0;
  const double w = static_cast<double>(days.front() - settle) / static_cast<double>(days.front() - previous);
  double worth = 0;
  for (size_t i = 0; i < days.size(); ++i)
    worth += (s.coupon / s.frequency + (i + 1 == days.size() ? 100.0 : 0.0)) /
             std::pow(1.0 + yield / 100.0 / s.frequency, w + static_cast<double>(i));
  return worth;
}

// The yield (%) at which the coupons to come and the principal are worth a full price.
inline double YieldAt(const Schedule& s, const std::string& settleDate, double full) {
  double lo = -50, hi = 100;  // the worth falls as the yield rises
  for (int i = 0; i < 200; ++i) {
    const double mid = (lo + hi) / 2;
    (WorthAt(s, settleDate, mid) > full ? lo : hi) = mid;
  }
  return (lo + hi) / 2;
}

struct SideViews {
  std::vector<std::string> own;        // the own deal push (14 fields)
  std::vector<std::string> statement;  // the statement row (18 fields)
  std::vector<std::string> settled;    // the settlement result (28 fields)
  std::vector<std::string> detail;     // the deal detail (29 fields)
  std::string transfer;                // the transfer record (188 bytes)
};

struct Views {
  std::string number;
  std::vector<std::string> market;      // the market's deal push (14 fields)
  std::vector<std::string> info;        // the market information after it (26 fields)
  SideViews buy, sell;
};

namespace detail {
inline std::vector<std::string> Find(const std::vector<std::vector<std::string>>& records, size_t at,
                                     const AnsiString& value) {
  for (const auto& r : records)
    if (r.size() > at && exsim::Trim(r[at]) == exsim::Trim(value)) return r;
  return {};
}
}  // namespace detail

// Reads every view of the deal of that number for the two traders (sessions of the buying and
// the selling firm), waiting for the pushes they are due.
// port: the exchange's, day: its trading day (yyyymmdd).
inline Views Read(int port, const std::string& day, const Dealt& x, const AnsiString& number, OtherTrader& buyer,
                  OtherTrader& seller) {
  Views v;
  v.number = number;
  auto market = [&](const std::string& r) {
    const auto f = exsim::Split(r, '~');
    return f.size() == 14 && f[8] == number;
  };
  v.market = exsim::Split(buyer.WaitFor(2002, market), '~');
  buyer.WaitFor(2001, [&](const std::string& r) {
    const auto f = exsim::Split(r, '~');
    return f.size() == 26 && f[0] == x.code && !f[9].empty();
  });
  for (const std::string& r : buyer.Seen(2001)) {
    const auto f = exsim::Split(r, '~');
    if (f.size() == 26 && f[0] == x.code) v.info = f;  // the latest
  }
  auto side = [&](OtherTrader& t, bool buying, SideViews& s) {
    const std::string participant = buying ? x.buyer : x.seller, account = buying ? x.buyAccount : x.sellAccount;
    s.own = exsim::Split(t.WaitFor(2004,
                                   [&](const std::string& r) {
                                     const auto f = exsim::Split(r, '~');
                                     return f.size() == 14 && f[12] == number;
                                   }),
                         '~');
    for (const auto& r : Records(t.Query("3062" + participant + day), false))
      if (r.size() == 18 && r[3] == account && r[4] == (buying ? "B" : "S") &&
          std::fabs(std::atof(r[6].c_str()) - x.price) < 0.00005 && r[8] == std::to_string(x.volume))
        s.statement = r;
    const std::string range = day + "~" + day + "~~~~";
    s.settled = detail::Find(Records(t.Query("31961~100000~0~" + participant + "~0~" + x.code + "~" + range), true),
                             25, number);
    s.detail = detail::Find(Records(t.Query("30041~100000~0~" + participant + "~0~" + x.code + "~" + range), true),
                            25, number);
    const AnsiString transfers = PostAs(port, t.Sid(), ("3058" + participant).c_str(), "3058" + participant,
                                        "/zori/logic/quote/ExportTransfer.zq");
    for (const std::string& r : exsim::Split(transfers, '^'))
      if (r.size() == 188 && exsim::Trim(r.substr(1, 10)) == number && r.substr(100, 1) == (buying ? "B" : "S"))
        s.transfer = r;
  };
  side(buyer, true, v.buy);
  side(seller, false, v.sell);
  return v;
}

inline Views Read(exsim::Server& sim, const Dealt& x, const AnsiString& number, OtherTrader& buyer,
                  OtherTrader& seller) {
  return Read(sim.Port(), sim.Clock().Today(), x, number, buyer, seller);
}

// Every disagreement of the views with what was dealt and the formulas, named by view and
// field; empty when they all agree.
inline std::vector<std::string> Check(const Views& v, const Dealt& x) {
  std::vector<std::string> problems;
  const double net = x.price, interest = InterestOf(x), full = FullOf(x), amount = TenThousandsOf(x);
  auto same = [&](const std::string& view, const std::string& field, const std::string& got, const std::string& want) {
    if (exsim::Trim(got) != exsim::Trim(want)) problems.push_back(view + " " + field + ": " + got + " (dealt: " + want + ")");
  };
  auto near = [&](const std::string& view, const std::string& field, const std::string& got, double want,
                  double tolerance) {
    if (exsim::Trim(got).empty() || std::fabs(std::atof(got.c_str()) - want) > tolerance)
      problems.push_back(view + " " + field + ": " + got + " (formula: " + std::to_string(want) + ")");
  };
  // a yield shown: the yield of the full price before its interest is rounded, to four decimals
  const double yieldOfFull = x.schedule.coupon > 0 ? YieldAt(x.schedule, x.settleDate, net + interest) : 0;
  auto yield = [&](const std::string& view, const std::string& got) {
    if (!(x.schedule.coupon > 0)) return;
    if (exsim::Trim(got).empty() || std::fabs(std::atof(got.c_str()) - yieldOfFull) > 0.00005 + 1e-9)
      problems.push_back(view + " yield: " + got + " (the yield of the full price " + std::to_string(full) + ": " +
                         std::to_string(yieldOfFull) + ")");
  };
  auto has = [&](const std::string& view, size_t fields, const std::vector<std::string>& r) {
    if (r.size() != fields) problems.push_back(view + ": missing");
    return r.size() == fields;
  };
  // half the last decimal of a four-decimal price and sum, and of a three-decimal one
  const double price = 0.00005, sum = 0.00006, price3 = 0.0005 + 1e-9;
  if (has("market deal (2002)", 14, v.market)) {
    const auto& m = v.market;
    same("2002", "code", m[1], x.code);
    near("2002", "net", m[3], net, price);
    near("2002", "full", m[4], full, sum);
    yield("2002", m[5]);
    same("2002", "volume", m[6], std::to_string(x.volume));
    near("2002", "amount (10k yuan)", m[7], amount, sum);
    near("2002", "interest", m[11], interest, sum);
    same("2002", "kind (ZBCJ_TYPE)", m[12], x.marketKind);
    same("2002", "place", m[13], x.place);
  }
  if (has("market information (2001)", 26, v.info)) {
    const double low = std::atof(v.info[7].c_str()), high = std::atof(v.info[6].c_str()),
                 average = std::atof(v.info[9].c_str());
    if (!(average >= low - price && average <= high + price))
      problems.push_back("2001 average " + v.info[9] + " outside low " + v.info[7] + " and high " + v.info[6]);
    if (!(net >= low - price && net <= high + price))
      problems.push_back("2001 low " + v.info[7] + " and high " + v.info[6] + " leave out the deal's price");
  }
  for (const bool buying : {true, false}) {
    const SideViews& s = buying ? v.buy : v.sell;
    const std::string who = buying ? "buyer's " : "seller's ", dir = buying ? "B" : "S";
    const std::string other = buying ? x.seller : x.buyer, account = buying ? x.buyAccount : x.sellAccount,
                      unit = buying ? x.buyUnit : x.sellUnit, trader = buying ? x.buyTrader : x.sellTrader;
    if (has(who + "own deal (2004)", 14, s.own)) {
      same(who + "2004", "code", s.own[1], x.code);
      same(who + "2004", "direction", s.own[2], dir);
      near(who + "2004", "net", s.own[3], net, price);
      same(who + "2004", "volume", s.own[4], std::to_string(x.volume));
      same(who + "2004", "counterparty", s.own[6], other);
      near(who + "2004", "full", s.own[7], full, sum);
      yield(who + "2004", s.own[8]);
      near(who + "2004", "interest", s.own[9], interest, sum);
      near(who + "2004", "amount (10k yuan)", s.own[10], amount, sum);
      same(who + "2004", "kind (DEAL_TYPE)", s.own[11], x.ownKind);
      same(who + "2004", "place", s.own[13], x.place);
    }
    if (has(who + "statement (3062)", 18, s.statement)) {
      same(who + "3062", "counterparty", s.statement[5], other);
      yield(who + "3062", s.statement[7]);
      same(who + "3062", "trader", s.statement[9], trader);
      same(who + "3062", "place", s.statement[12], x.place);
      same(who + "3062", "speed", s.statement[13], x.speed);
      same(who + "3062", "settlement date", s.statement[15], x.settleDate);
    }
    // The settlement result and the deal detail lay out the same columns of the deal.
    auto sameColumns = [&](const std::string& view, const std::vector<std::string>& r) {
      same(view, "account", r[4], account);
      same(view, "direction", r[5], dir);
      near(view, "net", r[7], net, price);
      near(view, "full", r[8], full, sum);
      near(view, "interest", r[10], interest, sum);
      same(view, "volume", r[11], std::to_string(x.volume));
      near(view, "amount (10k yuan)", r[12], amount, sum);
      same(view, "kind (DEAL_TYPE)", r[16], x.ownKind);
      same(view, "place", r[19], x.place);
      same(view, "settlement date", r[22], x.settleDate);
    };
    // a gross settlement result for a deal settled gross only
    if (x.settleMode != "2") {
      if (!s.settled.empty()) problems.push_back(who + "3196: a net-settled deal has a gross settlement result");
    } else if (has(who + "settlement result (3196)", 28, s.settled)) {
      sameColumns(who + "3196", s.settled);
      same(who + "3196", "speed", s.settled[20], x.speed);
    }
    if (has(who + "deal detail (3004)", 29, s.detail)) {
      sameColumns(who + "3004", s.detail);
      yield(who + "3004", s.detail[9]);
      same(who + "3004", "settlement mode", s.detail[28], x.settleMode);
    }
    if (s.transfer.size() != 188) {
      problems.push_back(who + "transfer record (3058): missing");
    } else {
      const std::string& t = s.transfer;
      same(who + "3058", "account", t.substr(49, 10), account);
      same(who + "3058", "unit", t.substr(59, 5), unit);
      same(who + "3058", "code", t.substr(64, 6), x.code);
      near(who + "3058", "net", t.substr(101, 10), net, price3);
      same(who + "3058", "volume", t.substr(111, 10), std::to_string(x.volume));
      near(who + "3058", "interest", t.substr(121, 12), interest, sum);
      near(who + "3058", "full", t.substr(133, 10), full, price3);
      const double face = static_cast<double>(x.volume) * (x.units ? 1.0 : 10.0);
      near(who + "3058", "face (100 yuan)", t.substr(143, 10), face, 0.5);
      near(who + "3058", "net sum (yuan)", t.substr(153, 12), net * face, 0.005);
      near(who + "3058", "full sum (yuan)", t.substr(165, 12), full * face, 0.005 + face * 0.00005);
    }
  }
  return problems;
}

// ---- One contract (an agreement repo's, a tri-party repo's, a CDS's or a CDX's) in the views of
// both firms that hold it. The flow test reads each view, through a window or from the
// exchange's reply, into the terms it shows under common names ("number", "rate" % a year,
// "days" the cash is used, "amount" the first leg and "interest" and "settlement" the amount at
// maturity, all in yuan, "repo account", "reverse unit", "buyer trader", "status", ...);
// CheckTerms holds every term against the same term of every other view, and a repo's interest
// and settlement amount against the formula: interest = amount x rate / 100 x days / 365,
// settlement = amount + interest.
struct TermsView {
  std::string view;
  std::map<std::string, std::string> terms;
};

// A view of a reply record: each name takes the field at its position ("" when the record is
// shorter; a view without the record stays empty).
inline TermsView Terms(const std::string& view, const std::vector<std::string>& record,
                       const std::vector<std::pair<std::string, size_t>>& at) {
  TermsView v{view, {}};
  if (record.empty()) return v;
  for (const auto& [name, i] : at) v.terms[name] = i < record.size() ? exsim::Trim(record[i]) : std::string();
  return v;
}

inline std::vector<std::string> CheckTerms(const std::vector<TermsView>& views, bool repoInterest) {
  std::vector<std::string> problems;
  auto number = [](const std::string& s, double& v) {
    char* end = nullptr;
    v = std::strtod(s.c_str(), &end);
    return !s.empty() && end && *end == '\0';
  };
  auto same = [&](const std::string& a, const std::string& b) {
    double x = 0, y = 0;
    return number(a, x) && number(b, y) ? std::fabs(x - y) < 0.005 : exsim::Trim(a) == exsim::Trim(b);
  };
  for (const TermsView& v : views)
    if (v.terms.empty()) problems.push_back(v.view + ": missing");
  for (size_t i = 0; i < views.size(); ++i)
    for (const auto& [name, value] : views[i].terms)
      for (size_t j = i + 1; j < views.size(); ++j)
        if (auto other = views[j].terms.find(name); other != views[j].terms.end() && !same(value, other->second))
          problems.push_back(name + ": " + views[i].view + " " + value + ", " + views[j].view + " " + other->second);
  if (repoInterest)
    for (const TermsView& v : views) {
      double amount = 0, rate = 0, days = 0, interest = 0, settlement = 0;
      auto has = [&](const char* name, double& x) { return v.terms.count(name) && number(v.terms.at(name), x); };
      if (has("amount", amount) && has("rate", rate) && has("days", days) && has("interest", interest) &&
          std::fabs(amount * rate / 100 * days / 365 - interest) > 0.01)
        problems.push_back(v.view + " interest " + v.terms.at("interest") + " (formula: " +
                           std::to_string(amount * rate / 100 * days / 365) + ")");
      if (has("amount", amount) && has("interest", interest) && has("settlement", settlement) &&
          std::fabs(amount + interest - settlement) > 0.01)
        problems.push_back(v.view + " settlement " + v.terms.at("settlement") + " (amount + interest: " +
                           std::to_string(amount + interest) + ")");
    }
  return problems;
}

}  // namespace ledger
