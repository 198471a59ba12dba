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
//   trader's own account (unit "20002" at place 2), a counterparty trader of another
//   participant; "OK" and both quotes dealt when the counterparty holds the matching open quote
//   (same agreement number, security, price and quantity, the other side, naming this
//   trader), else "" and the quote open; 1136 bond~order withdraws an own open one.
//   Intention declarations (table bondintentions): "3115" + participant the open ones (16);
//   3116 as 3114 plus the status "O" or "W" (20, paged); 1137 bond~dir~price~qty~place~speed~
//   account~unit~anonymous~receivers ("ALL" or three-digit participant IDs back to back);
//   1138 bond~order withdraws an own open one. Holder accounts (table ppbholders): "3113" +
//   code + "~" (2 fields; every code for an empty one).
#include <algorithm>
#include <cstdlib>

#include "commands.h"
#include "tables.h"
#include "exsim.h"

namespace exsim {
namespace {

// Table shared by Declare, Remove and the 3096 list registered at the end; they must name the same
// one, or a stored declaration could be neither listed nor answered.
const char kTable[] = "otodeclarations";
// The array order is the field order of each 3096 record, so moving a name here changes what the
// client receives.
const char* const kListColumns[] = {"BONDID", "BOND_NAME", "DIR",      "VOLUME",    "PRICE",  "SPEED",
                                    "TYPE",   "COMPANY",   "TRADERID", "ACCOUNTID", "FIRMID", "ORDERNO"};
// The declaration as its counterparty sees it: CPDIR stands where the own list has DIR, and
// DCOMPANY and DTRADER stand where it has COMPANY and TRADERID. The declarer's account and seat
// are left out. REQUESTNO comes last and is the number the counterparty sends back with 1129 or
// 1130.
const char* const kInboxColumns[] = {"BONDID",  "BOND_NAME", "CPDIR",   "VOLUME",  "PRICE",    "SPEED",
                                     "TYPE",    "DCOMPANY",  "DTRADER", "ORDERNO", "REQUESTNO"};

// The pointer refers into the server's scenario, so callers borrow it and must not free it. An
// unknown ID gives null, which PushTo ignores and Declare and Quote turn into a refusal.
const Trader* TraderById(Server& server, const AnsiString& id) {
  for (const Trader& t : server.scenario().traders)
    if (t.id == id) return &t;
  return nullptr;
}

// An unknown participant gives an empty name rather than an error, so a record keeps its field
// count.
AnsiString NameOf(Server& server, const AnsiString& participant) {
  const Participant* p = server.scenario().FindParticipant(participant);
  return p ? p->name : AnsiString();
}

// Builds one '~'-joined record of n fields in the order of the column array. Callers pass
// std::size of the same array, since a larger n would read past its end.
AnsiString Columns(const Table& t, const std::vector<AnsiString>& row, const char* const* columns, size_t n) {
  std::vector<std::string> f;
  for (size_t i = 0; i < n; ++i) f.push_back(t.Value(row, columns[i]));
  return Join(f, '~');
}

// Payloads are addressed by trader ID, but Push takes the user, so the ID is looked up first. An
// ID that matches no trader drops the message silently, and the command still succeeds.
void PushTo(Server& server, const AnsiString& traderId, const AnsiString& payload) {
  if (const Trader* t = TraderById(server, traderId)) server.Push(2007, payload, t->user);
}

// A column the table doesn't have is skipped. This lets Common fill two tables with different
// columns, and lets Remove copy a declaration into otodeals by name. The row must already be as
// wide as the table, because the value is assigned by index.
void Set(Table& t, std::vector<AnsiString>& row, const char* column, const AnsiString& value) {
  if (t.Column(column) >= 0) row[t.Column(column)] = value;
}

// 1128 and 1131: a new declaration or a change of the trader's own one.
Reply Declare(Call& c, bool change) {
  // One body serves both commands, and the code is kept so that a refusal carries the number of
  // the command that was sent.
  const char* code = change ? "1131" : "1128";
  const Trader* t = c.session ? c.session->trader : nullptr;
  // A trailing '~' counts as one more, empty field: the ten values of 1128 plus the final
  // separator make the 11 checked below. Index 8 is blank for a new declaration and holds the
  // order number for a change.
  const std::vector<std::string> f = Split(c.request.msg, '~');
  if (!t || f.size() != 11) return Reply::AppError(code, "申报数据个数错误");
  // The stored pairs are (account, seat), while the request sends the seat at index 4 before the
  // account at 5. Both must come from the same pair; an own account combined with the seat of
  // another own account is refused.
  const bool own = std::any_of(t->accounts.begin(), t->accounts.end(),
                               [&](const auto& a) { return a.first == f[5] && a.second == f[4]; });
  if (!own) return Reply::AppError(code, "账户或席位不可用");
  const Trader* other = TraderById(c.server, f[3]);
  if (!other) return Reply::AppError(code, "对手方交易员不存在");
  // Comparing participants rather than traders rules out colleagues as well as the trader himself.
  if (other->participant == t->participant) return Reply::AppError(code, "不能和本方成交");
  const std::vector<AnsiString>* security = nullptr;
  for (const auto& sec : c.server.scenario().securities)
    if (!sec.empty() && sec[0] == f[0]) security = &sec;
  if (!security) return Reply::AppError(code, "证券不存在");
  if (f[1] != "B" && f[1] != "S") return Reply::AppError(code, "买卖方向错误");
  // A change starts out refused and is cleared once its row is found; a new declaration starts
  // with no refusal. The callback below can't return a reply itself, so it reports through these
  // three variables.
  AnsiString refusal = change ? "申报不存在" : "", push, earlier;
  c.server.WithTable(kTable, [&](Table* table) {
    if (!table) {
      refusal = "无数据表otodeclarations";
      return;
    }
    std::vector<AnsiString>* row = nullptr;
    // Sized to the table's columns so that Set can assign by index; columns that get no value stay
    // empty.
    std::vector<AnsiString> fresh(table->columns.size());
    if (change) {
      // The match uses the declarer and the order number but not the security, so a change may
      // move a declaration to another bond. The pointer stays valid because a change adds no rows.
      for (auto& r : table->rows)
        if (table->Value(r, "DTRADER") == t->id && table->Value(r, "ORDERNO") == f[8]) row = &r;
      if (!row) return;
      refusal.clear();
      // Has to be read before the new values overwrite TRADERID. It stays empty when the
      // counterparty is unchanged, and then no "T~D~" is sent.
      if (table->Value(*row, "TRADERID") != f[3]) earlier = table->Value(*row, "TRADERID");
    } else {
      // Both numbers are one above the highest in the table, with these values as the floor. With
      // orders 500001 and 500007 present the next is 500008; an empty table gives 500001. A blank
      // number parses as 0 and so never beats the floor.
      long long order = 500001, request = 510001;
      for (const auto& r : table->rows) {
        order = std::max(order, std::atoll(table->Value(r, "ORDERNO").c_str()) + 1);
        request = std::max(request, std::atoll(table->Value(r, "REQUESTNO").c_str()) + 1);
      }
      row = &fresh;
      Set(*table, fresh, "ORDERNO", std::to_string(order));
      Set(*table, fresh, "REQUESTNO", std::to_string(request));
    }
    // Written for new and changed rows alike. ORDERNO and REQUESTNO are not in the list, so a
    // change keeps both numbers and the counterparty can go on answering with the same REQUESTNO.
    const std::pair<const char*, AnsiString> values[] = {
        {"DTRADER", t->id},         {"DPARTICIPANT", t->participant}, {"DCOMPANY", NameOf(c.server, t->participant)},
        {"BONDID", f[0]},           {"BOND_NAME", (*security)[1]},     {"DIR", f[1]},
        {"CPDIR", f[1] == "B" ? "S" : "B"}, {"SPEED", f[2]},           {"TRADERID", f[3]},
        {"COMPANY", NameOf(c.server, other->participant)},             {"FIRMID", f[4]},
        {"ACCOUNTID", f[5]},        {"PRICE", f[6]},                   {"VOLUME", f[7]},
        {"TYPE", f[9]}};
    for (const auto& [column, value] : values) Set(*table, *row, column, value);
    if (!change) table->rows.push_back(fresh);
    // push_back copied the fresh row, so for a new declaration the stored one is the last row of
    // the table.
    const std::vector<AnsiString>& stored = change ? *row : table->rows.back();
    push = "T~A~" + Columns(*table, stored, kInboxColumns, std::size(kInboxColumns));
    // Appends the offer number to the earlier trader's ID, giving "TRADERID~REQUESTNO", which is
    // split again after the callback.
    if (!earlier.empty()) earlier += "~" + table->Value(stored, "REQUESTNO");
  });
  // Pushes go out only after this check, so a refused declaration notifies nobody.
  if (!refusal.empty()) return Reply::AppError(code, refusal);
  // The former counterparty is told to drop the offer, and the new one then gets it as an
  // addition. If the counterparty stayed the same, that trader gets just another "T~A~" with the
  // unchanged REQUESTNO.
  if (!earlier.empty()) {
    const std::vector<std::string> e = Split(earlier, '~');
    PushTo(c.server, e[0], "T~D~" + e[1]);
  }
  PushTo(c.server, f[3], push);
  return Reply::Text("");
}

// Removes the declaration that matches, telling trader `notify` of the row ("DTRADER" the
// counterparty: the answering trader himself).
Reply Remove(Call& c, const char* code, size_t fields, const char* keyColumn, const char* ownerColumn,
             const char* notifyColumn, bool deal) {
  // Serves 1132, 1130 and 1129. The column arguments decide who may remove the row, which number
  // identifies it and who is told; with deal set, the removed row is also carried over to
  // otodeals.
  const Trader* t = c.session ? c.session->trader : nullptr;
  const std::vector<std::string> f = Split(c.request.msg, '~');
  if (!t || f.size() != fields) return Reply::AppError(code, "申报数据个数错误");
  // Two fields are "BONDID~number", so the number is at index 1. The five-field answer is bond,
  // seat, account, REQUESTNO and direction, which puts it at index 3.
  const AnsiString key = fields == 2 ? f[1] : f[3];
  // Only an acceptance names an account, so only then is it checked. The pair is (account, seat),
  // and the request has the seat at index 1 and the account at 2.
  if (deal && !std::any_of(t->accounts.begin(), t->accounts.end(),
                           [&](const auto& a) { return a.first == f[2] && a.second == f[1]; }))
    return Reply::AppError(code, "账户或席位不可用");
  AnsiString notify, requestNo;
  // The row and its column names are copied out because the row is erased in the first callback,
  // while the deal is written in a second one on another table.
  std::vector<AnsiString> removed;
  std::vector<std::string> columns;
  c.server.WithTable(kTable, [&](Table* table) {
    if (!table) return;
    // Owner, number and security must all match, so a number that belongs to another trader is
    // reported as not existing. Everything needed later is copied before erase, which invalidates
    // the iterator; the immediate return keeps the loop from using it again.
    for (auto it = table->rows.begin(); it != table->rows.end(); ++it)
      if (table->Value(*it, ownerColumn) == t->id && table->Value(*it, keyColumn) == key &&
          table->Value(*it, "BONDID") == f[0]) {
        notify = table->Value(*it, notifyColumn);
        requestNo = table->Value(*it, "REQUESTNO");
        removed = *it;
        columns = table->columns;
        table->rows.erase(it);
        return;
      }
  });
  // The request number doubles as the found flag: it stays empty if no row matched. This relies on
  // stored declarations having one, which Declare fills in.
  if (requestNo.empty()) return Reply::AppError(code, "申报不存在");
  if (deal)
    c.server.WithTable("otodeals", [&](Table* deals) {
      if (!deals) return;
      std::vector<AnsiString> row(deals->columns.size());
      // Copied by column name, not position, so otodeals may order its columns differently or lack
      // some of them.
      for (size_t i = 0; i < columns.size(); ++i) Set(*deals, row, columns[i].c_str(), removed[i]);
      // The accepting side's own account and seat, taken from the answer. They go in after the
      // copied columns, so a copied value can't replace them.
      Set(*deals, row, "CPACCOUNTID", f[2]);
      Set(*deals, row, "CPFIRMID", f[1]);
      deals->rows.push_back(row);
    });
  PushTo(c.server, notify, "T~D~" + requestNo);
  return Reply::Text("");
}


// ---- Intentions.

const char kIntentions[] = "otointentions";
// The eight fields of a 3095 record in the order they are sent.
const char* const kIntentionColumns[] = {"OTO_BOND",  "OTO_BONDNAME",        "OTO_DIRECT",           "OTO_NUM",
                                         "OTO_PRICE", "OTO_LIQUIDATE_SPEED", "OTO_LIQUIDATE_METHOD", "ORDERNO"};

// Lists either the trader's own intentions or those of the whole participant, depending on what
// follows the code in the command.
Reply Intentions(Call& c) {
  const Trader* t = c.session ? c.session->trader : nullptr;
  if (!t) return Reply::AppError("3095", "无此交易员");
  // "3095~" gives an empty scope and "3095001~" gives "001". Without a '~' the length becomes very
  // large and substr takes all that is left.
  const AnsiString scope = Trim(c.command.substr(4, c.command.find('~', 4) - 4));
  // Asking for another participant gives an empty list, not an error.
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
  // Both commands share this body: the order number is taken out of a change first, so the later
  // indexes mean the same for either.
  const char* code = change ? "1127" : "1125";
  const Trader* t = c.session ? c.session->trader : nullptr;
  std::vector<std::string> f = Split(c.request.msg, '~');
  if (!t || f.size() != (change ? 8u : 7u)) return Reply::AppError(code, "申报数据个数错误");
  // Saved before the erase below. A change is bond, order, direction and so on; without index 1 it
  // lines up with a new intention, with the direction at 1 and the quantity at 2.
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
      // Here the security must match too, so a change can't move an intention to another bond,
      // unlike in Declare.
      for (auto& r : table->rows)
        if (table->Value(r, "TRADER") == t->id && table->Value(r, "ORDERNO") == order && table->Value(r, "OTO_BOND") == f[0])
          row = &r;
      found = row != nullptr;
      if (!row) return;
    } else {
      // Same numbering as for declarations, from its own floor: the highest number in the table
      // plus one, and at least 520001.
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

// The request "bond~order~" splits into three fields, the last one empty. A wrong field count or a
// missing session gets the same refusal as an unknown intention.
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
          // The row is really deleted, whereas Withdraw keeps its row and changes the status.
          // Returning at once avoids using the invalidated iterator.
          table->rows.erase(it);
          removed = true;
          return;
        }
    });
  return removed ? Reply::Text("") : Reply::AppError("1126", "意向不存在");
}



