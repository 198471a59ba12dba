// exsim: the reference-data queries of the query servlet.
//
//   3184 securities list (table securitylist): page~rows~product code~security code~basket~~~
//        (eight fields, the last three empty), each condition empty for any; a count header and the page of 41-field records.
//   3041 benchmark interest rates (table benchmarkrates): no request text; every rate.
//   3004 deal details (table dealdetails): page~rows~0~participant~category~security~start~
//        end~account~trader~counterparty~; 29 fields. Every role gets its own participant's.
//
// exsim: the watch lists of the reference-data windows, from the session's side (the trader is
// the session's own whatever a request names).
//
//   3193 + trader: the session trader's watch list (table watchlists), the participant names
//        joined by "~" in list order; "0" for none.
//   3195 + trader: the watch list of the session trader's participant, every trader's entries
//        once each, in list order; "0" for none.
//   1050 trader~C~participant~name~... or trader~D~~: the session trader's list replaced (the
//        trader field must be his own, every participant a known one).
//   3088: the custodian banks (table custodianbanks), NAME~ENTRY records joined by "^"; an
//        entry's bank key is its text up to the first ".".
//   3110 unit~: the key of the bank that holds the session participant's unit, else empty.
//   3179 participant~entry~: the session participant's units of that bank, joined by "^".
//   1230, 1231 key~unit~: the unit given to the bank (taken from any other bank of the
//        participant) or taken from it (table bankunits).
//   3186: the session participant's groups (table groups), NAMENO~NAME joined by "^";
//   3187 + group: its members (groupmembers), TRADER~NAME joined by "^", "0" for none;
//   3188 + participant: the session participant's traders, TRADER~NAME.
//   1243 name~participant~n~A*B*...: a new group; 1244 the same and ~group: the group's name
//        and members replaced; 1245 group: removed. Traders of type X only, the participant
//        the session's, every member one of its traders, at most 100.
//   3019 + participant: every product (table products), 18 fields joined by "^", no count
//        header; the request text (the window's panel) selects nothing.
//   1031 18 fields: a product added under the first free code from "30" (roles M and S only,
//        a name, a status of PROD_STATUS, the two ranges with their "%").
//   3031 + code: the attribute record of a security (table bondattrs), its 34 fields after the
//        code, no header; empty for a security without one.
//   3191 code~0~: the detail of a CDS voucher (table vouchers), its 17 fields; an unknown
//        voucher is an error.
#include <algorithm>
#include <cctype>
#include <map>

#include "admin_commands.h"
#include "exchange.h"
#include "figures.h"

