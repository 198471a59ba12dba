// exsim: the bond-market-connect trade declarations, answered from the table otodeclarations.
//
//   3096: the session trader's own open declarations (12 fields, no count header).
//   1128 bond~dir~speed~counterparty trader~seat~account~price~volume~~method~: the account
//   and seat the trader's, the counterparty trader of another participant, the security
//   listed; else "!!!". Stored, "", and the counterparty trader gets "T~A~" + 11 fields (its
//   own side: the direction reversed, the declarer as counterparty).
//   1131: the same with the order number in field 9, the trader's own declaration changed
//   (an earlier counterparty trader gets "T~D~" + the offer number).
//   1132 "BONDID~ORDERNO": the trader's own declaration cancelled; "T~D~REQUESTNO" to the
//   counterparty trader.
//   1129 bond~seat~account~REQUESTNO~dir: the answering trader's own account and seat; the
//   declaration becomes a deal (table otodeals); 1130 "BONDID~REQUESTNO" refuses it; both
//   push "T~D~REQUESTNO" to the answering trader.
//   Intentions (table otointentions): "3095~" the session trader's own, "3095" + participant
//   + "~" the participant's (8 fields, no count header); 1125 bond~dir~qty~price~speed~
//   method~ a new one, 1127 bond~order~dir~qty~price~speed~method~ a change of an own one,
//   1126 "bond~order~" an own one withdrawn; "".
//
//   Deals (table otodealdetails): 3097 page~rows~participant~bond~from~to~counterparty~status~
//   (17 fields, paged).
//   Negotiated-deal quotes (table ppbquotes): "3112" + participant the participant's open ones
//   (19 fields); 3114 page~rows~type~participant~category~bond~trader~from~to~ (21, paged);
//   1135 bond~dir~unit~account~price~qty~counterparty trader~agreement~place~speed~mode: the
//   trader's own account with its unit (at place 2 the unit "20002" and an own account or a
//   bond-custody account of the firm, table absaccounts; 1137 the same), a counterparty
//   trader of another participant; "OK" and both quotes dealt when the counterparty holds the
//   matching open quote (same agreement number, security, price and quantity, settlement place
//   and at place 2 speed, the other side, naming this trader), else "" and the quote open;
//   1136 bond~order withdraws an own open one.
//   Intention declarations (table bondintentions): "3115" + participant the open ones (16);
//   3116 as 3114 plus the status "O" or "W" (20, paged); 1137 bond~dir~price~qty~place~speed~
//   account~unit~anonymous~receivers ("ALL" or three-digit participant IDs back to back);
//   1138 bond~order withdraws an own open one. Holder accounts (table ppbholders): "3113" +
//   code + "~" (2 fields; every code for an empty one).
#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <stdexcept>
#include <tuple>

#include "bonds_commands.h"
#include "figures.h"
#include "tables.h"
#include "exchange.h"

