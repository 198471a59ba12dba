// exsim: agreement repo post-trade declarations on the open contracts.
//   Table repocontracts: one row per pledged bond of an open contract, the repo party's fields
//   B_..., the reverse-repo party's S_..., MATURE_STATUS the state ("W" not due, "D" due
//   today, "Y" defaulted).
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
#include <algorithm>
#include <functional>
#include <mutex>

#include "commands.h"
#include "posttrade.h"
#include "tables.h"

namespace exsim {
namespace {

using namespace post;

// Join drops the column names, so the position in this list is the reply's field order; a column
// inserted in the middle shifts each later field for the reader. DIR is the exception to the table
// lookup: ContractPage works it out from the session's participant.
const std::vector<std::string> kContractReply = {
    "EXEC_DATE",    "EXEC_NO",      "DIR",          "HG_RATE",     "MATURITY_DATE", "END_DATE",    "HG_TERM",
    "TAKE_DATE",    "BOND_ID",      "BOND_NAME",    "BOND_NUM",    "BOND_AMOUNT",   "ACTUAL_RATIO", "HG_CHENGJIAO",
    "SETTLE_AMOUNT", "INTEREST",    "B_COMPANYID",  "B_COMPANY",   "B_TRADER",      "B_ACCOUNTID", "B_FIRMID",
    "S_COMPANYID",  "S_COMPANY",    "S_TRADER",     "S_ACCOUNTID", "S_FIRMID",      "MATURE_STATUS", "OPERATE_TYPE",
    "USER_NAME"};

// The O columns for term and rate hold the contract's values at the time of declaring, while
// HG_TERM and HG_RATE beside them hold those of the declaration message. DIR is read from the
// stored row here, because OwnRows lists only the declarer's own rows.
const std::vector<std::string> kTerminationReply = {
    "SB_NO",       "SB_DATE",     "DIR",        "BOND_ID",    "BOND_NAME",   "BOND_NUM",      "HG_RATIO",
    "OHG_TERM",    "OHG_RATE",    "OMATURITY_DATE", "OFIRST_SETTLE", "INTEREST", "HG_TERM",    "HG_RATE",
    "TAKE_DATE",   "ACTUAL_SETTLE", "AHEADEND_DATE", "B_COMPANY", "B_TRADER",  "B_ACCOUNTID",   "B_FIRMID",
    "S_COMPANY",   "S_TRADER",    "S_ACCOUNTID", "S_FIRMID",  "SB_STATUS",   "OEXEC_DATE",    "OEXEC_NO",
    "COMMENT"};

// Account and unit must come from the same pair: with pairs (A1, U1) and (A2, U2), the combination
// A1 with U2 is refused. A trader without accounts owns nothing.
bool OwnsAccount(const Trader& t, const AnsiString& account, const AnsiString& unit) {
  return std::any_of(t.accounts.begin(), t.accounts.end(),
                     [&](const auto& a) { return a.first == account && a.second == unit; });
}

// The bond and state tests are handed to ContractPage as its row filter, which runs after the page
// and participant items have been applied. A request of "1~50~~~B1~~W" keeps the contract rows
// pledging B1 whose MATURE_STATUS is W; an item left empty lets each row through.
Reply Contracts(Call& c) {
  const auto f = Items(c.command);
  const AnsiString bond = Item(f, 4), state = Item(f, 6);
  return ContractPage(c, "repocontracts", kContractReply, [&](const Table& t, const std::vector<AnsiString>& row) {
    return (bond.empty() || t.Value(row, "BOND_ID") == bond) && (state.empty() || t.Value(row, "MATURE_STATUS") == state);
  });
}

// One counter serves terminations, releases, exchanges and rollovers, so a number handed out for
// one kind is not handed out again for another while the program runs.
DeclarationNumbers numbers(900000);

// The counterparty's inbox record of a declaration row (23 fields).
AnsiString TerminationPush(const Table& t, const std::vector<AnsiString>& r, const Scenario& s) {
  // The declaring side decides which half of the row belongs to the receiver. When the declarer is
  // the "B" party, the push carries the S_ account and unit, since those are the receiver's own.
  const bool repo = t.Value(r, "DIR") == "B";
  // The participant is looked up for its display name only; an unknown one leaves that field empty
  // and the push still goes out.
  const Participant* p = s.FindParticipant(t.Value(r, "PARTICIPANT"));
  const AnsiString cpAccount = t.Value(r, repo ? "S_ACCOUNTID" : "B_ACCOUNTID");
  const AnsiString cpUnit = t.Value(r, repo ? "S_FIRMID" : "B_FIRMID");
  // Fields are positional. The trader in the fourth place is the contract's trader on the
  // declaring side, and the declaration number closes the record twice, once as declaration number
  // and once as offer number.
  std::vector<std::string> f = {t.Value(r, "DIR"),           t.Value(r, "HG_RATE"),
                                t.Value(r, "HG_TERM"),       t.Value(r, repo ? "B_TRADER" : "S_TRADER"),
                                p ? p->name : AnsiString(),  t.Value(r, "OFIRST_DATE"),
                                t.Value(r, "OMATURITY_DATE"), t.Value(r, "OEND_DATE"),
                                t.Value(r, "TAKE_DATE"),     t.Value(r, "BOND_ID"),
                                t.Value(r, "BOND_NUM"),      t.Value(r, "HG_RATIO"),
                                t.Value(r, "OFIRST_SETTLE"), t.Value(r, "INTEREST"),
                                t.Value(r, "ACTUAL_SETTLE"), t.Value(r, "COMMENT"),
                                t.Value(r, "AHEADEND_DATE"), t.Value(r, "OEXEC_DATE"),
                                t.Value(r, "OEXEC_NO"),      cpAccount,
                                cpUnit,                      t.Value(r, "SB_NO"),
                                t.Value(r, "SB_NO")};
  // The leading "Z~A~" marks an add of this kind; Answer later sends "Z~D~" with the same number
  // to remove it. The prefix also means the result is never empty, which DeclareTermination relies
  // on to detect an absent table.
  return "Z~A~" + Join(f, '~');
}

// The contract row a declaration names, the declared account and unit the trader's own.
DeclaredContract FindContract(Call& c, const AnsiString& bond, const AnsiString& execNo, const AnsiString& side,
                              const AnsiString& account, const AnsiString& unit, const AnsiString& opp) {
  // The account refusal is handed over as text and not returned at once, so that a wrong side is
  // reported before a wrong account. The session and its trader are dereferenced here without a
  // test, so callers must have checked both.
  const AnsiString refusal =
      OwnsAccount(*c.session->trader, account, unit) ? AnsiString() : AnsiString("证券账户或交易单元不属于本交易员");
  // An empty bond accepts whichever row of the contract comes first. DeclareExchange needs this,
  // because the bond in its message is the new one and is not yet part of the contract.
  return FindDeclaredContract(c, "repocontracts", execNo, side, refusal, opp, [&](const Table& t, const auto& r) {
    return bond.empty() || t.Value(r, "BOND_ID") == bond;
  });
}

// Checks run from login to field count to contract, and nothing is stored until all have passed.
// The new row mixes three sources: the contract's own terms, the message and the session. It is
// then pushed to the counterparty trader and waits there for Answer to settle it.
Reply DeclareTermination(Call& c) {
  if (c.session == nullptr || c.session->trader == nullptr) return Reply::AppError("E1159", "未登录");
  const Trader& me = *c.session->trader;
  const auto f = Split(c.request.msg, '~');
  // The count must be exact. A message closed by an extra "~" splits into one more, empty item,
  // giving 17 and a refusal.
  if (f.size() != 16) return Reply::AppError("E1159", "申报字段数不正确");
  const AnsiString side = f[5], account = f[6], unit = f[7];
  // The message gives bond in item 0, contract number in 2, counterparty trader in 4, side in 5,
  // and account and unit in 6 and 7. An empty failure guarantees a filled contract row and a
  // counterparty trader that is not null, both used below.
  const DeclaredContract d = FindContract(c, f[0], f[2], side, account, unit, f[4]);
  if (!d.failure.empty()) return Reply::AppError("E1159", d.failure);
  AnsiString push;
  c.server.WithTable("repoterminations", [&](Table* t) {
    if (t == nullptr) return;
    // A Table is needed to translate column names into positions in the copied row. The lookup
    // with at() throws if the table is absent, which is why it stands after the contract has been
    // found.
    const Table& ct = c.server.scenario().tables.at("repocontracts");  // the column names
    std::vector<AnsiString> row(t->columns.size());
    // These columns have the same name in both tables and are copied first, both parties' accounts
    // included; the next two lines then overwrite the declaring side's. Reversing the order would
    // bring back the contract's account in place of the declared one.
    for (const char* col : {"BOND_ID", "BOND_NAME", "BOND_NUM", "B_COMPANY", "B_TRADER", "B_ACCOUNTID", "B_FIRMID",
                            "S_COMPANY", "S_TRADER", "S_ACCOUNTID", "S_FIRMID"})
      Set(*t, row, col, ct.Value(d.row, col));
    // The contract was matched by participant and not by account, so a trader with several pairs
    // may declare with another one than the contract carries. The declared pair is what gets
    // stored.
    Set(*t, row, side == "B" ? "B_ACCOUNTID" : "S_ACCOUNTID", account);
    Set(*t, row, side == "B" ? "B_FIRMID" : "S_FIRMID", unit);
    Set(*t, row, "SB_NO", std::to_string(numbers.Next(*t)));
    Set(*t, row, "SB_DATE", c.server.Clock().NowIso());
    Set(*t, row, "DIR", side);
    // From here the contract's values go into columns with other names, so they cannot join the
    // copy loop above. EXEC_DATE becomes OFIRST_DATE, for instance, and HG_CHENGJIAO becomes
    // OFIRST_SETTLE.
    Set(*t, row, "HG_RATIO", ct.Value(d.row, "ACTUAL_RATIO"));
    Set(*t, row, "OHG_TERM", ct.Value(d.row, "HG_TERM"));
    Set(*t, row, "OHG_RATE", ct.Value(d.row, "HG_RATE"));
    Set(*t, row, "OMATURITY_DATE", ct.Value(d.row, "MATURITY_DATE"));
    Set(*t, row, "OEND_DATE", ct.Value(d.row, "END_DATE"));
    Set(*t, row, "OFIRST_DATE", ct.Value(d.row, "EXEC_DATE"));
    Set(*t, row, "OFIRST_SETTLE", ct.Value(d.row, "HG_CHENGJIAO"));
    Set(*t, row, "INTEREST", f[13]);
    Set(*t, row, "HG_TERM", f[10]);
    Set(*t, row, "HG_RATE", f[12]);
    Set(*t, row, "TAKE_DATE", f[11]);
    Set(*t, row, "ACTUAL_SETTLE", f[3]);
    Set(*t, row, "AHEADEND_DATE", DashedDate(f[9]));
    // Answer accepts a row only in this state, so a row stored with another status could be
    // neither cancelled, confirmed nor rejected.
    Set(*t, row, "SB_STATUS", "0");
    Set(*t, row, "OEXEC_DATE", DashedDate(f[1]));
    Set(*t, row, "OEXEC_NO", f[2]);
    Set(*t, row, "COMMENT", f[8]);
    // These columns carry the rights to the row. PARTICIPANT lists it in OwnRows and may cancel
    // it, CP_PARTICIPANT may confirm or reject it, and CP_TRADER receives both the add and the
    // later removal.
    Set(*t, row, "PARTICIPANT", me.participant);
    Set(*t, row, "CP_PARTICIPANT", d.counterparty);
    Set(*t, row, "CP_TRADER", d.trader->id);
    Set(*t, row, "DECL_TRADER", me.id);
    t->rows.push_back(row);
    // The push is built from the finished row, so it must follow the last Set. It is only sent
    // after the table callback has ended.
    push = TerminationPush(*t, row, c.server.scenario());
  });
  // The push stays empty only when the callback got no table, so this is the sign that nothing was
  // stored.
  if (push.empty()) return Reply::AppError("E1159", "提前终止申报不可用");
  PushToTrader(c.server, d.trader->id, push);
  return Reply::Text("");
}

// Maturity settlement (11 fields): no counterparty step; the contract's rows are marked
// settled by declaration (OPERATE_TYPE "1").
Reply DeclareSettlement(Call& c) {
  if (c.session == nullptr || c.session->trader == nullptr) return Reply::AppError("E1146", "未登录");
  const auto f = Split(c.request.msg, '~');
  if (f.size() != 11) return Reply::AppError("E1146", "申报字段数不正确");
  // Items 0, 2 and 4 to 7 have the same meaning as in a termination message, so the same contract,
  // account and counterparty checks apply even though no push is sent.
  const DeclaredContract d = FindContract(c, f[0], f[2], f[5], f[6], f[7], f[4]);
  if (!d.failure.empty()) return Reply::AppError("E1146", d.failure);
  c.server.WithTable("repocontracts", [&](Table* ct) {
    if (ct == nullptr) return;
    // The lookup matched a single bond's row, but the mark goes on each row with the contract
    // number. A contract pledging three bonds therefore gets three marked rows, keeping the
    // contract in one state as a whole.
    for (auto& r : ct->rows)
      if (ct->Value(r, "EXEC_NO") == f[2]) Set(*ct, r, "OPERATE_TYPE", "1");
  });
  return Reply::Text("");
}

// The names differ from those of the contract table in places: the units are B_FIRM and OS_FIRM,
// and the reverse side's account is OS_ACCOUNTID. DeclareRelease must write exactly these names
// for OwnRows to find the values.
const std::vector<std::string> kReleaseReply = {
    "SB_NO",     "SB_DATE",     "DIR",       "BOND_ID",  "BOND_NAME",   "BOND_NUM",  "SETTLE_RATIO",
    "HG_TERM",   "HG_RATE",     "MATURITY_DATE", "TAKE_DATE", "HG_CHENGJIAO", "SETTLE_INTEREST", "B_COMPANY",
    "B_TRADER",  "B_ACCOUNTID", "B_FIRM",    "S_COMPANY", "S_TRADER",   "OS_ACCOUNTID", "OS_FIRM",
    "SB_STATUS", "OEXEC_DATE",  "OEXEC_NO",  "COMMENT"};

// Pledge release (11 fields): stored, and the counterparty trader gets a "C" add of 22 fields.
Reply DeclareRelease(Call& c) {
  if (c.session == nullptr || c.session->trader == nullptr) return Reply::AppError("E1151", "未登录");
  const Trader& me = *c.session->trader;
  const auto f = Split(c.request.msg, '~');
  if (f.size() != 11) return Reply::AppError("E1151", "申报字段数不正确");
  const AnsiString side = f[5];
  const DeclaredContract d = FindContract(c, f[0], f[2], side, f[6], f[7], f[4]);
  if (!d.failure.empty()) return Reply::AppError("E1151", d.failure);
  // Unlike a termination, a release brings no new terms: rate, term, dates and interest are all
  // taken over from the contract through v, and the message adds only an amount, a comment and the
  // declarer's account.
  const Table& ct = c.server.scenario().tables.at("repocontracts");  // the column names
  auto v = [&](const char* col) { return ct.Value(d.row, col); };
  const bool repo = side == "B";
  AnsiString push;
  c.server.WithTable("reporeleases", [&](Table* t) {
    if (t == nullptr) return;
    std::vector<AnsiString> row(t->columns.size());
    // The number is drawn once and kept, because the stored row and the push must agree on it; a
    // second call to Next would give a different one.
    const AnsiString number = std::to_string(numbers.Next(*t));
    // For each side the account comes from the message if that side declares, and from the
    // contract otherwise. With side "B", f[6] and f[7] fill B_ACCOUNTID and B_FIRM while
    // OS_ACCOUNTID and OS_FIRM keep the contract's values; with side "S" it is the other way
    // round.
    const std::pair<const char*, AnsiString> values[] = {
        {"SB_NO", number}, {"SB_DATE", c.server.Clock().NowIso()}, {"DIR", side}, {"BOND_ID", v("BOND_ID")},
        {"BOND_NAME", v("BOND_NAME")}, {"BOND_NUM", v("BOND_NUM")}, {"SETTLE_RATIO", v("ACTUAL_RATIO")},
        {"HG_TERM", v("HG_TERM")}, {"HG_RATE", v("HG_RATE")}, {"MATURITY_DATE", v("MATURITY_DATE")},
        {"TAKE_DATE", v("TAKE_DATE")}, {"HG_CHENGJIAO", v("HG_CHENGJIAO")}, {"SETTLE_INTEREST", v("INTEREST")},
        {"B_COMPANY", v("B_COMPANY")}, {"B_TRADER", v("B_TRADER")}, {"B_ACCOUNTID", repo ? f[6] : v("B_ACCOUNTID")},
        {"B_FIRM", repo ? f[7] : v("B_FIRMID")}, {"S_COMPANY", v("S_COMPANY")}, {"S_TRADER", v("S_TRADER")},
        {"OS_ACCOUNTID", repo ? v("S_ACCOUNTID") : f[6]}, {"OS_FIRM", repo ? v("S_FIRMID") : f[7]},
        {"SB_STATUS", "0"}, {"OEXEC_DATE", DashedDate(f[1])}, {"OEXEC_NO", f[2]}, {"COMMENT", f[8]},
        {"SETTLE_AMOUNT", f[3]}, {"OEND_DATE", v("END_DATE")}, {"OFIRST_DATE", v("EXEC_DATE")},
        {"PARTICIPANT", me.participant}, {"CP_PARTICIPANT", d.counterparty}, {"CP_TRADER", d.trader->id},
        {"DECL_TRADER", me.id}};
    for (const auto& [col, value] : values) Set(*t, row, col, value);
    t->rows.push_back(row);
    const Participant* p = c.server.scenario().FindParticipant(me.participant);
    // The trader sent is the session's own id. The account and unit near the end are the
    // receiver's, taken from the contract, so that the receiver sees which of its accounts is
    // concerned.
    const std::vector<std::string> fields = {
        side,          v("HG_RATE"),       v("HG_TERM"),     me.id,
        p ? p->name : AnsiString(), v("EXEC_DATE"), v("MATURITY_DATE"), v("END_DATE"),
        v("TAKE_DATE"), v("BOND_ID"),      v("BOND_NUM"),    v("ACTUAL_RATIO"),
        v("HG_CHENGJIAO"), v("INTEREST"),  f[3],             f[8],
        DashedDate(f[1]), f[2],            v(repo ? "S_ACCOUNTID" : "B_ACCOUNTID"), v(repo ? "S_FIRMID" : "B_FIRMID"),
        number,        number};
    push = "C~A~" + Join(fields, '~');
  });
  if (push.empty()) return Reply::AppError("E1151", "解除质押申报不可用");
  PushToTrader(c.server, d.trader->id, push);
  return Reply::Text("");
}

using ContractChange = std::function<void(Table& contracts, const Table& declarations, const std::vector<AnsiString>& row)>;

// A confirmed termination or release closes the contract.
void CloseContract(Table& ct, const Table& t, const std::vector<AnsiString>& row) {
  // Only the contract number is compared, so all bond rows of the contract go together, whichever
  // bond the declaration named. If no row has the number, the table is left as it was.
  const AnsiString execNo = t.Value(row, "OEXEC_NO");
  ct.rows.erase(std::remove_if(ct.rows.begin(), ct.rows.end(),
                               [&](const auto& r) { return ct.Value(r, "EXEC_NO") == execNo; }),
                ct.rows.end());
}

// Answers a declaration; a confirmed one changes its contract in repocontracts.
Reply AnswerOnContracts(Call& c, const std::string& tableName, char kind, const AnsiString& number, bool declaring,
                        const AnsiString& status, const std::string& code,
                        const ContractChange& confirmed = CloseContract) {
  // Answer calls this function only for status "1". Withdraw can therefore leave the change at its
  // default, CloseContract, without a cancel or rejection ever closing a contract.
  return Answer(c, tableName, kind, number, declaring, status, code,
                      [&](const Table& declarations, const std::vector<AnsiString>& row) {
                        // The contract table is opened only once Answer has left its own callback
                        // on the declarations, so the two table accesses are not nested. Without a
                        // contract table the change is left out.
                        c.server.WithTable("repocontracts", [&](Table* ct) {
                          if (ct) confirmed(*ct, declarations, row);
                        });
                      });
}

// N columns describe the bond offered in the message and O columns the collateral as it stood in
// the contract when the exchange was declared, so the list can show both after the contract has
// changed.
const std::vector<std::string> kExchangeReply = {
    "SB_NO",       "SB_DATE",     "DIR",        "NBOND_ID",    "NBOND_NAME", "NBOND_NUM",  "NHG_RATIO",  "NDEAL_AMOUNT",
    "HG_TERM",     "HG_RATE",     "MATURITY_DATE", "SETTLE_DATE", "OTAKE_DATE", "B_COMPANY", "B_TRADER",  "B_ACCOUNTID",
    "B_FIRMID",    "S_COMPANY",   "S_TRADER",   "S_ACCOUNTID", "S_FIRMID",   "COMMENT",    "SB_STATUS",  "OEXEC_DATE",
    "OEXEC_NO",    "OBOND_ID",    "OBOND_NAME", "OBOND_NUM",   "ODEAL_AMOUNT"};

// Old and new terms stand side by side, O before N. NS_COMPANY and OS_COMPANY, like the two trader
// columns, are both filled from the contract's S side by DeclareContinue, so a rollover keeps its
// parties.
const std::vector<std::string> kContinueReply = {
    "SB_NO",        "SB_DATE",      "DIR",         "BOND_ID",        "BOND_NAME",  "BOND_NUM",   "NSETTLE_RATIO",
    "SETTLE_INTEREST", "OHG_TERM",  "NHG_TERM",    "OHG_RATE",       "NHG_RATE",   "NEXEC_DATE", "OEND_DATE",
    "NEND_DATE",    "OSETTLE_DATE", "NSETTLE_DATE", "OTAKE_DATE",    "NTAKE_DATE", "NHG_CHENGJIAO", "INTEREST",
    "NSETTLE_AMOUNT", "B_COMPANY",  "B_TRADER",    "B_ACCOUNTID",    "B_FIRM",     "NS_COMPANY", "NS_TRADER",
    "S_ACCOUNTID",  "S_FIRM",       "OS_COMPANY",  "OS_TRADER",      "SB_STATUS",  "OEXEC_DATE", "OEXEC_NO",
    "COMMENT",      "ACCOUNTNAME"};

// The declaration number of a new row, the row stored and its push sent to the counterparty
// trader; the reply of the declaration.
Reply StoreDeclaration(Call& c, const std::string& tableName, const DeclaredContract& d,
                       const std::vector<std::pair<std::string, AnsiString>>& values,
                       const std::function<AnsiString(const Table&, const std::vector<AnsiString>&)>& push,
                       const std::string& code) {
  // Shared by exchanges and rollovers. Callers must already have checked the login and an empty
  // d.failure, since the session's trader and d.trader are both dereferenced. The payload doubles
  // as the success flag, so a push function must not return an empty text.
  AnsiString payload;
  c.server.WithTable(tableName, [&](Table* t) {
    if (t == nullptr) return;
    std::vector<AnsiString> row(t->columns.size());
    Set(*t, row, "SB_NO", std::to_string(numbers.Next(*t)));
    Set(*t, row, "SB_DATE", c.server.Clock().NowIso());
    Set(*t, row, "SB_STATUS", "0");
    Set(*t, row, "PARTICIPANT", c.session->trader->participant);
    Set(*t, row, "CP_PARTICIPANT", d.counterparty);
    Set(*t, row, "CP_TRADER", d.trader->id);
    Set(*t, row, "DECL_TRADER", c.session->trader->id);
    // The caller's values are set after the common ones, so a column named in both takes the
    // caller's value.
    for (const auto& [column, value] : values) Set(*t, row, column, value);
    t->rows.push_back(row);
    // The push function reads the row just stored, number and status included, and therefore has
    // to run last.
    payload = push(*t, row);
  });
  if (payload.empty()) return Reply::AppError(code, "申报不可用");
  PushToTrader(c.server, d.trader->id, payload);
  return Reply::Text("");
}

// Collateral exchange (15 fields): the new bond for the whole collateral of the contract.
Reply DeclareExchange(Call& c) {
  if (c.session == nullptr || c.session->trader == nullptr) return Reply::AppError("E1155", "未登录");
  const auto f = Split(c.request.msg, '~');
  if (f.size() != 15) return Reply::AppError("E1155", "申报字段数不正确");
  // The bond is left empty on purpose: f[0] names the new bond, which the contract does not hold.
  // The first row with the contract number and the session's participant on the declared side is
  // taken.
  const DeclaredContract d = FindContract(c, "", f[2], f[5], f[6], f[7], f[4]);
  if (!d.failure.empty()) return Reply::AppError("E1155", d.failure);
  const Scenario& s = c.server.scenario();
  const Table& ct = s.tables.at("repocontracts");
  auto v = [&](const char* col) { return ct.Value(d.row, col); };
  // The name is looked up by exact code. A code missing from the securities leaves the name empty,
  // and with duplicate codes the last entry wins.
  AnsiString newName;
  for (const auto& sec : s.securities)
    if (!sec.empty() && sec[0] == f[0] && sec.size() > 1) newName = sec[1];
  const bool repo = f[5] == "B";
  // The N values come from the message, the O values from the contract row that was found.
  // NBOND_ACCOUNTS and SETTLE_AMOUNT are not in the 3124 list, but are stored for the push and, in
  // the first case, for SwapCollateral on confirmation.
  const std::vector<std::pair<std::string, AnsiString>> values = {
      {"DIR", f[5]}, {"NBOND_ID", f[0]}, {"NBOND_NAME", newName}, {"NBOND_NUM", f[9]}, {"NHG_RATIO", f[10]},
      {"NDEAL_AMOUNT", f[12]}, {"HG_TERM", v("HG_TERM")}, {"HG_RATE", v("HG_RATE")},
      {"MATURITY_DATE", v("MATURITY_DATE")}, {"SETTLE_DATE", v("END_DATE")}, {"OTAKE_DATE", v("TAKE_DATE")},
      {"B_COMPANY", v("B_COMPANY")}, {"B_TRADER", v("B_TRADER")},
      {"B_ACCOUNTID", repo ? f[6] : v("B_ACCOUNTID")}, {"B_FIRMID", repo ? f[7] : v("B_FIRMID")},
      {"S_COMPANY", v("S_COMPANY")}, {"S_TRADER", v("S_TRADER")},
      {"S_ACCOUNTID", repo ? v("S_ACCOUNTID") : f[6]}, {"S_FIRMID", repo ? v("S_FIRMID") : f[7]},
      {"COMMENT", f[8]}, {"OEXEC_DATE", DashedDate(f[1])}, {"OEXEC_NO", f[2]}, {"OBOND_ID", v("BOND_ID")},
      {"OBOND_NAME", v("BOND_NAME")}, {"OBOND_NUM", v("BOND_NUM")}, {"ODEAL_AMOUNT", v("HG_CHENGJIAO")},
      {"NBOND_ACCOUNTS", f[11]}, {"SETTLE_AMOUNT", f[3]}, {"INTEREST", v("INTEREST")},
      {"OFIRST_DATE", v("EXEC_DATE")}};
  const AnsiString declarer = c.session->trader->id, name = ParticipantName(s, c.session->trader->participant);
  // The lambda captures locals by reference, which holds because StoreDeclaration calls it before
  // returning and does not keep it. It reads through w from the new declaration and through v from
  // the contract, the latter for the receiver's account and unit.
  return StoreDeclaration(c, "repoexchanges", d, values, [&](const Table& t, const std::vector<AnsiString>& r) {
    auto w = [&](const char* col) { return t.Value(r, col); };
    const std::vector<std::string> fields = {
        w("DIR"), w("HG_RATE"), w("HG_TERM"), declarer, name, w("OFIRST_DATE"), w("MATURITY_DATE"),
        w("SETTLE_DATE"), w("OTAKE_DATE"), w("NBOND_ID"), w("NBOND_NUM"), w("NHG_RATIO"), w("NDEAL_AMOUNT"),
        w("INTEREST"), w("SETTLE_AMOUNT"), w("COMMENT"), w("NBOND_ACCOUNTS"), w("OEXEC_DATE"), w("OEXEC_NO"),
        v(repo ? "S_ACCOUNTID" : "B_ACCOUNTID"), v(repo ? "S_FIRMID" : "B_FIRMID"), w("OBOND_ID"),
        w("ODEAL_AMOUNT"), w("SB_NO"), w("SB_NO")};
    return "H~A~" + Join(fields, '~');
  }, "E1155");
}

// A confirmed exchange: the contract's collateral becomes the new bond in its new quantity.
void SwapCollateral(Table& ct, const Table& t, const std::vector<AnsiString>& row) {
  // Several collateral rows shrink to one. A contract with bonds B1, B2 and B3 that is exchanged
  // for B9 ends as a single B9 row at the end of the table, with the dates, rate and parties of
  // the former B1 row.
  const AnsiString execNo = t.Value(row, "OEXEC_NO");
  auto first = std::find_if(ct.rows.begin(), ct.rows.end(), [&](const auto& r) { return ct.Value(r, "EXEC_NO") == execNo; });
  // The contract may have been closed or renumbered between declaration and confirmation; then
  // nothing is changed and no row is created.
  if (first == ct.rows.end()) return;
  // A copy is essential: the next line erases the rows of the contract, which leaves the iterator
  // invalid.
  std::vector<AnsiString> kept = *first;
  CloseContract(ct, t, row);
  Set(ct, kept, "BOND_ID", t.Value(row, "NBOND_ID"));
  Set(ct, kept, "BOND_NAME", t.Value(row, "NBOND_NAME"));
  Set(ct, kept, "BOND_NUM", t.Value(row, "NBOND_NUM"));
  // The amount is the message's f[11], carried in the declaration as NBOND_ACCOUNTS, not
  // NDEAL_AMOUNT.
  Set(ct, kept, "BOND_AMOUNT", t.Value(row, "NBOND_ACCOUNTS"));
  Set(ct, kept, "ACTUAL_RATIO", t.Value(row, "NHG_RATIO"));
  Set(ct, kept, "OPERATE_TYPE", "4");
  ct.rows.push_back(kept);
}

// Rollover (23 fields): the new contract's terms.
Reply DeclareContinue(Call& c) {
  if (c.session == nullptr || c.session->trader == nullptr) return Reply::AppError("E1147", "未登录");
  const auto f = Split(c.request.msg, '~');
  if (f.size() != 23) return Reply::AppError("E1147", "申报字段数不正确");
  // This message has its own order: side in item 3, counterparty trader in 6, account and unit in
  // 7 and 8. Indices from the other declarations, where these are 5, 4, 6 and 7, must not be
  // copied here.
  const DeclaredContract d = FindContract(c, f[0], f[2], f[3], f[7], f[8], f[6]);
  if (!d.failure.empty()) return Reply::AppError("E1147", d.failure);
  const Scenario& s = c.server.scenario();
  const Table& ct = s.tables.at("repocontracts");
  auto v = [&](const char* col) { return ct.Value(d.row, col); };
  const bool repo = f[3] == "B";
  // Only an exact "N" counts as N; an empty or unknown item becomes "Y".
  const AnsiString type = f[18] == "N" ? AnsiString("N") : AnsiString("Y");
  // OEND_DATE takes the contract's MATURITY_DATE and OSETTLE_DATE its END_DATE, whereas a
  // termination row keeps END_DATE in OEND_DATE. RenewContract writes NEND_DATE and NSETTLE_DATE
  // back by the same pairing. ACCOUNT and SEAT hold the receiver's account and unit for the push.
  const std::vector<std::pair<std::string, AnsiString>> values = {
      {"DIR", f[3]}, {"BOND_ID", f[0]}, {"BOND_NAME", v("BOND_NAME")}, {"BOND_NUM", v("BOND_NUM")},
      {"NSETTLE_RATIO", f[17]}, {"SETTLE_INTEREST", f[16]}, {"OHG_TERM", v("HG_TERM")}, {"NHG_TERM", f[5]},
      {"OHG_RATE", v("HG_RATE")}, {"NHG_RATE", f[4]}, {"NEXEC_DATE", DashedDate(f[9])},
      {"OEND_DATE", v("MATURITY_DATE")}, {"NEND_DATE", DashedDate(f[10])}, {"OSETTLE_DATE", v("END_DATE")},
      {"NSETTLE_DATE", DashedDate(f[11])}, {"OTAKE_DATE", v("TAKE_DATE")}, {"NTAKE_DATE", f[12]},
      {"NHG_CHENGJIAO", f[13]}, {"INTEREST", f[15]}, {"NSETTLE_AMOUNT", f[14]}, {"B_COMPANY", v("B_COMPANY")},
      {"B_TRADER", v("B_TRADER")}, {"B_ACCOUNTID", repo ? f[7] : v("B_ACCOUNTID")},
      {"B_FIRM", repo ? f[8] : v("B_FIRMID")}, {"NS_COMPANY", v("S_COMPANY")}, {"NS_TRADER", v("S_TRADER")},
      {"S_ACCOUNTID", repo ? v("S_ACCOUNTID") : f[7]}, {"S_FIRM", repo ? v("S_FIRMID") : f[8]},
      {"OS_COMPANY", v("S_COMPANY")}, {"OS_TRADER", v("S_TRADER")}, {"OEXEC_DATE", DashedDate(f[1])},
      {"OEXEC_NO", f[2]}, {"COMMENT", f[19]}, {"ACCOUNTNAME", f[21]}, {"TYPE", type},
      {"ACCOUNT", v(repo ? "S_ACCOUNTID" : "B_ACCOUNTID")}, {"SEAT", v(repo ? "S_FIRMID" : "B_FIRMID")}};
  const AnsiString declarer = c.session->trader->id, name = ParticipantName(s, c.session->trader->participant);
  return StoreDeclaration(c, "repocontinues", d, values, [&](const Table& t, const std::vector<AnsiString>& r) {
    auto w = [&](const char* col) { return t.Value(r, col); };
    // The number pair is not the end of this record: ACCOUNTNAME follows it, so a reader cannot
    // take the last field as the offer number as with the other kinds.
    const std::vector<std::string> fields = {
        w("DIR"), w("NHG_RATE"), w("NHG_TERM"), declarer, name, w("NEXEC_DATE"), w("NEND_DATE"),
        w("NSETTLE_DATE"), w("NTAKE_DATE"), w("BOND_ID"), w("BOND_NUM"), w("NSETTLE_RATIO"), w("NHG_CHENGJIAO"),
        w("INTEREST"), w("NSETTLE_AMOUNT"), w("COMMENT"), w("OEXEC_DATE"), w("OEXEC_NO"), w("ACCOUNT"),
        w("SEAT"), w("TYPE"), w("SB_NO"), w("SB_NO"), w("ACCOUNTNAME")};
    return "X~A~" + Join(fields, '~');
  }, "E1147");
}

// A confirmed rollover: the contract's rows become the new contract, not due.
void RenewContract(Table& ct, const Table& t, const std::vector<AnsiString>& row) {
  const AnsiString execNo = t.Value(row, "OEXEC_NO");
  // The rows are changed in place and none is added or removed, so each pledged bond stays with
  // its quantity under the renewed contract.
  for (auto& r : ct.rows) {
    if (ct.Value(r, "EXEC_NO") != execNo) continue;
    // The new number is the old one with "R" added: 100 becomes 100R, and a second rollover gives
    // 100RR. Another declaration still waiting on number 100 no longer finds the contract when it
    // is confirmed.
    Set(ct, r, "EXEC_NO", execNo + "R");
    Set(ct, r, "EXEC_DATE", t.Value(row, "NEXEC_DATE"));
    Set(ct, r, "MATURITY_DATE", t.Value(row, "NEND_DATE"));
    Set(ct, r, "END_DATE", t.Value(row, "NSETTLE_DATE"));
    Set(ct, r, "HG_TERM", t.Value(row, "NHG_TERM"));
    Set(ct, r, "TAKE_DATE", t.Value(row, "NTAKE_DATE"));
    Set(ct, r, "HG_RATE", t.Value(row, "NHG_RATE"));
    Set(ct, r, "MATURE_STATUS", "W");
    Set(ct, r, "OPERATE_TYPE", "0");
  }
}

// The confirmation of an answer command: 9 fields closed by "~", the account and unit the
// answering trader's own; the offer number is field 4.
Reply Confirm(Call& c, const std::string& tableName, char kind, const std::string& code, const ContractChange& confirmed) {
  const auto f = Split(c.request.msg, '~');
  // Nine fields closed by "~" split into ten items, the last one empty, hence 10 and not 9.
  if (f.size() != 10) return Reply::AppError(code, "申报字段数不正确");
  // The unit stands before the account in this message, so the items are passed in reverse order.
  // Without a session this test is skipped, and Answer then refuses the call as not logged in.
  if (c.session && c.session->trader && !OwnsAccount(*c.session->trader, f[2], f[1]))
    return Reply::AppError(code, "证券账户或交易单元不属于本交易员");
  return AnswerOnContracts(c, tableName, kind, f[3], false, "1", code, confirmed);
}

// bond~number: a cancel by the declaring side (status 3) or a rejection by the other (2).
Reply Withdraw(Call& c, const std::string& tableName, char kind, bool cancel, const std::string& code) {
  const auto f = Split(c.request.msg, '~');
  if (f.size() != 2) return Reply::AppError(code, "申报字段数不正确");
  // One flag sets both the right and the result: a cancel needs the session's participant to be
  // the declaring one and stores "3", a rejection needs it to be the counterparty and stores "2".
  // The declaration is found by its number.
  return AnswerOnContracts(c, tableName, kind, f[1], cancel, cancel ? "3" : "2", code);
}

// The last list names the columns tested against request items 4, 5 and 6, in that order; its
// length also moves the date range, here to items 7 and 8.
const DeclarationQuery kExchangeQuery = {
    "repoexchangequery",
    {"NO", "DATE", "TIME", "DIR", "NEW_BOND", "NEW_BOND_NAME", "NEW_STOCK_NUM", "SUM", "NEW_RATIO", "NEW_SUM",
     "OLD_RATE", "HGEND_OLD_DATE", "ZHGSUPPNAME", "ZHGTRADER", "ZHGACCOUNT", "ZHGPBU", "YHGSUPPNAME", "YHGTRADER",
     "YHGACCOUNT", "YHGPBU", "MEMO", "STATUS", "OLD_TRADEDATE", "OLD_TRADE_NO", "OLD_BOND", "OLD_BOND_NAME",
     "OLD_STOCK_NUM", "DEAL_SUM"},
    {"OLD_BOND", "NEW_BOND", "STATUS"}};

// The order of bond, status and type follows the request and not the reply, where SBTYPE comes
// well before STATUS. Swapping two entries would compare a status with a type and find nothing.
const DeclarationQuery kMaturityQuery = {
    "repomaturityquery",
    {"NO", "DATE", "TIME", "SBTYPE", "DIR", "BOND", "BOND_NAME", "STOCK_NUM", "STOCK_SUM", "RATIO", "DQJSLX",
     "OLD_RATE", "NEW_RATE", "HGEND_OLD_DATE", "HGEND_DATE", "TAKE_DATE", "DEAL_SUM", "HG_TQ_DATE", "ZHGSUPPNAME",
     "ZHGTRADER", "ZHGACCOUNT", "ZHGPBU", "YHGSUPPNAME", "YHGTRADER", "YHGACCOUNT", "YHGPBU", "STATUS",
     "OLD_TRADEDATE", "OLD_TRADE_NO", "MEMO"},
    {"BOND", "STATUS", "SBTYPE"}};

}  // namespace

// One routine serves each query described by a table name, reply columns and filter columns. It
// reads the request by position, tests each row for participants, filters and date, and leaves
// counting and cutting into pages to Page.
Reply QueryDeclarations(Call& c, const DeclarationQuery& q) {
  const Trader* me = c.session ? c.session->trader : nullptr;
  if (!me) return Reply::AppError("E" + c.command.substr(0, 4), "无此交易员");
  std::vector<std::string> f = Split(c.command.substr(4), '~');
  // The size is fixed so that the indices below always exist: missing items become empty and so do
  // not filter, while surplus ones, such as the empty item after a closing "~", are dropped. With
  // three filters there are 9 items.
  f.resize(4 + q.filters.size() + 2);
  for (auto& v : f) v = Trim(v);
  const long long page = std::max(1LL, std::atoll(f[0].c_str()));
  // An empty or unreadable row count becomes 0 and is raised to 1, so such a request gets one row
  // per page. ContractPage differs by passing 200 as its fallback.
  const long long rows = std::clamp(std::atoll(f[1].c_str()), 1LL, static_cast<long long>(kMaxRows));
  // The type stands in when a trader has no role of its own.
  const bool any = MayNameOtherParticipants(me->role.empty() ? me->type : me->role);
  const AnsiString from = f[4 + q.filters.size()], to = f[5 + q.filters.size()];
  std::vector<std::string> out;
  c.server.WithTable(q.table, [&](Table* t) {
    if (!t) return;
    for (const auto& row : t->rows) {
      auto v = [&](const std::string& col) { return Trim(t->Value(row, col)); };
      const AnsiString repo = v("ZHG_ID"), reverse = v("YHG_ID");
      // A trader with this right sees rows between any two participants and filters the repo side
      // by item 2 and the reverse side by item 3, each exactly.
      if (any) {
        if (!f[2].empty() && repo != f[2]) continue;
        if (!f[3].empty() && reverse != f[3]) continue;
      } else {
        // Other traders see only rows with their participant on one side. For participant P1, a
        // row P1/P2 and a row P2/P1 both have P2 as the other side, so item 2 set to P2 keeps
        // both.
        if (repo != me->participant && reverse != me->participant) continue;
        const AnsiString other = repo == me->participant ? reverse : repo;
        if (!f[2].empty() && other != f[2]) continue;
      }
      bool ok = true;
      // A filter passes if either its column name or its request item is empty, and the loop stops
      // at the first mismatch.
      for (size_t i = 0; i < q.filters.size() && ok; ++i)
        ok = q.filters[i].empty() || f[4 + i].empty() || v(q.filters[i]) == f[4 + i];
      // Dates are compared as text, which orders correctly only for the same form: "2024-01-03"
      // becomes "20240103", so the request's bounds must be eight digits without dashes. Both
      // bounds are included. A row without a date fails a lower bound but passes an upper one.
      AnsiString day = v("DATE");
      day.erase(std::remove(day.begin(), day.end(), '-'), day.end());
      if (!ok || (!from.empty() && day < from) || (!to.empty() && day > to)) continue;
      std::vector<std::string> fields;
      for (const std::string& col : q.reply) fields.push_back(t->Value(row, col));
      out.push_back(Join(fields, '~'));
    }
  });
  // All matching rows are collected first, because the count header has to cover the whole result
  // and not just the page.
  return post::Page(out, page, rows);
}

// The participant rules are kept here and the caller adds its own test through keep, which sees
// only rows the session's participant is a party to.
Reply post::ContractPage(Call& c, const std::string& table, const std::vector<std::string>& reply,
                         const std::function<bool(const Table&, const std::vector<AnsiString>&)>& keep) {
  if (c.session == nullptr || c.session->trader == nullptr) return Reply::AppError("E" + c.command.substr(0, 4), "未登录");
  const auto f = Items(c.command);
  const int page = std::max(1, Number(Item(f, 0), 1)), rows = std::clamp(Number(Item(f, 1), 200), 1, kMaxRows);
  const AnsiString own = c.session->trader->participant, named = Item(f, 2);
  std::vector<std::string> lines;
  c.server.WithTable(table, [&](Table* t) {
    if (t == nullptr) return;
    for (const auto& row : t->rows) {
      const AnsiString &b = t->Value(row, "B_COMPANYID"), &s = t->Value(row, "S_COMPANYID");
      if (b != own && s != own) continue;
      // Naming one's own participant does not narrow the list. For own P1 and named P2, a contract
      // P1/P3 is dropped and both P1/P2 and P2/P1 are kept.
      if (!named.empty() && named != own && (b == own ? s : b) != named) continue;
      if (!keep(*t, row)) continue;
      std::vector<std::string> out;
      // The direction depends on who asks: the same contract row reads "B" for its repo party and
      // "S" for the other. If one participant holds both sides, it reads "B".
      for (const std::string& col : reply) out.push_back(col == "DIR" ? AnsiString(b == own ? "B" : "S") : t->Value(row, col));
      lines.push_back(Join(out, '~'));
    }
  });
  return Page(lines, page, rows);
}

// Only the declaring participant matches, so a counterparty does not find a declaration made to it
// in this list and learns of it by the push. An existing table without own rows and an absent
// table both give an empty text.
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
  // Rows may have been in the table before the first call, so the counter is raised to the highest
  // SB_NO present. With next_ at 900000 and a stored 900007, the call returns 900008. The counter
  // never goes down, so the number of a deleted row is not reused, and the lock keeps two
  // concurrent calls from getting the same one.
  for (const auto& row : t.rows) next_ = std::max(next_, Number(t.Value(row, "SB_NO"), 0));
  return ++next_;
}

