// exsim: the tri-party dedicated accounts. The transfers into and out of a firm's dedicated
// account (table sftransfers, 11 fields, DIR "B" in and "S" out, the firm in PARTICIPANT), the
// account filings (sfaccreg, 19 fields) and the collateral holdings (17 fields, derived from the
// book: triparty_holdings.cpp):
//   3145 + ID, 3146 + ID: the session's firm's transfers in or out, whatever ID the request
//         names; no count header.
//   1200, 1201: code~qty~account~unit~dir~dedicated account~its unit (seven fields, no closing
//         "~"): the bond one of the security list, the quantity a whole number above 0, the
//         dedicated account one of the firm's (table sfdedicated) with its securities account;
//         the transfer is listed and the holdings of the account change by the quantity; out
//         goes no more than the account holds unpledged.
//   3159 + account + "~", 3160 + account + "~": the firm's filings or holdings, of the account
//         when one is named; no count header.
// And the exchange (3154, table sfexchangequery, 25 fields) and top-up (3156, sfpatchquery, 22
// fields) declarations, page by page: side1~side2~old bond~new bond~status~from~to~; and the
// settlement results (3165, sfsettleresults, 30 fields, RESULT "0000" for a success, BOND_NUM
// "code,qty*"): side1~side2~bond~deal no~from~to~type~ (type "0": every type).
// And the open contracts and the collateral declared on them (table sfcontracts: one row per
// contract, B_COMPANYID and S_COMPANYID the repo and the reverse-repo side's firms, OPS the
// operation codes it is open for, every one when empty; a confirmed tri-party declaration adds
// its contract there):
//   3147 + page~rows~side~side~~operation~status: the session's firm's contracts, DIR "B" where
//         the firm is the repo side; operation "0" (the hub, every argument closed by "~") takes
//         every contract of the status with the named firm on the other side, 39 fields ending
//         OLDMEMO~OPERATE_TYPE~NUME; any other operation the contracts open for it, 37 fields.
//         Count header. The login's due-today reminder (operation "0", status "D", both sides
//         empty) is answered so too: the firm's open contracts due on the run's day, to a type
//         whose menu shows the tri-party repos due (none to another). Ended
//         contracts (STATE, contracts.h) are listed nowhere.
//   3153: the firm's own collateral exchanges (table sfexchanges, 27 fields), no header.
//   1189: the exchange (17 fields), a family of the business state (state.h): a "J" add (25
//         fields) to the counterparty firm's traders, answered by itself by a scenario
//         counterparty, pushed again at login while it waits.
//   1190 SB_NO~, 1191 unit~account~request~dir~~date~deal~~, 1192 request~: withdrawal,
//         confirmation, rejection of a waiting exchange; each pushes "J~D~" + its number. A
//         confirmed exchange takes the outgoing quantity out of the contract's pledged bonds
//         and pledges the incoming one. The exchange query lists the exchanges of the days
//         before (sfexchangequery) and those of sfexchanges as they stand.
//   1193: the top-up (15 fields), listed in 3156.
#include <algorithm>
#include <map>
#include <optional>

#include "repo_commands.h"
#include "contracts.h"
#include "figures.h"
#include "posttrade.h"
#include "sfqueries.h"
#include "state.h"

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

