// exsim: tri-party repo post-trade declarations.
//   Table sfcontracts: the open tri-party contracts, the repo party's fields B_..., the
//   reverse-repo party's S_..., B_COMPANYID and S_COMPANYID their participants, MATURE_STATUS
//   "W" not due, "D" due today, "Y" defaulted, OPERATE_TYPE the operation done on it ("0"
//   none), OLDMEMO the prior supplementary terms, INFO the pledged bonds (items closed by "*",
//   values by "`"), OPS the operations it is open for (every one when empty), STATE its own
//   state (contracts.h): an ended contract is kept and listed nowhere.
//   3147 + page~rows~participant~participant~~kind~status: the session participant's contracts
//        in the status (the named participant, when another, the counterparty): a count
//        header and 37 fields, DIR the session's side; kind "2" answers 38 with OLDMEMO before
//        OPERATE_TYPE. Kind "0" with empty participants, the shell's due-today reminder, keeps
//        the answer of the live commands.
//   Tables sfterminations, sfcontinues, sfreleases: the declarations (SB_NO the declaration
//   and request number, PARTICIPANT the declaring participant, CP_PARTICIPANT and CP_TRADER
//   the counterparty, SB_STATUS "0" waiting, "1" confirmed, "2" rejected, "3" cancelled).
//   3152, 3148, 3151: the session participant's own declarations, 26, 33 and 22 fields, no
//        header.
//   1185 (17 fields), 1177 (22), 1181 (12): declare an early termination, a rollover, a pledge
//        release on a contract of the session's firm, with its dedicated account and unit; the
//        counterparty trader gets an "I", "D" or "G" add of 25, 29 or 24 fields. A rollover
//        amount above the contract's is refused.
//   1176 (12 fields, always "B" and the repo side's account): the maturity repurchase; no
//        counterparty step, the contract's OPERATE_TYPE becomes "1".
//   Cancels 1186, 1178, 1182 (SB_NO, "~" optional), confirmations 1187, 1179, 1183 (eight
//        fields each closed by "~": unit~account~number~side~...) and rejections 1188, 1180,
//        1184 (number~) change SB_STATUS and push the removal; a confirmed termination or
//        release ends the contract, a confirmed rollover renews it (not due, new number); a
//        confirmed termination or rollover and the repurchase of a contract due today settle
//        the contract (its result in the settlement result query of both sides); a
//        repurchase of a contract not yet due waits for its maturity day.
//   The three kinds are families of the business state (state.h): the counterparty firm's
//   traders get the inbox record, a scenario counterparty answers by itself, the waiting
//   declarations come again at login, and every answer keeps its row with its status.
//   Table sfrepurchases: the maturity repurchases, in the columns of the query below.
//   3149 + page~rows~repo side~reverse side~bond~status~kind~from~to~: the declarations of
//        the kind page by page (count header, 26 fields): the rows of sfpostdeclarations (the
//        days before) and, as they stand now, the declarations of the three families and the
//        repurchases (KIND "j" early termination, "d" maturity repurchase, "i" pledge release,
//        "f" rollover; ZHG_ID and YHG_ID the two sides' participants).
#include <cstdlib>
#include <algorithm>
#include <optional>

#include "repo_commands.h"
#include "contracts.h"
#include "figures.h"
#include "posttrade.h"
#include "sfqueries.h"
#include "state.h"
#include "tables.h"

