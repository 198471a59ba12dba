// The ledger check of a two-firm flow: one deal of the exchange's book, read back in every view
// of both firms that must hold it, each compared with the deal and with the formula of its unit.
//
//   ledger::Views v = ledger::Read(*sim, number, buyer, seller);   // OtherTrader of each firm
//   EXPECT_EQ(ledger::Check(v), std::vector<std::string>{});       // every disagreement, named
//
// The views read here are the exchange's replies as each firm's terminal receives them: the
// market's deal push (2002) and market information (2001), each side's own deal push (2004),
// its statement of the day (3062), its settlement results (3196), its deal details (3004) and
// its transfer data (3058). A flow test compares what its windows show with the same deal.
//
// Units: volume in thousands of face value; the amounts of the deal pushes, the settlement
// results and the deal details in ten thousands of yuan, net price x volume / 1000; the transfer
// record's face in hundreds of yuan (volume x 10) and its sums in yuan (price x face); full price
// = net price + accrued interest.
#pragma once

#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "codec.h"
#include "exsim.h"
#include "other_trader.h"
#include "post_as.h"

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

struct SideViews {
  AnsiString participant, account, unit, trader;
  std::vector<std::string> own;        // the own deal push (14 fields)
  std::vector<std::string> statement;  // the statement row (18 fields)
  std::vector<std::string> settled;    // the settlement result (28 fields)
  std::vector<std::string> detail;     // the deal detail (29 fields)
  std::string transfer;                // the transfer record (188 bytes)
};

