// exsim: the contracts of the post-trade families (agreement repo, tri-party repo, CDS, CDX).
// A contract is one record in its family's table (the agreement repo's one row per pledged
// bond, all under its number) whose state column says where it stands: open, or ended in one
// of the family's ended states (terminated, rolled over, repurchased or matured, released,
// closed out, settled on a credit event). The contract lists, managers, inboxes and queries of
// both firms read that record; a confirmed post-trade declaration changes its state here, in
// one place, and a declaration or confirmation on a contract that has ended is refused with its
// state's message. Contract numbers are compared as numbers ("123" is "000123").
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <initializer_list>
#include <string>
#include <vector>

#include "codec.h"
#include "state.h"
#include "tables.h"

namespace exsim {
class Exchange;
}

namespace exsim::contracts {

// Whether two contract numbers are the same: all digits, by their value; otherwise as texts
// (trimmed). An empty number is no contract's.
bool SameNumber(const AnsiString& a, const AnsiString& b);

// A family's contracts: the table, the column of the number and of the state, and the ended
// states with the words that say so ("合约已续做"); any other value is open.
struct Book {
  std::string table;
  std::string state;
  std::map<AnsiString, AnsiString> ended;
  std::string number = "EXEC_NO";
  AnsiString open = "0";  // the state a renewed contract starts in
};

// The agreement repo's and the tri-party repo's contracts (state column STATE, absent from the
// scenario's rows until a contract ends: "1" terminated early, "2" rolled over, "3" repurchased
// or settled at maturity, "4" pledge released), the CDS contracts (MARK: "1" terminated, "2"
// closed out, "3" settled on a credit event) and the CDX contracts (MARK as the CDS contracts';
// their STATUS, "2" terminated or closed out and "1" settled on a credit event, follows it).
namespace repo_state {
inline const AnsiString Terminated = "1", RolledOver = "2", Repurchased = "3", Released = "4";
}
const Book& AgreementRepo();
const Book& TriParty();
const Book& Cds();
const Book& Cdx();
// The book of a table; null for a table that keeps no contracts.
const Book* BookOf(const std::string& table);

bool IsOpen(const Book& book, const Table& t, const std::vector<AnsiString>& row);

// What is refused on a contract that has ended: a declaration on it, or the confirmation of a
// declaration on it.
enum class Act { Declaring, Confirming };
// The refusal of an act on a contract in an ended state: the state's words and what cannot be
// done ("合约已续做，不能申报", "合约已续做，不能确认").
AnsiString EndedRefusal(const Book& book, const AnsiString& state, Act act);
// The refusal of an act on the contract of that number: empty when it is open (any of its rows,
// where keep takes them), its state's refusal when it has ended, "合约不存在" when there is none.
using RowFilter = std::function<bool(const Table&, const std::vector<AnsiString>&)>;
AnsiString Refusal(Exchange& server, const Book& book, const AnsiString& number, const RowFilter& keep = {},
                   Act act = Act::Declaring);

// Ends the open contract of that number in an ended state: every row of it; change, when given,
// runs on each row first. False (and nothing changed) when no open contract has that number.
bool End(Exchange& server, const Book& book, const AnsiString& number, const AnsiString& state,
         const std::function<void(Table&, std::vector<AnsiString>&)>& change = {});

// Renews the open contract of that number: it ends in `state`, and a copy of each of its rows,
// changed by renew (its new number, terms and parties), is added open. False when no open
// contract has that number.
bool Renew(Exchange& server, const Book& book, const AnsiString& number, const AnsiString& state,
           const std::function<void(Table&, std::vector<AnsiString>&)>& renew);

// The refusal of an amount a declaration names (its caption, e.g. "提前终止结算金额"): empty
// when it is a number above zero, else "<caption>必须大于零！", the entry windows' own text for
// an amount left empty or not above zero.
AnsiString AmountRefusal(const AnsiString& amount, const AnsiString& caption);

// One leg of a repo contract in the day's deal statement of both sides (3062): on the first
// leg the repo side delivers the pledged bond to the reverse side, on the second it takes it
// back. A repo is dealt at a rate, not at a clean price: the rows carry no net price and no
// yield (the rate is in the contract's and the deal query's own columns).
struct RepoParty {
  AnsiString participant, trader, account;
};
struct RepoLeg {
  AnsiString code;
  long long quantity = 0;    // thousands of face value
  AnsiString day, time;      // the leg's day (either form) and hh:mm:ss
  AnsiString settles;        // its settlement day (either form); empty: the leg's day
  bool first = true;
  RepoParty repo, reverse;
};
void AddLegStatement(BusinessState& state, const RepoLeg& leg);

// ---- The terms of a repo: what a contract or a declaration derives from its amount, rate and
// days, the same for a record of the run and one the scenario states.

// The interest of a repo of amount yuan at rate % a year over days: amount x rate / 100 x days
// / 365, in yuan to the fen, as the entry windows compute it.
double RepoInterest(double amount, double rate, long days);
// A day (yyyy-mm-dd or yyyymmdd) moved by days, in the form it was given; empty for no day.
AnsiString DayAfter(const AnsiString& day, long days);
// The day a term of that many days from a day ends on, in the form the day was given: the day
// the term reaches, adjusted on the market's calendar by the following business day (Following).
AnsiString TermEnd(const AnsiString& day, long days);
// Whether a settlement day a declaration names (yyyy-mm-dd or yyyymmdd; none or 19000101 names
// none) is a business day of the market's calendar; a day that is no date is left to the
// declaration's own checks.
bool SettlesOnBusinessDay(const AnsiString& day);
// The exchange's refusal of the first of a declaration's days (caption and day) that is no
// business day, "<caption>不是交易日"; empty when each is one.
AnsiString BusinessDayRefusal(std::initializer_list<std::pair<const char*, AnsiString>> days);
// The days from one day to another (either form); 0 when either is no day.
long DaysBetween(const AnsiString& from, const AnsiString& to);
// The columns of a record that hold a repo's terms.
struct TermColumns {
  const char *dealt, *term, *maturity, *settles, *days, *amount, *rate, *interest, *total;
};
// Fills what the record lacks of its terms from its deal day, term, amount and rate: the
// maturity (TermEnd of the deal day and the term), its settlement day (the maturity), the days held, the
// interest (RepoInterest) and the maturity amount (amount and interest), in yuan to the fen.
void FillTerms(Record& record, const TermColumns& columns);
// Those of an agreement or tri-party repo contract.
inline constexpr TermColumns kContractTerms = {"EXEC_DATE", "HG_TERM", "MATURITY_DATE", "END_DATE", "TAKE_DATE",
                                               "HG_CHENGJIAO", "HG_RATE", "INTEREST", "SETTLE_AMOUNT"};
// A day in either form as yyyymmdd; empty for no day.
AnsiString CompactDay(const AnsiString& day);
// The maturity status of an open repo on the run's day (yyyymmdd): "D" due today, "Y" past its
// maturity and not settled (defaulted), "W" not yet due.
AnsiString MaturityStatus(const AnsiString& maturity, const std::string& today);
// Brings the maturity status (MATURE_STATUS) of every open agreement and tri-party repo
// contract to the run's day as its clock stands, before a view or a declaration reads it: a
// contract falls due on its maturity day and is defaulted the day after unless settled.
void Mature(Exchange& server);

// The columns of a family's records that hold figures, written once through figures.h when a
// record is stored, whether the run made it or the scenario stated it, so that every view of
// it reads alike: rates (% a year, three decimals), amounts in yuan (two decimals) and days
// (whole). An empty value stays empty, a text that is no number stays as it is.
struct FigureColumns {
  std::vector<std::string> rates, yuan, days;
};
void WriteFigures(Record& record, const FigureColumns& figures);

// Restates a table of the scenario: the rows as the scenario states them become, in the same
// order, the records make builds from them (none where it gives nullopt), in the table's full
// columns. make runs without the table held: it may read and add to other tables (the deals and
// settlement results a contract derives). A scenario without the table gets it empty.
void Restate(BusinessState& state, const std::string& table, const std::vector<std::string>& columns,
             const std::function<std::optional<Record>(const Record& stated)>& make);

}  // namespace exsim::contracts