// ---- Negotiated-deal quotes, intention declarations, holder accounts.

const char kQuotes[] = "ppbquotes", kIntents[] = "bondintentions";
// Field order of a 3112 record. The 3114 list of the same table has its own order and some other
// column names, so the two can't share an array.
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
  // Not an empty string, because that would match rows whose PARTICIPANT is blank. With this value
  // the lists come back empty instead of failing.
  if (!t) return "\x01";
  const AnsiString named = Trim(c.command.substr(4));
  // A role that may not name others doesn't get an error: the name is ignored and the trader's own
  // participant is listed.
  return MayNameOtherParticipants(t->role) && !named.empty() ? named : t->participant;
}

// Shared by 3112 and 3115. Only rows with QSTATUS "O" appear, so an item leaves the list as soon
// as Quote marks it "D" or Withdraw marks it "W".
Reply OpenRows(Call& c, const char* tableName, const char* const* columns, size_t n) {
  const AnsiString participant = ListedParticipant(c);
  std::vector<std::string> records;
  const Table table = c.server.GetTable(tableName);
  for (const auto& row : table.rows)
    if (table.Value(row, "PARTICIPANT") == participant && table.Value(row, "QSTATUS") == "O")
      records.push_back(Columns(table, row, columns, n));
  return Reply::Text(Join(records, '^'));
}

