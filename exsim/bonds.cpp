// exsim: the bond action and auction commands, answered from the scenario's tables.
//
//   3205 auction reservations (kind "0") and declarations (kind "1"), table auctions. Request
//   text: page~rows~kind~participant~security~start date~end date~status~.
//   3204 auction awards (table auctionawards), 3206 auction bids (table auctionbids). Request
//   text: page~rows~participant~security~start date~end date~.
//   Roles other than M, S and J see their own participant only.
//   3199 combined declarations (table pairs). Request text:
//   page~rows~participant~security~trader~start date~end date~.
//   3200 "1" + participant: the session's participant's auction reservations (table
//   reservations, 15 fields, no count header). 1255 "BONDID~ORDERNO~yyyymmdd": the
//   participant's reservation cancelled, "". 3200 "0" + participant: today's declarations
//   (table todaydeclarations, 17 fields); 3207 + participant: today's reservations (table
//   todayreservations, 15 fields); 1256 (9 fields) a reservation of today declared; 1257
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
//   "!!!"; stored, "". 1169/1213/1209 "BOND_ID~ORDERNO": the participant's declaration removed.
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
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "commands.h"
#include "exsim.h"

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
  const bool own = std::any_of(t->accounts.begin(), t->accounts.end(),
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

// The session's participant's rows of a table in the given columns, "^"-joined.
template <size_t N>
Reply OwnRows(Call& c, const char* tableName, const char* const (&columns)[N]) {
  const Trader* t = c.session ? c.session->trader : nullptr;
  std::vector<std::string> records;
  const Table table = c.server.GetTable(tableName);
  for (const auto& row : table.rows) {
    if (!t || table.Value(row, "PARTICIPANT") != t->participant) continue;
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

// 1256 bond~price~qty~account~unit~auction number~reservation day~least~mode: today's
// reservation of the participant becomes a declaration, "".
Reply Declare(Call& c) {
  const Trader* t = c.session ? c.session->trader : nullptr;
  const std::vector<std::string> f = Split(c.request.msg, '~');
  if (!t || f.size() != 9) return Reply::AppError("1256", "申报数据个数错误");
  const bool own = std::any_of(t->accounts.begin(), t->accounts.end(),
                               [&](const auto& a) { return a.first == f[3] && a.second == f[4]; });
  if (!own) return Reply::AppError("1256", "账户或交易单元不可用");
  const Table today = c.server.GetTable("todayreservations");
  const std::vector<AnsiString>* reservation = nullptr;
  for (const auto& row : today.rows)
    if (today.Value(row, "PARTICIPANT") == t->participant && today.Value(row, "BONDID") == f[0] &&
        today.Value(row, "ORDERNO") == f[5] && Compact(today.Value(row, "DATE")) == f[6])
      reservation = &row;
  if (!reservation) return Reply::AppError("1256", "预约不存在");
  c.server.WithTable("todaydeclarations", [&](Table* table) {
    if (!table) return;
    std::vector<AnsiString> row(table->columns.size());
    for (size_t i = 0; i < table->columns.size(); ++i) row[i] = today.Value(*reservation, table->columns[i]);
    const std::pair<const char*, AnsiString> values[] = {{"PRICE", f[1]},   {"VOLUMN", f[2]}, {"ACCOUNTID", f[3]},
                                                         {"FIRMID", f[4]},  {"MINQTY", f[7]}, {"MODE", f[8]},
                                                         {"AMOUNT", "0"},   {"STATUS", "1"}};
    for (const auto& [column, value] : values)
      if (table->Column(column) >= 0) row[table->Column(column)] = value;
    table->rows.push_back(row);
  });
  return Reply::Text("");
}

// 1255 and 1257 "BONDID~ORDERNO~yyyymmdd": the participant's reservation or declaration of
// that day removed.
Reply CancelOfDay(Call& c, const char* tableName, const char* command) {
  const Trader* t = c.session ? c.session->trader : nullptr;
  const std::vector<std::string> items = Split(c.request.msg, '~');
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
  return removed ? Reply::Text("") : Reply::AppError(command, "记录不存在");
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
// the auction day after the trading day, the account and unit the trader's; a reservation, "".
Reply Reserve(Call& c) {
  const Trader* t = c.session ? c.session->trader : nullptr;
  const std::vector<std::string> f = Split(c.request.msg, '~');
  if (!t || f.size() != 13) return Reply::AppError("1254", "申报数据个数错误");
  auto part = c.server.scenario().initParts.find(14);
  std::string day = part == c.server.scenario().initParts.end() ? "" : Split(Split(part->second, '^')[0], '~')[0];
  day.erase(std::remove(day.begin(), day.end(), '-'), day.end());
  if (f[1].size() != 8 || f[1] <= day) return Reply::AppError("1254", "预约日期必须晚于当前交易日");
  const bool own = std::any_of(t->accounts.begin(), t->accounts.end(),
                               [&](const auto& a) { return a.first == f[6] && a.second == f[7]; });
  if (!own) return Reply::AppError("1254", "账户或交易单元不可用");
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
  });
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
      for (const auto& a : other.accounts) mine = mine || a.first == account;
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

// 1259 bond~B~account~unit~price~qty~auction number~yyyymmdd: a bid of the session's
// participant on today's auction, the price not below its floor nor the quantity above its
// own; "".
Reply Bid(Call& c) {
  const Trader* t = c.session ? c.session->trader : nullptr;
  const std::vector<std::string> f = Split(c.request.msg, '~');
  if (!t || f.size() != 8) return Reply::AppError("1259", "申报数据个数错误");
  const bool own = std::any_of(t->accounts.begin(), t->accounts.end(),
                               [&](const auto& a) { return a.first == f[2] && a.second == f[3]; });
  if (!own) return Reply::AppError("1259", "账户或交易单元不可用");
  AnsiString refusal = "竞买不存在", date, name, index;
  // The auction's count grows first; the bid is stored afterwards, the tables one at a time.
  c.server.WithTable("marketauctions", [&](Table* table) {
    if (!table) return;
    for (auto& row : table->rows) {
      if (table->Value(row, "ORDERNO") != f[6] || Compact(table->Value(row, "DATE")) != f[7] ||
          table->Value(row, "BONDID") != f[0])
        continue;
      if (std::atof(f[4].c_str()) < std::atof(table->Value(row, "PRICE").c_str())) {
        refusal = "价格低于底价";
        return;
      }
      refusal.clear();
      if (table->Column("NUM") >= 0)
        row[table->Column("NUM")] = std::to_string(std::atoi(table->Value(row, "NUM").c_str()) + 1);
      date = table->Value(row, "DATE");
      name = table->Value(row, "BOND_NAME");
      index = table->Value(row, "NO");
      return;
    }
  });
  if (refusal.empty())
    c.server.WithTable("ownbids", [&](Table* bids) {
      if (!bids) return;
      long long next = 600001;
      for (const auto& b : bids->rows) next = std::max(next, std::atoll(bids->Value(b, "SB_NO").c_str()) + 1);
      std::vector<AnsiString> bid(bids->columns.size());
      const std::pair<const char*, AnsiString> values[] = {
          {"PARTICIPANT", t->participant}, {"DATE", date}, {"ORDERNO", f[6]}, {"SB_TIME", "10:00:00"},
          {"BONDID", f[0]}, {"BONDNAME", name}, {"PRICE", f[4]}, {"QTY", f[5]}, {"ACCOUNTID", f[2]},
          {"FIRMID", f[3]}, {"ITEMNO", index}, {"SB_NO", std::to_string(next)}};
      for (const auto& [column, value] : values)
        if (bids->Column(column) >= 0) bid[bids->Column(column)] = value;
      bids->rows.push_back(bid);
    });
  return refusal.empty() ? Reply::Text("") : Reply::AppError("1259", refusal);
}

// 1260 bond~index~auction number~yyyymmdd: the participant's bid withdrawn, "".
Reply Unbid(Call& c) {
  const Trader* t = c.session ? c.session->trader : nullptr;
  const std::vector<std::string> f = Split(c.request.msg, '~');
  bool removed = false;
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
      rows.erase(it);
      removed = true;
    });
  return removed ? Reply::Text("") : Reply::AppError("1260", "记录不存在");
}

const char* const kSingleBidFields[] = {"DATE", "ORDERNO", "SB_TIME", "BONDID", "BONDNAME",
                                        "PRICE", "QTY", "ACCOUNTID", "FIRMID", "SB_NO"};

// 1258 bond~B~account~unit~anonymous~price~auction number~yyyymmdd: a bid of the session's
// participant on today's single-winner auction, the price not below its floor; "".
Reply SingleBid(Call& c) {
  const Trader* t = c.session ? c.session->trader : nullptr;
  const std::vector<std::string> f = Split(c.request.msg, '~');
  if (!t || f.size() != 8) return Reply::AppError("1258", "申报数据个数错误");
  const bool own = std::any_of(t->accounts.begin(), t->accounts.end(),
                               [&](const auto& a) { return a.first == f[2] && a.second == f[3]; });
  if (!own) return Reply::AppError("1258", "账户或交易单元不可用");
  const Table auctions = c.server.GetTable("marketauctions");
  const std::vector<AnsiString>* auction = nullptr;
  for (const auto& row : auctions.rows)
    if (auctions.Value(row, "KIND") == "1" && auctions.Value(row, "ORDERNO") == f[6] &&
        Compact(auctions.Value(row, "DATE")) == f[7])
      auction = &row;
  if (!auction) return Reply::AppError("1258", "竞买不存在");
  if (std::atof(f[5].c_str()) < std::atof(auctions.Value(*auction, "PRICE").c_str()))
    return Reply::AppError("1258", "价格低于底价");
  c.server.WithTable("singlebids", [&](Table* bids) {
    if (!bids) return;
    long long next = 610001;
    for (const auto& b : bids->rows) next = std::max(next, std::atoll(bids->Value(b, "SB_NO").c_str()) + 1);
    std::vector<AnsiString> bid(bids->columns.size());
    const std::pair<const char*, AnsiString> values[] = {
        {"PARTICIPANT", t->participant}, {"DATE", auctions.Value(*auction, "DATE")}, {"ORDERNO", f[6]},
        {"SB_TIME", "10:00:00"}, {"BONDID", f[0]}, {"BONDNAME", auctions.Value(*auction, "BOND_NAME")},
        {"PRICE", f[5]}, {"QTY", auctions.Value(*auction, "QTY")}, {"ACCOUNTID", f[2]}, {"FIRMID", f[3]},
        {"SB_NO", std::to_string(next)}};
    for (const auto& [column, value] : values)
      if (bids->Column(column) >= 0) bid[bids->Column(column)] = value;
    bids->rows.push_back(bid);
  });
  return Reply::Text("");
}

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

// The yield to maturity in percent of a clean price: the security's annual coupon (item 7, in
// percent of 100) paid each year back from its maturity (item 6) and 100 at maturity,
// discounted from the run's day; a security without a maturity ahead answers the coupon's
// current yield.
double YieldToMaturity(BusinessState& s, const AnsiString& code, double price) {
  const std::vector<AnsiString>* sec = s.Security(code);
  const double coupon = sec && sec->size() > 6 ? std::atof((*sec)[6].c_str()) : 0.0;
  AnsiString maturity = sec && sec->size() > 5 ? (*sec)[5] : AnsiString();
  maturity.erase(std::remove(maturity.begin(), maturity.end(), '-'), maturity.end());
  long today = 0, due = 0;
  if (!DayNumber(s.Clock().Today(), today) || !DayNumber(maturity, due) || due <= today)
    return coupon / price * 100.0;
  const double years = (due - today) / 365.0;
  auto value = [&](double y) {
    double pv = 100.0 / std::pow(1 + y, years);
    for (double t = years; t > 0; t -= 1.0) pv += coupon / std::pow(1 + y, t);
    return pv;
  };
  double low = -0.5, high = 1.0;  // the value falls as the yield rises
  for (int i = 0; i < 100; ++i) {
    const double mid = (low + high) / 2;
    (value(mid) > price ? low : high) = mid;
  }
  return (low + high) / 2 * 100.0;
}

// 3068 + code (6) + speed (1) + price: the yield text for the price.
Reply Yield(Call& c) {
  const AnsiString rest = c.command.substr(4);
  if (rest.size() < 8) return Reply::AppError("3068", "查询条件错误");
  const double price = std::atof(rest.substr(7).c_str());
  if (price <= 0) return Reply::AppError("3068", "价格不正确");
  char text[32];
  std::snprintf(text, sizeof text, "%.4f",
                YieldToMaturity(c.server.State(), rest.substr(0, 6), price) + (rest[6] == '1' ? 0.01 : 0.0));
  return Reply::Text(text);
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
  deal.price = price;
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
    f.counterpartyValues = [buyer](BusinessState&, const Record&, const Trader& t) {
      Record v;
      v[buyer ? "BACCOUNT" : "SACCOUNT"] = t.defaultAccount;
      for (const auto& [account, unit] : t.accounts)
        if (account == t.defaultAccount) v[buyer ? "BUNIT" : "SUNIT"] = unit;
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
  if (f[2].empty() || !BusinessState::OwnAccount(*t, f[1], f[2])) return Reply::AppError("1250", "账户或交易单元不可用");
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
  if (f[2].empty() || !BusinessState::OwnAccount(*t, f[3], f[2])) return Reply::AppError("1252", "账户或交易单元不可用");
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

Reply HolderList(Call& c, const HolderKind& k) {
  const Trader* t = c.session ? c.session->trader : nullptr;
  if (!t) return Reply::AppError(k.query, "无此交易员");
  // Only the session's own participant's declarations are listed.
  if (Trim(c.command.substr(4)) != t->participant) return Reply::Text("");
  std::vector<std::string> records;
  const Table table = c.server.GetTable(k.table);
  for (const auto& row : table.rows) {
    if (table.Value(row, "PARTICIPANT") != t->participant) continue;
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
  const bool own = std::any_of(t->accounts.begin(), t->accounts.end(),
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
        {"STATUS", "0"},         {"PARTICIPANT", t->participant}, {"DATE", c.server.Clock().Today()},
        {"TIME", "10:00:00"},    {"BOND_ID", items[0]},           {"BOND_NAME", Trim((*security)[1])},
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
        return table->Value(row, "PARTICIPANT") == t->participant &&
               table->Value(row, "BOND_ID") == items[0] && table->Value(row, "ORDERNO") == items[1];
      });
      if (it == rows.end()) return;
      rows.erase(it);
      removed = true;
    });
  return removed ? Reply::Text("") : Reply::AppError(k.cancel, "记录不存在");
}

}  // namespace

