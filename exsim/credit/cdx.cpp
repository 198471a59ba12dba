// exsim: CDX negotiated trades, from the table cdxdeclarations (the 63 fields of the own
// declaration, the declaring trader and participant, the counterparty trader's participant,
// the declaring participant's name, the order and request numbers).
//   3214: the session's participant's declarations, 63 fields, no count header.
//   1270: a declaration, 61 fields each closed by "~" and one more "~": the counterparty a known
//         trader of another participant, the account one of the session trader's, the dates
//         yyyymmdd (else "!!!"); stored, answered "", and pushed on 2007 to the counterparty
//         trader as "V~A~" + the 63 fields of the inbox record (the direction his own).
//   1271: EXEC_NO~ of an own declaration: removed, "V~D~" + REQUESTNO to the counterparty.
//   1272: the counterparty's confirmation (22 fields: unit, account, REQUESTNO, ...), the
//         account and unit the session trader's, concludes the contract of the day (table
//         cdxcontracts); 1273: REQUESTNO~, its rejection. Both remove the declaration and push
//         "V~D~" + REQUESTNO to the answering trader.
// And the intention quotes of the table cdxintentions (11 fields and the quoting participant):
//   3212 + participant: the session's participant's quotes (another participant: "!!!").
//   3213: the paged query of every participant's quotes: page~rows~kind~participant~0~~~start~
//         end~status~index~tenor~ ("a": any index or tenor), count header + 11 fields.
//   3219: the declarations by party of the table cdxoppo (kind "d"), count header + 54 fields.
//   1268: index~tenor~start~due~buy~sell~participant name~investor, the codes in range, the
//         spreads numbers above 0 (else "!!!"); 1269: the SBNUM of an own quote, removed.
// The concluded contracts of the table cdxcontracts (the 82 fields of the contract row, the deal
// type, time and side numbers of the trade, the earlier trade it refers to, the trade day
// yyyymmdd and TODAY "1" for the day's contracts; BCOMPANY and SCOMPANY the participant IDs):
//   3218 page~rows~cp~cp~0~W~ (the day's, while open: STATUS "0") or ...~A~ (all): the session
//         participant's contracts,
//         a counterparty narrowing to those with it; count header + 83 fields, DIR the
//         session's side and NUME the running number from 1.
//   3221 page~rows~buyer~seller~~tradeNo~start~end~dealType~: the trades, parties as in 3219,
//         count header + 38 fields.
// The contract summary: 3220 "start~end~" (yyyymmdd), one row for each trade day of the range
// with contracts traded, made from the contracts (SummaryDays), 11 fields, no header. The core dealers of the table cdxcoredealers:
// 3176 + the session's participant (another: "!!!"), COMPANYID~NAME rows.
//
// exsim: the lifecycle of the open CDX contracts, from the table cdxlifecontracts (the 86
// contract fields by name, the buyer and seller traders BTRADER and STRADER; STATUS "2" ended,
// "1" settled, as CDX_STATUS names them; a confirmed trade adds its contract) and one
// declaration table per process (cdxterminations, cdxeventsettles, cdxsettlements: the
// own-declaration fields, DECLARER, RECEIVER and STATUS "0" open), each a declaration family of
// the business state ("cdx-W", "cdx-Y", "cdx-0"): pushed again at login, withdrawn and answered
// through it. A contract a confirmation ends takes its status and its MARK ("1" terminated
// early, "2" closed out, "3" settled on a credit event) in both tables.
//   3218 page~rows~party~party~1~W: the open contracts of the session's participant, DIR its
//        side; count header and 86 fields.
//   3215, 3216, 3217: the session trader's open declarations of the process, no header, 53,
//        53 and 49 fields.
//   1274 (11 fields each closed by "~" and one more "~"), 1278 (19), 1282 (8): a declaration on
//        an open contract of the participant, its own side (DIR), an own account, TRADERID the
//        contract's counterparty trader (else "!!!"): stored under a new SB_NO, answered "", and
//        pushed on 2007 to that trader as "W~A~", "Y~A~" or "0~A~" and 68, 63 or 59 fields,
//        the own-side fields the receiver's. The credit event's field 18 is the reference entity
//        in 100 bytes and the supplementary terms after it (SETTLEREFERENCEENTITY, MEMO).
//   1275, 1279, 1283 SB_NO~: the declarer cancels an open declaration: "" and the "…~D~SB_NO"
//        removal push to the receiver; else "!!!".
//   1276, 1280, 1284 (22 fields: unit, account, REQUESTNO, direction, …, the session trader's
//        account and unit) and 1277, 1281, 1285 REQUESTNO~: the receiver answers: "" and the
//        removal push to him; a confirmation ends (termination, close-out) or settles (credit
//        event) the contract.
//   3219 page~rows~p1~p2~status~code~start~end~ with code f, i or m: the declarations of the
//        process (status as HG_ORDER_STATUS: "0" open, "1" confirmed, "2" rejected, "3"
//        cancelled), both sides from the contract; count header and 57, 59 or 56 fields. The
//        roles M, S and J name buyer and seller, every other user sees his participant's
//        declarations, p1 the counterparty. Other codes go on to the handler registered before.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>

#include "credit_commands.h"
#include "contracts.h"
#include "figures.h"
#include "lifecycle.h"
#include "tables.h"

namespace exsim {
void RegisterCdxCommands(Exchange& server);
}

