// exsim: CDS negotiated trades, table cdsdeclarations (the 63 list columns, DECLARER the
// declaring trader, STATUS 0 awaiting the counterparty, 1 confirmed, 2 rejected, 3 cancelled):
//   3170: the session trader's declarations awaiting an answer, 63 fields, no count header.
//   1214: a declaration of 61 "~"-closed fields and one more "~"; the account and unit the
//         session trader's, the counterparty trader of another participant, the reference
//         obligations known securities. Stored under a new EXEC_NO; "" and a "K~A~" push of
//         the 63 fields on 2007 to the counterparty trader.
//   1215 (EXEC_NO~): the declarer cancels a declaration awaiting its answer: "" and
//         "K~D~" + the number to the counterparty trader.
//   The counterparty's inbox row (the "K~A~" push) is the declaration seen from its side: the
//   declarer as BTRADER with its participant, bank, account and contact data, DIR the
//   counterparty's direction, REQUESTNO and ORDERNO the EXEC_NO.
//   1216 (22 "~"-closed fields: unit~account~REQUESTNO~direction~...): the counterparty
//         confirms with its own account (and unit, when given); 1217 (REQUESTNO~) it rejects.
//         Both on a declaration awaiting the session trader: "" and the "K~D~" removal push
//         to the session trader; else "!!!".
#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <set>

#include "credit_commands.h"
#include "contracts.h"
#include "lifecycle.h"