namespace exsim {

// refdata.cpp: the watch lists, groups, products and custodian-bank units.
void RegisterRefDataMaintenanceCommands(Exchange& server);

namespace {

const char kQueryServlet[] = "QueryServlet";

const std::vector<std::string> kSecurityListColumns = {
    "PRODUCTID",  "PRODUCTNAME", "BONDID",      "SIMPLENAME",   "CREATDATE",   "INPUTTRADER", "CHECKDATE",
    "CHECKTRADER", "STATUS",     "OBJECTBONDID", "ISBASE",      "ISEMPTY",     "TOTALLIMIT",  "TOTALLIMITSUN",
    "LIMIT",      "BONDATTR",    "OPENTIME",    "BONDNAME",     "CLOSETIME",   "ISSUINGTYPE", "CREATEID",
    "CHECKID",    "ISCHECK",     "LASTCLOSE",   "LASTAVG",      "ABSBONDID",   "ABSBONDNAME", "ABSTGPLACE",
    "ABSPRICE",   "HGCODE",      "HGPRICE",     "HSCODE",       "HSPRICE",     "HSCANCELDATE", "HSCANCELEND",
    "TWOWAY",     "BASKET",      "VALUE",       "CONVERT",      "ZGCODE",      "ZGPRICE"};

const std::vector<std::string> kDealColumns = {
    "DEAL_DATE", "DEAL_TIME",  "BOND_ID",     "BOND_NAME",  "ACCOUNTID",    "DIR",         "RIVAL",     "DEAL_PRICE",
    "DEAL_FULLPRICE", "PROFITRATIO", "INTEREST", "DEAL_VOL", "DEAL_SUM",     "TRADER",      "PRODUCT_TYPE", "BOND_TYPE",
    "QUOTE_TYPE", "ABSBONDID",  "ABSBONDNAME", "ABSTGPLACE", "ABSSPEED",     "ABSPRICE",    "ABSSETTLEDATE", "NO_BUY",
    "NO_SELL",    "NO_DEAL",    "B_NAME",      "S_NAME",     "SETTLEMODE"};

}  // namespace

void RegisterRefDataCommands(Exchange& server) {
  // Each security's close and weighted average price of the day before, as the market's history
  // states them (written at an earlier start on this scenario already, when restated).
  std::map<AnsiString, std::pair<AnsiString, AnsiString>> previous;
  const Table securities = server.State().Restated() ? Table() : server.GetTable("securitylist");
  for (const auto& row : securities.rows) {
    const AnsiString code = Trim(securities.Value(row, "BONDID"));
    previous[code] = {figure::Price(server.State().PreviousClose(code)),
                      figure::Price(server.State().PreviousAverage(code))};
  }
  server.WithTable("securitylist", [&](Table* t) {
    const int close = t ? t->Column("LASTCLOSE") : -1, average = t ? t->Column("LASTAVG") : -1;
    if (close < 0 || average < 0) return;
    for (auto& row : t->rows)
      if (auto it = previous.find(Trim(t->Value(row, "BONDID"))); it != previous.end() &&
                                                                   row.size() > static_cast<size_t>(std::max(close, average))) {
        row[static_cast<size_t>(close)] = it->second.first;
        row[static_cast<size_t>(average)] = it->second.second;
      }
  });
  RegisterPagedQuery(server, {"3184", kQueryServlet, "securitylist", kSecurityListColumns,
                              {{RequestField::Page, ""},
                               {RequestField::Rows, ""},
                               {RequestField::Equal, "PRODUCTID"},
                               {RequestField::Equal, "BONDID"},
                               {RequestField::Equal, "BASKET"},
                               {RequestField::Ignored, ""},
                               {RequestField::Ignored, ""}}});
  RegisterListQuery(server, {"3041", kQueryServlet, "benchmarkrates",
                             {"INTEREST_TYPE", "INTEREST_VALUE", "BEGIN_DATE", "END_DATE", "RATE_KEY"}, {}});
  // The own participant only, whatever the role: the participant field is read from the session.
  const QuerySpec deals{"3004", kQueryServlet, "dealdetails", kDealColumns,
                        {{RequestField::Page, ""},
                         {RequestField::Rows, ""},
                         {RequestField::Ignored, ""},
                         {RequestField::Ignored, ""},
                         {RequestField::Equal, "BOND_TYPE", {"", "0"}},
                         {RequestField::Equal, "BOND_ID"},
                         {RequestField::DateFrom, "DEAL_DATE"},
                         {RequestField::DateTo, "DEAL_DATE"},
                         {RequestField::Equal, "ACCOUNTID"},
                         {RequestField::Equal, "TRADERID"},
                         {RequestField::Equal, "RIVALID"}}};
  server.RegisterCommand(
      "3004",
      [deals](Call& c) {
        const Trader* t = c.session ? c.session->trader : nullptr;
        if (!t) return Reply::AppError("E3004", "会话无效");
        QuerySpec own = deals;
        own.fields[3] = {RequestField::Equal, "PARTICIPANT"};
        std::vector<std::string> items = Split(c.command.substr(std::min<size_t>(4, c.command.size())), '~');
        if (items.size() > 3) items[3] = t->participant;
        std::string text = "3004";
        for (const std::string& item : items) text += item + "~";
        if (!items.empty()) text.pop_back();
        Call named{c.server, c.request, c.session, text};
        return PagedReply(own, named);
      },
      kQueryServlet);
  RegisterRefDataMaintenanceCommands(server);
}

}  // namespace exsim

