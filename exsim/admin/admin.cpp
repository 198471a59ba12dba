// exsim: trader administration (see admin_commands.h). The trader list is the scenario's traders
// with the administration columns of the table admintraders (keyed by TRADERID); a trader
// without a row there gets the defaults of the row "*". A password digest set by a change is
// kept in the column CODE; an empty CODE is the digest of the scenario password. The login
// takes the digest and the status from there (LoginRefusal): a changed password is the only
// one that opens a session, a trader who is not in the normal status ("1") opens none.
#include <algorithm>
#include <cctype>

#include "admin_commands.h"

namespace exsim {
namespace {

const std::vector<std::string> kAdminColumns = {"TRADERID", "STATUS",  "LASTSETTIME", "CERTID",   "CREATETIME",
                                                "ADDRESS",  "TELEPHONE", "EMAIL",    "FAX",      "PCRIGHTS",
                                                "RIGHTS",   "BUYRIGHTS", "SELLRIGHTS", "CODE"};

// The admintraders row of a trader, added from the defaults when missing.
std::vector<AnsiString>& AdminRow(Table& t, const AnsiString& traderId) {
  const int id = t.Column("TRADERID");
  for (auto& row : t.rows)
    if (row[id] == traderId) return row;
  std::vector<AnsiString> row(t.columns.size());
  for (const auto& r : t.rows)
    if (r[id] == "*") row = r;
  row[id] = traderId;
  t.rows.push_back(row);
  return t.rows.back();
}

AnsiString DigestOf(const Trader& trader, const Table& t, const std::vector<AnsiString>& row) {
  const AnsiString& code = t.Value(row, "CODE");
  return code.empty() ? Md5Hex(trader.password) : code;
}

// "3010" + participant: the 18 fields of every trader of the participant.
Reply TraderList(Call& call) {
  if (!call.session || !call.session->trader) return Reply::AppError("E", "会话无效");
  const AnsiString participant = call.command.substr(4);
  if (participant != call.session->trader->participant && !MayNameOtherParticipants(call.session->trader->role))
    return Reply::AppError("E", "无权查询其他债券交易参与人");
  const Scenario& s = call.server.scenario();
  const Participant* firm = s.FindParticipant(participant);
  std::vector<std::string> records;
  call.server.WithTable("admintraders", [&](Table* t) {
    if (!t) return;
    for (const Trader& tr : s.traders) {
      if (tr.participant != participant) continue;
      const auto& row = AdminRow(*t, tr.id);
      auto v = [&](const char* c) { return t->Value(row, c); };
      const AnsiString& name = v("NAME").empty() ? tr.name : v("NAME");
      records.push_back(Join({tr.participant, tr.id, name, tr.type, v("STATUS"), DigestOf(tr, *t, row),
                              v("LASTSETTIME"), v("CERTID"), firm ? firm->name : AnsiString(), v("CREATETIME"),
                              v("ADDRESS"), v("TELEPHONE"), v("EMAIL"), v("FAX"), v("PCRIGHTS"), v("RIGHTS"),
                              v("BUYRIGHTS"), v("SELLRIGHTS")},
                             '~'));
    }
  });
  return Reply::Text(records.empty() ? "0" : Join(records, '^'));
}

// 1054: msg = trader ID~old digest~new digest; the trader the session's own, the old digest
// his current one.
Reply ChangeOwnPassword(Call& call) {
  if (!call.session || !call.session->trader) return Reply::AppError("E", "会话无效");
  auto items = Split(call.request.msg, '~');
  if (items.size() != 3) return Reply::AppError("E", "请求格式错误");
  const Trader& me = *call.session->trader;
  if (items[0] != me.id) return Reply::AppError("E", "只能修改本人的密码");
  if (items[2].size() != 32) return Reply::AppError("E", "新密码格式错误");
  Reply reply = Reply::Text("OK");
  call.server.WithTable("admintraders", [&](Table* t) {
    if (!t) {
      reply = Reply::AppError("E", "数据不存在");
      return;
    }
    auto& row = AdminRow(*t, me.id);
    if (DigestOf(me, *t, row) != items[1]) {
      reply = Reply::AppError("E", "原密码错误");
      return;
    }
    row[t->Column("CODE")] = items[2];
  });
  return reply;
}

// 1043: the 17 fields of a trader; the session's trader of type X, the changed trader another
// one of his participant. The name, contact data, status, digest and rights are kept.
Reply ChangeTrader(Call& call) {
  if (!call.session || !call.session->trader) return Reply::AppError("E", "会话无效");
  const Trader& me = *call.session->trader;
  if (me.type != "X") return Reply::AppError("E", "无权修改交易员");
  auto items = Split(call.request.msg, '~');
  if (items.size() != 17) return Reply::AppError("E", "请求格式错误");
  const Trader* target = nullptr;
  for (const Trader& t : call.server.scenario().traders)
    if (t.id == items[0]) target = &t;
  if (!target || target->participant != me.participant || items[8] != me.participant)
    return Reply::AppError("E", "交易员不属于本债券交易参与人");
  if (target->id == me.id) return Reply::AppError("E", "不能修改自己的信息");
  if (items[5].size() != 32) return Reply::AppError("E", "密码格式错误");
  call.server.WithTable("admintraders", [&](Table* t) {
    if (!t) return;
    auto& row = AdminRow(*t, target->id);
    const std::pair<const char*, size_t> set[] = {{"NAME", 1}, {"RIGHTS", 3}, {"STATUS", 4}, {"CODE", 5},
                                                  {"CERTID", 7}, {"ADDRESS", 10}, {"TELEPHONE", 11},
                                                  {"EMAIL", 12}, {"FAX", 13}, {"PCRIGHTS", 14},
                                                  {"BUYRIGHTS", 15}, {"SELLRIGHTS", 16}};
    for (const auto& [column, at] : set)
      if (t->Column(column) >= 0) row[t->Column(column)] = items[at];
  });
  return Reply::Text("OK");
}

// 3076: every scenario trader as an online user (USER_ID his trader ID, USER_NAME his login
// user name); online while a session of his is open, with the time of that login. The last
// field keys the record: a text of the user's own ("ON" or "OFF" and the user name), never a
// session's ID, which would open that session to whoever reads the list.
Reply OnlineUsers(Call& call) {
  const Scenario& s = call.server.scenario();
  const std::vector<Session> sessions = call.server.Sessions();
  std::vector<std::string> records;
  for (const Trader& tr : s.traders) {
    auto open = std::find_if(sessions.begin(), sessions.end(), [&](const Session& x) { return x.user == tr.user; });
    const Participant* firm = s.FindParticipant(tr.participant);
    const bool online = open != sessions.end();
    records.push_back(Join({tr.id, tr.user, online ? "127.0.0.1" : "", online ? "1" : "0",
                            online ? open->loginTime : AnsiString(), tr.type, firm ? firm->name : AnsiString(),
                            (online ? "ON" : "OFF") + tr.user},
                           '~'));
  }
  return Reply::Text(Join(records, '^'));
}

const Trader* FindTraderById(const Scenario& s, const AnsiString& id) {
  for (const Trader& t : s.traders)
    if (t.id == id) return &t;
  return nullptr;
}

bool IsWholeNumber(const AnsiString& text) {
  return !text.empty() && text.size() <= 9 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "3028" + trader: the ten fields of the trader's limits; the trader one of the session's
// participant.
Reply TraderLimits(Call& call) {
  if (!call.session || !call.session->trader) return Reply::AppError("E", "会话无效");
  const Trader* target = FindTraderById(call.server.scenario(), call.command.substr(4));
  if (!target || target->participant != call.session->trader->participant)
    return Reply::AppError("E", "交易员不属于本债券交易参与人");
  std::vector<std::string> records;
  call.server.ReadTable("traderlimits", [&](const Table* t) {
    if (!t) return;
    for (const auto& row : t->rows) {
      if (t->Value(row, "TRADERID") != target->id) continue;
      std::vector<AnsiString> fields;
      for (const char* c : {"TRADERID", "NAME", "PRODUCTID", "PRODUCTNAME", "BUYLIMIT", "BUYSUM", "SELLLIMIT", "SELLSUM",
                            "REST", "NETSUM"})
        fields.push_back(t->Value(row, c));
      records.push_back(Join(fields, '~'));
    }
  });
  return Reply::Text(Join(records, '^'));
}

// 1060: groups of eight fields (trader, product, buy limit, used, sell limit, used, net limit,
// used) replace the limits of one trader of the session's participant; the session's trader
// of type X. The trader alone and seven empty fields empty his list. The used amounts stay
// the server's.
Reply SaveTraderLimits(Call& call) {
  if (!call.session || !call.session->trader) return Reply::AppError("E", "会话无效");
  const Trader& me = *call.session->trader;
  if (me.type != "X") return Reply::AppError("E", "无权设置限额");
  auto items = Split(call.request.msg, '~');
  if (items.empty() || items.size() % 8 != 0) return Reply::AppError("E", "请求格式错误");
  const Scenario& s = call.server.scenario();
  const Trader* target = FindTraderById(s, items[0]);
  if (!target || target->participant != me.participant) return Reply::AppError("E", "交易员不属于本债券交易参与人");
  const bool empty = items.size() == 8 && std::all_of(items.begin() + 1, items.end(), [](const AnsiString& v) { return v.empty(); });
  std::vector<std::vector<AnsiString>> groups;
  for (size_t g = 0; !empty && g < items.size(); g += 8) {
    std::vector<AnsiString> group(items.begin() + g, items.begin() + g + 8);
    if (group[0] != target->id) return Reply::AppError("E", "请求格式错误");
    auto product = std::find_if(s.products.begin(), s.products.end(), [&](const auto& p) { return p.first == group[1]; });
    if (product == s.products.end()) return Reply::AppError("E", "产品ID不存在");
    for (int at : {2, 4, 6})
      if (!IsWholeNumber(Trim(group[at]))) return Reply::AppError("E", "限额格式错误");
    for (const auto& other : groups)
      if (other[1] == group[1]) return Reply::AppError("E", "产品重复");
    groups.push_back(std::move(group));
  }
  call.server.WithTable("traderlimits", [&](Table* t) {
    if (!t) return;
    std::vector<std::vector<AnsiString>> kept, old;
    for (auto& row : t->rows) (t->Value(row, "TRADERID") == target->id ? old : kept).push_back(row);
    for (const auto& g : groups) {
      std::vector<AnsiString> row(t->columns.size());
      auto set = [&](const char* c, const AnsiString& v) {
        if (t->Column(c) >= 0) row[t->Column(c)] = v;
      };
      for (const auto& o : old)
        if (t->Value(o, "PRODUCTID") == g[1]) row = o;
      set("MEMBERID", target->participant);
      set("TRADERID", target->id);
      set("NAME", target->name);
      set("PRODUCTID", g[1]);
      for (const auto& p : s.products)
        if (p.first == g[1]) set("PRODUCTNAME", p.second);
      set("BUYLIMIT", Trim(g[2]));
      set("SELLLIMIT", Trim(g[4]));
      set("REST", Trim(g[6]));
      for (const char* used : {"BUYSUM", "SELLSUM", "NETSUM"})
        if (t->Value(row, used).empty()) set(used, "0");
      kept.push_back(std::move(row));
    }
    t->rows = std::move(kept);
  });
  return Reply::Text("OK");
}

// The pairs of a save request: groups of three fields (owner, trading unit, account), the
// owner alone with empty fields for none; every pair one of the participant's accounts and
// none twice. An empty error text when they are sound.
std::string ReadPairs(Call& call, const std::vector<AnsiString>& items, size_t emptyCount, const AnsiString& owner,
                      const AnsiString& participant, std::vector<std::pair<AnsiString, AnsiString>>& pairs) {
  if (items.empty() || items[0] != owner) return "请求格式错误";
  if (items.size() == emptyCount &&
      std::all_of(items.begin() + 1, items.end(), [](const AnsiString& v) { return v.empty(); }))
    return "";
  if (items.size() % 3 != 0) return "请求格式错误";
  std::vector<std::pair<AnsiString, AnsiString>> firm;
  call.server.WithTable("firmaccounts", [&](Table* t) {
    if (!t) return;
    for (const auto& row : t->rows)
      if (t->Value(row, "MEMBERID") == participant) firm.emplace_back(t->Value(row, "SEAT_ID"), t->Value(row, "ACCOUNT_ID"));
  });
  for (size_t g = 0; g < items.size(); g += 3) {
    if (items[g] != owner) return "请求格式错误";
    std::pair<AnsiString, AnsiString> pair{items[g + 1], items[g + 2]};
    if (std::find(firm.begin(), firm.end(), pair) == firm.end()) return "账户交易单元不属于本债券交易参与人";
    if (std::find(pairs.begin(), pairs.end(), pair) != pairs.end()) return "账户交易单元重复";
    pairs.push_back(pair);
  }
  return "";
}

// Replaces the rows of table whose column ownerColumn holds owner by the pairs.
void ReplacePairs(Call& call, const std::string& table, const std::string& ownerColumn, const AnsiString& owner,
                  const std::vector<std::pair<AnsiString, AnsiString>>& pairs) {
  call.server.WithTable(table, [&](Table* t) {
    if (!t) return;
    const int column = t->Column(ownerColumn);
    t->rows.erase(std::remove_if(t->rows.begin(), t->rows.end(), [&](const auto& row) { return row[column] == owner; }),
                  t->rows.end());
    for (const auto& [seat, account] : pairs) {
      std::vector<AnsiString> row(t->columns.size());
      row[column] = owner;
      row[t->Column("SEAT")] = seat;
      row[t->Column("ACCOUNT")] = account;
      t->rows.push_back(std::move(row));
    }
  });
}

// "3012" + trader: his pairs, trading unit first; the trader one of the session's participant.
Reply TraderPairs(Call& call) {
  if (!call.session || !call.session->trader) return Reply::AppError("E", "会话无效");
  const Trader* target = FindTraderById(call.server.scenario(), call.command.substr(4));
  if (!target || target->participant != call.session->trader->participant)
    return Reply::AppError("E", "交易员不属于本债券交易参与人");
  std::vector<std::string> records;
  call.server.ReadTable("traderpairs", [&](const Table* t) {
    if (!t) return;
    for (const auto& row : t->rows)
      if (t->Value(row, "TRADERID") == target->id) records.push_back(t->Value(row, "SEAT") + "~" + t->Value(row, "ACCOUNT"));
  });
  return Reply::Text(Join(records, '^'));
}

// 1044: trader~unit~account groups replace the pairs of a trader of the session's participant;
// the session's trader of type X.
Reply SaveTraderPairs(Call& call) {
  if (!call.session || !call.session->trader) return Reply::AppError("E", "会话无效");
  const Trader& me = *call.session->trader;
  if (me.type != "X") return Reply::AppError("E", "无权设置交易员账户");
  auto items = Split(call.request.msg, '~');
  const Trader* target = items.empty() ? nullptr : FindTraderById(call.server.scenario(), items[0]);
  if (!target || target->participant != me.participant) return Reply::AppError("E", "交易员不属于本债券交易参与人");
  std::vector<std::pair<AnsiString, AnsiString>> pairs;
  const std::string refusal = ReadPairs(call, items, 3, target->id, me.participant, pairs);
  if (!refusal.empty()) return Reply::AppError("E", refusal);
  ReplacePairs(call, "traderpairs", "TRADERID", target->id, pairs);
  // the trader's accounts from now on: his next login lists them and his business takes them
  std::vector<std::pair<AnsiString, AnsiString>> accounts;
  for (const auto& [seat, account] : pairs) accounts.emplace_back(account, seat);
  // his default account stays as he set it, held or not: his windows choose none that he lacks
  call.server.State().AssignAccounts(target->id, std::move(accounts));
  return Reply::Text("OK");
}

// "3072" + participant (as the client stores it): the lending pairs, account first.
Reply LendingPairs(Call& call) {
  if (!call.session || !call.session->trader) return Reply::AppError("E", "会话无效");
  const AnsiString participant = Trim(call.command.substr(4));
  if (participant != call.session->trader->participant) return Reply::AppError("E", "无权查询其他债券交易参与人");
  std::vector<std::string> records;
  call.server.ReadTable("lendingpairs", [&](const Table* t) {
    if (!t) return;
    for (const auto& row : t->rows)
      if (t->Value(row, "MEMBERID") == participant) records.push_back(t->Value(row, "ACCOUNT") + "~" + t->Value(row, "SEAT"));
  });
  return Reply::Text(Join(records, '^'));
}

// 1075: participant~unit~account groups replace the participant's lending pairs; the session's
// trader of type X of that participant.
Reply SaveLendingPairs(Call& call) {
  if (!call.session || !call.session->trader) return Reply::AppError("E", "会话无效");
  const Trader& me = *call.session->trader;
  if (me.type != "X") return Reply::AppError("E", "无权设置融出账户");
  auto items = Split(call.request.msg, '~');
  if (items.empty() || Trim(items[0]) != me.participant) return Reply::AppError("E", "无权设置其他债券交易参与人");
  std::vector<std::pair<AnsiString, AnsiString>> pairs;
  const std::string refusal = ReadPairs(call, items, 4, items[0], me.participant, pairs);
  if (!refusal.empty()) return Reply::AppError("E", refusal);
  ReplacePairs(call, "lendingpairs", "MEMBERID", me.participant, pairs);
  return Reply::Text("OK");
}

bool RoleXOrS(const Trader& t) {
  const AnsiString& role = t.role.empty() ? t.type : t.role;
  return role == "X" || role == "S";
}

// "3036" + participant: the participant's trading units, once each.
Reply TradingUnits(Call& call) {
  if (!call.session || !call.session->trader) return Reply::AppError("E", "会话无效");
  const AnsiString participant = call.command.substr(4);
  if (participant != call.session->trader->participant) return Reply::AppError("E", "无权查询其他债券交易参与人");
  return Reply::Text(Join(FirmUnits(call.server, participant), '^'));
}

// Two digests of hexadecimal digits alike in either case.
bool SameDigest(const AnsiString& a, const AnsiString& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}

}  // namespace

AnsiString LoginRefusal(Exchange& server, const Trader& trader, const AnsiString& digest) {
  AnsiString refusal;
  server.WithTable("admintraders", [&](Table* t) {
    if (!t) {
      if (!SameDigest(digest, Md5Hex(trader.password))) refusal = "用户名或口令错误!";
      return;
    }
    const auto& row = AdminRow(*t, trader.id);
    if (!SameDigest(digest, DigestOf(trader, *t, row))) refusal = "用户名或口令错误!";
    else if (const AnsiString status = Trim(t->Value(row, "STATUS")); !status.empty() && status != "1")
      refusal = "交易员已暂停或注销,不能登录!";
  });
  return refusal;
}

namespace {

// 1037: participant~unit~account~market-maker flag adds a non-market-maker pair to the
// session's participant; roles X and S.
Reply AddFirmAccount(Call& call) {
  if (!call.session || !call.session->trader) return Reply::AppError("E", "会话无效");
  const Trader& me = *call.session->trader;
  if (!RoleXOrS(me)) return Reply::AppError("E", "无权新增账户");
  auto items = Split(call.request.msg, '~');
  if (items.size() != 4) return Reply::AppError("E", "请求格式错误");
  if (Trim(items[0]) != me.participant) return Reply::AppError("E", "无权设置其他债券交易参与人");
  if (items[3] == "M") return Reply::AppError("E", "不能新增做市账户");
  if (items[1].empty() || items[2].size() != 10) return Reply::AppError("E", "账户或交易单元格式错误");
  Reply reply = Reply::Text("OK");
  call.server.WithTable("firmaccounts", [&](Table* t) {
    if (!t) return;
    for (const auto& row : t->rows)
      if (t->Value(row, "MEMBERID") == me.participant && t->Value(row, "SEAT_ID") == items[1] &&
          t->Value(row, "ACCOUNT_ID") == items[2]) {
        reply = Reply::AppError("E", "账户交易单元已存在");
        return;
      }
    std::vector<AnsiString> row(t->columns.size());
    row[t->Column("MEMBERID")] = me.participant;
    row[t->Column("SEAT_ID")] = items[1];
    row[t->Column("ACCOUNT_ID")] = items[2];
    row[t->Column("MARKET_MAKER")] = "N";
    t->rows.push_back(std::move(row));
  });
  return reply;
}

// 1039: participant~unit~account~flag removes a pair of the session's participant; roles X
// and S; market-maker pairs stay.
Reply DeleteFirmAccount(Call& call) {
  if (!call.session || !call.session->trader) return Reply::AppError("E", "会话无效");
  const Trader& me = *call.session->trader;
  if (!RoleXOrS(me)) return Reply::AppError("E", "无权删除账户");
  auto items = Split(call.request.msg, '~');
  if (items.size() != 4) return Reply::AppError("E", "请求格式错误");
  if (Trim(items[0]) != me.participant) return Reply::AppError("E", "无权设置其他债券交易参与人");
  Reply reply = Reply::AppError("E", "账户交易单元不存在");
  call.server.WithTable("firmaccounts", [&](Table* t) {
    if (!t) return;
    for (auto it = t->rows.begin(); it != t->rows.end(); ++it)
      if (t->Value(*it, "MEMBERID") == me.participant && t->Value(*it, "SEAT_ID") == items[1] &&
          t->Value(*it, "ACCOUNT_ID") == items[2]) {
        if (t->Value(*it, "MARKET_MAKER") == "M") {
          reply = Reply::AppError("E", "做市账户不可删除");
          return;
        }
        t->rows.erase(it);
        reply = Reply::Text("OK");
        return;
      }
  });
  return reply;
}

// The reply's ID is the table's COMPANYID.
const std::vector<std::string> kParticipantColumns = {"COMPANYID", "MEMBERCODE", "NAME",    "CABBR",   "EABBR",
                                                       "STATUS",    "MARKETMAKER", "LINKER", "TELEPHONE", "FAX",
                                                       "ADDRESS",   "MANAGER",    "ZIPCODE", "EMAIL",   "UNKNOWN",
                                                       "FOUNDATION"};

// "3009" + participant: the 16 fields of the session's own participant.
Reply ParticipantData(Call& call) {
  if (!call.session || !call.session->trader) return Reply::AppError("E", "会话无效");
  const AnsiString participant = call.command.substr(4);
  if (participant != call.session->trader->participant) return Reply::AppError("E", "无权查询其他债券交易参与人");
  std::vector<std::string> records;
  call.server.ReadTable("participantinfo", [&](const Table* t) {
    if (!t) return;
    for (const auto& row : t->rows) {
      if (t->Value(row, "COMPANYID") != participant) continue;
      std::vector<AnsiString> fields;
      for (const auto& c : kParticipantColumns) fields.push_back(t->Value(row, c));
      records.push_back(Join(fields, '~'));
    }
  });
  return Reply::Text(Join(records, '^'));
}

// 1030: the 15 fields of the participant's data (ID, NAME, CABBR of 10 bytes, EABBR, STATUS,
// MARKETMAKER, LINKER, EMAIL, MEMBERCODE, FAX, TELEPHONE, MANAGER, ADDRESS, ZIPCODE,
// FOUNDATION); the session's own participant, roles X and S; only the contact data changes.
Reply ChangeParticipant(Call& call) {
  if (!call.session || !call.session->trader) return Reply::AppError("E", "会话无效");
  const Trader& me = *call.session->trader;
  if (!RoleXOrS(me)) return Reply::AppError("E", "无权修改债券交易参与人信息");
  auto items = Split(call.request.msg, '~');
  if (items.size() != 15) return Reply::AppError("E", "请求格式错误");
  if (items[0] != me.participant) return Reply::AppError("E", "无权修改其他债券交易参与人");
  if (items[2].size() != 10) return Reply::AppError("E", "简称格式错误");
  Reply reply = Reply::AppError("E", "债券交易参与人不存在");
  call.server.WithTable("participantinfo", [&](Table* t) {
    if (!t) return;
    for (auto& row : t->rows)
      if (t->Value(row, "COMPANYID") == me.participant) {
        const std::pair<const char*, size_t> set[] = {{"LINKER", 6},    {"EMAIL", 7},   {"FAX", 9}, {"TELEPHONE", 10},
                                                      {"MANAGER", 11}, {"ADDRESS", 12}, {"ZIPCODE", 13}};
        for (const auto& [column, at] : set)
          if (t->Column(column) >= 0) row[t->Column(column)] = items[at];
        reply = Reply::Text("OK");
      }
  });
  return reply;
}

// A list query of the rows of a table whose MEMBERID is the participant that follows the
// command number (without a closing "~").
void RegisterParticipantList(Exchange& server, const std::string& command, const std::string& table,
                             std::vector<std::string> reply) {
  QuerySpec spec;
  spec.command = command;
  spec.path = "QueryServlet";
  spec.table = table;
  spec.reply = std::move(reply);
  spec.fields = {{RequestField::Participant, "MEMBERID"}};
  server.RegisterCommand(command, [spec](Call& call) {
    call.command += "~";
    return ListReply(spec, call);
  }, spec.path);
}

}  // namespace

void RegisterAdminCommands(Exchange& server) {
  server.RegisterCommand("3010", TraderList, "QueryServlet");
  server.RegisterQuery("3076", OnlineUsers, "QueryServlet");
  server.RegisterCommand("1054", ChangeOwnPassword, "QuoteServlet");
  server.RegisterCommand("1043", ChangeTrader, "MaintainServlet");
  server.RegisterQuery("3028", TraderLimits, "QueryServlet");
  server.RegisterCommand("1060", SaveTraderLimits, "MaintainServlet");
  server.RegisterQuery("3012", TraderPairs, "QueryServlet");
  server.RegisterCommand("1044", SaveTraderPairs, "MaintainServlet");
  server.RegisterQuery("3072", LendingPairs, "QueryServlet");
  server.RegisterCommand("1075", SaveLendingPairs, "MaintainServlet");
  server.RegisterQuery("3036", TradingUnits, "QueryServlet");
  server.RegisterQuery("3009", ParticipantData, "QueryServlet");
  server.RegisterCommand("1030", ChangeParticipant, "MaintainServlet");
  RegisterParticipantList(server, "3023", "marketbonds", {"SEQNO", "COMPANYID", "BONDID", "STARTTIME", "ENDTIME", "STATUS", "TIME_INT"});
  server.RegisterCommand("1037", AddFirmAccount, "MaintainServlet");
  server.RegisterCommand("1039", DeleteFirmAccount, "MaintainServlet");
  RegisterParticipantList(server, "3011", "firmaccounts", {"ACCOUNT_ID", "SEAT_ID", "MARKET_MAKER", "MEMBERID"});

  RegisterParticipantList(server, "3025", "participantshorts", {"BONDID", "CURRENTSHORTS", "SHORTSUSED"});
  RegisterParticipantList(server, "3026", "participantlimits", {"PRODUCT", "DIF", "DIFUSED"});
  RegisterParticipantList(server, "3027", "traderlimits",
                          {"TRADERID", "NAME", "PRODUCTID", "PRODUCTNAME", "BUYLIMIT", "BUYSUM", "SELLLIMIT",
                           "SELLSUM", "REST", "NETSUM"});
}

}  // namespace exsim
