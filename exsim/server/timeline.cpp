#include "timeline.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>

#include "commands.h"
#include "exsim.h"
#include "figures.h"

namespace exsim {

namespace {

// The products shown on the firm-quote boards.
const std::set<AnsiString> kBoardProducts = {"01", "03", "04", "06", "09", "15", "21", "24"};

using figure::Price;

AnsiString Item(const std::vector<AnsiString>& items, size_t n) { return n <= items.size() ? items[n - 1] : ""; }

std::vector<const std::vector<AnsiString>*> BoardSecurities(Server& server) {
  std::vector<const std::vector<AnsiString>*> out;
  for (const auto& sec : server.scenario().securities)
    if (kBoardProducts.count(Item(sec, 3)) && Item(sec, 5) != "D") out.push_back(&sec);
  return out;
}

// The scenario counterparties able to quote and deal: one trader of each of their firms.
std::vector<const Trader*> CounterpartyFirms(Server& server) {
  std::vector<const Trader*> out;
  std::set<AnsiString> firms;
  for (const Trader& t : server.scenario().traders)
    if (t.answers && firms.insert(t.participant).second) out.push_back(&t);
  return out;
}

// ---- The market makers' monitor.

// Seconds since 1970-01-01 of a yyyymmddhhmmss text; false when it is none.
bool ClockSeconds(const std::string& t, long long& out) {
  long day = 0;
  if (t.size() != 14 || !DayNumber(t.substr(0, 8), day) ||
      t.find_first_not_of("0123456789", 8) != std::string::npos)
    return false;
  out = day * 86400LL + std::stoll(t.substr(8, 2)) * 3600 + std::stoll(t.substr(10, 2)) * 60 + std::stoll(t.substr(12, 2));
  return true;
}

// Pushes to each firm its monitor table when it differs from the one it was pushed last.
void PushMakerMonitors(Server& server, std::map<AnsiString, AnsiString>& pushed) {
  for (const auto& [firm, table] : MakerMonitors(server)) {
    AnsiString& last = pushed[firm];
    if (last == table) continue;
    last = table;
    server.State().ToFirm(firm, 2012, table);
  }
}

// A counterparty's two-way firm quote on a security around price, under a fixed order number
// of that security and firm, so that requoting replaces it on the boards.
BoardQuote CounterpartyQuote(BusinessState& s, const std::vector<AnsiString>& sec, const Trader& t, size_t index,
                             double price, long long volume) {
  const AnsiString order = std::to_string(880000 + index * 10 + (t.participant == "104" ? 0 : 5));
  BoardQuote q;
  q.kind = 'B';
  const std::string now = s.Clock().Now14(), time = now.substr(8, 2) + ":" + now.substr(10, 2) + ":" + now.substr(12, 2);
  // never across the other quotes of the security: the bid below their best offer, the offer
  // above their best bid
  double buy = price - 0.02, sell = price + 0.02;
  s.ForEachQuote([&](const BoardQuote& other) {
    if (other.kind != 'B' || other.fields[0] != Item(sec, 1) || other.Order() == order) return;
    const double bid = std::atof(other.fields[5].c_str()), offer = std::atof(other.fields[8].c_str());
    if (offer > 0 && buy >= offer) buy = offer - 0.01;
    if (bid > 0 && sell <= bid) sell = bid + 0.01;
  });
  buy = std::max(0.01, buy);
  const std::string settleDay = s.Clock().Today();
  const Pricing buying = s.PriceOf(Item(sec, 1), buy, settleDay), selling = s.PriceOf(Item(sec, 1), sell, settleDay);
  q.fields = {Item(sec, 1), Item(sec, 2), t.participant, std::to_string(volume), buying.yield, Price(buy), time, time,
              Price(sell), selling.yield, std::to_string(volume), t.participant, Price(price), order + "1",
              order + "2", order, buying.interest, "100", t.id, Item(sec, 3), Item(sec, 9), Item(sec, 10),
              Item(sec, 11), "0", "1", "", "1"};
  return q;
}

// The market information of every security of the boards, of agreement and tri-party repo, and
// of every other that dealt today, as it stands (one 2001 batch).
AnsiString MarketInformation(Server& server) {
  std::vector<std::string> info;
  for (const auto& sec : server.scenario().securities)
    if (kBoardProducts.count(Item(sec, 3)) || Item(sec, 3) == "05" || Item(sec, 3) == "10" ||
        server.State().DayOf(Item(sec, 1)).deals > 0)
      info.push_back(server.State().MarketInfo(Item(sec, 1)));
  return Join(info, '^');
}

}  // namespace

void StandingState(Server& server, const AnsiString& firm, const std::function<void(int, const AnsiString&)>& push) {
  BusinessState& s = server.State();
  const std::string today = s.Clock().Today();
  // the boards: every firm and pending quote standing
  std::vector<std::string> quotes;
  for (const BoardQuote& q : s.Quotes()) quotes.push_back(std::string{q.kind, '~', 'A', '~'} + Join(q.fields, '~'));
  if (!quotes.empty()) push(2006, Join(quotes, '^'));
  push(2001, MarketInformation(server));
  // the market's deals of the day and the firm's own, in the order the book keeps them
  std::vector<std::string> market, own;
  long day = 0;
  DayNumber(today, day);
  for (const Deal& d : s.Deals()) {
    if (d.day != day) continue;
    const AnsiString name = s.SecurityName(d.code);
    // a connect deal is the two firms' own business, outside the market's day
    if (!d.outsideMarket) market.push_back(s.MarketDealRecord(d, name));
    if (!firm.empty() && (d.buyer == firm || d.seller == firm))
      own.push_back(BusinessState::OwnDealRecord(d, name, d.buyer == firm));
  }
  if (!market.empty()) push(2002, Join(market, '^'));
  if (!own.empty()) push(2004, Join(own, '^'));
  // the intention boards and the agreement repo contracts board, from their tables
  struct Board {
    const char* table;
    int channel;
    char kind;
    std::vector<std::string> columns;
    const char* status;  // the column and the open value
    const char* open;
  };
  const Board boards[] = {
      {"bondintentions", 2019, 'K',
       {"COMPANY_NAME", "TRADER_LOCAL", "BOND_ID", "BOND_NAME", "DIR", "PRICE", "VOLUMN", "ORDERNO", "ABSBONDID",
        "ABSBONDNAME", "ABSTGPLACE", "ABSSPEED", "ABSPRICE", "ABSSETTLEDATE"},
       "QSTATUS", "O"},
      {"repointentions", 2020, '4',
       {"HG_SUPP_NAME", "HG_TRADER_CODE", "HG_BOND", "HG_BOND_NAME", "DIR", "HG_RATE", "HG_NUM", "HG_RATIO", "HG_TERM",
        "HG_CAPITAL", "HG_FIRSTDATE", "HG_ORDERNO"},
       "HG_STATUS", "0"},
      {"sfintentions", 2021, 'b',
       {"HG_SUPP_NAME", "HG_TRADER_CODE", "DIR", "HG_RATE", "HG_TERM", "HG_FRISTJE", "BASKET", "HG_SUPP_NAME",
        "HG_ACCOUNT", "HG_FIRMID", "HG_ORDERNO"},
       "HG_STATUS", "0"},
      {"cdxintentions", 2024, 'n', CdxIntentionBoardColumns(), "STATUS", "O"},
      {"repocontracts", 2018, 'G',
       {"B_COMPANY", "B_TRADER", "DIR", "HG_TERM", "TAKE_DATE", "BOND_ID", "HG_RATE", "ACTUAL_RATIO",
        "BOND_AMOUNT", "HG_CHENGJIAO", "EXEC_NO"},
       "MATURE_STATUS", "W"},
  };
  for (const Board& b : boards) {
    std::vector<std::string> records;
    server.WithTable(b.table, [&](Table* t) {
      if (!t) return;
      for (const auto& row : t->rows) {
        const Record r = RecordOf(*t, row);
        if (r.Get(b.status) == b.open) records.push_back(std::string{b.kind} + "~A~" + RecordText(r, b.columns));
      }
    });
    if (!records.empty()) push(b.channel, Join(records, '^'));
  }
  // the day's tri-party deals: time~bond~name~rate~term~amount~number~kind
  std::vector<std::string> sfDeals;
  server.WithTable("sfdeals", [&](Table* t) {
    if (!t) return;
    for (const auto& row : t->rows) {
      const Record r = RecordOf(*t, row);
      if (r.Get("DAY") != today) continue;
      AnsiString time = r.Get("TIME");
      time.erase(std::remove(time.begin(), time.end(), ':'), time.end());
      sfDeals.push_back(Join({time, r.Get("BOND"), s.SecurityName(r.Get("BOND")), r.Get("RATE"), r.Get("DATELIMIT"),
                              r.Get("FIRST_SUM"), r.Get("EXECNO"), r.Get("TYPE")},
                             '~'));
    }
  });
  if (!sfDeals.empty()) push(2023, Join(sfDeals, '^'));
  if (!firm.empty()) push(2011, OwnFirmQuotes(s, firm));
  // the bulletins as they stand
  if (const std::vector<AnsiString> bulletins = StandingBulletins(server); !bulletins.empty())
    push(2009, Join(bulletins, '^'));
}

const std::vector<int>& StandingChannels() {
  static const std::vector<int> channels = {2001, 2002, 2004, 2006, 2009, 2011, 2018, 2019, 2020, 2021, 2023, 2024};
  return channels;
}

namespace {

// The opening pushes of the day, from the state; monitors: the market makers' monitor tables
// as pushed.
void OpenTheDay(Server& server, std::map<AnsiString, AnsiString>& monitors) {
  BusinessState& s = server.State();
  // a counterparty's quote on every board without one, when the market is open: before the
  // opening or in the break the timeline's first quotes come with the session
  std::set<AnsiString> quoted;
  for (const BoardQuote& q : s.Quotes())
    if (const auto* sec = s.Security(q.fields[0])) quoted.insert(Item(*sec, 3));
  const std::vector<const Trader*> firms = CounterpartyFirms(server);
  const auto securities = BoardSecurities(server);
  const bool open = s.Clock().SessionOpen();
  for (size_t i = 0; open && i < securities.size() && !firms.empty(); ++i)
    if (quoted.insert(Item(*securities[i], 3)).second)
      s.PutQuote(CounterpartyQuote(s, *securities[i], *firms[0], i, s.PreviousClose(Item(*securities[i], 1)), 5000),
                 true);
  // the market's standing state to all (the day's bulletins wait for every session from the
  // server's start), each firm's own to its traders
  StandingState(server, "", [&](int channel, const AnsiString& payload) {
    if (channel != 2009) s.ToAll(channel, payload);
  });
  for (const Participant& p : server.scenario().participants)
    StandingState(server, p.id, [&](int channel, const AnsiString& payload) {
      if (channel == 2004 || channel == 2011) s.ToFirm(p.id, channel, payload);
    });
  PushMakerMonitors(server, monitors);
}

// The timeline's own state between its steps.
struct Market {
  std::mt19937 random;
  int steps = 0, left = 0;
  long long nextSfDeal = 890000;
  AnsiString lastDeal;
  size_t nextRfqFirm = 0;
  std::map<AnsiString, AnsiString> monitors;  // the market makers' monitor tables as pushed
};

void Step(Server& server, Market& m) {
  // the monitor follows the boards for the whole run, the market moves for its steps while the
  // session is open: neither before the opening, nor in the midday break, nor after the close
  PushMakerMonitors(server, m.monitors);
  if (!server.State().Clock().SessionOpen()) return;
  if (m.left-- <= 0) return;
  ++m.steps;
  BusinessState& s = server.State();
  const auto securities = BoardSecurities(server);
  const std::vector<const Trader*> firms = CounterpartyFirms(server);
  if (securities.empty() || firms.empty()) return;
  auto draw = [&](int n) { return static_cast<int>(m.random() % static_cast<unsigned>(n)); };
  // a counterparty requotes a security around its price
  const size_t i = static_cast<size_t>(draw(static_cast<int>(securities.size())));
  const std::vector<AnsiString>& sec = *securities[i];
  const AnsiString last = s.LastPrice(Item(sec, 1));
  const double base = last.empty() ? s.PreviousClose(Item(sec, 1)) : std::atof(last.c_str());
  // a step of at most a thousandth of the price, whatever the price is
  const double price = std::max(0.0001, std::round(base * (1.0 + (draw(21) - 10) * 0.0001) * 10000.0) / 10000.0);
  const Trader& quoter = *firms[static_cast<size_t>(draw(static_cast<int>(firms.size())))];
  s.PutQuote(CounterpartyQuote(s, sec, quoter, i, price, 1000 * (1 + draw(9))));
  // every other step two counterparties deal on it
  if (firms.size() > 1 && m.steps % 2 == 0) {
    Deal d;
    d.code = Item(sec, 1);
    const size_t buyer = static_cast<size_t>(draw(2));
    d.buyer = firms[buyer]->participant;
    d.seller = firms[1 - buyer]->participant;
    d.buyTrader = firms[buyer]->id;
    d.sellTrader = firms[1 - buyer]->id;
    d.buyAccount = s.DefaultAccountOf(*firms[buyer]).first;
    d.sellAccount = s.DefaultAccountOf(*firms[1 - buyer]).first;
    d.price = price;  // as quoted
    d.volume = 100 * (1 + draw(50));
    d.kind = DealKind::FirmQuote;
    m.lastDeal = s.AddDeal(d);
  }
  // now and then: an intention on its board, a tri-party deal, a force-cancelled deal, an RFQ
  const std::string now = s.Clock().Now14();
  if (m.steps % 5 == 0)
    s.ToAll(2019, Join({"K", "A", s.ParticipantName(quoter.participant), quoter.id, Item(sec, 1), Item(sec, 2),
                        draw(2) ? "B" : "S", Price(price), std::to_string(1000 * (1 + draw(9))),
                        std::to_string(890000 + i), Item(sec, 9), Item(sec, 10), Item(sec, 11), "0", "1", ""},
                       '~'));
  if (m.steps % 6 == 0) {
    const char* bond = "019101";
    s.ToAll(2023, Join({now.substr(8, 6), bond, s.SecurityName(bond), figure::Rate(2.3 + draw(5) * 0.05), "7",
                        figure::Yuan(1000000.0 * (1 + draw(5))), std::to_string(++m.nextSfDeal), "1"},
                       '~'));
  }
  if (m.steps % 25 == 0 && !m.lastDeal.empty()) s.ToAll(2003, m.lastDeal);
  if (m.steps % 7 == 0) {
    // to the firms of the traders who log in, in turn
    std::vector<AnsiString> targets;
    for (const Participant& p : server.scenario().participants) {
      bool human = false;
      for (const Trader* t : s.TradersOf(p.id)) human |= !t->answers && (t->type == "Z" || t->type == "X");
      if (human) targets.push_back(p.id);
    }
    if (!targets.empty())
      CounterpartyRfq(s, *firms[0], Item(sec, 1), draw(2) ? "B" : "S", 1000 * (1 + draw(9)),
                      targets[m.nextRfqFirm++ % targets.size()]);
  }
}

}  // namespace

std::map<AnsiString, AnsiString> MakerMonitors(Server& server) {
  BusinessState& s = server.State();
  const std::string now = s.Clock().Now14();
  // the firms' quotes on the boards: firm and bond of every side with a volume
  std::set<std::pair<AnsiString, AnsiString>> quoted;
  for (const BoardQuote& q : s.Quotes()) {
    if (std::atoll(q.fields[3].c_str()) > 0) quoted.insert({Trim(q.fields[2]), Trim(q.fields[0])});
    if (std::atoll(q.fields[10].c_str()) > 0) quoted.insert({Trim(q.fields[11]), Trim(q.fields[0])});
  }
  struct Line {
    AnsiString firm, bond, lastQuoted;
    bool standing;
  };
  std::vector<Line> lines;
  server.WithTable("makerbonds", [&](Table* t) {
    if (!t) return;
    for (auto& row : t->rows) {
      Record r = RecordOf(*t, row);
      Line l{r.Get("PARTICIPANT"), r.Get("BOND_ID"), r.Get("LAST_QUOTED"), false};
      l.standing = quoted.count({l.firm, l.bond}) > 0;
      long long seconds = 0;
      if (l.standing || !ClockSeconds(l.lastQuoted, seconds)) {
        l.lastQuoted = now;  // quoting now, or tracked from now on
        r["LAST_QUOTED"] = now;
        row = RowOf(*t, r);
      }
      lines.push_back(l);
    }
  });
  long long to = 0;
  ClockSeconds(now, to);
  std::map<AnsiString, AnsiString> tables;
  for (const Line& l : lines) {
    AnsiString& table = tables[l.firm];
    if (table.empty()) table = "债券~状态~中断开始~中断时长(分钟)";
    long long from = 0;
    ClockSeconds(l.lastQuoted, from);
    const long long minutes = l.standing ? 0 : std::max(0LL, (to - from) / 60);
    const AnsiString since = l.standing ? AnsiString()
                                        : l.lastQuoted.substr(8, 2) + ":" + l.lastQuoted.substr(10, 2) + ":" +
                                              l.lastQuoted.substr(12, 2);
    table += "^" + l.bond + " " + s.SecurityName(l.bond) + "~" + (l.standing ? "报价中" : "中断") + "~" + since + "~" +
             std::to_string(minutes);
  }
  return tables;
}

void PushMarketInformation(Server& server, const Trader& trader) {
  server.State().ToTrader(trader.id, 2001, MarketInformation(server));
}

void PushMakerMonitor(Server& server, const Trader& trader) {
  const std::map<AnsiString, AnsiString> tables = MakerMonitors(server);
  if (auto it = tables.find(trader.participant); it != tables.end())
    server.State().ToTrader(trader.id, 2012, it->second);
}

void StartMarket(Server& server) {
  auto market = std::make_shared<Market>();
  OpenTheDay(server, market->monitors);
  const Scenario& scenario = server.scenario();
  if (scenario.timelineMs <= 0 || scenario.timelineSteps <= 0) return;
  market->random.seed(scenario.timelineSeed);
  market->left = scenario.timelineSteps;
  Server* s = &server;
  server.State().Every(std::chrono::milliseconds(scenario.timelineMs), [s, market] { Step(*s, *market); });
}

}  // namespace exsim