// Returns the first match, borrowed from the scenario. The loops in Declare and Intend run to the
// end instead, so there the last of several equal codes would count.
const std::vector<AnsiString>* SecurityOf(Server& server, const AnsiString& code) {
  for (const auto& sec : server.scenario().securities)
    if (!sec.empty() && sec[0] == code) return &sec;
  return nullptr;
}

// Counts from one: Item(security, 2) is security[1]. A security row that is too short gives an
// empty string; n must be at least 1.
AnsiString Item(const std::vector<AnsiString>& security, size_t n) {
  return n <= security.size() ? security[n - 1] : AnsiString();
}

// The highest ORDERNO plus one, but at least first. Withdrawn and dealt rows stay in their tables
// and still count, so their numbers aren't given out again.
AnsiString NextOrder(const Table& t, long long first) {
  long long next = first;
  for (const auto& r : t.rows) next = std::max(next, std::atoll(t.Value(r, "ORDERNO").c_str()) + 1);
  return std::to_string(next);
}

// The settlement date of a speed: "0" today, "1" the next day.
AnsiString SettlementDay(Server& server, const AnsiString& speed) {
  // Any speed other than "1", including an empty one, counts as today.
  return server.Clock().DayIso(speed == "1" ? 1 : 0);
}

// The columns a new quote or intention takes from the session, the security and the place.
void Common(Table& t, std::vector<AnsiString>& row, Server& server, const Trader& trader,
            const std::vector<AnsiString>& security, const AnsiString& place, const AnsiString& speed) {
  // QSTATUS and STATUS move together: "O" with "1" here, "D" with "3" on a deal, "W" with "4" on
  // withdrawal. The security code and name are written under two spellings because the lists read
  // different ones: 3112 uses BONDID, 3114 BOND_ID. DAY is what the date filters of 3114 and 3116
  // compare. The settlement date is filled for place "2" only.
  const std::pair<const char*, AnsiString> values[] = {
      {"PARTICIPANT", trader.participant}, {"TRADER_LOCAL", trader.id},
      {"COMPANY_NAME", NameOf(server, trader.participant)},
      {"DAY", server.Clock().Today()},       {"DATE", server.Clock().TodayIso()},
      {"TIME", "10:30:00"},                {"BOND_ID", security[0]},
      {"BONDID", security[0]},             {"BOND_NAME", Item(security, 2)},
      {"BONDNAME", Item(security, 2)},     {"PRODUCTID", Item(security, 3)},
      {"ABSBONDID", Item(security, 9)},    {"ABSBONDNAME", Item(security, 10)},
      {"ABSTGPLACE", place},               {"ABSSPEED", speed},
      {"ABSPRICE", Item(security, 12)},    {"QSTATUS", "O"},
      {"STATUS", "1"},
      {"ABSSETTLEDATE", place == "2" ? SettlementDay(server, speed) : AnsiString()}};
  for (const auto& [column, value] : values) Set(t, row, column, value);
}

