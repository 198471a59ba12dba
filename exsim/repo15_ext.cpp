// exsim: the tri-party dedicated accounts. The transfers into and out of a firm's dedicated
// account (table sftransfers, 11 fields, DIR "B" in and "S" out, the firm in PARTICIPANT), the
// account filings (sfaccreg, 19 fields) and the collateral holdings (sfacchld, 17 fields):
//   3145 + ID, 3146 + ID: the session's firm's transfers in or out, whatever ID the request
//         names; no count header.
//   1200, 1201: code~qty~account~unit~dir~dedicated account~its unit (seven fields, no closing
//         "~"): the bond one of the security list, the quantity a whole number above 0, the
//         dedicated account one of the firm's (table sfdedicated) with its securities account;
//         the transfer is listed and the holdings of the account change by the quantity.
//   3159 + account + "~", 3160 + account + "~": the firm's filings or holdings, of the account
//         when one is named; no count header.
// And the exchange (3154, table sfexchangequery, 25 fields) and top-up (3156, sfpatchquery, 22
// fields) declarations, page by page: side1~side2~old bond~new bond~status~from~to~; and the
// settlement results (3165, sfsettleresults, 30 fields, RESULT "0000" for a success, BOND_NUM
// "code,qty*"): side1~side2~bond~deal no~from~to~type~ (type "0": every type).
#include <algorithm>

#include "commands.h"
#include "sfqueries.h"

