/*
 * Keeps the state of repo and credit contracts in the server's tables and derives the dates and
 * money that go with them. A Book names the table, number column and state column of a family, and
 * the lookups, refusals and state changes work from it. Refusal only reads, while End and Renew go
 * through EachOpenRow and write the state cell. Each takes the table on its own, so the result of
 * End or Renew, not an earlier empty refusal, tells whether the contract was still open. Days
 * arrive as yyyymmdd or yyyy-mm-dd and become day numbers for arithmetic.
 */
#include "contracts.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "clock.h"
#include "exchange.h"
#include "figures.h"

namespace exsim::contracts {

namespace {

bool Digits(const AnsiString& s) { return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos; }

// The state column's index, the column added (every row open) when the table lacks it.
size_t StateColumn(Table& t, const Book& book) {
  int at = t.Column(book.state);
  if (at < 0) {
    // The heading and one cell per row are added together, so indexing a row with the returned
    // column stays in range.
    t.columns.push_back(book.state);
    for (auto& row : t.rows) row.push_back(book.open);
    at = static_cast<int>(t.columns.size()) - 1;
  }
  return static_cast<size_t>(at);
}

}  // namespace

bool SameNumber(const AnsiString& a, const AnsiString& b) {
  AnsiString x = Trim(a), y = Trim(b);
  if (x.empty() || y.empty()) return false;
  if (!Digits(x) || !Digits(y)) return x == y;
  // Leading zeros go but the last digit stays: "000123" becomes "123" and "000" becomes "0".
  // Comparing the digits as text means a long number cannot overflow.
  x.erase(0, std::min(x.find_first_not_of('0'), x.size() - 1));
  y.erase(0, std::min(y.find_first_not_of('0'), y.size() - 1));
  return x == y;
}

const Book& AgreementRepo() {
  static const Book book{"repocontracts",
                         "STATE",
                         {{repo_state::Terminated, "合约已提前终止"},
                          {repo_state::RolledOver, "合约已续做"},
                          {repo_state::Repurchased, "合约已到期结算"},
                          {repo_state::Released, "合约已解除质押"}}};
  return book;
}

const Book& TriParty() {
  static const Book book = [] {
    // Starts from a copy of the agreement repo's book, so a state added there appears here too;
    // only the table and the words for Repurchased differ.
    Book b = AgreementRepo();
    b.table = "sfcontracts";
    b.ended[repo_state::Repurchased] = "合约已到期购回";
    return b;
  }();
  return book;
}

const Book& Cds() {
  static const Book book{"cdscontracts",
                         "MARK",
                         {{"1", "合约已终止"}, {"2", "合约已平仓"}, {"3", "合约已信用事件结算"}}};
  return book;
}

const Book& Cdx() {
  static const Book book{"cdxlifecontracts",
                         "MARK",
                         {{"1", "合约已终止"}, {"2", "合约已平仓"}, {"3", "合约已信用事件结算"}}};
  return book;
}

// The books are function-local statics, so the returned pointer stays good for the rest of the
// run.
const Book* BookOf(const std::string& table) {
  for (const Book* b : {&AgreementRepo(), &TriParty(), &Cds(), &Cdx()})
    if (b->table == table) return b;
  return nullptr;
}

bool IsOpen(const Book& book, const Table& t, const std::vector<AnsiString>& row) {
  return book.ended.count(Trim(t.Value(row, book.state))) == 0;
}

AnsiString EndedRefusal(const Book& book, const AnsiString& state, Act act) {
  // The state must be one of the book's ended states, since at() throws for any other; Refusal
  // gets here only after IsOpen has said no.
  return book.ended.at(Trim(state)) + (act == Act::Confirming ? "，不能确认" : "，不能申报");
}

AnsiString Refusal(Exchange& server, const Book& book, const AnsiString& number, const RowFilter& keep, Act act) {
  AnsiString refusal = "合约不存在";
  server.WithTable(book.table, [&](Table* t) {
    if (!t) return;
    for (const auto& row : t->rows) {
      if (!SameNumber(t->Value(row, book.number), number) || (keep && !keep(*t, row))) continue;
      if (IsOpen(book, *t, row)) {
        refusal.clear();
        return;
      }
      // The search goes on after an ended row, because a later row of the same number may still be
      // open and then clears the refusal. When several rows have ended, the last one supplies the
      // words.
      refusal = EndedRefusal(book, t->Value(row, book.state), act);
    }
  });
  return refusal;
}

namespace {

using Row = std::vector<AnsiString>;

// Runs fn on every row of the open contract of that number (the state column's index given),
// under one hold of the table; the rows fn adds to `added` join the table after them. Whether
// there was one.
bool EachOpenRow(Exchange& server, const Book& book, const AnsiString& number,
                 const std::function<void(Table&, Row&, size_t state, std::vector<Row>& added)>& fn) {
  bool found = false;
  server.WithTable(book.table, [&](Table* t) {
    if (!t) return;
    const size_t at = StateColumn(*t, book);
    // New rows wait here because appending to t->rows inside the loop could reallocate it and
    // leave the row reference dangling. It also keeps fn from visiting the rows it has just made.
    std::vector<Row> added;
    for (Row& row : t->rows) {
      if (!SameNumber(t->Value(row, book.number), number) || !IsOpen(book, *t, row)) continue;
      fn(*t, row, at, added);
      found = true;
    }
    for (Row& row : added) t->rows.push_back(std::move(row));
  });
  return found;
}

}  // namespace

bool End(Exchange& server, const Book& book, const AnsiString& number, const AnsiString& state,
         const std::function<void(Table&, Row&)>& change) {
  return EachOpenRow(server, book, number, [&](Table& t, Row& row, size_t at, std::vector<Row>&) {
    // Runs before the state is written, so it still sees the open row and cannot override the
    // ended state. It must not add or remove rows of the table, which is being iterated.
    if (change) change(t, row);
    row[at] = state;
  });
}

bool Renew(Exchange& server, const Book& book, const AnsiString& number, const AnsiString& state,
           const std::function<void(Table&, Row&)>& renew) {
  return EachOpenRow(server, book, number, [&](Table& t, Row& row, size_t at, std::vector<Row>& added) {
    // The copy is taken while the old row is still untouched; renew edits only the copy, whose
    // state is then set to open whatever renew wrote there.
    Row next = row;
    renew(t, next);
    next[at] = book.open;
    added.push_back(std::move(next));
    row[at] = state;
  });
}

void AddLegStatement(BusinessState& state, const RepoLeg& leg) {
  if (Trim(leg.code).empty() || leg.quantity <= 0) return;
  Deal d;
  if (!DayNumber(CompactDay(leg.day), d.day)) return;
  // A settlement day that cannot be read falls back to the leg's day, whereas an unreadable leg
  // day drops the statement altogether.
  if (!DayNumber(CompactDay(leg.settles.empty() ? leg.day : leg.settles), d.settleDay)) d.settleDay = d.day;
  AnsiString time = leg.time;
  time.erase(std::remove(time.begin(), time.end(), ':'), time.end());
  d.time = time;
  d.code = Trim(leg.code);
  d.volume = leg.quantity;
  const RepoParty& seller = leg.first ? leg.repo : leg.reverse;
  const RepoParty& buyer = leg.first ? leg.reverse : leg.repo;
  d.seller = seller.participant, d.sellTrader = seller.trader, d.sellAccount = seller.account;
  d.buyer = buyer.participant, d.buyTrader = buyer.trader, d.buyAccount = buyer.account;
  state.Complete(d);
  state.AddStatement(d);
}

AnsiString AmountRefusal(const AnsiString& amount, const AnsiString& caption) {
  const AnsiString a = Trim(amount);
  char* end = nullptr;
  const double v = a.empty() ? 0 : std::strtod(a.c_str(), &end);
  // The empty test comes first because end is still null then. Text after the number, as in
  // "12abc", is refused, and !(v > 0) also catches NaN.
  if (a.empty() || end == a.c_str() || *end != '\0' || !(v > 0)) return caption + "必须大于零！";
  return "";
}

double RepoInterest(double amount, double rate, long days) {
  // The percent's division by 100 and the conversion to fen cancel out, so the rounded product is
  // whole fen and the last division gives yuan. For 1000000 at 2.5 over 7 days: 47945.2 rounds to
  // 47945 fen, or 479.45.
  return std::round(amount * rate * static_cast<double>(days) / 365.0) / 100.0;
}

namespace {

// The day number of a day in either form; false for no day.
bool DayOf(const AnsiString& day, long& n) {
  const AnsiString d = Trim(day);
  const bool dashed = d.size() == 10 && d[4] == '-' && d[7] == '-';
  return DayNumber(dashed ? d.substr(0, 4) + d.substr(5, 2) + d.substr(8, 2) : d, n);
}

}  // namespace

AnsiString DayAfter(const AnsiString& day, long days) {
  long n = 0;
  if (!DayOf(day, n)) return "";
  return Trim(day).size() == 10 ? figure::IsoDay(n + days) : figure::Day(n + days);
}

AnsiString TermEnd(const AnsiString& day, long days) {
  long n = 0;
  if (!DayOf(day, n)) return "";
  // The term counts calendar days, and only the day it lands on is adjusted to the market's
  // calendar.
  const long end = NextBusinessDay(n + days);
  return Trim(day).size() == 10 ? figure::IsoDay(end) : figure::Day(end);
}

bool SettlesOnBusinessDay(const AnsiString& day) {
  long n = 0;
  const AnsiString d = Trim(day);
  // The order matters: n is read only once DayOf has filled it, and a text that is no date passes
  // as true.
  return d.empty() || d == "19000101" || d == "1900-01-01" || !DayOf(d, n) || IsBusinessDay(n);
}

AnsiString BusinessDayRefusal(std::initializer_list<std::pair<const char*, AnsiString>> days) {
  for (const auto& [caption, day] : days)
    if (!SettlesOnBusinessDay(day)) return AnsiString(caption) + "不是交易日";
  return "";
}

long DaysBetween(const AnsiString& from, const AnsiString& to) {
  long a = 0, b = 0;
  // Negative when the second day comes first; 0 can mean the same day as well as an unreadable
  // one.
  return DayOf(from, a) && DayOf(to, b) ? b - a : 0;
}

AnsiString CompactDay(const AnsiString& day) {
  long n = 0;
  return DayOf(day, n) ? figure::Day(n) : AnsiString();
}

void FillTerms(Record& r, const TermColumns& c) {
  auto fill = [&](const char* column, const AnsiString& value) {
    if (r.Get(column).empty()) r[column] = value;
  };
  // Each fill reads back what the earlier ones stored, so the order must stay: maturity,
  // settlement day, days, interest, total. A value already in the record is kept and feeds the
  // later ones; a stated interest, for instance, goes into the total in place of the computed one.
  fill(c.maturity, TermEnd(r.Get(c.dealt), std::atol(r.Get(c.term).c_str())));
  fill(c.settles, r.Get(c.maturity));
  fill(c.days, std::to_string(DaysBetween(r.Get(c.dealt), r.Get(c.settles))));
  const double amount = std::atof(r.Get(c.amount).c_str());
  const double interest = RepoInterest(amount, std::atof(r.Get(c.rate).c_str()), std::atol(r.Get(c.days).c_str()));
  fill(c.interest, figure::Yuan(interest));
  fill(c.total, figure::Yuan(amount + std::atof(r.Get(c.interest).c_str())));
}

AnsiString MaturityStatus(const AnsiString& maturity, const std::string& today) {
  const AnsiString m = CompactDay(maturity);
  // Both sides are yyyymmdd, so text order is date order: with today "20240510", a maturity of
  // "2024-05-09" gives "Y". An unreadable maturity counts as not yet due.
  return m == today ? "D" : !m.empty() && m < today ? "Y" : "W";
}

void Mature(Exchange& server) {
  const std::string today = server.Clock().Today();
  for (const Book* book : {&AgreementRepo(), &TriParty()})
    server.WithTable(book->table, [&](Table* t) {
      if (!t || t->Column("MATURE_STATUS") < 0) return;
      const size_t status = static_cast<size_t>(t->Column("MATURE_STATUS"));
      for (auto& row : t->rows)
        if (IsOpen(*book, *t, row)) row[status] = MaturityStatus(t->Value(row, "MATURITY_DATE"), today);
    });
}

void WriteFigures(Record& r, const FigureColumns& f) {
  auto each = [&](const std::vector<std::string>& columns, const std::function<AnsiString(double)>& write) {
    for (const std::string& c : columns) {
      auto it = r.values.find(c);
      // An absent column is skipped, not created.
      if (it == r.values.end()) continue;
      const AnsiString v = Trim(it->second);
      char* end = nullptr;
      const double x = v.empty() ? 0 : std::strtod(v.c_str(), &end);
      // Only a value that parses to its end as a finite number is rewritten: a rate of "2.5"
      // becomes "2.500", while "2.5%" is left alone.
      if (!v.empty() && end && *end == '\0' && std::isfinite(x)) it->second = write(x);
    }
  };
  each(f.rates, [](double x) { return figure::Rate(x); });
  each(f.yuan, [](double x) { return figure::Yuan(x); });
  each(f.days, [](double x) { return figure::Volume(std::llround(x)); });
}

void Restate(BusinessState& state, const std::string& table, const std::vector<std::string>& columns,
             const std::function<std::optional<Record>(const Record& stated)>& make) {
  Table stated;
  bool present = false;
  state.server().WithTable(table, [&](Table* t) {
    if (!t) return;
    present = true;
    // The old rows leave together with their old columns, so RecordOf can still read them by their
    // own headings after the table has taken the new ones.
    stated = std::move(*t);
    t->columns = columns;
    // A moved-from table has unspecified contents, so the rows are cleared explicitly before the
    // rebuilt ones are added.
    t->rows.clear();
  });
  if (!present) state.server().SetTable(table, Join(columns, '~'));
  for (const auto& row : stated.rows)
    if (std::optional<Record> r = make(RecordOf(stated, row)))
      state.WithTable(table, [&](Table& t) { t.rows.push_back(RowOf(t, *r)); });
}

}  // namespace exsim::contracts
