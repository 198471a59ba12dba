// exsim: the paged queries of the repo post-trade declarations, shared by the agreement and
// the tri-party commands.
#pragma once

#include <algorithm>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "repo_commands.h"
#include "state.h"
#include "tables.h"

namespace exsim {

// ---- The agreement repo's contracts (table repocontracts: one row per pledged bond, all under
// the contract's number) and their deals (table repodeals: one per row and leg).

// The columns of a contract row.
const std::vector<std::string>& RepoContractColumns();
// A contract row completed from what makes it (its day and time, number, rate, term, pledged
// bond, quantity, face, ratio and amount, both sides' firms, traders, accounts and units): its
// maturity and settlement day, the days of use of the funds, the bond's name, the amount (from
// the face and the ratio, where not given), the interest and the maturity amount, the firms'
// names, the pledgee, the maturity status on the run's day, its figures written as every view
// shows them. The same for a contract of the run and one the scenario states.
void CompleteRepoContract(BusinessState& s, Record& row);
// The number of the next deal: above every deal's and every contract's, from 60001.
long long NextRepoDeal(BusinessState& s);
// The deal of a contract row in the deal query: its first leg ("1") on the day and at the time
// it was dealt, or its maturity leg ("2") at a time (yyyy-mm-dd hh:mm:ss; empty: the run's
// clock), with its result (成功, 失败) and the cause of a failure; terms the deal's columns that
// differ from the contract's (an early termination's rate, days, interest and amount).
void AddRepoDeal(BusinessState& s, const Record& row, const AnsiString& type, const AnsiString& when,
                 const AnsiString& result, const AnsiString& cause, const Record& terms = {});

// A table of declaration rows (ZHG_ID and YHG_ID the two sides' participants, DATE the
// declaration date as yyyy-MM-dd or yyyymmdd) asked for with page~rows~repo side~reverse
// side~filters...~from~to~: the filters name the columns the request items after the two
// sides match ("" an item not used, an empty item any value). A role that may name other
// participants filters by both sides; any other sees its own participant's rows, the named
// participant being the other side. Count header, then the page of reply rows.
struct DeclarationQuery {
  std::string table;
  std::vector<std::string> reply;
  std::vector<std::string> filters;
};

Reply QueryDeclarations(Call& c, const DeclarationQuery& q);
// The same query over rows given in place of q's table (a view of several tables).
Reply QueryDeclarations(Call& c, const DeclarationQuery& q, const Table& view);

// Whether the scenario's menu shows a trader type the item of that ID (its Role holds the type
// letter): the login's due-today reminders go to the types whose menus show the repos due.
bool MenuShows(const Scenario& scenario, const char* item, const AnsiString& type);

// What the agreement and the tri-party declarations share.
namespace post {

inline constexpr int kNotifications = 2007;

inline int Number(const AnsiString& text, int fallback) {
  try {
    return std::stoi(text);
  } catch (...) {
    return fallback;
  }
}

// The items of a command after its code, split at "~".
inline std::vector<std::string> Items(const AnsiString& command) {
  return Split(command.size() > 4 ? command.substr(4) : "", '~');
}

inline AnsiString Item(const std::vector<std::string>& items, size_t i) {
  return i < items.size() ? items[i] : AnsiString();
}

// "yyyymmdd" as "yyyy-MM-dd"; other texts as they stand.
inline AnsiString DashedDate(const AnsiString& d) {
  return d.size() == 8 ? d.substr(0, 4) + "-" + d.substr(4, 2) + "-" + d.substr(6, 2) : d;
}

inline const Trader* TraderById(const Scenario& s, const AnsiString& id) {
  for (const Trader& t : s.traders)
    if (t.id == id) return &t;
  return nullptr;
}

inline AnsiString ParticipantName(const Scenario& s, const AnsiString& id) {
  const Participant* p = s.FindParticipant(id);
  return p ? p->name : AnsiString();
}

// A notification to the user of a trader; none for an unknown trader.
inline void PushToTrader(Exchange& server, const AnsiString& traderId, const AnsiString& payload) {
  if (const Trader* t = TraderById(server.scenario(), traderId)) server.Push(kNotifications, payload, t->user);
}

// Sets a row's column; a column the table lacks is left.
inline void Set(Table& t, std::vector<AnsiString>& row, const std::string& column, const AnsiString& value) {
  const int at = t.Column(column);
  if (at >= 0) row[static_cast<size_t>(at)] = value;
}

// The count header and the page of lines (pages from 1).
inline Reply Page(const std::vector<std::string>& lines, long long page, long long rows) {
  const size_t from = std::min(lines.size(), static_cast<size_t>((page - 1) * rows));
  const size_t to = std::min(lines.size(), from + static_cast<size_t>(rows));
  return Reply::Text(Pad10(static_cast<long long>(lines.size())) +
                     Join(std::vector<std::string>(lines.begin() + from, lines.begin() + to), '^'));
}

// The open contracts of the session's participant in a table asked for with
// page~rows~participant~...: those the filter keeps, the named participant (when another)
// being the counterparty; a count header, then the page of the reply fields, DIR the
// session's side ("B" the repo party B_COMPANYID). Unknown session: the command's error.
Reply ContractPage(Call& c, const std::string& table, const std::vector<std::string>& reply,
                   const std::function<bool(const Table&, const std::vector<AnsiString>&)>& keep);

// The session participant's own declarations in a table (PARTICIPANT its participant), the
// reply fields of each, no header. Unknown session: the command's error.
Reply OwnRows(Call& c, const std::string& table, const std::vector<std::string>& reply);

// The declaration numbers of one family of tables: above the floor, the last number given and
// the table's highest SB_NO.
class DeclarationNumbers {
 public:
  explicit DeclarationNumbers(int floor) : next_(floor) {}
  int Next(const Table& t);

 private:
  std::mutex lock_;
  int next_;
};

// The contract row a declaration names by deal number in a table of contracts, checked against
// the session: the side ("B" the repo party B_COMPANYID) the session's participant, the
// account refusal (empty when the declared account and unit are the trader's), the
// counterparty trader on the other side; keep narrows the rows further.
struct DeclaredContract {
  std::vector<AnsiString> row;
  Table columns;
  const Trader* trader = nullptr;
  AnsiString counterparty;  // participant
  AnsiString failure;
  AnsiString V(const std::string& col) const { return columns.Value(row, col); }
};

using RowFilter = std::function<bool(const Table&, const std::vector<AnsiString>&)>;

DeclaredContract FindDeclaredContract(Call& c, const std::string& table, const AnsiString& execNo,
                                      const AnsiString& side, const AnsiString& accountRefusal, const AnsiString& opp,
                                      const RowFilter& keep);

// Sets the waiting declaration number of the session's side (declaring: PARTICIPANT,
// answering: CP_PARTICIPANT) to status; a confirmation ("1") hands the declaration to
// confirmed, and the counterparty's inbox loses its row (push letter "~D~" number).
using Confirmed = std::function<void(const Table& declarations, const std::vector<AnsiString>& row)>;

Reply Answer(Call& c, const std::string& table, char push, const AnsiString& number, bool declaring,
             const AnsiString& status, const std::string& code, const Confirmed& confirmed);

}  // namespace post

}  // namespace exsim