namespace exsim {

namespace {

// The open contracts whose lifecycle is declared.
const char kLifeTable[] = "cdxlifecontracts";

const char* const kTable = "cdxdeclarations";
const AnsiString kServlet = "QuoteServlet";

// The own declaration in reply order.
const std::vector<std::string> kDeclarationFields = {
    "EXEC_NO",     "EXEC_DATE",   "DIR",        "ACCOUNTID",    "FIRMID",        "BTRADER",     "BCOMPANY",
    "BBANK_NAME",  "BBANKACCOUNT", "BBANK",     "LARGER",       "ACCOUNTNAME",   "SELF",        "ADDRESS",
    "PHONE",       "FAX",         "RECIPIENTS", "STARTDATE",    "DEADLINE",      "LIMIT",       "CAPITAL",
    "PAYWAY",      "SETTLE_MODE", "PROTECTRATE", "PROTECTFEE",  "STDRATE",       "INTERESTLEVEL", "FRONDFEE",
    "FRONTRATE",   "FRONTDATE",   "FRONTWAY",   "REFERENCEBODY", "REFERENCELEVEL", "BONDKIND",  "DEBTPOINT",
    "POINTELSE",   "EVENT",       "PENALTY",    "RECOM",        "NOLIMIT",       "CONTINUE",    "NUM",
    "EVENTINFO",   "ORGANIZATION", "INFORMATION", "PAYDEBT",    "DEBTSPE",       "SPEMEMO",     "INTERESTPAY",
    "RATE",        "MEMO",        "REFERENCE",  "ADJUST",       "BACKAMOUNT",    "INITAMOUNT",  "SETTLEDATE",
    "INFORSIDE",   "CEDE",        "YN_PRODUCT", "PRODUCT",      "MANAGER",       "TOUCH",       "TRUST"};

// The inbox record: its field, then the declaration's column that carries it ("" the field).
const std::vector<std::pair<std::string, std::string>> kInboxFields = {
    {"BTRADER", "TRADER"},       {"BCOMPANY", "COMPANYNAME"}, {"BBANK_NAME", ""},      {"BBANKACCOUNT", ""},
    {"BBANK", ""},               {"BACCOUNTID", "ACCOUNTID"}, {"BFIRMID", "FIRMID"},   {"LARGE", "LARGER"},
    {"BACCOUNTNAME", "ACCOUNTNAME"}, {"SELF", ""},           {"ADDRESS", ""},         {"PHONE", ""},
    {"FAX", ""},                 {"RECIPIENTS", ""},          {"DIR", "CDIR"},         {"STARTDATE", ""},
    {"DEADLINE", ""},            {"LIMIT", ""},               {"CAPITAL", ""},         {"PAYWAY", ""},
    {"SETTLE_MODE", ""},         {"PROTECTRATE", ""},         {"PROTECTFEE", ""},      {"STDRATE", ""},
    {"INTERESTLEVEL", ""},       {"FRONDFEE", ""},            {"FRONTRATE", ""},       {"FRONTDATE", ""},
    {"FRONTWAY", ""},            {"REFERENCEBODY", ""},       {"REFERENCELEVEL", ""},  {"BONDKIND", ""},
    {"DEBTPOINT", ""},           {"POINTELSE", ""},           {"EVENT", ""},           {"PENALTY", ""},
    {"RECOM", ""},               {"NOLIMIT", ""},             {"CONTINUE", ""},        {"NUM", ""},
    {"EVENTINFO", ""},           {"ORGANIZATION", ""},        {"INFORMATION", ""},     {"PAYDEBT", ""},
    {"DEBTSPE", ""},             {"SPEMEMO", ""},             {"INTERESTPAY", ""},     {"RATE", ""},
    {"MEMO", ""},                {"REFERENCE", ""},           {"ADJUST", ""},          {"BACKAMOUNT", ""},
    {"INITAMOUNT", ""},          {"SETTLEDATE", ""},          {"INFORSIDE", ""},       {"CEDE", ""},
    {"PRODUCT_YN", "YN_PRODUCT"}, {"PRODUCT", ""},            {"MANAGER", ""},         {"TOUCH", ""},
    {"TRUST", ""},               {"ORDERNO", ""},             {"REQUESTNO", ""}};

// The 1270 fields in order, by the column each fills ("" read and not kept).
const std::vector<std::string> kRequestColumns = {
    "DIR",          "BTRADER",      "ACCOUNTID",   "FIRMID",        "BBANK_NAME",     "BBANKACCOUNT", "BBANK",
    "LARGER",       "ACCOUNTNAME",  "SELF",        "ADDRESS",       "PHONE",          "FAX",          "RECIPIENTS",
    "STARTDATE",    "DEADLINE",     "LIMIT",       "CAPITAL",       "PAYWAY",         "SETTLE_MODE",  "PROTECTRATE",
    "PROTECTFEE",   "STDRATE",      "INTERESTLEVEL", "ADJUST",      "FRONDFEE",       "FRONTRATE",    "FRONTDATE",
    "FRONTWAY",     "BACKAMOUNT",   "INITAMOUNT",  "SETTLEDATE",    "REFERENCEBODY",  "REFERENCELEVEL", "BONDKIND",
    "DEBTPOINT",    "POINTELSE",    "EVENT",       "PENALTY",       "RECOM",          "NOLIMIT",      "CONTINUE",
    "NUM",          "EVENTINFO",    "ORGANIZATION", "INFORMATION",  "INFORSIDE",      "CEDE",         "PAYDEBT",
    "DEBTSPE",      "SPEMEMO",      "INTERESTPAY", "RATE",          "PRODUCT",        "MANAGER",      "TOUCH",
    "TRUST",        "",             "REFERENCE",   "YN_PRODUCT",    "MEMO"};

Reply Refuse(const char* command, const AnsiString& message) { return Reply::AppError(std::string("E") + command, message); }

// yyyymmdd as yyyy-mm-dd; empty stays empty; anything else is refused (false).
bool RecordDate(const std::string& day, std::string& out) {
  if (day.empty()) return out.clear(), true;
  if (day.size() != 8 || !std::all_of(day.begin(), day.end(), ::isdigit)) return false;
  out = day.substr(0, 4) + "-" + day.substr(4, 2) + "-" + day.substr(6, 2);
  return true;
}

std::string InboxText(const Record& d) {
  std::vector<std::string> f;
  for (const auto& [field, column] : kInboxFields) f.push_back(d[column.empty() ? field : column]);
  return Join(f, '~');
}

long long Next(const Table& t, const std::string& column) {
  long long top = 0;
  for (const auto& row : t.rows) top = std::max(top, std::atoll(t.Value(row, column).c_str()));
  return top + 1;
}

const char kFamily[] = "cdx";

// 3214: the session participant's declarations awaiting their answer.
Reply OwnDeclarations(Call& c) {
  const Trader* trader = c.session ? c.session->trader : nullptr;
  if (!trader) return Refuse("3214", "无此交易员");
  AnsiString text;
  c.server.ReadTable(kTable, [&](const Table* t) {
    if (!t) return;
    for (const auto& row : t->rows) {
      if (t->Value(row, "PARTICIPANT") != trader->participant || Trim(t->Value(row, "STATUS")) != status::Waiting)
        continue;
      std::vector<std::string> f;
      for (const auto& col : kDeclarationFields) f.push_back(t->Value(row, col));
      text += (text.empty() ? "" : "^") + Join(f, '~');
    }
  });
  return Reply::Text(text);
}

Reply Declare(Call& c) {
  const Trader* trader = c.session ? c.session->trader : nullptr;
  if (!trader) return Refuse("1270", "无此交易员");
  BusinessState& s = c.server.State();
  std::vector<std::string> f = Split(c.request.msg, '~');
  if (f.size() != kRequestColumns.size() + 2 || !f[f.size() - 1].empty() || !f[f.size() - 2].empty())
    return Refuse("1270", "申报数据个数错误");
  for (auto& v : f) v = Trim(v);
  const Trader* other = s.TraderById(f[1]);
  if (!other) return Refuse("1270", "对手方交易员不存在");
  if (other->participant == trader->participant) return Refuse("1270", "对手方不能是本方");
  if (f[0] != "B" && f[0] != "S") return Refuse("1270", "买卖方向错误");
  if (!s.OwnAccount(*trader, f[2], f[3])) return Refuse("1270", "证券账户或交易单元不属于本交易员");
  for (size_t i : {14u, 15u, 27u, 31u}) {
    std::string day;
    if (!RecordDate(f[i], day) || (i != 31 && day.empty())) return Refuse("1270", "日期错误");
    f[i] = day;
  }
  if (const AnsiString refusal = lifecycle::DayRefusal(f); !refusal.empty()) return Refuse("1270", refusal);
  Record d;
  for (size_t i = 0; i < kRequestColumns.size(); ++i)
    if (!kRequestColumns[i].empty()) d[kRequestColumns[i]] = f[i];
  d["EXEC_DATE"] = c.server.Clock().Now14();
  d["BCOMPANY"] = s.ParticipantName(other->participant);
  d["COMPANYNAME"] = s.ParticipantName(trader->participant);
  d["TRADER"] = trader->id;
  d["PARTICIPANT"] = trader->participant;
  d["CPARTICIPANT"] = other->participant;
  d["CDIR"] = f[0] == "B" ? "S" : "B";
  try {
    s.WithTable(kTable, [&](Table& t) { d["ORDERNO"] = std::to_string(Next(t, "ORDERNO")); });
    s.Declare(kFamily, d);
  } catch (const std::exception&) {
    return Refuse("1270", "无数据表cdxdeclarations");
  }
  return Reply::Text("");
}

// A contract traded (TYPE "1") in both sides' day statements (stmtdeals): the contract's
// number as the code, its index as the name, its notional as the volume in thousands of yuan
// (the statement's unit); a contract has no net price, no yield and no settlement at the bond
// depository, so those stay empty. The protection buyer (B) buys.
void AddContractStatement(Exchange& server, const Record& k) {
  if (Trim(k.Get("TYPE")) != "1") return;
  const AnsiString day = contracts::CompactDay(k.Get("EXEC_DATE"));
  const long long volume = std::llround(std::atof(k.Get("CAPITAL").c_str()) * 10.0);
  server.WithTable("stmtdeals", [&](Table* t) {
    if (!t) return;
    for (const bool buying : {true, false}) {
      const std::string own = buying ? "B" : "S", other = buying ? "S" : "B";
      Record r;
      r["DATE"] = r["DAY"] = day;
      r["BOND_ID"] = Trim(k.Get("EXEC_NO"));
      r["BOND_NAME"] = k.Get("REFERENCEBODY");
      r["ACCOUNT"] = k.Get(own + "ACCOUNT");
      r["DIRECTION"] = own;
      r["RIVAL"] = k.Get(other + "COMPANY");
      r["VOL_DEAL"] = figure::Volume(volume);
      r["TRADER"] = k.Get(own + "TRADER");
      r["CP_TYPE"] = "1";
      r["PARTICIPANT"] = k.Get(own + "COMPANY");
      r["NO_DEAL"] = r["BOND_ID"];
      t->rows.push_back(RowOf(*t, r));
    }
  });
}

// The number of the next CDX contract or contract trade: one series over the day's contracts
// and the open contracts, apart from the CDS contracts' (300001 on).
long long NextCdxNumber(BusinessState& s) {
  long long number = 200001;
  for (const char* table : {"cdxcontracts", "cdxlifecontracts"})
    s.WithTable(table, [&](Table& t) { number = BusinessState::NextNumber(t, "EXEC_NO", number); });
  return number;
}

// A confirmed declaration becomes a contract of the day (cdxcontracts, which the contract and
// the trade queries read): both sides as the declaration query by party shows them, the terms
// as declared.
void Conclude(BusinessState& s, const Record& d, const Trader&) {
  Record v;
  for (const auto& [column, value] : lifecycle::Sides(s, d, "TRADER").values) v[column] = value;
  for (const char* side : {"BPRODUCT_YN", "SPRODUCT_YN"}) v[side] = v.Get(side) == "Y" ? "Y" : "N";
  for (const char* term : {"STARTDATE", "DEADLINE", "LIMIT", "CAPITAL", "PAYWAY", "SETTLE_MODE", "PROTECTRATE",
                           "PROTECTFEE", "STDRATE", "ADJUST", "FRONTRATE", "FRONTWAY", "REFERENCEBODY",
                           "INTERESTLEVEL", "FRONTDATE", "BACKAMOUNT", "INITAMOUNT", "SETTLEDATE", "EVENT", "PENALTY",
                           "RECOM", "NOLIMIT", "CONTINUE", "NUM", "EVENTINFO", "ORGANIZATION", "INFORMATION",
                           "INFORSIDE", "CEDE", "PAYDEBT", "DEBTSPE", "SPEMEMO", "INTERESTPAY"})
    v[term] = d[term];
  const std::string now = s.Clock().Now14();
  v["FRONTFEE"] = d["FRONDFEE"];
  v["BACK_RATE"] = d["RATE"];
  v["CONTRACT"] = d["MEMO"];
  v["DEBTREFERENCE"] = d["REFERENCE"];
  v["STATUS"] = "0";
  v["MARK"] = "0";
  v["TYPE"] = "1";
  v["TIME"] = now.substr(8, 2) + ":" + now.substr(10, 2) + ":" + now.substr(12, 2);
  v["EXEC_DATE"] = s.Clock().TodayIso();
  v["DAY"] = s.Clock().Today();
  v["TODAY"] = "1";
  v["B_NO"] = d["ORDERNO"];
  v["S_NO"] = d["REQUESTNO"];
  v["REFERENCELEVEL"] = d["REFERENCELEVEL"];
  v["EXEC_NO"] = std::to_string(NextCdxNumber(s));
  s.WithTable("cdxcontracts", [&](Table& t) { t.rows.push_back(RowOf(t, v)); });
  AddContractStatement(s.server(), v);
  // the open contract whose lifecycle the two sides declare
  for (const char* term : {"BONDKIND", "DEBTPOINT", "POINTELSE"}) v[term] = d[term];
  s.Add(kLifeTable, v);
}

// 1271 EXEC_NO~: the declaring participant withdraws; 1272 (22 fields: unit, account,
// REQUESTNO, direction, bank name, account and bank, large-payment number, account name,
// contact, the product block) confirms, 1273 REQUESTNO~ rejects. The declaration stays with its
// status; the answering side's inbox loses it.
Reply Withdraw1271(Call& c) {
  const Trader* trader = c.session ? c.session->trader : nullptr;
  if (!trader) return Refuse("1271", "无此交易员");
  const AnsiString failure = c.server.State().Withdraw(kFamily, Trim(Split(c.request.msg, '~')[0]), *trader);
  return failure.empty() ? Reply::Text("") : Refuse("1271", "申报不存在");
}

Reply Answer(Call& c, bool confirm) {
  const char* command = confirm ? "1272" : "1273";
  const Trader* trader = c.session ? c.session->trader : nullptr;
  if (!trader) return Refuse(command, "无此交易员");
  std::vector<std::string> f = Split(c.request.msg, '~');
  for (auto& v : f) v = Trim(v);
  Record values;
  if (confirm) {
    if (f.size() != 23 || !f.back().empty()) return Refuse(command, "申报数据个数错误");
    if (!c.server.State().AnyAccount(*trader,
                     [&](const auto& a) { return a.first == f[1] && (f[0].empty() || a.second == f[0]); }))
      return Refuse(command, "证券账户或交易单元不属于本交易员");
    values["CP_ACCOUNTID"] = f[1];
    values["CP_FIRMID"] = f[0];
    for (size_t i = 0; i < lifecycle::AnswerColumns().size(); ++i)
      values["CP_" + lifecycle::AnswerColumns()[i]] = f[4 + i];
  }
  const AnsiString key = confirm ? f[2] : f[0];
  const AnsiString failure = key.empty() ? "申报不存在" : c.server.State().Answer(kFamily, key, *trader, confirm, values);
  return failure.empty() ? Reply::Text("") : Refuse(command, "申报不存在");
}

const std::vector<std::string> kIntentionFields = {"SBNUM",         "CDXNAME",   "DEADLINE",     "STARTDATE",
                                                   "DUEDATE",       "BUYINGSPREAD", "SELLINGSPREAD", "OURPARTIC",
                                                   "INVESTORTYPE",  "SBDATE",    "SBTIME"};

}  // namespace

const std::vector<std::string>& CdxIntentionBoardColumns() {
  static const std::vector<std::string> columns = {"TRADERNAME", "DEALERID",    "ORDERNO",      "CDXNAME",
                                                   "DEADLINE",   "STARTDATE",   "DUEDATE",      "BUYINGSPREAD",
                                                   "SELLINGSPREAD", "INVESTORTYPE", "SBDATE", "SBTIME"};
  return columns;
}

namespace {

Reply OwnIntentions(Call& c) {
  const Trader* trader = c.session ? c.session->trader : nullptr;
  if (!trader) return Refuse("3212", "无此交易员");
  const std::string participant = Trim(c.command.substr(std::min<size_t>(4, c.command.size())));
  if (participant != trader->participant) return Refuse("3212", "无权查询其他交易商");
  AnsiString text;
  c.server.ReadTable("cdxintentions", [&](const Table* t) {
    if (!t) return;
    // the participant's standing quotes: a withdrawn one stays in the query as "W", not here
    for (const auto& row : t->rows) {
      if (t->Value(row, "PARTICIPANT") != participant || Trim(t->Value(row, "STATUS")) != "O") continue;
      std::vector<std::string> f;
      for (const auto& col : kIntentionFields) f.push_back(t->Value(row, col));
      text += (text.empty() ? "" : "^") + Join(f, '~');
    }
  });
  return Reply::Text(text);
}

bool InRange(const std::string& code, int top) {
  return code.size() == 1 && code[0] >= '0' && code[0] <= '0' + top;
}

bool Spread(const std::string& text) {
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  return !text.empty() && end && *end == 0 && v > 0;
}

Reply Intend(Call& c) {
  const Trader* trader = c.session ? c.session->trader : nullptr;
  if (!trader) return Refuse("1268", "无此交易员");
  std::vector<std::string> f = Split(c.request.msg, '~');
  if (f.size() != 8) return Refuse("1268", "申报数据个数错误");
  if (!InRange(f[0], 1) || !InRange(f[1], 6) || !InRange(f[7], 8)) return Refuse("1268", "代码错误");
  if (!Spread(f[4]) || !Spread(f[5])) return Refuse("1268", "价格错误");
  AnsiString board;
  std::string start, due;
  if (!RecordDate(f[2], start) || !RecordDate(f[3], due) || start.empty()) return Refuse("1268", "日期错误");
  c.server.WithTable("cdxintentions", [&](Table* t) {
    if (!t) return;
    std::vector<AnsiString> row(t->columns.size());
    auto set = [&](const std::string& col, const std::string& v) {
      if (int i = t->Column(col); i >= 0) row[i] = v;
    };
    set("SBNUM", std::to_string(Next(*t, "SBNUM")));
    set("CDXNAME", f[0]);
    set("DEADLINE", f[1]);
    set("STARTDATE", start);
    set("DUEDATE", due);
    set("BUYINGSPREAD", f[4]);
    set("SELLINGSPREAD", f[5]);
    set("OURPARTIC", f[6]);
    set("INVESTORTYPE", f[7]);
    set("SBDATE", c.server.Clock().TodayIso());
    set("SBTIME", c.server.Clock().NowIso().substr(11));
    set("PARTICIPANT", trader->participant);
    set("TRADERNAME", f[6]);
    set("DEALERID", trader->id);
    set("ORDERNO", t->Value(row, "SBNUM"));
    set("STATUS", "O");
    set("SBDAY", c.server.Clock().Today());
    t->rows.push_back(row);
    board = "n~A~" + RecordText(RecordOf(*t, row), CdxIntentionBoardColumns());
  });
  // every terminal's board of CDX intention quotes gets it
  if (!board.empty()) c.server.State().ToAll(2024, board);
  return Reply::Text("");
}

Reply Withdraw(Call& c) {
  const Trader* trader = c.session ? c.session->trader : nullptr;
  if (!trader) return Refuse("1269", "无此交易员");
  const std::string key = Trim(c.request.msg);
  bool found = false;
  AnsiString board;
  c.server.WithTable("cdxintentions", [&](Table* t) {
    if (!t) return;
    // the quote is kept, withdrawn ("W"), for the day's query
    for (auto& row : t->rows)
      if (!key.empty() && t->Value(row, "SBNUM") == key && t->Value(row, "PARTICIPANT") == trader->participant &&
          Trim(t->Value(row, "STATUS")) == "O") {
        board = "n~D~" + RecordText(RecordOf(*t, row), CdxIntentionBoardColumns());
        if (const int status = t->Column("STATUS"); status >= 0) row[static_cast<size_t>(status)] = "W";
        found = true;
        return;
      }
  });
  // and every board loses it
  if (found) c.server.State().ToAll(2024, board);
  return found ? Reply::Text("") : Refuse("1269", "意向申报不存在");
}

const std::vector<std::string> kSummaryFields = {"DATE",          "CREDITAAA",    "AAACAPITAL",  "AAAEQUAL",
                                                 "CREDITSECOND",  "SECONDCAPITAL", "SECONDEQUAL", "CREDITTHREE",
                                                 "THREECAPITAL",  "THREEEQUAL",   "NOWCAPITAL"};

// The contract summary of the trade days in a range: the contracts traded (TYPE "1") on each
// day, by the rating of their reference entity (REFERENCELEVEL, code table CDX_RANK: "1" AAA,
// "2" AA+, anything else AA and other; a contract of the day's table without one takes its
// lifecycle's), each bucket's notional (万元) and its notional-weighted protection rate (bps),
// and the day's whole notional. A day without contracts has no row.
struct Bucket {
  double capital = 0, weighted = 0;
};
std::map<std::string, std::array<Bucket, 3>> SummaryDays(Exchange& server, const std::string& from, const std::string& to) {
  std::map<AnsiString, AnsiString> ratings;  // contract number: the lifecycle's rating
  server.WithTable(kLifeTable, [&](Table* t) {
    if (t)
      for (const auto& row : t->rows) ratings[Trim(t->Value(row, "EXEC_NO"))] = Trim(t->Value(row, "REFERENCELEVEL"));
  });
  std::map<std::string, std::array<Bucket, 3>> days;
  server.WithTable("cdxcontracts", [&](Table* t) {
    if (!t) return;
    for (const auto& row : t->rows) {
      const std::string day = contracts::CompactDay(t->Value(row, "EXEC_DATE"));
      if (Trim(t->Value(row, "TYPE")) != "1" || day < from || day > to) continue;
      AnsiString rating = Trim(t->Value(row, "REFERENCELEVEL"));
      if (rating.empty()) rating = ratings[Trim(t->Value(row, "EXEC_NO"))];
      Bucket& b = days[day][rating == "1" ? 0 : rating == "2" ? 1 : 2];
      const double capital = std::atof(t->Value(row, "CAPITAL").c_str());
      b.capital += capital;
      b.weighted += capital * std::atof(t->Value(row, "PROTECTRATE").c_str());
    }
  });
  return days;
}

Reply Summary(Call& c) {
  std::vector<std::string> f = Split(c.command.substr(std::min<size_t>(4, c.command.size())), '~');
  if (f.size() != 3 || !f[2].empty()) return Refuse("3220", "查询条件错误");
  std::string from, to;
  if (!RecordDate(f[0], from) || !RecordDate(f[1], to) || from.empty() || to.empty()) return Refuse("3220", "日期错误");
  std::vector<std::string> rows;
  for (const auto& [day, buckets] : SummaryDays(c.server, f[0], f[1])) {
    std::vector<std::string> v = {day};
    double total = 0;
    const char* const codes[] = {"1", "2", "3"};
    for (size_t i = 0; i < buckets.size(); ++i) {
      const Bucket& b = buckets[i];
      v.push_back(codes[i]);
      v.push_back(figure::Yuan(b.capital));
      v.push_back(b.capital > 0 ? figure::Yuan(b.weighted / b.capital) : AnsiString());
      total += b.capital;
    }
    v.push_back(figure::Yuan(total));
    rows.push_back(Join(v, '~'));
  }
  return Reply::Text(Join(rows, '^'));
}

Reply CoreDealers(Call& c) {
  const Trader* trader = c.session ? c.session->trader : nullptr;
  if (!trader) return Refuse("3176", "无此交易员");
  const std::string participant = Trim(c.command.substr(std::min<size_t>(4, c.command.size())));
  if (participant != trader->participant) return Refuse("3176", "无权查询其他交易商");
  AnsiString text;
  c.server.ReadTable("cdxcoredealers", [&](const Table* t) {
    if (!t) return;
    for (const auto& row : t->rows)
      if (t->Value(row, "PARTICIPANT") == participant)
        text += (text.empty() ? "" : "^") + t->Value(row, "COMPANYID") + "~" + t->Value(row, "NAME");
  });
  return Reply::Text(text);
}

// Whether a row of a buyer and a seller participant answers the party items of a query: the
// roles M, S and J name the buyer and the seller (empty: any); every other user sees his own
// participant's rows, the named counterparty (the first item) the other side.
bool PartiesMatch(bool named, const std::string& mine, const std::string& buyer, const std::string& seller,
                  const std::string& first, const std::string& second) {
  if (named) return (first.empty() || buyer == first) && (second.empty() || seller == second);
  return (buyer == mine || seller == mine) && (first.empty() || (buyer == mine ? seller : buyer) == first);
}

// A page of hits as the paged queries answer: the count header, then the page's records.
std::string Page(const std::vector<std::string>& hits, long page, long rows, bool numbered) {
  std::string text = Pad10(static_cast<long long>(hits.size()));
  for (size_t i = (page - 1) * rows, n = 0; i < hits.size() && n < static_cast<size_t>(rows); ++i, ++n)
    text += (n ? "^" : "") + hits[i] + (numbered ? "~" + std::to_string(i + 1) : "");
  return text;
}

const std::vector<std::string> kOppoFields = {"SB_NO", "SB_DATE", "SB_TIME", "BTRADER", "BCOMPANY", "BACCOUNT", "BFIRM", "BBANK_NAME", "BBANKACCOUNT", "B_BANK", "B_LARGER", "B_ACCOUNTNAME", "B_SELF", "B_ADDRESS", "B_PHONE", "B_FAX", "B_RECIPIENTS", "BPRODUCT_YN", "B_PRODUCT", "B_MANAGER", "B_TOUCH", "B_TRUST", "STRADER", "SCOMPANY", "SACCOUNT", "SFIRM", "SBANK_NAME", "SBANKACCOUNT", "S_BANK", "S_LARGER", "S_ACCOUNTNAME", "S_SELF", "S_ADDRESS", "S_PHONE", "S_FAX", "S_RECIPIENTS", "SPRODUCT_YN", "S_PRODUCT", "S_MANAGER", "S_TOUCH", "S_TRUST", "STARTDATE", "DEADLINE", "LIMIT", "CAPITAL", "PAYWAY", "SETTLE_MODE", "PROTECTRATE", "FRONTFEE", "FRONTDATE", "REFERENCEBODY", "RATEBACK", "AGREEMENT", "STATUS"};

// 3219 page~rows~buyer~seller~status~kind~start~end~, kind "d": the negotiated-trade
// declarations by party, a view of cdxdeclarations (lifecycle::DeclarationByParty). The roles
// M, S and J name the buyer and the seller (empty: any); every other user sees the declarations
// of his own participant, the named counterparty (sent in both party fields) the other side.
Reply Declarations(Call& c) {
  const Trader* trader = c.session ? c.session->trader : nullptr;
  if (!trader) return Refuse("3219", "无此交易员");
  std::vector<std::string> f = Split(c.command.substr(std::min<size_t>(4, c.command.size())), '~');
  if (f.size() < 9) return Refuse("3219", "查询条件错误");
  for (auto& v : f) v = Trim(v);
  const long page = std::atol(f[0].c_str()), rows = std::atol(f[1].c_str());
  if (page < 1 || rows < 1 || rows > kMaxRows) return Refuse("3219", "页码错误");
  const bool named = MayNameOtherParticipants(trader->role);
  std::vector<Record> declarations;
  if (f[5] == "d")
    c.server.WithTable(kTable, [&](Table* t) {
      if (t)
        for (const auto& row : t->rows) declarations.push_back(RecordOf(*t, row));
    });
  std::vector<std::string> hits;
  for (const Record& d : declarations) {
    const Record q = lifecycle::DeclarationByParty(c.server.State(), d, "TRADER");
    std::string day = q.Get("SB_DATE");
    day.erase(std::remove(day.begin(), day.end(), '-'), day.end());
    if ((f[4].empty() || q.Get("STATUS") == f[4]) && day >= f[6] && day <= f[7] &&
        PartiesMatch(named, trader->participant, q.Get("BCOMPANY"), q.Get("SCOMPANY"), f[2], f[3]))
      hits.push_back(RecordText(q, lifecycle::PartyFields(false)));
  }
  return Reply::Text(Page(hits, page, rows, false));
}

const std::vector<std::string> kContractFields = {
    "EXEC_DATE",    "EXEC_NO",      "BTRADER",     "B_TRADERNAME", "BCOMPANY",     "BACCOUNT",      "BFIRM",
    "BBANK_NAME",   "BBANKACCOUNT", "B_BANK",      "B_LARGER",     "B_ACCOUNTNAME", "B_SELF",       "B_ADDRESS",
    "B_PHONE",      "B_FAX",        "B_RECIPIENTS", "STRADER",     "S_TRADERNAME", "SCOMPANY",      "SACCOUNT",
    "SFIRM",        "SBANK_NAME",   "SBANKACCOUNT", "S_BANK",      "S_LARGER",     "S_ACCOUNTNAME", "S_SELF",
    "S_ADDRESS",    "S_PHONE",      "S_FAX",        "S_RECIPIENTS", "STARTDATE",   "DEADLINE",      "LIMIT",
    "CAPITAL",      "PAYWAY",       "SETTLE_MODE", "PROTECTRATE",  "PROTECTFEE",   "STDRATE",       "ADJUST",
    "FRONTFEE",     "FRONTRATE",    "FRONTWAY",    "REFERENCEBODY", "CONTRACT",    "B_PRODUCT",     "B_MANAGER",
    "B_TOUCH",      "B_TRUST",      "S_PRODUCT",   "S_MANAGER",    "S_TOUCH",      "S_TRUST",       "STATUS",
    "MARK",         "DIR",          "INTERESTLEVEL", "FRONTDATE",  "BACKAMOUNT",   "INITAMOUNT",    "SETTLEDATE",
    "EVENT",        "PENALTY",      "RECOM",       "NOLIMIT",      "CONTINUE",     "NUM",           "EVENTINFO",
    "ORGANIZATION", "INFORMATION",  "INFORSIDE",   "CEDE",         "PAYDEBT",      "DEBTSPE",       "SPEMEMO",
    "INTERESTPAY",  "BACK_RATE",    "DEBTREFERENCE", "BPRODUCT_YN", "SPRODUCT_YN"};

const std::vector<std::string> kTradeFields = {
    "TYPE",       "EXEC_DATE",   "EXEC_NO",     "TIME",          "B_NO",       "BCOMPANY",      "BTRADER",
    "BACCOUNT",   "BFIRM",       "BBANK_NAME",  "BBANKACCOUNT",  "B_BANK",     "S_NO",          "SCOMPANY",
    "STRADER",    "SACCOUNT",    "SFIRM",       "SBANK_NAME",    "SBANKACCOUNT", "S_BANK",      "STARTDATE",
    "DEADLINE",   "LIMIT",       "CAPITAL",     "PAYWAY",        "SETTLE_MODE", "PROTECTRATE",  "PROTECTFEE",
    "STDRATE",    "INTERESTLEVEL", "ADJUST",    "FRONTFEE",      "FRONTDATE",  "REFERENCEBODY", "BACK_RATE",
    "CONTRACT",   "OLD_DATE",    "OLD_NO"};

// The paged request's items, trimmed, with page and rows checked; false refuses it.
bool PagedItems(const std::string& command, size_t count, std::vector<std::string>& f, long& page, long& rows) {
  f = Split(command.substr(std::min<size_t>(4, command.size())), '~');
  if (f.size() != count + 1 || !f.back().empty()) return false;
  for (auto& v : f) v = Trim(v);
  page = std::atol(f[0].c_str());
  rows = std::atol(f[1].c_str());
  return page >= 1 && rows >= 1 && rows <= kMaxRows;
}

std::string Fields(const Table& t, const std::vector<AnsiString>& row, const std::vector<std::string>& columns,
                   const std::string& mine) {
  std::vector<std::string> v;
  for (const std::string& col : columns)
    v.push_back(col == "DIR" ? (t.Value(row, "BCOMPANY") == mine ? "B" : "S") : t.Value(row, col));
  return Join(v, '~');
}

Reply Contracts(Call& c) {
  const Trader* me = c.session ? c.session->trader : nullptr;
  if (!me) return Refuse("3218", "无此交易员");
  std::vector<std::string> f;
  long page = 0, rows = 0;
  if (!PagedItems(c.command, 6, f, page, rows) || f[4] != "0" || (f[5] != "W" && f[5] != "A") || f[2] != f[3])
    return Refuse("3218", "查询条件错误");
  std::vector<std::string> hits;
  c.server.WithTable("cdxcontracts", [&](Table* t) {
    if (!t) return;
    for (const auto& row : t->rows)
      if ((f[5] == "A" || (t->Value(row, "TODAY") == "1" && Trim(t->Value(row, "STATUS")) == "0")) &&
          PartiesMatch(false, me->participant, t->Value(row, "BCOMPANY"), t->Value(row, "SCOMPANY"), f[2], f[3]))
        hits.push_back(Fields(*t, row, kContractFields, me->participant));
  });
  return Reply::Text(Page(hits, page, rows, true));
}

Reply Trades(Call& c) {
  const Trader* me = c.session ? c.session->trader : nullptr;
  if (!me) return Refuse("3221", "无此交易员");
  std::vector<std::string> f;
  long page = 0, rows = 0;
  if (!PagedItems(c.command, 9, f, page, rows)) return Refuse("3221", "查询条件错误");
  std::vector<std::string> hits;
  const bool named = MayNameOtherParticipants(me->role);
  const long long tradeNo = std::atoll(f[5].c_str());
  c.server.WithTable("cdxcontracts", [&](Table* t) {
    if (!t) return;
    for (const auto& row : t->rows) {
      const std::string day = t->Value(row, "DAY");
      if (!PartiesMatch(named, me->participant, t->Value(row, "BCOMPANY"), t->Value(row, "SCOMPANY"), f[2], f[3]) ||
          (tradeNo > 0 && std::atoll(t->Value(row, "EXEC_NO").c_str()) != tradeNo) || day < f[6] || day > f[7] ||
          (!f[8].empty() && t->Value(row, "TYPE") != f[8]))
        continue;
      hits.push_back(Fields(*t, row, kTradeFields, me->participant));
    }
  });
  return Reply::Text(Page(hits, page, rows, false));
}

}  // namespace

void RegisterCdxCommands(Exchange& server) {
  DeclarationFamily family;
  family.name = kFamily;
  family.table = kTable;
  family.number = "EXEC_NO";
  family.key = "REQUESTNO";
  family.declarer = "TRADER";
  family.answerer = "BTRADER";
  family.firmWide = true;
  family.inbox = 'V';
  family.inboxRecord = [](BusinessState&, const Record& d) { return InboxText(d); };
  family.concluded = Conclude;
  family.counterpartyValues = lifecycle::CounterpartyAnswer;
  server.State().AddFamily(std::move(family));
  server.RegisterCommand("3219", Declarations, "QueryServlet");
  server.RegisterCommand("3218", Contracts, "QueryServlet");
  server.RegisterCommand("3221", Trades, "QueryServlet");
  RegisterPagedQuery(server, {"3213", "QueryServlet", "cdxintentions",
                              {"TRADERNAME", "DEALERID", "ORDERNO", "CDXNAME", "DEADLINE", "BUYINGSPREAD",
                               "SELLINGSPREAD", "INVESTORTYPE", "SBDATE", "SBTIME", "STATUS"},
                              {{RequestField::Page, ""},
                               {RequestField::Rows, ""},
                               {RequestField::Ignored, ""},
                               {RequestField::Participant, "PARTICIPANT", {"", "0"}},
                               {RequestField::Ignored, ""},
                               {RequestField::Ignored, ""},
                               {RequestField::Ignored, ""},
                               {RequestField::DateFrom, "SBDAY"},
                               {RequestField::DateTo, "SBDAY"},
                               {RequestField::Equal, "STATUS", {"", "全部"}},
                               {RequestField::Equal, "CDXNAME", {"a"}},
                               {RequestField::Equal, "DEADLINE", {"a"}}},
                              ""});
  server.RegisterCommand("3220", Summary, "QueryServlet");
  // the contracts the scenario states traded are in their day's statements as the run's are
  // (stated already at an earlier start on this scenario)
  std::vector<Record> traded;
  server.WithTable("cdxcontracts", [&](Table* t) {
    if (t && !server.State().Restated())
      for (const auto& row : t->rows) traded.push_back(RecordOf(*t, row));
  });
  for (const Record& k : traded) AddContractStatement(server, k);
  server.RegisterQuery("3176", CoreDealers, "QueryServlet");
  server.RegisterQuery("3212", OwnIntentions, "QueryServlet");
  server.RegisterCommand("1268", Intend, kServlet);
  server.RegisterCommand("1269", Withdraw, kServlet);
  server.RegisterQuery("3214", OwnDeclarations, "QueryServlet");
  server.RegisterCommand("1270", Declare, kServlet);
  server.RegisterCommand("1271", Withdraw1271, kServlet);
  server.RegisterCommand("1272", [](Call& c) { return Answer(c, true); }, kServlet);
  server.RegisterCommand("1273", [](Call& c) { return Answer(c, false); }, kServlet);
}

}  // namespace exsim