// An empty unit accepts the account with whatever unit it is paired with; otherwise both must come
// from the same pair.
bool OwnAccount(const Trader& t, const AnsiString& account, const AnsiString& unit) {
  return std::any_of(t.accounts.begin(), t.accounts.end(), [&](const auto& a) {
    return a.first == account && (unit.empty() || a.second == unit);
  });
}

Reply Quote(Call& c) {
  const Trader* t = c.session ? c.session->trader : nullptr;
  const std::vector<std::string> f = Split(c.request.msg, '~');
  if (!t || f.size() != 11) return Reply::AppError("1135", "申报数据个数错误");
  const bool depository = f[8] == "2";
  // The conditional covers the whole test. At place "2" the unit must be "20002" and the account
  // alone must be the trader's, as that unit isn't looked up in his pairs; elsewhere account and
  // unit must form one of his pairs.
  if (depository ? f[2] != "20002" || !OwnAccount(*t, f[3], "") : !OwnAccount(*t, f[3], f[2]))
    return Reply::AppError("1135", "账户或交易单元不可用");
  const Trader* other = TraderById(c.server, f[6]);
  if (!other) return Reply::AppError("1135", "对手方交易员不存在");
  if (other->participant == t->participant) return Reply::AppError("1135", "不能和本方成交");
  const std::vector<AnsiString>* security = SecurityOf(c.server, f[0]);
  if (!security) return Reply::AppError("1135", "证券不存在");
  if (f[1] != "B" && f[1] != "S") return Reply::AppError("1135", "买卖方向错误");
  bool matched = false;
  c.server.WithTable(kQuotes, [&](Table* table) {
    if (!table) return;
    std::vector<AnsiString> row(table->columns.size());
    // The speed is kept for place "2" only and stored blank otherwise. Common runs first and sets
    // the row open; the values below add what is particular to a quote.
    Common(*table, row, c.server, *t, *security, f[8], depository ? AnsiString(f[9]) : AnsiString());
    // The counterparty and the agreement number are each stored under two names: 3112 reads
    // OTHERTRADE and REQUESTNO, 3114 reads TRADER_OTHER and PROMISE. The matching below uses the
    // first pair.
    const std::pair<const char*, AnsiString> values[] = {
        {"ORDERNO", NextOrder(*table, 530001)}, {"DIR", f[1]},       {"FIRMID", f[2]},
        {"ACCOUNTID", f[3]},                    {"PRICE", f[4]},     {"VOLUMN", f[5]},
        {"OTHERTRADE", f[6]},                   {"TRADER_OTHER", f[6]}, {"REQUESTNO", f[7]},
        {"PROMISE", f[7]},                      {"SETTLEMODE", f[10]}};
    for (const auto& [column, value] : values) Set(*table, row, column, value);
    // Looks for the mirror image of the new quote: if A sold to B under agreement 77, B's purchase
    // naming A under 77 closes both. Price and quantity are compared as text, so "100.5" and
    // "100.50" don't match. Only the first fitting quote is dealt.
    for (auto& r : table->rows)
      if (table->Value(r, "QSTATUS") == "O" && table->Value(r, "TRADER_LOCAL") == other->id &&
          table->Value(r, "OTHERTRADE") == t->id && table->Value(r, "REQUESTNO") == f[7] &&
          table->Value(r, "BONDID") == f[0] && table->Value(r, "PRICE") == f[4] &&
          table->Value(r, "VOLUMN") == f[5] && table->Value(r, "DIR") != f[1]) {
        // The new row isn't in the table yet, so it is updated through its local copy together
        // with the stored one.
        for (auto* dealt : {&r, &row}) {
          Set(*table, *dealt, "QSTATUS", "D");
          Set(*table, *dealt, "STATUS", "3");
        }
        matched = true;
        break;
      }
    // Added after the loop, since push_back may move the rows the loop refers to, and a quote
    // could otherwise be compared with itself. It is stored whether or not it was matched.
    table->rows.push_back(row);
  });
  return Reply::Text(matched ? "OK" : "");
}