namespace exsim {
namespace {

const char kMaintainServlet[] = "MaintainServlet";

const Trader* SessionTrader(const Call& c) { return c.session ? c.session->trader : nullptr; }

Reply WatchList(Call& c, bool wholeParticipant) {
  const Trader* t = SessionTrader(c);
  if (!t) return Reply::AppError("E3193", "会话无效");
  std::vector<std::string> names;
  c.server.WithTable("watchlists", [&](Table* table) {
    if (!table) return;
    for (const auto& row : table->rows) {
      const bool mine = wholeParticipant ? table->Value(row, "PARTICIPANT") == t->participant
                                         : table->Value(row, "TRADERID") == t->id;
      const std::string name = table->Value(row, "NAME");
      if (mine && std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }
  });
  return Reply::Text(names.empty() ? "0" : Join(names, '~'));
}

Reply SaveWatchList(Call& c) {
  const Trader* t = SessionTrader(c);
  if (!t) return Reply::AppError("E1050", "会话无效");
  const std::vector<std::string> f = Split(c.request.msg, '~');
  std::vector<std::vector<AnsiString>> entries;  // participant, name
  // "trader~D~~": the list emptied.
  if (f.size() == 4 && f[1] == "D" && f[2].empty() && f[3].empty()) {
    if (f[0] != t->id) return Reply::AppError("E1050", "交易员不符");
  } else {
    if (f.empty() || f.size() % 4 != 0) return Reply::AppError("E1050", "数据个数错误");
    for (size_t i = 0; i < f.size(); i += 4) {
      if (f[i] != t->id) return Reply::AppError("E1050", "交易员不符");
      if (f[i + 1] != "C") return Reply::AppError("E1050", "操作类型错误");
      if (!c.server.scenario().FindParticipant(f[i + 2])) return Reply::AppError("E1050", "债券交易参与人不存在");
      entries.push_back({f[i + 2], f[i + 3]});
    }
  }
  c.server.WithTable("watchlists", [&](Table* table) {
    if (!table) return;
    auto& rows = table->rows;
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [&](const std::vector<AnsiString>& row) { return table->Value(row, "TRADERID") == t->id; }),
               rows.end());
    for (const auto& e : entries) {
      std::vector<AnsiString> row(table->columns.size());
      auto set = [&](const char* column, const AnsiString& v) {
        if (table->Column(column) >= 0) row[table->Column(column)] = v;
      };
      set("TRADERID", t->id);
      set("PARTICIPANT", t->participant);
      set("COMPANYID", e[0]);
      set("NAME", e[1]);
      rows.push_back(std::move(row));
    }
  });
  return Reply::Text("");
}

std::string BankKey(const std::string& entry) {
  const size_t dot = entry.find('.');
  return dot == std::string::npos ? std::string() : entry.substr(0, dot);
}

bool IsUnit(const std::string& u) {
  return u.size() == 5 && Trim(u) != "" &&
         std::all_of(u.begin(), u.end(), [](char ch) { return std::isalnum(static_cast<unsigned char>(ch)) || ch == ' '; });
}

Reply Banks(Call& c) {
  std::vector<std::string> records;
  c.server.WithTable("custodianbanks", [&](Table* t) {
    if (t)
      for (const auto& row : t->rows) records.push_back(t->Value(row, "NAME") + "~" + t->Value(row, "ENTRY"));
  });
  return Reply::Text(Join(records, '^'));
}

// The session participant's units of the bank key (all banks for an empty key), or the key
// that holds unit.
Reply Units(Call& c, bool lookup) {
  const Trader* t = SessionTrader(c);
  if (!t) return Reply::AppError("E3179", "会话无效");
  const std::vector<std::string> items = Split(c.command.substr(std::min<size_t>(4, c.command.size())), '~');
  if (items.size() < (lookup ? 2u : 3u)) return Reply::AppError("E3179", "请求数据个数错误");
  std::vector<std::string> out;
  c.server.WithTable("bankunits", [&](Table* table) {
    if (!table) return;
    for (const auto& row : table->rows) {
      if (table->Value(row, "PARTICIPANT") != t->participant) continue;
      if (lookup && table->Value(row, "UNIT") == Trim(items[0])) out = {table->Value(row, "BANKKEY")};
      if (!lookup && table->Value(row, "BANKKEY") == BankKey(items[1])) out.push_back(table->Value(row, "UNIT"));
    }
  });
  return Reply::Text(Join(out, '^'));
}

Reply ChangeUnit(Call& c, bool add) {
  const std::string code = add ? "E1230" : "E1231";
  const Trader* t = SessionTrader(c);
  const std::vector<std::string> f = Split(c.request.msg, '~');
  if (!t || f.size() != 3) return Reply::AppError(code, "申报数据个数错误");
  bool known = false;
  c.server.WithTable("custodianbanks", [&](Table* table) {
    if (table)
      for (const auto& row : table->rows) known |= BankKey(table->Value(row, "ENTRY")) == f[0] && !f[0].empty();
  });
  if (!known) return Reply::AppError(code, "托管银行不存在");
  if (!IsUnit(f[1])) return Reply::AppError(code, "交易单元号不正确");
  bool found = false;
  c.server.WithTable("bankunits", [&](Table* table) {
    if (!table) return;
    auto& rows = table->rows;
    const auto before = rows.size();
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [&](const std::vector<AnsiString>& row) {
                                return table->Value(row, "PARTICIPANT") == t->participant &&
                                       table->Value(row, "UNIT") == f[1] &&
                                       (add || table->Value(row, "BANKKEY") == f[0]);
                              }),
               rows.end());
    found = rows.size() != before;
    if (!add) return;
    std::vector<AnsiString> row(table->columns.size());
    if (table->Column("PARTICIPANT") >= 0) row[table->Column("PARTICIPANT")] = t->participant;
    if (table->Column("BANKKEY") >= 0) row[table->Column("BANKKEY")] = f[0];
    if (table->Column("UNIT") >= 0) row[table->Column("UNIT")] = f[1];
    rows.push_back(std::move(row));
  });
  return add || found ? Reply::Text("") : Reply::AppError(code, "交易单元号不存在");
}