namespace exsim {
namespace {

using namespace post;

const char* const kContracts = "sfcontracts";

const DeclarationQuery kDeclarations = {
    "sfpostdeclarations",
    {"NO", "DATE", "TIME", "SBTYPE", "DIR", "DQJSLX", "OLD_RATE", "NEW_RATE", "HGEND_OLD_DATE", "HGEND_DATE",
     "TAKE_DATE", "DEAL_SUM", "HG_TQ_DATE", "ZHGSUPPNAME", "ZHGTRADER", "ZHGACCOUNT", "ZHGPBU", "YHGSUPPNAME",
     "YHGTRADER", "YHGACCOUNT", "YHGPBU", "OLD_TRADEDATE", "OLD_TRADE_NO", "BASKET", "MEMO", "STATUS"},
    {"BOND", "STATUS", "KIND"}};

const std::vector<std::string> kContractReply = {
    "EXEC_DATE",   "EXEC_NO",     "DIR",         "HG_RATE",     "MATURITY_DATE", "END_DATE",      "HG_TERM",
    "TAKE_DATE",   "HG_CHENGJIAO", "SETTLE_AMOUNT", "INTEREST",  "B_COMPANYID",   "B_COMPANY",     "B_TRADER",
    "B_ACCOUNTID", "B_FIRMID",    "B_NAME",      "B_INVESTOR",  "B_PRODUCTOR",   "B_LIMIT",       "S_COMPANYID",
    "S_COMPANY",   "S_TRADER",    "S_ACCOUNTID", "S_FIRMID",    "S_NAME",        "S_INVESTOR",    "S_PRODUCTOR",
    "S_LIMIT",     "USER_NAME",   "ZHGSETTLE",   "CODE",        "BASKET",        "ALLVALUE",      "INFO",
    "MATURE_STATUS", "OPERATE_TYPE"};

const std::vector<std::string> kTerminationReply = {
    "SB_NO",       "SB_DATE",    "DIR",          "OHG_TERM",    "OHG_RATE",   "OMATURITY_DATE", "OFIRST_SETTLE",
    "INTEREST",    "HG_TERM",    "HG_RATE",      "TAKE_DATE",   "ACTUAL_SETTLE", "AHEADEND_DATE", "B_COMPANY",
    "B_TRADER",    "B_ACCOUNTID", "B_FIRMID",    "S_COMPANY",   "S_TRADER",   "S_ACCOUNTID",    "S_FIRMID",
    "OEXEC_DATE",  "OEXEC_NO",   "BASKET",       "COMMENT",     "SB_STATUS"};
const std::vector<std::string> kContinueReply = {
    "SB_NO",        "SB_DATE",      "DIR",          "SETTLE_INTEREST", "OHG_TERM",   "NHG_TERM",   "OHG_RATE",
    "NHG_RATE",     "NEXEC_DATE",   "OEND_DATE",    "NEND_DATE",       "OSETTLE_DATE", "NSETTLE_DATE", "OTAKE_DATE",
    "NTAKE_DATE",   "NHG_CHENGJIAO", "INTEREST",    "NSETTLE_AMOUNT",  "B_COMPANY",  "B_TRADER",   "B_ACCOUNTID",
    "B_FIRM",       "NS_COMPANY",   "NS_TRADER",    "S_ACCOUNTID",     "S_FIRM",     "OS_COMPANY", "OS_TRADER",
    "OEXEC_DATE",   "OEXEC_NO",     "BASKET",       "COMMENT",         "SB_STATUS"};
const std::vector<std::string> kReleaseReply = {
    "SB_NO",     "SB_DATE",   "DIR",          "HG_TERM",    "HG_RATE",      "MATURITY_DATE", "TAKE_DATE",
    "HG_CHENGJIAO", "NINTEREST", "B_COMPANY", "B_TRADER",   "B_ACCOUNTID",  "B_FIRM",        "S_COMPANY",
    "S_TRADER",  "OS_ACCOUNTID", "OS_FIRM",   "ODEAL_DATE", "OLD_TRADE_NO", "BASKET",        "COMMENT",
    "SB_STATUS"};

// The inbox records of the counterparty, in the columns of its inbox.
const std::vector<std::string> kTerminationPush = {
    "DIR",        "RATE",         "DATELIMIT",  "YHG_TRADERNAME", "YHG_SUPPNAME", "HG_FIRSTDATE", "HG_MATUREDATE",
    "HG_ENDDATE", "HG_ACTUAL_DATE", "HG_CHENGJIAO", "INTEREST",   "SETTLE_AMOUNT", "BASKET",       "CLAUSE",
    "END_DATE",   "ODEAL_DATE",   "OEXEC_NO",   "ACCOUNT",        "SEAT",         "NAME",         "INVESTOR",
    "PRODUCTOR",  "LIMIT",        "HG_ORDERNO", "REQUESTNO"};
const std::vector<std::string> kContinuePush = {
    "DIR",       "NRATE",     "NDATELIMIT", "YHG_TRADERNAME", "YHG_SUPPNAME", "NHG_FIRSTDATE", "NHG_MATUREDATE",
    "NHG_ENDDATE", "NHG_CHENGJIAO", "NINTEREST", "NMONEY",    "BASKET",       "CLAUSE",        "ODEAL_DATE",
    "OEXEC_NO",  "DSFNAME",   "DSFINVESTER", "ACCOUNT",       "SEAT",         "NAME",          "INVESTOR",
    "PRODUCTOR", "LIMIT",     "ZHGSETTLE",  "ALLVALUE",       "MORTGAGE",     "TYPE",          "HG_ORDERNO",
    "REQUESTNO"};
const std::vector<std::string> kReleasePush = {
    "DIR",        "RATE",         "DATELIMIT",  "YHG_TRADERNAME", "YHG_SUPPNAME", "HG_FIRSTDATE", "HG_MATUREDATE",
    "HG_ENDDATE", "HG_ACTUAL_DATE", "HG_CHENGJIAO", "INTEREST",   "SETTLE_AMOUNT", "BASKET",       "CLAUSE",
    "ODEAL_DATE", "OEXEC_NO",     "ACCOUNT",    "SEAT",           "NAME",         "INVESTER",     "PRODUCTOR",
    "LIMIT",      "HG_ORDERNO",   "REQUESTNO"};

// One declaration kind: its family on the state, table, inbox letter, layouts, the first number
// of its declarations and its letter in the declaration query.
struct Kind {
  const char* family;
  const char* table;
  char push;
  const std::vector<std::string>* own;
  const std::vector<std::string>* inbox;
  long long firstNumber;
  const char* queryKind;
};
const Kind kTermination = {"triparty-termination", "sfterminations", 'I', &kTerminationReply, &kTerminationPush,
                           700001, "j"};
const Kind kContinue = {"triparty-rollover", "sfcontinues", 'D', &kContinueReply, &kContinuePush, 730001, "f"};
const Kind kRelease = {"triparty-release", "sfreleases", 'G', &kReleaseReply, &kReleasePush, 760001, "i"};
const char* const kRepurchases = "sfrepurchases";

using Values = std::vector<std::pair<std::string, AnsiString>>;

bool LoggedIn(const Call& c) { return c.session != nullptr && c.session->trader != nullptr; }


Reply Contracts(Call& c) {
  const auto f = Items(c.command);
  const AnsiString kind = Item(f, 5), status = Item(f, 6);
  std::vector<std::string> reply = kContractReply;
  if (kind == "2") reply.insert(reply.end() - 1, "OLDMEMO");
  // A contract open for the operation (an empty operation list: for every one) in the status.
  return ContractPage(c, kContracts, reply, [&](const Table& t, const std::vector<AnsiString>& row) {
    return ContractOpenFor(t.Value(row, "OPS"), kind) && (status.empty() || t.Value(row, "MATURE_STATUS") == status);
  });
}

bool DedicatedAccount(Exchange& server, const AnsiString& participant, const AnsiString& account, const AnsiString& unit) {
  bool found = false;
  server.WithTable("sfdedicated", [&](Table* t) {
    if (t)
      for (const auto& r : t->rows)
        found = found || (t->Value(r, "PARTICIPANT") == participant && t->Value(r, "ACCOUNT") == account &&
                          t->Value(r, "UNIT") == unit);
  });
  return found;
}

// The contract a declaration names by deal number, the account and unit a dedicated account
// of the session's firm.
DeclaredContract FindContract(Call& c, const AnsiString& execNo, const AnsiString& side, const AnsiString& account,
                              const AnsiString& unit, const AnsiString& opp) {
  const AnsiString refusal = DedicatedAccount(c.server, c.session->trader->participant, account, unit)
                                 ? AnsiString()
                                 : AnsiString("三方回购专用账户或交易单元不属于本机构");
  return FindDeclaredContract(c, kContracts, execNo, side, refusal, opp, [](const Table&, const auto&) { return true; });
}

// What every declaration on a contract starts with: the declaring side (its participant, its
// trader, its side of the contract), the counterparty, the contract's number, date, baskets,
// first bond and parties, the counterparty's own side as its inbox shows it, and the declaring
// side's product principal and leverage limit, which its confirmation shows in the block of
// the counterparty it confirms for.
Record DeclarationOn(BusinessState& s, const Record& k, const Trader& me, const Trader& counterparty,
                     const AnsiString& side) {
  const std::string other = side == "B" ? "S_" : "B_", own = side == "B" ? "B_" : "S_";
  Record r;
  const Values common = {
      {"SB_DATE", s.Clock().NowIso()}, {"DIR", side}, {"PARTICIPANT", me.participant},
      {"CP_PARTICIPANT", counterparty.participant}, {"CP_TRADER", counterparty.id}, {"YHG_TRADERNAME", me.id},
      {"YHG_SUPPNAME", s.ParticipantName(me.participant)}, {"OEXEC_NO", k.Get("EXEC_NO")},
      {"ODEAL_DATE", k.Get("EXEC_DATE")}, {"OEXEC_DATE", k.Get("EXEC_DATE")}, {"BASKET", k.Get("BASKET")},
      {"BOND", Item(Split(k.Get("INFO"), '`'), 0)}, {"B_COMPANY", k.Get("B_COMPANY")}, {"B_TRADER", k.Get("B_TRADER")},
      {"S_COMPANY", k.Get("S_COMPANY")}, {"S_TRADER", k.Get("S_TRADER")},
      {"ACCOUNT", k.Get(other + "ACCOUNTID")}, {"SEAT", k.Get(other + "FIRMID")}, {"NAME", k.Get(other + "NAME")},
      {"INVESTOR", k.Get(other + "INVESTOR")}, {"INVESTER", k.Get(other + "INVESTOR")},
      {"PRODUCTOR", k.Get(own + "PRODUCTOR")}, {"LIMIT", k.Get(own + "LIMIT")}};
  for (const auto& [col, value] : common) r[col] = value;
  return r;
}

// The declarations of the three kinds, from the contract and the fields of the request that
// declares them (1185, 1177, 1181), in the figures every view shows.
const contracts::FigureColumns kDeclarationFigures = {
    {"OHG_RATE", "HG_RATE", "RATE", "NHG_RATE", "NRATE"},
    {"OFIRST_SETTLE", "INTEREST", "ACTUAL_SETTLE", "HG_CHENGJIAO", "SETTLE_AMOUNT", "SETTLE_INTEREST", "NHG_CHENGJIAO",
     "NSETTLE_AMOUNT", "NINTEREST", "NMONEY", "ALLVALUE"},
    {"OHG_TERM", "HG_TERM", "TAKE_DATE", "DATELIMIT", "HG_ACTUAL_DATE", "NHG_TERM", "NTAKE_DATE", "NDATELIMIT"}};

Record Termination(BusinessState& s, const Record& k, const Trader& me, const Trader& counterparty,
                   const std::vector<std::string>& f) {
  Record r = DeclarationOn(s, k, me, counterparty, f[4]);
  const bool repo = f[4] == "B";
  const Values values = {
      {"OHG_TERM", k.Get("HG_TERM")}, {"OHG_RATE", k.Get("HG_RATE")}, {"OMATURITY_DATE", k.Get("MATURITY_DATE")},
      {"OFIRST_SETTLE", k.Get("HG_CHENGJIAO")}, {"INTEREST", f[14]}, {"HG_TERM", f[11]}, {"HG_RATE", f[13]},
      {"TAKE_DATE", f[12]}, {"ACTUAL_SETTLE", f[2]}, {"AHEADEND_DATE", DashedDate(f[10])},
      {"B_ACCOUNTID", repo ? f[5] : k.Get("B_ACCOUNTID")}, {"B_FIRMID", repo ? f[6] : k.Get("B_FIRMID")},
      {"S_ACCOUNTID", repo ? k.Get("S_ACCOUNTID") : f[5]}, {"S_FIRMID", repo ? k.Get("S_FIRMID") : f[6]},
      {"COMMENT", f[9]}, {"CLAUSE", f[9]}, {"RATE", f[13]}, {"DATELIMIT", f[11]},
      {"HG_FIRSTDATE", k.Get("EXEC_DATE")}, {"HG_MATUREDATE", k.Get("MATURITY_DATE")}, {"HG_ENDDATE", k.Get("END_DATE")},
      {"HG_ACTUAL_DATE", f[12]}, {"HG_CHENGJIAO", k.Get("HG_CHENGJIAO")}, {"SETTLE_AMOUNT", f[2]},
      {"END_DATE", DashedDate(f[10])}};
  for (const auto& [col, value] : values) r[col] = value;
  contracts::WriteFigures(r, kDeclarationFigures);
  return r;
}

Record Rollover(BusinessState& s, const Record& k, const Trader& me, const Trader& counterparty,
                const std::vector<std::string>& f) {
  Record r = DeclarationOn(s, k, me, counterparty, f[2]);
  const bool repo = f[2] == "B";
  const std::string own = repo ? "B_" : "S_";  // the declaring side, the counterparty's DSF fields
  const Values values = {
      {"SETTLE_INTEREST", f[15]}, {"OHG_TERM", k.Get("HG_TERM")}, {"NHG_TERM", f[4]}, {"OHG_RATE", k.Get("HG_RATE")},
      {"NHG_RATE", f[3]}, {"NEXEC_DATE", DashedDate(f[8])}, {"OEND_DATE", k.Get("MATURITY_DATE")},
      {"NEND_DATE", DashedDate(f[9])}, {"OSETTLE_DATE", k.Get("END_DATE")}, {"NSETTLE_DATE", DashedDate(f[10])},
      {"OTAKE_DATE", k.Get("TAKE_DATE")}, {"NTAKE_DATE", f[11]}, {"NHG_CHENGJIAO", f[12]}, {"INTEREST", f[14]},
      {"NSETTLE_AMOUNT", f[13]}, {"B_ACCOUNTID", repo ? f[6] : k.Get("B_ACCOUNTID")},
      {"B_FIRM", repo ? f[7] : k.Get("B_FIRMID")}, {"NS_COMPANY", k.Get("S_COMPANY")}, {"NS_TRADER", k.Get("S_TRADER")},
      {"S_ACCOUNTID", repo ? k.Get("S_ACCOUNTID") : f[6]}, {"S_FIRM", repo ? k.Get("S_FIRMID") : f[7]},
      {"OS_COMPANY", k.Get("S_COMPANY")}, {"OS_TRADER", k.Get("S_TRADER")}, {"COMMENT", f[19]}, {"CLAUSE", f[19]},
      {"NRATE", f[3]}, {"NDATELIMIT", f[4]}, {"NHG_FIRSTDATE", DashedDate(f[8])},
      {"NHG_MATUREDATE", DashedDate(f[9])}, {"NHG_ENDDATE", DashedDate(f[10])}, {"NINTEREST", f[14]},
      {"NMONEY", f[13]}, {"DSFNAME", k.Get(own + "NAME")}, {"DSFINVESTER", k.Get(own + "INVESTOR")},
      {"ZHGSETTLE", k.Get("ZHGSETTLE")}, {"ALLVALUE", k.Get("ALLVALUE")}, {"MORTGAGE", k.Get("USER_NAME")},
      {"TYPE", f[16]}};
  for (const auto& [col, value] : values) r[col] = value;
  contracts::WriteFigures(r, kDeclarationFigures);
  return r;
}

Record Release(BusinessState& s, const Record& k, const Trader& me, const Trader& counterparty,
               const std::vector<std::string>& f) {
  Record r = DeclarationOn(s, k, me, counterparty, f[4]);
  const bool repo = f[4] == "B";
  const Values values = {
      {"HG_TERM", k.Get("HG_TERM")}, {"HG_RATE", k.Get("HG_RATE")}, {"MATURITY_DATE", k.Get("MATURITY_DATE")},
      {"TAKE_DATE", k.Get("TAKE_DATE")}, {"HG_CHENGJIAO", k.Get("HG_CHENGJIAO")}, {"NINTEREST", k.Get("INTEREST")},
      {"B_ACCOUNTID", repo ? f[5] : k.Get("B_ACCOUNTID")}, {"B_FIRM", repo ? f[6] : k.Get("B_FIRMID")},
      {"OS_ACCOUNTID", repo ? k.Get("S_ACCOUNTID") : f[5]}, {"OS_FIRM", repo ? k.Get("S_FIRMID") : f[6]},
      {"OLD_TRADE_NO", k.Get("EXEC_NO")}, {"COMMENT", f[9]}, {"CLAUSE", f[9]}, {"RATE", k.Get("HG_RATE")},
      {"DATELIMIT", k.Get("HG_TERM")}, {"HG_FIRSTDATE", k.Get("EXEC_DATE")}, {"HG_MATUREDATE", k.Get("MATURITY_DATE")},
      {"HG_ENDDATE", k.Get("END_DATE")}, {"HG_ACTUAL_DATE", k.Get("TAKE_DATE")}, {"INTEREST", k.Get("INTEREST")},
      {"SETTLE_AMOUNT", f[2]}, {"OHG_TERM", k.Get("HG_TERM")}};
  for (const auto& [col, value] : values) r[col] = value;
  contracts::WriteFigures(r, kDeclarationFigures);
  return r;
}

using Builder = Record (*)(BusinessState&, const Record&, const Trader&, const Trader&, const std::vector<std::string>&);

// A new declaration of the kind on the state: stored waiting, its inbox record pushed to the
// counterparty's firm.
Reply Store(Call& c, const Kind& k, Builder build, const DeclaredContract& d, const std::vector<std::string>& f,
            const std::string& code) {
  BusinessState& s = c.server.State();
  try {
    s.Declare(k.family, build(s, RecordOf(d.columns, d.row), *c.session->trader, *d.trader, f));
  } catch (const std::exception&) {
    return Reply::AppError(code, "申报不可用");
  }
  return Reply::Text("");
}

Reply DeclareTermination(Call& c) {
  if (!LoggedIn(c)) return Reply::AppError("E1185", "未登录");
  const auto f = Split(c.request.msg, '~');
  if (f.size() != 17) return Reply::AppError("E1185", "申报字段数不正确");
  const DeclaredContract d = FindContract(c, f[1], f[4], f[5], f[6], f[3]);
  if (!d.failure.empty()) return Reply::AppError("E1185", d.failure);
  if (const AnsiString refusal = contracts::BusinessDayRefusal({{"提前终止日期", f[10]}}); !refusal.empty())
    return Reply::AppError("E1185", refusal);
  // a termination names what is paid back: the interest and the settlement amount. One on the
  // contract's deal day has no days of use (the entry leaves them and the interest empty): its
  // refusal names the term, not the interest
  if (Trim(f[14]).empty() && Trim(f[12]).empty() && Trim(f[10]).size() == 8 &&
      Trim(f[10]) <= contracts::CompactDay(d.V("EXEC_DATE")))
    return Reply::AppError("E1185", "提前终止日期须晚于成交日期，实际占款天数不能为空");
  if (Trim(f[14]).empty() || std::atof(f[14].c_str()) < 0) return Reply::AppError("E1185", "提前终止利息不能为空");
  if (const AnsiString refusal = contracts::AmountRefusal(f[2], "提前终止结算金额"); !refusal.empty())
    return Reply::AppError("E1185", refusal);
  return Store(c, kTermination, Termination, d, f, "E1185");
}

Reply DeclareContinue(Call& c) {
  if (!LoggedIn(c)) return Reply::AppError("E1177", "未登录");
  const auto f = Split(c.request.msg, '~');
  if (f.size() != 22) return Reply::AppError("E1177", "申报字段数不正确");
  const DeclaredContract d = FindContract(c, f[1], f[2], f[6], f[7], f[5]);
  if (!d.failure.empty()) return Reply::AppError("E1177", d.failure);
  // only a contract due today is rolled over
  if (Trim(d.V("MATURE_STATUS")) != "D") return Reply::AppError("E1177", "合约未到期，不能续做");
  // the new contract's days: its maturity and the settlement of its maturity
  if (const AnsiString refusal =
          contracts::BusinessDayRefusal({{"续做回购到期日", f[9]}, {"续做到期结算日", f[10]}});
      !refusal.empty())
    return Reply::AppError("E1177", refusal);
  try {
    if (std::stold(f[12]) > std::stold(d.V("HG_CHENGJIAO")) + 1e-9L)
      return Reply::AppError("E1177", "续做金额不能大于原成交金额");
  } catch (...) {
    return Reply::AppError("E1177", "续做金额不正确");
  }
  return Store(c, kContinue, Rollover, d, f, "E1177");
}

Reply DeclareRelease(Call& c) {
  if (!LoggedIn(c)) return Reply::AppError("E1181", "未登录");
  const auto f = Split(c.request.msg, '~');
  if (f.size() != 12) return Reply::AppError("E1181", "申报字段数不正确");
  const DeclaredContract d = FindContract(c, f[1], f[4], f[5], f[6], f[3]);
  if (!d.failure.empty()) return Reply::AppError("E1181", d.failure);
  return Store(c, kRelease, Release, d, f, "E1181");
}

// The repurchase of a contract as its repo side declares it (the fields of 1176) at a time
// (yyyy-mm-dd hh:mm:ss): marked on the contract, and the declaration as the declaration query
// lists it (the repo side's, no answer). A contract due today settles at once (its maturity
// leg in the deal query, its result), another one waits for its maturity day.
Record Repurchase(BusinessState& s, const Record& contract, const std::vector<std::string>& f, const AnsiString& when) {
  const bool dueToday = contract.Get("MATURE_STATUS") == "D";
  s.WithTable(kContracts, [&](Table& t) {
    for (auto& r : t.rows)
      if (contracts::SameNumber(t.Value(r, "EXEC_NO"), contract.Get("EXEC_NO")) &&
          contracts::IsOpen(contracts::TriParty(), t, r))
        Set(t, r, "OPERATE_TYPE", "1");
  });
  Record d;
  const Values values = {
      {"DATE", when.substr(0, 10)}, {"TIME", when.size() > 11 ? when.substr(11) : ""}, {"SBTYPE", "d"}, {"DIR", "B"},
      {"DQJSLX", contract["INTEREST"]}, {"OLD_RATE", contract["HG_RATE"]}, {"HGEND_OLD_DATE", contract["MATURITY_DATE"]},
      {"TAKE_DATE", contract["TAKE_DATE"]}, {"DEAL_SUM", f[2]}, {"ZHGSUPPNAME", contract["B_COMPANY"]},
      {"ZHGTRADER", contract["B_TRADER"]}, {"ZHGACCOUNT", f[5]}, {"ZHGPBU", f[6]},
      {"YHGSUPPNAME", contract["S_COMPANY"]}, {"YHGTRADER", contract["S_TRADER"]},
      {"YHGACCOUNT", contract["S_ACCOUNTID"]}, {"YHGPBU", contract["S_FIRMID"]}, {"OLD_TRADEDATE", contract["EXEC_DATE"]},
      {"OLD_TRADE_NO", contract["EXEC_NO"]}, {"BASKET", contract["BASKET"]}, {"MEMO", f[9]},
      {"STATUS", dueToday ? status::Confirmed : status::Waiting},
      {"BOND", Item(Split(contract["INFO"], '`'), 0)}, {"KIND", "d"}, {"ZHG_ID", contract["B_COMPANYID"]},
      {"YHG_ID", contract["S_COMPANYID"]}};
  for (const auto& [col, value] : values) d[col] = value;
  contracts::WriteFigures(d, {{"OLD_RATE"}, {"DQJSLX", "DEAL_SUM"}, {"TAKE_DATE"}});
  if (dueToday) {
    contracts::End(s.server(), contracts::TriParty(), contract.Get("EXEC_NO"), contracts::repo_state::Repurchased);
    Record at;
    at["SETTLE_FIRST"] = at["SETTLE_END"] = when;
    AddSettlement(s, "26", contract, d["DEAL_SUM"], at);
    AddContractDeal(s, contract, "2", when);
  }
  return d;
}

// The repurchase: declared for the repo side with its account and unit.
Reply DeclareRepurchase(Call& c) {
  if (!LoggedIn(c)) return Reply::AppError("E1176", "未登录");
  const auto f = Split(c.request.msg, '~');
  if (f.size() != 12) return Reply::AppError("E1176", "申报字段数不正确");
  if (f[4] != "B") return Reply::AppError("E1176", "回购方向不正确");
  contracts::Mature(c.server);
  const Trader& me = *c.session->trader;
  auto mine = [&](const Table& t, const std::vector<AnsiString>& r) {
    return t.Value(r, "B_COMPANYID") == me.participant || t.Value(r, "S_COMPANYID") == me.participant;
  };
  AnsiString failure = contracts::Refusal(c.server, contracts::TriParty(), f[1], mine);
  if (!failure.empty()) return Reply::AppError("E1176", failure);
  failure = "合约不存在";
  Record contract;
  c.server.WithTable(kContracts, [&](Table* t) {
    if (t == nullptr) return;
    for (auto& r : t->rows) {
      if (!contracts::SameNumber(t->Value(r, "EXEC_NO"), f[1]) || !mine(*t, r) ||
          !contracts::IsOpen(contracts::TriParty(), *t, r))
        continue;
      const Trader* opp = TraderById(c.server.scenario(), f[3]);
      const AnsiString other = t->Value(r, "B_COMPANYID") == me.participant ? t->Value(r, "S_COMPANYID")
                                                                            : t->Value(r, "B_COMPANYID");
      if (opp == nullptr || opp->participant != other) {
        failure = "对手方交易员不存在";
      } else if (t->Value(r, "B_ACCOUNTID") != f[5] || t->Value(r, "B_FIRMID") != f[6]) {
        failure = "正回购方证券账户或交易单元不正确";
      } else {
        contract = RecordOf(*t, r);
        failure.clear();
      }
      return;
    }
  });
  if (!failure.empty()) return Reply::AppError("E1176", failure);
  BusinessState& s = c.server.State();
  s.Add(kRepurchases, Repurchase(s, contract, f, s.Clock().NowIso()), "NO", 790001);
  return Reply::Text("");
}

// The contract of a confirmed declaration ends (terminated, released), or ends rolled over and
// is renewed under a new number; an early termination and a rollover settle it, an early
// termination on its own terms (rate, days held, interest and amount), a rollover at the old
// contract's maturity (its maturity leg in the deal query); both at a time (yyyy-mm-dd
// hh:mm:ss), the confirmation's.
void Apply(BusinessState& s, const Kind& k, const Record& d, const AnsiString& when) {
  const AnsiString execNo = d.Get("OEXEC_NO");
  std::optional<Record> settled, renewed;
  auto keep = [&](Table& ct, std::vector<AnsiString>& r) { settled = RecordOf(ct, r); };
  if (&k != &kContinue) {
    contracts::End(s.server(), contracts::TriParty(), execNo,
                   &k == &kTermination ? contracts::repo_state::Terminated : contracts::repo_state::Released, keep);
  } else {
    contracts::Renew(s.server(), contracts::TriParty(), execNo, contracts::repo_state::RolledOver,
                     [&](Table& ct, std::vector<AnsiString>& r) {
      keep(ct, r);
      const Values values = {
          {"EXEC_NO", execNo + "1"}, {"EXEC_DATE", d["NEXEC_DATE"]}, {"TIME", when.substr(11)},
          {"MATURITY_DATE", d["NEND_DATE"]}, {"END_DATE", d["NSETTLE_DATE"]}, {"HG_TERM", d["NHG_TERM"]},
          {"TAKE_DATE", d["NTAKE_DATE"]}, {"HG_RATE", d["NHG_RATE"]}, {"HG_CHENGJIAO", d["NHG_CHENGJIAO"]},
          {"INTEREST", d["INTEREST"]}, {"SETTLE_AMOUNT", d["NSETTLE_AMOUNT"]}, {"OLDMEMO", d["COMMENT"]},
          {"CODE", "JS" + execNo + "1"}, {"MATURE_STATUS", "W"}, {"OPERATE_TYPE", "0"}};
      for (const auto& [col, value] : values) Set(ct, r, col, value);
      renewed = RecordOf(ct, r);
    });
  }
  if (!settled) return;
  if (&k == &kTermination) {
    Record terms;
    for (const auto& [result, declared] : std::initializer_list<std::pair<const char*, const char*>>{
             {"RATE", "HG_RATE"}, {"DATELIMIT", "HG_TERM"}, {"HGEND_DATE", "AHEADEND_DATE"},
             {"HG_BEGINDATE", "AHEADEND_DATE"}, {"BQJSLX", "INTEREST"}, {"DQJS_SUM", "ACTUAL_SETTLE"},
             {"HG_ACTUAL_DATE", "TAKE_DATE"}})
      terms[result] = d.Get(declared);
    terms["SETTLE_FIRST"] = terms["SETTLE_END"] = when;
    AddSettlement(s, "30", *settled, d.Get("ACTUAL_SETTLE"), terms);
    AddLegStatements(s, *settled, false, when);
  }
  if (&k == &kContinue) {
    Record at;
    at["SETTLE_FIRST"] = at["SETTLE_END"] = when;
    AddSettlement(s, "28", *settled, settled->Get("SETTLE_AMOUNT"), at);
    AddContractDeal(s, *settled, "2", when);
    if (renewed) AddLegStatements(s, *renewed, true, when);
  }
}

// The columns of a kind's table: those of its own list and its inbox, and what a declaration
// keeps besides (the parties, the contract's and the counterparty's side).
std::vector<std::string> TableColumns(const Kind& k) {
  std::vector<std::string> columns;
  auto add = [&](const std::vector<std::string>& more) {
    for (const std::string& c : more)
      if (std::find(columns.begin(), columns.end(), c) == columns.end()) columns.push_back(c);
  };
  add(*k.own);
  add(*k.inbox);
  add({"PARTICIPANT", "CP_PARTICIPANT", "CP_TRADER", "YHG_TRADERNAME", "YHG_SUPPNAME", "OEXEC_NO", "ODEAL_DATE",
       "OEXEC_DATE", "BOND", "OLD_TRADE_NO", "OHG_TERM", "HG_CHENGJIAO", "SETTLE_AMOUNT", "INVESTOR", "INVESTER",
       "NINTEREST", "HG_ACTUAL_DATE"});
  return columns;
}

// The scenario's post-trade declarations and repurchases, each as its declaring trader's
// terminal would have sent it on the contract it names (its own side's account and unit, the
// contract's other side as counterparty; a termination on the day of its declaration at the
// stated rate, a rollover from the old maturity at the stated rate, term and amount), through
// the same builders as the run's, under its stated number, time and status; a confirmed one
// has changed and settled its contract as a confirmation does. A declaration the exchange
// would not take is dropped: on a contract that is not open, by a trader of neither side, an
// early termination on the day the contract was dealt, a rollover of a contract not due today
// or of more than its amount.
void RestateDeclarations(BusinessState& s) {
  if (s.Restated()) return;  // stated at an earlier start on this scenario
  auto request = [&](const Kind& k, const Record& stated, const Record& c, const Trader& cp) {
    const AnsiString side = stated.Get("DIR");
    const std::string own = side == "B" ? "B_" : "S_";
    const AnsiString account = c.Get(own + "ACCOUNTID"), unit = c.Get(own + "FIRMID"), no = c.Get("EXEC_NO");
    const AnsiString date = contracts::CompactDay(c.Get("EXEC_DATE")), baskets = c.Get("BASKET");
    long baskets_n = 0;
    for (const std::string& b : Split(baskets, ',')) baskets_n += Trim(b).empty() ? 0 : 1;
    const AnsiString count = std::to_string(baskets_n);
    const AnsiString day = contracts::CompactDay(stated.Get("SB_DATE").substr(0, 10)), memo = stated["COMMENT"];
    const double amount = std::atof(c.Get("HG_CHENGJIAO").c_str());
    if (&k == &kTermination) {
      const long days = contracts::DaysBetween(c.Get("EXEC_DATE"), day);
      const double interest = contracts::RepoInterest(amount, std::atof(stated.Get("HG_RATE").c_str()), days);
      return std::vector<std::string>{date, no, figure::Yuan(amount + interest), cp.id, side, account, unit, count,
                                      baskets, memo, day, std::to_string(days), std::to_string(days),
                                      stated.Get("HG_RATE"), figure::Yuan(interest), "", ""};
    }
    if (&k == &kContinue) {
      // the new term from the old maturity, ending on a business day; its interest over the days held
      const long term = std::atol(stated.Get("NHG_TERM").c_str());
      const double renewed = std::atof(stated.Get("NHG_CHENGJIAO").c_str());
      const AnsiString from = contracts::CompactDay(c.Get("MATURITY_DATE")), to = contracts::TermEnd(from, term);
      const long held = contracts::DaysBetween(from, to);
      const double interest = contracts::RepoInterest(renewed, std::atof(stated.Get("NHG_RATE").c_str()), held);
      return std::vector<std::string>{date, no, side, stated.Get("NHG_RATE"), std::to_string(term), cp.id, account,
                                      unit, from, to, to, std::to_string(held), figure::Yuan(renewed),
                                      figure::Yuan(renewed + interest), figure::Yuan(interest), c.Get("INTEREST"),
                                      stated.Get("TYPE"), "", "", memo, "", ""};
    }
    return std::vector<std::string>{date, no, c.Get("SETTLE_AMOUNT"), cp.id, side, account, unit, count, baskets, memo,
                                    "", ""};
  };
  // The open contract of a number, and the trader of its other side from the declarer's.
  auto contract = [&](const AnsiString& number) {
    std::optional<Record> found;
    s.server().ReadTable(kContracts, [&](const Table* t) {
      if (!t) return;
      for (const auto& r : t->rows)
        if (contracts::SameNumber(t->Value(r, "EXEC_NO"), number) && contracts::IsOpen(contracts::TriParty(), *t, r))
          found = RecordOf(*t, r);
    });
    return found;
  };
  for (const Kind* k : {&kTermination, &kContinue, &kRelease})
    contracts::Restate(s, k->table, TableColumns(*k), [&](const Record& stated) -> std::optional<Record> {
      const std::optional<Record> c = contract(stated.Get("OEXEC_NO"));
      const Trader* me = s.TraderById(stated.Get("YHG_TRADERNAME"));
      const AnsiString side = stated.Get("DIR");
      if (!c || !me || (side != "B" && side != "S") || c->Get(side + "_COMPANYID") != me->participant) return std::nullopt;
      const Trader* cp = s.TraderById(c->Get(side == "B" ? "S_TRADER" : "B_TRADER"));
      if (!cp) return std::nullopt;
      const long held = contracts::DaysBetween(c->Get("EXEC_DATE"), stated.Get("SB_DATE").substr(0, 10));
      if (k == &kTermination && held <= 0) return std::nullopt;
      if (k == &kContinue && (c->Get("MATURE_STATUS") != "D" ||
                              std::atof(stated.Get("NHG_CHENGJIAO").c_str()) > std::atof(c->Get("HG_CHENGJIAO").c_str())))
        return std::nullopt;
      Builder build = k == &kTermination ? Termination : k == &kContinue ? Rollover : Release;
      Record d = build(s, *c, *me, *cp, request(*k, stated, *c, *cp));
      d["SB_NO"] = stated.Get("SB_NO");
      d["SB_DATE"] = stated.Get("SB_DATE");
      d["SB_STATUS"] = stated.Get("SB_STATUS");
      if (d.Get("SB_STATUS") == status::Confirmed) Apply(s, *k, d, d.Get("SB_DATE"));
      return d;
    });
  std::vector<std::string> repurchaseColumns = kDeclarations.reply;
  for (const char* c : {"BOND", "KIND", "ZHG_ID", "YHG_ID"}) repurchaseColumns.push_back(c);
  contracts::Restate(s, kRepurchases, repurchaseColumns, [&](const Record& stated) -> std::optional<Record> {
    const std::optional<Record> c = contract(stated.Get("OLD_TRADE_NO"));
    if (!c) return std::nullopt;
    const std::vector<std::string> f = {contracts::CompactDay(c->Get("EXEC_DATE")), c->Get("EXEC_NO"),
                                        c->Get("SETTLE_AMOUNT"), c->Get("S_TRADER"), "B", c->Get("B_ACCOUNTID"),
                                        c->Get("B_FIRMID"), "", c->Get("BASKET"), stated["MEMO"], "", ""};
    Record d = Repurchase(s, *c, f, stated.Get("DATE") + " " + stated.Get("TIME"));
    d["NO"] = stated.Get("NO");
    return d;
  });
}

void AddFamilies(BusinessState& state) {
  for (const Kind* k : {&kTermination, &kContinue, &kRelease}) {
    DeclarationFamily f;
    f.name = k->family;
    f.table = k->table;
    f.number = "SB_NO";
    f.status = "SB_STATUS";
    f.declarer = "YHG_TRADERNAME";
    f.answerer = "CP_TRADER";
    f.firmWide = true;
    f.inbox = k->push;
    f.firstNumber = k->firstNumber;
    f.inboxRecord = [k](BusinessState&, const Record& d) {
      std::vector<std::string> fields;
      for (const std::string& col : *k->inbox)
        fields.push_back(col == "DIR"                                 ? AnsiString(d.Get("DIR") == "B" ? "S" : "B")
                         : col == "REQUESTNO" || col == "HG_ORDERNO" ? d.Get("SB_NO")
                                                                      : d[col]);
      return Join(fields, '~');
    };
    f.concluded = [k](BusinessState& s, const Record& d, const Trader&) { Apply(s, *k, d, s.Clock().NowIso()); };
    state.AddFamily(std::move(f));
  }
}

Reply Refused(const std::string& code, const AnsiString& failure) {
  return failure.empty() ? Reply::Text("") : Reply::AppError(code, failure);
}

Reply Cancel(Call& c, const Kind& k, const std::string& code) {
  if (!LoggedIn(c)) return Reply::AppError(code, "未登录");
  const auto f = Split(c.request.msg, '~');
  if (f.empty() || f.size() > 2 || (f.size() == 2 && !f[1].empty())) return Reply::AppError(code, "申报字段数不正确");
  return Refused(code, c.server.State().Withdraw(k.family, Trim(f[0]), *c.session->trader));
}

Reply Reject(Call& c, const Kind& k, const std::string& code) {
  if (!LoggedIn(c)) return Reply::AppError(code, "未登录");
  const auto f = Split(c.request.msg, '~');
  if (f.size() != 2 || !f[1].empty()) return Reply::AppError(code, "申报字段数不正确");
  return Refused(code, c.server.State().Answer(k.family, Trim(f[0]), *c.session->trader, false));
}

// unit~account~number~side~pledgee~deal date~deal number~~: the account and unit a dedicated
// account of the answering firm.
Reply Confirm(Call& c, const Kind& k, const std::string& code) {
  if (!LoggedIn(c)) return Reply::AppError(code, "未登录");
  const auto f = Split(c.request.msg, '~');
  if (f.size() != 9 || !f[8].empty()) return Reply::AppError(code, "申报字段数不正确");
  if (!DedicatedAccount(c.server, c.session->trader->participant, f[1], f[0]))
    return Reply::AppError(code, "三方回购专用账户或交易单元不属于本机构");
  // a contract another declaration has ended takes no confirmation
  BusinessState& s = c.server.State();
  if (const std::optional<Record> d = s.Find(k.family, Trim(f[2])))
    if (const AnsiString ended = contracts::Refusal(c.server, contracts::TriParty(), d->Get("OEXEC_NO"), {},
                                                                 contracts::Act::Confirming); !ended.empty())
      return Reply::AppError(code, ended);
  return Refused(code, s.Answer(k.family, Trim(f[2]), *c.session->trader, true));
}

// The declaration query's rows as they stand: the days before, the three families' and the
// repurchases.
Table QueryView(Exchange& server) {
  Table view = server.GetTable(kDeclarations.table);
  auto add = [&](const Record& r) { view.rows.push_back(RowOf(view, r)); };
  for (const Kind* k : {&kTermination, &kContinue, &kRelease}) {
    const Table t = server.GetTable(k->table);
    for (const auto& row : t.rows) {
      const Record d = RecordOf(t, row);
      const bool repo = d.Get("DIR") == "B";
      const AnsiString when = d.Get("SB_DATE");
      Record q;
      q["NO"] = d.Get("SB_NO");
      q["DATE"] = when.substr(0, 10);
      q["TIME"] = when.size() > 11 ? when.substr(11) : AnsiString();
      q["SBTYPE"] = q["KIND"] = k->queryKind;
      q["DIR"] = d.Get("DIR");
      q["ZHGSUPPNAME"] = d["B_COMPANY"];
      q["ZHGTRADER"] = d["B_TRADER"];
      q["YHGSUPPNAME"] = k == &kContinue ? d["NS_COMPANY"] : d["S_COMPANY"];
      q["YHGTRADER"] = k == &kContinue ? d["NS_TRADER"] : d["S_TRADER"];
      q["ZHGACCOUNT"] = d["B_ACCOUNTID"];
      q["ZHGPBU"] = k == &kTermination ? d["B_FIRMID"] : d["B_FIRM"];
      q["YHGACCOUNT"] = k == &kRelease ? d["OS_ACCOUNTID"] : d["S_ACCOUNTID"];
      q["YHGPBU"] = k == &kTermination ? d["S_FIRMID"] : k == &kContinue ? d["S_FIRM"] : d["OS_FIRM"];
      q["OLD_TRADEDATE"] = k == &kRelease ? d["ODEAL_DATE"] : d["OEXEC_DATE"];
      q["OLD_TRADE_NO"] = k == &kRelease ? d["OLD_TRADE_NO"] : d["OEXEC_NO"];
      q["BASKET"] = d["BASKET"];
      q["MEMO"] = d["COMMENT"];
      q["STATUS"] = d.Get("SB_STATUS");
      q["BOND"] = d["BOND"];
      q["ZHG_ID"] = repo ? d["PARTICIPANT"] : d["CP_PARTICIPANT"];
      q["YHG_ID"] = repo ? d["CP_PARTICIPANT"] : d["PARTICIPANT"];
      if (k == &kTermination) {
        q["OLD_RATE"] = d["OHG_RATE"];
        q["HGEND_OLD_DATE"] = d["OMATURITY_DATE"];
        q["TAKE_DATE"] = d["TAKE_DATE"];
        q["DEAL_SUM"] = d["ACTUAL_SETTLE"];
        q["HG_TQ_DATE"] = d["AHEADEND_DATE"];
      } else if (k == &kContinue) {
        q["DQJSLX"] = d["SETTLE_INTEREST"];
        q["OLD_RATE"] = d["OHG_RATE"];
        q["NEW_RATE"] = d["NHG_RATE"];
        q["HGEND_OLD_DATE"] = d["OEND_DATE"];
        q["HGEND_DATE"] = d["NEND_DATE"];
        q["TAKE_DATE"] = d["NTAKE_DATE"];
        q["DEAL_SUM"] = d["NSETTLE_AMOUNT"];
      } else {
        q["OLD_RATE"] = d["HG_RATE"];
        q["HGEND_OLD_DATE"] = d["MATURITY_DATE"];
        q["DEAL_SUM"] = d["SETTLE_AMOUNT"];
      }
      add(q);
    }
  }
  const Table r = server.GetTable(kRepurchases);
  for (const auto& row : r.rows) add(RecordOf(r, row));
  return view;
}

}  // namespace

void RegisterTriPartyPostTradeCommands(Exchange& server) {
  const char* const q = "QueryServlet";
  const char* const d = "QuoteServlet";
  AddFamilies(server.State());
  RestateDeclarations(server.State());
  server.RegisterCommand("3149", [](Call& c) { return QueryDeclarations(c, kDeclarations, QueryView(c.server)); }, q);
  // The open-contract hub and the collateral operations (kinds "0", "4", "6"), and with them the
  // shell's due-today reminder, stay with the handler registered before.
  CommandHandler collateral = server.Handler("3147", q);
  server.RegisterCommand(
      "3147",
      [collateral](Call& c) {
        const AnsiString kind = Item(Split(c.command.substr(4), '~'), 5);
        if (collateral && (kind == "0" || kind == "4" || kind == "6")) return collateral(c);
        return Contracts(c);
      },
      q);
  server.RegisterCommand("3152", [](Call& c) { return OwnRows(c, kTermination.table, *kTermination.own); }, q);
  server.RegisterCommand("3148", [](Call& c) { return OwnRows(c, kContinue.table, *kContinue.own); }, q);
  server.RegisterCommand("3151", [](Call& c) { return OwnRows(c, kRelease.table, *kRelease.own); }, q);
  server.RegisterCommand("1176", DeclareRepurchase, d);
  server.RegisterCommand("1185", DeclareTermination, d);
  server.RegisterCommand("1177", DeclareContinue, d);
  server.RegisterCommand("1181", DeclareRelease, d);
  struct Family {
    int declare;
    const Kind* kind;
  };
  for (const Family& fam : {Family{1185, &kTermination}, Family{1177, &kContinue}, Family{1181, &kRelease}}) {
    const Kind* k = fam.kind;
    const std::string cancel = std::to_string(fam.declare + 1), confirm = std::to_string(fam.declare + 2),
                      reject = std::to_string(fam.declare + 3);
    server.RegisterCommand(cancel, [k, cancel](Call& c) { return Cancel(c, *k, "E" + cancel); }, d);
    server.RegisterCommand(confirm, [k, confirm](Call& c) { return Confirm(c, *k, "E" + confirm); }, d);
    server.RegisterCommand(reject, [k, reject](Call& c) { return Reject(c, *k, "E" + reject); }, d);
  }
}

}  // namespace exsim
