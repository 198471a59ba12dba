// exsim: the bond action and auction commands, answered from the scenario's tables.
//
//   3205 auction reservations (kind "0") and declarations (kind "1"), table auctions. Request
//   text: page~rows~kind~participant~security~start date~end date~status~; the dates are
//   those of the reservation (AUCTION_DATE) or of the declaration (QUOTE_DATE).
//   3204 auction awards (table auctionawards), 3206 auction bids (table auctionbids). Request
//   text: page~rows~participant~security~start date~end date~.
//   Roles other than M, S and J see their own participant only.
//   3199 the orders of the combined declarations: the deals' sides (table pairs) and the
//   orders of the declarations without a deal (table combined). Request text:
//   page~rows~participant~security~trader~start date~end date~.
//   3200 "1" + participant: the session's participant's auction reservations (table
//   reservations, 15 fields, no count header). 1255 "BONDID~ORDERNO~yyyymmdd": the
//   participant's reservation cancelled, "". 3200 "0" + participant: today's declarations
//   (table todaydeclarations, 17 fields); 3207 + participant: today's reservations not yet
//   declared (table todayreservations, 15 fields); 1256 (9 fields) a reservation of today declared; 1257
//   "BONDID~ORDERNO~yyyymmdd" a declaration of today cancelled.
//   3208 the session's participant's appointed trades, 3209 [+ participant] appointed trades
//   (table appointed; ACCOUNTID~FIRMID~STATUS~ORDERNO, no count header). 1263 "account~unit":
//   the account one of the trader's with that unit, else "!!!"; a new appointed trade, "".
//   1264 "ORDERNO": the participant's appointed trade withdrawn, "".
//   1254 (13 fields): a reservation of the session's participant, the auction day after the
//   trading day (initial-data part 14), the account and unit the trader's; "". 3192 + account:
//   the holder's name (table accountnames) of an account of the participant, else "!!!".
//   3201 + kind: today's auctions of the kind (table marketauctions, 16 fields); 3211 the
//   participant's bids (table ownbids, 11 fields); 1259 (8 fields) a bid, the price not below
//   the floor; 1260 "bond~index~number~yyyymmdd" a bid withdrawn; 3068 + code + speed + price
//   a yield text. 3202 the participant's single-winner bids (table singlebids, 10 fields);
//   3203 "ORDERNO~yyyymmdd~" the auction's bid count, best bidder, best price and time; 1258
//   (8 fields) a single-winner bid, the price not below the floor.
//   Bondholder declarations (tables putbacks, putbackcancels, conversions, exchanges):
//   3135/3166/3161/3133 + participant the session's participant's
//   declarations of the kind (11 fields, 12 with TYPE for 3161; no count header). 1168/1167
//   (bond~S~qty~price~account~unit), 1212 (+ put-back code), 1208 (+ "C"): the security must
//   carry the kind's code in the security list, the account and unit be the trader's, else
//   "!!!"; stored with STATUS "1", "". 1169/1213/1209 "BOND_ID~ORDERNO": the participant's
//   declaration withdrawn (STATUS "4": it stays in the paged query and leaves the list).
//   3136/3167/3162/3134 page~rows~type~participant~class~security~trader~start~end~: count
//   header + 13 fields (+ STATUS, + TYPE for conversions); type "K" leaves out the participant.
//   Combined declarations (table combined): 3198 + participant the intermediary's own (13
//   fields, no count header). 1250 bond~account~unit~qty~sell price~buy price~speed~mode~buyer
//   trader~seller trader: the account and unit the trader's, the two traders of two other
//   participants; stored, "", each party's traders get "O~A~" + 12 fields (their own offer
//   number, DIR "B" for the buyer, "S" for the seller). 1251 "BONDID~ORDERNO": the
//   intermediary's declaration cancelled, both parties get "O~D~" + their offer number. 1252
//   bond~offer number~unit~account~direction~: the party's own account and unit; that party
//   gets "O~D~" + its offer number.
#include <algorithm>
#include <tuple>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <map>
#include <optional>

#include "bonds_commands.h"
#include "figures.h"
#include "exchange.h"

