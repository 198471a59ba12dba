// exsim: agreement repo post-trade declarations on the open contracts.
//   Table repocontracts: one row per pledged bond of an open contract, the repo party's fields
//   B_..., the reverse-repo party's S_..., MATURE_STATUS the maturity ("W" not due, "D" due
//   today, "Y" defaulted).
//   STATE the contract's own state (contracts.h): an ended contract is kept, listed nowhere.
//   3121 + page~rows~participant~participant~bond~operation~state[~]: the contracts of the
//        session's participant (the named participant, when another, the counterparty), in
//        the state (empty: any), with a count header and 29 fields, DIR the session's side.
//   Table repoterminations: the early-termination declarations (SB_NO the declaration and
//   offer number, PARTICIPANT the declaring participant, CP_PARTICIPANT and CP_TRADER the
//   counterparty, SB_STATUS "0" waiting, "1" confirmed, "2" rejected, "3" cancelled).
//   3125: the session participant's own early-termination declarations, 29 fields, no header.
//   Table reporeleases: the pledge-release declarations, columns as repoterminations'.
//   3123: the own pledge-release declarations, 25 fields; 1151 declares one (11 fields) and
//        pushes a "C" add of 22 fields; 1152 cancels, 1153 confirms (the contract closes), 1154
//        rejects, each pushing the "C" removal.
//   1146 (quote servlet): declares the maturity settlement of a contract (11 fields); no
//        counterparty step, the contract is marked settled (OPERATE_TYPE "1").
//   Table repoexchanges: the collateral-exchange declarations (columns of 3124 and the
//   counterparty's), repocontinues the rollover declarations (columns of 3122 and theirs).
//   3124, 3122: the own declarations, 29 and 37 fields. 1155 (15 fields) declares an exchange
//        and pushes an "H" add of 25 fields; 1147 (23 fields) a rollover, an "X" add of 24.
//        Cancels 1156 and 1148 (bond~SB_NO), confirmations 1157 and 1149 (9 fields closed by
//        "~"), rejections 1158 and 1150 push the removal; a confirmed exchange puts the new
//        bond in place of the contract's collateral, a confirmed rollover replaces the
//        contract by the new one (not due, new deal number).
//   Tables repoexchangequery, repomaturityquery: the rows of the paged queries 3127
//        (page~rows~repo side~reverse side~old bond~new bond~status~from~to~, 28 fields) and
//        3126 (page~rows~repo side~reverse side~bond~status~type~from~to~, 30 fields); a role
//        that may name other participants filters by both sides, any other sees its own
//        participant's rows, the named participant being the other side.
//   1159 (quote servlet): declares an early termination (16 fields) and pushes a "Z" add to
//        the counterparty trader; 1160 bond~SB_NO cancels it, 1161 (9 fields, each closed by
//        "~") confirms it and closes the contract, 1162 bond~offer number rejects it; each
//        of these pushes the "Z" removal to the counterparty trader.
//   The four kinds of declaration (termination, exchange, rollover, release) are families of
//   the business state (state.h): both sides act as firms, the counterparty firm's traders get
//   the inbox push, a scenario counterparty answers by itself, a confirmation changes the
//   contract, and the declaring firm sees the answer in its own list. The exchange and
//   maturity queries show the scenario's earlier declarations and those of the run.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <optional>

#include "repo_commands.h"
#include "contracts.h"
#include "figures.h"
#include "posttrade.h"
#include "tables.h"