struct Views {
  exsim::Deal deal;                     // as the book keeps it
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

// Reads every view of the deal of that number (the book's deal, which must exist) for the two
// traders (sessions of the buying and the selling firm), waiting for the pushes they are due.
inline Views Read(exsim::Server& sim, const AnsiString& number, OtherTrader& buyer, OtherTrader& seller) {
  Views v;
  const std::optional<exsim::Deal> d = sim.State().DealOf(number);
  if (!d) return v;
  v.deal = *d;
  auto market = [&](const std::string& r) {
    const auto f = exsim::Split(r, '~');
    return f.size() == 14 && f[8] == number;
  };
  v.market = exsim::Split(buyer.WaitFor(2002, market), '~');
  buyer.WaitFor(2001, [&](const std::string& r) {
    const auto f = exsim::Split(r, '~');
    return f.size() == 26 && f[0] == d->code && !f[9].empty();
  });
  for (const std::string& r : buyer.Seen(2001)) {
    const auto f = exsim::Split(r, '~');
    if (f.size() == 26 && f[0] == d->code) v.info = f;  // the latest
  }
  const std::string day = d->date;
  auto side = [&](OtherTrader& t, bool buying, SideViews& s) {
    s.participant = buying ? d->buyer : d->seller;
    s.account = buying ? d->buyAccount : d->sellAccount;
    s.unit = buying ? d->buyUnit : d->sellUnit;
    s.trader = buying ? d->buyTrader : d->sellTrader;
    s.own = exsim::Split(t.WaitFor(2004,
                                   [&](const std::string& r) {
                                     const auto f = exsim::Split(r, '~');
                                     return f.size() == 14 && f[12] == number;
                                   }),
                         '~');
    const auto statements = Records(t.Query("3062" + s.participant + day), false);
    for (const auto& r : statements)
      if (r.size() == 18 && r[3] == s.account && r[4] == (buying ? "B" : "S") && r[6] == d->price &&
          r[8] == std::to_string(d->volume))
        s.statement = r;
    const std::string range = day + "~" + day + "~~~~";
    s.settled = detail::Find(Records(t.Query("31961~100000~0~" + s.participant + "~0~" + d->code + "~" + range), true),
                             25, number);
    s.detail = detail::Find(Records(t.Query("30041~100000~0~" + s.participant + "~0~" + d->code + "~" + range), true),
                            25, number);
    const AnsiString transfers = PostAs(sim, t.Sid(), ("3058" + s.participant).c_str(), "3058" + s.participant,
                                        "/zori/logic/quote/ExportTransfer.zq");
    for (const std::string& r : exsim::Split(transfers, '^'))
      if (r.size() == 188 && exsim::Trim(r.substr(1, 10)) == number && r.substr(100, 1) == (buying ? "B" : "S"))
        s.transfer = r;
  };
  side(buyer, true, v.buy);
  side(seller, false, v.sell);
  return v;
}

// Every disagreement of the views with the deal and with each other, named by view and field;
// empty when they all agree.
inline std::vector<std::string> Check(const Views& v) {
  std::vector<std::string> problems;
  const exsim::Deal& d = v.deal;
  if (d.number.empty()) return {"the book has no such deal"};
  const double net = std::atof(d.price.c_str()), interest = std::atof(d.interest.c_str());
  const bool units = d.product == "15" || d.product == "24";
  const double amount = net * static_cast<double>(d.volume) * (units ? 0.0001 : 0.001);
  auto same = [&](const std::string& view, const std::string& field, const std::string& got, const std::string& want) {
    if (exsim::Trim(got) != exsim::Trim(want)) problems.push_back(view + " " + field + ": " + got + " (deal: " + want + ")");
  };
  auto near = [&](const std::string& view, const std::string& field, const std::string& got, double want,
                  double tolerance) {
    if (got.empty() || std::fabs(std::atof(got.c_str()) - want) > tolerance)
      problems.push_back(view + " " + field + ": " + got + " (formula: " + std::to_string(want) + ")");
  };
  auto has = [&](const std::string& view, size_t fields, const std::vector<std::string>& r) {
    if (r.size() != fields) problems.push_back(view + ": missing");
    return r.size() == fields;
  };
  // the deal itself: full price and amount by their formulas
  near("deal", "full price", d.fullPrice, net + interest, 0.00005);
  if (has("market deal (2002)", 14, v.market)) {
    const auto& m = v.market;
    same("2002", "code", m[1], d.code);
    same("2002", "net", m[3], d.price);
    near("2002", "full", m[4], net + interest, 0.00005);
    same("2002", "yield", m[5], d.yield);
    same("2002", "volume", m[6], std::to_string(d.volume));
    near("2002", "amount (10k yuan)", m[7], amount, 0.00005);
    same("2002", "interest", m[11], d.interest);
    same("2002", "place", m[13], d.place);
  }
  if (has("market information (2001)", 26, v.info)) {
    const double low = std::atof(v.info[7].c_str()), high = std::atof(v.info[6].c_str()),
                 average = std::atof(v.info[9].c_str());
    if (!(average >= low - 0.00005 && average <= high + 0.00005))
      problems.push_back("2001 average " + v.info[9] + " outside low " + v.info[7] + " and high " + v.info[6]);
  }
  for (const bool buying : {true, false}) {
    const SideViews& s = buying ? v.buy : v.sell;
    const std::string who = buying ? "buyer's " : "seller's ", dir = buying ? "B" : "S";
    const AnsiString other = buying ? d.seller : d.buyer;
    if (s.account.empty()) problems.push_back(who + "account: empty in the book");
    if (has(who + "own deal (2004)", 14, s.own)) {
      same(who + "2004", "direction", s.own[2], dir);
      same(who + "2004", "net", s.own[3], d.price);
      same(who + "2004", "counterparty", s.own[6], other);
      near(who + "2004", "full", s.own[7], net + interest, 0.00005);
      same(who + "2004", "interest", s.own[9], d.interest);
      near(who + "2004", "amount (10k yuan)", s.own[10], amount, 0.00005);
      same(who + "2004", "place", s.own[13], d.place);
    }
    if (has(who + "statement (3062)", 18, s.statement)) {
      same(who + "3062", "counterparty", s.statement[5], other);
      same(who + "3062", "trader", s.statement[9], s.trader);
      same(who + "3062", "place", s.statement[12], d.place);
      same(who + "3062", "speed", s.statement[13], d.speed);
      same(who + "3062", "settlement date", s.statement[15], d.settleDate);
    }
    if (has(who + "settlement result (3196)", 28, s.settled)) {
      const auto& r = s.settled;
      same(who + "3196", "account", r[4], s.account);
      same(who + "3196", "direction", r[5], dir);
      same(who + "3196", "net", r[7], d.price);
      near(who + "3196", "full", r[8], net + interest, 0.00005);
      same(who + "3196", "interest", r[10], d.interest);
      same(who + "3196", "volume", r[11], std::to_string(d.volume));
      near(who + "3196", "amount (10k yuan)", r[12], amount, 0.00005);
      same(who + "3196", "place", r[19], d.place);
      same(who + "3196", "speed", r[20], d.speed);
      same(who + "3196", "settlement date", r[22], d.settleDate);
    }
    if (has(who + "deal detail (3004)", 29, s.detail)) {
      const auto& r = s.detail;
      same(who + "3004", "account", r[4], s.account);
      same(who + "3004", "direction", r[5], dir);
      same(who + "3004", "net", r[7], d.price);
      near(who + "3004", "full", r[8], net + interest, 0.00005);
      same(who + "3004", "interest", r[10], d.interest);
      near(who + "3004", "amount (10k yuan)", r[12], amount, 0.00005);
      same(who + "3004", "place", r[19], d.place);
      same(who + "3004", "settlement date", r[22], d.settleDate);
    }
    if (s.transfer.size() != 188) {
      problems.push_back(who + "transfer record (3058): missing");
    } else {
      const std::string& t = s.transfer;
      same(who + "3058", "account", t.substr(49, 10), s.account);
      same(who + "3058", "unit", t.substr(59, 5), s.unit);
      near(who + "3058", "net", t.substr(101, 10), net, 0.0005);
      same(who + "3058", "volume", t.substr(111, 10), std::to_string(d.volume));
      near(who + "3058", "full", t.substr(133, 10), net + interest, 0.0005);
      const double face = static_cast<double>(d.volume) * 10.0;
      near(who + "3058", "face (100 yuan)", t.substr(143, 10), face, 0.5);
      near(who + "3058", "net sum (yuan)", t.substr(153, 12), net * face, 0.005);
      near(who + "3058", "full sum (yuan)", t.substr(165, 12), (net + interest) * face, 0.05);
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
