// exsim: trader administration (see commands.h). The trader list is the scenario's traders
// with the administration columns of the table admintraders (keyed by TRADERID); a trader
// without a row there gets the defaults of the row "*". A password digest set by a change is
// kept in the column CODE; an empty CODE is the digest of the scenario password.
#include <algorithm>

#include "commands.h"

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

// 3076: every scenario trader as an online user; online while a session of his is open.
Reply OnlineUsers(Call& call) {
  const Scenario& s = call.server.scenario();
  const std::vector<Session> sessions = call.server.Sessions();
  std::vector<std::string> records;
  for (const Trader& tr : s.traders) {
    auto open = std::find_if(sessions.begin(), sessions.end(), [&](const Session& x) { return x.user == tr.user; });
    const Participant* firm = s.FindParticipant(tr.participant);
    const bool online = open != sessions.end();
    records.push_back(Join({tr.id, tr.name, online ? "127.0.0.1" : "", online ? "1" : "0",
                            online ? "2024-01-03 09:00:00" : "", tr.type, firm ? firm->name : AnsiString(),
                            online ? open->sid : "OFF" + tr.user},
                           '~'));
  }
  return Reply::Text(Join(records, '^'));
}

// A list query of the rows of a table whose MEMBERID is the participant that follows the
// command number (without a closing "~").
void RegisterParticipantList(Server& server, const std::string& command, const std::string& table,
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

void RegisterAdminCommands(Server& server) {
  server.RegisterCommand("3010", TraderList, "QueryServlet");
  server.RegisterCommand("3076", OnlineUsers, "QueryServlet");
  server.RegisterCommand("1054", ChangeOwnPassword, "QuoteServlet");
  server.RegisterCommand("1043", ChangeTrader, "MaintainServlet");

  RegisterParticipantList(server, "3025", "participantshorts", {"BONDID", "CURRENTSHORTS", "SHORTSUSED"});
  RegisterParticipantList(server, "3026", "participantlimits", {"PRODUCT", "DIF", "DIFUSED"});
  RegisterParticipantList(server, "3027", "traderlimits",
                          {"TRADERID", "NAME", "PRODUCTID", "PRODUCTNAME", "BUYLIMIT", "BUYSUM", "SELLLIMIT",
                           "SELLSUM", "REST", "NETSUM"});
}

}  // namespace exsim