namespace exsim {
void RegisterCdxLifecycleCommands(Exchange& server);
}

namespace exsim {

namespace {

using namespace lifecycle;

const std::vector<std::string>& kLifeContractFields = ContractColumns();
// Runs fn on the row of the contract of that number.
void WithLifeContract(BusinessState& s, const AnsiString& execNo, const std::function<void(Table&, Row&)>& fn) {
  s.WithTable(kLifeTable, [&](Table& t) {
    for (auto& row : t.rows)
      if (contracts::SameNumber(t.Value(row, "EXEC_NO"), execNo)) fn(t, row);
  });
}

std::vector<std::string> Words(const char* text) {
  std::vector<std::string> out;
  std::string w;
  for (const char* p = text;; ++p) {
    if (*p == ' ' || *p == '\0') {
      if (!w.empty()) out.push_back(w);
      w.clear();
      if (*p == '\0') break;
    } else {
      w += *p;
    }
  }
  return out;
}

// The own declaration's fields shared by the three processes, before their tails.
const char* const kOwnHead =
    "SB_NO SB_DATE DIR BTRADER BCOMPANY BBANK_NAME BBANKACCOUNT BBANK LARGER ACCOUNTNAME SELF ADDRESS PHONE FAX "
    "RECIPIENTS STARTDATE DEADLINE LIMIT CAPITAL PAYWAY SETTLE_MODE PROTECTRATE STDRATE INTERESTLEVEL FRONDFEE "
    "FRONTDATE FRONTWAY REFERENCEBODY REFERENCELEVEL BONDKIND DEBTPOINT POINTELSE EVENT PENALTY RECOM NOLIMIT "
    "CONTINUE NUM EVENTINFO ORGANIZATION INFORMATION PAYDEBT DEBTSPE SPEMEMO INTERESTPAY RATE";

struct Process {
  char kind;
  std::string table, query, declare, cancel, confirm, reject;
  size_t msgFields;
  std::vector<std::string> own, push;
  const char* ended;  // the contract's status after a confirmation
  const char* mark;   // and its mark: "1" terminated early, "2" closed out, "3" settled on a credit event
  const char* deal;   // the trade it makes among the contract trades (CDX_DEAL: "2" 提前终止,
                      // "3" 合约了结, "4" 信用事件结算)
};

const Process kTermination{
    'W', "cdxterminations", "3215", "1274", "1275", "1276", "1277", 11,
    Words((std::string(kOwnHead) + " MEMO EXEC_NO REFERENCE TER_DATE TERAMOUNT PAYMODE PAYDIR").c_str()),
    Words("BTRADER BCOMPANY ACCOUNT FIRM BANK_NAME BANKACCOUNT BANK LARGER ACCOUNTNAME SELF ADDRESS PHONE FAX "
          "RECIPIENTS PRODUCT MANAGER TOUCH TRUST STARTDATE DEADLINE LIMIT CAPITAL PAYWAY SETTLE_MODE PROTECTRATE "
          "PROTECTFEE STDRATE INTERESTLEVEL ADJUST FRONTFEE FRONTRATE FRONTDATE FRONTWAY BACKAMOUNT INITAMOUNT "
          "SETTLEDATE REFERENCEBODY REFERENCELEVEL BONDKIND DEBTPOINT POINTELSE EVENT PENALTY RECOM NOLIMIT CONTINUE "
          "NUM EVENTINFO ORGANIZATION INFORMATION INFORSIDE CEDE PAYDEBT DEBTSPE SPEMEMO INTERESTPAY RATE MEMO "
          "EXEC_NO EXEC_DATE REFERENCE TERDATE TERAMOUNT PAYROAD PAYDIR DIR ORDERNO REQUESTNO"),
    "2", "1", "2"};
const Process kEvent{
    'Y', "cdxeventsettles", "3216", "1278", "1279", "1280", "1281", 19,
    Words("SB_NO SB_DATE DIR BTRADER BCOMPANY BBANK_NAME BBANKACCOUNT LARGER ACCOUNTNAME SELF ADDRESS PHONE FAX "
          "RECIPIENTS BBANK STARTDATE DEADLINE LIMIT CAPITAL PAYWAY SETTLE_MODE PROTECTRATE STDRATE INTERESTLEVEL "
          "FRONTFEE FRONTDATE FRONTWAY REFERENCEBODY REFERENCELEVEL BONDKIND DEBTPOINT POINTELSE EVENT PENALTY RECOM "
          "NOLIMIT CONTINUE NUM EVENTINFO ORGANIZATION INFORMATION PAYDEBT DEBTSPE SPEMEMO INTERESTPAY RATE "
          "SETTLEREFERENCEENTITY MEMO EXEC_NO REFERENCE TER_DATE AMOUNT TOTALVALUE"),
    Words("BTRADER BCOMPANY ACCOUNT FIRM BANK_NAME BANKACCOUNT BANK LARGER ACCOUNTNAME SELF ADDRESS PHONE FAX "
          "RECIPIENTS STARTDATE DEADLINE LIMIT CAPITAL PAYWAY SETTLE_MODE PROTECTRATE PROTECTFEE STDRATE "
          "INTERESTLEVEL ADJUST FRONTRATE FRONTFEE BACKAMOUNT INITAMOUNT SETTLEDATE FRONTDATE FRONTWAY REFERENCEBODY "
          "REFERENCELEVEL BONDKIND DEBTPOINT POINTELSE EVENT PENALTY RECOM NOLIMIT CONTINUE NUM EVENTINFO "
          "ORGANIZATION INFORMATION PAYDEBT DEBTSPE SPEMEMO INTERESTPAY RATE SETTLEREFERENCEENTITY MEMO EXEC_NO "
          "EXEC_DATE REFERENCE TERDATE TERAMOUNT AMOUNT DIR PAYROAD ORDERNO REQUESTNO"),
    "1", "3", "4"};
const Process kSettle{
    '0', "cdxsettlements", "3217", "1282", "1283", "1284", "1285", 8,
    [] {
      std::vector<std::string> w = Words((std::string(kOwnHead) + " MEMO EXEC_NO REFERENCE TER_DATE").c_str());
      w.erase(std::find(w.begin(), w.end(), "DIR"));
      return w;
    }(),
    Words("BTRADER BCOMPANY ACCOUNT FIRM BANK_NAME BANKACCOUNT BANK LARGER ACCOUNTNAME SELF ADDRESS PHONE FAX "
          "RECIPIENTS STARTDATE DEADLINE LIMIT CAPITAL PAYWAY SETTLE_MODE PROTECTRATE PROTECTFEE STDRATE "
          "INTERESTLEVEL ADJUST BACKAMOUNT INITAMOUNT SETTLEDATE FRONTRATE FRONTFEE FRONTDATE FRONTWAY "
          "REFERENCEBODY REFERENCELEVEL BONDKIND DEBTPOINT POINTELSE EVENT PENALTY RECOM NOLIMIT CONTINUE NUM "
          "EVENTINFO ORGANIZATION INFORMATION PAYDEBT DEBTSPE SPEMEMO INTERESTPAY RATE MEMO EXEC_NO EXEC_DATE "
          "REFERENCE TERDATE DIR ORDERNO REQUESTNO"),
    "2", "2", "3"};

bool Open(const Table& t, const std::vector<AnsiString>& row) { return contracts::IsOpen(contracts::Cdx(), t, row); }

Reply LifeContracts(Call& c) {
  return OwnContractsPage(
      c, "E3218", kLifeTable,
      [](const std::vector<std::string>&, const Table& t, const std::vector<AnsiString>& row, const AnsiString&) {
        return Open(t, row);
      },
      false);
}

Reply OwnDeclarations(const Process& p, Call& c) { return OwnOpenDeclarations(c, "E" + p.query, p.table, p.own); }

// The declaration family of a process on the business state.
std::string ProcessFamily(const Process& p) { return std::string("cdx-") + p.kind; }

// The receiver's inbox record of a stored declaration: the receiver's own side of the contract,
// the declarer as the counterparty, the declaration's terms.
AnsiString ProcessPush(BusinessState& s, const Process& p, const Record& d) {
  Record contract;
  WithLifeContract(s, d.Get("EXEC_NO"), [&](Table& t, Row& row) { contract = RecordOf(t, row); });
  // the receiver's side of the contract (a close-out keeps no direction)
  const std::string theirs = Trim(contract["BTRADER"]) == d.Get("RECEIVER") ? "B" : "S";
  auto receiverSide = [&](const std::string& col) -> std::optional<AnsiString> {
    if (col == "ACCOUNT" || col == "FIRM" || col == "BANK_NAME" || col == "BANKACCOUNT") return contract[theirs + col];
    if (col == "BANK") return contract[theirs + "_BANK"];
    for (const char* own : {"LARGER", "ACCOUNTNAME", "SELF", "ADDRESS", "PHONE", "FAX", "RECIPIENTS", "PRODUCT",
                            "MANAGER", "TOUCH", "TRUST"})
      if (col == own) return contract[theirs + "_" + col];
    if (col == "DIR") return AnsiString(theirs);
    return std::nullopt;
  };
  const Trader* declarer = s.TraderById(d.Get("DECLARER"));
  std::vector<std::string> out;
  for (const std::string& col : p.push) {
    if (col == "BTRADER") out.push_back(d.Get("DECLARER"));
    else if (col == "BCOMPANY") out.push_back(declarer ? s.ParticipantName(declarer->participant) : AnsiString());
    else if (col == "ORDERNO" || col == "REQUESTNO") out.push_back(d["SB_NO"]);
    else if (col == "TERDATE") out.push_back(d["TER_DATE"]);
    else if (col == "TERAMOUNT") out.push_back(p.kind == 'Y' ? d["AMOUNT"] : d["TERAMOUNT"]);
    else if (col == "PAYROAD") out.push_back(d["PAYMODE"]);
    else if (col == "EXEC_DATE" || col == "PROTECTFEE" || col == "ADJUST" || col == "FRONTRATE" || col == "FRONTFEE" ||
             col == "BACKAMOUNT" || col == "INITAMOUNT" || col == "SETTLEDATE" || col == "INFORSIDE" || col == "CEDE")
      out.push_back(contract[col]);  // the contract's terms the declaration does not keep
    else if (auto v = receiverSide(col)) out.push_back(*v);
    else out.push_back(d[col]);
  }
  return Join(out, '~');
}

// The declared values of a request, by the own declaration's and the push's names.
bool ReadRequest(const Process& p, const std::vector<std::string>& f, std::map<std::string, AnsiString>& v,
                 AnsiString& failure) {
  const AnsiString day = IsoDay(f[p.kind == 'Y' ? 10 : 6]);
  if (day.empty()) return failure = "日期格式错误", false;
  if (failure = contracts::BusinessDayRefusal({{"支付日", day}}); !failure.empty()) return false;
  v["TER_DATE"] = v["TERDATE"] = day;
  if (p.kind == 'W') {
    if (failure = contracts::AmountRefusal(f[7], "提前终止结算金额"); !failure.empty()) return false;
    v["TERAMOUNT"] = f[7];
    v["PAYMODE"] = v["PAYROAD"] = f[8];
    v["PAYDIR"] = f[9];
  } else if (p.kind == 'Y') {
    v["PAYDEBT"] = f[6];
    v["DEBTSPE"] = f[7];
    v["SPEMEMO"] = f[8];
    v["INTERESTPAY"] = f[9];
    v["AMOUNT"] = v["TERAMOUNT"] = f[11];
    v["TOTALVALUE"] = f[12];
    v["PAYROAD"] = v["PAYMODE"] = f[13];
    if (!f[14].empty()) v["RATE"] = f[14];
    if (std::atoll(f[15].c_str()) > 10) return failure = "交付债券不能超过10只", false;
    v["REFERENCE"] = f[16];
  }
  return true;
}

// The credit event's field 18 as typed: the reference entity in its first 100 bytes (padded with
// blanks), the supplementary terms after it.
void ReadEntity(const std::string& field, std::map<std::string, AnsiString>& v) {
  v["SETTLEREFERENCEENTITY"] = Trim(field.substr(0, 100));
  v["MEMO"] = field.size() > 100 ? Trim(field.substr(100)) : AnsiString();
}

Reply Declare(const Process& p, Call& c) {
  const Trader* me = c.session ? c.session->trader : nullptr;
  const AnsiString code = "E" + p.declare;
  if (!me) return Reply::AppError(code, "无此交易员");
  std::vector<std::string> f = Split(c.request.msg, '~');
  if (f.size() != p.msgFields + 1 || !f[p.msgFields - 1].empty() || !f.back().empty())
    return Reply::AppError(code, "申报数据个数错误");
  const std::string entity = p.kind == 'Y' ? f[17] : std::string();
  for (auto& v : f) v = Trim(v);
  const Scenario& s = c.server.scenario();
  if (!c.server.State().AnyAccount(*me,
                   [&](const auto& a) { return a.first == f[4] && (f[5].empty() || a.second == f[5]); }))
    return Reply::AppError(code, "证券账户或交易单元不符");
  std::map<std::string, AnsiString> v;
  AnsiString failure;
  if (!ReadRequest(p, f, v, failure)) return Reply::AppError(code, failure);
  if (const AnsiString refusal = contracts::Refusal(c.server, contracts::Cdx(), f[1], OfParticipant(s, *me));
      !refusal.empty())
    return Reply::AppError(code, refusal);
  // the open contract of the participant on the declared side; TRADERID its counterparty
  AnsiString receiver;
  const bool buyer = f[3] == "B";
  WithLifeContract(c.server.State(), f[1], [&](Table& t, Row& row) {
    if (!receiver.empty() || !Open(t, row) ||
        ParticipantOfTrader(s, t.Value(row, buyer ? "BTRADER" : "STRADER")) != me->participant)
      return;
    receiver = Trim(t.Value(row, buyer ? "STRADER" : "BTRADER"));
    for (const std::string& col : kLifeContractFields) v.emplace(col, t.Value(row, col));
    const std::string mine = buyer ? "B" : "S";
    v["BBANK_NAME"] = t.Value(row, mine + "BANK_NAME");
    v["BBANKACCOUNT"] = t.Value(row, mine + "BANKACCOUNT");
    v["BBANK"] = t.Value(row, mine + "_BANK");
    v["LARGER"] = t.Value(row, mine + "_LARGER");
    for (const char* col : {"ACCOUNTNAME", "SELF", "ADDRESS", "PHONE", "FAX", "RECIPIENTS"})
      v[col] = t.Value(row, mine + "_" + col);
    v["FRONDFEE"] = t.Value(row, "FRONTFEE");
    v["MEMO"] = t.Value(row, "CONTRACT");
    v.emplace("RATE", t.Value(row, "BACK_RATE"));
    v.emplace("REFERENCE", t.Value(row, "DEBTREFERENCE"));
  });
  if (receiver.empty()) return Reply::AppError(code, "合约不存在");
  if (p.kind == 'Y') ReadEntity(entity, v);
  if (f[2] != receiver) return Reply::AppError(code, "对手方交易员错误");
  const Trader* other = TraderById(s, receiver);
  const Participant* theirs = other ? s.FindParticipant(other->participant) : nullptr;
  v["DIR"] = f[3];
  v["BTRADER"] = receiver;
  v["BCOMPANY"] = theirs ? theirs->name : AnsiString();
  v["SB_DATE"] = c.server.Clock().TodayIso();
  v["SB_TIME"] = c.server.Clock().NowIso().substr(11);
  v["DECLARER"] = me->id;
  v["RECEIVER"] = receiver;
  Record d;
  d.values.insert(v.begin(), v.end());
  try {
    c.server.State().Declare(ProcessFamily(p), d);
  } catch (const std::exception&) {
    return Reply::AppError(code, "无数据表" + p.table);
  }
  return Reply::Text("");
}

Reply Cancel(const Process& p, Call& c) {
  if (!c.session || !c.session->trader) return Reply::AppError("E" + p.cancel, "无此交易员");
  const AnsiString key = Trim(Split(c.request.msg, '~')[0]);
  const AnsiString failure = c.server.State().Withdraw(ProcessFamily(p), key, *c.session->trader);
  return failure.empty() ? Reply::Text("") : Reply::AppError("E" + p.cancel, failure);
}

Reply Answer(const Process& p, Call& c, bool confirm) {
  const Trader* me = c.session ? c.session->trader : nullptr;
  const AnsiString code = "E" + (confirm ? p.confirm : p.reject);
  if (!me) return Reply::AppError(code, "无此交易员");
  std::vector<std::string> f = Split(c.request.msg, '~');
  for (auto& v : f) v = Trim(v);
  if (confirm) {
    if (f.size() != 23 || !f[21].empty() || !f[22].empty()) return Reply::AppError(code, "确认数据个数错误");
    if (!c.server.State().AnyAccount(*me,
                     [&](const auto& a) { return a.first == f[1] && a.second == f[0]; }))
      return Reply::AppError(code, "证券账户或交易单元不属于本交易员");
  }
  const AnsiString key = f.empty() ? AnsiString() : f[confirm ? 2 : 0];
  // a contract another declaration has ended takes no confirmation
  if (confirm)
    if (const std::optional<Record> d = c.server.State().Find(ProcessFamily(p), key))
      if (const AnsiString ended = contracts::Refusal(c.server, contracts::Cdx(), d->Get("EXEC_NO"), {},
                                                                 contracts::Act::Confirming); !ended.empty())
        return Reply::AppError(code, ended);
  const AnsiString failure = c.server.State().Answer(ProcessFamily(p), key, *me, confirm);
  return failure.empty() ? Reply::Text("") : Reply::AppError(code, failure);
}

// The declarations by party of a process (3219 f, i, m).
const std::vector<std::string> kPartyHead = Words(
    "SB_NO SB_DATE SB_TIME BTRADER BCOMPANY BACCOUNT BFIRM BBANK_NAME BBANKACCOUNT B_BANK B_LARGER B_ACCOUNTNAME "
    "B_SELF B_ADDRESS B_PHONE B_FAX B_RECIPIENTS BPRODUCT_YN B_PRODUCT B_MANAGER B_TOUCH B_TRUST STRADER SCOMPANY "
    "SACCOUNT SFIRM SBANK_NAME SBANKACCOUNT S_BANK S_LARGER S_ACCOUNTNAME S_SELF S_ADDRESS S_PHONE S_FAX "
    "S_RECIPIENTS SPRODUCT_YN S_PRODUCT S_MANAGER S_TOUCH S_TRUST STARTDATE DEADLINE LIMIT CAPITAL PAYWAY "
    "SETTLE_MODE PROTECTRATE FRONTFEE FRONTDATE REFERENCEBODY RATEBACK");

std::vector<std::string> PartyFields(char code) {
  std::vector<std::string> w = kPartyHead;
  const char* tail = code == 'f'   ? "AGREEMENT EXEC_NO TER_DATE TER_AMOUNT STATUS"
                     : code == 'i' ? "SETTLEREFERENCEENTITY AGREEMENT EXEC_NO EVENT_DATE EVENT_AMOUNT TOTAL_VALUE STATUS"
                                   : "AGREEMENT EXEC_NO SETTLE_DATE STATUS";
  for (const std::string& t : Words(tail)) w.push_back(t);
  return w;
}

AnsiString Digits(const AnsiString& day) {
  AnsiString d;
  for (char ch : day)
    if (ch >= '0' && ch <= '9') d += ch;
  return d;
}

Reply PartyDeclarations(const Process& p, char code, Call& c) {
  const Trader* me = c.session ? c.session->trader : nullptr;
  if (!me) return Reply::AppError("E3219", "无此交易员");
  std::vector<std::string> f = Split(c.command.substr(std::min<size_t>(4, c.command.size())), '~');
  if (f.size() < 9) return Reply::AppError("E3219", "查询条件错误");
  for (auto& v : f) v = Trim(v);
  const long long page = std::atoll(f[0].c_str()), rows = std::atoll(f[1].c_str());
  if (page < 1 || rows < 1 || rows > kMaxRows) return Reply::AppError("E3219", "页码错误");
  const bool named = MayNameOtherParticipants(me->role);
  const Scenario& s = c.server.scenario();
  std::map<long long, std::map<std::string, AnsiString>> contracts;
  c.server.WithTable(kLifeTable, [&](Table* t) {
    if (!t) return;
    for (const auto& row : t->rows) {
      auto& m = contracts[std::atoll(Trim(t->Value(row, "EXEC_NO")).c_str())];
      for (const std::string& col : kLifeContractFields) m[col] = t->Value(row, col);
    }
  });
  const std::vector<std::string> fields = PartyFields(code);
  std::vector<std::string> hits;
  c.server.WithTable(p.table, [&](Table* t) {
    if (!t) return;
    for (const auto& row : t->rows) {
      const auto k = contracts.find(std::atoll(Trim(t->Value(row, "EXEC_NO")).c_str()));
      if (k == contracts.end()) continue;
      const auto& m = k->second;
      const AnsiString buyer = ParticipantOfTrader(s, m.at("BTRADER")), seller = ParticipantOfTrader(s, m.at("STRADER"));
      const AnsiString day = Digits(t->Value(row, "SB_DATE"));
      bool ok = (f[4].empty() || Trim(t->Value(row, "STATUS")) == f[4]) && day >= f[6] && day <= f[7];
      if (named) ok = ok && (f[2].empty() || buyer == f[2]) && (f[3].empty() || seller == f[3]);
      else
        ok = ok && (buyer == me->participant || seller == me->participant) &&
             (f[2].empty() || (buyer == me->participant ? seller : buyer) == f[2]);
      if (!ok) continue;
      std::vector<std::string> v;
      for (const std::string& col : fields) {
        if (col == "TER_DATE" || col == "EVENT_DATE" || col == "SETTLE_DATE") v.push_back(t->Value(row, "TER_DATE"));
        else if (col == "TER_AMOUNT") v.push_back(t->Value(row, "TERAMOUNT"));
        else if (col == "EVENT_AMOUNT") v.push_back(t->Value(row, "AMOUNT"));
        else if (col == "TOTAL_VALUE") v.push_back(t->Value(row, "TOTALVALUE"));
        else if (col == "RATEBACK") v.push_back(t->Column("RATE") >= 0 && !Trim(t->Value(row, "RATE")).empty()
                                                    ? t->Value(row, "RATE") : m.at("BACK_RATE"));
        else if (col == "AGREEMENT") v.push_back(m.at("CONTRACT"));
        else if (col == "BCOMPANY" || col == "SCOMPANY") {
          const Participant* party = s.FindParticipant(col == "BCOMPANY" ? buyer : seller);
          v.push_back(party ? party->name : m.at(col));
        } else if (col == "SB_NO" || col == "SB_DATE" || col == "SB_TIME" || col == "EXEC_NO" || col == "STATUS" ||
                   col == "SETTLEREFERENCEENTITY")
          v.push_back(t->Column(col) >= 0 ? t->Value(row, col) : AnsiString());
        else v.push_back(m.count(col) ? m.at(col) : AnsiString());
      }
      hits.push_back(Join(v, '~'));
    }
  });
  std::vector<std::string> shown;
  for (long long i = (page - 1) * rows; i < static_cast<long long>(hits.size()) && i < page * rows; ++i)
    shown.push_back(hits[static_cast<size_t>(i)]);
  return Reply::Text(Pad10(static_cast<long long>(hits.size())) + Join(shown, '^'));
}

}  // namespace

void RegisterCdxLifecycleCommands(Exchange& server) {
  // 3218 of the query windows (item 5 "0") stays with the handler registered before.
  CommandHandler queries = server.Handler("3218", "QueryServlet");
  server.RegisterCommand(
      "3218",
      [queries](Call& c) {
        std::vector<std::string> f = Split(c.command.substr(std::min<size_t>(4, c.command.size())), '~');
        if (queries && (f.size() < 5 || Trim(f[4]) != "1")) return queries(c);
        return LifeContracts(c);
      },
      "QueryServlet");
  CommandHandler byParty = server.Handler("3219", "QueryServlet");
  server.RegisterCommand(
      "3219",
      [byParty](Call& c) {
        std::vector<std::string> f = Split(c.command.substr(std::min<size_t>(4, c.command.size())), '~');
        const AnsiString code = f.size() > 5 ? Trim(f[5]) : AnsiString();
        if (code == "f") return PartyDeclarations(kTermination, 'f', c);
        if (code == "i") return PartyDeclarations(kEvent, 'i', c);
        if (code == "m") return PartyDeclarations(kSettle, 'm', c);
        if (byParty) return byParty(c);
        return Reply::AppError("E3219", "查询条件错误");
      },
      "QueryServlet");
  for (const Process* p : {&kTermination, &kEvent, &kSettle}) {
    DeclarationFamily family;
    family.name = ProcessFamily(*p);
    family.table = p->table;
    family.number = "SB_NO";
    family.declarer = "DECLARER";
    family.answerer = "RECEIVER";
    family.inbox = p->kind;
    family.firstNumber = 700001;
    family.withdrawRefusal = "申报不存在或不允许撤销";
    family.inboxRecord = [p](BusinessState& s, const Record& d) { return ProcessPush(s, *p, d); };
    // a confirmation ends the contract: in the lifecycle's book and among the contracts the
    // contract queries list, so that the day's contracts no more list it as open
    family.concluded = [p](BusinessState& s, const Record& d, const Trader&) {
      auto status = [p](Table& t, std::vector<AnsiString>& row) {
        if (const int at = t.Column("STATUS"); at >= 0) row[at] = p->ended;
      };
      std::optional<Record> contract;  // the contract as its lifecycle keeps it, before it ends
      s.WithTable("cdxlifecontracts", [&](Table& t) {
        for (const auto& row : t.rows)
          if (contracts::SameNumber(t.Value(row, "EXEC_NO"), d.Get("EXEC_NO")) && !contract) contract = RecordOf(t, row);
      });
      if (!contracts::End(s.server(), contracts::Cdx(), d.Get("EXEC_NO"), p->mark, status)) return;
      std::optional<Record> trade;  // the contract's own trade among the day's, where it is one
      s.WithTable("cdxcontracts", [&](Table& t) {
        for (auto& row : t.rows)
          if (contracts::SameNumber(t.Value(row, "EXEC_NO"), d.Get("EXEC_NO")) && Trim(t.Value(row, "STATUS")) == "0") {
            status(t, row);
            if (const int at = t.Column("MARK"); at >= 0) row[at] = p->mark;
            trade = RecordOf(t, row);
          }
      });
      // the step is a trade of the day of its own: its kind, number, day and time, the contract
      // it ends by its day and number, its parties and terms as the contract has them
      Record r = trade ? *trade : contract ? *contract : Record{};
      if (contract)
        for (const auto& [column, value] : contract->values)
          if (r.Get(column).empty()) r[column] = value;
      const std::string now = s.Clock().NowIso();
      r["OLD_DATE"] = r.Get("EXEC_DATE");
      r["OLD_NO"] = d.Get("EXEC_NO");
      r["TYPE"] = p->deal;
      r["EXEC_DATE"] = now.substr(0, 10);
      r["TIME"] = now.substr(11);
      r["DAY"] = s.Clock().Today();
      r["TODAY"] = "1";
      r["STATUS"] = p->ended;
      r["MARK"] = p->mark;
      r["B_NO"] = r["S_NO"] = "";
      r["EXEC_NO"] = std::to_string(NextCdxNumber(s));
      s.WithTable("cdxcontracts", [&](Table& t) { t.rows.push_back(RowOf(t, r)); });
    };
    server.State().AddFamily(std::move(family));
    server.RegisterCommand(p->query, [p](Call& c) { return OwnDeclarations(*p, c); }, "QueryServlet");
    server.RegisterCommand(p->declare, [p](Call& c) { return Declare(*p, c); }, "QuoteServlet");
    server.RegisterCommand(p->cancel, [p](Call& c) { return Cancel(*p, c); }, "QuoteServlet");
    server.RegisterCommand(p->confirm, [p](Call& c) { return Answer(*p, c, true); }, "QuoteServlet");
    server.RegisterCommand(p->reject, [p](Call& c) { return Answer(*p, c, false); }, "QuoteServlet");
  }
}

}  // namespace exsim