namespace exsim {
namespace {

const char kTable[] = "otodeclarations";
const char* const kListColumns[] = {"BONDID", "BOND_NAME", "DIR",      "VOLUME",    "PRICE",  "SPEED",
                                    "TYPE",   "COMPANY",   "TRADERID", "ACCOUNTID", "FIRMID", "ORDERNO"};
const char* const kInboxColumns[] = {"BONDID",  "BOND_NAME", "CPDIR",   "VOLUME",  "PRICE",    "SPEED",
                                     "TYPE",    "DCOMPANY",  "DTRADER", "ORDERNO", "REQUESTNO"};

const Trader* TraderById(Exchange& server, const AnsiString& id) {
  for (const Trader& t : server.scenario().traders)
    if (t.id == id) return &t;
  return nullptr;
}

AnsiString NameOf(Exchange& server, const AnsiString& participant) {
  const Participant* p = server.scenario().FindParticipant(participant);
  return p ? p->name : AnsiString();
}

AnsiString Columns(const Table& t, const std::vector<AnsiString>& row, const char* const* columns, size_t n) {
  std::vector<std::string> f;
  for (size_t i = 0; i < n; ++i) f.push_back(t.Value(row, columns[i]));
  return Join(f, '~');
}

void PushTo(Exchange& server, const AnsiString& traderId, const AnsiString& payload) {
  if (const Trader* t = TraderById(server, traderId)) server.Push(2007, payload, t->user);
}

void Set(Table& t, std::vector<AnsiString>& row, const char* column, const AnsiString& value) {
  if (t.Column(column) >= 0) row[t.Column(column)] = value;
}

const char kFamily[] = "bond connect";

// 1128 and 1131: a new declaration or a change of the trader's own one awaiting its answer.
Reply Declare(Call& c, bool change) {
  const char* code = change ? "1131" : "1128";
  const Trader* t = c.session ? c.session->trader : nullptr;
  const std::vector<std::string> f = Split(c.request.msg, '~');
  if (!t || f.size() != 11) return Reply::AppError(code, "申报数据个数错误");
  BusinessState& s = c.server.State();
  if (f[4].empty() || !s.OwnAccount(*t, f[5], f[4])) return Reply::AppError(code, "账户或席位不可用");
  const Trader* other = s.TraderById(f[3]);
  if (!other) return Reply::AppError(code, "对手方交易员不存在");
  if (other->participant == t->participant) return Reply::AppError(code, "不能和本方成交");
  const std::vector<AnsiString>* security = s.Security(f[0]);
  if (!security) return Reply::AppError(code, "证券不存在");
  if (f[1] != "B" && f[1] != "S") return Reply::AppError(code, "买卖方向错误");
  Record d;
  d["DTRADER"] = t->id;
  d["DPARTICIPANT"] = t->participant;
  d["DCOMPANY"] = NameOf(c.server, t->participant);
  d["BONDID"] = f[0];
  d["BOND_NAME"] = (*security)[1];
  d["DIR"] = f[1];
  d["CPDIR"] = f[1] == "B" ? "S" : "B";
  d["SPEED"] = f[2];
  d["TRADERID"] = f[3];
  d["COMPANY"] = NameOf(c.server, other->participant);
  d["FIRMID"] = f[4];
  d["ACCOUNTID"] = f[5];
  d["PRICE"] = f[6];
  d["VOLUME"] = f[7];
  d["TYPE"] = f[9];
  if (!change) {
    try {
      s.WithTable(kTable, [&](Table& table) {
        d["REQUESTNO"] = std::to_string(BusinessState::NextNumber(table, "REQUESTNO", 510001));
      });
      s.Declare(kFamily, d);
    } catch (const std::exception&) {
      return Reply::AppError(code, "无数据表otodeclarations");
    }
    return Reply::Text("");
  }
  // the change: the row stays under its numbers; an earlier counterparty loses it
  AnsiString earlier;
  std::optional<Record> stored;
  s.WithTable(kTable, [&](Table& table) {
    for (auto& r : table.rows) {
      Record old = RecordOf(table, r);
      if (old.Get("DTRADER") != t->id || old.Get("ORDERNO") != Trim(f[8]) || old.Get("STATUS") != status::Waiting)
        continue;
      if (old.Get("TRADERID") != f[3]) earlier = old.Get("TRADERID");
      for (const auto& [column, value] : d.values) old[column] = value;
      r = RowOf(table, old);
      stored = RecordOf(table, r);
    }
  });
  if (!stored) return Reply::AppError(code, "申报不存在");
  if (!earlier.empty()) PushTo(c.server, earlier, "T~D~" + stored->Get("REQUESTNO"));
  s.Announce(kFamily, *stored);
  return Reply::Text("");
}


// The deal query's figures of a deal as the book keeps it: the accrued interest on its
// settlement day (eight decimals) and the full-price amount in yuan (full price per 100 of face
// times volume x 10).
AnsiString DealInterest(const Deal& deal) { return figure::Price(deal.interest, 8); }
AnsiString DealAmount(const Deal& deal) { return figure::Yuan(deal.FullSum()); }

// The connect deals the scenario states (table otodealdetails, one row a side under the deal's
// number, NO): each deal stated by both its firms alike (the one's direction, accounts and
// counterparty the other's reversed, the same security, volume, price, speed and method), a
// row's trader the counterparty's; its settlement day, accrued interest, full-price amount and
// security name the book's, as a deal of the run has them. A deal stated by one side only, or
// otherwise by the other, stops the start naming the row.
void RestateDeals(Exchange& server) {
  if (server.State().Restated()) return;  // stated at an earlier start on this scenario
  BusinessState& s = server.State();
  const Scenario& scenario = server.scenario();
  const std::vector<int>& lines = scenario.tableLines.count("otodealdetails") ? scenario.tableLines.at("otodealdetails")
                                                                               : std::vector<int>();
  auto bad = [&](size_t row, const std::string& what) {
    throw std::runtime_error(scenario.folder + "/tables/otodealdetails.txt:" +
                             std::to_string(row < lines.size() ? lines[row] : 0) + ": " + what);
  };
  std::vector<Deal> book;
  server.WithTable("otodealdetails", [&](Table* t) {
    if (!t) return;
    std::map<AnsiString, std::vector<size_t>> deals;  // the rows of each number
    for (size_t i = 0; i < t->rows.size(); ++i) deals[Trim(t->Value(t->rows[i], "NO"))].push_back(i);
    for (const auto& [number, rows] : deals) {
      const Record a = RecordOf(*t, t->rows[rows[0]]);
      if (rows.size() != 2) bad(rows[0], "deal " + number + " is stated by " + std::to_string(rows.size()) + " side(s), not by both firms");
      const Record b = RecordOf(*t, t->rows[rows[1]]);
      for (const auto& [mine, theirs] : std::vector<std::pair<const char*, const char*>>{
               {"PARTICIPANT", "RIVALID"}, {"RIVALID", "PARTICIPANT"}, {"BACNT", "DACNT"}, {"DACNT", "BACNT"},
               {"BOND", "BOND"}, {"NUM", "NUM"}, {"PRICE", "PRICE"}, {"VELOCITY", "VELOCITY"}, {"METHOD", "METHOD"},
               {"DEAL_DATE", "DEAL_DATE"}, {"STATUS", "STATUS"}})
        if (b.Get(mine) != a.Get(theirs))
          bad(rows[1], "deal " + number + ": " + mine + " \"" + b.Get(mine) + "\" is not the other side's " + theirs +
                           " \"" + a.Get(theirs) + "\"");
      if ((a.Get("DIR") == "B") == (b.Get("DIR") == "B")) bad(rows[1], "deal " + number + ": both sides " + a.Get("DIR"));
      Deal deal;
      deal.code = a.Get("BOND");
      deal.price = std::atof(a.Get("PRICE").c_str());
      deal.volume = std::atoll(a.Get("NUM").c_str());
      deal.speed = a.Get("VELOCITY");
      long day = 0;
      AnsiString dealt = a.Get("DEAL_DATE");
      dealt.erase(std::remove(dealt.begin(), dealt.end(), '-'), dealt.end());
      DayNumber(dealt, day);
      deal.day = day;
      deal.settleDay = MoveBusinessDays(day, deal.speed == "1" ? 1 : 0);
      // the deal of the book, with the number both firms state it by: each side's participant,
      // trader (the other row's counterparty trader) and account as its own row states them;
      // settled between the firms outside the market's day
      const bool aBuys = a.Get("DIR") == "B";
      const Record& buying = aBuys ? a : b;
      const Record& selling = aBuys ? b : a;
      deal.number = number;
      deal.outsideMarket = true;
      deal.buyer = buying.Get("PARTICIPANT"), deal.seller = selling.Get("PARTICIPANT");
      deal.buyTrader = selling.Get("TRADER"), deal.sellTrader = buying.Get("TRADER");
      deal.buyAccount = buying.Get("BACNT"), deal.sellAccount = selling.Get("BACNT");
      s.Complete(deal);  // dealt as the day is stated (the scenario states no time of them)
      book.push_back(deal);
      for (const size_t i : rows) {
        Record r = RecordOf(*t, t->rows[i]);
        r["XDATE"] = figure::IsoDay(deal.settleDay);
        r["YJLX"] = DealInterest(deal);
        r["QJJE"] = DealAmount(deal);
        r["BONDNAME"] = s.SecurityName(deal.code);
        r["RIVAL"] = s.ParticipantName(r.Get("RIVALID"));
        t->rows[i] = RowOf(*t, r);
      }
    }
  });
  // in the book in the order of their numbers, as the scenario's other deals: pushed to none (a
  // login gets them with the day's standing state)
  for (const Deal& d : book) s.AddDeal(d, true);
}

// A confirmed declaration is the deal: the table otodeals, one row a side in the deal query's
// table otodealdetails, and the market's, the own and the statement's deal (AddDeal).
void Conclude(BusinessState& s, const Record& d, const Trader& answering) {
  s.Add("otodeals", d);
  const bool declarerBuys = d.Get("DIR") == "B";
  const Trader* declarer = s.TraderById(d.Get("DTRADER"));
  if (!declarer) return;
  Deal deal;
  deal.code = d.Get("BONDID");
  deal.buyer = declarerBuys ? declarer->participant : answering.participant;
  deal.seller = declarerBuys ? answering.participant : declarer->participant;
  deal.buyTrader = declarerBuys ? declarer->id : answering.id;
  deal.sellTrader = declarerBuys ? answering.id : declarer->id;
  deal.buyAccount = d.Get(declarerBuys ? "ACCOUNTID" : "CPACCOUNTID");
  deal.sellAccount = d.Get(declarerBuys ? "CPACCOUNTID" : "ACCOUNTID");
  deal.buyUnit = d.Get(declarerBuys ? "FIRMID" : "CPFIRMID");
  deal.sellUnit = d.Get(declarerBuys ? "CPFIRMID" : "FIRMID");
  deal.speed = d.Get("SPEED");
  deal.price = std::atof(d.Get("PRICE").c_str());
  deal.volume = std::atoll(d.Get("VOLUME").c_str());
  const AnsiString number = s.AddDeal(deal);
  // the deal query's row shows the deal as the book keeps it: its settlement date, accrued
  // interest and full-price amount (yuan: full price per 100 of face times volume x 10)
  const std::optional<Deal> dealt = s.DealOf(number);
  if (dealt) deal = *dealt;
  const AnsiString amount = DealAmount(deal), interest = DealInterest(deal);
  const AnsiString settles = deal.settleDay ? figure::IsoDay(deal.settleDay) : s.Clock().DayIso(d.Get("SPEED") == "1" ? 1 : 0);
  for (const bool mine : {true, false}) {
    const Trader& self = mine ? *declarer : answering;
    const Trader& other = mine ? answering : *declarer;
    Record r;
    r["PARTICIPANT"] = self.participant;
    r["DEALDAY"] = s.Clock().Today();
    r["DEAL_DATE"] = s.Clock().TodayIso();
    r["NO"] = number;
    r["BOND"] = d["BONDID"];
    r["DIR"] = mine ? d["DIR"] : d["CPDIR"];
    r["NUM"] = d["VOLUME"];
    r["PRICE"] = d["PRICE"];
    r["VELOCITY"] = d["SPEED"];
    r["METHOD"] = d["TYPE"];
    r["STATUS"] = "3";  // 成交: the deal confirmed (OTO_TRADE_STATUS_CHG)
    r["RIVALID"] = other.participant;
    r["RIVAL"] = s.ParticipantName(other.participant);
    r["TRADER"] = other.id;
    r["BACNT"] = mine ? d["ACCOUNTID"] : d["CPACCOUNTID"];
    r["DACNT"] = mine ? d["CPACCOUNTID"] : d["ACCOUNTID"];
    r["XDATE"] = settles;
    r["YJLX"] = interest;
    r["QJJE"] = amount;
    r["BONDNAME"] = d["BOND_NAME"];
    s.Add("otodealdetails", r);
  }
}

// 1132 "BONDID~ORDERNO": the declarer withdraws; 1129 bond~seat~account~REQUESTNO~dir (the
// answering trader's own account and seat) confirms, 1130 "BONDID~REQUESTNO" refuses. The
// declaration keeps its status; the answering trader's inbox loses it.
Reply Settle(Call& c, const char* code) {
  const Trader* t = c.session ? c.session->trader : nullptr;
  const std::vector<std::string> f = Split(c.request.msg, '~');
  const std::string cmd = code;
  const size_t fields = cmd == "1129" ? 5 : 2;
  if (!t || f.size() != fields) return Reply::AppError(code, "申报数据个数错误");
  BusinessState& s = c.server.State();
  const AnsiString key = Trim(fields == 2 ? f[1] : f[3]);
  if (cmd == "1129" && !s.OwnAccount(*t, f[2], f[1])) return Reply::AppError(code, "账户或席位不可用");
  AnsiString failure;
  if (cmd == "1132") {
    const Table table = c.server.GetTable(kTable);
    bool bond = false;
    for (const auto& row : table.rows)
      bond |= table.Value(row, "ORDERNO") == key && table.Value(row, "BONDID") == Trim(f[0]);
    failure = bond ? s.Withdraw(kFamily, key, *t) : AnsiString("申报不存在");
  } else {
    const std::optional<Record> d = s.Find(kFamily, key);
    if (!d || d->Get("BONDID") != Trim(f[0])) return Reply::AppError(code, "申报不存在");
    Record values;
    if (cmd == "1129") {
      values["CPACCOUNTID"] = Trim(f[2]);
      values["CPFIRMID"] = Trim(f[1]);
    }
    failure = s.Answer(kFamily, key, *t, cmd == "1129", values);
  }
  return failure.empty() ? Reply::Text("") : Reply::AppError(code, "申报不存在");
}

// ---- Intentions.

const char kIntentions[] = "otointentions";
const char* const kIntentionColumns[] = {"OTO_BOND",  "OTO_BONDNAME",        "OTO_DIRECT",           "OTO_NUM",
                                         "OTO_PRICE", "OTO_LIQUIDATE_SPEED", "OTO_LIQUIDATE_METHOD", "ORDERNO"};

Reply Intentions(Call& c) {
  const Trader* t = c.session ? c.session->trader : nullptr;
  if (!t) return Reply::AppError("3095", "无此交易员");
  const AnsiString scope = Trim(c.command.substr(4, c.command.find('~', 4) - 4));
  if (!scope.empty() && scope != t->participant) return Reply::Text("");
  std::vector<std::string> records;
  const Table table = c.server.GetTable(kIntentions);
  for (const auto& row : table.rows)
    if (scope.empty() ? table.Value(row, "TRADER") == t->id : table.Value(row, "PARTICIPANT") == t->participant)
      records.push_back(Columns(table, row, kIntentionColumns, std::size(kIntentionColumns)));
  return Reply::Text(Join(records, '^'));
}

// 1125 (no order number) and 1127 (the order number second): a new or changed own intention.
Reply Intend(Call& c, bool change) {
  const char* code = change ? "1127" : "1125";
  const Trader* t = c.session ? c.session->trader : nullptr;
  std::vector<std::string> f = Split(c.request.msg, '~');
  if (!t || f.size() != (change ? 8u : 7u)) return Reply::AppError(code, "申报数据个数错误");
  const AnsiString order = change ? AnsiString(f[1]) : AnsiString();
  if (change) f.erase(f.begin() + 1);
  const std::vector<AnsiString>* security = nullptr;
  for (const auto& sec : c.server.scenario().securities)
    if (!sec.empty() && sec[0] == f[0]) security = &sec;
  if (!security) return Reply::AppError(code, "证券不存在");
  bool found = !change;
  c.server.WithTable(kIntentions, [&](Table* table) {
    if (!table) return;
    std::vector<AnsiString>* row = nullptr;
    std::vector<AnsiString> fresh(table->columns.size());
    if (change) {
      for (auto& r : table->rows)
        if (table->Value(r, "TRADER") == t->id && table->Value(r, "ORDERNO") == order && table->Value(r, "OTO_BOND") == f[0])
          row = &r;
      found = row != nullptr;
      if (!row) return;
    } else {
      long long next = 520001;
      for (const auto& r : table->rows) next = std::max(next, std::atoll(table->Value(r, "ORDERNO").c_str()) + 1);
      row = &fresh;
      Set(*table, fresh, "ORDERNO", std::to_string(next));
    }
    const std::pair<const char*, AnsiString> values[] = {
        {"PARTICIPANT", t->participant}, {"TRADER", t->id},    {"OTO_BOND", f[0]},
        {"OTO_BONDNAME", (*security)[1]}, {"OTO_DIRECT", f[1]}, {"OTO_NUM", f[2]},
        {"OTO_PRICE", f[3]}, {"OTO_LIQUIDATE_SPEED", f[4]},     {"OTO_LIQUIDATE_METHOD", f[5]}};
    for (const auto& [column, value] : values) Set(*table, *row, column, value);
    if (!change) table->rows.push_back(fresh);
  });
  return found ? Reply::Text("") : Reply::AppError(code, "意向不存在");
}

Reply Unintend(Call& c) {
  const Trader* t = c.session ? c.session->trader : nullptr;
  const std::vector<std::string> f = Split(c.request.msg, '~');
  bool removed = false;
  if (t && f.size() == 3)
    c.server.WithTable(kIntentions, [&](Table* table) {
      if (!table) return;
      for (auto it = table->rows.begin(); it != table->rows.end(); ++it)
        if (table->Value(*it, "TRADER") == t->id && table->Value(*it, "OTO_BOND") == f[0] &&
            table->Value(*it, "ORDERNO") == f[1]) {
          table->rows.erase(it);
          removed = true;
          return;
        }
    });
  return removed ? Reply::Text("") : Reply::AppError("1126", "意向不存在");
}



// ---- Negotiated-deal quotes, intention declarations, holder accounts.

const char kQuotes[] = "ppbquotes", kIntents[] = "bondintentions";
const char* const kQuoteListColumns[] = {"DATE",      "TIME",        "REQUESTNO",  "PRODUCTID", "BONDID",
                                         "VOLUMN",    "PRICE",       "ACCOUNTID",  "FIRMID",    "DIR",
                                         "OTHERTRADE", "ORDERNO",    "ABSBONDID",  "ABSBONDNAME", "ABSTGPLACE",
                                         "ABSSPEED",  "ABSPRICE",    "ABSSETTLEDATE", "SETTLEMODE"};
const char* const kIntentListColumns[] = {"BONDID",   "BONDNAME",    "DIR",        "PRICE",      "VOLUMN",
                                          "ORDERNO",  "ACCOUNT",     "FIRM",       "ISNICKED",   "RECEIVER",
                                          "ABSBONDID", "ABSBONDNAME", "ABSTGPLACE", "ABSSPEED",   "ABSPRICE",
                                          "ABSSETTLEDATE"};

// The participant a list asks for: the session's own, another one only for roles M, S, J.
AnsiString ListedParticipant(Call& c) {
  const Trader* t = c.session ? c.session->trader : nullptr;
  if (!t) return "\x01";
  const AnsiString named = Trim(c.command.substr(4));
  return MayNameOtherParticipants(t->role) && !named.empty() ? named : t->participant;
}

Reply OpenRows(Call& c, const char* tableName, const char* const* columns, size_t n) {
  const AnsiString participant = ListedParticipant(c);
  std::vector<std::string> records;
  const Table table = c.server.GetTable(tableName);
  for (const auto& row : table.rows)
    if (table.Value(row, "PARTICIPANT") == participant && table.Value(row, "QSTATUS") == "O")
      records.push_back(Columns(table, row, columns, n));
  return Reply::Text(Join(records, '^'));
}

const std::vector<AnsiString>* SecurityOf(Exchange& server, const AnsiString& code) {
  for (const auto& sec : server.scenario().securities)
    if (!sec.empty() && sec[0] == code) return &sec;
  return nullptr;
}

AnsiString Item(const std::vector<AnsiString>& security, size_t n) {
  return n <= security.size() ? security[n - 1] : AnsiString();
}

AnsiString NextOrder(const Table& t, long long first) {
  long long next = first;
  for (const auto& r : t.rows) next = std::max(next, std::atoll(t.Value(r, "ORDERNO").c_str()) + 1);
  return std::to_string(next);
}

// The settlement date of a speed: "0" today, "1" the next day.
AnsiString SettlementDay(Exchange& server, const AnsiString& speed) {
  return server.Clock().DayIso(speed == "1" ? 1 : 0);
}

// The columns a new quote or intention takes from the session, the security and the place.
void Common(Table& t, std::vector<AnsiString>& row, Exchange& server, const Trader& trader,
            const std::vector<AnsiString>& security, const AnsiString& place, const AnsiString& speed) {
  const std::pair<const char*, AnsiString> values[] = {
      {"PARTICIPANT", trader.participant}, {"TRADER_LOCAL", trader.id},
      {"COMPANY_NAME", NameOf(server, trader.participant)},
      {"DAY", server.Clock().Today()},       {"DATE", server.Clock().TodayIso()},
      {"TIME", server.Clock().NowIso().substr(11)}, {"BOND_ID", security[0]},
      {"BONDID", security[0]},             {"BOND_NAME", Item(security, 2)},
      {"BONDNAME", Item(security, 2)},     {"PRODUCTID", Item(security, 3)},
      {"ABSBONDID", Item(security, 9)},    {"ABSBONDNAME", Item(security, 10)},
      {"ABSTGPLACE", place},               {"ABSSPEED", speed},
      {"ABSPRICE", Item(security, 12)},    {"QSTATUS", "O"},
      {"STATUS", "1"},
      {"ABSSETTLEDATE", place == "2" ? SettlementDay(server, speed) : AnsiString()}};
  for (const auto& [column, value] : values) Set(t, row, column, value);
}

// The account of a quote or an intention: at place "2" (depository) one of the firm's
// bond-custody accounts (table absaccounts) or of the trader's own, whatever the unit; at the
// other places one of the trader's own accounts with its unit.
bool AccountOfPlace(Exchange& server, const Trader& t, const AnsiString& account, const AnsiString& unit,
                    bool depository) {
  if (!depository) return server.State().OwnAccount(t, account, unit);
  if (server.State().OwnAccount(t, account, "")) return true;
  const Table custody = server.GetTable("absaccounts");
  return std::any_of(custody.rows.begin(), custody.rows.end(), [&](const auto& row) {
    return custody.Value(row, "ABSACCOUNTNO") == account && custody.Value(row, "PARTICIPANT") == t.participant;
  });
}

Reply Quote(Call& c) {
  const Trader* t = c.session ? c.session->trader : nullptr;
  const std::vector<std::string> f = Split(c.request.msg, '~');
  if (!t || f.size() != 11) return Reply::AppError("1135", "申报数据个数错误");
  const bool depository = f[8] == "2";
  if ((depository && f[2] != "20002") || !AccountOfPlace(c.server, *t, f[3], f[2], depository))
    return Reply::AppError("1135", "账户或交易单元不可用");
  const Trader* other = TraderById(c.server, f[6]);
  if (!other) return Reply::AppError("1135", "对手方交易员不存在");
  if (other->participant == t->participant) return Reply::AppError("1135", "不能和本方成交");
  const std::vector<AnsiString>* security = SecurityOf(c.server, f[0]);
  if (!security) return Reply::AppError("1135", "证券不存在");
  if (f[1] != "B" && f[1] != "S") return Reply::AppError("1135", "买卖方向错误");
  bool matched = false;
  Record met;  // the counterparty's quote met
  c.server.WithTable(kQuotes, [&](Table* table) {
    if (!table) return;
    std::vector<AnsiString> row(table->columns.size());
    Common(*table, row, c.server, *t, *security, f[8], depository ? AnsiString(f[9]) : AnsiString());
    const std::pair<const char*, AnsiString> values[] = {
        {"ORDERNO", NextOrder(*table, 530001)}, {"DIR", f[1]},       {"FIRMID", f[2]},
        {"ACCOUNTID", f[3]},                    {"PRICE", f[4]},     {"VOLUMN", f[5]},
        {"OTHERTRADE", f[6]},                   {"TRADER_OTHER", f[6]}, {"REQUESTNO", f[7]},
        {"PROMISE", f[7]},                      {"SETTLEMODE", f[10]}};
    for (const auto& [column, value] : values) Set(*table, row, column, value);
    for (auto& r : table->rows)
      if (table->Value(r, "QSTATUS") == "O" && table->Value(r, "TRADER_LOCAL") == other->id &&
          table->Value(r, "OTHERTRADE") == t->id && table->Value(r, "REQUESTNO") == f[7] &&
          table->Value(r, "BONDID") == f[0] && table->Value(r, "PRICE") == f[4] &&
          table->Value(r, "VOLUMN") == f[5] && table->Value(r, "DIR") != f[1] &&
          table->Value(r, "ABSTGPLACE") == f[8] && (!depository || table->Value(r, "ABSSPEED") == f[9])) {
        for (auto* dealt : {&r, &row}) {
          Set(*table, *dealt, "QSTATUS", "D");
          Set(*table, *dealt, "STATUS", "3");
        }
        matched = true;
        met = RecordOf(*table, r);
        break;
      }
    table->rows.push_back(row);
  });
  if (matched) {
    // The two quotes met: the negotiated deal of the two participants.
    Deal deal;
    const bool buys = f[1] == "B";
    deal.code = f[0];
    deal.buyer = buys ? t->participant : met.Get("PARTICIPANT");
    deal.seller = buys ? met.Get("PARTICIPANT") : t->participant;
    deal.buyTrader = buys ? t->id : met.Get("TRADER_LOCAL");
    deal.sellTrader = buys ? met.Get("TRADER_LOCAL") : t->id;
    deal.buyAccount = buys ? AnsiString(f[3]) : met.Get("ACCOUNTID");
    deal.sellAccount = buys ? met.Get("ACCOUNTID") : AnsiString(f[3]);
    deal.buyUnit = buys ? AnsiString(f[2]) : met.Get("FIRMID");
    deal.sellUnit = buys ? met.Get("FIRMID") : AnsiString(f[2]);
    // settled where and as the two quotes agreed
    deal.place = f[8];
    if (depository) deal.speed = f[9];
    deal.settleMode = f[10];
    deal.price = std::atof(f[4].c_str());
    deal.volume = std::atoll(f[5].c_str());
    c.server.State().AddDeal(deal);
  }
  return Reply::Text(matched ? "OK" : "");
}

// The intention board's record of an intention declaration ("K~A~" or "K~D~" + its fields),
// pushed to the participants it names (every participant for "ALL") and to its own.
const std::vector<std::string> kIntentBoardColumns = {"COMPANY_NAME", "TRADER_LOCAL", "BOND_ID",    "BOND_NAME",
                                                      "DIR",          "PRICE",        "VOLUMN",     "ORDERNO",
                                                      "ABSBONDID",    "ABSBONDNAME",  "ABSTGPLACE", "ABSSPEED",
                                                      "ABSPRICE",     "ABSSETTLEDATE"};

void PushIntentBoard(BusinessState& s, const Record& intent, char action) {
  const AnsiString text = std::string("K~") + action + "~" + RecordText(intent, kIntentBoardColumns);
  const AnsiString receivers = intent.Get("RECEIVER");
  if (receivers == "ALL") return s.ToAll(2019, text);
  s.ToFirm(intent.Get("PARTICIPANT"), 2019, text);
  for (size_t i = 0; i + 3 <= receivers.size(); i += 3) s.ToFirm(receivers.substr(i, 3), 2019, text);
}

Reply Intent(Call& c) {
  const Trader* t = c.session ? c.session->trader : nullptr;
  const std::vector<std::string> f = Split(c.request.msg, '~');
  if (!t || f.size() != 10) return Reply::AppError("1137", "申报数据个数错误");
  if (!AccountOfPlace(c.server, *t, f[6], f[7], f[4] == "2"))
    return Reply::AppError("1137", "账户或交易单元不可用");
  const std::vector<AnsiString>* security = SecurityOf(c.server, f[0]);
  if (!security) return Reply::AppError("1137", "证券不存在");
  const AnsiString receivers = f[9];
  if (receivers != "ALL") {
    // Three-character participant IDs back to back.
    if (receivers.empty() || receivers.size() % 3 != 0 ||
        receivers.find_first_not_of("0123456789") != std::string::npos)
      return Reply::AppError("1137", "报价范围错误");
  }
  std::optional<Record> stored;
  c.server.WithTable(kIntents, [&](Table* table) {
    if (!table) return;
    std::vector<AnsiString> row(table->columns.size());
    Common(*table, row, c.server, *t, *security, f[4], f[5]);
    const std::pair<const char*, AnsiString> values[] = {
        {"ORDERNO", NextOrder(*table, 540001)}, {"DIR", f[1]},     {"PRICE", f[2]},    {"VOLUMN", f[3]},
        {"ACCOUNT", f[6]},                      {"FIRM", f[7]},    {"ISNICKED", f[8]}, {"RECEIVER", receivers}};
    for (const auto& [column, value] : values) Set(*table, row, column, value);
    table->rows.push_back(row);
    stored = RecordOf(*table, row);
  });
  if (stored) PushIntentBoard(c.server.State(), *stored, 'A');
  return Reply::Text("");
}

// 1136 and 1138: an own open item withdrawn by security and order number.
Reply Withdraw(Call& c, const char* code, const char* tableName) {
  const Trader* t = c.session ? c.session->trader : nullptr;
  const std::vector<std::string> f = Split(c.request.msg, '~');
  std::vector<Record> withdrawn;
  if (t && f.size() == 2)
    c.server.WithTable(tableName, [&](Table* table) {
      if (!table) return;
      for (auto& r : table->rows)
        if (table->Value(r, "PARTICIPANT") == t->participant && table->Value(r, "QSTATUS") == "O" &&
            table->Value(r, "BONDID") == f[0] && table->Value(r, "ORDERNO") == f[1]) {
          Set(*table, r, "QSTATUS", "W");
          Set(*table, r, "STATUS", "4");
          withdrawn.push_back(RecordOf(*table, r));
        }
    });
  if (std::string(tableName) == kIntents)
    for (const Record& intent : withdrawn) PushIntentBoard(c.server.State(), intent, 'D');
  return withdrawn.empty() ? Reply::AppError(code, "申报不存在") : Reply::Text("");
}

Reply Holders(Call& c) {
  const AnsiString rest = c.command.substr(4);
  if (rest.empty() || rest.back() != '~') return Reply::AppError("3113", "查询条件错误");
  const AnsiString code = Trim(rest.substr(0, rest.size() - 1));
  const char* const columns[] = {"BONDID", "HOLDACCOUNT"};
  std::vector<std::string> records;
  const Table table = c.server.GetTable("ppbholders");
  for (const auto& row : table.rows)
    if (code.empty() || table.Value(row, "BONDID") == code) records.push_back(Columns(table, row, columns, 2));
  return Reply::Text(Join(records, '^'));
}


}  // namespace

void RegisterBondConnectCommands(Exchange& server) {
  DeclarationFamily family;
  family.name = kFamily;
  family.table = kTable;
  family.number = "ORDERNO";
  family.key = "REQUESTNO";
  family.declarer = "DTRADER";
  family.answerer = "TRADERID";
  family.inbox = 'T';
  family.firstNumber = 500001;
  family.inboxRecord = [](BusinessState&, const Record& d) {
    return RecordText(d, std::vector<std::string>(std::begin(kInboxColumns), std::end(kInboxColumns)));
  };
  family.concluded = Conclude;
  family.counterpartyValues = [](BusinessState& s, const Record&, const Trader& t) {
    Record v;
    std::tie(v["CPACCOUNTID"], v["CPFIRMID"]) = s.DefaultAccountOf(t);
    return v;
  };
  server.State().AddFamily(std::move(family));
  RestateDeals(server);
  RegisterListQuery(server, {"3096", "QueryServlet", kTable,
                             std::vector<std::string>(std::begin(kListColumns), std::end(kListColumns)),
                             {},
                             "DTRADER",
                             {{"STATUS", status::Waiting}}});
  server.RegisterCommand("1128", [](Call& c) { return Declare(c, false); }, "QuoteServlet");
  server.RegisterCommand("1131", [](Call& c) { return Declare(c, true); }, "QuoteServlet");
  for (const char* code : {"1132", "1129", "1130"})
    server.RegisterCommand(code, [code](Call& c) { return Settle(c, code); }, "QuoteServlet");
  server.RegisterCommand("3095", Intentions, "QueryServlet");
  server.RegisterCommand("1125", [](Call& c) { return Intend(c, false); }, "QuoteServlet");
  server.RegisterCommand("1127", [](Call& c) { return Intend(c, true); }, "QuoteServlet");
  server.RegisterCommand("1126", Unintend, "QuoteServlet");

  using F = RequestField;
  const F page{F::Page, ""}, rows{F::Rows, ""}, ignored{F::Ignored, ""};
  RegisterPagedQuery(server, {"3097", "QueryServlet", "otodealdetails",
                              {"DEAL_DATE", "NO", "BOND", "DIR", "NUM", "PRICE", "VELOCITY", "METHOD", "STATUS",
                               "RIVAL", "TRADER", "BACNT", "DACNT", "XDATE", "YJLX", "QJJE", "BONDNAME"},
                              {page, rows, {F::Participant, "PARTICIPANT"}, {F::Equal, "BOND"},
                               {F::DateFrom, "DEALDAY"}, {F::DateTo, "DEALDAY"}, {F::Equal, "RIVALID"},
                               {F::Equal, "STATUS"}},
                              ""});
  const std::vector<F> negotiated = {page,
                                     rows,
                                     ignored,
                                     {F::Participant, "PARTICIPANT"},
                                     ignored,
                                     {F::Equal, "BOND_ID"},
                                     {F::Equal, "TRADER_LOCAL"},
                                     {F::DateFrom, "DAY"},
                                     {F::DateTo, "DAY"}};
  RegisterPagedQuery(server, {"3114", "QueryServlet", kQuotes,
                              {"ORDERNO", "DATE", "BOND_ID", "DIR", "FIRMID", "ACCOUNTID", "PRICE", "VOLUMN",
                               "COMPANY_NAME", "TRADER_LOCAL", "TRADER_OTHER", "PROMISE", "STATUS", "BOND_NAME",
                               "ABSBONDID", "ABSBONDNAME", "ABSTGPLACE", "ABSSPEED", "ABSPRICE", "ABSSETTLEDATE",
                               "SETTLEMODE"},
                              negotiated,
                              ""});
  std::vector<F> intentions = negotiated;
  intentions.push_back({F::Equal, "QSTATUS"});
  RegisterPagedQuery(server, {"3116", "QueryServlet", kIntents,
                              {"ORDERNO", "DATE", "BOND_ID", "DIR", "PRICE", "VOLUMN", "COMPANY_NAME", "TRADER_LOCAL",
                               "STATUS", "ACCOUNT", "FIRM", "ISNICKED", "RECEIVER", "BOND_NAME", "ABSBONDID",
                               "ABSBONDNAME", "ABSTGPLACE", "ABSSPEED", "ABSPRICE", "ABSSETTLEDATE"},
                              intentions,
                              ""});
  server.RegisterCommand(
      "3112", [](Call& c) { return OpenRows(c, kQuotes, kQuoteListColumns, std::size(kQuoteListColumns)); },
      "QueryServlet");
  server.RegisterCommand(
      "3115", [](Call& c) { return OpenRows(c, kIntents, kIntentListColumns, std::size(kIntentListColumns)); },
      "QueryServlet");
  server.RegisterCommand("3113", Holders, "QueryServlet");
  server.RegisterCommand("1135", Quote, "QuoteServlet");
  server.RegisterCommand("1137", Intent, "QuoteServlet");
  server.RegisterCommand("1136", [](Call& c) { return Withdraw(c, "1136", kQuotes); }, "QuoteServlet");
  server.RegisterCommand("1138", [](Call& c) { return Withdraw(c, "1138", kIntents); }, "QuoteServlet");
}

}  // namespace exsim