Reply Groups(Call& c) {
  const Trader* t = SessionTrader(c);
  if (!t) return Reply::AppError("E3186", "会话无效");
  std::vector<std::string> out;
  c.server.WithTable("groups", [&](Table* table) {
    if (table)
      for (const auto& row : table->rows)
        if (table->Value(row, "PARTICIPANT") == t->participant)
          out.push_back(table->Value(row, "NAMENO") + "~" + table->Value(row, "NAME"));
  });
  return Reply::Text(Join(out, '^'));
}

// The participant of a group; empty when there is no such group.
std::string GroupParticipant(Exchange& server, const std::string& group) {
  std::string participant;
  server.WithTable("groups", [&](Table* table) {
    if (table)
      for (const auto& row : table->rows)
        if (table->Value(row, "NAMENO") == group) participant = table->Value(row, "PARTICIPANT");
  });
  return participant;
}

Reply Members(Call& c) {
  const Trader* t = SessionTrader(c);
  if (!t) return Reply::AppError("E3187", "会话无效");
  const std::string group = Trim(c.command.substr(std::min<size_t>(4, c.command.size())));
  std::vector<std::string> out;
  if (GroupParticipant(c.server, group) == t->participant)
    c.server.WithTable("groupmembers", [&](Table* table) {
      if (table)
        for (const auto& row : table->rows)
          if (table->Value(row, "NAMENO") == group)
            out.push_back(table->Value(row, "TRADERID") + "~" + table->Value(row, "NAME"));
    });
  return Reply::Text(out.empty() ? "0" : Join(out, '^'));
}

Reply Traders(Call& c) {
  const Trader* t = SessionTrader(c);
  if (!t) return Reply::AppError("E3188", "会话无效");
  std::vector<std::string> out;
  for (const Trader& other : c.server.scenario().traders)
    if (other.participant == t->participant) out.push_back(other.id + "~" + other.name);
  return Reply::Text(Join(out, '^'));
}