Reply Intent(Call& c) {
  const Trader* t = c.session ? c.session->trader : nullptr;
  const std::vector<std::string> f = Split(c.request.msg, '~');
  if (!t || f.size() != 10) return Reply::AppError("1137", "申报数据个数错误");
  // At place "2" the unit isn't compared, so it is enough that the account is the trader's;
  // elsewhere the unit must belong to the account.
  if (!OwnAccount(*t, f[6], f[4] == "2" ? AnsiString() : AnsiString(f[7])))
    return Reply::AppError("1137", "账户或交易单元不可用");
  const std::vector<AnsiString>* security = SecurityOf(c.server, f[0]);
  if (!security) return Reply::AppError("1137", "证券不存在");
  const AnsiString receivers = f[9];
  // "001002" passes as two IDs, "0010" fails on its length and "00A" on its letter; an empty list
  // is refused too. The IDs aren't looked up among the participants.
  if (receivers != "ALL") {
    // Three-character participant IDs back to back.
    if (receivers.empty() || receivers.size() % 3 != 0 ||
        receivers.find_first_not_of("0123456789") != std::string::npos)
      return Reply::AppError("1137", "报价范围错误");
  }
  c.server.WithTable(kIntents, [&](Table* table) {
    if (!table) return;
    std::vector<AnsiString> row(table->columns.size());
    // Unlike in Quote, the speed is stored for every place, though the settlement date still
    // depends on place "2".
    Common(*table, row, c.server, *t, *security, f[4], f[5]);
    const std::pair<const char*, AnsiString> values[] = {
        {"ORDERNO", NextOrder(*table, 540001)}, {"DIR", f[1]},     {"PRICE", f[2]},    {"VOLUMN", f[3]},
        {"ACCOUNT", f[6]},                      {"FIRM", f[7]},    {"ISNICKED", f[8]}, {"RECEIVER", receivers}};
    for (const auto& [column, value] : values) Set(*table, row, column, value);
    table->rows.push_back(row);
  });
  return Reply::Text("");
}