namespace exsim {

bool MenuShows(const Scenario& scenario, const char* item, const AnsiString& type) {
  const std::string& menu = scenario.menu;
  const size_t at = menu.find(std::string("ID=\"") + item + "\"");
  if (at == std::string::npos || type.empty()) return false;
  const size_t role = menu.find("Role=\"", at), end = menu.find('>', at);
  if (role == std::string::npos || role > end) return false;
  const std::string letters = menu.substr(role + 6, menu.find('"', role + 6) - role - 6);
  return letters.find(type) != std::string::npos;
}

namespace {

using namespace post;

const std::vector<std::string> kContractReply = {
    "EXEC_DATE",    "EXEC_NO",      "DIR",          "HG_RATE",     "MATURITY_DATE", "END_DATE",    "HG_TERM",
    "TAKE_DATE",    "BOND_ID",      "BOND_NAME",    "BOND_NUM",    "BOND_AMOUNT",   "ACTUAL_RATIO", "HG_CHENGJIAO",
    "SETTLE_AMOUNT", "INTEREST",    "B_COMPANYID",  "B_COMPANY",   "B_TRADER",      "B_ACCOUNTID", "B_FIRMID",
    "S_COMPANYID",  "S_COMPANY",    "S_TRADER",     "S_ACCOUNTID", "S_FIRMID",      "MATURE_STATUS", "OPERATE_TYPE",
    "USER_NAME"};

const std::vector<std::string> kTerminationReply = {
    "SB_NO",       "SB_DATE",     "DIR",        "BOND_ID",    "BOND_NAME",   "BOND_NUM",      "HG_RATIO",
    "OHG_TERM",    "OHG_RATE",    "OMATURITY_DATE", "OFIRST_SETTLE", "INTEREST", "HG_TERM",    "HG_RATE",
    "TAKE_DATE",   "ACTUAL_SETTLE", "AHEADEND_DATE", "B_COMPANY", "B_TRADER",  "B_ACCOUNTID",   "B_FIRMID",
    "S_COMPANY",   "S_TRADER",    "S_ACCOUNTID", "S_FIRMID",  "SB_STATUS",   "OEXEC_DATE",    "OEXEC_NO",
    "COMMENT"};

bool OwnsAccount(Exchange& server, const Trader& t, const AnsiString& account, const AnsiString& unit) {
  return server.State().AnyAccount(t, [&](const auto& a) { return a.first == account && a.second == unit; });
}

// The contracts open for the operation a list asks for ("5" early termination, "4" collateral
// exchange, "2" rollover, "1" maturity settlement, "3" pledge release; empty or "0" any): a
// contract on which another operation has been made (OPERATE_TYPE) is not offered to this one,
// except after a collateral exchange, which leaves the contract running on its new collateral
// and open to every operation.
Reply Contracts(Call& c) {
  const auto f = Items(c.command);
  const AnsiString bond = Item(f, 4), operation = Trim(Item(f, 5)), state = Item(f, 6);
  // the login's due-today reminder only to a trader whose menu shows the repos due
  if (operation == "0" && Trim(state) == "D" && Trim(Item(f, 2)).empty() && Trim(Item(f, 3)).empty() &&
      !(c.session && c.session->trader && MenuShows(c.server.scenario(), "HGMATURITY", c.session->trader->type)))
    return Reply::Text(Pad10(0));
  return ContractPage(c, "repocontracts", kContractReply, [&](const Table& t, const std::vector<AnsiString>& row) {
    const AnsiString made = Trim(t.Value(row, "OPERATE_TYPE"));
    const bool free = made.empty() || made == "0" || made == "4" || operation.empty() || operation == "0" ||
                      made == operation;
    return free && (bond.empty() || t.Value(row, "BOND_ID") == bond) &&
           (state.empty() || t.Value(row, "MATURE_STATUS") == state);
  });
}

// The families of the business state: name, table, inbox letter.
struct PostKind {
  const char* family;
  const char* table;
  char letter;
};
const PostKind kTerminations{"repo termination", "repoterminations", 'Z'};
const PostKind kReleases{"repo release", "reporeleases", 'C'};
const PostKind kExchanges{"repo exchange", "repoexchanges", 'H'};
const PostKind kRollovers{"repo rollover", "repocontinues", 'X'};

// The counterparty's inbox record of a termination (23 fields).
AnsiString TerminationInbox(BusinessState& s, const Record& d) {
  const bool repo = d.Get("DIR") == "B";
  auto v = [&](const char* col) { return d[col]; };
  const std::vector<std::string> f = {
      v("DIR"),          v("HG_RATE"),       v("HG_TERM"),     v(repo ? "B_TRADER" : "S_TRADER"),
      s.ParticipantName(d.Get("PARTICIPANT")), v("OFIRST_DATE"), v("OMATURITY_DATE"), v("OEND_DATE"),
      v("TAKE_DATE"),    v("BOND_ID"),       v("BOND_NUM"),    v("HG_RATIO"),
      v("OFIRST_SETTLE"), v("INTEREST"),     v("ACTUAL_SETTLE"), v("COMMENT"),
      v("AHEADEND_DATE"), v("OEXEC_DATE"),   v("OEXEC_NO"),    v(repo ? "S_ACCOUNTID" : "B_ACCOUNTID"),
      v(repo ? "S_FIRMID" : "B_FIRMID"), v("SB_NO"), v("SB_NO")};
  return Join(f, '~');
}

// The counterparty's inbox record of a pledge release (22 fields).
AnsiString ReleaseInbox(BusinessState& s, const Record& d) {
  const bool repo = d.Get("DIR") == "B";
  auto v = [&](const char* col) { return d[col]; };
  const std::vector<std::string> f = {
      v("DIR"),        v("HG_RATE"),      v("HG_TERM"),       v("DECL_TRADER"),
      s.ParticipantName(d.Get("PARTICIPANT")), v("OFIRST_DATE"), v("MATURITY_DATE"), v("OEND_DATE"),
      v("TAKE_DATE"),  v("BOND_ID"),      v("BOND_NUM"),      v("SETTLE_RATIO"),
      v("HG_CHENGJIAO"), v("SETTLE_INTEREST"), v("SETTLE_AMOUNT"), v("COMMENT"),
      v("OEXEC_DATE"), v("OEXEC_NO"),     v(repo ? "OS_ACCOUNTID" : "B_ACCOUNTID"), v(repo ? "OS_FIRM" : "B_FIRM"),
      v("SB_NO"),      v("SB_NO")};
  return Join(f, '~');
}

// The counterparty's inbox record of a collateral exchange (25 fields).
AnsiString ExchangeInbox(BusinessState& s, const Record& d) {
  const bool repo = d.Get("DIR") == "B";
  auto v = [&](const char* col) { return d[col]; };
  const std::vector<std::string> f = {
      v("DIR"), v("HG_RATE"), v("HG_TERM"), v("DECL_TRADER"), s.ParticipantName(d.Get("PARTICIPANT")),
      v("OFIRST_DATE"), v("MATURITY_DATE"), v("SETTLE_DATE"), v("OTAKE_DATE"), v("NBOND_ID"), v("NBOND_NUM"),
      v("NHG_RATIO"), v("NDEAL_AMOUNT"), v("INTEREST"), v("SETTLE_AMOUNT"), v("COMMENT"), v("NBOND_ACCOUNTS"),
      v("OEXEC_DATE"), v("OEXEC_NO"), v(repo ? "S_ACCOUNTID" : "B_ACCOUNTID"), v(repo ? "S_FIRMID" : "B_FIRMID"),
      v("OBOND_ID"), v("ODEAL_AMOUNT"), v("SB_NO"), v("SB_NO")};
  return Join(f, '~');
}

// The counterparty's inbox record of a rollover (24 fields).
AnsiString ContinueInbox(BusinessState& s, const Record& d) {
  auto v = [&](const char* col) { return d[col]; };
  const std::vector<std::string> f = {
      v("DIR"), v("NHG_RATE"), v("NHG_TERM"), v("DECL_TRADER"), s.ParticipantName(d.Get("PARTICIPANT")),
      v("NEXEC_DATE"), v("NEND_DATE"), v("NSETTLE_DATE"), v("NTAKE_DATE"), v("BOND_ID"), v("BOND_NUM"),
      v("NSETTLE_RATIO"), v("NHG_CHENGJIAO"), v("INTEREST"), v("NSETTLE_AMOUNT"), v("COMMENT"), v("OEXEC_DATE"),
      v("OEXEC_NO"), v("ACCOUNT"), v("SEAT"), v("TYPE"), v("SB_NO"), v("SB_NO"), v("ACCOUNTNAME")};
  return Join(f, '~');
}

// The contract row a declaration names, the declared account and unit the trader's own.
DeclaredContract FindContract(Call& c, const AnsiString& bond, const AnsiString& execNo, const AnsiString& side,
                              const AnsiString& account, const AnsiString& unit, const AnsiString& opp,
                              bool newCounterparty = false) {
  const AnsiString refusal =
      OwnsAccount(c.server, *c.session->trader, account, unit) ? AnsiString() : AnsiString("证券账户或交易单元不属于本交易员");
  return FindDeclaredContract(
      c, "repocontracts", execNo, side, refusal, opp,
      [&](const Table& t, const auto& r) { return bond.empty() || t.Value(r, "BOND_ID") == bond; }, newCounterparty);
}

// The values every declaration on a contract starts with: the declaring and the counterparty
// side, the declaration time by the clock.
Record DeclarationBase(BusinessState& s, const Trader& me, const Trader& counterparty) {
  Record r;
  r["SB_DATE"] = s.Clock().NowIso();
  r["PARTICIPANT"] = me.participant;
  r["CP_PARTICIPANT"] = counterparty.participant;
  r["CP_TRADER"] = counterparty.id;
  r["DECL_TRADER"] = me.id;
  return r;
}

// The figures of the declarations, as every view shows them.
const contracts::FigureColumns kDeclarationFigures = {
    {"HG_RATE", "OHG_RATE", "NHG_RATE"},
    {"OFIRST_SETTLE", "INTEREST", "ACTUAL_SETTLE", "HG_CHENGJIAO", "SETTLE_INTEREST", "SETTLE_AMOUNT", "NDEAL_AMOUNT",
     "ODEAL_AMOUNT", "NHG_CHENGJIAO", "NSETTLE_AMOUNT"},
    {"OHG_TERM", "HG_TERM", "TAKE_DATE", "OTAKE_DATE", "NHG_TERM", "NTAKE_DATE"}};

// The declarations of the four kinds on a contract row, by a trader to the counterparty, from
// the fields of the request that declares them (1159, 1151, 1155, 1147).
using Fields = std::vector<std::string>;
using Builder = Record (*)(BusinessState&, const Record&, const Trader&, const Trader&, const Fields&);

Record TerminationOf(BusinessState& s, const Record& k, const Trader& me, const Trader& cp, const Fields& f) {
  const AnsiString side = f[5], account = f[6], unit = f[7];
  Record r = DeclarationBase(s, me, cp);
  for (const char* col : {"BOND_ID", "BOND_NAME", "BOND_NUM", "B_COMPANY", "B_TRADER", "B_ACCOUNTID", "B_FIRMID",
                          "S_COMPANY", "S_TRADER", "S_ACCOUNTID", "S_FIRMID"})
    r[col] = k.Get(col);
  r[side == "B" ? "B_ACCOUNTID" : "S_ACCOUNTID"] = account;
  r[side == "B" ? "B_FIRMID" : "S_FIRMID"] = unit;
  r["DIR"] = side;
  r["HG_RATIO"] = k.Get("ACTUAL_RATIO");
  r["OHG_TERM"] = k.Get("HG_TERM");
  r["OHG_RATE"] = k.Get("HG_RATE");
  r["OMATURITY_DATE"] = k.Get("MATURITY_DATE");
  r["OEND_DATE"] = k.Get("END_DATE");
  r["OFIRST_DATE"] = k.Get("EXEC_DATE");
  r["OFIRST_SETTLE"] = k.Get("HG_CHENGJIAO");
  r["INTEREST"] = f[13];
  r["HG_TERM"] = f[10];
  r["HG_RATE"] = f[12];
  r["TAKE_DATE"] = f[11];
  r["ACTUAL_SETTLE"] = f[3];
  r["AHEADEND_DATE"] = DashedDate(f[9]);
  r["OEXEC_DATE"] = DashedDate(f[1]);
  r["OEXEC_NO"] = f[2];
  r["COMMENT"] = f[8];
  contracts::WriteFigures(r, kDeclarationFigures);
  return r;
}

Record ReleaseOf(BusinessState& s, const Record& k, const Trader& me, const Trader& cp, const Fields& f) {
  const bool repo = f[5] == "B";
  Record r = DeclarationBase(s, me, cp);
  const std::pair<const char*, AnsiString> values[] = {
      {"DIR", f[5]}, {"BOND_ID", k.Get("BOND_ID")}, {"BOND_NAME", k.Get("BOND_NAME")}, {"BOND_NUM", k.Get("BOND_NUM")},
      {"SETTLE_RATIO", k.Get("ACTUAL_RATIO")}, {"HG_TERM", k.Get("HG_TERM")}, {"HG_RATE", k.Get("HG_RATE")},
      {"MATURITY_DATE", k.Get("MATURITY_DATE")}, {"TAKE_DATE", k.Get("TAKE_DATE")},
      {"HG_CHENGJIAO", k.Get("HG_CHENGJIAO")}, {"SETTLE_INTEREST", k.Get("INTEREST")},
      {"B_COMPANY", k.Get("B_COMPANY")}, {"B_TRADER", k.Get("B_TRADER")},
      {"B_ACCOUNTID", repo ? f[6] : k.Get("B_ACCOUNTID")}, {"B_FIRM", repo ? f[7] : k.Get("B_FIRMID")},
      {"S_COMPANY", k.Get("S_COMPANY")}, {"S_TRADER", k.Get("S_TRADER")},
      {"OS_ACCOUNTID", repo ? k.Get("S_ACCOUNTID") : f[6]}, {"OS_FIRM", repo ? k.Get("S_FIRMID") : f[7]},
      {"OEXEC_DATE", DashedDate(f[1])}, {"OEXEC_NO", f[2]}, {"COMMENT", f[8]}, {"SETTLE_AMOUNT", f[3]},
      {"OEND_DATE", k.Get("END_DATE")}, {"OFIRST_DATE", k.Get("EXEC_DATE")}};
  for (const auto& [col, value] : values) r[col] = value;
  contracts::WriteFigures(r, kDeclarationFigures);
  return r;
}

Record ExchangeOf(BusinessState& s, const Record& k, const Trader& me, const Trader& cp, const Fields& f) {
  const bool repo = f[5] == "B";
  Record r = DeclarationBase(s, me, cp);
  const std::pair<const char*, AnsiString> values[] = {
      {"DIR", f[5]}, {"NBOND_ID", f[0]}, {"NBOND_NAME", s.SecurityName(f[0])}, {"NBOND_NUM", f[9]},
      {"NHG_RATIO", f[10]}, {"NDEAL_AMOUNT", f[12]}, {"HG_TERM", k.Get("HG_TERM")}, {"HG_RATE", k.Get("HG_RATE")},
      {"MATURITY_DATE", k.Get("MATURITY_DATE")}, {"SETTLE_DATE", k.Get("END_DATE")}, {"OTAKE_DATE", k.Get("TAKE_DATE")},
      {"B_COMPANY", k.Get("B_COMPANY")}, {"B_TRADER", k.Get("B_TRADER")},
      {"B_ACCOUNTID", repo ? f[6] : k.Get("B_ACCOUNTID")}, {"B_FIRMID", repo ? f[7] : k.Get("B_FIRMID")},
      {"S_COMPANY", k.Get("S_COMPANY")}, {"S_TRADER", k.Get("S_TRADER")},
      {"S_ACCOUNTID", repo ? k.Get("S_ACCOUNTID") : f[6]}, {"S_FIRMID", repo ? k.Get("S_FIRMID") : f[7]},
      {"COMMENT", f[8]}, {"OEXEC_DATE", DashedDate(f[1])}, {"OEXEC_NO", f[2]}, {"OBOND_ID", k.Get("BOND_ID")},
      {"OBOND_NAME", k.Get("BOND_NAME")}, {"OBOND_NUM", k.Get("BOND_NUM")}, {"ODEAL_AMOUNT", k.Get("HG_CHENGJIAO")},
      {"NBOND_ACCOUNTS", f[11]}, {"SETTLE_AMOUNT", f[3]}, {"INTEREST", k.Get("INTEREST")},
      {"OFIRST_DATE", k.Get("EXEC_DATE")}};
  for (const auto& [col, value] : values) r[col] = value;
  contracts::WriteFigures(r, kDeclarationFigures);
  return r;
}

Record RolloverOf(BusinessState& s, const Record& k, const Trader& me, const Trader& cp, const Fields& f) {
  const bool repo = f[3] == "B";
  const AnsiString type = f[18] == "N" ? AnsiString("N") : AnsiString("Y");
  Record r = DeclarationBase(s, me, cp);
  const std::pair<const char*, AnsiString> values[] = {
      {"DIR", f[3]}, {"BOND_ID", f[0]}, {"BOND_NAME", k.Get("BOND_NAME")}, {"BOND_NUM", k.Get("BOND_NUM")},
      {"NSETTLE_RATIO", f[17]}, {"SETTLE_INTEREST", f[16]}, {"OHG_TERM", k.Get("HG_TERM")}, {"NHG_TERM", f[5]},
      {"OHG_RATE", k.Get("HG_RATE")}, {"NHG_RATE", f[4]}, {"NEXEC_DATE", DashedDate(f[9])},
      {"OEND_DATE", k.Get("MATURITY_DATE")}, {"NEND_DATE", DashedDate(f[10])}, {"OSETTLE_DATE", k.Get("END_DATE")},
      {"NSETTLE_DATE", DashedDate(f[11])}, {"OTAKE_DATE", k.Get("TAKE_DATE")}, {"NTAKE_DATE", f[12]},
      {"NHG_CHENGJIAO", f[13]}, {"INTEREST", f[15]}, {"NSETTLE_AMOUNT", f[14]}, {"B_COMPANY", k.Get("B_COMPANY")},
      {"B_TRADER", k.Get("B_TRADER")}, {"B_ACCOUNTID", repo ? f[7] : k.Get("B_ACCOUNTID")},
      {"B_FIRM", repo ? f[8] : k.Get("B_FIRMID")}, {"NS_COMPANY", k.Get("S_COMPANY")}, {"NS_TRADER", k.Get("S_TRADER")},
      {"S_ACCOUNTID", repo ? k.Get("S_ACCOUNTID") : f[7]}, {"S_FIRM", repo ? k.Get("S_FIRMID") : f[8]},
      {"OS_COMPANY", k.Get("S_COMPANY")}, {"OS_TRADER", k.Get("S_TRADER")}, {"OEXEC_DATE", DashedDate(f[1])},
      {"OEXEC_NO", f[2]}, {"COMMENT", f[19]}, {"ACCOUNTNAME", f[21]}, {"TYPE", type},
      {"ACCOUNT", k.Get(repo ? "S_ACCOUNTID" : "B_ACCOUNTID")}, {"SEAT", k.Get(repo ? "S_FIRMID" : "B_FIRMID")}};
  for (const auto& [col, value] : values) r[col] = value;
  contracts::WriteFigures(r, kDeclarationFigures);
  return r;
}

// Stores a declaration of a family on the business state (its number, its inbox push, a
// scenario counterparty's answer); the reply.
Reply Declared(Call& c, const PostKind& kind, Builder build, const DeclaredContract& d, const Fields& f,
               const std::string& code) {
  BusinessState& s = c.server.State();
  try {
    s.Declare(kind.family, build(s, RecordOf(d.columns, d.row), *c.session->trader, *d.trader, f));
  } catch (const std::exception&) {
    return Reply::AppError(code, "申报不可用");
  }
  return Reply::Text("");
}

Reply DeclareTermination(Call& c) {
  if (c.session == nullptr || c.session->trader == nullptr) return Reply::AppError("E1159", "未登录");
  const auto f = Split(c.request.msg, '~');
  if (f.size() != 16) return Reply::AppError("E1159", "申报字段数不正确");
  const DeclaredContract d = FindContract(c, f[0], f[2], f[5], f[6], f[7], f[4]);
  if (!d.failure.empty()) return Reply::AppError("E1159", d.failure);
  if (const AnsiString refusal = contracts::BusinessDayRefusal({{"提前终止日期", f[9]}}); !refusal.empty())
    return Reply::AppError("E1159", refusal);
  // a termination names what is paid back
  if (const AnsiString refusal = contracts::AmountRefusal(f[3], "实际结算金额"); !refusal.empty())
    return Reply::AppError("E1159", refusal);
  return Declared(c, kTerminations, TerminationOf, d, f, "E1159");
}

// The rows of the open contract of a number, as records.
std::vector<Record> ContractRows(Exchange& server, const AnsiString& execNo) {
  std::vector<Record> rows;
  server.WithTable("repocontracts", [&](Table* t) {
    if (!t) return;
    for (const auto& r : t->rows)
      if (contracts::SameNumber(t->Value(r, "EXEC_NO"), execNo) && contracts::IsOpen(contracts::AgreementRepo(), *t, r))
        rows.push_back(RecordOf(*t, r));
  });
  return rows;
}

// Maturity settlement (11 fields): no counterparty step; the contract's rows are marked
// settled by declaration (OPERATE_TYPE "1").
Reply DeclareSettlement(Call& c) {
  if (c.session == nullptr || c.session->trader == nullptr) return Reply::AppError("E1146", "未登录");
  const auto f = Split(c.request.msg, '~');
  if (f.size() != 11) return Reply::AppError("E1146", "申报字段数不正确");
  const DeclaredContract d = FindContract(c, f[0], f[2], f[5], f[6], f[7], f[4]);
  if (!d.failure.empty()) return Reply::AppError("E1146", d.failure);
  BusinessState& s = c.server.State();
  // a contract due today is settled now and ends, each row with its maturity leg in the deal
  // query; one not yet due waits for its maturity day
  const bool due = Trim(d.V("MATURE_STATUS")) == "D";
  auto settled = [](Table& ct, std::vector<AnsiString>& r) { Set(ct, r, "OPERATE_TYPE", "1"); };
  if (due) {
    const std::vector<Record> rows = ContractRows(c.server, f[2]);
    contracts::End(c.server, contracts::AgreementRepo(), f[2], contracts::repo_state::Repurchased, settled);
    for (const Record& row : rows) AddRepoDeal(s, row, "2", "", "成功", "");
  } else {
    c.server.WithTable("repocontracts", [&](Table* ct) {
      if (ct == nullptr) return;
      for (auto& r : ct->rows)
        if (contracts::SameNumber(ct->Value(r, "EXEC_NO"), f[2]) && contracts::IsOpen(contracts::AgreementRepo(), *ct, r))
          settled(*ct, r);
    });
  }
  // The maturity query shows it as a maturity confirmation (type "1"), confirmed.
  auto v = [&](const char* col) { return d.V(col); };
  const std::string now = s.Clock().NowIso();
  Record q;
  const std::pair<const char*, AnsiString> values[] = {
      {"DATE", now.substr(0, 10)}, {"TIME", now.substr(11)}, {"SBTYPE", "1"}, {"DIR", f[5]},
      {"BOND", v("BOND_ID")}, {"BOND_NAME", v("BOND_NAME")}, {"STOCK_NUM", v("BOND_NUM")},
      {"STOCK_SUM", v("BOND_AMOUNT")}, {"RATIO", v("ACTUAL_RATIO")}, {"DQJSLX", v("INTEREST")},
      {"OLD_RATE", v("HG_RATE")}, {"HGEND_OLD_DATE", v("MATURITY_DATE")}, {"TAKE_DATE", v("TAKE_DATE")},
      {"DEAL_SUM", v("SETTLE_AMOUNT")}, {"ZHGSUPPNAME", v("B_COMPANY")}, {"ZHGTRADER", v("B_TRADER")},
      {"ZHGACCOUNT", v("B_ACCOUNTID")}, {"ZHGPBU", v("B_FIRMID")}, {"YHGSUPPNAME", v("S_COMPANY")},
      {"YHGTRADER", v("S_TRADER")}, {"YHGACCOUNT", v("S_ACCOUNTID")}, {"YHGPBU", v("S_FIRMID")},
      {"STATUS", status::Confirmed}, {"OLD_TRADEDATE", v("EXEC_DATE")}, {"OLD_TRADE_NO", f[2]},
      {"ZHG_ID", v("B_COMPANYID")}, {"YHG_ID", v("S_COMPANYID")}};
  for (const auto& [col, value] : values) q[col] = value;
  try {
    s.Add("repomaturityquery", q, "NO", 800001);
  } catch (const std::exception&) {
    // a scenario without the query keeps the settlement on the contract only
  }
  return Reply::Text("");
}

const std::vector<std::string> kReleaseReply = {
    "SB_NO",     "SB_DATE",     "DIR",       "BOND_ID",  "BOND_NAME",   "BOND_NUM",  "SETTLE_RATIO",
    "HG_TERM",   "HG_RATE",     "MATURITY_DATE", "TAKE_DATE", "HG_CHENGJIAO", "SETTLE_INTEREST", "B_COMPANY",
    "B_TRADER",  "B_ACCOUNTID", "B_FIRM",    "S_COMPANY", "S_TRADER",   "OS_ACCOUNTID", "OS_FIRM",
    "SB_STATUS", "OEXEC_DATE",  "OEXEC_NO",  "COMMENT"};

// Pledge release (11 fields): stored, and the counterparty firm gets a "C" add of 22 fields.
Reply DeclareRelease(Call& c) {
  if (c.session == nullptr || c.session->trader == nullptr) return Reply::AppError("E1151", "未登录");
  const auto f = Split(c.request.msg, '~');
  if (f.size() != 11) return Reply::AppError("E1151", "申报字段数不正确");
  const DeclaredContract d = FindContract(c, f[0], f[2], f[5], f[6], f[7], f[4]);
  if (!d.failure.empty()) return Reply::AppError("E1151", d.failure);
  return Declared(c, kReleases, ReleaseOf, d, f, "E1151");
}

// What a confirmation at a time (yyyy-mm-dd hh:mm:ss) does to the contract of its deal.
using ContractChange =
    std::function<void(BusinessState& s, const Record& declaration, const Trader& answering, const AnsiString& when)>;

// A confirmed termination ends the contract, each row settled early on the termination's
// terms in the deal query: its rate, the days of use of the funds, the interest and the amount
// paid back (the declared bond's as declared, another row's on the same terms).
void Terminate(BusinessState& s, const Record& d, const Trader&, const AnsiString& when) {
  const std::vector<Record> rows = ContractRows(s.server(), d.Get("OEXEC_NO"));
  contracts::End(s.server(), contracts::AgreementRepo(), d.Get("OEXEC_NO"), contracts::repo_state::Terminated);
  for (const Record& row : rows) {
    const double amount = std::atof(row.Get("HG_CHENGJIAO").c_str());
    const double interest = contracts::RepoInterest(amount, std::atof(d.Get("HG_RATE").c_str()),
                                                    std::atol(d.Get("TAKE_DATE").c_str()));
    const bool declared = row.Get("BOND_ID") == d.Get("BOND_ID");
    Record terms;
    terms["RATE"] = d.Get("HG_RATE");
    terms["DATELIMIT"] = d.Get("HG_TERM");
    terms["HGEND_DATE"] = terms["HG_BEGINDATE"] = d.Get("AHEADEND_DATE");
    terms["HG_ACTUAL_DATE"] = d.Get("TAKE_DATE");
    terms["BQJSLX"] = declared ? d.Get("INTEREST") : AnsiString(figure::Yuan(interest));
    terms["DQJS_SUM"] = declared ? d.Get("ACTUAL_SETTLE") : AnsiString(figure::Yuan(amount + interest));
    AddRepoDeal(s, row, "2", when, "成功", "", terms);
  }
}
// A confirmed release ends the contract: the pledge goes to the reverse side, no money moves.
void Release(BusinessState& s, const Record& d, const Trader&, const AnsiString&) {
  contracts::End(s.server(), contracts::AgreementRepo(), d.Get("OEXEC_NO"), contracts::repo_state::Released);
}

const std::vector<std::string> kExchangeReply = {
    "SB_NO",       "SB_DATE",     "DIR",        "NBOND_ID",    "NBOND_NAME", "NBOND_NUM",  "NHG_RATIO",  "NDEAL_AMOUNT",
    "HG_TERM",     "HG_RATE",     "MATURITY_DATE", "SETTLE_DATE", "OTAKE_DATE", "B_COMPANY", "B_TRADER",  "B_ACCOUNTID",
    "B_FIRMID",    "S_COMPANY",   "S_TRADER",   "S_ACCOUNTID", "S_FIRMID",   "COMMENT",    "SB_STATUS",  "OEXEC_DATE",
    "OEXEC_NO",    "OBOND_ID",    "OBOND_NAME", "OBOND_NUM",   "ODEAL_AMOUNT"};

const std::vector<std::string> kContinueReply = {
    "SB_NO",        "SB_DATE",      "DIR",         "BOND_ID",        "BOND_NAME",  "BOND_NUM",   "NSETTLE_RATIO",
    "SETTLE_INTEREST", "OHG_TERM",  "NHG_TERM",    "OHG_RATE",       "NHG_RATE",   "NEXEC_DATE", "OEND_DATE",
    "NEND_DATE",    "OSETTLE_DATE", "NSETTLE_DATE", "OTAKE_DATE",    "NTAKE_DATE", "NHG_CHENGJIAO", "INTEREST",
    "NSETTLE_AMOUNT", "B_COMPANY",  "B_TRADER",    "B_ACCOUNTID",    "B_FIRM",     "NS_COMPANY", "NS_TRADER",
    "S_ACCOUNTID",  "S_FIRM",       "OS_COMPANY",  "OS_TRADER",      "SB_STATUS",  "OEXEC_DATE", "OEXEC_NO",
    "COMMENT",      "ACCOUNTNAME"};

// Collateral exchange (15 fields): the new bond for the whole collateral of the contract.
Reply DeclareExchange(Call& c) {
  if (c.session == nullptr || c.session->trader == nullptr) return Reply::AppError("E1155", "未登录");
  const auto f = Split(c.request.msg, '~');
  if (f.size() != 15) return Reply::AppError("E1155", "申报字段数不正确");
  const DeclaredContract d = FindContract(c, "", f[2], f[5], f[6], f[7], f[4]);
  if (!d.failure.empty()) return Reply::AppError("E1155", d.failure);
  return Declared(c, kExchanges, ExchangeOf, d, f, "E1155");
}

// A confirmed exchange: the contract's collateral becomes the new bond in its new quantity; the
// open contract's rows (one per pledged bond) become one row of the new bond.
void SwapCollateral(BusinessState& s, const Record& d, const Trader&, const AnsiString&) {
  const AnsiString execNo = d.Get("OEXEC_NO");
  s.server().WithTable("repocontracts", [&](Table* t) {
    if (t == nullptr) return;
    Table& ct = *t;
    auto ofContract = [&](const auto& r) {
      return contracts::SameNumber(ct.Value(r, "EXEC_NO"), execNo) && contracts::IsOpen(contracts::AgreementRepo(), ct, r);
    };
    auto first = std::find_if(ct.rows.begin(), ct.rows.end(), ofContract);
    if (first == ct.rows.end()) return;
    std::vector<AnsiString> kept = *first;
    ct.rows.erase(std::remove_if(ct.rows.begin(), ct.rows.end(), ofContract), ct.rows.end());
    const std::pair<const char*, const char*> collateral[] = {{"BOND_ID", "NBOND_ID"},
                                                              {"BOND_NAME", "NBOND_NAME"},
                                                              {"BOND_NUM", "NBOND_NUM"},
                                                              {"BOND_AMOUNT", "NBOND_ACCOUNTS"},
                                                              {"ACTUAL_RATIO", "NHG_RATIO"}};
    for (const auto& [column, from] : collateral) Set(ct, kept, column, d[from]);
    Set(ct, kept, "OPERATE_TYPE", "4");
    ct.rows.push_back(kept);
  });
}

// Rollover (23 fields): the new contract's terms.
Reply DeclareContinue(Call& c) {
  if (c.session == nullptr || c.session->trader == nullptr) return Reply::AppError("E1147", "未登录");
  const auto f = Split(c.request.msg, '~');
  if (f.size() != 23) return Reply::AppError("E1147", "申报字段数不正确");
  // the repo side that changes the reverse-repo side names a trader of the new one
  const bool changes = f[18] != "N" && f[3] == "B";
  const DeclaredContract d = FindContract(c, f[0], f[2], f[3], f[7], f[8], f[6], changes);
  if (!d.failure.empty()) return Reply::AppError("E1147", d.failure);
  // only a contract due today is rolled over
  if (Trim(d.V("MATURE_STATUS")) != "D") return Reply::AppError("E1147", "合约未到期，不能续做");
  // the new contract's days: its maturity and the settlement of its maturity
  if (const AnsiString refusal =
          contracts::BusinessDayRefusal({{"续做回购到期日", f[10]}, {"续做到期结算日", f[11]}});
      !refusal.empty())
    return Reply::AppError("E1147", refusal);
  return Declared(c, kRollovers, RolloverOf, d, f, "E1147");
}

// A confirmed rollover: the contract ends rolled over, each row settled at its maturity in the
// deal query, and its rows are renewed as the new contract under a new deal number, not due,
// on the accounts and units of the new terms: the declaring side's as declared, the confirming
// side's as its confirmation gives them, with the trader who confirmed; each new row with its
// first leg in the deal query.
void RenewContract(BusinessState& s, const Record& d, const Trader& answering, const AnsiString& when) {
  const AnsiString execNo = d.Get("OEXEC_NO");
  const bool declaredAsRepo = d.Get("DIR") == "B";
  const char* ownAccount = declaredAsRepo ? "B_ACCOUNTID" : "S_ACCOUNTID";
  const char* ownUnit = declaredAsRepo ? "B_FIRMID" : "S_FIRMID";
  const char* otherAccount = declaredAsRepo ? "S_ACCOUNTID" : "B_ACCOUNTID";
  const char* otherUnit = declaredAsRepo ? "S_FIRMID" : "B_FIRMID";
  const char* otherTrader = declaredAsRepo ? "S_TRADER" : "B_TRADER";
  const char* otherFirm = declaredAsRepo ? "S_COMPANYID" : "B_COMPANYID";
  const char* otherName = declaredAsRepo ? "S_COMPANY" : "B_COMPANY";
  const AnsiString declaredAccount = d.Get(ownAccount), declaredUnit = d.Get(declaredAsRepo ? "B_FIRM" : "S_FIRM");
  const AnsiString account = Trim(d.Get("CONFIRM_ACCOUNT")), unit = Trim(d.Get("CONFIRM_FIRM"));
  const AnsiString renewedNo = std::to_string(NextRepoDeal(s));
  std::vector<Record> ended, renewed;
  auto renew = [&](Table& ct, std::vector<AnsiString>& r) {
    ended.push_back(RecordOf(ct, r));
    if (!declaredAccount.empty()) Set(ct, r, ownAccount, declaredAccount);
    if (!declaredUnit.empty()) Set(ct, r, ownUnit, declaredUnit);
    if (!account.empty() && !unit.empty()) {
      Set(ct, r, otherAccount, account);
      Set(ct, r, otherUnit, unit);
      Set(ct, r, otherTrader, answering.id);
    }
    // the confirming firm is the new contract's other side (a new reverse-repo side where the
    // rollover changed it), and the reverse-repo side its pledgee
    Set(ct, r, otherFirm, answering.participant);
    Set(ct, r, otherName, s.ParticipantName(answering.participant));
    Set(ct, r, "USER_NAME", ct.Value(r, "S_COMPANY"));
    const std::pair<const char*, AnsiString> terms[] = {
        {"EXEC_NO", renewedNo}, {"EXEC_DATE", d["NEXEC_DATE"]}, {"TIME", when.substr(11)},
        {"MATURITY_DATE", d["NEND_DATE"]}, {"END_DATE", d["NSETTLE_DATE"]}, {"HG_TERM", d["NHG_TERM"]},
        {"TAKE_DATE", d["NTAKE_DATE"]}, {"HG_RATE", d["NHG_RATE"]}, {"HG_CHENGJIAO", d["NHG_CHENGJIAO"]},
        {"SETTLE_AMOUNT", d["NSETTLE_AMOUNT"]}, {"INTEREST", d["INTEREST"]}, {"ACTUAL_RATIO", d["NSETTLE_RATIO"]},
        {"MATURE_STATUS", "W"}, {"OPERATE_TYPE", "0"}, {"MEMO", d["COMMENT"]}, {"ACCOUNTNAME", d["ACCOUNTNAME"]}};
    for (const auto& [column, value] : terms) Set(ct, r, column, value);
    renewed.push_back(RecordOf(ct, r));
  };
  contracts::Renew(s.server(), contracts::AgreementRepo(), execNo, contracts::repo_state::RolledOver, renew);
  for (const Record& row : ended) AddRepoDeal(s, row, "2", when, "成功", "");
  for (const Record& row : renewed) AddRepoDeal(s, row, "1", when, "成功", "");
}

// The families of the four kinds on the business state.
const std::tuple<const PostKind*, AnsiString (*)(BusinessState&, const Record&), ContractChange, Builder> kKinds[] = {
    {&kTerminations, TerminationInbox, Terminate, TerminationOf},
    {&kReleases, ReleaseInbox, Release, ReleaseOf},
    {&kExchanges, ExchangeInbox, SwapCollateral, ExchangeOf},
    {&kRollovers, ContinueInbox, RenewContract, RolloverOf}};

void AddPostTradeFamilies(BusinessState& state) {
  for (const auto& [kind, inbox, change, build] : kKinds) {
    DeclarationFamily f;
    f.name = kind->family;
    f.table = kind->table;
    f.number = "SB_NO";
    f.status = "SB_STATUS";
    f.declarer = "DECL_TRADER";
    f.answerer = "CP_TRADER";
    f.firmWide = true;
    f.inbox = kind->letter;
    f.firstNumber = 900001;
    f.withdrawRefusal = "申报已处理";
    f.inboxRecord = inbox;
    f.concluded = [change = change](BusinessState& s, const Record& d, const Trader& answering) {
      change(s, d, answering, s.Clock().NowIso());
    };
    state.AddFamily(std::move(f));
  }
}

// The scenario's post-trade declarations, each as its declaring trader's terminal would have
// sent it on the contract row it names (its own side's account and unit, the contract's other
// side as counterparty; a termination on the day of its declaration at the stated rate, a
// rollover from the old maturity at the stated rate, term and ratio, an exchange for the stated
// bond, quantity and ratio, a release at the contract's maturity amount), through the same
// builders as the run's, under its stated number, time and status; a confirmed one has
// changed its contract as a confirmation does. A declaration the exchange would not take is
// dropped: on a contract that is not open, by a trader of neither side, an early termination
// on the day the contract was dealt, a rollover of a contract not due.
void RestateDeclarations(BusinessState& s) {
  if (s.Restated()) return;  // stated at an earlier start on this scenario
  contracts::Mature(s.server());
  const double kFacePerUnit = 1000;  // the face of a quantity of one, in yuan
  auto request = [&](const PostKind* k, const Record& st, const Record& c, const Trader& cp) -> Fields {
    const AnsiString side = st.Get("DIR"), own = side == "B" ? "B_" : "S_";
    const AnsiString account = c.Get(own + "ACCOUNTID"), unit = c.Get(own + "FIRMID"), no = c.Get("EXEC_NO");
    const AnsiString date = contracts::CompactDay(c.Get("EXEC_DATE")), memo = st.Get("COMMENT");
    const AnsiString day = contracts::CompactDay(st.Get("SB_DATE").substr(0, 10));
    const double amount = std::atof(c.Get("HG_CHENGJIAO").c_str());
    if (k == &kTerminations) {
      const long days = contracts::DaysBetween(c.Get("EXEC_DATE"), day);
      const double interest = contracts::RepoInterest(amount, std::atof(st.Get("HG_RATE").c_str()), days);
      return {c.Get("BOND_ID"), date, no, figure::Yuan(amount + interest), cp.id, side, account, unit, memo, day,
              std::to_string(days), std::to_string(days), st.Get("HG_RATE"), figure::Yuan(interest), "", ""};
    }
    if (k == &kReleases)
      return {c.Get("BOND_ID"), date, no, c.Get("SETTLE_AMOUNT"), cp.id, side, account, unit, memo, "", ""};
    if (k == &kExchanges) {
      const double face = std::atof(st.Get("NBOND_NUM").c_str()) * kFacePerUnit;
      return {st.Get("NBOND_ID"), date, no, c.Get("SETTLE_AMOUNT"), cp.id, side, account, unit, memo,
              st.Get("NBOND_NUM"), st.Get("NHG_RATIO"), figure::Volume(std::llround(face)),
              figure::Yuan(face * std::atof(st.Get("NHG_RATIO").c_str()) / 100.0), "", ""};
    }
    // the new term from the old maturity, ending on a business day; its interest over the days held
    const long term = std::atol(st.Get("NHG_TERM").c_str());
    const double renewed = std::atof(c.Get("BOND_AMOUNT").c_str()) * std::atof(st.Get("NSETTLE_RATIO").c_str()) / 100.0;
    const AnsiString from = contracts::CompactDay(c.Get("MATURITY_DATE")), to = contracts::TermEnd(from, term);
    const long held = contracts::DaysBetween(from, to);
    const double interest = contracts::RepoInterest(renewed, std::atof(st.Get("NHG_RATE").c_str()), held);
    return {c.Get("BOND_ID"), date, no, side, st.Get("NHG_RATE"), std::to_string(term), cp.id, account, unit, from,
            to, to, std::to_string(held), figure::Yuan(renewed), figure::Yuan(renewed + interest),
            figure::Yuan(interest), c.Get("INTEREST"), st.Get("NSETTLE_RATIO"), st.Get("TYPE"), memo, "",
            st.Get("ACCOUNTNAME"), ""};
  };
  // the tables' columns: every kind's own list and what the inboxes and confirmations read
  std::vector<std::string> columns;
  auto add = [&](const std::vector<std::string>& more) {
    for (const std::string& c : more)
      if (std::find(columns.begin(), columns.end(), c) == columns.end()) columns.push_back(c);
  };
  for (const auto* reply : {&kTerminationReply, &kReleaseReply, &kExchangeReply, &kContinueReply}) add(*reply);
  add({"OFIRST_DATE", "OEND_DATE", "SETTLE_AMOUNT", "INTEREST", "NBOND_ACCOUNTS", "TYPE", "ACCOUNT", "SEAT",
       "HG_RATIO", "PARTICIPANT", "CP_PARTICIPANT", "CP_TRADER", "DECL_TRADER", "CONFIRM_ACCOUNT", "CONFIRM_FIRM"});
  for (const auto& [kind, inbox, change, build] : kKinds) {
    const PostKind* k = kind;
    const ContractChange apply = change;
    const Builder make = build;
    contracts::Restate(s, k->table, columns, [&](const Record& st) -> std::optional<Record> {
      const std::vector<Record> rows = ContractRows(s.server(), st.Get("OEXEC_NO"));
      const Trader* me = s.TraderById(st.Get("DECL_TRADER"));
      const AnsiString side = st.Get("DIR");
      if (rows.empty() || !me || (side != "B" && side != "S")) return std::nullopt;
      Record c = rows.front();
      for (const Record& r : rows)
        if (r.Get("BOND_ID") == st.Get("BOND_ID")) c = r;
      if (c.Get(side + "_COMPANYID") != me->participant) return std::nullopt;
      const Trader* cp = s.TraderById(c.Get(side == "B" ? "S_TRADER" : "B_TRADER"));
      if (!cp) return std::nullopt;
      if (k == &kTerminations && contracts::DaysBetween(c.Get("EXEC_DATE"), st.Get("SB_DATE").substr(0, 10)) <= 0)
        return std::nullopt;
      if (k == &kRollovers && c.Get("MATURE_STATUS") != "D") return std::nullopt;
      Record d = make(s, c, *me, *cp, request(k, st, c, *cp));
      for (const char* column : {"SB_NO", "SB_DATE", "SB_STATUS"}) d[column] = st.Get(column);
      if (d.Get("SB_STATUS") == status::Confirmed) apply(s, d, *cp, d.Get("SB_DATE"));
      return d;
    });
  }
}

// The confirmation of an answer command: 9 fields closed by "~", the account and unit the
// answering trader's own; the offer number is field 4.
Reply Confirm(Call& c, const PostKind& kind, const std::string& code) {
  if (c.session == nullptr || c.session->trader == nullptr) return Reply::AppError(code, "未登录");
  const auto f = Split(c.request.msg, '~');
  if (f.size() != 10) return Reply::AppError(code, "申报字段数不正确");
  if (!OwnsAccount(c.server, *c.session->trader, f[2], f[1])) return Reply::AppError(code, "证券账户或交易单元不属于本交易员");
  // a contract another declaration has ended takes no confirmation
  BusinessState& s = c.server.State();
  if (const std::optional<Record> d = s.Find(kind.family, f[3]))
    if (const AnsiString ended = contracts::Refusal(c.server, contracts::AgreementRepo(), d->Get("OEXEC_NO"), {},
                                                     contracts::Act::Confirming);
        !ended.empty())
      return Reply::AppError(code, ended);
  Record given;
  given["CONFIRM_FIRM"] = f[1];
  given["CONFIRM_ACCOUNT"] = f[2];
  const AnsiString failure = s.Answer(kind.family, f[3], *c.session->trader, true, given);
  return failure.empty() ? Reply::Text("") : Reply::AppError(code, failure);
}

// bond~number: a cancel by the declaring side (status 3) or a rejection by the other (2).
Reply Withdraw(Call& c, const PostKind& kind, bool cancel, const std::string& code) {
  if (c.session == nullptr || c.session->trader == nullptr) return Reply::AppError(code, "未登录");
  const auto f = Split(c.request.msg, '~');
  if (f.size() != 2) return Reply::AppError(code, "申报字段数不正确");
  BusinessState& s = c.server.State();
  const AnsiString failure = cancel ? s.Withdraw(kind.family, f[1], *c.session->trader)
                                    : s.Answer(kind.family, f[1], *c.session->trader, false);
  return failure.empty() ? Reply::Text("") : Reply::AppError(code, failure);
}

const DeclarationQuery kExchangeQuery = {
    "repoexchangequery",
    {"NO", "DATE", "TIME", "DIR", "NEW_BOND", "NEW_BOND_NAME", "NEW_STOCK_NUM", "SUM", "NEW_RATIO", "NEW_SUM",
     "OLD_RATE", "HGEND_OLD_DATE", "ZHGSUPPNAME", "ZHGTRADER", "ZHGACCOUNT", "ZHGPBU", "YHGSUPPNAME", "YHGTRADER",
     "YHGACCOUNT", "YHGPBU", "MEMO", "STATUS", "OLD_TRADEDATE", "OLD_TRADE_NO", "OLD_BOND", "OLD_BOND_NAME",
     "OLD_STOCK_NUM", "DEAL_SUM"},
    {"OLD_BOND", "NEW_BOND", "STATUS"}};

const DeclarationQuery kMaturityQuery = {
    "repomaturityquery",
    {"NO", "DATE", "TIME", "SBTYPE", "DIR", "BOND", "BOND_NAME", "STOCK_NUM", "STOCK_SUM", "RATIO", "DQJSLX",
     "OLD_RATE", "NEW_RATE", "HGEND_OLD_DATE", "HGEND_DATE", "TAKE_DATE", "DEAL_SUM", "HG_TQ_DATE", "ZHGSUPPNAME",
     "ZHGTRADER", "ZHGACCOUNT", "ZHGPBU", "YHGSUPPNAME", "YHGTRADER", "YHGACCOUNT", "YHGPBU", "STATUS",
     "OLD_TRADEDATE", "OLD_TRADE_NO", "MEMO"},
    {"BOND", "STATUS", "SBTYPE"}};

// The query's rows of the run's declarations, as the query tables keep the scenario's earlier
// ones: the repo side's participant ZHG_ID, the reverse side's YHG_ID, the date and the time
// of the declaration apart.
Record QueryRowBase(const Record& d) {
  Record q;
  const bool repo = d.Get("DIR") == "B";
  q["NO"] = d["SB_NO"];
  q["DATE"] = d["SB_DATE"].substr(0, 10);
  q["TIME"] = d["SB_DATE"].size() > 11 ? d["SB_DATE"].substr(11) : AnsiString();
  q["DIR"] = d["DIR"];
  q["STATUS"] = d["SB_STATUS"];
  q["OLD_TRADEDATE"] = d["OEXEC_DATE"];
  q["OLD_TRADE_NO"] = d["OEXEC_NO"];
  q["MEMO"] = d["COMMENT"];
  q["ZHG_ID"] = d[repo ? "PARTICIPANT" : "CP_PARTICIPANT"];
  q["YHG_ID"] = d[repo ? "CP_PARTICIPANT" : "PARTICIPANT"];
  return q;
}

Record ExchangeQueryRow(const Record& d) {
  Record q = QueryRowBase(d);
  const std::pair<const char*, const char*> columns[] = {
      {"NEW_BOND", "NBOND_ID"},      {"NEW_BOND_NAME", "NBOND_NAME"}, {"NEW_STOCK_NUM", "NBOND_NUM"},
      {"SUM", "NBOND_ACCOUNTS"},     {"NEW_RATIO", "NHG_RATIO"},      {"NEW_SUM", "NDEAL_AMOUNT"},
      {"OLD_RATE", "HG_RATE"},       {"HGEND_OLD_DATE", "MATURITY_DATE"}, {"ZHGSUPPNAME", "B_COMPANY"},
      {"ZHGTRADER", "B_TRADER"},     {"ZHGACCOUNT", "B_ACCOUNTID"},   {"ZHGPBU", "B_FIRMID"},
      {"YHGSUPPNAME", "S_COMPANY"},  {"YHGTRADER", "S_TRADER"},       {"YHGACCOUNT", "S_ACCOUNTID"},
      {"YHGPBU", "S_FIRMID"},        {"OLD_BOND", "OBOND_ID"},        {"OLD_BOND_NAME", "OBOND_NAME"},
      {"OLD_STOCK_NUM", "OBOND_NUM"}, {"DEAL_SUM", "ODEAL_AMOUNT"}};
  for (const auto& [to, from] : columns) q[to] = d[from];
  return q;
}

// A rollover in the maturity query (type "2", 到期续做).
Record MaturityQueryRow(const Record& d) {
  Record q = QueryRowBase(d);
  const std::pair<const char*, const char*> columns[] = {
      {"BOND", "BOND_ID"},           {"BOND_NAME", "BOND_NAME"},     {"STOCK_NUM", "BOND_NUM"},
      {"RATIO", "NSETTLE_RATIO"},    {"DQJSLX", "SETTLE_INTEREST"},  {"OLD_RATE", "OHG_RATE"},
      {"NEW_RATE", "NHG_RATE"},      {"HGEND_OLD_DATE", "OEND_DATE"}, {"HGEND_DATE", "NEND_DATE"},
      {"TAKE_DATE", "NTAKE_DATE"},   {"DEAL_SUM", "NHG_CHENGJIAO"},  {"ZHGSUPPNAME", "B_COMPANY"},
      {"ZHGTRADER", "B_TRADER"},     {"ZHGACCOUNT", "B_ACCOUNTID"},  {"ZHGPBU", "B_FIRM"},
      {"YHGSUPPNAME", "NS_COMPANY"}, {"YHGTRADER", "NS_TRADER"},     {"YHGACCOUNT", "S_ACCOUNTID"},
      {"YHGPBU", "S_FIRM"}};
  for (const auto& [to, from] : columns) q[to] = d[from];
  q["SBTYPE"] = "2";
  return q;
}

// A query over its own table (the scenario's earlier declarations) and the run's declarations
// of a family's table, each seen through row.
Reply ViewQuery(Call& c, const DeclarationQuery& q, const std::string& declarations, Record (*row)(const Record&)) {
  Table view;
  c.server.WithTable(q.table, [&](Table* t) {
    if (t) view = *t;
  });
  std::vector<Record> run;
  c.server.WithTable(declarations, [&](Table* t) {
    if (!t) return;
    for (const auto& r : t->rows) run.push_back(row(RecordOf(*t, r)));
  });
  for (const Record& r : run) view.rows.push_back(RowOf(view, r));
  return QueryDeclarations(c, q, view);
}

}  // namespace

Reply QueryDeclarations(Call& c, const DeclarationQuery& q) { return QueryDeclarations(c, q, c.server.GetTable(q.table)); }

Reply QueryDeclarations(Call& c, const DeclarationQuery& q, const Table& view) {
  const Trader* me = c.session ? c.session->trader : nullptr;
  if (!me) return Reply::AppError("E" + c.command.substr(0, 4), "无此交易员");
  std::vector<std::string> f = Split(c.command.substr(4), '~');
  f.resize(4 + q.filters.size() + 2);
  for (auto& v : f) v = Trim(v);
  const long long page = std::max(1LL, std::atoll(f[0].c_str()));
  const long long rows = std::clamp(std::atoll(f[1].c_str()), 1LL, static_cast<long long>(kMaxRows));
  const bool any = MayNameOtherParticipants(me->role.empty() ? me->type : me->role);
  const AnsiString from = f[4 + q.filters.size()], to = f[5 + q.filters.size()];
  std::vector<std::string> out;
  {
    const Table* t = &view;
    for (const auto& row : t->rows) {
      auto v = [&](const std::string& col) { return Trim(t->Value(row, col)); };
      const AnsiString repo = v("ZHG_ID"), reverse = v("YHG_ID");
      if (any) {
        if (!f[2].empty() && repo != f[2]) continue;
        if (!f[3].empty() && reverse != f[3]) continue;
      } else {
        if (repo != me->participant && reverse != me->participant) continue;
        const AnsiString other = repo == me->participant ? reverse : repo;
        if (!f[2].empty() && other != f[2]) continue;
      }
      bool ok = true;
      for (size_t i = 0; i < q.filters.size() && ok; ++i)
        ok = q.filters[i].empty() || f[4 + i].empty() || v(q.filters[i]) == f[4 + i];
      AnsiString day = v("DATE");
      day.erase(std::remove(day.begin(), day.end(), '-'), day.end());
      if (!ok || (!from.empty() && day < from) || (!to.empty() && day > to)) continue;
      std::vector<std::string> fields;
      for (const std::string& col : q.reply) fields.push_back(t->Value(row, col));
      out.push_back(Join(fields, '~'));
    }
  }
  return post::Page(out, page, rows);
}

Reply post::ContractPage(Call& c, const std::string& table, const std::vector<std::string>& reply,
                         const std::function<bool(const Table&, const std::vector<AnsiString>&)>& keep) {
  if (c.session == nullptr || c.session->trader == nullptr) return Reply::AppError("E" + c.command.substr(0, 4), "未登录");
  const auto f = Items(c.command);
  const int page = std::max(1, Number(Item(f, 0), 1)), rows = std::clamp(Number(Item(f, 1), 200), 1, kMaxRows);
  const AnsiString own = c.session->trader->participant, named = Item(f, 2);
  const contracts::Book* book = contracts::BookOf(table);  // an ended contract is no longer listed
  contracts::Mature(c.server);
  std::vector<std::string> lines;
  c.server.WithTable(table, [&](Table* t) {
    if (t == nullptr) return;
    for (const auto& row : t->rows) {
      const AnsiString &b = t->Value(row, "B_COMPANYID"), &s = t->Value(row, "S_COMPANYID");
      if (b != own && s != own) continue;
      if (book && !contracts::IsOpen(*book, *t, row)) continue;
      if (!named.empty() && named != own && (b == own ? s : b) != named) continue;
      if (!keep(*t, row)) continue;
      std::vector<std::string> out;
      for (const std::string& col : reply) out.push_back(col == "DIR" ? AnsiString(b == own ? "B" : "S") : t->Value(row, col));
      lines.push_back(Join(out, '~'));
    }
  });
  return Page(lines, page, rows);
}

Reply post::OwnRows(Call& c, const std::string& table, const std::vector<std::string>& reply) {
  if (c.session == nullptr || c.session->trader == nullptr) return Reply::AppError("E" + c.command.substr(0, 4), "未登录");
  std::vector<std::string> lines;
  c.server.WithTable(table, [&](Table* t) {
    if (t == nullptr) return;
    for (const auto& row : t->rows) {
      if (t->Value(row, "PARTICIPANT") != c.session->trader->participant) continue;
      std::vector<std::string> out;
      for (const std::string& col : reply) out.push_back(t->Value(row, col));
      lines.push_back(Join(out, '~'));
    }
  });
  return Reply::Text(Join(lines, '^'));
}

int post::DeclarationNumbers::Next(const Table& t) {
  std::lock_guard<std::mutex> g(lock_);
  for (const auto& row : t.rows) next_ = std::max(next_, Number(t.Value(row, "SB_NO"), 0));
  return ++next_;
}

post::DeclaredContract post::FindDeclaredContract(Call& c, const std::string& table, const AnsiString& execNo,
                                                  const AnsiString& side, const AnsiString& accountRefusal,
                                                  const AnsiString& opp, const RowFilter& keep, bool newCounterparty) {
  DeclaredContract d;
  const Trader& me = *c.session->trader;
  contracts::Mature(c.server);
  if (side != "B" && side != "S") {
    d.failure = "回购方向不正确";
    return d;
  }
  if (!accountRefusal.empty()) {
    d.failure = accountRefusal;
    return d;
  }
  // an ended contract takes no declaration: its state's refusal
  const contracts::Book* book = contracts::BookOf(table);
  AnsiString ended;
  c.server.WithTable(table, [&](Table* t) {
    if (t == nullptr) return;
    d.columns.columns = t->columns;
    for (const auto& r : t->rows)
      if (contracts::SameNumber(t->Value(r, "EXEC_NO"), execNo) &&
          t->Value(r, side == "B" ? "B_COMPANYID" : "S_COMPANYID") == me.participant && keep(*t, r)) {
        if (book && !contracts::IsOpen(*book, *t, r)) {
          ended = contracts::EndedRefusal(*book, t->Value(r, book->state), contracts::Act::Declaring);
          continue;
        }
        d.row = r;
        d.counterparty = t->Value(r, side == "B" ? "S_COMPANYID" : "B_COMPANYID");
        return;
      }
  });
  d.trader = TraderById(c.server.scenario(), opp);
  if (d.row.empty())
    d.failure = ended.empty() ? AnsiString("合约不存在") : ended;
  else if (d.trader == nullptr || (!newCounterparty && d.trader->participant != d.counterparty))
    d.failure = "对手方交易员不存在";
  else if (d.trader->participant == me.participant)
    d.failure = "对手方不能是本机构";
  else
    d.counterparty = d.trader->participant;
  return d;
}

Reply post::Answer(Call& c, const std::string& table, char push, const AnsiString& number, bool declaring,
                   const AnsiString& status, const std::string& code, const Confirmed& confirmed) {
  if (c.session == nullptr || c.session->trader == nullptr) return Reply::AppError(code, "未登录");
  AnsiString failure, inboxTrader;
  std::vector<AnsiString> answered;
  Table columns;
  c.server.WithTable(table, [&](Table* t) {
    if (t == nullptr) return;
    auto it = std::find_if(t->rows.begin(), t->rows.end(), [&](const auto& r) { return t->Value(r, "SB_NO") == number; });
    if (it == t->rows.end() ||
        t->Value(*it, declaring ? "PARTICIPANT" : "CP_PARTICIPANT") != c.session->trader->participant) {
      failure = "申报不存在";
      return;
    }
    if (t->Value(*it, "SB_STATUS") != "0") {
      failure = "申报已处理";
      return;
    }
    Set(*t, *it, "SB_STATUS", status);
    inboxTrader = t->Value(*it, "CP_TRADER");
    answered = *it;
    columns.columns = t->columns;
  });
  if (failure.empty() && answered.empty()) failure = "申报不存在";
  if (!failure.empty()) return Reply::AppError(code, failure);
  if (status == "1") confirmed(columns, answered);
  PushToTrader(c.server, inboxTrader, std::string(1, push) + "~D~" + number);
  return Reply::Text("");
}

void RegisterRepoPostTradeCommands(Exchange& server) {
  AddPostTradeFamilies(server.State());
  RestateDeclarations(server.State());
  server.RegisterCommand("3121", Contracts, "QueryServlet");
  server.RegisterCommand("3125", [](Call& c) { return OwnRows(c, kTerminations.table, kTerminationReply); },
                         "QueryServlet");
  server.RegisterCommand("3123", [](Call& c) { return OwnRows(c, kReleases.table, kReleaseReply); }, "QueryServlet");
  server.RegisterCommand("3124", [](Call& c) { return OwnRows(c, kExchanges.table, kExchangeReply); }, "QueryServlet");
  server.RegisterCommand("3122", [](Call& c) { return OwnRows(c, kRollovers.table, kContinueReply); }, "QueryServlet");
  server.RegisterCommand("3127", [](Call& c) { return ViewQuery(c, kExchangeQuery, kExchanges.table, ExchangeQueryRow); },
                         "QueryServlet");
  server.RegisterCommand("3126", [](Call& c) { return ViewQuery(c, kMaturityQuery, kRollovers.table, MaturityQueryRow); },
                         "QueryServlet");
  server.RegisterCommand("1146", DeclareSettlement, "QuoteServlet");
  const struct {
    const PostKind* kind;
    Reply (*declare)(Call&);
    const char *declareCode, *cancel, *confirm, *reject;
  } commands[] = {{&kReleases, DeclareRelease, "1151", "1152", "1153", "1154"},
                  {&kExchanges, DeclareExchange, "1155", "1156", "1157", "1158"},
                  {&kRollovers, DeclareContinue, "1147", "1148", "1149", "1150"},
                  {&kTerminations, DeclareTermination, "1159", "1160", "1161", "1162"}};
  for (const auto& m : commands) {
    const PostKind& kind = *m.kind;
    server.RegisterCommand(m.declareCode, m.declare, "QuoteServlet");
    const std::string cancel = std::string("E") + m.cancel, confirm = std::string("E") + m.confirm,
                      reject = std::string("E") + m.reject;
    server.RegisterCommand(m.cancel, [&kind, cancel](Call& c) { return Withdraw(c, kind, true, cancel); }, "QuoteServlet");
    server.RegisterCommand(m.confirm, [&kind, confirm](Call& c) { return Confirm(c, kind, confirm); }, "QuoteServlet");
    server.RegisterCommand(m.reject, [&kind, reject](Call& c) { return Withdraw(c, kind, false, reject); }, "QuoteServlet");
  }
}

}  // namespace exsim