// The result is either a failure text or a contract row with its counterparty. The order of the
// tests decides which message is given when several things are wrong: side, account, contract,
// counterparty trader. Callers guarantee a session with a trader.
post::DeclaredContract post::FindDeclaredContract(Call& c, const std::string& table, const AnsiString& execNo,
                                                  const AnsiString& side, const AnsiString& accountRefusal,
                                                  const AnsiString& opp, const RowFilter& keep) {
  DeclaredContract d;
  const Trader& me = *c.session->trader;
  if (side != "B" && side != "S") {
    d.failure = "回购方向不正确";
    return d;
  }
  if (!accountRefusal.empty()) {
    d.failure = accountRefusal;
    return d;
  }
  c.server.WithTable(table, [&](Table* t) {
    if (t == nullptr) return;
    // Only the column names are copied, not the rows, so that the caller can read d.row by name
    // after the callback has ended.
    d.columns.columns = t->columns;
    // The session's participant must stand on the side it declares for: a "B" declaration on a
    // contract where it is the S party finds nothing. The first match ends the search.
    for (const auto& r : t->rows)
      if (t->Value(r, "EXEC_NO") == execNo && t->Value(r, side == "B" ? "B_COMPANYID" : "S_COMPANYID") == me.participant &&
          keep(*t, r)) {
        d.row = r;
        d.counterparty = t->Value(r, side == "B" ? "S_COMPANYID" : "B_COMPANYID");
        return;
      }
  });
  d.trader = TraderById(c.server.scenario(), opp);
  // The contract is tested first, since without it the counterparty is unknown and the comparison
  // with the trader's participant would mean nothing. The trader must exist and belong to the
  // contract's other side.
  if (d.row.empty())
    d.failure = "合约不存在";
  else if (d.trader == nullptr || d.trader->participant != d.counterparty)
    d.failure = "对手方交易员不存在";
  return d;
}