namespace exsim {

namespace {

const std::vector<std::string> kTransferFields = {"DATE",  "TIME",    "ACCOUNTID",    "FIRM",        "BONDID", "BOND",
                                                  "QTY",   "SF_FIRM", "SF_ACCOUNTID", "ACCOUNTNAME", "ORDERNO"};
const std::vector<std::string> kFilingFields = {
    "COMPANYID", "COMPANYNAME", "TZZNAME", "DIR",   "ACCOUNTID", "FIRMID",     "ACCOUNTNAME",    "SPECIALACCOUNTID",
    "SFFIRM",    "SFACCNAME",   "PPCOMPANY", "NAME", "PHONE",     "ADDRESS",    "LEVERLIMIT",     "PAWNEENAME",
    "WTNAME",    "PRODMANAGENAME", "ZCNAME"};
const std::vector<std::string> kHoldingFields = {"COMPANYID", "COMPANYNAME", "ACCOUNTID", "ACCOUNTNAME", "SPECIALACCOUNTID",
                                                 "SFACCNAME", "TZZNAME",     "ZYQCODE",   "ZYQNAME",     "QTY",
                                                 "DJQTY",     "ZYQKEPT",     "ZHEKOULV",  "QJGZ",        "DBJZ",
                                                 "YZYJZ",     "ZYQNAME2"};

const std::vector<std::string> kPatchQueryFields = {
    "NO",         "DATE",      "TIME",       "DIR",    "NEW_BOND",    "NEW_BOND_NAME", "NEW_STOCK_NUM", "NEW_SUM",
    "OLD_RATE",   "HGEND_OLD_DATE", "ZHGSUPPNAME", "ZHGTRADER", "ZHGACCOUNT", "ZHGPBU", "YHGSUPPNAME", "YHGTRADER",
    "YHGACCOUNT", "YHGPBU",    "BASKET",     "STATUS", "OLD_TRADEDATE", "OLD_TRADE_NO"};

std::vector<std::string> ExchangeQueryFields() {
  std::vector<std::string> f = kPatchQueryFields;
  for (const char* c : {"OLD_BOND", "OLD_BOND_NAME", "OLD_STOCK_NUM"}) f.push_back(c);
  return f;
}

Reply Refuse(const std::string& command, const AnsiString& message) { return Reply::AppError("E" + command, message); }

std::string RowOf(const Table& t, const std::vector<AnsiString>& row, const std::vector<std::string>& cols) {
  std::vector<std::string> f;
  for (const auto& c : cols) f.push_back(t.Value(row, c));
  return Join(f, '~');
}

// The rows of the session's firm (column firm) where column has the value (any when empty).
Reply FirmRows(Call& c, const std::string& command, const std::string& table, const std::string& firm,
               const std::string& column, const std::string& value, const std::vector<std::string>& fields) {
  const Trader* me = c.session ? c.session->trader : nullptr;
  if (!me) return Refuse(command, "无此交易员");
  std::vector<std::string> out;
  c.server.WithTable(table, [&](Table* t) {
    if (!t) return;
    for (const auto& row : t->rows)
      if (Trim(t->Value(row, firm)) == me->participant && (value.empty() || Trim(t->Value(row, column)) == value))
        out.push_back(RowOf(*t, row, fields));
  });
  return Reply::Text(Join(out, '^'));
}

// The account argument of 3159 and 3160: the text before the closing "~", trimmed.
std::string AccountArgument(const Call& c) {
  const std::string rest = c.command.substr(std::min<size_t>(c.command.size(), 4));
  return Trim(Split(rest, '~')[0]);
}

const std::vector<AnsiString>* FindSecurity(Server& server, const std::string& code) {
  for (const auto& sec : server.scenario().securities)
    if (!sec.empty() && Trim(sec[0]) == code) return &sec;
  return nullptr;
}

Reply Transfer(Call& c, const std::string& command, const std::string& dir) {
  const Trader* me = c.session ? c.session->trader : nullptr;
  if (!me) return Refuse(command, "无此交易员");
  std::vector<std::string> f = Split(c.request.msg, '~');
  if (f.size() != 7) return Refuse(command, "申报数据个数错误");
  for (auto& v : f) v = Trim(v);
  const std::vector<AnsiString>* bond = FindSecurity(c.server, f[0]);
  if (!bond) return Refuse(command, "证券代码不存在");
  if (f[1].empty() || f[1].size() > 9 || f[1].find_first_not_of("0123456789") != std::string::npos ||
      std::atoll(f[1].c_str()) <= 0)
    return Refuse(command, "数量不正确");
  if (f[4] != dir) return Refuse(command, "方向不正确");
  std::string name;
  bool own = false;
  c.server.WithTable("sfdedicated", [&](Table* t) {
    if (!t) return;
    for (const auto& row : t->rows)
      if (t->Value(row, "PARTICIPANT") == me->participant && t->Value(row, "ACCOUNT") == f[5] &&
          t->Value(row, "UNIT") == f[6] && t->Value(row, "SECACCOUNT") == f[2] && t->Value(row, "SECUNIT") == f[3]) {
        own = true;
        name = t->Value(row, "NAME");
      }
  });
  if (!own) return Refuse(command, "三方回购专用账户不存在");
  const long long qty = std::atoll(f[1].c_str());
  bool held = true;
  c.server.WithTable("sfacchld", [&](Table* t) {
    if (!t) return;
    for (auto& row : t->rows) {
      if (t->Value(row, "SPECIALACCOUNTID") != f[5] || t->Value(row, "ZYQCODE") != f[0]) continue;
      const long long now = std::atoll(t->Value(row, "QTY").c_str()) + (dir == "B" ? qty : -qty);
      if (now < 0) {
        held = false;
        return;
      }
      row[t->Column("QTY")] = std::to_string(now);
      return;
    }
    if (dir == "S") {
      held = false;
      return;
    }
    std::vector<AnsiString> row(t->columns.size());
    auto set = [&](const char* col, const std::string& v) {
      if (int i = t->Column(col); i >= 0) row[i] = v;
    };
    const Participant* p = c.server.scenario().FindParticipant(me->participant);
    set("COMPANYID", me->participant);
    set("COMPANYNAME", p ? p->name : "");
    set("ACCOUNTID", f[2]);
    set("SPECIALACCOUNTID", f[5]);
    set("SFACCNAME", name);
    set("ZYQCODE", f[0]);
    set("ZYQNAME", bond->size() > 1 ? (*bond)[1] : "");
    set("ZYQNAME2", bond->size() > 1 ? (*bond)[1] : "");
    set("QTY", std::to_string(qty));
    set("DJQTY", "0");
    set("ZYQKEPT", bond->size() > 19 ? (*bond)[19] : "");
    t->rows.push_back(row);
  });
  if (!held) return Refuse(command, "专用账户持有数量不足");
  c.server.WithTable("sftransfers", [&](Table* t) {
    if (!t) return;
    long long top = 0;
    for (const auto& row : t->rows) top = std::max(top, std::atoll(t->Value(row, "ORDERNO").c_str()));
    std::vector<AnsiString> row(t->columns.size());
    auto set = [&](const char* col, const std::string& v) {
      if (int i = t->Column(col); i >= 0) row[i] = v;
    };
    set("DATE", "2024-01-03");
    set("TIME", "10:00:00");
    set("ACCOUNTID", f[2]);
    set("FIRM", f[3]);
    set("BONDID", f[0]);
    set("BOND", bond->size() > 1 ? (*bond)[1] : "");
    set("QTY", f[1]);
    set("SF_FIRM", f[6]);
    set("SF_ACCOUNTID", f[5]);
    set("ACCOUNTNAME", name);
    set("ORDERNO", std::to_string(top + 1));
    set("DIR", dir);
    set("PARTICIPANT", me->participant);
    t->rows.push_back(row);
  });
  return Reply::Text("");
}

}  // namespace

void RegisterRepo15Commands(Server& server) {
  static const SidesQuery exchanges = {"3154", "sfexchangequery", ExchangeQueryFields(), 7,
                                       {{2, "OLD_BOND", ""}, {3, "NEW_BOND", ""}, {4, "STATUS", ""}}, 5, 6};
  static const SidesQuery patches = {"3156", "sfpatchquery", kPatchQueryFields, 7,
                                     {{2, "OLD_BOND", ""}, {3, "NEW_BOND", ""}, {4, "STATUS", ""}}, 5, 6};
  static const SidesQuery settlements = {
      "3165", "sfsettleresults",
      {"TYPE",        "EXCENO",      "DATE",       "TIME",        "RATE",         "DATELIMIT",      "HGEND_DATE",
       "HG_FIRSTDATE", "HG_BEGINDATE", "FIRST_SUM", "BQJSLX",      "DQJS_SUM",     "ZHGSUPPNAME",    "ZHGTRADER",
       "ZHGACCOUNT",  "ZHGPBU",      "YHGSUPPNAME", "YHGTRADER",   "YHGACCOUNT",   "YHGPBU",         "ZHGSUM",
       "YHGSUM",      "HG_ACTUAL_DATE", "RESULT",  "MEMO",        "BOND_NUM",     "SETTLE_NO",      "SETTLE_FIRST",
       "SETTLE_END",  "DUP"},
      7, {{2, "BOND", ""}, {3, "EXCENO", "0"}, {6, "TYPE", "0"}}, 4, 5};
  server.RegisterCommand("3165", [](Call& c) { return SidesPage(c, settlements); }, "QueryServlet");
  server.RegisterCommand("3154", [](Call& c) { return SidesPage(c, exchanges); }, "QueryServlet");
  server.RegisterCommand("3156", [](Call& c) { return SidesPage(c, patches); }, "QueryServlet");
  for (const auto& [command, dir] : {std::pair<const char*, const char*>{"3145", "B"}, {"3146", "S"}})
    server.RegisterCommand(
        command,
        [command = std::string(command), dir = std::string(dir)](Call& c) {
          return FirmRows(c, command, "sftransfers", "PARTICIPANT", "DIR", dir, kTransferFields);
        },
        "QueryServlet");
  server.RegisterCommand("1200", [](Call& c) { return Transfer(c, "1200", "B"); }, "QuoteServlet");
  server.RegisterCommand("1201", [](Call& c) { return Transfer(c, "1201", "S"); }, "QuoteServlet");
  server.RegisterCommand(
      "3159",
      [](Call& c) {
        return FirmRows(c, "3159", "sfaccreg", "COMPANYID", "SPECIALACCOUNTID", AccountArgument(c), kFilingFields);
      },
      "QueryServlet");
  server.RegisterCommand(
      "3160",
      [](Call& c) {
        return FirmRows(c, "3160", "sfacchld", "COMPANYID", "SPECIALACCOUNTID", AccountArgument(c), kHoldingFields);
      },
      "QueryServlet");
}

}  // namespace exsim