Reply ChangeGroup(Call& c, int kind) {
  const std::string code = "E" + std::to_string(kind);
  const Trader* t = SessionTrader(c);
  if (!t) return Reply::AppError(code, "会话无效");
  if (t->type != "X") return Reply::AppError(code, "无权维护群组");
  const std::vector<std::string> f = Split(c.request.msg, '~');
  std::string group, name;
  std::vector<std::string> members;
  if (kind == 1245) {
    if (f.size() != 1) return Reply::AppError(code, "数据个数错误");
    group = f[0];
  } else {
    if (f.size() != (kind == 1243 ? 4u : 5u)) return Reply::AppError(code, "数据个数错误");
    name = Trim(f[0]);
    if (name.empty()) return Reply::AppError(code, "群组名称不能为空");
    if (f[1] != t->participant) return Reply::AppError(code, "债券交易参与人不符");
    members = Split(f[3], '*');
    if (!members.empty() && members.back().empty()) members.pop_back();
    if (members.empty() || members.size() > 100 || std::to_string(members.size()) != f[2])
      return Reply::AppError(code, "群组成员个数错误");
    for (const std::string& m : members) {
      const auto& all = c.server.scenario().traders;
      if (std::none_of(all.begin(), all.end(), [&](const Trader& x) { return x.id == m && x.participant == t->participant; }))
        return Reply::AppError(code, "交易员不存在");
    }
    if (kind == 1244) group = f[4];
  }
  if (kind != 1243 && GroupParticipant(c.server, group) != t->participant) return Reply::AppError(code, "群组不存在");
  bool duplicate = false;
  c.server.WithTable("groups", [&](Table* table) {
    if (!table) return;
    auto& rows = table->rows;
    if (kind == 1243) {
      long long next = 1;
      for (const auto& row : rows) {
        next = std::max(next, std::atoll(table->Value(row, "NAMENO").c_str()) + 1);
        duplicate |= table->Value(row, "PARTICIPANT") == t->participant && table->Value(row, "NAME") == name;
      }
      if (duplicate) return;
      group = std::to_string(next);
      std::vector<AnsiString> row(table->columns.size());
      row[table->Column("NAMENO")] = group;
      row[table->Column("NAME")] = name;
      row[table->Column("PARTICIPANT")] = t->participant;
      rows.push_back(std::move(row));
    } else if (kind == 1244) {
      for (auto& row : rows)
        if (table->Value(row, "NAMENO") == group) row[table->Column("NAME")] = name;
    } else {
      rows.erase(std::remove_if(rows.begin(), rows.end(),
                                [&](const std::vector<AnsiString>& row) { return table->Value(row, "NAMENO") == group; }),
                 rows.end());
    }
  });
  if (duplicate) return Reply::AppError(code, "群组名称已存在");
  c.server.WithTable("groupmembers", [&](Table* table) {
    if (!table) return;
    auto& rows = table->rows;
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [&](const std::vector<AnsiString>& row) { return table->Value(row, "NAMENO") == group; }),
               rows.end());
    for (const std::string& m : members) {
      const Trader* x = nullptr;
      for (const Trader& y : c.server.scenario().traders)
        if (y.id == m) x = &y;
      std::vector<AnsiString> row(table->columns.size());
      row[table->Column("NAMENO")] = group;
      row[table->Column("TRADERID")] = m;
      row[table->Column("NAME")] = x ? x->name : AnsiString();
      rows.push_back(std::move(row));
    }
  });
  return Reply::Text("");
}

const std::vector<std::string> kProductColumns = {
    "PRODUCTID", "PRODUCTNAME", "OPENTIME", "CLOSETIME",  "STATUS",       "UNIT",      "CHGUNIT",  "RFQCHGUNIT",
    "DQUNIT",    "REPOUNIT",    "FLOORRANGE", "CURBRANGE", "NETLIMIT",   "SHORTS",    "SHORTSUSED", "EVALINTERVAL",
    "EVALLIMIT", "EVALDIFF"};