namespace exsim {

namespace {

using namespace lifecycle;

const char kTable[] = "cdsdeclarations";
const char kFamily[] = "cds";
const std::vector<std::string> kListColumns = {
    "EXEC_NO", "EXEC_DATE", "DIR", "ACCOUNTID", "FIRMID", "BTRADER", "BCOMPANY", "BBANK_NAME",
    "BBANKACCOUNT", "BBANK", "LARGER", "ACCOUNTNAME", "SELF", "ADDRESS", "PHONE", "FAX", "RECIPIENTS",
    "STARTDATE", "DEADLINE", "LIMIT", "CAPITAL", "PAYWAY", "SETTLE_MODE", "PROTECTRATE", "PROTECTFEE",
    "STDRATE", "INTERESTLEVEL", "FRONDFEE", "FRONTRATE", "FRONTDATE", "FRONTWAY", "REFERENCEBODY",
    "REFERENCELEVEL", "BONDKIND", "DEBTPOINT", "POINTELSE", "EVENT", "PENALTY", "RECOM", "NOLIMIT",
    "CONTINUE", "NUM", "EVENTINFO", "ORGANIZATION", "INFORMATION", "PAYDEBT", "DEBTSPE", "SPEMEMO",
    "INTERESTPAY", "RATE", "MEMO", "REFERENCE", "ADJUST", "BACKAMOUNT", "INITAMOUNT", "SETTLEDATE",
    "INFORSIDE", "CEDE", "YN_PRODUCT", "PRODUCT", "MANAGER", "TOUCH", "TRUST"};
// The column each field of 1214 fills; "" the count of reference obligations.
const std::vector<std::string> kDeclarationColumns = {
    "DIR", "BTRADER", "ACCOUNTID", "FIRMID", "BBANK_NAME", "BBANKACCOUNT", "BBANK", "LARGER", "ACCOUNTNAME",
    "SELF", "ADDRESS", "PHONE", "FAX", "RECIPIENTS", "STARTDATE", "DEADLINE", "LIMIT", "CAPITAL", "PAYWAY",
    "SETTLE_MODE", "PROTECTRATE", "PROTECTFEE", "STDRATE", "INTERESTLEVEL", "ADJUST", "FRONDFEE",
    "FRONTRATE", "FRONTDATE", "FRONTWAY", "BACKAMOUNT", "INITAMOUNT", "SETTLEDATE", "REFERENCEBODY",
    "REFERENCELEVEL", "BONDKIND", "DEBTPOINT", "POINTELSE", "EVENT", "PENALTY", "RECOM", "NOLIMIT",
    "CONTINUE", "NUM", "EVENTINFO", "ORGANIZATION", "INFORMATION", "INFORSIDE", "CEDE", "PAYDEBT", "DEBTSPE",
    "SPEMEMO", "INTERESTPAY", "RATE", "PRODUCT", "MANAGER", "TOUCH", "TRUST", "", "REFERENCE", "YN_PRODUCT",
    "MEMO"};

// The counterparty inbox's columns, and the declaration column each is read from.
const std::vector<std::string> kInboxColumns = {
    "BTRADER", "BCOMPANY", "BBANK_NAME", "BBANKACCOUNT", "BBANK", "BACCOUNTID", "BFIRMID", "LARGE",
    "BACCOUNTNAME", "SELF", "ADDRESS", "PHONE", "FAX", "RECIPIENTS", "DIR", "STARTDATE", "DEADLINE", "LIMIT",
    "CAPITAL", "PAYWAY", "SETTLE_MODE", "PROTECTRATE", "PROTECTFEE", "STDRATE", "INTERESTLEVEL", "FRONDFEE",
    "FRONTRATE", "FRONTDATE", "FRONTWAY", "REFERENCEBODY", "REFERENCELEVEL", "BONDKIND", "DEBTPOINT",
    "POINTELSE", "EVENT", "PENALTY", "RECOM", "NOLIMIT", "CONTINUE", "NUM", "EVENTINFO", "ORGANIZATION",
    "INFORMATION", "PAYDEBT", "DEBTSPE", "SPEMEMO", "INTERESTPAY", "RATE", "MEMO", "REFERENCE", "ADJUST",
    "BACKAMOUNT", "INITAMOUNT", "SETTLEDATE", "INFORSIDE", "CEDE", "PRODUCT_YN", "PRODUCT", "MANAGER",
    "TOUCH", "TRUST", "ORDERNO", "REQUESTNO"};
const std::map<std::string, std::string> kInboxFrom = {
    {"BTRADER", "DECLARER"}, {"BACCOUNTID", "ACCOUNTID"},     {"BFIRMID", "FIRMID"},   {"LARGE", "LARGER"},
    {"BACCOUNTNAME", "ACCOUNTNAME"}, {"PRODUCT_YN", "YN_PRODUCT"}, {"ORDERNO", "EXEC_NO"}, {"REQUESTNO", "EXEC_NO"}};

AnsiString ShortName(const Scenario& s, const AnsiString& code) {
  for (const auto& sec : s.securities)
    if (!sec.empty() && sec[0] == code) return sec.size() > 1 ? sec[1] : AnsiString();
  return "";
}

// The counterparty's inbox record of a declaration row: each of the columns read from the
// declaration column source names, the second the declarer's participant name and DIR the
// other side.
AnsiString InboxLine(const Scenario& s, const Record& d, const std::vector<std::string>& columns,
                     const std::function<std::string(const std::string&)>& source) {
  std::vector<std::string> f;
  for (const std::string& c : columns) f.push_back(d[source(c)]);
  const Trader* declarer = TraderById(s, d.Get("DECLARER"));
  const Participant* theirs = declarer ? s.FindParticipant(declarer->participant) : nullptr;
  f[1] = theirs ? theirs->name : AnsiString();
  const auto dir = std::find(columns.begin(), columns.end(), "DIR") - columns.begin();
  f[static_cast<size_t>(dir)] = d.Get("DIR") == "B" ? "S" : "B";
  return Join(f, '~');
}

AnsiString InboxRecord(const Scenario& s, const Record& d) {
  return InboxLine(s, d, kInboxColumns, [](const std::string& c) {
    auto from = kInboxFrom.find(c);
    return from == kInboxFrom.end() ? c : from->second;
  });
}

Reply OwnDeclarations(Call& c) { return OwnOpenDeclarations(c, "E3170", kTable, kListColumns); }

Reply Declare1214(Call& c) {
  const Trader* me = c.session ? c.session->trader : nullptr;
  if (!me) return Reply::AppError("E1214", "无此交易员");
  std::vector<std::string> f = Split(c.request.msg, '~');
  if (f.size() != kDeclarationColumns.size() + 2 || !f[f.size() - 2].empty() || !f.back().empty())
    return Reply::AppError("E1214", "申报数据个数错误");
  f.resize(kDeclarationColumns.size());
  for (auto& v : f) v = Trim(v);
  const Scenario& s = c.server.scenario();
  const Trader* other = TraderById(s, f[1]);
  if (!other) return Reply::AppError("E1214", "对手方交易员不存在");
  if (other->participant == me->participant) return Reply::AppError("E1214", "不能和本方成交");
  if (!c.server.State().AnyAccount(*me,
                   [&](const auto& a) { return a.first == f[2] && a.second == f[3]; }))
    return Reply::AppError("E1214", "证券账户或交易单元不符");
  if (f[0] != "B" && f[0] != "S") return Reply::AppError("E1214", "买卖方向错误");
  for (int i : {14, 15, 27})
    if (IsoDay(f[static_cast<size_t>(i)]).empty()) return Reply::AppError("E1214", "日期格式错误");
  if (!f[31].empty() && IsoDay(f[31]).empty()) return Reply::AppError("E1214", "日期格式错误");
  if (const AnsiString refusal = DayRefusal(f); !refusal.empty()) return Reply::AppError("E1214", refusal);
  std::vector<std::string> items = Split(f[58], '*');
  items.pop_back();
  if (items.size() > 10 || std::to_string(items.size()) != f[57]) return Reply::AppError("E1214", "参考债务数目不符");
  AnsiString reference;
  for (const std::string& item : items) {
    const AnsiString code = Trim(Split(item, '`')[0]), name = ShortName(s, code);
    if (name.empty()) return Reply::AppError("E1214", "参考债务不存在");
    reference += code + "`" + name + "*";
  }
  const Participant* theirs = s.FindParticipant(other->participant);
  Record d;
  for (size_t i = 0; i < kDeclarationColumns.size(); ++i)
    if (!kDeclarationColumns[i].empty()) d[kDeclarationColumns[i]] = f[i];
  for (const char* date : {"STARTDATE", "DEADLINE", "FRONTDATE", "SETTLEDATE"}) d[date] = IsoDay(d[date]);
  d["REFERENCE"] = reference;
  d["EXEC_DATE"] = c.server.Clock().TodayIso();
  d["EXEC_TIME"] = c.server.Clock().NowIso().substr(11);
  d["BCOMPANY"] = theirs ? theirs->name : AnsiString();
  d["DECLARER"] = me->id;
  try {
    c.server.State().Declare(kFamily, d);
  } catch (const std::exception&) {
    return Reply::AppError("E1214", "无数据表");
  }
  return Reply::Text("");
}

// 1215 (EXEC_NO~): the declarer withdraws his declaration awaiting its answer.
Reply Cancel1215(Call& c) {
  const Trader* me = c.session ? c.session->trader : nullptr;
  if (!me) return Reply::AppError("E1215", "无此交易员");
  const std::vector<std::string> f = Split(c.request.msg, '~');
  if (Trim(f[0]).empty()) return Reply::AppError("E1215", "申报数据个数错误");
  const AnsiString failure = c.server.State().Withdraw(kFamily, Trim(f[0]), *me);
  return failure.empty() ? Reply::Text("") : Reply::AppError("E1215", failure);
}

// The fields of an answer, trimmed: 22 "~"-closed ones of a confirmation, the number of a
// rejection. The error of code when the session has no trader or the count is wrong.
std::optional<Reply> AnswerFields(Call& c, const AnsiString& code, bool confirm, std::vector<std::string>& f) {
  if (!c.session || !c.session->trader) return Reply::AppError(code, "无此交易员");
  f = Split(c.request.msg, '~');
  for (auto& v : f) v = Trim(v);
  if (confirm ? f.size() != 23 || !f[21].empty() || !f[22].empty() : f.size() != 2 || !f[1].empty())
    return Reply::AppError(code, "申报数据个数错误");
  return std::nullopt;
}

// 1216 (22 "~"-closed fields: unit~account~REQUESTNO~direction~bank name~bank account~bank~
// large-value number~account name~self~address~phone~fax~recipients~product~manager~contact~
// custodian~product flag~...) confirms, 1217 (REQUESTNO~) rejects a declaration awaiting the
// session trader.
Reply Answer(Call& c, const std::string& command) {
  const AnsiString code = "E" + command;
  const bool confirm = command == "1216";
  std::vector<std::string> f;
  if (std::optional<Reply> refused = AnswerFields(c, code, confirm, f)) return *refused;
  const Trader* me = c.session->trader;
  BusinessState& s = c.server.State();
  const AnsiString number = confirm ? f[2] : f[0];
  Record values;
  if (confirm) {
    if (!c.server.State().AnyAccount(*me,
                     [&](const auto& a) { return a.first == f[1] && (f[0].empty() || a.second == f[0]); }))
      return Reply::AppError(code, "证券账户或交易单元不符");
    const std::optional<Record> d = s.Find(kFamily, number);
    if (d && d->Get("BTRADER") == me->id && d->Get("STATUS") == status::Waiting && f[3] == d->Get("DIR"))
      return Reply::AppError(code, "买卖方向不符");
    values["CP_ACCOUNTID"] = f[1];
    values["CP_FIRMID"] = f[0];
    for (size_t i = 0; i < AnswerColumns().size(); ++i) values["CP_" + AnswerColumns()[i]] = f[4 + i];
  }
  const AnsiString failure = s.Answer(kFamily, number, *me, confirm, values);
  return failure.empty() ? Reply::Text("") : Reply::AppError(code, failure);
}

// The number of the next deal of the deal query: above every deal's, from 300001.
AnsiString NextDeal(BusinessState& s) {
  long long number = 0;
  s.WithTable("cdsdeals", [&](Table& t) { number = BusinessState::NextNumber(t, "EXEC_NO", 300001); });
  return std::to_string(number);
}

// A deal of the deal query (cdsdeals, CDS_DEAL "1" 协商成交, "2" 提前终止, "3" 合约了结, "4"
// 信用事件结算) on a contract: the trade itself under the contract's number, day and time, or
// a step of its lifecycle under a new number at a time (yyyy-mm-dd hh:mm:ss) naming the
// contract it ends.
void AddDeal(BusinessState& s, const Record& k, const AnsiString& type, const AnsiString& when = "") {
  Record deal = k;
  deal["TYPE"] = type;
  if (type != "1") {
    deal["EXEC_NO"] = NextDeal(s);
    deal["EXEC_DATE"] = when.substr(0, 10);
    deal["TIME"] = when.size() > 11 ? when.substr(11) : AnsiString();
    deal["OLD_DATE"] = k.Get("EXEC_DATE");
    deal["OLD_NO"] = k.Get("EXEC_NO");
  }
  deal["B_NO"] = "B" + deal["EXEC_NO"];
  deal["S_NO"] = "S" + deal["EXEC_NO"];
  s.Add("cdsdeals", deal);
}

// A confirmed declaration becomes at a time (yyyy-mm-dd hh:mm:ss) the open contract
// (cdscontracts) and the deal of the deal query (cdsdeals), under a new contract number. The
// buyer of protection is the declarer of a "B" declaration, the answering side of an "S" one.
void MakeContract(BusinessState& s, const Record& d, const AnsiString& when) {
  Record k = d;  // the terms as declared, both sides as the declaration query shows them
  for (const auto& [column, value] : Sides(s, d, "DECLARER").values) k[column] = value;
  k["EXEC_DATE"] = when.substr(0, 10);
  k["TIME"] = when.size() > 11 ? when.substr(11) : AnsiString();
  k["EXEC_NO"] = NextDeal(s);
  k["FRONTFEE"] = d["FRONDFEE"];
  k["CONTRACT"] = d["MEMO"];
  k["DEBTREFERENCE"] = d["REFERENCE"];
  k["BACK_RATE"] = d["RATE"];
  k["STATUS"] = "1";
  k["MARK"] = "0";
  s.Add("cdscontracts", k);
  AddDeal(s, k, "1");
}

void Conclude(BusinessState& s, const Record& d, const Trader&) { MakeContract(s, d, s.Clock().NowIso()); }

// ---- The open contracts and their lifecycle declarations.
//   3171 + page~rows~party~party~flag~W(~): the contracts of table cdscontracts of the session's
//         participant (buyer or seller), DIR its side; a party argument other than the own
//         participant narrows to the contracts with that counterparty. Count header, 86 fields
//         and NUME, the running number from 1.
//   3172, 3173, 3174: the session trader's early-termination, credit-event and close-out
//         declarations awaiting an answer (tables cdsterminations, cdseventsettles,
//         cdssettlements; 53, 52 and 49 fields, no header).
//   1218 (10 "~"-closed fields and "~"), 1222 (18 and "~"), 1226 (7 and "~"): a declaration on an
//         open contract of the participant, its own side and an own account: declared on the
//         business state (a family per kind, "cds-L", "cds-M", "cds-N") under a new SB_NO, ""
//         and the "L~A~", "M~A~" or "N~A~" push (68, 62 or 59 fields) to the counterparty
//         trader, again at his login; a scenario counterparty answers it by itself. 1222 also
//         checks its flags and that its bond list names known securities, as many as it counts.
//   1219, 1223, 1227 (SB_NO~): the declarer withdraws: "" and the "L~D~"/"M~D~"/"N~D~" removal
//         push.
//   1220/1221, 1224/1225, 1228/1229: the counterparty's answer; a confirmation marks the
//         contract (MARK "1" terminated, "3" settled on a credit event, "2" closed out).

const std::vector<std::string>& kContractColumns = ContractColumns();

struct Lifecycle {
  char kind;
  std::string table, query, declare, cancel;
  size_t msgFields;
  std::vector<std::string> columns, inbox;
  size_t payDayField = 6;                       // the declaration's date among the msg fields
  std::map<std::string, std::string> inboxFrom;  // this kind's own inbox sources
};
// The counterparty's answers of a kind: confirm and reject, and the contract's MARK once confirmed.
struct LifecycleAnswer {
  const Lifecycle* kind;
  std::string confirm, reject, mark, deal;  // the contract's MARK and the deal's CDS_DEAL once confirmed
};

const Lifecycle kTermination{'L', "cdsterminations", "3172", "1218", "1219", 10,
                             {
                                 "SB_NO", "SB_DATE", "DIR", "BTRADER", "BCOMPANY", "BBANK_NAME",
                                 "BBANKACCOUNT", "BBANK", "LARGER", "ACCOUNTNAME", "SELF", "ADDRESS",
                                 "PHONE", "FAX", "RECIPIENTS", "STARTDATE", "DEADLINE", "LIMIT", "CAPITAL",
                                 "PAYWAY", "SETTLE_MODE", "PROTECTRATE", "STDRATE", "INTERESTLEVEL",
                                 "FRONDFEE", "FRONTDATE", "FRONTWAY", "REFERENCEBODY", "REFERENCELEVEL",
                                 "BONDKIND", "DEBTPOINT", "POINTELSE", "EVENT", "PENALTY", "RECOM",
                                 "NOLIMIT", "CONTINUE", "NUM", "EVENTINFO", "ORGANIZATION", "INFORMATION",
                                 "PAYDEBT", "DEBTSPE", "SPEMEMO", "INTERESTPAY", "RATE", "MEMO", "EXEC_NO",
                                 "REFERENCE", "TER_DATE", "TERAMOUNT", "PAYMODE", "PAYDIR"},
                             {
                                 "BTRADER", "BCOMPANY", "ACCOUNT", "FIRM", "BANK_NAME", "BANKACCOUNT",
                                 "BANK", "LARGER", "ACCOUNTNAME", "SELF", "ADDRESS", "PHONE", "FAX",
                                 "RECIPIENTS", "PRODUCT", "MANAGER", "TOUCH", "TRUST", "STARTDATE",
                                 "DEADLINE", "LIMIT", "CAPITAL", "PAYWAY", "SETTLE_MODE", "PROTECTRATE",
                                 "PROTECTFEE", "STDRATE", "INTERESTLEVEL", "ADJUST", "FRONTFEE", "FRONTRATE",
                                 "FRONTDATE", "FRONTWAY", "BACKAMOUNT", "INITAMOUNT", "SETTLEDATE",
                                 "REFERENCEBODY", "REFERENCELEVEL", "BONDKIND", "DEBTPOINT", "POINTELSE",
                                 "EVENT", "PENALTY", "RECOM", "NOLIMIT", "CONTINUE", "NUM", "EVENTINFO",
                                 "ORGANIZATION", "INFORMATION", "INFORSIDE", "CEDE", "PAYDEBT", "DEBTSPE",
                                 "SPEMEMO", "INTERESTPAY", "RATE", "MEMO", "EXEC_NO", "EXEC_DATE",
                                 "REFERENCE", "TERDATE", "TERAMOUNT", "PAYROAD", "PAYDIR", "DIR", "ORDERNO",
                                 "REQUESTNO"}};
const Lifecycle kCloseOut{'N', "cdssettlements", "3174", "1226", "1227", 7,
                          {
                              "SB_NO", "SB_DATE", "BTRADER", "BCOMPANY", "BBANK_NAME", "BBANKACCOUNT",
                              "BBANK", "LARGER", "ACCOUNTNAME", "SELF", "ADDRESS", "PHONE", "FAX",
                              "RECIPIENTS", "STARTDATE", "DEADLINE", "LIMIT", "CAPITAL", "PAYWAY",
                              "SETTLE_MODE", "PROTECTRATE", "STDRATE", "INTERESTLEVEL", "FRONDFEE",
                              "FRONTDATE", "FRONTWAY", "REFERENCEBODY", "REFERENCELEVEL", "BONDKIND",
                              "DEBTPOINT", "POINTELSE", "EVENT", "PENALTY", "RECOM", "NOLIMIT", "CONTINUE",
                              "NUM", "EVENTINFO", "ORGANIZATION", "INFORMATION", "PAYDEBT", "DEBTSPE",
                              "SPEMEMO", "INTERESTPAY", "RATE", "MEMO", "EXEC_NO", "REFERENCE", "TER_DATE"},
                          {
                              "BTRADER", "BCOMPANY", "ACCOUNT", "FIRM", "BANK_NAME", "BANKACCOUNT", "BANK",
                              "LARGER", "ACCOUNTNAME", "SELF", "ADDRESS", "PHONE", "FAX", "RECIPIENTS",
                              "STARTDATE", "DEADLINE", "LIMIT", "CAPITAL", "PAYWAY", "SETTLE_MODE",
                              "PROTECTRATE", "PROTECTFEE", "STDRATE", "INTERESTLEVEL", "ADJUST",
                              "BACKAMOUNT", "INITAMOUNT", "SETTLEDATE", "FRONTRATE", "FRONTFEE", "FRONTDATE",
                              "FRONTWAY", "REFERENCEBODY", "REFERENCELEVEL", "BONDKIND", "DEBTPOINT",
                              "POINTELSE", "EVENT", "PENALTY", "RECOM", "NOLIMIT", "CONTINUE", "NUM",
                              "EVENTINFO", "ORGANIZATION", "INFORMATION", "PAYDEBT", "DEBTSPE", "SPEMEMO",
                              "INTERESTPAY", "RATE", "MEMO", "EXEC_NO", "EXEC_DATE", "REFERENCE", "TERDATE",
                              "DIR", "ORDERNO", "REQUESTNO"}};

const Lifecycle kEventSettle{'M', "cdseventsettles", "3173", "1222", "1223", 18,
                             {
                                 "SB_NO", "SB_DATE", "DIR", "BTRADER", "BCOMPANY", "BBANK_NAME",
                                 "BBANKACCOUNT", "LARGER", "ACCOUNTNAME", "SELF", "ADDRESS", "PHONE", "FAX",
                                 "RECIPIENTS", "BBANK", "STARTDATE", "DEADLINE", "LIMIT", "CAPITAL", "PAYWAY",
                                 "SETTLE_MODE", "PROTECTRATE", "STDRATE", "INTERESTLEVEL", "FRONTFEE",
                                 "FRONTDATE", "FRONTWAY", "REFERENCEBODY", "REFERENCELEVEL", "BONDKIND",
                                 "DEBTPOINT", "POINTELSE", "EVENT", "PENALTY", "RECOM", "NOLIMIT", "CONTINUE",
                                 "NUM", "EVENTINFO", "ORGANIZATION", "INFORMATION", "PAYDEBT", "DEBTSPE",
                                 "SPEMEMO", "INTERESTPAY", "RATE", "MEMO", "EXEC_NO", "REFERENCE", "TER_DATE",
                                 "AMOUNT", "TOTALVALUE"},
                             {
                                 "BTRADER", "BCOMPANY", "ACCOUNT", "FIRM", "BANK_NAME", "BANKACCOUNT", "BANK",
                                 "LARGER", "ACCOUNTNAME", "SELF", "ADDRESS", "PHONE", "FAX", "RECIPIENTS",
                                 "STARTDATE", "DEADLINE", "LIMIT", "CAPITAL", "PAYWAY", "SETTLE_MODE",
                                 "PROTECTRATE", "PROTECTFEE", "STDRATE", "INTERESTLEVEL", "ADJUST", "FRONTRATE",
                                 "FRONTFEE", "BACKAMOUNT", "INITAMOUNT", "SETTLEDATE", "FRONTDATE", "FRONTWAY",
                                 "REFERENCEBODY", "REFERENCELEVEL", "BONDKIND", "DEBTPOINT", "POINTELSE",
                                 "EVENT", "PENALTY", "RECOM", "NOLIMIT", "CONTINUE", "NUM", "EVENTINFO",
                                 "ORGANIZATION", "INFORMATION", "PAYDEBT", "DEBTSPE", "SPEMEMO", "INTERESTPAY",
                                 "RATE", "MEMO", "EXEC_NO", "EXEC_DATE", "REFERENCE", "TERDATE", "TERAMOUNT",
                                 "AMOUNT", "DIR", "PAYROAD", "ORDERNO", "REQUESTNO"},
                             10,
                             {{"TERAMOUNT", "AMOUNT"}, {"AMOUNT", "TOTALVALUE"}, {"FRONTFEE", "FRONTFEE"}}};

// The inbox fields read under another declaration column.
// The account, unit and bank data are the receiving side's of the contract (R columns).
const std::map<std::string, std::string> kLifecycleFrom = {
    {"BTRADER", "DECLARER"},         {"ACCOUNT", "RACCOUNT"},         {"FIRM", "RFIRM"},
    {"BANK_NAME", "RBANK_NAME"},     {"BANKACCOUNT", "RBANKACCOUNT"}, {"BANK", "RBANK"},
    {"LARGER", "RLARGER"},           {"ACCOUNTNAME", "RACCOUNTNAME"}, {"TERDATE", "TER_DATE"},
    {"PAYROAD", "PAYMODE"},          {"FRONTFEE", "FRONDFEE"},        {"ORDERNO", "SB_NO"},
    {"REQUESTNO", "SB_NO"}};

// The declaration family of a lifecycle kind on the business state.
std::string LifecycleFamily(const Lifecycle& l) { return std::string("cds-") + l.kind; }

// The contract's state is its MARK (contracts.h): a confirmed lifecycle declaration ends it, in
// the one record that both firms' lists, managers and queries read.
Reply Contracts(Call& c) {
  const Trader* me = c.session ? c.session->trader : nullptr;
  return OwnContractsPage(
      c, "E3171", "cdscontracts",
      [&](const std::vector<std::string>& f, const Table& t, const std::vector<AnsiString>& row,
          const AnsiString& other) {
        // an ended contract is no longer open; the day's query (flag "0", scope "W") lists the
        // contracts dealt on the run's day only
        if (!contracts::IsOpen(contracts::Cds(), t, row)) return false;
        if (f[4] == "0" && f[5] == "W" && Trim(t.Value(row, "EXEC_DATE")) != c.server.Clock().TodayIso()) return false;
        for (size_t i : {2, 3})
          if (!f[i].empty() && f[i] != me->participant && f[i] != other) return false;
        return true;
      },
      true);
}

AnsiString LifecycleInboxRecord(const Scenario& s, const Lifecycle& l, const Record& d) {
  return InboxLine(s, d, l.inbox, [&](const std::string& c) {
    auto own = l.inboxFrom.find(c);
    auto from = kLifecycleFrom.find(c);
    return own != l.inboxFrom.end() ? own->second : from == kLifecycleFrom.end() ? c : from->second;
  });
}

Reply OwnLifecycle(const Lifecycle& l, Call& c) {
  return OwnOpenDeclarations(c, "E" + l.query, l.table, l.columns);
}

// What a lifecycle declaration by a trader on his side ("B" the protection buyer) of the open
// contract of a number, to the other side's trader, takes from the contract: its terms, the
// declaring side's bank and contact data, the receiving side's account, unit and bank (R
// columns), the counterparty; nothing when the trader's participant holds no open contract of
// that number on that side.
std::map<std::string, AnsiString> LifecycleBase(Exchange& server, const AnsiString& execNo, const AnsiString& side,
                                                const Trader& me, const Trader& other) {
  const Scenario& s = server.scenario();
  std::map<std::string, AnsiString> values;
  server.WithTable("cdscontracts", [&](Table* t) {
    if (!t) return;
    for (const auto& row : t->rows) {
      if (!contracts::SameNumber(t->Value(row, "EXEC_NO"), execNo) || !contracts::IsOpen(contracts::Cds(), *t, row))
        continue;
      const bool buyer = ParticipantOfTrader(s, t->Value(row, "BTRADER")) == me.participant;
      const bool seller = ParticipantOfTrader(s, t->Value(row, "STRADER")) == me.participant;
      if (!(side == "B" ? buyer : seller)) continue;
      for (const std::string& col : kContractColumns) values[col] = t->Value(row, col);
      const std::string own = side == "B" ? "B" : "S", theirs = side == "B" ? "S" : "B";
      values["BBANK_NAME"] = t->Value(row, own + "BANK_NAME");
      values["BBANKACCOUNT"] = t->Value(row, own + "BANKACCOUNT");
      values["BBANK"] = t->Value(row, own + "_BANK");
      values["LARGER"] = t->Value(row, own + "_LARGER");
      for (const char* col : {"ACCOUNTNAME", "SELF", "ADDRESS", "PHONE", "FAX", "RECIPIENTS"})
        values[col] = t->Value(row, own + "_" + col);
      values["RACCOUNT"] = t->Value(row, theirs + "ACCOUNT");
      values["RFIRM"] = t->Value(row, theirs + "FIRM");
      values["RBANK_NAME"] = t->Value(row, theirs + "BANK_NAME");
      values["RBANKACCOUNT"] = t->Value(row, theirs + "BANKACCOUNT");
      values["RBANK"] = t->Value(row, theirs + "_BANK");
      values["RLARGER"] = t->Value(row, theirs + "_LARGER");
      values["RACCOUNTNAME"] = t->Value(row, theirs + "_ACCOUNTNAME");
      values["OWN_ACCOUNT"] = t->Value(row, own + "ACCOUNT");
      values["OWN_FIRM"] = t->Value(row, own + "FIRM");
      values["FRONDFEE"] = t->Value(row, "FRONTFEE");
      values["MEMO"] = t->Value(row, "CONTRACT");
      values["RATE"] = t->Value(row, "BACK_RATE");
      values["REFERENCE"] = t->Value(row, "DEBTREFERENCE");
    }
  });
  if (values.empty()) return values;
  const Participant* theirs = s.FindParticipant(other.participant);
  values["DIR"] = side;
  values["BTRADER"] = other.id;
  values["BCOMPANY"] = theirs ? theirs->name : AnsiString();
  return values;
}

Reply DeclareLifecycle(const Lifecycle& l, Call& c) {
  const Trader* me = c.session ? c.session->trader : nullptr;
  const AnsiString code = "E" + l.declare;
  if (!me) return Reply::AppError(code, "无此交易员");
  std::vector<std::string> f = Split(c.request.msg, '~');
  if (f.size() != l.msgFields + 2 || !f[l.msgFields].empty() || !f.back().empty())
    return Reply::AppError(code, "申报数据个数错误");
  for (auto& v : f) v = Trim(v);
  const Scenario& s = c.server.scenario();
  const Trader* other = TraderById(s, f[2]);
  if (!other || other->participant == me->participant) return Reply::AppError(code, "对手方交易员错误");
  if (!c.server.State().AnyAccount(*me,
                   [&](const auto& a) { return a.first == f[4] && (f[5].empty() || a.second == f[5]); }))
    return Reply::AppError(code, "证券账户或交易单元不符");
  const AnsiString payDay = IsoDay(f[l.payDayField]);
  if (payDay.empty()) return Reply::AppError(code, "日期格式错误");
  if (const AnsiString refusal = contracts::BusinessDayRefusal({{"支付日", payDay}}); !refusal.empty())
    return Reply::AppError(code, refusal);
  // the open contract of the participant, on the declared side
  if (const AnsiString refusal = contracts::Refusal(c.server, contracts::Cds(), f[1], OfParticipant(s, *me));
      !refusal.empty())
    return Reply::AppError(code, refusal);
  std::map<std::string, AnsiString> values = LifecycleBase(c.server, f[1], f[3], *me, *other);
  if (values.empty()) return Reply::AppError(code, "合约不存在");
  values["ACCOUNTID"] = f[4];
  values["FIRMID"] = f[5];
  values["TER_DATE"] = payDay;
  if (l.kind == 'L') {
    if (const AnsiString refusal = contracts::AmountRefusal(f[7], "提前终止结算金额"); !refusal.empty())
      return Reply::AppError(code, refusal);
    values["TERAMOUNT"] = f[7];
    values["PAYMODE"] = f[8];
    values["PAYDIR"] = f[9];
  }
  if (l.kind == 'M') {
    // flags of the deliverable kinds and features, the other feature, the accrued interest, the
    // amount, the delivered face value, the route, the recovery rate, the bonds, the terms
    if (f[6].size() != 9 || f[7].size() != 10 || f[6].find_first_not_of("01") != std::string::npos ||
        f[7].find_first_not_of("01") != std::string::npos)
      return Reply::AppError(code, "可交付债务标志错误");
    std::vector<std::string> bonds = Split(f[16], '*');
    if (!bonds.empty() && bonds.back().empty()) bonds.pop_back();
    if (std::to_string(bonds.size()) != f[15]) return Reply::AppError(code, "结算债券个数错误");
    AnsiString reference;  // as the counterparty's inbox lists them: code`name`amount*
    for (const std::string& b : bonds) {
      const std::vector<std::string> item = Split(b, '`');
      const AnsiString bond = Trim(item[0]), name = ShortName(s, bond);
      if (name.empty()) return Reply::AppError(code, "结算债券不存在");
      reference += bond + "`" + name + "`" + (item.size() > 1 ? Trim(item[1]) : AnsiString()) + "*";
    }
    values["PAYDEBT"] = f[6];
    values["DEBTSPE"] = f[7];
    values["SPEMEMO"] = f[8];
    values["INTERESTPAY"] = f[9];
    values["AMOUNT"] = f[11];
    values["TOTALVALUE"] = f[12];
    values["PAYMODE"] = f[13];
    values["RATE"] = f[14];
    values["REFERENCE"] = reference;
    values["MEMO"] = f[17];
  }
  values["SB_DATE"] = c.server.Clock().TodayIso();
  values["SB_TIME"] = c.server.Clock().NowIso().substr(11);
  values["DECLARER"] = me->id;
  Record d;
  d.values.insert(values.begin(), values.end());
  try {
    c.server.State().Declare(LifecycleFamily(l), d);
  } catch (const std::exception&) {
    return Reply::AppError(code, "无数据表");
  }
  return Reply::Text("");
}

// 1219, 1223, 1227 (SB_NO~): the declarer withdraws his declaration awaiting its answer.
Reply CancelLifecycle(const Lifecycle& l, Call& c) {
  const AnsiString code = "E" + l.cancel;
  const Trader* me = c.session ? c.session->trader : nullptr;
  if (!me) return Reply::AppError(code, "无此交易员");
  const std::vector<std::string> f = Split(c.request.msg, '~');
  if (f.size() != 2 || !f[1].empty()) return Reply::AppError(code, "申报数据个数错误");
  const AnsiString failure = c.server.State().Withdraw(LifecycleFamily(l), Trim(f[0]), *me);
  return failure.empty() ? Reply::Text("") : Reply::AppError(code, failure);
}

// 1220/1221, 1224/1225, 1228/1229: the counterparty of a lifecycle declaration confirms (22
// "~"-closed fields: unit~account~REQUESTNO~direction~15 empty~EXEC_DATE~EXEC_NO~, its own account
// and unit) or rejects (REQUESTNO~) it: "" and the removal push to the session trader; a
// confirmation marks the contract (the family's concluded hook). Else "!!!".
Reply AnswerLifecycle(const LifecycleAnswer& a, Call& c, bool confirm) {
  const AnsiString code = "E" + (confirm ? a.confirm : a.reject);
  std::vector<std::string> f;
  if (std::optional<Reply> refused = AnswerFields(c, code, confirm, f)) return *refused;
  const Trader* me = c.session->trader;
  const AnsiString number = confirm ? f[2] : f[0];
  BusinessState& s = c.server.State();
  const std::string family = LifecycleFamily(*a.kind);
  if (confirm) {
    if (!c.server.State().AnyAccount(*me,
                     [&](const auto& acc) { return acc.first == f[1] && acc.second == f[0]; }))
      return Reply::AppError(code, "证券账户或交易单元不符");
    const std::optional<Record> d = s.Find(family, number);
    if (d && d->Get("BTRADER") == me->id && d->Get("STATUS") == status::Waiting &&
        (f[3] == d->Get("DIR") || f[20] != d->Get("EXEC_NO")))
      return Reply::AppError(code, "申报要素不符");
    // a contract another declaration has ended takes no confirmation
    if (d)
      if (const AnsiString ended = contracts::Refusal(c.server, contracts::Cds(), d->Get("EXEC_NO"), {},
                                                                 contracts::Act::Confirming); !ended.empty())
        return Reply::AppError(code, ended);
  }
  const AnsiString failure = s.Answer(family, number, *me, confirm);
  return failure.empty() ? Reply::Text("") : Reply::AppError(code, failure);
}

// A confirmed lifecycle declaration at a time: its contract ends in its MARK, with the deal of
// the step in the deal query.
void EndContract(BusinessState& s, const LifecycleAnswer& a, const Record& d, const AnsiString& when) {
  std::optional<Record> ended;
  contracts::End(s.server(), contracts::Cds(), d.Get("EXEC_NO"), a.mark,
                 [&](Table& t, std::vector<AnsiString>& row) { ended = RecordOf(t, row); });
  if (ended) AddDeal(s, *ended, a.deal, when);
}

const LifecycleAnswer kAnswers[] = {{&kTermination, "1220", "1221", "1", "2"},
                                    {&kEventSettle, "1224", "1225", "3", "4"},
                                    {&kCloseOut, "1228", "1229", "2", "3"}};

// 3175 + page~rows~buyer~seller~status~kind~from~to~: the CDS lifecycle declarations of a kind
// ("i" credit events, "m" close-outs, "f" early terminations) by party: those of the run (the
// kind's declaration family, both sides from the contract), then the scenario's earlier ones
// (cdsevents, cdsclosedeclarations, cdsterminaldeclarations) of other numbers; of the session's
// participant as buyer or seller. A role that may name other participants filters by both
// sides; any other user names its counterparty (the same ID twice) or both sides within its own
// declarations. Count header and the kind's fields; another kind answers the header 0.
const std::vector<std::string> kEventColumns = {
    "SB_NO", "SB_DATE", "SB_TIME", "BTRADER", "BCOMPANY", "BACCOUNT", "BFIRM", "BBANK_NAME", "BBANKACCOUNT",
    "B_BANK", "B_LARGER", "B_ACCOUNTNAME", "B_SELF", "B_ADDRESS", "B_PHONE", "B_FAX", "B_RECIPIENTS",
    "BPRODUCT_YN", "B_PRODUCT", "B_MANAGER", "B_TOUCH", "B_TRUST", "STRADER", "SCOMPANY", "SACCOUNT",
    "SFIRM", "SBANK_NAME", "SBANKACCOUNT", "S_BANK", "S_LARGER", "S_ACCOUNTNAME", "S_SELF", "S_ADDRESS",
    "S_PHONE", "S_FAX", "S_RECIPIENTS", "SPRODUCT_YN", "S_PRODUCT", "S_MANAGER", "S_TOUCH", "S_TRUST",
    "STARTDATE", "DEADLINE", "LIMIT", "CAPITAL", "PAYWAY", "SETTLE_MODE", "PROTECTRATE", "FRONTFEE",
    "FRONTDATE", "REFERENCEBODY", "REFERENCELEVEL", "RATEBACK", "AGREEMENT", "EXEC_NO", "EVENT_DATE",
    "EVENT_AMOUNT", "TOTAL_VALUE", "STATUS"};

// The 3175 records of the close-out ("m", table cdsclosedeclarations) and early-termination ("f",
// table cdsterminaldeclarations) kinds: the common 55 fields, then the kind's own.
std::vector<std::string> KindColumns(const char* fee, std::initializer_list<const char*> tail) {
  std::vector<std::string> cols(kEventColumns.begin(), kEventColumns.begin() + 55);
  cols[48] = fee;
  cols.insert(cols.end(), tail.begin(), tail.end());
  return cols;
}
const std::vector<std::string> kCloseColumns = KindColumns("FRONTFEE", {"SETTLE_DATE", "STATUS"});
const std::vector<std::string> kTerminalColumns = KindColumns("FRONDFEE", {"TER_DATE", "TER_AMOUNT", "STATUS"});

struct DeclarationKind {
  const char* letter;
  const char* table;  // the scenario's declarations of earlier days
  const std::vector<std::string>& (*columns)();
  const Lifecycle* live;  // the declarations of the run
};
const DeclarationKind kDeclarationKinds[] = {
    {"i", "cdsevents", []() -> const std::vector<std::string>& { return kEventColumns; }, &kEventSettle},
    {"m", "cdsclosedeclarations", []() -> const std::vector<std::string>& { return kCloseColumns; }, &kCloseOut},
    {"f", "cdsterminaldeclarations", []() -> const std::vector<std::string>& { return kTerminalColumns; },
     &kTermination}};

// A lifecycle declaration of the run by party: both sides and the terms from its contract, the
// declaration's number, day, status and its own date and amounts.
Record LifecycleByParty(const Record& d, const Record& contract) {
  Record r = contract;
  r["SB_NO"] = d["SB_NO"];
  r["SB_DATE"] = d["SB_DATE"];
  r["SB_TIME"] = d["SB_TIME"];
  r["FRONDFEE"] = contract["FRONTFEE"];
  r["RATEBACK"] = contract["BACK_RATE"];
  r["AGREEMENT"] = contract["CONTRACT"];
  r["TER_DATE"] = r["SETTLE_DATE"] = r["EVENT_DATE"] = d["TER_DATE"];
  r["TER_AMOUNT"] = d["TERAMOUNT"];
  r["EVENT_AMOUNT"] = d["AMOUNT"];
  r["TOTAL_VALUE"] = d["TOTALVALUE"];
  r["STATUS"] = d["STATUS"];
  return r;
}

// The declarations of a kind by party: those of the run, then the scenario's earlier ones whose
// numbers the run does not hold.
std::vector<Record> DeclarationsByParty(Exchange& server, const DeclarationKind& kind) {
  std::map<std::string, Record> contracts;
  server.WithTable("cdscontracts", [&](Table* t) {
    if (t)
      for (const auto& row : t->rows) contracts[Trim(t->Value(row, "EXEC_NO"))] = RecordOf(*t, row);
  });
  std::vector<Record> out;
  std::set<std::string> numbers;
  server.WithTable(kind.live->table, [&](Table* t) {
    if (!t) return;
    for (const auto& row : t->rows) {
      const Record d = RecordOf(*t, row);
      const auto contract = contracts.find(d.Get("EXEC_NO"));
      if (contract == contracts.end()) continue;
      out.push_back(LifecycleByParty(d, contract->second));
      numbers.insert(d.Get("SB_NO"));
    }
  });
  server.WithTable(kind.table, [&](Table* t) {
    if (!t) return;
    for (const auto& row : t->rows)
      if (!numbers.count(Trim(t->Value(row, "SB_NO")))) out.push_back(RecordOf(*t, row));
  });
  return out;
}

Reply Declarations3175(Call& c) {
  const Trader* me = c.session ? c.session->trader : nullptr;
  if (!me) return Reply::AppError("E3175", "无此交易员");
  std::vector<std::string> f = Split(c.command.substr(4), '~');
  f.resize(8);
  for (auto& v : f) v = Trim(v);
  const long long page = std::max(1LL, std::atoll(f[0].c_str()));
  const long long rows = std::clamp(std::atoll(f[1].c_str()), 1LL, static_cast<long long>(kMaxRows));
  const bool any = MayNameOtherParticipants(me->role.empty() ? me->type : me->role);
  std::vector<std::string> out;
  const auto kind = std::find_if(std::begin(kDeclarationKinds), std::end(kDeclarationKinds),
                                 [&](const DeclarationKind& k) { return f[5] == k.letter; });
  if (kind != std::end(kDeclarationKinds)) {
    for (const Record& r : DeclarationsByParty(c.server, *kind)) {
      const AnsiString buyer = r.Get("BCOMPANY"), seller = r.Get("SCOMPANY");
      if (any) {
        if (!f[2].empty() && buyer != f[2]) continue;
        if (!f[3].empty() && seller != f[3]) continue;
      } else {
        if (buyer != me->participant && seller != me->participant) continue;
        const AnsiString other = buyer == me->participant ? seller : buyer;
        if (!f[2].empty() && f[2] == f[3]) {
          if (other != f[2]) continue;
        } else if ((!f[2].empty() && buyer != f[2]) || (!f[3].empty() && seller != f[3])) {
          continue;
        }
      }
      if (!f[4].empty() && r.Get("STATUS") != f[4]) continue;
      const AnsiString day = r.Get("SB_DATE");
      const AnsiString ymd = day.size() == 10 ? day.substr(0, 4) + day.substr(5, 2) + day.substr(8, 2) : day;
      if (!f[6].empty() && ymd < f[6]) continue;
      if (!f[7].empty() && ymd > f[7]) continue;
      out.push_back(RecordText(r, kind->columns()));
    }
  }
  std::vector<std::string> shown;
  for (long long i = (page - 1) * rows; i < static_cast<long long>(out.size()) && i < page * rows; ++i)
    shown.push_back(out[static_cast<size_t>(i)]);
  return Reply::Text(Pad10(static_cast<long long>(out.size())) + Join(shown, '^'));
}

// 3177 + "from~to~" (yyyymmdd): the contract summary of table cdscontracts, one record a trade
// date of the range in date order: per rating bucket of the reference entity (CDS_RANK "1", "2",
// the others) the bucket's code, its notional and the notional-weighted protection rate; then the
// day's notional. 11 fields, no header.
Reply Summary3177(Call& c) {
  std::vector<std::string> f = Split(c.command.substr(4), '~');
  if (f.size() != 3 || !f[2].empty()) return Reply::AppError("E3177", "查询条件错误");
  const AnsiString from = IsoDay(Trim(f[0])), to = IsoDay(Trim(f[1]));
  if (from.empty() || to.empty()) return Reply::AppError("E3177", "日期错误");
  struct Bucket {
    double capital = 0, weighted = 0;
  };
  std::map<std::string, std::array<Bucket, 3>> days;
  c.server.WithTable("cdscontracts", [&](Table* t) {
    if (!t) return;
    for (const auto& row : t->rows) {
      const AnsiString day = Trim(t->Value(row, "EXEC_DATE")).substr(0, 10);
      if (day < from || day > to) continue;
      const AnsiString rank = Trim(t->Value(row, "REFERENCELEVEL"));
      Bucket& b = days[day][rank == "1" ? 0 : rank == "2" ? 1 : 2];
      const double capital = std::atof(t->Value(row, "CAPITAL").c_str());
      b.capital += capital;
      b.weighted += capital * std::atof(t->Value(row, "PROTECTRATE").c_str());
    }
  });
  auto number = [](double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", v);
    return std::string(text);
  };
  std::vector<std::string> records;
  for (const auto& [day, buckets] : days) {
    std::vector<std::string> v = {day.substr(0, 4) + day.substr(5, 2) + day.substr(8, 2)};
    double total = 0;
    const char* codes[] = {"1", "2", "3"};
    for (size_t i = 0; i < 3; ++i) {
      const Bucket& b = buckets[i];
      v.push_back(codes[i]);
      v.push_back(number(b.capital));
      v.push_back(number(b.capital > 0 ? b.weighted / b.capital : 0));
      total += b.capital;
    }
    v.push_back(number(total));
    records.push_back(Join(v, '~'));
  }
  return Reply::Text(Join(records, '^'));
}

// ---- The concluded deals, table cdsdeals (39 reply columns; BCOMPANY and SCOMPANY the
// participant IDs, EXEC_DATE "yyyy-mm-dd"):
//   3178 page~rows~buyer~seller~bond~dealNo~from~to~dealType~: the roles M, S and J name the
//         buyer and the seller (empty: any); every other user sees the deals of his own
//         participant, the named counterparty (sent in both party fields) the other side. A
//         deal number of "" or "0" and an empty deal type ask for any; the dates (yyyymmdd)
//         bound the deal date. Count header + 39 fields.
const std::vector<std::string> kDealColumns = {
    "TYPE",        "EXEC_DATE",  "EXEC_NO",     "TIME",       "B_NO",          "BCOMPANY",       "BTRADER",
    "BACCOUNT",    "BFIRM",      "BBANK_NAME",  "BBANKACCOUNT", "B_BANK",      "S_NO",           "SCOMPANY",
    "STRADER",     "SACCOUNT",   "SFIRM",       "SBANK_NAME", "SBANKACCOUNT",  "S_BANK",         "STARTDATE",
    "DEADLINE",    "LIMIT",      "CAPITAL",     "PAYWAY",     "SETTLE_MODE",   "PROTECTRATE",    "PROTECTFEE",
    "STDRATE",     "INTERESTLEVEL", "ADJUST",   "FRONTFEE",   "FRONTDATE",     "REFERENCEBODY",  "REFERENCELEVEL",
    "BACK_RATE",   "CONTRACT",   "OLD_DATE",    "OLD_NO"};

Reply Deals3178(Call& c) {
  const Trader* me = c.session ? c.session->trader : nullptr;
  if (!me) return Reply::AppError("E3178", "无此交易员");
  std::vector<std::string> f = Split(c.command.substr(4), '~');
  if (f.size() != 10 || !f.back().empty()) return Reply::AppError("E3178", "查询条件错误");
  for (auto& v : f) v = Trim(v);
  const long long page = std::max(1LL, std::atoll(f[0].c_str()));
  const long long rows = std::clamp(std::atoll(f[1].c_str()), 1LL, static_cast<long long>(kMaxRows));
  const bool named = MayNameOtherParticipants(me->role);
  const std::string dealNo = f[5] == "0" ? std::string() : f[5];
  std::vector<std::string> hits;
  c.server.WithTable("cdsdeals", [&](Table* t) {
    if (!t) return;
    for (const auto& row : t->rows) {
      const std::string buyer = Trim(t->Value(row, "BCOMPANY")), seller = Trim(t->Value(row, "SCOMPANY"));
      bool parties;
      if (named)
        parties = (f[2].empty() || buyer == f[2]) && (f[3].empty() || seller == f[3]);
      else
        parties = (buyer == me->participant || seller == me->participant) &&
                  (f[2].empty() || (buyer == me->participant ? seller : buyer) == f[2]);
      std::string day = t->Value(row, "EXEC_DATE");
      day.erase(std::remove(day.begin(), day.end(), '-'), day.end());
      if (!parties || (!dealNo.empty() && Trim(t->Value(row, "EXEC_NO")) != dealNo) || day < f[6] || day > f[7] ||
          (!f[8].empty() && Trim(t->Value(row, "TYPE")) != f[8]))
        continue;
      std::vector<std::string> v;
      for (const std::string& col : kDealColumns) v.push_back(t->Value(row, col));
      hits.push_back(Join(v, '~'));
    }
  });
  std::vector<std::string> shown;
  for (long long i = (page - 1) * rows; i < static_cast<long long>(hits.size()) && i < page * rows; ++i)
    shown.push_back(hits[static_cast<size_t>(i)]);
  return Reply::Text(Pad10(static_cast<long long>(hits.size())) + Join(shown, '^'));
}

// The scenario's contracts, each with its trade in the deal query; its trade declarations, a
// confirmed one with the contract it made; its lifecycle declarations, each as its declaring
// trader's terminal would have sent it on the contract it names (his own side, its account and
// unit, the other side's trader as counterparty; the date, amounts and terms it states), a
// confirmed one having ended its contract with the deal of the step. A lifecycle declaration
// on no open contract of the declarer's participant is dropped. The deals are the exchange's
// own: the scenario writes none.
void RestateBook(BusinessState& s) {
  if (s.Restated()) return;  // stated at an earlier start on this scenario
  Exchange& server = s.server();
  auto columnsOf = [&](const std::string& table, std::vector<std::string> more) {
    std::vector<std::string> columns = server.GetTable(table).columns;
    for (const std::string& c : more)
      if (std::find(columns.begin(), columns.end(), c) == columns.end()) columns.push_back(c);
    return columns;
  };
  contracts::Restate(s, "cdsdeals", kDealColumns, [](const Record&) { return std::nullopt; });
  std::vector<std::string> contractColumns = kContractColumns;
  contractColumns.push_back("TIME");
  contracts::Restate(s, "cdscontracts", columnsOf("cdscontracts", contractColumns), [&](const Record& stated) {
    Record k = stated;
    if (k.Get("MARK").empty()) k["MARK"] = "0";
    AddDeal(s, k, "1");
    return std::optional<Record>(k);
  });
  contracts::Restate(s, kTable, columnsOf(kTable, {}), [&](const Record& d) {
    if (d.Get("STATUS") == status::Confirmed) MakeContract(s, d, d.Get("EXEC_DATE") + " " + d.Get("EXEC_TIME"));
    return std::optional<Record>(d);
  });
  for (const LifecycleAnswer& a : kAnswers) {
    const Lifecycle& l = *a.kind;
    std::vector<std::string> more = l.columns;
    more.insert(more.end(), kContractColumns.begin(), kContractColumns.end());
    for (const char* c : {"DECLARER", "STATUS", "ACCOUNTID", "FIRMID", "RACCOUNT", "RFIRM", "RBANK_NAME",
                          "RBANKACCOUNT", "RBANK", "RLARGER", "RACCOUNTNAME", "TERAMOUNT", "PAYMODE", "PAYDIR"})
      more.push_back(c);
    contracts::Restate(s, l.table, columnsOf(l.table, more), [&](const Record& st) -> std::optional<Record> {
      const Trader* me = s.TraderById(st.Get("DECLARER"));
      if (!me) return std::nullopt;
      std::map<std::string, AnsiString> values;
      for (const char* side : {"B", "S"}) {
        if (!values.empty()) break;
        AnsiString counterparty;
        server.WithTable("cdscontracts", [&](Table* t) {
          if (!t) return;
          for (const auto& row : t->rows)
            if (contracts::SameNumber(t->Value(row, "EXEC_NO"), st.Get("EXEC_NO")))
              counterparty = t->Value(row, side == std::string("B") ? "STRADER" : "BTRADER");
        });
        if (const Trader* other = s.TraderById(counterparty); other && other->participant != me->participant)
          values = LifecycleBase(server, st.Get("EXEC_NO"), side, *me, *other);
      }
      if (values.empty()) return std::nullopt;
      Record d;
      d.values.insert(values.begin(), values.end());
      d["ACCOUNTID"] = d["OWN_ACCOUNT"];
      d["FIRMID"] = d["OWN_FIRM"];
      for (const char* c : {"SB_NO", "SB_DATE", "SB_TIME", "DECLARER", "STATUS", "TER_DATE"}) d[c] = st.Get(c);
      if (l.kind == 'L')
        for (const char* c : {"TERAMOUNT", "PAYMODE", "PAYDIR"}) d[c] = st.Get(c);
      if (l.kind == 'M')
        for (const char* c : {"PAYDEBT", "DEBTSPE", "SPEMEMO", "INTERESTPAY", "AMOUNT", "TOTALVALUE", "PAYMODE", "RATE",
                              "REFERENCE", "MEMO"})
          d[c] = st.Get(c);
      // ended at the time the statement was made
      if (d.Get("STATUS") == status::Confirmed) EndContract(s, a, d, d.Get("SB_DATE") + " " + d.Get("SB_TIME"));
      return d;
    });
  }
}

}  // namespace


AnsiString CdsTradeInboxLine(Exchange& server, const AnsiString& execNo) {
  AnsiString line;
  server.WithTable(kTable, [&](Table* t) {
    if (!t) return;
    for (const auto& row : t->rows)
      if (Trim(t->Value(row, "EXEC_NO")) == execNo) line = "K~A~" + InboxRecord(server.scenario(), RecordOf(*t, row));
  });
  return line;
}

AnsiString CdsLifecycleInboxLine(Exchange& server, char kind, const AnsiString& sbNo) {
  AnsiString line;
  for (const Lifecycle* l : {&kTermination, &kEventSettle, &kCloseOut}) {
    if (l->kind != kind) continue;
    server.WithTable(l->table, [&](Table* t) {
      if (!t) return;
      for (const auto& row : t->rows)
        if (Trim(t->Value(row, "SB_NO")) == sbNo)
          line = std::string(1, kind) + "~A~" + LifecycleInboxRecord(server.scenario(), *l, RecordOf(*t, row));
    });
  }
  return line;
}

void RegisterCdsCommands(Exchange& server) {
  DeclarationFamily family;
  family.name = kFamily;
  family.table = kTable;
  family.number = "EXEC_NO";
  family.declarer = "DECLARER";
  family.answerer = "BTRADER";
  family.inbox = 'K';
  family.withdrawRefusal = "申报状态不允许撤销";
  family.inboxRecord = [](BusinessState& s, const Record& d) { return InboxRecord(s.server().scenario(), d); };
  family.concluded = Conclude;
  family.counterpartyValues = CounterpartyAnswer;
  server.State().AddFamily(std::move(family));
  for (const LifecycleAnswer& a : kAnswers) {
    const LifecycleAnswer* p = &a;
    DeclarationFamily lifecycle;
    lifecycle.name = LifecycleFamily(*a.kind);
    lifecycle.table = a.kind->table;
    lifecycle.number = "SB_NO";
    lifecycle.declarer = "DECLARER";
    lifecycle.answerer = "BTRADER";
    lifecycle.inbox = a.kind->kind;
    lifecycle.firstNumber = 500001;
    lifecycle.withdrawRefusal = "申报状态不允许撤销";
    lifecycle.inboxRecord = [p](BusinessState& s, const Record& d) {
      return LifecycleInboxRecord(s.server().scenario(), *p->kind, d);
    };
    lifecycle.concluded = [p](BusinessState& s, const Record& d, const Trader&) { EndContract(s, *p, d, s.Clock().NowIso()); };
    server.State().AddFamily(std::move(lifecycle));
    server.RegisterCommand(a.confirm, [p](Call& c) { return AnswerLifecycle(*p, c, true); }, "QuoteServlet");
    server.RegisterCommand(a.reject, [p](Call& c) { return AnswerLifecycle(*p, c, false); }, "QuoteServlet");
  }
  RestateBook(server.State());
  server.RegisterQuery("3170", OwnDeclarations, "QueryServlet");
  server.RegisterCommand("1214", Declare1214, "QuoteServlet");
  server.RegisterCommand("1215", Cancel1215, "QuoteServlet");
  server.RegisterCommand("1216", [](Call& c) { return Answer(c, "1216"); }, "QuoteServlet");
  server.RegisterCommand("1217", [](Call& c) { return Answer(c, "1217"); }, "QuoteServlet");
  server.RegisterCommand("3171", Contracts, "QueryServlet");
  server.RegisterCommand("3175", Declarations3175, "QueryServlet");
  server.RegisterCommand("3177", Summary3177, "QueryServlet");
  server.RegisterCommand("3178", Deals3178, "QueryServlet");
  for (const Lifecycle* l : {&kTermination, &kEventSettle, &kCloseOut}) {
    server.RegisterCommand(l->query, [l](Call& c) { return OwnLifecycle(*l, c); }, "QueryServlet");
    server.RegisterCommand(l->declare, [l](Call& c) { return DeclareLifecycle(*l, c); }, "QuoteServlet");
    server.RegisterCommand(l->cancel, [l](Call& c) { return CancelLifecycle(*l, c); }, "QuoteServlet");
  }
}

}  // namespace exsim