const std::vector<AnsiString>* FindSecurity(Exchange& server, const std::string& code) {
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
  // Out of the account goes only what it holds and has not pledged.
  if (dir == "S") {
    long long free = 0;
    for (const DedicatedHolding& h : DedicatedHoldings(c.server.State()))
      if (h.account == f[5] && h.bond == f[0]) free = h.held - h.pledged;
    if (free < qty) return Refuse(command, "专用账户持有数量不足");
  }
  c.server.WithTable("sftransfers", [&](Table* t) {
    if (!t) return;
    long long top = 0;
    for (const auto& row : t->rows) top = std::max(top, std::atoll(t->Value(row, "ORDERNO").c_str()));
    std::vector<AnsiString> row(t->columns.size());
    auto set = [&](const char* col, const std::string& v) {
      if (int i = t->Column(col); i >= 0) row[i] = v;
    };
    set("DATE", c.server.Clock().TodayIso());
    set("TIME", c.server.Clock().NowIso().substr(11));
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

// The open contracts: the 36 fields both readers share, in reply order.
const std::vector<std::string> kContractFields = {
    "EXEC_DATE",   "EXEC_NO",   "DIR",        "HG_RATE",     "MATURITY_DATE", "END_DATE",   "HG_TERM",
    "TAKE_DATE",   "HG_CHENGJIAO", "SETTLE_AMOUNT", "INTEREST", "B_COMPANYID", "B_COMPANY",  "B_TRADER",
    "B_ACCOUNTID", "B_FIRMID",  "B_NAME",     "B_INVESTOR",  "B_PRODUCTOR",   "B_LIMIT",    "S_COMPANYID",
    "S_COMPANY",   "S_TRADER",  "S_ACCOUNTID", "S_FIRMID",   "S_NAME",        "S_INVESTOR", "S_PRODUCTOR",
    "S_LIMIT",     "USER_NAME", "ZHGSETTLE",  "CODE",        "BASKET",        "ALLVALUE",   "INFO",
    "MATURE_STATUS"};

const std::vector<std::string> kOwnExchangeFields = {
    "SB_NO",       "SB_DATE",  "DIR",        "NBOND_ID",   "NBOND_NAME", "NBOND_NUM",  "NDEAL_AMOUNT",
    "HG_TERM",     "HG_RATE",  "MATURITY_DATE", "SETTLE_DATE", "OTAKE_DATE", "B_COMPANY", "B_TRADER",
    "B_ACCOUNTID", "B_FIRMID", "S_COMPANY",  "S_TRADER",   "S_ACCOUNTID", "S_FIRMID",  "BASKET",
    "SB_STATUS",   "OEXEC_DATE", "OEXEC_NO", "OBOND_ID",   "OBOND_NAME", "OBOND_NUM"};

const char* const kContractTable = "sfcontracts";
const char kExchangeFamily[] = "triparty-exchange";

const Trader* TraderOf(Exchange& server, const AnsiString& id) { return server.State().TraderById(id); }


// The items of a request text after its command number.
std::vector<std::string> Items(const Call& c) {
  std::vector<std::string> items = Split(c.command.substr(std::min<size_t>(c.command.size(), 4)), '~');
  for (auto& i : items) i = Trim(i);
  return items;
}

std::string ItemAt(const std::vector<std::string>& items, size_t i) { return i < items.size() ? items[i] : ""; }

Reply Contracts(Call& c) {
  const std::vector<std::string> items = Items(c);
  const std::string side = ItemAt(items, 2), op = ItemAt(items, 5), status = ItemAt(items, 6);
  const Trader* me = c.session ? c.session->trader : nullptr;
  if (!me) return Refuse("3147", "无此交易员");
  // the login's due-today reminder only to a trader whose menu shows the tri-party repos due
  if (op == "0" && status == "D" && side.empty() && ItemAt(items, 3).empty() &&
      !MenuShows(c.server.scenario(), "SFHGMATURITY", me->type))
    return Reply::Text(Pad10(0));
  const long page = std::max(1L, std::strtol(ItemAt(items, 0).c_str(), nullptr, 10));
  const long rows = std::max(1L, std::strtol(ItemAt(items, 1).c_str(), nullptr, 10));
  std::vector<std::string> out;
  contracts::Mature(c.server);
  c.server.WithTable(kContractTable, [&](Table* t) {
    if (!t) return;
    for (const auto& row : t->rows) {
      const std::string repo = Trim(t->Value(row, "B_COMPANYID")), reverse = Trim(t->Value(row, "S_COMPANYID"));
      if (repo != me->participant && reverse != me->participant) continue;
      if (!contracts::IsOpen(contracts::TriParty(), *t, row)) continue;
      const std::string other = repo == me->participant ? reverse : repo;
      if (!status.empty() && Trim(t->Value(row, "MATURE_STATUS")) != status) continue;
      if (op == "0") {
        if (!side.empty() && side != other) continue;
      } else if (!ContractOpenFor(t->Value(row, "OPS"), op)) {
        continue;
      }
      std::vector<std::string> f;
      for (const auto& col : kContractFields)
        f.push_back(col == "DIR" ? std::string(repo == me->participant ? "B" : "S") : std::string(t->Value(row, col)));
      if (op == "0") f.push_back(t->Value(row, "OLDMEMO"));
      f.push_back(t->Value(row, "OPERATE_TYPE"));
      if (op == "0") f.push_back(std::to_string(out.size() + 1));
      out.push_back(Join(f, '~'));
    }
  });
  std::vector<std::string> shown;
  for (size_t i = static_cast<size_t>((page - 1) * rows); i < out.size() && shown.size() < static_cast<size_t>(rows); ++i)
    shown.push_back(out[i]);
  return Reply::Text(Pad10(static_cast<long long>(out.size())) + Join(shown, '^'));
}

// The contract of a deal number on which the session's firm is a side and that is open for op.
bool FindContract(Exchange& server, const Trader& me, const std::string& execNo, const std::string& op,
                  std::map<std::string, std::string>& contract) {
  bool found = false;
  server.WithTable(kContractTable, [&](Table* t) {
    if (!t) return;
    for (const auto& row : t->rows) {
      if (!contracts::SameNumber(t->Value(row, "EXEC_NO"), execNo) || !contracts::IsOpen(contracts::TriParty(), *t, row))
        continue;
      if (t->Value(row, "B_COMPANYID") != me.participant && t->Value(row, "S_COMPANYID") != me.participant) continue;
      if (!ContractOpenFor(t->Value(row, "OPS"), op)) continue;
      for (const auto& col : t->columns) contract[col] = Trim(t->Value(row, col));
      found = true;
    }
  });
  return found;
}

bool InBaskets(const std::vector<AnsiString>& bond, const std::string& baskets) {
  const std::string basket = bond.size() > 19 ? Trim(bond[19]) : "";
  if (basket.empty()) return false;
  for (const auto& code : Split(baskets, ','))
    if (Trim(code) == basket) return true;
  return false;
}

bool OwnAccount(Exchange& server, const Trader& me, const std::string& account) {
  return server.State().OwnAccount(me, account);
}

std::string Dashed(const std::string& yyyymmdd) {
  return yyyymmdd.size() == 8 ? yyyymmdd.substr(0, 4) + "-" + yyyymmdd.substr(4, 2) + "-" + yyyymmdd.substr(6, 2)
                              : yyyymmdd;
}

// The checks the exchange and the top-up share: the contract, the counterparty trader on its
// other side, the own account and the new bond in the contract's baskets.
Reply CheckCollateral(Call& c, const std::string& command, const std::vector<std::string>& f, const std::string& op,
                      std::map<std::string, std::string>& contract, const Trader*& other) {
  const Trader* me = c.session ? c.session->trader : nullptr;
  if (!me) return Refuse(command, "无此交易员");
  if (!FindContract(c.server, *me, f[2], op, contract)) {
    const AnsiString ended = contracts::Refusal(c.server, contracts::TriParty(), f[2]);
    return Refuse(command, ended.empty() || ended == "合约不存在" ? AnsiString("合约不存在或不可申报") : ended);
  }
  const bool repo = contract["B_COMPANYID"] == me->participant;
  other = TraderOf(c.server, f[4]);
  if (!other || other->participant != (repo ? contract["S_COMPANYID"] : contract["B_COMPANYID"]))
    return Refuse(command, "对手方交易员不存在");
  if (!OwnAccount(c.server, *me, f[6])) return Refuse(command, "证券账户不属于本机构");
  const std::vector<AnsiString>* bond = FindSecurity(c.server, f[0]);
  if (!bond) return Refuse(command, "证券代码不存在");
  if (!InBaskets(*bond, contract["BASKET"])) return Refuse(command, "质押券不在合约篮子中");
  if (f[11].empty() || f[11].find_first_not_of("0123456789") != std::string::npos)
    return Refuse(command, "数量不正确");
  return Reply::Text("");
}

void AddRow(Table* t, const std::map<std::string, std::string>& values) {
  std::vector<AnsiString> row(t->columns.size());
  for (const auto& [col, v] : values)
    if (int i = t->Column(col); i >= 0) row[i] = v;
  t->rows.push_back(row);
}

Reply CollateralExchange(Call& c) {
  std::vector<std::string> f = Split(c.request.msg, '~');
  if (f.size() != 17) return Refuse("1189", "申报数据个数错误");
  for (auto& v : f) v = Trim(v);
  std::map<std::string, std::string> k;
  const Trader* other = nullptr;
  Reply checked = CheckCollateral(c, "1189", f, "4", k, other);
  if (!checked.text.empty()) return checked;
  const std::vector<AnsiString>* old = FindSecurity(c.server, f[13]);
  if (!old) return Refuse("1189", "换出质押券代码不存在");
  if (f[14].empty() || f[14].find_first_not_of("0123456789") != std::string::npos || std::atoll(f[14].c_str()) <= 0)
    return Refuse("1189", "换出数量不正确");
  // what goes out is of what the contract pledges
  long long pledged = -1;
  for (const std::string& item : Split(k["INFO"], '*'))
    if (const std::vector<std::string> v = Split(item, '`'); v.size() > 1 && Trim(v[0]) == f[13])
      pledged = std::max(pledged, 0LL) + std::atoll(Trim(v[1]).c_str());
  if (pledged < 0) return Refuse("1189", "换出质押券不是合约的质押券");
  if (f[14].size() > 15 || std::atoll(f[14].c_str()) > pledged) return Refuse("1189", "换出数量超过质押数量");
  const Trader& me = *c.session->trader;
  const bool repo = k["B_COMPANYID"] == me.participant;
  const std::vector<AnsiString>* bond = FindSecurity(c.server, f[0]);
  BusinessState& s = c.server.State();
  Record row;
  const std::map<std::string, std::string> values = {
      {"SB_DATE", s.Clock().NowIso()},    {"DIR", repo ? "B" : "S"},      {"NBOND_ID", f[0]},
      {"NBOND_NAME", (*bond)[1]},         {"NBOND_NUM", f[11]},           {"NDEAL_AMOUNT", k["HG_CHENGJIAO"]},
      {"HG_TERM", k["HG_TERM"]},          {"HG_RATE", k["HG_RATE"]},      {"MATURITY_DATE", k["MATURITY_DATE"]},
      {"SETTLE_DATE", k["END_DATE"]},     {"OTAKE_DATE", k["TAKE_DATE"]}, {"BASKET", k["BASKET"]},
      {"OEXEC_DATE", k["EXEC_DATE"]},     {"OEXEC_NO", k["EXEC_NO"]},     {"OBOND_ID", f[13]},
      {"OBOND_NAME", (*old)[1]},          {"OBOND_NUM", f[14]},           {"PARTICIPANT", me.participant},
      {"COUNTER", other->participant},    {"TRADER", me.id},              {"COUNTER_TRADER", other->id},
      {"INTEREST", k["INTEREST"]},        {"SETTLE_AMOUNT", k["SETTLE_AMOUNT"]}, {"MEMO", f[10]},
      {"ALLVALUE", k["ALLVALUE"]},        {"SUPPNAME", s.ParticipantName(me.participant)}};
  for (const auto& [col, v] : values) row[col] = v;
  for (const char* side : {"COMPANY", "TRADER", "ACCOUNTID", "FIRMID"})
    for (const char* p : {"B_", "S_"}) row[std::string(p) + side] = k[std::string(p) + side];
  try {
    s.Declare(kExchangeFamily, row);
  } catch (const std::exception&) {
    return Refuse("1189", "申报不可用");
  }
  return Reply::Text("");
}

// The counterparty's inbox row of an exchange: its own direction, account and unit on the
// contract.
AnsiString ExchangeInboxRecord(BusinessState&, const Record& d) {
  const bool repo = d.Get("DIR") == "B";
  const std::string them = repo ? "S_" : "B_";
  return Join({repo ? "S" : "B", d["HG_RATE"], d["HG_TERM"], d["TRADER"], d["SUPPNAME"], d["OEXEC_DATE"],
               d["MATURITY_DATE"], d["SETTLE_DATE"], d["OTAKE_DATE"], d["NBOND_ID"], d["NBOND_NUM"],
               d["NDEAL_AMOUNT"], d["INTEREST"], d["SETTLE_AMOUNT"], d["BASKET"], d["MEMO"], d["OEXEC_DATE"],
               d["OEXEC_NO"], d[them + "ACCOUNTID"], d[them + "FIRMID"], d["OBOND_ID"], d["OBOND_NUM"],
               d["ALLVALUE"], d["SB_NO"], d["SB_NO"]},
              '~');
}

// A confirmed exchange: the outgoing quantity leaves the contract's pledged bonds (items
// code`quantity`account`value*), the incoming quantity is pledged on the repo side's account,
// each item at its guarantee value and the contract's total their sum; the contract shows the
// exchange as its operation (换券).
void ExchangeConcluded(BusinessState& s, const Record& d, const Trader&) {
  std::optional<std::pair<AnsiString, AnsiString>> pledge;  // the contract's items and repo account
  s.WithTable(kContractTable, [&](Table& t) {
    for (auto& row : t.rows)
      if (contracts::SameNumber(t.Value(row, "EXEC_NO"), d.Get("OEXEC_NO")) && contracts::IsOpen(contracts::TriParty(), t, row)) {
        pledge.emplace(t.Value(row, "INFO"), t.Value(row, "B_ACCOUNTID"));
        return;
      }
  });
  if (!pledge) return;
  long long out = std::atoll(d.Get("OBOND_NUM").c_str());
  std::string items;
  for (const std::string& item : Split(pledge->first, '*')) {
    if (Trim(item).empty()) continue;
    std::vector<std::string> v = Split(item, '`');
    v.resize(4);
    if (Trim(v[0]) == d.Get("OBOND_ID") && out > 0) {
      const long long held = std::atoll(Trim(v[1]).c_str()), taken = std::min(held, out);
      out -= taken;
      if (held == taken) continue;
      v[1] = std::to_string(held - taken);
    }
    items += Join(v, '`') + "*";
  }
  items += d.Get("NBOND_ID") + "`" + d.Get("NBOND_NUM") + "`" + pledge->second + "``*";
  double total = 0;
  const AnsiString valued = ValuedCollateral(s, items, total);
  s.WithTable(kContractTable, [&](Table& t) {
    for (auto& row : t.rows) {
      if (!contracts::SameNumber(t.Value(row, "EXEC_NO"), d.Get("OEXEC_NO")) || !contracts::IsOpen(contracts::TriParty(), t, row))
        continue;
      for (const auto& [column, value] : {std::pair<const char*, AnsiString>{"INFO", valued},
                                          {"ALLVALUE", figure::Yuan(total)}, {"OPERATE_TYPE", "4"}})
        if (const int c = t.Column(column); c >= 0) row[static_cast<size_t>(c)] = value;
    }
  });
}

// Withdrawal (by the declaring firm), confirmation and rejection (by the counterparty firm) of
// a waiting exchange.
Reply AnswerExchange(Call& c, const std::string& command) {
  const Trader* me = c.session ? c.session->trader : nullptr;
  if (!me) return Refuse(command, "无此交易员");
  std::vector<std::string> f = Split(c.request.msg, '~');
  for (auto& v : f) v = Trim(v);
  BusinessState& s = c.server.State();
  AnsiString failure;
  if (command == "1190") {
    failure = s.Withdraw(kExchangeFamily, ItemAt(f, 0), *me);
  } else if (command == "1191") {
    if (f.size() != 9) return Refuse(command, "申报数据个数错误");
    if (!OwnAccount(c.server, *me, ItemAt(f, 1))) return Refuse(command, "证券账户不属于本机构");
    // a contract another declaration has ended takes no confirmation
    if (const std::optional<Record> d = s.Find(kExchangeFamily, ItemAt(f, 2)))
      if (const AnsiString ended = contracts::Refusal(c.server, contracts::TriParty(), d->Get("OEXEC_NO"), {},
                                                                 contracts::Act::Confirming); !ended.empty())
        return Refuse(command, ended);
    failure = s.Answer(kExchangeFamily, ItemAt(f, 2), *me, true);
  } else {
    failure = s.Answer(kExchangeFamily, ItemAt(f, 0), *me, false);
  }
  return failure.empty() ? Reply::Text("") : Refuse(command, failure);
}

void AddExchangeFamily(BusinessState& state) {
  DeclarationFamily f;
  f.name = kExchangeFamily;
  f.table = "sfexchanges";
  f.number = "SB_NO";
  f.status = "SB_STATUS";
  f.declarer = "TRADER";
  f.answerer = "COUNTER_TRADER";
  f.firmWide = true;
  f.inbox = 'J';
  f.firstNumber = 60101;
  f.inboxRecord = ExchangeInboxRecord;
  f.concluded = ExchangeConcluded;
  state.AddFamily(std::move(f));
}

// The exchange query's row of a declaration of sfexchanges.
Record ExchangeAsQueried(const Record& d) {
  const bool repo = d.Get("DIR") == "B";
  const AnsiString when = d.Get("SB_DATE");
  Record q;
  const std::map<std::string, AnsiString> values = {
      {"NO", d.Get("SB_NO")},          {"DATE", when.substr(0, 10)},
      {"TIME", when.size() > 11 ? when.substr(11) : AnsiString()}, {"DIR", d.Get("DIR")},
      {"NEW_BOND", d["NBOND_ID"]},     {"NEW_BOND_NAME", d["NBOND_NAME"]}, {"NEW_STOCK_NUM", d["NBOND_NUM"]},
      {"NEW_SUM", d["NDEAL_AMOUNT"]},  {"OLD_RATE", d["HG_RATE"]},         {"HGEND_OLD_DATE", d["MATURITY_DATE"]},
      {"ZHGSUPPNAME", d["B_COMPANY"]}, {"ZHGTRADER", d["B_TRADER"]},       {"ZHGACCOUNT", d["B_ACCOUNTID"]},
      {"ZHGPBU", d["B_FIRMID"]},       {"YHGSUPPNAME", d["S_COMPANY"]},    {"YHGTRADER", d["S_TRADER"]},
      {"YHGACCOUNT", d["S_ACCOUNTID"]}, {"YHGPBU", d["S_FIRMID"]},         {"BASKET", d["BASKET"]},
      {"STATUS", d.Get("SB_STATUS")},  {"OLD_TRADEDATE", d["OEXEC_DATE"]}, {"OLD_TRADE_NO", d["OEXEC_NO"]},
      {"OLD_BOND", d["OBOND_ID"]},     {"OLD_BOND_NAME", d["OBOND_NAME"]}, {"OLD_STOCK_NUM", d["OBOND_NUM"]},
      {"ZHG_FIRM", repo ? d["PARTICIPANT"] : d["COUNTER"]}, {"YHG_FIRM", repo ? d["COUNTER"] : d["PARTICIPANT"]}};
  for (const auto& [col, v] : values) q[col] = v;
  AnsiString day = when.substr(0, 10);
  day.erase(std::remove(day.begin(), day.end(), '-'), day.end());
  q["DAY"] = day;
  return q;
}

Reply TopUp(Call& c) {
  std::vector<std::string> f = Split(c.request.msg, '~');
  if (f.size() != 15) return Refuse("1193", "申报数据个数错误");
  for (auto& v : f) v = Trim(v);
  std::map<std::string, std::string> k;
  const Trader* other = nullptr;
  Reply checked = CheckCollateral(c, "1193", f, "6", k, other);
  if (!checked.text.empty()) return checked;
  const Trader& me = *c.session->trader;
  const std::vector<AnsiString>* bond = FindSecurity(c.server, f[0]);
  c.server.WithTable("sfpatchquery", [&](Table* t) {
    if (!t) return;
    long long top = 0;
    for (const auto& r : t->rows) top = std::max(top, std::atoll(t->Value(r, "NO").c_str()));
    std::map<std::string, std::string> row = {
        {"NO", std::to_string(top + 1)}, {"DATE", c.server.Clock().TodayIso()},       {"TIME", c.server.Clock().NowIso().substr(11)},
        {"DIR", k["B_COMPANYID"] == me.participant ? "B" : "S"},           {"NEW_BOND", f[0]},
        {"NEW_BOND_NAME", (*bond)[1]},   {"NEW_STOCK_NUM", f[11]},     {"NEW_SUM", k["HG_CHENGJIAO"]},
        {"OLD_RATE", k["HG_RATE"]},      {"HGEND_OLD_DATE", k["MATURITY_DATE"]},
        {"ZHGSUPPNAME", k["B_COMPANY"]}, {"ZHGTRADER", k["B_TRADER"]}, {"ZHGACCOUNT", k["B_ACCOUNTID"]},
        {"ZHGPBU", k["B_FIRMID"]},       {"YHGSUPPNAME", k["S_COMPANY"]}, {"YHGTRADER", k["S_TRADER"]},
        {"YHGACCOUNT", k["S_ACCOUNTID"]}, {"YHGPBU", k["S_FIRMID"]},   {"BASKET", k["BASKET"]},
        {"STATUS", "0"},                 {"OLD_TRADEDATE", Dashed(f[1])}, {"OLD_TRADE_NO", f[2]},
        {"ZHG_FIRM", k["B_COMPANYID"]},  {"YHG_FIRM", k["S_COMPANYID"]},    {"DAY", c.server.Clock().Today()}};
    AddRow(t, row);
  });
  return Reply::Text("");
}

}  // namespace

const std::vector<std::string>& SettlementColumns() {
  static const std::vector<std::string> columns = {
      "TYPE",        "EXCENO",      "DATE",       "TIME",        "RATE",         "DATELIMIT",      "HGEND_DATE",
      "HG_FIRSTDATE", "HG_BEGINDATE", "FIRST_SUM", "BQJSLX",      "DQJS_SUM",     "ZHGSUPPNAME",    "ZHGTRADER",
      "ZHGACCOUNT",  "ZHGPBU",      "YHGSUPPNAME", "YHGTRADER",   "YHGACCOUNT",   "YHGPBU",         "ZHGSUM",
      "YHGSUM",      "HG_ACTUAL_DATE", "RESULT",  "MEMO",        "BOND_NUM",     "SETTLE_NO",      "SETTLE_FIRST",
      "SETTLE_END",  "DUP",         "BOND",       "ZHG_FIRM",    "YHG_FIRM",     "DAY"};
  return columns;
}

void AddSettlement(BusinessState& s, const AnsiString& type, const Record& k, const AnsiString& amount,
                   const Record& terms) {
  const std::string now = s.Clock().NowIso();
  Record r;
  const std::map<std::string, AnsiString> values = {
      {"TYPE", type},                    {"EXCENO", k.Get("EXEC_NO")},        {"DATE", k.Get("EXEC_DATE")},
      {"TIME", k.Get("TIME")},           {"RATE", k.Get("HG_RATE")},          {"DATELIMIT", k.Get("HG_TERM")},
      {"HGEND_DATE", k.Get("MATURITY_DATE")}, {"HG_FIRSTDATE", k.Get("EXEC_DATE")}, {"HG_BEGINDATE", k.Get("END_DATE")},
      {"FIRST_SUM", k.Get("HG_CHENGJIAO")}, {"BQJSLX", k.Get("INTEREST")},    {"DQJS_SUM", k.Get("SETTLE_AMOUNT")},
      {"ZHGSUPPNAME", k["B_COMPANY"]},   {"ZHGTRADER", k.Get("B_TRADER")},    {"ZHGACCOUNT", k.Get("B_ACCOUNTID")},
      {"ZHGPBU", k.Get("B_FIRMID")},     {"YHGSUPPNAME", k["S_COMPANY"]},     {"YHGTRADER", k.Get("S_TRADER")},
      {"YHGACCOUNT", k.Get("S_ACCOUNTID")}, {"YHGPBU", k.Get("S_FIRMID")},    {"ZHGSUM", amount},
      {"YHGSUM", amount},                {"HG_ACTUAL_DATE", k.Get("TAKE_DATE")}, {"RESULT", "0000"},
      {"SETTLE_NO", k.Get("CODE")},      {"SETTLE_FIRST", now},               {"SETTLE_END", now},
      {"ZHG_FIRM", k.Get("B_COMPANYID")}, {"YHG_FIRM", k.Get("S_COMPANYID")}, {"DAY", s.Clock().Today()}};
  for (const auto& [col, v] : values) r[col] = v;
  for (const auto& [col, v] : terms.values) r[col] = v;
  // The pledged bonds as the result lists them: code,quantity* (the contract's code`quantity`...*).
  AnsiString bonds;
  for (const std::string& item : Split(k["INFO"], '*')) {
    std::vector<std::string> v = Split(item, '`');
    if (Trim(item).empty()) continue;
    v.resize(2);
    if (r["BOND"].empty()) r["BOND"] = Trim(v[0]);
    bonds += Trim(v[0]) + "," + Trim(v[1]) + "*";
  }
  r["BOND_NUM"] = bonds;
  s.Add("sfsettleresults", r, "DUP");
}

void RegisterTriPartyAccountCommands(Exchange& server) {
  static const SidesQuery exchanges = {"3154", "sfexchangequery", ExchangeQueryFields(), 7,
                                       {{2, "OLD_BOND", ""}, {3, "NEW_BOND", ""}, {4, "STATUS", ""}}, 5, 6,
                                       {}, "sfexchanges", ExchangeAsQueried};
  static const SidesQuery patches = {"3156", "sfpatchquery", kPatchQueryFields, 7,
                                     {{2, "OLD_BOND", ""}, {3, "NEW_BOND", ""}, {4, "STATUS", ""}}, 5, 6};
  static const SidesQuery settlements = {
      "3165", "sfsettleresults",
      std::vector<std::string>(SettlementColumns().begin(), SettlementColumns().begin() + 30),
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
        const Trader* me = c.session ? c.session->trader : nullptr;
        if (!me) return Refuse("3160", "无此交易员");
        std::vector<std::string> out;
        for (const Record& r : DedicatedHoldingRecords(c.server.State(), me->participant, AccountArgument(c)))
          out.push_back(RecordText(r, kHoldingFields));
        return Reply::Text(Join(out, '^'));
      },
      "QueryServlet");
  // The open contracts and their collateral.
  server.RegisterCommand("3147", Contracts, "QueryServlet");
  server.RegisterCommand(
      "3153",
      [](Call& c) {
        return FirmRows(c, "3153", "sfexchanges", "PARTICIPANT", "", "", kOwnExchangeFields);
      },
      "QueryServlet");
  server.RegisterCommand("1189", CollateralExchange, "QuoteServlet");
  AddExchangeFamily(server.State());
  for (const char* command : {"1190", "1191", "1192"})
    server.RegisterCommand(command, [command](Call& c) { return AnswerExchange(c, command); }, "QuoteServlet");
  server.RegisterCommand("1193", TopUp, "QuoteServlet");
}

}  // namespace exsim
