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
#include <algorithm>
#include <cstdlib>

#include "commands.h"
#include "exsim.h"

namespace exsim {
namespace {

const char kTable[] = "otodeclarations";
const char* const kListColumns[] = {"BONDID", "BOND_NAME", "DIR",      "VOLUME",    "PRICE",  "SPEED",
                                    "TYPE",   "COMPANY",   "TRADERID", "ACCOUNTID", "FIRMID", "ORDERNO"};
const char* const kInboxColumns[] = {"BONDID",  "BOND_NAME", "CPDIR",   "VOLUME",  "PRICE",    "SPEED",
                                     "TYPE",    "DCOMPANY",  "DTRADER", "ORDERNO", "REQUESTNO"};

const Trader* TraderById(Server& server, const AnsiString& id) {
  for (const Trader& t : server.scenario().traders)
    if (t.id == id) return &t;
  return nullptr;
}

AnsiString NameOf(Server& server, const AnsiString& participant) {
  const Participant* p = server.scenario().FindParticipant(participant);
  return p ? p->name : AnsiString();
}

AnsiString Columns(const Table& t, const std::vector<AnsiString>& row, const char* const* columns, size_t n) {
  std::vector<std::string> f;
  for (size_t i = 0; i < n; ++i) f.push_back(t.Value(row, columns[i]));
  return Join(f, '~');
}

void PushTo(Server& server, const AnsiString& traderId, const AnsiString& payload) {
  if (const Trader* t = TraderById(server, traderId)) server.Push(2007, payload, t->user);
}

void Set(Table& t, std::vector<AnsiString>& row, const char* column, const AnsiString& value) {
  if (t.Column(column) >= 0) row[t.Column(column)] = value;
}

// 1128 and 1131: a new declaration or a change of the trader's own one.
Reply Declare(Call& c, bool change) {
  const char* code = change ? "1131" : "1128";
  const Trader* t = c.session ? c.session->trader : nullptr;
  const std::vector<std::string> f = Split(c.request.msg, '~');
  if (!t || f.size() != 11) return Reply::AppError(code, "申报数据个数错误");
  const bool own = std::any_of(t->accounts.begin(), t->accounts.end(),
                               [&](const auto& a) { return a.first == f[5] && a.second == f[4]; });
  if (!own) return Reply::AppError(code, "账户或席位不可用");
  const Trader* other = TraderById(c.server, f[3]);
  if (!other) return Reply::AppError(code, "对手方交易员不存在");
  if (other->participant == t->participant) return Reply::AppError(code, "不能和本方成交");
  const std::vector<AnsiString>* security = nullptr;
  for (const auto& sec : c.server.scenario().securities)
    if (!sec.empty() && sec[0] == f[0]) security = &sec;
  if (!security) return Reply::AppError(code, "证券不存在");
  if (f[1] != "B" && f[1] != "S") return Reply::AppError(code, "买卖方向错误");
  AnsiString refusal = change ? "申报不存在" : "", push, earlier;
  c.server.WithTable(kTable, [&](Table* table) {
    if (!table) {
      refusal = "无数据表otodeclarations";
      return;
    }
    std::vector<AnsiString>* row = nullptr;
    std::vector<AnsiString> fresh(table->columns.size());
    if (change) {
      for (auto& r : table->rows)
        if (table->Value(r, "DTRADER") == t->id && table->Value(r, "ORDERNO") == f[8]) row = &r;
      if (!row) return;
      refusal.clear();
      if (table->Value(*row, "TRADERID") != f[3]) earlier = table->Value(*row, "TRADERID");
    } else {
      long long order = 500001, request = 510001;
      for (const auto& r : table->rows) {
        order = std::max(order, std::atoll(table->Value(r, "ORDERNO").c_str()) + 1);
        request = std::max(request, std::atoll(table->Value(r, "REQUESTNO").c_str()) + 1);
      }
      row = &fresh;
      Set(*table, fresh, "ORDERNO", std::to_string(order));
      Set(*table, fresh, "REQUESTNO", std::to_string(request));
    }
    const std::pair<const char*, AnsiString> values[] = {
        {"DTRADER", t->id},         {"DPARTICIPANT", t->participant}, {"DCOMPANY", NameOf(c.server, t->participant)},
        {"BONDID", f[0]},           {"BOND_NAME", (*security)[1]},     {"DIR", f[1]},
        {"CPDIR", f[1] == "B" ? "S" : "B"}, {"SPEED", f[2]},           {"TRADERID", f[3]},
        {"COMPANY", NameOf(c.server, other->participant)},             {"FIRMID", f[4]},
        {"ACCOUNTID", f[5]},        {"PRICE", f[6]},                   {"VOLUME", f[7]},
        {"TYPE", f[9]}};
    for (const auto& [column, value] : values) Set(*table, *row, column, value);
    if (!change) table->rows.push_back(fresh);
    const std::vector<AnsiString>& stored = change ? *row : table->rows.back();
    push = "T~A~" + Columns(*table, stored, kInboxColumns, std::size(kInboxColumns));
    if (!earlier.empty()) earlier += "~" + table->Value(stored, "REQUESTNO");
  });
  if (!refusal.empty()) return Reply::AppError(code, refusal);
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
  const Trader* t = c.session ? c.session->trader : nullptr;
  const std::vector<std::string> f = Split(c.request.msg, '~');
  if (!t || f.size() != fields) return Reply::AppError(code, "申报数据个数错误");
  const AnsiString key = fields == 2 ? f[1] : f[3];
  if (deal && !std::any_of(t->accounts.begin(), t->accounts.end(),
                           [&](const auto& a) { return a.first == f[2] && a.second == f[1]; }))
    return Reply::AppError(code, "账户或席位不可用");
  AnsiString notify, requestNo;
  std::vector<AnsiString> removed;
  std::vector<std::string> columns;
  c.server.WithTable(kTable, [&](Table* table) {
    if (!table) return;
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
  if (requestNo.empty()) return Reply::AppError(code, "申报不存在");
  if (deal)
    c.server.WithTable("otodeals", [&](Table* deals) {
      if (!deals) return;
      std::vector<AnsiString> row(deals->columns.size());
      for (size_t i = 0; i < columns.size(); ++i) Set(*deals, row, columns[i].c_str(), removed[i]);
      Set(*deals, row, "CPACCOUNTID", f[2]);
      Set(*deals, row, "CPFIRMID", f[1]);
      deals->rows.push_back(row);
    });
  PushTo(c.server, notify, "T~D~" + requestNo);
  return Reply::Text("");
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

}  // namespace

void RegisterBondConnectCommands(Server& server) {
  RegisterListQuery(server, {"3096", "QueryServlet", kTable,
                             std::vector<std::string>(std::begin(kListColumns), std::end(kListColumns)),
                             {},
                             "DTRADER"});
  server.RegisterCommand("1128", [](Call& c) { return Declare(c, false); }, "QuoteServlet");
  server.RegisterCommand("1131", [](Call& c) { return Declare(c, true); }, "QuoteServlet");
  server.RegisterCommand(
      "1132", [](Call& c) { return Remove(c, "1132", 2, "ORDERNO", "DTRADER", "TRADERID", false); }, "QuoteServlet");
  server.RegisterCommand(
      "1129", [](Call& c) { return Remove(c, "1129", 5, "REQUESTNO", "TRADERID", "TRADERID", true); }, "QuoteServlet");
  server.RegisterCommand(
      "1130", [](Call& c) { return Remove(c, "1130", 2, "REQUESTNO", "TRADERID", "TRADERID", false); }, "QuoteServlet");
  server.RegisterCommand("3095", Intentions, "QueryServlet");
  server.RegisterCommand("1125", [](Call& c) { return Intend(c, false); }, "QuoteServlet");
  server.RegisterCommand("1127", [](Call& c) { return Intend(c, true); }, "QuoteServlet");
  server.RegisterCommand("1126", Unintend, "QuoteServlet");
}

}  // namespace exsim