Reply AddProduct(Call& c) {
  const Trader* t = SessionTrader(c);
  if (!t) return Reply::AppError("E1031", "会话无效");
  const AnsiString role = t->role.empty() ? t->type : t->role;
  if (role != "M" && role != "S") return Reply::AppError("E1031", "无权新增产品");
  const std::vector<std::string> f = Split(c.request.msg, '~');
  if (f.size() != kProductColumns.size()) return Reply::AppError("E1031", "数据个数错误");
  if (f[1].empty()) return Reply::AppError("E1031", "产品名称为空");
  if (f[4] != "1" && f[4] != "2" && f[4] != "3") return Reply::AppError("E1031", "产品状态错误");
  if (f[10].empty() || f[10][0] != '%' || f[11].empty() || f[11][0] != '%')
    return Reply::AppError("E1031", "波动限制格式错误");
  // the trading hours as every product row keeps them, hh:mm:ss (the entry sends hhmmss)
  std::vector<std::string> v = f;
  for (const size_t i : {size_t{2}, size_t{3}})
    if (const std::string hours = Trim(v[i]); hours.size() == 6 && SecondsOfDay(hours) >= 0) v[i] = figure::Clock(hours);
  c.server.WithTable("products", [&](Table* table) {
    if (!table) return;
    int code = 30;
    auto taken = [&](int n) {
      return std::any_of(table->rows.begin(), table->rows.end(),
                         [&](const auto& row) { return Trim(table->Value(row, "PRODUCTID")) == std::to_string(n); });
    };
    while (taken(code)) ++code;
    std::vector<AnsiString> row(table->columns.size());
    for (size_t i = 0; i < kProductColumns.size(); ++i) {
      const int col = table->Column(kProductColumns[i]);
      if (col >= 0) row[static_cast<size_t>(col)] = i == 0 ? std::to_string(code) : v[i];
    }
    table->rows.push_back(std::move(row));
  });
  return Reply::Text("");
}

// The fields after the key column of the row whose key is code; false when none.
bool RowAfterKey(Call& c, const std::string& table, const std::string& code, std::string& out) {
  bool found = false;
  c.server.WithTable(table, [&](Table* t) {
    if (!t) return;
    for (const auto& row : t->rows)
      if (!row.empty() && row[0] == code) {
        out = Join(std::vector<std::string>(row.begin() + 1, row.end()), '~');
        found = true;
        return;
      }
  });
  return found;
}

Reply Attributes(Call& c) {
  std::string out;
  RowAfterKey(c, "bondattrs", c.command.substr(std::min<size_t>(4, c.command.size())), out);
  return Reply::Text(out);
}

Reply Voucher(Call& c) {
  const std::vector<std::string> f = Split(c.command.substr(std::min<size_t>(4, c.command.size())), '~');
  if (f.size() < 2 || f[1] != "0") return Reply::AppError("E3191", "请求数据个数错误");
  std::string out;
  if (!RowAfterKey(c, "vouchers", f[0], out)) return Reply::AppError("E3191", "凭证不存在");
  return Reply::Text(f[0] + "~" + out);
}

}  // namespace

void RegisterRefDataMaintenanceCommands(Exchange& server) {
  server.RegisterCommand("3031", Attributes, kQueryServlet);
  server.RegisterCommand("3191", Voucher, kQueryServlet);
  server.RegisterCommand("3193", [](Call& c) { return WatchList(c, false); }, kQueryServlet);
  server.RegisterCommand("3195", [](Call& c) { return WatchList(c, true); }, kQueryServlet);
  server.RegisterCommand("1050", SaveWatchList, kMaintainServlet);
  // The participant after the number and the request text select nothing.
  server.RegisterCommand(
      "3019",
      [](Call& c) {
        Call all{c.server, c.request, c.session, "3019"};
        return ListReply({"3019", kQueryServlet, "products", kProductColumns, {}}, all);
      },
      kQueryServlet);
  server.RegisterCommand("1031", AddProduct, kMaintainServlet);
  server.RegisterCommand("3088", Banks, kQueryServlet);
  server.RegisterCommand("3110", [](Call& c) { return Units(c, true); }, kQueryServlet);
  server.RegisterCommand("3179", [](Call& c) { return Units(c, false); }, kQueryServlet);
  server.RegisterCommand("1230", [](Call& c) { return ChangeUnit(c, true); }, "QuoteServlet");
  server.RegisterCommand("1231", [](Call& c) { return ChangeUnit(c, false); }, "QuoteServlet");
  server.RegisterCommand("3186", Groups, kQueryServlet);
  server.RegisterCommand("3187", Members, kQueryServlet);
  server.RegisterCommand("3188", Traders, kQueryServlet);
  for (int kind : {1243, 1244, 1245})
    server.RegisterCommand(std::to_string(kind), [kind](Call& c) { return ChangeGroup(c, kind); }, kMaintainServlet);
}

}  // namespace exsim