void RegisterBondCommands(Server& server) {
  RegisterPagedQuery(server, {"3205", kQueryServlet, "auctions",
                              {"AUCTION_DATE", "ORDERNO", "BONDID", "QTY", "PRICE", "QUOTE_DATE", "ACCOUNTID",
                               "STATUS", "NAME", "DIR", "WAY", "COMPANY", "TRADER", "SETTLE"},
                              {{RequestField::Page, ""},
                               {RequestField::Rows, ""},
                               {RequestField::Equal, "KIND", {}},
                               {RequestField::Participant, "PARTICIPANT"},
                               {RequestField::Equal, "BONDID"},
                               {RequestField::DateFrom, "AUCTION_DATE"},
                               {RequestField::DateTo, "AUCTION_DATE"},
                               {RequestField::Equal, "STATUS"}}});
  RegisterPagedQuery(server, {"3204", kQueryServlet, "auctionawards",
                              {"AUCTION_DATE", "QUOTE_DATE", "AUCTIONNO", "ORDERNO", "BONDID", "BONDNAME", "DIR",
                               "ACCOUNTID", "FIRMID", "PRICE", "QTY", "S_COMPANY", "S_TRADER", "B_COMPANY",
                               "B_TRADER", "WAY", "SETTLE"},
                              AuctionDealConditions("QUOTE_DATE")});
  RegisterPagedQuery(server, {"3206", kQueryServlet, "auctionbids",
                              {"SB_NO", "AUCTION_DATE", "SB_DATE", "ORDERNO", "BONDID", "BONDNAME", "QTY",
                               "REPLY_PRICE", "DIR", "MIN_PRICE", "BEST_PRICE", "STATUS", "ACCOUNTID", "FIRMID",
                               "ISNICKED", "WAY", "SETTLE", "S_COMPANY", "S_TRADER", "B_COMPANY", "B_TRADER"},
                              AuctionDealConditions("SB_DATE")});
  RegisterPagedQuery(server, {"3199", kQueryServlet, "pairs",
                              {"ORDERNO", "EXECNO", "DATE", "TIME", "BOND_ID", "BOND_NAME", "QTY", "PRICE", "DIR",
                               "ACCOUNTID", "FIRMID", "CENTERSTATUS", "MODE", "SELF_COMPANY", "SELF_TRADER",
                               "OPP_COMPANY", "OPP_TRADER"},
                              {{RequestField::Page, ""},
                               {RequestField::Rows, ""},
                               {RequestField::Participant, "PARTICIPANT"},
                               {RequestField::Equal, "BOND_ID"},
                               {RequestField::Equal, "TRADER"},
                               {RequestField::DateFrom, "DATE"},
                               {RequestField::DateTo, "DATE"}}});
  server.RegisterCommand("3200", Reservations, kQueryServlet);
  server.RegisterCommand("1255", CancelReservation, "QuoteServlet");
  server.RegisterCommand("3207", [](Call& c) { return OwnRows(c, "todayreservations", kTodayFields); }, kQueryServlet);
  server.RegisterCommand("1256", Declare, "QuoteServlet");
  server.RegisterCommand("1257", [](Call& c) { return CancelOfDay(c, "todaydeclarations", "1257"); }, "QuoteServlet");
  server.RegisterCommand("3208", [](Call& c) { return Appointed(c, false); }, kQueryServlet);
  server.RegisterCommand("3209", [](Call& c) { return Appointed(c, true); }, kQueryServlet);
  server.RegisterCommand("1263", Appoint, "QuoteServlet");
  server.RegisterCommand("1264", Unappoint, "QuoteServlet");
  server.RegisterCommand("1254", Reserve, "QuoteServlet");
  server.RegisterCommand("3201", MarketAuctions, kQueryServlet);
  server.RegisterCommand("3211", [](Call& c) { return OwnRows(c, "ownbids", kOwnBidFields); }, kQueryServlet);
  server.RegisterCommand("1259", Bid, "QuoteServlet");
  server.RegisterCommand("1260", Unbid, "QuoteServlet");
  server.RegisterCommand("3068", Yield, kQueryServlet);
  server.RegisterCommand("3202", [](Call& c) { return OwnRows(c, "singlebids", kSingleBidFields); }, kQueryServlet);
  server.RegisterCommand("3203", LiveState, kQueryServlet);
  server.RegisterCommand("1258", SingleBid, "QuoteServlet");
  server.RegisterCommand("3192", AccountName, kQueryServlet);
  AddCombinedFamilies(server.State());
  server.RegisterCommand("3198", OwnCombined, kQueryServlet);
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