// Shared by cancel, confirm and reject. The row's status is changed within the table callback,
// while the contract change and the push follow after it, working from copies.
Reply post::Answer(Call& c, const std::string& table, char push, const AnsiString& number, bool declaring,
                   const AnsiString& status, const std::string& code, const Confirmed& confirmed) {
  if (c.session == nullptr || c.session->trader == nullptr) return Reply::AppError(code, "未登录");
  AnsiString failure, inboxTrader;
  std::vector<AnsiString> answered;
  Table columns;
  c.server.WithTable(table, [&](Table* t) {
    if (t == nullptr) return;
    auto it = std::find_if(t->rows.begin(), t->rows.end(), [&](const auto& r) { return t->Value(r, "SB_NO") == number; });
    // An unknown number and a declaration belonging to somebody else get the same refusal. The
    // flag picks the column: the declaring participant for a cancel, the counterparty for the two
    // answers.
    if (it == t->rows.end() ||
        t->Value(*it, declaring ? "PARTICIPANT" : "CP_PARTICIPANT") != c.session->trader->participant) {
      failure = "申报不存在";
      return;
    }
    // A declaration is settled once. A second confirmation, or a cancel after a rejection, stops
    // here, so a contract is not changed twice by the same row.
    if (t->Value(*it, "SB_STATUS") != "0") {
      failure = "申报已处理";
      return;
    }
    Set(*t, *it, "SB_STATUS", status);
    inboxTrader = t->Value(*it, "CP_TRADER");
    // The row is copied after the new status is set, so the confirmed function sees it as already
    // answered.
    answered = *it;
    columns.columns = t->columns;
  });
  // No failure and no row means the callback got no table; this is reported like an unknown
  // number.
  if (failure.empty() && answered.empty()) failure = "申报不存在";
  if (!failure.empty()) return Reply::AppError(code, failure);
  if (status == "1") confirmed(columns, answered);
  // The removal goes to the counterparty trader in each case, even when that side gave the answer
  // itself, since the add was sent to it. For a termination 900008 the push is "Z~D~900008".
  PushToTrader(c.server, inboxTrader, std::string(1, push) + "~D~" + number);
  return Reply::Text("");
}