namespace exsim {
namespace {

const char kQueryServlet[] = "QueryServlet";

std::vector<RequestField> AuctionDealConditions(const std::string& dateColumn) {
  return {
      {RequestField::Page, ""},
      {RequestField::Rows, ""},
      {RequestField::Participant, "PARTICIPANT"},
      {RequestField::Equal, "BONDID"},
      {RequestField::DateFrom, dateColumn},
      {RequestField::DateTo, dateColumn},
  };
}

Reply Appoint(Call& c) {
  const Trader* t = c.session ? c.session->trader : nullptr;
  const std::vector<std::string> items = Split(c.request.msg, '~');
  if (!t || items.size() != 2) return Reply::AppError("1263", "申报数据个数错误");
  const bool own = c.server.State().AnyAccount(*t,
                               [&](const auto& a) { return a.first == items[0] && a.second == items[1]; });
  if (!own) return Reply::AppError("1263", "账户或交易单元不可用");
  c.server.WithTable("appointed", [&](Table* table) {
    if (!table) return;
    long long next = 900001;
    for (const auto& row : table->rows) next = std::max(next, std::atoll(table->Value(row, "ORDERNO").c_str()) + 1);
    std::vector<AnsiString> row(table->columns.size());
    const std::pair<const char*, AnsiString> values[] = {{"PARTICIPANT", t->participant}, {"ACCOUNTID", items[0]},
                                                         {"FIRMID", items[1]}, {"STATUS", "0"},
                                                         {"ORDERNO", std::to_string(next)}};
    for (const auto& [column, value] : values)
      if (table->Column(column) >= 0) row[table->Column(column)] = value;
    table->rows.push_back(row);
  });
  return Reply::Text("");
}

// 3208 (the session's participant) and 3209 [+ participant] (roles other than M, S, J: their
// own participant whatever is named).
Reply Appointed(Call& c, bool named) {
  const Trader* t = c.session ? c.session->trader : nullptr;
  if (!t) return Reply::AppError(c.command.substr(0, 4), "无此交易员");
  AnsiString party = named ? Trim(c.command.substr(4)) : AnsiString(t->participant);
  if (!MayNameOtherParticipants(t->role)) party = t->participant;
  std::vector<std::string> records;
  const Table table = c.server.GetTable("appointed");
  for (const auto& row : table.rows) {
    if (!party.empty() && table.Value(row, "PARTICIPANT") != party) continue;
    std::vector<std::string> fields;
    for (const char* column : {"ACCOUNTID", "FIRMID", "STATUS", "ORDERNO"}) fields.push_back(table.Value(row, column));
    records.push_back(Join(fields, '~'));
  }
  return Reply::Text(Join(records, '^'));
}

const char* const kReservationFields[] = {"NO",     "DATE",     "ORDERNO", "WAY",      "BONDID",
                                          "VOLUMN", "PRICE",    "ABSSETTLEDATE", "ACCOUNTID", "FIRMID",
                                          "STATUS", "ISAUTO",   "NICKED",  "MODE",     "MINQTY"};

const char* const kTodayFields[] = {"NO",     "DATE",     "ORDERNO",    "WAY",       "BONDID", "VOLUMN",
                                    "PRICE",  "SETTLEDATE", "ACCOUNTID", "FIRMID",   "STATUS", "ISAUTO",
                                    "NICKED", "MODE",     "MINQTY"};
const char* const kDeclarationFields[] = {"NO",     "DATE",   "ORDERNO", "WAY",      "BONDID",    "VOLUMN",
                                          "PRICE",  "SETTLEDATE", "ACCOUNTID", "FIRMID", "STATUS", "ISAUTO",
                                          "NICKED", "MODE",   "AMOUNT",  "BESTPRICE", "MINQTY"};

// The session's participant's rows of a table (those shown keeps) in the given columns, "^"-joined.
template <size_t N>
Reply OwnRows(Call& c, const char* tableName, const char* const (&columns)[N],
               const std::function<bool(const Table&, const std::vector<AnsiString>&)>& shown = nullptr) {
  const Trader* t = c.session ? c.session->trader : nullptr;
  std::vector<std::string> records;
  const Table table = c.server.GetTable(tableName);
  for (const auto& row : table.rows) {
    if (!t || table.Value(row, "PARTICIPANT") != t->participant) continue;
    if (shown && !shown(table, row)) continue;
    std::vector<std::string> fields;
    for (const char* column : columns) fields.push_back(table.Value(row, column));
    records.push_back(Join(fields, '~'));
  }
  return Reply::Text(Join(records, '^'));
}

// 3200 "1" + participant: the reservations; "0" + participant: today's declarations.
Reply Reservations(Call& c) {
  const Trader* t = c.session ? c.session->trader : nullptr;
  const AnsiString flag = c.command.substr(4, 1);
  if (!t || (flag != "1" && flag != "0")) return Reply::AppError("3200", "查询条件错误");
  return flag == "1" ? OwnRows(c, "reservations", kReservationFields) : OwnRows(c, "todaydeclarations", kDeclarationFields);
}

AnsiString Compact(std::string day) {
  day.erase(std::remove(day.begin(), day.end(), '-'), day.end());
  return day;
}

// ---- Auctions on the exchange. A reservation (1254) is an auction of a later day, kind "0" of
// the declaration query 3205; the declaration of one of today's reservations (1256) opens the
// auction: the market's auctions (3201, the bidders' desks) list it while it runs, and 3205
// lists it as kind "1". Bids (1258 single-winner, 1259 multi-winner) go to the bidders' own
// lists and to the bid query 3206. An auction runs kAuctionRunSeconds from its opening; the
// first request or tick of the exchange after that closes and awards it: a single-winner
// auction to its best bid, a multi-winner one to its bids by price, best first, until its
// quantity is taken (way "2" all at the last price awarded, way "3" each at its own). Every
// award is a deal of the two participants (AddDeal) and a row for each of them in the award
// query 3204; the bids become awarded or not awarded, the auction dealt.

constexpr int kAuctionRunSeconds = 120;
// AUCTION_STATUS: reserved, declared, cancelled, dealt; the bids' STATUS: valid, withdrawn,
// awarded, not awarded.
const char kAuctionReserved[] = "0", kAuctionDeclared[] = "1", kAuctionCancelled[] = "2", kAuctionDealt[] = "3";
const char kBidValid[] = "0", kBidWithdrawn[] = "1", kBidAwarded[] = "2", kBidNotAwarded[] = "3";

// yyyymmddhhmmss `seconds` later.
std::string Later14(const std::string& now14, int seconds) {
  std::tm tm{};
  if (now14.size() < 14 || !std::sscanf(now14.c_str(), "%4d%2d%2d%2d%2d%2d", &tm.tm_year, &tm.tm_mon, &tm.tm_mday,
                                        &tm.tm_hour, &tm.tm_min, &tm.tm_sec))
    return now14;
  tm.tm_year -= 1900;
  tm.tm_mon -= 1;
  const std::time_t at = timegm(&tm) + seconds;
  gmtime_r(&at, &tm);
  char text[16];
  std::strftime(text, sizeof text, "%Y%m%d%H%M%S", &tm);
  return text;
}

// Sets columns of the rows of a table whose columns hold the given values.
void SetAuctionColumns(Exchange& server, const char* tableName,
                       const std::vector<std::pair<const char*, AnsiString>>& match,
                       const std::vector<std::pair<const char*, AnsiString>>& values) {
  server.WithTable(tableName, [&](Table* table) {
    if (!table) return;
    for (auto& row : table->rows) {
      if (!std::all_of(match.begin(), match.end(), [&](const auto& m) { return table->Value(row, m.first) == m.second; }))
        continue;
      for (const auto& [column, value] : values)
        if (table->Column(column) >= 0) row[table->Column(column)] = value;
    }
  });
}

// The declaration d of today's auction of trader t opens it on the market and in the
// declaration query.
void OpenAuction(BusinessState& s, const Trader& t, const Record& d) {
  const std::string now = s.Clock().Now14();
  const AnsiString company = s.ParticipantName(t.participant);
  Record m;
  m["KIND"] = d.Get("WAY") == "1" ? "1" : "2";
  m["DATE"] = d["DATE"];  // the day of the reservation declared, today
  m["ORDERNO"] = d["ORDERNO"];
  m["AUCTIONWAY"] = d["WAY"];
  m["DIR"] = "S";
  m["BONDID"] = d["BONDID"];
  m["BOND_NAME"] = s.SecurityName(d.Get("BONDID"));
  m["QTY"] = d["VOLUMN"];
  m["PRICE"] = d["PRICE"];
  m["SETTLEDATE"] = d["SETTLEDATE"];
  m["COMPANY"] = company;
  m["TRADER"] = t.id;
  m["STATUS"] = kAuctionDeclared;
  m["MODE"] = d["MODE"];
  m["NUM"] = "0";
  m["PARTICIPANT"] = t.participant;
  m["ACCOUNTID"] = d["ACCOUNTID"];
  m["FIRMID"] = d["FIRMID"];
  m["CLOSE"] = Later14(now, kAuctionRunSeconds);
  s.Add("marketauctions", m, "NO", 31);
  Record q;
  q["KIND"] = "1";
  q["PARTICIPANT"] = t.participant;
  q["AUCTION_DATE"] = Compact(d["DATE"]);
  q["ORDERNO"] = d["ORDERNO"];
  q["BONDID"] = d["BONDID"];
  q["QTY"] = d["VOLUMN"];
  q["PRICE"] = d["PRICE"];
  q["QUOTE_DATE"] = now.substr(0, 8);
  q["ACCOUNTID"] = d["ACCOUNTID"];
  q["STATUS"] = kAuctionDeclared;
  q["NAME"] = m["BOND_NAME"];
  q["DIR"] = "S";
  q["WAY"] = d["WAY"];
  q["COMPANY"] = company;
  q["TRADER"] = t.id;
  q["SETTLE"] = d["MODE"];
  s.Add("auctions", q);
}

// The running auction of that number and day (yyyymmdd) for a bid; nullopt with the refusal.
std::optional<Record> RunningAuction(Exchange& server, const AnsiString& number, const AnsiString& day,
                                     const AnsiString& bond, AnsiString& refusal) {
  const Table table = server.GetTable("marketauctions");
  for (const auto& row : table.rows) {
    const Record a = RecordOf(table, row);
    if (a.Get("ORDERNO") != number || Compact(a.Get("DATE")) != day || (!bond.empty() && a.Get("BONDID") != bond))
      continue;
    if (a.Get("CLOSED") == "Y" || a.Get("STATUS") != kAuctionDeclared) {
      refusal = "竞买已结束";
      return std::nullopt;
    }
    return a;
  }
  refusal = "竞买不存在";
  return std::nullopt;
}

// A bid of trader t on auction a, in the bid query; the auction's count and best price follow
// on the market, in the initiator's declarations and in every bid of the auction.
void RecordBid(BusinessState& s, const Trader& t, const Record& a, const AnsiString& number, const AnsiString& price,
               const AnsiString& qty, const AnsiString& account, const AnsiString& unit, const AnsiString& anonymous) {
  AnsiString best = a.Get("BEST_PRICE");
  if (best.empty() || std::atof(price.c_str()) > std::atof(best.c_str())) best = price;
  const int count = std::atoi(a.Get("NUM").c_str()) + 1;
  const AnsiString day = Compact(a.Get("DATE"));
  SetAuctionColumns(s.server(), "marketauctions", {{"ORDERNO", a.Get("ORDERNO")}, {"DATE", a.Get("DATE")}},
                    {{"NUM", std::to_string(count)}, {"BEST_PRICE", best}});
  SetAuctionColumns(s.server(), "todaydeclarations", {{"ORDERNO", a.Get("ORDERNO")}, {"PARTICIPANT", a.Get("PARTICIPANT")}},
                    {{"AMOUNT", std::to_string(count)}, {"BESTPRICE", best}});
  Record b;
  b["PARTICIPANT"] = t.participant;
  b["SB_NO"] = number;
  b["AUCTION_DATE"] = day;
  b["SB_DATE"] = s.Clock().Today();
  b["ORDERNO"] = a["ORDERNO"];
  b["BONDID"] = a["BONDID"];
  b["BONDNAME"] = a["BOND_NAME"];
  b["QTY"] = qty;
  b["REPLY_PRICE"] = price;
  b["DIR"] = "B";
  b["MIN_PRICE"] = a["PRICE"];
  b["BEST_PRICE"] = best;
  b["STATUS"] = kBidValid;
  b["ACCOUNTID"] = account;
  b["FIRMID"] = unit;
  b["ISNICKED"] = anonymous;
  b["WAY"] = a["AUCTIONWAY"];
  b["SETTLE"] = a["MODE"];
  b["S_COMPANY"] = a["PARTICIPANT"];
  b["S_TRADER"] = a["TRADER"];
  b["B_COMPANY"] = t.participant;
  b["B_TRADER"] = t.id;
  s.Add("auctionbids", b);
  // every bid of the auction shows its best price as it now stands
  SetAuctionColumns(s.server(), "auctionbids", {{"ORDERNO", a.Get("ORDERNO")}, {"AUCTION_DATE", day}},
                    {{"BEST_PRICE", best}});
}

// The awards of a closed auction a: (bid, quantity, price) from its bids, best price first and
// earliest among equal prices.
struct AuctionAward {
  Record bid;
  long long qty = 0;
  AnsiString price;
};

std::vector<AuctionAward> Awards(Exchange& server, const Record& a) {
  const bool single = a.Get("KIND") == "1";
  const Table table = server.GetTable(single ? "singlebids" : "ownbids");
  std::vector<Record> bids;
  for (const auto& row : table.rows) {
    Record b = RecordOf(table, row);
    if (b.Get("ORDERNO") == a.Get("ORDERNO") && b.Get("DATE") == a.Get("DATE")) bids.push_back(b);
  }
  std::stable_sort(bids.begin(), bids.end(), [](const Record& x, const Record& y) {
    return std::atof(x.Get("PRICE").c_str()) > std::atof(y.Get("PRICE").c_str());
  });
  std::vector<AuctionAward> out;
  long long left = std::atoll(a.Get("QTY").c_str());
  for (const Record& b : bids) {
    if (left <= 0) break;
    const long long qty = single ? left : std::min(left, std::atoll(b.Get("QTY").c_str()));
    out.push_back({b, qty, b.Get("PRICE")});
    left -= qty;
    if (single) break;
  }
  if (a.Get("AUCTIONWAY") == "2" && !out.empty())
    for (AuctionAward& w : out) w.price = out.back().price;
  return out;
}

// Closes the auctions whose time has passed and awards them (each once: it is marked closed
// under the table's lock before anything else happens).
void CloseDueAuctions(Exchange& server) {
  const std::string now = server.Clock().Now14();
  std::vector<Record> due;
  server.WithTable("marketauctions", [&](Table* table) {
    if (!table || table->Column("CLOSED") < 0) return;
    for (auto& row : table->rows) {
      const AnsiString close = table->Value(row, "CLOSE");
      if (close.empty() || table->Value(row, "CLOSED") == "Y" || close > now) continue;
      row[table->Column("CLOSED")] = "Y";
      due.push_back(RecordOf(*table, row));
    }
  });
  BusinessState& s = server.State();
  for (const Record& a : due) {
    const std::vector<AuctionAward> awards = Awards(server, a);
    const AnsiString status = awards.empty() ? kAuctionDeclared : kAuctionDealt;
    SetAuctionColumns(server, "marketauctions", {{"ORDERNO", a.Get("ORDERNO")}, {"DATE", a.Get("DATE")}},
                      {{"STATUS", status}});
    SetAuctionColumns(server, "todaydeclarations", {{"ORDERNO", a.Get("ORDERNO")}, {"PARTICIPANT", a.Get("PARTICIPANT")}},
                      {{"STATUS", status}});
    SetAuctionColumns(server, "auctions", {{"KIND", "1"}, {"ORDERNO", a.Get("ORDERNO")}}, {{"STATUS", status}});
    SetAuctionColumns(server, "auctionbids", {{"ORDERNO", a.Get("ORDERNO")}, {"STATUS", kBidValid}},
                      {{"STATUS", kBidNotAwarded}});
    for (const AuctionAward& w : awards) {
      const Trader* buyer = s.TraderById(w.bid.Get("TRADER"));
      Deal deal;
      deal.code = a.Get("BONDID");
      deal.seller = a.Get("PARTICIPANT");
      deal.sellTrader = a.Get("TRADER");
      deal.sellAccount = a.Get("ACCOUNTID");
      deal.buyer = w.bid.Get("PARTICIPANT");
      deal.buyTrader = buyer ? buyer->id : AnsiString();
      deal.buyAccount = w.bid.Get("ACCOUNTID");
      deal.sellUnit = a.Get("FIRMID");
      deal.buyUnit = w.bid.Get("FIRMID");
      // settled on the auction's settlement day (today or later) in its mode
      const AnsiString settles = Compact(a.Get("SETTLEDATE")), today = s.Clock().Today();
      if (settles.size() == 8 && settles >= today) {
        DayNumber(settles, deal.settleDay);
        deal.speed = settles > today ? "1" : "0";
      }
      deal.settleMode = a.Get("MODE");
      deal.price = std::atof(w.price.c_str());
      deal.volume = w.qty;
      const AnsiString number = s.AddDeal(deal);
      SetAuctionColumns(server, "auctionbids", {{"ORDERNO", a.Get("ORDERNO")}, {"SB_NO", w.bid.Get("SB_NO")}},
                        {{"STATUS", kBidAwarded}});
      for (const bool selling : {true, false}) {
        Record r;
        r["PARTICIPANT"] = selling ? deal.seller : deal.buyer;
        r["AUCTION_DATE"] = Compact(a.Get("DATE"));
        r["QUOTE_DATE"] = s.Clock().Today();
        r["AUCTIONNO"] = a["ORDERNO"];
        r["ORDERNO"] = number;
        r["BONDID"] = a["BONDID"];
        r["BONDNAME"] = a["BOND_NAME"];
        r["DIR"] = selling ? "S" : "B";
        r["ACCOUNTID"] = selling ? a.Get("ACCOUNTID") : w.bid.Get("ACCOUNTID");
        r["FIRMID"] = selling ? a.Get("FIRMID") : w.bid.Get("FIRMID");
        r["PRICE"] = w.price;
        r["QTY"] = std::to_string(w.qty);
        r["S_COMPANY"] = deal.seller;
        r["S_TRADER"] = deal.sellTrader;
        r["B_COMPANY"] = deal.buyer;
        r["B_TRADER"] = deal.buyTrader;
        r["WAY"] = a["AUCTIONWAY"];
        r["SETTLE"] = a["MODE"];
        if (const std::optional<Deal> dealt = s.DealOf(number)) r["TIME"] = figure::Clock(dealt->time);
        s.Add("auctionawards", r);
      }
    }
  }
}

// Whether a reservation of today (auction number, reservation day yyyymmdd) stands declared:
// a declaration of it that is not cancelled.
bool Declared(const Table& declarations, const AnsiString& orderNo, const AnsiString& day) {
  for (const auto& row : declarations.rows)
    if (declarations.Value(row, "ORDERNO") == orderNo && Compact(declarations.Value(row, "DATE")) == day &&
        declarations.Value(row, "STATUS") != kAuctionCancelled)
      return true;
  return false;
}

// 3207 + participant: the participant's reservations of today not yet declared (one whose
// declaration was cancelled stands again).
Reply ReservationsOfToday(Call& c) {
  const Table declarations = c.server.GetTable("todaydeclarations");
  return OwnRows(c, "todayreservations", kTodayFields, [&](const Table& today, const std::vector<AnsiString>& row) {
    return !Declared(declarations, today.Value(row, "ORDERNO"), Compact(today.Value(row, "DATE")));
  });
}

// 1256 bond~price~qty~account~unit~auction number~reservation day~least~mode: today's
// reservation of the participant becomes a declaration and the auction opens, "".
Reply Declare(Call& c) {
  const Trader* t = c.session ? c.session->trader : nullptr;
  const std::vector<std::string> f = Split(c.request.msg, '~');
  if (!t || f.size() != 9) return Reply::AppError("1256", "申报数据个数错误");
  if (!c.server.State().OwnAccount(*t, f[3], f[4])) return Reply::AppError("1256", "账户或交易单元不可用");
  const Table today = c.server.GetTable("todayreservations");
  const std::vector<AnsiString>* reservation = nullptr;
  for (const auto& row : today.rows)
    if (today.Value(row, "PARTICIPANT") == t->participant && today.Value(row, "BONDID") == f[0] &&
        today.Value(row, "ORDERNO") == f[5] && Compact(today.Value(row, "DATE")) == f[6])
      reservation = &row;
  if (!reservation) return Reply::AppError("1256", "预约不存在");
  if (Declared(c.server.GetTable("todaydeclarations"), f[5], f[6])) return Reply::AppError("1256", "该预约已申报");
  Record d = RecordOf(today, *reservation);
  d["PRICE"] = f[1];
  d["VOLUMN"] = f[2];
  d["ACCOUNTID"] = f[3];
  d["FIRMID"] = f[4];
  d["MINQTY"] = f[7];
  d["MODE"] = f[8];
  d["AMOUNT"] = "0";
  d["BESTPRICE"] = "";
  d["STATUS"] = kAuctionDeclared;
  BusinessState& s = c.server.State();
  s.Add("todaydeclarations", d);
  OpenAuction(s, *t, d);
  return Reply::Text("");
}

// 1255 and 1257 "BONDID~ORDERNO~yyyymmdd": the participant's reservation or declaration of
// that day removed; the declaration query shows it cancelled, and a cancelled declaration's
// auction leaves the bidders' desks. An auction that has closed (dealt or not) is no longer
// the initiator's to cancel.
Reply CancelOfDay(Call& c, const char* tableName, const char* command) {
  const Trader* t = c.session ? c.session->trader : nullptr;
  const std::vector<std::string> items = Split(c.request.msg, '~');
  const bool declaration = std::string(command) == "1257";
  if (declaration && items.size() == 3) {
    CloseDueAuctions(c.server);
    const Table market = c.server.GetTable("marketauctions");
    for (const auto& row : market.rows)
      if (market.Value(row, "ORDERNO") == items[1] && Compact(market.Value(row, "DATE")) == items[2] &&
          (market.Value(row, "CLOSED") == "Y" || market.Value(row, "STATUS") != kAuctionDeclared))
        return Reply::AppError(command, "申报状态不允许此操作");
  }
  bool removed = false;
  if (t && items.size() == 3)
    c.server.WithTable(tableName, [&](Table* table) {
      if (!table) return;
      auto& rows = table->rows;
      auto it = std::find_if(rows.begin(), rows.end(), [&](const std::vector<AnsiString>& row) {
        return table->Value(row, "PARTICIPANT") == t->participant && table->Value(row, "BONDID") == items[0] &&
               table->Value(row, "ORDERNO") == items[1] && Compact(table->Value(row, "DATE")) == items[2];
      });
      if (it == rows.end()) return;
      rows.erase(it);
      removed = true;
    });
  if (!removed) return Reply::AppError(command, "记录不存在");
  SetAuctionColumns(c.server, "auctions", {{"KIND", declaration ? "1" : "0"}, {"ORDERNO", items[1]}},
                    {{"STATUS", kAuctionCancelled}});
  if (declaration)
    c.server.WithTable("marketauctions", [&](Table* table) {
      if (!table) return;
      std::erase_if(table->rows, [&](const std::vector<AnsiString>& row) {
        return table->Value(row, "ORDERNO") == items[1] && Compact(table->Value(row, "DATE")) == items[2];
      });
    });
  return Reply::Text("");
}

Reply CancelReservation(Call& c) { return CancelOfDay(c, "reservations", "1255"); }

Reply Unappoint(Call& c) {
  const Trader* t = c.session ? c.session->trader : nullptr;
  bool removed = false;
  c.server.WithTable("appointed", [&](Table* table) {
    if (!table || !t) return;
    auto& rows = table->rows;
    auto it = std::find_if(rows.begin(), rows.end(), [&](const std::vector<AnsiString>& row) {
      return table->Value(row, "ORDERNO") == c.request.msg && table->Value(row, "PARTICIPANT") == t->participant;
    });
    if (it == rows.end()) return;
    rows.erase(it);
    removed = true;
  });
  return removed ? Reply::Text("") : Reply::AppError("1264", "记录不存在");
}

// 1254 bond~auction day~floor price~least~qty~S~account~unit~way~auto~anonymous~remark~mode:
// the auction day a business day after the trading day, the account and unit the trader's; a
// reservation, "".
Reply Reserve(Call& c) {
  const Trader* t = c.session ? c.session->trader : nullptr;
  const std::vector<std::string> f = Split(c.request.msg, '~');
  if (!t || f.size() != 13) return Reply::AppError("1254", "申报数据个数错误");
  long auctionDay = 0;
  if (!DayNumber(f[1], auctionDay) || f[1] <= c.server.Clock().Today())
    return Reply::AppError("1254", "预约日期必须晚于当前交易日");
  if (!IsBusinessDay(auctionDay)) return Reply::AppError("1254", "预约日期不是交易日");
  const bool own = c.server.State().AnyAccount(*t,
                               [&](const auto& a) { return a.first == f[6] && a.second == f[7]; });
  if (!own) return Reply::AppError("1254", "账户或交易单元不可用");
  AnsiString number;
  c.server.WithTable("reservations", [&](Table* table) {
    if (!table) return;
    long long next = 500001, no = 1;
    for (const auto& row : table->rows) {
      next = std::max(next, std::atoll(table->Value(row, "ORDERNO").c_str()) + 1);
      no = std::max(no, std::atoll(table->Value(row, "NO").c_str()) + 1);
    }
    std::vector<AnsiString> row(table->columns.size());
    const std::pair<const char*, AnsiString> values[] = {
        {"PARTICIPANT", t->participant}, {"NO", std::to_string(no)},
        {"DATE", f[1].substr(0, 4) + "-" + f[1].substr(4, 2) + "-" + f[1].substr(6, 2)},
        {"ORDERNO", std::to_string(next)}, {"WAY", f[8]}, {"BONDID", f[0]}, {"VOLUMN", f[4]}, {"PRICE", f[2]},
        {"ABSSETTLEDATE", f[1]}, {"ACCOUNTID", f[6]}, {"FIRMID", f[7]}, {"STATUS", "0"}, {"ISAUTO", f[9]},
        {"NICKED", f[10]}, {"MODE", f[12]}, {"MINQTY", f[3]}};
    for (const auto& [column, value] : values)
      if (table->Column(column) >= 0) row[table->Column(column)] = value;
    table->rows.push_back(row);
    number = std::to_string(next);
  });
  BusinessState& s = c.server.State();
  Record q;
  q["KIND"] = "0";
  q["PARTICIPANT"] = t->participant;
  q["AUCTION_DATE"] = s.Clock().Today();  // the day of the reservation
  q["ORDERNO"] = number;
  q["BONDID"] = f[0];
  q["QTY"] = f[4];
  q["PRICE"] = f[2];
  q["QUOTE_DATE"] = f[1];  // the auction day, when it is to be declared
  q["ACCOUNTID"] = f[6];
  q["STATUS"] = kAuctionReserved;
  q["NAME"] = s.SecurityName(f[0]);
  q["DIR"] = "S";
  q["WAY"] = f[8];
  q["COMPANY"] = s.ParticipantName(t->participant);
  q["TRADER"] = t->id;
  q["SETTLE"] = f[12];
  s.Add("auctions", q);
  return Reply::Text("");
}

// 3192 + account: the holder's name (table accountnames) of an account of the session's
// participant's traders; another account gets "!!!".
Reply AccountName(Call& c) {
  const Trader* t = c.session ? c.session->trader : nullptr;
  const AnsiString account = Trim(c.command.substr(4));
  bool mine = false;
  for (const Trader& other : c.server.scenario().traders)
    if (t && other.participant == t->participant)
      for (const auto& a : c.server.State().AccountsOf(other)) mine = mine || a.first == account;
  if (!mine) return Reply::AppError("3192", "账户不可用");
  const Table table = c.server.GetTable("accountnames");
  for (const auto& row : table.rows)
    if (table.Value(row, "ACCOUNTID") == account) return Reply::Text(table.Value(row, "NAME"));
  return Reply::Text("");
}

const char* const kMarketAuctionFields[] = {"DATE",       "ORDERNO", "AUCTIONWAY", "DIR",  "BONDID", "BOND_NAME",
                                            "QTY",        "PRICE",   "SETTLEDATE", "COMPANY", "TRADER", "STATUS",
                                            "MODE",       "NUM",     "BEST_PRICE", "NO"};
const char* const kOwnBidFields[] = {"DATE",  "ORDERNO",   "SB_TIME", "BONDID", "BONDNAME", "PRICE",
                                     "QTY",   "ACCOUNTID", "FIRMID",  "ITEMNO", "SB_NO"};

// 3201 + kind ("1" single-winner, "2" multi-winner): today's auctions of that kind.
Reply MarketAuctions(Call& c) {
  const AnsiString kind = c.command.substr(4);
  std::vector<std::string> records;
  const Table table = c.server.GetTable("marketauctions");
  for (const auto& row : table.rows) {
    if (table.Value(row, "KIND") != kind) continue;
    std::vector<std::string> fields;
    for (const char* column : kMarketAuctionFields) fields.push_back(table.Value(row, column));
    records.push_back(Join(fields, '~'));
  }
  return Reply::Text(Join(records, '^'));
}

// A bid of the session's participant on a running auction of today, the price not below its
// floor; "". 1259 (multi-winner) bond~B~account~unit~price~qty~auction number~yyyymmdd; 1258
// (single-winner, for the auction's whole quantity) bond~B~account~unit~anonymous~price~
// auction number~yyyymmdd.
Reply PlaceBid(Call& c, bool single) {
  CloseDueAuctions(c.server);
  const char* code = single ? "1258" : "1259";
  const Trader* t = c.session ? c.session->trader : nullptr;
  const std::vector<std::string> f = Split(c.request.msg, '~');
  if (!t || f.size() != 8) return Reply::AppError(code, "申报数据个数错误");
  if (!c.server.State().OwnAccount(*t, f[2], f[3])) return Reply::AppError(code, "账户或交易单元不可用");
  AnsiString refusal;
  const std::optional<Record> a = RunningAuction(c.server, f[6], f[7], single ? "" : f[0], refusal);
  if (!a) return Reply::AppError(code, refusal);
  if (a->Get("KIND") != (single ? "1" : "2")) return Reply::AppError(code, "竞买不存在");
  if (a->Get("PARTICIPANT") == t->participant) return Reply::AppError(code, "不能对本方的竞买应价");
  const AnsiString price = single ? f[5] : f[4], qty = single ? a->Get("QTY") : AnsiString(f[5]);
  if (std::atof(price.c_str()) < std::atof(a->Get("PRICE").c_str())) return Reply::AppError(code, "价格低于底价");
  BusinessState& s = c.server.State();
  Record bid;
  bid["PARTICIPANT"] = t->participant;
  bid["TRADER"] = t->id;
  bid["DATE"] = a->Get("DATE");
  bid["ORDERNO"] = f[6];
  bid["SB_TIME"] = s.Clock().NowIso().substr(11);
  bid["BONDID"] = f[0];
  bid["BONDNAME"] = a->Get("BOND_NAME");
  bid["PRICE"] = price;
  bid["QTY"] = qty;
  bid["ACCOUNTID"] = f[2];
  bid["FIRMID"] = f[3];
  if (!single) bid["ITEMNO"] = a->Get("NO");
  bid = single ? s.Add("singlebids", bid, "SB_NO", 610001) : s.Add("ownbids", bid, "SB_NO", 600001);
  RecordBid(s, *t, *a, bid["SB_NO"], price, qty, f[2], f[3], single ? AnsiString(f[4]) : AnsiString("N"));
  return Reply::Text("");
}

// 1260 bond~index~auction number~yyyymmdd: the participant's bid withdrawn, "".
Reply Unbid(Call& c) {
  const Trader* t = c.session ? c.session->trader : nullptr;
  const std::vector<std::string> f = Split(c.request.msg, '~');
  AnsiString number;
  if (t && f.size() == 4)
    c.server.WithTable("ownbids", [&](Table* table) {
      if (!table) return;
      auto& rows = table->rows;
      auto it = std::find_if(rows.begin(), rows.end(), [&](const std::vector<AnsiString>& row) {
        return table->Value(row, "PARTICIPANT") == t->participant && table->Value(row, "BONDID") == f[0] &&
               table->Value(row, "ITEMNO") == f[1] && table->Value(row, "ORDERNO") == f[2] &&
               Compact(table->Value(row, "DATE")) == f[3];
      });
      if (it == rows.end()) return;
      number = table->Value(*it, "SB_NO");
      rows.erase(it);
    });
  if (number.empty()) return Reply::AppError("1260", "记录不存在");
  SetAuctionColumns(c.server, "auctionbids", {{"SB_NO", number}, {"ORDERNO", f[2]}}, {{"STATUS", kBidWithdrawn}});
  return Reply::Text("");
}

const char* const kSingleBidFields[] = {"DATE", "ORDERNO", "SB_TIME", "BONDID", "BONDNAME",
                                        "PRICE", "QTY", "ACCOUNTID", "FIRMID", "SB_NO"};

// 3203 ORDERNO~yyyymmdd~: the live state of a single-winner auction: bids~best bidder~best
// price~time; empty before the first bid.
Reply LiveState(Call& c) {
  const std::vector<std::string> f = Split(c.command.substr(4), '~');
  if (f.size() < 2) return Reply::AppError("3203", "查询条件错误");
  const Table bids = c.server.GetTable("singlebids");
  int count = 0;
  const std::vector<AnsiString>* best = nullptr;
  for (const auto& row : bids.rows) {
    if (bids.Value(row, "ORDERNO") != f[0] || Compact(bids.Value(row, "DATE")) != f[1]) continue;
    ++count;
    if (!best || std::atof(bids.Value(row, "PRICE").c_str()) > std::atof(bids.Value(*best, "PRICE").c_str())) best = &row;
  }
  if (!best) return Reply::Text("");
  const Participant* p = c.server.scenario().FindParticipant(bids.Value(*best, "PARTICIPANT"));
  return Reply::Text(std::to_string(count) + "~" + (p ? p->name : AnsiString()) + "~" + bids.Value(*best, "PRICE") +
                     "~" + bids.Value(*best, "SB_TIME"));
}

// 3068 + code (6) + speed (1) + price: the yield text for the price.
Reply Yield(Call& c) {
  const AnsiString rest = c.command.substr(4);
  if (rest.size() < 8) return Reply::AppError("3068", "查询条件错误");
  const double price = std::atof(rest.substr(7).c_str());
  if (price <= 0) return Reply::AppError("3068", "价格不正确");
  // the yield of the full price on the settlement day of the speed, as every deal has it
  BusinessState& s = c.server.State();
  const std::string settles = Compact(s.Clock().DayIso(rest[6] == '1' ? 1 : 0));
  // a security that bears no coupon yields nothing
  const AnsiString yield = s.PriceOf(rest.substr(0, 6), price, settles).yield;
  return Reply::Text(yield.empty() ? AnsiString("0.0000") : yield);
}

// ---- Combined declarations (table combined): an intermediary (PARTICIPANT, ITRADER) sells to a
// buyer (BFIRM, BTRADER) at SPRICE what it buys from a seller (SFIRM, STRADER) at BPRICE. Each
// party answers its own side, a family of its own on the business state ("combined buyer" keyed
// by BREQUESTNO with BSTATUS, "combined seller" by SREQUESTNO with SSTATUS); once both have
// confirmed, the two deals follow: the market's and the parties' own deals, the day's
// statements, and one row per side in the deal table pairs (query 3199).

const char* const kCombinedFields[] = {"ORDERNO", "DATE",    "BONDID",  "NAME",   "VOLUMN", "BCOMPANY", "BTRADER",
                                       "BPRICE",  "SCOMPANY", "STRADER", "SPRICE", "MODE",   "SPEED"};
const char kBuyerSide[] = "combined buyer";
const char kSellerSide[] = "combined seller";

// The inbox record of one party: what it trades with the intermediary, at the price the
// intermediary sells to the buyer or buys from the seller.
AnsiString PartyRecord(const Record& d, bool buyer) {
  return Join({d["BONDID"], d["NAME"], d["ICOMPANY"], d["ITRADER"], d[buyer ? "SPRICE" : "BPRICE"], d["VOLUMN"],
               buyer ? "B" : "S", d["DATE"], d["MODE"], d["SPEED"], d["ORDERNO"],
               d[buyer ? "BREQUESTNO" : "SREQUESTNO"]},
              '~');
}

// One deal of a concluded combined declaration and its two rows of the deal table.
void CombinedDeal(BusinessState& s, const Record& d, const AnsiString& buyer, const AnsiString& buyTrader,
                  const AnsiString& buyAccount, const AnsiString& buyUnit, const AnsiString& seller,
                  const AnsiString& sellTrader, const AnsiString& sellAccount, const AnsiString& sellUnit,
                  const AnsiString& price) {
  Deal deal;
  deal.code = d.Get("BONDID");
  deal.buyer = buyer;
  deal.seller = seller;
  deal.buyTrader = buyTrader;
  deal.sellTrader = sellTrader;
  deal.buyAccount = buyAccount;
  deal.sellAccount = sellAccount;
  deal.buyUnit = buyUnit;
  deal.sellUnit = sellUnit;
  // settled at the speed and in the mode the intermediary declared
  deal.speed = d.Get("SPEED");
  deal.settleMode = d.Get("MODE");
  deal.price = std::atof(price.c_str());
  deal.volume = std::atoll(d.Get("VOLUMN").c_str());
  const AnsiString number = s.AddDeal(deal);
  const std::string now = s.Clock().Now14();
  for (const bool buying : {true, false}) {
    Record r;
    r["PARTICIPANT"] = buying ? buyer : seller;
    r["ORDERNO"] = d["ORDERNO"];
    r["EXECNO"] = "E" + number;
    r["DATE"] = now.substr(0, 8);
    r["TIME"] = now.substr(8, 2) + ":" + now.substr(10, 2) + ":" + now.substr(12, 2);
    r["BOND_ID"] = d["BONDID"];
    r["BOND_NAME"] = d["NAME"];
    r["QTY"] = d["VOLUMN"];
    r["PRICE"] = price;
    r["DIR"] = buying ? "B" : "S";
    r["ACCOUNTID"] = buying ? buyAccount : sellAccount;
    r["FIRMID"] = buying ? buyUnit : sellUnit;
    r["CENTERSTATUS"] = "1";
    r["MODE"] = d["MODE"];
    r["SELF_COMPANY"] = s.ParticipantName(buying ? buyer : seller);
    r["SELF_TRADER"] = buying ? buyTrader : sellTrader;
    r["OPP_COMPANY"] = s.ParticipantName(buying ? seller : buyer);
    r["OPP_TRADER"] = buying ? sellTrader : buyTrader;
    r["TRADER"] = r["SELF_TRADER"];
    s.Add("pairs", r);
  }
}

// A party confirmed; when the other has too, the intermediary sells to the buyer and buys from
// the seller.
void CombinedConfirmed(BusinessState& s, const Record& d, const Trader&) {
  if (d.Get("BSTATUS") != status::Confirmed || d.Get("SSTATUS") != status::Confirmed) return;
  const AnsiString firm = d.Get("PARTICIPANT"), trader = d.Get("ITRADER");
  CombinedDeal(s, d, d.Get("BFIRM"), d.Get("BTRADER"), d.Get("BACCOUNT"), d.Get("BUNIT"), firm, trader,
               d.Get("ACCOUNTID"), d.Get("FIRMID"), d.Get("SPRICE"));
  CombinedDeal(s, d, firm, trader, d.Get("ACCOUNTID"), d.Get("FIRMID"), d.Get("SFIRM"), d.Get("STRADER"),
               d.Get("SACCOUNT"), d.Get("SUNIT"), d.Get("BPRICE"));
}

void AddCombinedFamilies(BusinessState& state) {
  for (const bool buyer : {true, false}) {
    DeclarationFamily f;
    f.name = buyer ? kBuyerSide : kSellerSide;
    f.table = "combined";
    f.number = "ORDERNO";
    f.key = buyer ? "BREQUESTNO" : "SREQUESTNO";
    f.status = buyer ? "BSTATUS" : "SSTATUS";
    f.declarer = "ITRADER";
    f.answerer = buyer ? "BTRADER" : "STRADER";
    f.firmWide = true;
    f.inbox = 'O';
    f.firstNumber = buyer ? 700001 : 710001;
    f.inboxRecord = [buyer](BusinessState&, const Record& d) { return PartyRecord(d, buyer); };
    f.concluded = CombinedConfirmed;
    f.counterpartyValues = [buyer](BusinessState& s, const Record&, const Trader& t) {
      Record v;
      std::tie(v[buyer ? "BACCOUNT" : "SACCOUNT"], v[buyer ? "BUNIT" : "SUNIT"]) = s.DefaultAccountOf(t);
      return v;
    };
    state.AddFamily(std::move(f));
  }
}

// 1250 bond~account~unit~volume~seller's price~buyer's price~speed~mode~buyer trader~seller
// trader: the session participant's combined declaration for two other participants.
Reply Combine(Call& c) {
  const Trader* t = c.session ? c.session->trader : nullptr;
  const std::vector<std::string> f = Split(c.request.msg, '~');
  if (!t || f.size() != 10) return Reply::AppError("1250", "申报数据个数错误");
  BusinessState& s = c.server.State();
  if (f[2].empty() || !c.server.State().OwnAccount(*t, f[1], f[2])) return Reply::AppError("1250", "账户或交易单元不可用");
  const Trader* buyer = s.TraderById(f[8]);
  const Trader* seller = s.TraderById(f[9]);
  if (!buyer || !seller) return Reply::AppError("1250", "交易员不存在");
  if (buyer->participant == t->participant || seller->participant == t->participant ||
      buyer->participant == seller->participant)
    return Reply::AppError("1250", "买卖双方须为其他两个债券交易参与人");
  if (!s.Security(f[0])) return Reply::AppError("1250", "证券不存在");
  Record d;
  d["PARTICIPANT"] = t->participant;
  d["DATE"] = s.Clock().NowIso();
  d["BONDID"] = f[0];
  d["NAME"] = s.SecurityName(f[0]);
  d["VOLUMN"] = f[3];
  d["BCOMPANY"] = s.ParticipantName(buyer->participant);
  d["BTRADER"] = f[8];
  d["BPRICE"] = f[5];
  d["SCOMPANY"] = s.ParticipantName(seller->participant);
  d["STRADER"] = f[9];
  d["SPRICE"] = f[4];
  d["MODE"] = f[7];
  d["SPEED"] = f[6];
  d["ACCOUNTID"] = f[1];
  d["FIRMID"] = f[2];
  d["ICOMPANY"] = s.ParticipantName(t->participant);
  d["ITRADER"] = t->id;
  d["BFIRM"] = buyer->participant;
  d["SFIRM"] = seller->participant;
  d["SSTATUS"] = status::Waiting;
  try {
    s.WithTable("combined", [&](Table& table) {
      const long long top = std::max(BusinessState::NextNumber(table, "BREQUESTNO", 710001),
                                     BusinessState::NextNumber(table, "SREQUESTNO", 710001));
      d["BREQUESTNO"] = std::to_string(top);
      d["SREQUESTNO"] = std::to_string(top + 1);
    });
    s.Announce(kSellerSide, s.Declare(kBuyerSide, d));
  } catch (const std::exception&) {
    return Reply::AppError("1250", "无数据表combined");
  }
  return Reply::Text("");
}

// 1251 bond~order number: the intermediary withdraws its declaration from both parties.
Reply CancelCombined(Call& c) {
  const Trader* t = c.session ? c.session->trader : nullptr;
  const std::vector<std::string> f = Split(c.request.msg, '~');
  if (!t || f.size() != 2) return Reply::AppError("1251", "申报数据个数错误");
  BusinessState& s = c.server.State();
  bool withdrawn = false;
  const Table table = c.server.GetTable("combined");
  for (const auto& row : table.rows)
    if (table.Value(row, "ORDERNO") == Trim(f[1]) && table.Value(row, "BONDID") == Trim(f[0]))
      for (const char* side : {kBuyerSide, kSellerSide}) withdrawn |= s.Withdraw(side, Trim(f[1]), *t).empty();
  return withdrawn ? Reply::Text("") : Reply::AppError("1251", "申报不存在");
}

// 1252 bond~request number~unit~account~...: a party confirms its side with its own account.
Reply ConfirmCombined(Call& c) {
  const Trader* t = c.session ? c.session->trader : nullptr;
  const std::vector<std::string> f = Split(c.request.msg, '~');
  if (!t || f.size() != 6) return Reply::AppError("1252", "申报数据个数错误");
  if (f[2].empty() || !c.server.State().OwnAccount(*t, f[3], f[2])) return Reply::AppError("1252", "账户或交易单元不可用");
  BusinessState& s = c.server.State();
  for (const bool buyer : {true, false}) {
    const char* side = buyer ? kBuyerSide : kSellerSide;
    const std::optional<Record> d = s.Find(side, Trim(f[1]));
    if (!d || d->Get("BONDID") != Trim(f[0])) continue;
    Record values;
    values[buyer ? "BACCOUNT" : "SACCOUNT"] = Trim(f[3]);
    values[buyer ? "BUNIT" : "SUNIT"] = Trim(f[2]);
    if (s.Answer(side, Trim(f[1]), *t, true, values).empty()) return Reply::Text("");
  }
  return Reply::AppError("1252", "申报不存在");
}

// The orders of the combined declarations as query 3199 lists them: the deals' sides of the
// concluded ones (table pairs) and the four orders of every declaration still open or ended
// without a deal, read from the declarations themselves: each party's and the intermediary's
// on either side, in the status of that side, under the side's request number.
const std::vector<std::string> kPairColumns = {"PARTICIPANT", "ORDERNO", "EXECNO", "DATE", "TIME", "BOND_ID",
                                               "BOND_NAME", "QTY", "PRICE", "DIR", "ACCOUNTID", "FIRMID",
                                               "CENTERSTATUS", "MODE", "SELF_COMPANY", "SELF_TRADER",
                                               "OPP_COMPANY", "OPP_TRADER", "TRADER"};

Table CombinedOrders(Exchange& server) {
  Table orders = server.GetTable("pairs");
  const Table declarations = server.GetTable("combined");
  Table out{kPairColumns, {}};
  for (const auto& row : orders.rows) out.rows.push_back(RowOf(out, RecordOf(orders, row)));
  for (const auto& row : declarations.rows) {
    const Record d = RecordOf(declarations, row);
    if (d.Get("BSTATUS") == status::Confirmed && d.Get("SSTATUS") == status::Confirmed) continue;
    const AnsiString when = d.Get("DATE");  // yyyy-mm-dd hh:mm:ss
    for (const bool buyerSide : {true, false}) {
      const char* party = buyerSide ? "B" : "S";
      for (const bool intermediary : {false, true}) {
        Record r;
        r["ORDERNO"] = d["ORDERNO"];
        r["EXECNO"] = d[buyerSide ? "BREQUESTNO" : "SREQUESTNO"];
        if (when.size() >= 10) r["DATE"] = when.substr(0, 4) + when.substr(5, 2) + when.substr(8, 2);
        if (when.size() > 11) r["TIME"] = when.substr(11);
        r["BOND_ID"] = d["BONDID"];
        r["BOND_NAME"] = d["NAME"];
        r["QTY"] = d["VOLUMN"];
        r["PRICE"] = d[buyerSide ? "SPRICE" : "BPRICE"];
        r["CENTERSTATUS"] = d[buyerSide ? "BSTATUS" : "SSTATUS"];
        r["MODE"] = d["MODE"];
        const AnsiString partyCompany = d[std::string(party) + "COMPANY"];
        const AnsiString partyTrader = d[std::string(party) + "TRADER"];
        if (intermediary) {
          r["PARTICIPANT"] = d["PARTICIPANT"];
          r["DIR"] = buyerSide ? "S" : "B";
          r["ACCOUNTID"] = d["ACCOUNTID"];
          r["FIRMID"] = d["FIRMID"];
          r["SELF_COMPANY"] = d["ICOMPANY"];
          r["SELF_TRADER"] = d["ITRADER"];
          r["OPP_COMPANY"] = partyCompany;
          r["OPP_TRADER"] = partyTrader;
        } else {
          r["PARTICIPANT"] = d[std::string(party) + "FIRM"];
          r["DIR"] = party;
          r["ACCOUNTID"] = d[std::string(party) + "ACCOUNT"];
          r["FIRMID"] = d[std::string(party) + "UNIT"];
          r["SELF_COMPANY"] = partyCompany;
          r["SELF_TRADER"] = partyTrader;
          r["OPP_COMPANY"] = d["ICOMPANY"];
          r["OPP_TRADER"] = d["ITRADER"];
        }
        r["TRADER"] = r["SELF_TRADER"];
        out.rows.push_back(RowOf(out, r));
      }
    }
  }
  return out;
}

// 3198: the intermediary's declarations that still wait for a party.
Reply OwnCombined(Call& c) {
  const Trader* t = c.session ? c.session->trader : nullptr;
  std::vector<std::string> records;
  const Table table = c.server.GetTable("combined");
  for (const auto& row : table.rows) {
    const Record d = RecordOf(table, row);
    if (!t || d.Get("PARTICIPANT") != t->participant) continue;
    if (d.Get("BSTATUS") == status::Withdrawn || d.Get("SSTATUS") == status::Withdrawn ||
        (d.Get("BSTATUS") == status::Confirmed && d.Get("SSTATUS") == status::Confirmed))
      continue;
    records.push_back(RecordText(d, std::vector<std::string>(std::begin(kCombinedFields), std::end(kCombinedFields))));
  }
  return Reply::Text(Join(records, '^'));
}

struct HolderKind {
  const char* table;
  const char* query;
  const char* declare;
  const char* cancel;
  const char* search;  // the paged query
  int codeItem;        // the security-list item (from 1) that must carry the kind's code
  size_t fields;
  bool typed;   // TYPE after ORDERNO in the list (conversions)
  bool status;  // STATUS in the paged query's records
};

const HolderKind kHolderKinds[] = {
    {"putbacks", "3135", "1168", "1169", "3136", 15, 6, false, true},
    {"putbackcancels", "3166", "1212", "1213", "3167", 15, 7, false, true},
    {"conversions", "3161", "1208", "1209", "3162", 22, 7, true, true},
    {"exchanges", "3133", "1167", "", "3134", 13, 6, false, false},
};

std::vector<const char*> HolderColumns(const HolderKind& k) {
  std::vector<const char*> columns = {"DATE",  "TIME",      "BOND_ID", "BOND_NAME", "CODE",
                                      "VOLUMN", "PRICE",    "ACCOUNTID", "FIRM",    "TRADER"};
  if (k.typed) columns.push_back("TYPE");
  columns.push_back("ORDERNO");
  return columns;
}

// The paged query of a kind: page~rows~participant type~participant~security class~security~
// trader~start~end~; participant type "K" gives the rows without their participant.
Reply HolderSearch(Call& c, const HolderKind& k) {
  QuerySpec spec{k.search, kQueryServlet, k.table,
                 {"DATE", "TIME", "BOND_ID", "BOND_NAME", "CODE", "VOLUMN", "PRICE", "ACCOUNTID", "FIRM", "TRADER",
                  "COMPANY_CODE", "COMPANY_NAME", "ORDERNO"},
                 {{RequestField::Page, ""},
                  {RequestField::Rows, ""},
                  {RequestField::Ignored, ""},
                  {RequestField::Participant, "PARTICIPANT"},
                  {RequestField::Ignored, ""},
                  {RequestField::Equal, "BOND_ID"},
                  {RequestField::Equal, "TRADER"},
                  {RequestField::DateFrom, "DATE"},
                  {RequestField::DateTo, "DATE"}}};
  if (k.status) spec.reply.push_back("STATUS");
  if (k.typed) spec.reply.push_back("TYPE");
  Reply reply = PagedReply(spec, c);
  if (Split(c.command.substr(4), '~').size() < 3 || Split(c.command.substr(4), '~')[2] != "K" ||
      reply.text.rfind("!!!", 0) == 0 || reply.text.size() <= 10)
    return reply;
  std::vector<std::string> records = Split(reply.text.substr(10), '^');
  for (std::string& r : records) {
    std::vector<std::string> f = Split(r, '~');
    if (f.size() > 11) f[10] = f[11] = "";
    r = Join(f, '~');
  }
  reply.text = reply.text.substr(0, 10) + Join(records, '^');
  return reply;
}

// The declarations' STATUS (code table ORDER_STATUS): valid, withdrawn. A withdrawn
// declaration stays in the paged query and leaves the list.
const char kHolderValid[] = "1", kHolderWithdrawn[] = "4";

Reply HolderList(Call& c, const HolderKind& k) {
  const Trader* t = c.session ? c.session->trader : nullptr;
  if (!t) return Reply::AppError(k.query, "无此交易员");
  // Only the session's own participant's declarations are listed.
  if (Trim(c.command.substr(4)) != t->participant) return Reply::Text("");
  std::vector<std::string> records;
  const Table table = c.server.GetTable(k.table);
  for (const auto& row : table.rows) {
    if (table.Value(row, "PARTICIPANT") != t->participant || table.Value(row, "STATUS") == kHolderWithdrawn) continue;
    std::vector<std::string> fields;
    for (const char* column : HolderColumns(k)) fields.push_back(table.Value(row, column));
    records.push_back(Join(fields, '~'));
  }
  return Reply::Text(Join(records, '^'));
}

Reply HolderDeclare(Call& c, const HolderKind& k) {
  const Trader* t = c.session ? c.session->trader : nullptr;
  const std::vector<std::string> items = Split(c.request.msg, '~');
  if (!t || items.size() != k.fields) return Reply::AppError(k.declare, "申报数据个数错误");
  const std::vector<AnsiString>* security = nullptr;
  for (const auto& sec : c.server.scenario().securities)
    if (!sec.empty() && sec[0] == items[0]) security = &sec;
  if (!security || security->size() < static_cast<size_t>(k.codeItem) || Trim((*security)[k.codeItem - 1]).empty())
    return Reply::AppError(k.declare, "该证券不可申报");
  const bool own = c.server.State().AnyAccount(*t,
                               [&](const auto& a) { return a.first == items[4] && a.second == items[5]; });
  if (!own) return Reply::AppError(k.declare, "账户或交易单元不可用");
  c.server.WithTable(k.table, [&](Table* table) {
    if (!table) return;
    long long next = 800001;
    for (const auto& row : table->rows) next = std::max(next, std::atoll(table->Value(row, "ORDERNO").c_str()) + 1);
    std::vector<AnsiString> row(table->columns.size());
    const AnsiString code = k.fields == 7 && !k.typed ? AnsiString(items[6]) : Trim((*security)[k.codeItem - 1]);
    const Participant* party = c.server.scenario().FindParticipant(t->participant);
    const std::pair<const char*, AnsiString> values[] = {
        {"COMPANY_CODE", t->participant}, {"COMPANY_NAME", party ? party->name : AnsiString()},
        {"STATUS", k.status ? kHolderValid : ""}, {"PARTICIPANT", t->participant}, {"DATE", c.server.Clock().Today()},
        {"TIME", c.server.Clock().NowIso().substr(11)}, {"BOND_ID", items[0]},           {"BOND_NAME", Trim((*security)[1])},
        {"CODE", code},          {"VOLUMN", items[2]},            {"PRICE", items[3]},
        {"ACCOUNTID", items[4]}, {"FIRM", items[5]},              {"TRADER", t->id},
        {"TYPE", k.typed ? AnsiString(items[6]) : AnsiString()},
        {"ORDERNO", std::to_string(next)}};
    for (const auto& [column, value] : values)
      if (table->Column(column) >= 0) row[table->Column(column)] = value;
    table->rows.push_back(row);
  });
  return Reply::Text("");
}

Reply HolderCancel(Call& c, const HolderKind& k) {
  const Trader* t = c.session ? c.session->trader : nullptr;
  const std::vector<std::string> items = Split(c.request.msg, '~');
  bool removed = false;
  if (t && items.size() == 2)
    c.server.WithTable(k.table, [&](Table* table) {
      if (!table) return;
      auto& rows = table->rows;
      auto it = std::find_if(rows.begin(), rows.end(), [&](const std::vector<AnsiString>& row) {
        return table->Value(row, "PARTICIPANT") == t->participant && table->Value(row, "BOND_ID") == items[0] &&
               table->Value(row, "ORDERNO") == items[1] && table->Value(row, "STATUS") != kHolderWithdrawn;
      });
      if (it == rows.end() || table->Column("STATUS") < 0) return;
      (*it)[table->Column("STATUS")] = kHolderWithdrawn;
      removed = true;
    });
  return removed ? Reply::Text("") : Reply::AppError(k.cancel, "记录不存在");
}

// Registers a query of the auctions that first closes the auctions whose time has passed.
void RegisterAuctionQuery(Exchange& server, const char* command, std::function<Reply(Call&)> answer) {
  server.RegisterCommand(command, [answer = std::move(answer)](Call& c) {
    CloseDueAuctions(c.server);
    return answer(c);
  }, kQueryServlet);
}

void RegisterAuctionPages(Exchange& server, const QuerySpec& spec) {
  RegisterAuctionQuery(server, spec.command.c_str(), [spec](Call& c) { return PagedReply(spec, c); });
}

}  // namespace

void RegisterBondCommands(Exchange& server) {
  // Reservations (kind "0") are found by the day they were made (AUCTION_DATE, 竞买预约日),
  // declarations (kind "1") by the day they were declared (QUOTE_DATE, 竞买申报日).
  auto kindSpec = [](const char* day) {
    return QuerySpec{"3205", kQueryServlet, "auctions",
                     {"AUCTION_DATE", "ORDERNO", "BONDID", "QTY", "PRICE", "QUOTE_DATE", "ACCOUNTID", "STATUS", "NAME",
                      "DIR", "WAY", "COMPANY", "TRADER", "SETTLE"},
                     {{RequestField::Page, ""},
                      {RequestField::Rows, ""},
                      {RequestField::Equal, "KIND", {}},
                      {RequestField::Participant, "PARTICIPANT"},
                      {RequestField::Equal, "BONDID"},
                      {RequestField::DateFrom, day},
                      {RequestField::DateTo, day},
                      {RequestField::Equal, "STATUS"}}};
  };
  RegisterAuctionQuery(server, "3205", [reserved = kindSpec("AUCTION_DATE"), declared = kindSpec("QUOTE_DATE")](Call& c) {
    const std::vector<std::string> f = Split(c.command.substr(4), '~');
    return PagedReply(f.size() > 2 && f[2] == "1" ? declared : reserved, c);
  });
  RegisterAuctionPages(server, {"3204", kQueryServlet, "auctionawards",
                              {"AUCTION_DATE", "QUOTE_DATE", "AUCTIONNO", "ORDERNO", "BONDID", "BONDNAME", "DIR",
                               "ACCOUNTID", "FIRMID", "PRICE", "QTY", "S_COMPANY", "S_TRADER", "B_COMPANY",
                               "B_TRADER", "WAY", "SETTLE"},
                              AuctionDealConditions("QUOTE_DATE")});
  RegisterAuctionPages(server, {"3206", kQueryServlet, "auctionbids",
                              {"SB_NO", "AUCTION_DATE", "SB_DATE", "ORDERNO", "BONDID", "BONDNAME", "QTY",
                               "REPLY_PRICE", "DIR", "MIN_PRICE", "BEST_PRICE", "STATUS", "ACCOUNTID", "FIRMID",
                               "ISNICKED", "WAY", "SETTLE", "S_COMPANY", "S_TRADER", "B_COMPANY", "B_TRADER"},
                              AuctionDealConditions("SB_DATE")});
  const QuerySpec combinedOrders{"3199", kQueryServlet, "pairs",
                                 {"ORDERNO", "EXECNO", "DATE", "TIME", "BOND_ID", "BOND_NAME", "QTY", "PRICE", "DIR",
                                  "ACCOUNTID", "FIRMID", "CENTERSTATUS", "MODE", "SELF_COMPANY", "SELF_TRADER",
                                  "OPP_COMPANY", "OPP_TRADER"},
                                 {{RequestField::Page, ""},
                                  {RequestField::Rows, ""},
                                  {RequestField::Participant, "PARTICIPANT"},
                                  {RequestField::Equal, "BOND_ID"},
                                  {RequestField::Equal, "TRADER"},
                                  {RequestField::DateFrom, "DATE"},
                                  {RequestField::DateTo, "DATE"}},
                                 ""};
  server.RegisterCommand(
      "3199", [combinedOrders](Call& c) { return PagedReplyOf(combinedOrders, c, CombinedOrders(c.server)); },
      kQueryServlet);
  RegisterAuctionQuery(server, "3200", Reservations);
  server.RegisterCommand("1255", CancelReservation, "QuoteServlet");
  RegisterAuctionQuery(server, "3207", ReservationsOfToday);
  server.RegisterCommand("1256", Declare, "QuoteServlet");
  server.RegisterCommand("1257", [](Call& c) { return CancelOfDay(c, "todaydeclarations", "1257"); }, "QuoteServlet");
  server.RegisterCommand("3208", [](Call& c) { return Appointed(c, false); }, kQueryServlet);
  server.RegisterCommand("3209", [](Call& c) { return Appointed(c, true); }, kQueryServlet);
  server.RegisterCommand("1263", Appoint, "QuoteServlet");
  server.RegisterCommand("1264", Unappoint, "QuoteServlet");
  server.RegisterCommand("1254", Reserve, "QuoteServlet");
  RegisterAuctionQuery(server, "3201", MarketAuctions);
  RegisterAuctionQuery(server, "3211", [](Call& c) { return OwnRows(c, "ownbids", kOwnBidFields); });
  server.RegisterCommand("1259", [](Call& c) { return PlaceBid(c, false); }, "QuoteServlet");
  server.RegisterCommand("1260", Unbid, "QuoteServlet");
  server.RegisterCommand("3068", Yield, kQueryServlet);
  RegisterAuctionQuery(server, "3202", [](Call& c) { return OwnRows(c, "singlebids", kSingleBidFields); });
  RegisterAuctionQuery(server, "3203", LiveState);
  server.RegisterCommand("1258", [](Call& c) { return PlaceBid(c, true); }, "QuoteServlet");
  server.RegisterQuery("3192", AccountName, kQueryServlet);
  // The auctions also close while nobody asks.
  server.State().Every(std::chrono::seconds(1), [&server] { CloseDueAuctions(server); });
  AddCombinedFamilies(server.State());
  server.RegisterQuery("3198", OwnCombined, kQueryServlet);
  server.RegisterCommand("1250", Combine, "QuoteServlet");
  server.RegisterCommand("1251", CancelCombined, "QuoteServlet");
  server.RegisterCommand("1252", ConfirmCombined, "QuoteServlet");
  for (const HolderKind& k : kHolderKinds) {
    server.RegisterCommand(k.query, [&k](Call& c) { return HolderList(c, k); }, kQueryServlet);
    server.RegisterCommand(k.declare, [&k](Call& c) { return HolderDeclare(c, k); }, "QuoteServlet");
    server.RegisterCommand(k.search, [&k](Call& c) { return HolderSearch(c, k); }, kQueryServlet);
    if (*k.cancel) server.RegisterCommand(k.cancel, [&k](Call& c) { return HolderCancel(c, k); }, "QuoteServlet");
  }
}

}  // namespace exsim