// 1136 and 1138: an own open item withdrawn by security and order number.
Reply Withdraw(Call& c, const char* code, const char* tableName) {
  // Ownership goes by participant, not trader, so a colleague of the same participant may withdraw
  // the item.
  const Trader* t = c.session ? c.session->trader : nullptr;
  const std::vector<std::string> f = Split(c.request.msg, '~');
  bool done = false;
  if (t && f.size() == 2)
    c.server.WithTable(tableName, [&](Table* table) {
      if (!table) return;
      for (auto& r : table->rows)
        if (table->Value(r, "PARTICIPANT") == t->participant && table->Value(r, "QSTATUS") == "O" &&
            table->Value(r, "BONDID") == f[0] && table->Value(r, "ORDERNO") == f[1]) {
          // The row stays in the table with its new status, so 3116 can still find it under "W"
          // while the open lists no longer show it. Only open rows match, so a second withdrawal
          // is refused, as is withdrawing a dealt quote.
          Set(*table, r, "QSTATUS", "W");
          Set(*table, r, "STATUS", "4");
          done = true;
        }
    });
  return done ? Reply::Text("") : Reply::AppError(code, "申报不存在");
}

Reply Holders(Call& c) {
  const AnsiString rest = c.command.substr(4);
  // The closing '~' is required even when no code is given: "3113~" lists every holder, a bare
  // "3113" is refused. Checking for empty first keeps back() valid.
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

// Binds the command numbers to the handlers above. Where one handler serves several commands, a
// small lambda supplies the arguments that tell them apart.
void RegisterBondConnectCommands(Server& server) {
  RegisterListQuery(server, {"3096", "QueryServlet", kTable,
                             std::vector<std::string>(std::begin(kListColumns), std::end(kListColumns)),
                             {},
                             "DTRADER"});
  server.RegisterCommand("1128", [](Call& c) { return Declare(c, false); }, "QuoteServlet");
  server.RegisterCommand("1131", [](Call& c) { return Declare(c, true); }, "QuoteServlet");
  // The declarer cancels by his own ORDERNO, and the counterparty in TRADERID is told.
  server.RegisterCommand(
      "1132", [](Call& c) { return Remove(c, "1132", 2, "ORDERNO", "DTRADER", "TRADERID", false); }, "QuoteServlet");
  // Accepting and refusing both go by REQUESTNO and require the session trader to be the named
  // counterparty. Owner and notify column are therefore the same, and the "T~D~" goes back to the
  // trader who answered.
  server.RegisterCommand(
      "1129", [](Call& c) { return Remove(c, "1129", 5, "REQUESTNO", "TRADERID", "TRADERID", true); }, "QuoteServlet");
  server.RegisterCommand(
      "1130", [](Call& c) { return Remove(c, "1130", 2, "REQUESTNO", "TRADERID", "TRADERID", false); }, "QuoteServlet");
  server.RegisterCommand("3095", Intentions, "QueryServlet");
  server.RegisterCommand("1125", [](Call& c) { return Intend(c, false); }, "QuoteServlet");
  server.RegisterCommand("1127", [](Call& c) { return Intend(c, true); }, "QuoteServlet");
  server.RegisterCommand("1126", Unintend, "QuoteServlet");

  using F = RequestField;
  const F page{F::Page, ""}, rows{F::Rows, ""}, ignored{F::Ignored, ""};
  // The filters stand in the order of the request's fields, so each one's position matters.
  // DEALDAY appears twice, as the lower and the upper end of the date range.
  RegisterPagedQuery(server, {"3097", "QueryServlet", "otodealdetails",
                              {"DEAL_DATE", "NO", "BOND", "DIR", "NUM", "PRICE", "VELOCITY", "METHOD", "STATUS",
                               "RIVAL", "TRADER", "BACNT", "DACNT", "XDATE", "YJLX", "QJJE", "BONDNAME"},
                              {page, rows, {F::Participant, "PARTICIPANT"}, {F::Equal, "BOND"},
                               {F::DateFrom, "DEALDAY"}, {F::DateTo, "DEALDAY"}, {F::Equal, "RIVALID"},
                               {F::Equal, "STATUS"}},
                              ""});
  // Filters for 3114, reused for 3116. The ignored entries hold the places of the type and
  // category fields; without them each later filter would read the wrong field.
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
  // A copy, so the extra status filter applies to 3116 alone. It goes last because the status is
  // the last field of that request.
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