void RegisterRepo12Commands(Server& server) {
  server.RegisterCommand("3121", Contracts, "QueryServlet");
  server.RegisterCommand("3125", [](Call& c) { return OwnRows(c, "repoterminations", kTerminationReply); },
                         "QueryServlet");
  server.RegisterCommand("3123", [](Call& c) { return OwnRows(c, "reporeleases", kReleaseReply); }, "QueryServlet");
  // The release commands show the pattern of the four kinds: one command declares, and the cancel,
  // confirm and reject commands must name the same table and the same kind letter as the
  // declaration's push, or the removal would not match the add.
  server.RegisterCommand("1151", DeclareRelease, "QuoteServlet");
  server.RegisterCommand("1152", [](Call& c) { return Withdraw(c, "reporeleases", 'C', true, "E1152"); }, "QuoteServlet");
  server.RegisterCommand("1153", [](Call& c) { return Confirm(c, "reporeleases", 'C', "E1153", CloseContract); },
                         "QuoteServlet");
  server.RegisterCommand("1154", [](Call& c) { return Withdraw(c, "reporeleases", 'C', false, "E1154"); }, "QuoteServlet");
  server.RegisterCommand("1159", DeclareTermination, "QuoteServlet");
  server.RegisterCommand("1146", DeclareSettlement, "QuoteServlet");
  server.RegisterCommand("3124", [](Call& c) { return OwnRows(c, "repoexchanges", kExchangeReply); }, "QueryServlet");
  server.RegisterCommand("3122", [](Call& c) { return OwnRows(c, "repocontinues", kContinueReply); }, "QueryServlet");
  server.RegisterCommand("3127", [](Call& c) { return QueryDeclarations(c, kExchangeQuery); }, "QueryServlet");
  server.RegisterCommand("3126", [](Call& c) { return QueryDeclarations(c, kMaturityQuery); }, "QueryServlet");
  server.RegisterCommand("1155", DeclareExchange, "QuoteServlet");
  server.RegisterCommand("1156", [](Call& c) { return Withdraw(c, "repoexchanges", 'H', true, "E1156"); }, "QuoteServlet");
  // The function passed here is what sets the kinds apart on confirmation: an exchange swaps the
  // collateral, a rollover renews the contract, and terminations and releases close it.
  server.RegisterCommand("1157", [](Call& c) { return Confirm(c, "repoexchanges", 'H', "E1157", SwapCollateral); },
                         "QuoteServlet");
  server.RegisterCommand("1158", [](Call& c) { return Withdraw(c, "repoexchanges", 'H', false, "E1158"); }, "QuoteServlet");
  server.RegisterCommand("1147", DeclareContinue, "QuoteServlet");
  server.RegisterCommand("1148", [](Call& c) { return Withdraw(c, "repocontinues", 'X', true, "E1148"); }, "QuoteServlet");
  server.RegisterCommand("1149", [](Call& c) { return Confirm(c, "repocontinues", 'X', "E1149", RenewContract); },
                         "QuoteServlet");
  server.RegisterCommand("1150", [](Call& c) { return Withdraw(c, "repocontinues", 'X', false, "E1150"); }, "QuoteServlet");
  server.RegisterCommand("1160", [](Call& c) { return Withdraw(c, "repoterminations", 'Z', true, "E1160"); },
                         "QuoteServlet");
  server.RegisterCommand("1161", [](Call& c) { return Confirm(c, "repoterminations", 'Z', "E1161", CloseContract); },
                         "QuoteServlet");
  server.RegisterCommand("1162", [](Call& c) { return Withdraw(c, "repoterminations", 'Z', false, "E1162"); },
                         "QuoteServlet");
}

}  // namespace exsim
