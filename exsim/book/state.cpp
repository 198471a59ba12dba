/*
 * Keeps what an exchange's business needs while it runs: the day's deals and figures, the quote
 * boards, two-sided declarations and timed events, next to the scenario's tables held by the
 * server. The constructor either copies a day built before or builds it from the scenario, sending
 * its deals down the same path, AddDeal, that deals of the run take. Changes go into memory under
 * lock_ and out to tables and pushes once it is released, because lock_ is not recursive and
 * functions such as MarketInfo take it themselves. Deals and quotes meet in MarketInfo, which
 * turns figures and best prices into one pushed text. A thread of its own runs timed events,
 * automatic answers among them.
 */
#include "state.h"

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <mutex>

#include "exchange.h"
#include "figures.h"

namespace exsim {

// A column the record lacks reads as one shared empty text, so reading adds nothing to the map and
// the reference returned stays valid.
const AnsiString& Record::operator[](const std::string& column) const {
  static const AnsiString empty;
  auto it = values.find(column);
  return it == values.end() ? empty : it->second;
}

// Columns and cells are paired by position up to the shorter of the two, so a row with missing
// cells gives a record without those columns, which then read as empty.
Record RecordOf(const Table& table, const Row& row) {
  Record r;
  for (size_t i = 0; i < table.columns.size() && i < row.size(); ++i) r.values[table.columns[i]] = row[i];
  return r;
}

// The row is as wide as the table whatever the record holds: columns the record lacks become empty
// cells, and record values for columns the table lacks are left out. Callers may therefore fill
// more columns than a scenario's table has.
Row RowOf(const Table& table, const Record& record) {
  Row row(table.columns.size());
  for (size_t i = 0; i < table.columns.size(); ++i) row[i] = record[table.columns[i]];
  return row;
}

// A missing column still takes its place as an empty field, so the positions after it do not
// shift.
AnsiString RecordText(const Record& record, const std::vector<std::string>& columns) {
  std::vector<std::string> f;
  f.reserve(columns.size());
  for (const auto& c : columns) f.push_back(record[c]);
  return Join(f, '~');
}

namespace {
// Declared ahead because the constructor uses them, while their definitions stand with the helpers
// of the deals further down; the unnamed namespaces of one source file are one and the same.
DealKind KindNamed(const AnsiString& name);
std::string CompactDay(const std::string& text);
// One deal more in a security's day.
void CountDeal(BusinessState::DayFigures& day, double price, long long volume, double amount) {
  // The first deal sets open, high and low; without this the low would stay at its starting zero.
  // Deals at 101, 99 and 100 give open 101, high 101, low 99 and last 100.
  if (day.deals == 0) day.open = day.high = day.low = price;
  day.high = std::max(day.high, price);
  day.low = std::min(day.low, price);
  day.last = price;
  day.volume += volume;
  day.amount += amount;
  ++day.deals;
}
}  // namespace

// Order matters when the day is built: the history is priced before the day's deals are added,
// since AddDeal appends rows to marketdeals that are priced for their own settlement day, and the
// loop over the history would price them again for their deal date.
BusinessState::BusinessState(Exchange& server) : server_(server) {
  // The scenario's tables already hold the rows that building this day added, so going on below
  // would enter each deal twice. The price index is not part of the stated day and is made again
  // from the boards.
  if (const std::shared_ptr<const StatedDay>& stated = server.scenario().stated) {
    book_ = stated->book;
    day_ = stated->day;
    board_ = stated->board;
    IndexBoards();
    nextDeal_ = stated->nextDeal;
    // Tells KeepStatedDay that this state came from a stated day and need not be handed back.
    restated_ = true;
    return;
  }
  // the scenario's quotes on the boards (its firm and pending quote records, in order)
  for (const PushSource& src : server.scenario().pushes) {
    if (src.channel != 2006) continue;
    for (const AnsiString& record : src.records) {
      std::vector<std::string> f = Split(record, '~');
      // A record is the kind, a one-letter action and the 27 fields of a quote, 29 in all; other
      // shapes are passed over, since the boards read fields by fixed position.
      if (f.size() != 29 || (f[0] != "B" && f[0] != "I") || f[1].size() != 1) continue;
      BoardQuote q{f[0][0], std::vector<AnsiString>(f.begin() + 2, f.end())};
      // The records are replayed: "D" takes the quote off and any other letter puts it on or
      // replaces it, so the last record for a kind and order decides what stands.
      if (f[1] == "D")
        board_.erase({q.kind, q.Order()});
      else
        board_[{q.kind, q.Order()}] = q;
    }
  }
  IndexBoards();
  // the market's deals of earlier days (the history) priced as the exchange priced them that day,
  // settled the day they were dealt: the full price and the yield of their net price
  server.WithTable("marketdeals", [&](Table* t) {
    if (!t) return;
    for (Row& row : t->rows) {
      Record r = RecordOf(*t, row);
      const double net = std::atof(r.Get("NET_PRICE").c_str());
      // The deal's own date serves as the settlement day, so the accrued interest is that of the
      // day dealt.
      const Pricing p = PriceOf(r.Get("BOND_ID"), net, CompactDay(r.Get("DATE")));
      // Both columns keep a number even where there is nothing to price: "0" for a net price that
      // is not positive, and "0" for a yield the pricing could not give.
      r["FULL_PRICE"] = net > 0 ? p.fullPrice : AnsiString("0");
      r["YIELD"] = net > 0 && !p.yield.empty() ? p.yield : AnsiString("0");
      row = RowOf(*t, r);
    }
  });
  // the bond-custody trades priced as the exchange prices their bond on their settlement day: the
  // accrued interest, full price and yield of the net price, and the amounts of the volume
  // (thousands of face value): the interest in yuan, the net and full amounts and the face in
  // ten thousands
  server.WithTable("abstrades", [&](Table* t) {
    if (!t) return;
    for (Row& row : t->rows) {
      Record r = RecordOf(*t, row);
      const double net = std::atof(r.Get("ABSNETPRICE").c_str());
      const double volume = std::atof(r.Get("ABSCJNUMBER").c_str());
      // Written as a negation so that a price that is not a number is skipped too; the row then
      // stays as the scenario wrote it.
      if (!(net > 0)) continue;
      const Pricing p = PriceOf(r.Get("BONDID"), net, CompactDay(r.Get("ABSPAYDATE")));
      const double interest = std::atof(p.interest.c_str()), full = std::atof(p.fullPrice.c_str());
      r["ABSINTEREST"] = figure::Price(interest);
      r["ABSFULLPRICE"] = figure::Price(full);
      r["ABSDQYIELD"] = p.yield;
      // Prices are per hundred of face value and the volume counts thousands, ten hundreds each,
      // hence the factor 10. A volume of 5 at a net price of 99 is 99 * 5 * 10 = 4950 yuan, for a
      // face of 5 * 1000 = 5000.
      r["ABSINTERESTZE"] = figure::Yuan(interest * volume * 10.0);
      r["ABSJYAMOUNT"] = figure::TenThousands(net * volume * 10.0, 2);
      r["ABSQMAMOUNT"] = figure::TenThousands(volume * 1000.0, 2);
      r["ABSSETTLEAMOUNT"] = figure::TenThousands(full * volume * 10.0, 2);
      row = RowOf(*t, r);
    }
  });
  // the scenario's deals of the day in the book, in the order they were dealt, as deals of the
  // run are made: numbered and with every view of theirs; pushed to none (a login gets them
  // with the day's standing state)
  std::vector<ScenarioDeal> deals = server.scenario().deals;
  // Deals of the same time keep the scenario's order because the sort is stable. Times are
  // compared as text, which is their order in the day as long as they are written in one form.
  std::stable_sort(deals.begin(), deals.end(), [](const ScenarioDeal& a, const ScenarioDeal& b) { return a.time < b.time; });
  for (const ScenarioDeal& s : deals) {
    Deal d;
    d.number = s.number;
    d.time = s.time;
    d.code = s.code;
    d.buyer = s.buyer, d.buyTrader = s.buyTrader, d.buyAccount = s.buyAccount, d.buyUnit = s.buyUnit;
    d.seller = s.seller, d.sellTrader = s.sellTrader, d.sellAccount = s.sellAccount, d.sellUnit = s.sellUnit;
    d.price = s.price;
    d.volume = s.volume;
    d.kind = KindNamed(s.kind);
    d.place = s.place, d.speed = s.speed, d.settleMode = s.settleMode, d.priceType = s.priceType;
    // Quietly means without pushes; what the scenario leaves empty, such as the day, the
    // settlement day or a missing number, is filled in as for a live deal.
    AddDeal(d, true);
  }
}

// The timer thread works on the members, so it has to be joined before they go; destroying a
// std::thread that is still joinable would end the process.
BusinessState::~BusinessState() { Stop(); }

// Hands the built day to the scenario cache so that a later exchange with the same move can copy
// it. It takes the state as it stands, so it belongs before the run's own deals and quotes, which
// would otherwise turn up in the next exchange's opening state. A scenario without a move number
// has no cache entry to attach to.
void BusinessState::KeepStatedDay() const {
  const Scenario& scenario = server_.scenario();
  if (restated_ || scenario.movedId == 0) return;
  auto day = std::make_shared<StatedDay>();
  day->tables = scenario.tables;
  {
    std::lock_guard<std::mutex> g(lock_);
    day->book = book_;
    day->day = day_;
    day->board = board_;
    day->nextDeal = nextDeal_;
  }
  // The namespace is written out because the bare name would find this member function instead of
  // the cache's function.
  exsim::KeepStatedDay(scenario.movedId, std::move(day));
}

const ScenarioClock& BusinessState::Clock() const { return server_.Clock(); }

// ---- Reference data.

const Trader* BusinessState::TraderById(const AnsiString& id) const {
  // Only the id asked for is trimmed. The pointer returned leads into the scenario's own list, so
  // it holds as long as that list is not changed, and it is null for an unknown id.
  const AnsiString key = Trim(id);
  for (const Trader& t : server_.scenario().traders)
    if (t.id == key) return &t;
  return nullptr;
}

const Trader* BusinessState::TraderByUser(const AnsiString& user) const { return server_.scenario().FindTrader(user); }

std::vector<const Trader*> BusinessState::TradersOf(const AnsiString& participant) const {
  std::vector<const Trader*> out;
  for (const Trader& t : server_.scenario().traders)
    if (t.participant == participant) out.push_back(&t);
  return out;
}

const Participant* BusinessState::FindParticipant(const AnsiString& id) const {
  return server_.scenario().FindParticipant(Trim(id));
}

AnsiString BusinessState::ParticipantName(const AnsiString& id) const {
  const Participant* p = FindParticipant(id);
  return p ? p->name : AnsiString();
}

const std::vector<AnsiString>* BusinessState::Security(const AnsiString& code) const {
  const AnsiString key = Trim(code);
  // A blank code is answered here, so that it cannot match a security whose code is empty.
  if (key.empty()) return nullptr;
  for (const auto& sec : server_.scenario().securities)
    if (!sec.empty() && sec[0] == key) return &sec;
  return nullptr;
}

AnsiString BusinessState::SecurityName(const AnsiString& code) const {
  const std::vector<AnsiString>* sec = Security(code);
  return sec && sec->size() > 1 ? (*sec)[1] : AnsiString();
}

AnsiString BusinessState::SettlementDays() const { return Clock().DayIso(0) + "~" + Clock().DayIso(1); }

// Accounts assigned during the run replace the scenario's as a whole, even when the assigned list
// is empty. The list is returned as a copy because the lock ends with the call.
std::vector<std::pair<AnsiString, AnsiString>> BusinessState::AccountsOf(const Trader& trader) const {
  std::lock_guard<std::mutex> g(accountsLock_);
  const auto it = assignedAccounts_.find(trader.id);
  return it == assignedAccounts_.end() ? trader.accounts : it->second;
}

void BusinessState::AssignAccounts(const AnsiString& traderId, std::vector<std::pair<AnsiString, AnsiString>> accounts) {
  std::lock_guard<std::mutex> g(accountsLock_);
  assignedAccounts_[traderId] = std::move(accounts);
}

// Once the table defaultaccounts exists it alone decides: a trader without a row there has no
// default, whatever the scenario says, and of several rows for a trader the last one counts.
// Without the table the scenario's default stands.
AnsiString BusinessState::SetDefaultAccountOf(const Trader& trader) const {
  AnsiString chosen = trader.defaultAccount;
  server_.ReadTable("defaultaccounts", [&](const Table* t) {
    if (!t) return;
    chosen.clear();
    for (const auto& row : t->rows)
      if (Trim(t->Value(row, "TRADER")) == trader.id) chosen = Trim(t->Value(row, "ACCOUNT"));
  });
  return chosen;
}

// A chosen account counts only while it is among the trader's accounts; otherwise the first
// account stands in, and a trader with none gets a pair of empty texts.
std::pair<AnsiString, AnsiString> BusinessState::DefaultAccountOf(const Trader& trader) const {
  const AnsiString chosen = SetDefaultAccountOf(trader);
  const auto accounts = AccountsOf(trader);
  for (const auto& a : accounts)
    if (a.first == chosen) return a;
  return accounts.empty() ? std::pair<AnsiString, AnsiString>() : accounts.front();
}

bool BusinessState::AnyAccount(const Trader& trader,
                               const std::function<bool(const std::pair<AnsiString, AnsiString>&)>& is) const {
  // The test runs on a copy, after accountsLock_ is released, so it may itself ask for accounts.
  const auto accounts = AccountsOf(trader);
  return std::any_of(accounts.begin(), accounts.end(), is);
}

// An empty unit stands for no condition on the unit: the account alone then decides.
bool BusinessState::OwnAccount(const Trader& trader, const AnsiString& account, const AnsiString& unit) const {
  return AnyAccount(trader, [&](const auto& a) { return a.first == account && (unit.empty() || a.second == unit); });
}

// ---- Tables and numbers.

void BusinessState::WithTable(const std::string& name, const std::function<void(Table&)>& fn) {
  // The server passes null for a table that does not exist. Here that becomes an exception, so the
  // callback can take a reference; code that should put up with a missing table calls the server
  // directly.
  server_.WithTable(name, [&](Table* t) {
    if (!t) throw std::runtime_error("no table " + name);
    fn(*t);
  });
}

// Gives one more than the highest number in the column, but no less than floor. With rows 5, 9 and
// 7 and a floor of 1 the answer is 10; with a floor of 100 it is 100. The number is not reserved,
// so a caller has to add its row within the same table access, as Add and Declare do.
long long BusinessState::NextNumber(const Table& table, const std::string& column, long long floor) {
  const int at = table.Column(column);
  if (at < 0) return floor;
  const auto number = [&](size_t row) { return std::atoll(table.rows[row][static_cast<size_t>(at)].c_str()); };
  // the rows read before are read again only when they may have changed: fewer rows, or the
  // highest's row or the last row no longer holding its number (a table is also read under a
  // shared lock: the note is kept under a lock of its own)
  static std::mutex noting;
  std::lock_guard<std::mutex> g(noting);
  Table::Numbered& n = table.numbered;
  const size_t rows = table.rows.size();
  // The test for noted rows comes before any of them is read, as with none noted there is no last
  // row to look at. A note made for another column is dropped as well, since a table keeps only
  // one.
  if (n.column != at || n.rows > rows || (n.rows > 0 && (number(n.at) != n.highest || number(n.rows - 1) != n.last)))
    n = Table::Numbered{at};
  // Goes on from the rows already noted, so each row appended costs one read. The first row is
  // taken as the highest whatever its number, which keeps columns of zeros or negative numbers
  // right.
  for (; n.rows < rows; ++n.rows)
    if (const long long v = number(n.rows); n.rows == 0 || v > n.highest) {
      n.highest = v;
      n.at = n.rows;
    }
  // Remembers the last row's number, which the next call compares to notice rows that were
  // replaced.
  if (rows > 0) n.last = number(rows - 1);
  return rows == 0 ? floor : std::max(floor, n.highest + 1);
}

// The number is drawn and the row appended in one table access, so that no other row comes between
// them. The record returned carries the new number and also keeps values the table has no column
// for.
Record BusinessState::Add(const std::string& table, Record record, const std::string& numberColumn, long long floor) {
  WithTable(table, [&](Table& t) {
    if (!numberColumn.empty()) record[numberColumn] = std::to_string(NextNumber(t, numberColumn, floor));
    t.rows.push_back(RowOf(t, record));
  });
  return record;
}

// ---- Pushes.

void BusinessState::ToTrader(const AnsiString& traderId, int channel, const AnsiString& payload) {
  // Pushes are addressed by the login user, not by the trader's id; an unknown trader gets nothing
  // and the caller is not told.
  if (const Trader* t = TraderById(traderId)) server_.Push(channel, payload, t->user);
}

void BusinessState::ToFirm(const AnsiString& participant, int channel, const AnsiString& payload) {
  // One push for each trader of the firm. The participant is compared as given, without trimming.
  for (const Trader* t : TradersOf(participant)) server_.Push(channel, payload, t->user);
}

void BusinessState::ToAll(int channel, const AnsiString& payload) { server_.Push(channel, payload); }

// ---- Two-sided declarations.

void BusinessState::AddFamily(DeclarationFamily family) {
  std::lock_guard<std::mutex> g(lock_);
  // Copied before the family is moved from: an assignment evaluates its right side first, so using
  // family.name as the key below would read a name already moved away.
  const std::string name = family.name;
  // Callers hold a family by shared pointer and use it after lock_ is released; registering the
  // same name again therefore does not pull the old one from under them.
  families_[name] = std::make_shared<const DeclarationFamily>(std::move(family));
}

std::shared_ptr<const DeclarationFamily> BusinessState::Family(const std::string& name) const {
  std::lock_guard<std::mutex> g(lock_);
  auto it = families_.find(name);
  return it == families_.end() ? nullptr : it->second;
}

// The "A" form puts a declaration into the answering side's list; the matching "D" form, which
// carries only the key, is built where a declaration is answered or withdrawn. The family must
// have an inboxRecord function, as calling an empty one throws.
AnsiString BusinessState::InboxPush(const DeclarationFamily& family, const Record& declaration) {
  return std::string(1, family.inbox) + "~A~" + family.inboxRecord(*this, declaration);
}

namespace {

// Pushes a family's inbox record, or its removal, to the answering side.
void ToAnswerer(BusinessState& state, const DeclarationFamily& f, const Record& d, const AnsiString& payload) {
  // Answer and Withdraw build their payload without looking whether the family has an inbox, and
  // rely on this check.
  if (!f.inbox) return;
  if (f.firmWide) {
    const Trader* answerer = state.TraderById(d.Get(f.answerer));
    if (answerer) state.ToFirm(answerer->participant, f.channel, payload);
  } else {
    state.ToTrader(d.Get(f.answerer), f.channel, payload);
  }
}

}  // namespace

// The loop does not stop at the first match, so of several rows with the same key the last is
// returned. A missing family, key column or row gives nothing, while a missing table throws.
std::optional<Record> BusinessState::Find(const std::string& name, const AnsiString& key) {
  const auto f = Family(name);
  if (!f) return std::nullopt;
  std::optional<Record> found;
  WithTable(f->table, [&](Table& t) {
    const int at = t.Column(f->Key());
    if (at < 0) return;
    for (const Row& row : t.rows)
      if (Trim(row[static_cast<size_t>(at)]) == Trim(key)) found = RecordOf(t, row);
  });
  return found;
}

// Stores a new waiting declaration and then tells the answering side. The status is set here
// whatever the caller passed, since Answer and Withdraw act only on waiting rows.
Record BusinessState::Declare(const std::string& name, Record values) {
  const auto f = Family(name);
  if (!f) throw std::invalid_argument("no declaration family " + name);
  values[f->status] = status::Waiting;
  WithTable(f->table, [&](Table& t) {
    values[f->number] = std::to_string(NextNumber(t, f->number, f->firstNumber));
    // A family may have a key column besides its number; it gets a number from its own column's
    // sequence, and only when the caller gave none.
    if (!f->key.empty() && values[f->key].empty()) values[f->key] = std::to_string(NextNumber(t, f->key, f->firstNumber));
    t.rows.push_back(RowOf(t, values));
    // Read back from the stored row, so that Announce and the caller see the declaration as the
    // table holds it, without values the table has no column for.
    values = RecordOf(t, t.rows.back());
  });
  // Comes after the table access has ended, since the family's inboxRecord function is given the
  // whole state and may want to read tables.
  Announce(name, values);
  return values;
}

// Does two independent things: pushes the inbox record and, for an answerer that Answers accepts,
// plans an automatic answer. A family without an inbox can still be answered automatically.
void BusinessState::Announce(const std::string& name, const Record& d) {
  const auto f = Family(name);
  if (!f) return;
  if (f->inbox && f->inboxRecord) ToAnswerer(*this, *f, d, InboxPush(*f, d));
  const Trader* answerer = TraderById(d.Get(f->answerer));
  if (answerer && Answers(*answerer)) AnswerLater(name, d.Get(f->Key()), answerer->id);
}

// Returns an empty text on success and otherwise the message to show. The row is checked and
// changed in one table access, so of two answers to one declaration, say the automatic one and a
// trader's own, only the first finds it waiting.
AnsiString BusinessState::Answer(const std::string& name, const AnsiString& key, const Trader& answering, bool confirm,
                                 const Record& values) {
  const auto f = Family(name);
  if (!f) return "申报不存在";
  AnsiString failure = "申报不存在";
  Record answered;
  WithTable(f->table, [&](Table& t) {
    const int keyAt = t.Column(f->Key()), statusAt = t.Column(f->status), answererAt = t.Column(f->answerer);
    if (keyAt < 0 || statusAt < 0 || answererAt < 0) return;
    for (Row& row : t.rows) {
      if (Trim(row[keyAt]) != Trim(key)) continue;
      const Trader* addressed = TraderById(row[answererAt]);
      // In a firm-wide family a colleague of the addressed trader may answer as well. A row for
      // somebody else is skipped, so the answer is the same as for a key that does not exist.
      const bool mine = addressed && (f->firmWide ? addressed->participant == answering.participant
                                                      : addressed->id == answering.id);
      if (!mine) continue;
      if (Trim(row[statusAt]) != status::Waiting) {
        failure = "申报状态不允许此操作";
        return;
      }
      for (const auto& [column, value] : values.values)
        if (int at = t.Column(column); at >= 0) row[static_cast<size_t>(at)] = value;
      // Written after the passed values, so that a value for the status column cannot override the
      // outcome in the row.
      row[statusAt] = confirm ? status::Confirmed : status::Rejected;
      answered = RecordOf(t, row);
      // Puts back the values the table has no column for, which the family's concluded function
      // may still need.
      for (const auto& [column, value] : values.values) answered[column] = value;
      failure.clear();
      return;
    }
  });
  if (!failure.empty()) return failure;
  // Sent for a rejection as well as for a confirmation, as either way the declaration is no longer
  // waiting. In a firm-wide family it clears the entry for the whole firm.
  ToAnswerer(*this, *f, answered, std::string(1, f->inbox) + "~D~" + answered.Get(f->Key()));
  // Runs with no table access and no lock held, so it can go on to book a deal or write other
  // tables. A rejected declaration does not get here.
  if (confirm && f->concluded) f->concluded(*this, answered, answering);
  return "";
}

// The declaring side's counterpart of Answer: it looks a row up by its number, not by its key, and
// checks the declarer instead of the answerer.
AnsiString BusinessState::Withdraw(const std::string& name, const AnsiString& number, const Trader& declarer) {
  const auto f = Family(name);
  if (!f) return "申报不存在";
  AnsiString failure = "申报不存在";
  Record withdrawn;
  WithTable(f->table, [&](Table& t) {
    const int numberAt = t.Column(f->number), statusAt = t.Column(f->status), declarerAt = t.Column(f->declarer);
    if (numberAt < 0 || statusAt < 0 || declarerAt < 0) return;
    for (Row& row : t.rows) {
      if (Trim(row[numberAt]) != Trim(number)) continue;
      const Trader* by = TraderById(row[declarerAt]);
      if (!by || (f->firmWide ? by->participant != declarer.participant : by->id != declarer.id)) continue;
      if (Trim(row[statusAt]) != status::Waiting) {
        // The refusal text belongs to the family, unlike the fixed one in Answer; it is given only
        // to the declaring side, as other traders' rows were skipped before.
        failure = f->withdrawRefusal;
        return;
      }
      row[statusAt] = status::Withdrawn;
      withdrawn = RecordOf(t, row);
      failure.clear();
      return;
    }
  });
  if (!failure.empty()) return failure;
  ToAnswerer(*this, *f, withdrawn, std::string(1, f->inbox) + "~D~" + withdrawn.Get(f->Key()));
  return "";
}

void BusinessState::PushWaiting(const Trader& trader) {
  // The families are copied out first because inboxRecord is called below with the whole state and
  // may need lock_.
  std::vector<std::shared_ptr<const DeclarationFamily>> families;
  {
    std::lock_guard<std::mutex> g(lock_);
    for (const auto& [name, f] : families_) families.push_back(f);
  }
  for (const auto& family : families) {
    const DeclarationFamily& f = *family;
    if (!f.inbox || !f.inboxRecord) continue;
    std::vector<Record> waiting;
    server_.ReadTable(f.table, [&](const Table* t) {
      if (!t) return;
      const int statusColumn = t->Column(f.status);
      for (const Row& row : t->rows) {
        // only a waiting declaration is read whole
        if (statusColumn < 0 || Trim(row[static_cast<size_t>(statusColumn)]) != status::Waiting) continue;
        Record d = RecordOf(*t, row);
        const Trader* addressed = TraderById(d.Get(f.answerer));
        if (!addressed) continue;
        if (f.firmWide ? addressed->participant == trader.participant : addressed->id == trader.id)
          waiting.push_back(std::move(d));
      }
    });
    // Pushed only after the table has been read, so that record building and pushing do not run
    // inside the table access.
    for (const Record& d : waiting) server_.Push(f.channel, InboxPush(f, d), trader.user);
  }
}

// ---- Deals.

namespace {
using figure::Price;
// A text of exactly n bytes: padded with blanks (on the left when right-aligned), cut when
// longer, never inside a double-byte character.
AnsiString Width(const AnsiString& text, size_t n, bool right = false) {
  // Steps over whole characters: a byte from 0x81 up starts a character of two bytes. Three such
  // characters, 6 bytes, cut to a width of 5 end at 4, and one blank fills the rest.
  size_t end = 0;
  while (end < text.size()) {
    const size_t next = end + (static_cast<unsigned char>(text[end]) >= 0x81 ? 2 : 1);
    if (next > n) break;
    end = next;
  }
  // A lead byte standing alone at the end of the text moves end one past it, hence the min. The
  // padding cannot go below zero, since end stops at n.
  const AnsiString kept = text.substr(0, std::min(end, text.size())), pad(n - kept.size(), ' ');
  if (right) return pad + kept;
  return kept + pad;
}
// Items are counted from 1, as in the comments on the security list, so n must not be 0. An
// unknown security or a short record reads as empty.
AnsiString SecurityItem(const std::vector<AnsiString>* sec, size_t n) {
  return sec && sec->size() >= n ? Trim((*sec)[n - 1]) : AnsiString();
}
// yyyymmdd of a date written yyyy-mm-dd or yyyymmdd; empty when it is neither.
std::string CompactDay(const std::string& text) {
  // Dashes are dropped wherever they stand; DayNumber then decides whether what is left is a date.
  std::string d;
  for (char ch : text)
    if (ch != '-') d += ch;
  long day = 0;
  return DayNumber(d, day) ? d : std::string();
}
// Products whose volume counts units, not thousands of face value: their sums are price times
// volume without the factor 10, and Schedule gives them no coupon terms.
bool Units(const AnsiString& product) { return product == "15" || product == "24"; }
// A yield as the views write it: empty where there is none.
AnsiString YieldText(const std::optional<double>& yield) { return yield ? figure::Yield(*yield) : AnsiString(); }
// The deal's kind as the scenario names it.
DealKind KindNamed(const AnsiString& name) {
  // A name that is none of these four, an empty one included, makes an agreement deal.
  if (name == "firm") return DealKind::FirmQuote;
  if (name == "click") return DealKind::AnonymousClick;
  if (name == "pending") return DealKind::PendingQuote;
  if (name == "rfq") return DealKind::Rfq;
  return DealKind::Agreement;
}
}  // namespace

// The code of a deal's kind in market-wide records. It is a different set from OwnKindCode: "5" is
// a firm quote here but a request for quote there, so the two must not be exchanged.
AnsiString MarketKindCode(DealKind kind) {
  switch (kind) {
    case DealKind::FirmQuote: return "5";
    case DealKind::AnonymousClick: return "1";
    case DealKind::PendingQuote: return "6";
    case DealKind::Rfq: return "3";
    case DealKind::Agreement: break;
  }
  return "4";
}

// The code used in a firm's own deal records and in the deal tables; only the agreement's "4" is
// the same as in the market's set.
AnsiString OwnKindCode(DealKind kind) {
  switch (kind) {
    case DealKind::FirmQuote: return "1";
    case DealKind::AnonymousClick: return "2";
    case DealKind::PendingQuote: return "3";
    case DealKind::Rfq: return "5";
    case DealKind::Agreement: break;
  }
  return "4";
}

// In yuan: 20 thousand of face value at 99.5 is 99.5 * 20 * 10 = 19900, while 20 units at 99.5 are
// 1990.
double Deal::NetSum() const { return price * static_cast<double>(volume) * (Units(product) ? 1.0 : 10.0); }

double Deal::FullSum() const { return fullPrice * static_cast<double>(volume) * (Units(product) ? 1.0 : 10.0); }

// Without a yield only the full price is filled in, and interest and yield stay empty texts.
// Callers test for that or read the empty interest as 0.
Pricing PriceSecurity(const CouponSchedule& c, double net, const std::string& settleDay) {
  long settle = 0;
  DayNumber(settleDay, settle);
  const Priced priced = PriceAt(c, net, settle);
  Pricing p;
  p.fullPrice = Price(priced.full);
  if (!priced.yield) return p;
  p.interest = Price(priced.interest);
  p.yield = figure::Yield(*priced.yield);
  return p;
}

// Puts together maturity and coupon from the security list with value date and frequency from the
// coupon terms. An unknown security or one counted in units gets an empty schedule, so PriceAt is
// still called, just without terms.
CouponSchedule BusinessState::Schedule(const AnsiString& code) const {
  CouponSchedule c;
  const std::vector<AnsiString>* sec = Security(code);
  if (!sec || Units(SecurityItem(sec, 3))) return c;
  c.coupon = std::atof(SecurityItem(sec, 7).c_str());
  DayNumber(CompactDay(SecurityItem(sec, 6)), c.maturity);
  const auto& terms = server_.scenario().coupons;
  if (auto it = terms.find(Trim(code)); it != terms.end()) {
    DayNumber(CompactDay(it->second.valueDate), c.valueDay);
    c.frequency = it->second.frequency;
  }
  // Any other frequency, also that of a security without coupon terms, is treated as one payment a
  // year; a 3, for example, becomes 1.
  if (c.frequency != 1 && c.frequency != 2 && c.frequency != 4 && c.frequency != 12) c.frequency = 1;
  return c;
}

// Remembers pricings by everything that goes into them. The code is not part of the key, so bonds
// with equal terms share an entry and changed terms simply lead to a new one.
Pricing BusinessState::PriceOf(const AnsiString& code, double net, const std::string& settleDay) const {
  const CouponSchedule schedule = Schedule(code);
  // NaN is neither less than nor equal to any number and would upset the lookup of the key, so
  // such prices are computed without the store.
  if (!std::isfinite(net) || !std::isfinite(schedule.coupon)) return PriceSecurity(schedule, net, settleDay);
  auto key = std::make_tuple(schedule.valueDay, schedule.maturity, schedule.coupon, schedule.frequency, net, settleDay);
  std::lock_guard<std::mutex> g(pricedLock_);
  if (auto it = priced_.find(key); it != priced_.end()) return it->second;
  // Bounds the memory by dropping the store whole. This costs only time, as each entry can be
  // computed again and callers hold copies.
  if (priced_.size() >= 10000) priced_.clear();  // a live market's prices keep moving
  return priced_.emplace(std::move(key), PriceSecurity(schedule, net, settleDay)).first->second;
}

// Fills in what the deal leaves open and keeps what it states, except product, interest, full
// price and yield, which are set anew. The order counts: the speed decides the settlement day, and
// the settlement day the price figures.
void BusinessState::Complete(Deal& d) {
  const std::string now = Clock().Now14();
  // The clock's text is yyyymmddhhmmss, so the first 8 characters are the day and the next 6 the
  // time. A day of 0 means not set yet, which AddStatement also goes by.
  if (!d.day) DayNumber(now.substr(0, 8), d.day);
  if (d.time.empty()) d.time = now.substr(8, 6);
  const std::vector<AnsiString>* sec = Security(d.code);
  d.product = SecurityItem(sec, 3);
  // a settlement place, never the choice "3" (均可) a quote may offer: then the security's own
  if (Trim(d.place).empty() || Trim(d.place) == "3")
    d.place = SecurityItem(sec, 11).empty() || SecurityItem(sec, 11) == "3" ? AnsiString("1") : SecurityItem(sec, 11);
  d.place = Trim(d.place);
  d.speed = Trim(d.speed);
  if (d.speed.empty()) d.speed = "0";
  // Speed "1" settles on the next business day and any other speed on the current one.
  if (!d.settleDay) d.settleDay = Clock().BusinessDay(d.speed == "1" ? 1 : 0);
  if (d.priceType.empty()) d.priceType = SecurityItem(sec, 12).empty() ? AnsiString("1") : SecurityItem(sec, 12);
  // the settlement mode (code table PAIR_SETTLEMODE: "1" net, "2" gross, RTGS): as dealt, else
  // the security's settlement type (item 17, "Y" gross)
  d.settleMode = Trim(d.settleMode);
  if (d.settleMode.empty()) d.settleMode = SecurityItem(sec, 17) == "Y" ? "2" : "1";
  // Looks the account up among the trader's present accounts, including those assigned during the
  // run; an unknown trader or account leaves the unit empty.
  auto unitOf = [&](const AnsiString& traderId, const AnsiString& account) {
    if (const Trader* t = TraderById(traderId))
      for (const auto& [a, u] : AccountsOf(*t))
        if (a == account) return u;
    return AnsiString();
  };
  if (d.buyUnit.empty()) d.buyUnit = unitOf(d.buyTrader, d.buyAccount);
  if (d.sellUnit.empty()) d.sellUnit = unitOf(d.sellTrader, d.sellAccount);
  // the net price as dealt; accrued interest, full price and yield always from the security's
  // coupon schedule on the settlement day, whatever the deal was made from
  const Priced p = d.price > 0 ? PriceAt(Schedule(d.code), d.price, d.settleDay) : Priced{};
  d.interest = p.interest;
  d.fullPrice = p.full;
  d.yield = p.yield;
}

// The previous close's yield is for settlement today, while the deal's own is for its settlement
// day, so equal prices can show different yields.
AnsiString BusinessState::MarketDealRecord(const Deal& d, const AnsiString& name) const {
  // time~code~name~net~full~yield~volume~amount~number~previous close~its yield~interest~kind~
  // place
  const double close = PreviousClose(d.code);
  return Join({d.time, d.code, name, Price(d.price), Price(d.fullPrice), YieldText(d.yield), figure::Volume(d.volume),
               figure::TenThousands(d.NetSum()), d.number, Price(close), CloseYieldText(d.code, close),
               Price(d.interest), MarketKindCode(d.kind), d.place},
              '~');
}

// Each market deal record asks for this yield, so it is kept for one business day by code and
// close. Pricing runs outside the lock; two threads may work out the same value, which does no
// harm.
AnsiString BusinessState::CloseYieldText(const AnsiString& code, double close) const {
  const long day = Clock().BusinessDay(0);
  {
    std::lock_guard<std::mutex> g(closeYieldsLock_);
    if (closeYieldsDay_ != day) closeYields_.clear(), closeYieldsDay_ = day;
    if (auto it = closeYields_.find({code, close}); it != closeYields_.end()) return it->second;
  }
  const AnsiString text = YieldText(PriceAt(Schedule(code), close, day).yield);
  std::lock_guard<std::mutex> g(closeYieldsLock_);
  // Stored only if the store is still for the day priced; another thread may have begun a new day
  // meanwhile.
  if (closeYieldsDay_ == day) closeYields_[{code, close}] = text;
  return text;
}

AnsiString BusinessState::OwnDealRecord(const Deal& d, const AnsiString& name, bool buying) {
  // time~code~side~net~volume~name~counterparty~full~yield~interest~amount~kind~number~place
  return Join({d.time, d.code, buying ? "B" : "S", Price(d.price), figure::Volume(d.volume), name,
               buying ? d.seller : d.buyer, Price(d.fullPrice), YieldText(d.yield), Price(d.interest),
               figure::TenThousands(d.NetSum()), OwnKindCode(d.kind), d.number, d.place},
              '~');
}

namespace {
// A row of a table in its columns from a record (a table the scenario lacks takes none).
void AddRow(Exchange& server, const std::string& table, const Record& r) {
  server.WithTable(table, [&](Table* t) {
    if (t) t->rows.push_back(RowOf(*t, r));
  });
}
}  // namespace

// Writes one row for each side, and two for an agreement. The deal is taken by value, so
// completing it here does not change the caller's; deals from AddDeal arrive completed, others are
// recognised by their day of 0.
void BusinessState::AddStatement(Deal d) {
  if (!d.day) Complete(d);
  const std::vector<AnsiString>* sec = Security(d.code);
  auto item = [&](size_t n) { return SecurityItem(sec, n); };
  // a deal without a net price (a repo's leg) carries neither price nor yield
  const bool priced = d.price > 0;
  auto statement = [&](bool buying) {
    Record r;
    r["DATE"] = figure::Day(d.day);
    r["DAY"] = figure::Day(d.day);
    r["BOND_ID"] = d.code;
    r["BOND_NAME"] = item(2);
    r["ACCOUNT"] = buying ? d.buyAccount : d.sellAccount;
    r["DIRECTION"] = buying ? "B" : "S";
    r["RIVAL"] = buying ? d.seller : d.buyer;
    r["PRICE"] = priced ? Price(d.price) : AnsiString();
    r["PROFITRATIO"] = priced ? YieldText(d.yield) : AnsiString();
    r["VOL_DEAL"] = figure::Volume(d.volume);
    r["TRADER"] = buying ? d.buyTrader : d.sellTrader;
    r["ABSBONDID"] = item(9);
    r["ABSBONDNAME"] = item(10);
    r["ABSTGPLACE"] = d.place;
    r["ABSSPEED"] = d.speed;
    r["ABSPRICE"] = d.priceType;
    r["ABSSETTLEDATE"] = figure::Day(d.settleDay);
    r["BOND_TYPE"] = item(4);
    r["CP_TYPE"] = "1";
    r["PARTICIPANT"] = buying ? d.buyer : d.seller;
    r["NO_DEAL"] = d.number;
    AddRow(server_, "stmtdeals", r);
    // an agreement trade is also in the own agreement trades' statement: the counterparty by
    // its account
    if (d.kind != DealKind::Agreement) return;
    // The same record is used again with only RIVAL changed, so this has to follow the first
    // AddRow, which stored the counterparty firm.
    r["RIVAL"] = buying ? d.sellAccount : d.buyAccount;
    AddRow(server_, "stmtcurb", r);
  };
  statement(true);
  statement(false);
}

// Gives a copy of the whole book, so that the caller can walk it while new deals are added.
std::vector<Deal> BusinessState::Deals() const {
  std::lock_guard<std::mutex> g(lock_);
  return book_;
}

std::optional<Deal> BusinessState::DealOf(const AnsiString& number) const {
  std::lock_guard<std::mutex> g(lock_);
  for (const Deal& d : book_)
    if (Trim(d.number) == Trim(number)) return d;
  return std::nullopt;
}

// A security without deals gives zeros with deals at 0, so test deals before reading a price.
BusinessState::DayFigures BusinessState::DayOf(const AnsiString& code) const {
  std::lock_guard<std::mutex> g(lock_);
  auto it = day_.find(code);
  return it == day_.end() ? DayFigures() : it->second;
}

// The one way a deal enters the state: it is completed, numbered, counted and booked, and then
// written to each table that shows deals. lock_ covers only the memory part, because MarketInfo at
// the end takes it again. Quietly leaves out the pushes but none of the rows. Returns the deal's
// number.
AnsiString BusinessState::AddDeal(Deal d, bool quietly) {
  Complete(d);
  long today = 0;
  DayNumber(Clock().Today(), today);
  {
    std::lock_guard<std::mutex> g(lock_);
    // Numbers are drawn only for deals that bring none, so a scenario's numbered deal does not
    // move the counter.
    if (d.number.empty()) d.number = std::to_string(++nextDeal_);
    // Deals of another day or made outside the market are booked but leave the day's prices and
    // volume alone.
    if (d.day == today && !d.outsideMarket) CountDeal(day_[d.code], d.price, d.volume, d.NetSum());
    book_.push_back(d);
  }
  const std::vector<AnsiString>* sec = Security(d.code);
  auto item = [&](size_t n) { return SecurityItem(sec, n); };
  const AnsiString name = item(2);
  const AnsiString vol = figure::Volume(d.volume), netSum = figure::TenThousands(d.NetSum());
  const AnsiString date = figure::Day(d.day), time = figure::Clock(d.time), settles = figure::Day(d.settleDay);
  if (!quietly) {
    if (!d.outsideMarket) ToAll(2002, MarketDealRecord(d, name));
    // Both firms get their own view, with side and counterparty turned round. A firm on both sides
    // of a deal gets both records.
    ToFirm(d.buyer, 2004, OwnDealRecord(d, name, true));
    ToFirm(d.seller, 2004, OwnDealRecord(d, name, false));
  }
  AddStatement(d);
  // every deal carries its settlement place, speed and date, whatever the place
  auto side = [&](bool buying, Record& r) {
    r["DEAL_DATE"] = date;
    r["DEAL_TIME"] = time;
    r["BOND_ID"] = d.code;
    r["BOND_NAME"] = name;
    r["ACCOUNTID"] = buying ? d.buyAccount : d.sellAccount;
    r["DIR"] = buying ? "B" : "S";
    r["DEAL_PRICE"] = Price(d.price);
    r["DEAL_FULLPRICE"] = Price(d.fullPrice);
    r["PROFITRATIO"] = YieldText(d.yield);
    r["INTEREST"] = Price(d.interest);
    r["DEAL_VOL"] = vol;
    r["DEAL_SUM"] = netSum;
    r["PRODUCT_TYPE"] = d.product;
    r["BOND_TYPE"] = item(4);
    r["QUOTE_TYPE"] = OwnKindCode(d.kind);
    r["ABSBONDID"] = item(9);
    r["ABSBONDNAME"] = item(10);
    r["ABSTGPLACE"] = d.place;
    r["ABSSPEED"] = d.speed;
    r["ABSPRICE"] = d.priceType;
    r["ABSSETTLEDATE"] = settles;
    // Both order numbers go into each side's row, unlike the account and the participant, which
    // are the side's own.
    r["NO_BUY"] = d.buyOrder;
    r["NO_SELL"] = d.sellOrder;
    r["NO_DEAL"] = d.number;
    r["PARTICIPANT"] = buying ? d.buyer : d.seller;
    r["RIVALID"] = buying ? d.seller : d.buyer;
    r["RIVAL"] = ParticipantName(buying ? d.seller : d.buyer);
  };
  // the gross settlement of each side (the cash-bond settlement results), only for a deal
  // settled gross: settled on a settlement day that has come, else waiting for it
  if (d.settleMode == "2")
    for (const bool buying : {true, false}) {
      Record r;
      side(buying, r);
      // The trader's id here, while the deal detail rows below carry the name under TRADER and the
      // id under TRADERID.
      r["TRADER"] = buying ? d.buyTrader : d.sellTrader;
      // A deal at speed "1" made today has a later settlement day and so starts out waiting.
      const bool settled = d.settleDay <= today;
      r["RESULT"] = settled ? "成功" : "待交收";
      r["CAPTION"] = settled ? "交收成功" : "等待结算";
      AddRow(server_, "rtgsresults", r);
    }
  // the deal detail query's row of each side (the traders' and the accounts' names)
  auto accountName = [&](const AnsiString& account) {
    // An account without a row keeps an empty name; of several rows the last one counts.
    AnsiString n;
    server_.WithTable("accountnames", [&](Table* t) {
      if (!t) return;
      for (const Row& row : t->rows)
        if (Trim(t->Value(row, "ACCOUNTID")) == Trim(account)) n = t->Value(row, "NAME");
    });
    return n;
  };
  for (const bool buying : {true, false}) {
    Record r;
    side(buying, r);
    const Trader* t = TraderById(buying ? d.buyTrader : d.sellTrader);
    r["TRADER"] = t ? t->name : AnsiString();
    r["TRADERID"] = buying ? d.buyTrader : d.sellTrader;
    r["B_NAME"] = accountName(d.buyAccount);
    r["S_NAME"] = accountName(d.sellAccount);
    r["SETTLEMODE"] = d.settleMode;
    AddRow(server_, "dealdetails", r);
  }
  if (d.kind == DealKind::Agreement) AddAgreementTrade(*this, d, d.buyMemo, d.sellMemo);
  if (d.outsideMarket) return d.number;  // no transfer record, no market deal
  // the day's transfer record of each side: 188 bytes, the deletion flag and the fixed-width
  // fields (texts left-aligned, numbers right-aligned); face value in hundreds of yuan (a
  // fund's: its units), sums in yuan
  for (const bool buying : {true, false}) {
    // In hundreds of yuan: a volume of 20 thousand gives 200. Units are written as they are.
    const double face = static_cast<double>(d.volume) * (Units(d.product) ? 1.0 : 10.0);
    // A side without an order of its own shows the deal's number there, so the field is not left
    // blank.
    const AnsiString order = buying ? d.buyOrder : d.sellOrder;
    // The widths have to add up to 188: 1 for the flag, 100 for the texts up to the side letter
    // and 87 for the numbers with the closing "1". The date is followed directly by two times,
    // which makes the 20-digit day and times that the scenario's date kinds can read, so these
    // fields must stay together.
    AnsiString r = " ";
    r += Width(d.number, 10) + Width(order.empty() ? d.number : order, 10) + Width(date, 8) + Width(d.time, 6) +
         Width(d.time, 6) + Width(buying ? d.buyTrader : d.sellTrader, 6) + Width("01", 2) +
         Width(buying ? d.buyAccount : d.sellAccount, 10) + Width(buying ? d.buyUnit : d.sellUnit, 5) +
         Width(d.code, 6) + Width(name, 30) + (buying ? "B" : "S");
    r += Width(Price(d.price, 3), 10, true) + Width(vol, 10, true) + Width(Price(d.interest, 8), 12, true) +
         Width(Price(d.fullPrice, 3), 10, true) + Width(figure::Fixed(face, 0), 10, true) +
         Width(figure::Yuan(d.NetSum()), 12, true) + Width(figure::Yuan(d.FullSum()), 12, true) +
         Width(YieldText(d.yield), 10, true) + "1";
    Record rec;
    rec["PARTICIPANT"] = buying ? d.buyer : d.seller;
    rec["RECORD"] = r;
    AddRow(server_, "transfers", rec);
  }
  // the market's deals of the security that day (the charts' download of a day)
  Record m;
  m["DATE"] = figure::IsoDay(d.day);
  m["TIME"] = time;
  m["BOND_ID"] = d.code;
  m["NET_PRICE"] = Price(d.price);
  m["FULL_PRICE"] = Price(d.fullPrice);
  m["YIELD"] = d.yield ? YieldText(d.yield) : AnsiString("0");  // the charts read a number
  m["VOLUME"] = vol;
  m["AMOUNT"] = netSum;
  m["TRADE_NO"] = d.number;
  AddRow(server_, "marketdeals", m);
  // Comes last and outside lock_; it reads the figures that already include this deal.
  if (!quietly) ToAll(2001, MarketInfo(d.code));
  return d.number;
}

AnsiString BusinessState::LastPrice(const AnsiString& code) const {
  std::lock_guard<std::mutex> g(lock_);
  auto it = day_.find(code);
  return it == day_.end() || it->second.deals == 0 ? AnsiString() : Price(it->second.last);
}

// The last day of each security in the history, with the table generation it was read at. The flag
// table tells a missing table from one whose generation happens to be 0. Once shared it is not
// changed, only replaced.
struct BusinessState::LastDays {
  unsigned long long generation = 0;
  bool table = false;
  struct Day {
    std::string date;  // yyyymmdd
    double close = 0, average = 0;
  };
  std::map<AnsiString, Day> byCode;
};

// Reads the history again only when the table's generation differs from the one kept. A reader
// holding an older copy keeps it alive through its shared pointer, and the first call builds one
// even without a table, so the result is not null.
std::shared_ptr<const BusinessState::LastDays> BusinessState::LastDaysNow() const {
  std::shared_ptr<const LastDays> kept;
  {
    std::lock_guard<std::mutex> g(lastDaysLock_);
    kept = lastDays_;
  }
  std::shared_ptr<const LastDays> made;
  server_.ReadTable("marketdays", [&](const Table* t) {
    if (kept && kept->table == (t != nullptr) && (!t || kept->generation == t->generation)) return;
    auto days = std::make_shared<LastDays>();
    days->table = t != nullptr;
    if (t) {
      days->generation = t->generation;
      const int code = t->Column("BOND_ID"), date = t->Column("DATE"), close = t->Column("CLOSE"),
                average = t->Column("AVG_PRICE");
      // A missing column or short row reads as empty and then as 0, which the callers replace by
      // their default price.
      auto value = [](const Row& row, int c) -> const AnsiString& {
        static const AnsiString none;
        return c < 0 || static_cast<size_t>(c) >= row.size() ? none : row[static_cast<size_t>(c)];
      };
      // the history, oldest first: a later row of the same day or after it stands
      for (const Row& row : t->rows) {
        const std::string day = CompactDay(value(row, date));
        LastDays::Day& d = days->byCode[Trim(value(row, code))];
        // Rows need not be in order: an older day does not replace a newer one, and of two rows
        // for the same day the later stands. An unreadable date is an empty text, less than any
        // date, so it gives way to a dated row.
        if (day < d.date) continue;
        d.date = day;
        d.close = std::atof(value(row, close).c_str());
        d.average = std::atof(value(row, average).c_str());
      }
    }
    made = days;
  });
  if (!made) return kept;
  std::lock_guard<std::mutex> g(lastDaysLock_);
  lastDays_ = made;
  return made;
}

// Without history, or with a close that is not positive, 100, the price at par, stands in, so
// callers have a price to compute a yield from.
double BusinessState::PreviousClose(const AnsiString& code) const {
  const auto days = LastDaysNow();
  const auto it = days->byCode.find(code);
  const double close = it == days->byCode.end() ? 0 : it->second.close;
  return close > 0 ? close : 100.0;
}

double BusinessState::PreviousAverage(const AnsiString& code) const {
  const auto days = LastDaysNow();
  const auto it = days->byCode.find(code);
  const double average = it == days->byCode.end() ? 0 : it->second.average;
  return average > 0 ? average : 100.0;
}

// Decides whether a prepared text may be used again, so whatever MarketInfo puts into its text,
// apart from the time, has to be compared here; a value left out would let an outdated text go
// out.
bool BusinessState::PreparedInfo::Inputs::operator==(const Inputs& o) const {
  return day.open == o.day.open && day.high == o.day.high && day.low == o.day.low && day.last == o.day.last &&
         day.amount == o.day.amount && day.volume == o.day.volume && day.deals == o.day.deals &&
         bestBuy == o.bestBuy && bestSell == o.bestSell && close == o.close &&
         previousAverage == o.previousAverage && today == o.today;
}

// Takes a snapshot of figures and best prices under lock_, then prices and formats without it. It
// locks by itself, so it must not be called with lock_ held.
AnsiString BusinessState::MarketInfo(const AnsiString& code) const {
  const double close = PreviousClose(code), previousAverage = PreviousAverage(code);
  DayFigures day;
  double bestBuy = 0, bestSell = 0;
  {
    std::lock_guard<std::mutex> g(lock_);
    if (auto it = day_.find(code); it != day_.end()) day = it->second;
    std::tie(bestBuy, bestSell) = BestOf(code);
  }
  const bool traded = day.deals > 0;
  const std::string now = Clock().Now14();
  // Part of the inputs because the yields are for settlement today: with a new business day the
  // text is made again even if no price moved.
  const long today = Clock().BusinessDay(0);
  // The figures and their yields change with the security's deals and quotes: they are made
  // once for each change, and the time of day is put in at every call.
  const PreparedInfo::Inputs inputs{day, bestBuy, bestSell, close, previousAverage, today};
  {
    std::lock_guard<std::mutex> g(preparedLock_);
    if (auto it = prepared_.find(code); it != prepared_.end() && it->second.inputs == inputs)
      return it->second.head + figure::Clock(now) + it->second.tail;
  }
  const std::vector<AnsiString>* sec = Security(code);
  // the average: the amount in yuan over the face (a fund's units) dealt
  const double average =
      traded ? day.amount / (static_cast<double>(day.volume) * (Units(SecurityItem(sec, 3)) ? 1.0 : 10.0)) : 0;
  // prices of the day and their yields, settled today
  const CouponSchedule schedule = Schedule(code);
  // Without a deal the day's prices and their yields are left empty, not shown as 0; the yields of
  // the previous average and close are asked for regardless.
  auto p = [&](double v) { return traded ? Price(v) : AnsiString(); };
  auto y = [&](double v, bool shown) { return shown ? YieldText(PriceAt(schedule, v, today).yield) : AnsiString(); };
  // The head ends and the tail begins with an empty field, so each brings the separator on its
  // side of the time: "...~", then the clock, then "~...".
  PreparedInfo made{inputs,
                    Join({code, SecurityName(code), bestBuy > 0 ? Price(bestBuy) : "", bestSell > 0 ? Price(bestSell) : "",
                          Price(previousAverage), p(day.open), p(day.high), p(day.low), p(day.last), p(average),
                          figure::Volume(day.volume), figure::TenThousands(day.amount), std::to_string(day.deals),
                          y(day.open, traded), y(previousAverage, true), y(day.high, traded), y(day.low, traded),
                          y(day.last, traded), y(average, traded), ""},
                         '~'),
                    Join({"", Price(close), y(close, true), "09:00:00", "12:00:00", "13:30:00", "16:30:00"}, '~')};
  const AnsiString text = made.head + figure::Clock(now) + made.tail;
  std::lock_guard<std::mutex> g(preparedLock_);
  // If two threads prepare the same security the later one stays, even with older inputs; the next
  // call compares them and makes the text anew.
  prepared_[code] = std::move(made);
  return text;
}

// ---- The boards.

namespace {
// Gives the 29-field form the constructor reads from the scenario: kind, action and the quote's 27
// fields. "A" also serves for a changed quote.
AnsiString QuotePush(const BoardQuote& q, char action) { return std::string{q.kind, '~', action, '~'} + Join(q.fields, '~'); }
}  // namespace

// Adds a firm quote's prices to the index of best prices; other kinds do not count there. Field 5
// is the buying price and field 8 the selling price, and an empty or zero price means that side is
// not offered. Call it with lock_ held once the server is running.
void BusinessState::Boarded(const BoardQuote& q) {
  if (q.kind != 'B') return;
  Prices& of = firmPricesOf_[q.fields[0]];
  if (const double b = std::atof(q.fields[5].c_str()); b > 0) of.buys.insert(b);
  if (const double s = std::atof(q.fields[8].c_str()); s > 0) of.sells.insert(s);
}

// Takes out the prices of the quote as it still stands on the board, so it has to be called before
// the entry is changed or erased; afterwards the old prices could no longer be found and would
// stay in the index.
void BusinessState::Unboarded(char kind, const AnsiString& order) {
  if (kind != 'B') return;
  auto it = board_.find({kind, order});
  if (it == board_.end()) return;
  const BoardQuote& q = it->second;
  auto of = firmPricesOf_.find(q.fields[0]);
  if (of == firmPricesOf_.end()) return;
  auto drop = [](std::multiset<double>& prices, double price) {
    // Erases a single entry through its iterator; erasing by value would also drop the equal
    // prices of other quotes.
    if (auto at = prices.find(price); price > 0 && at != prices.end()) prices.erase(at);
  };
  drop(of->second.buys, std::atof(q.fields[5].c_str()));
  drop(of->second.sells, std::atof(q.fields[8].c_str()));
  if (of->second.buys.empty() && of->second.sells.empty()) firmPricesOf_.erase(of);
}

void BusinessState::IndexBoards() {
  firmPricesOf_.clear();
  for (const auto& [key, q] : board_) Boarded(q);
}

// The highest buying and the lowest selling price, 0 for a side without quotes. Buys at 99.1 and
// 99.3 with sells at 99.8 and 99.6 give 99.3 and 99.6. The caller holds lock_.
std::pair<double, double> BusinessState::BestOf(const AnsiString& code) const {
  auto of = firmPricesOf_.find(code);
  if (of == firmPricesOf_.end()) return {0, 0};
  return {of->second.buys.empty() ? 0 : *of->second.buys.rbegin(), of->second.sells.empty() ? 0 : *of->second.sells.begin()};
}

// Pushes the market information only if a best price differs from the one last noted, so a quote
// behind the best moves nothing. Call it after lock_ is released, as it takes the lock itself.
void BusinessState::BestQuotesMoved(const AnsiString& code) {
  {
    std::lock_guard<std::mutex> g(lock_);
    const auto [buy, sell] = BestOf(code);
    // For a code seen for the first time the pair is added and the push goes out, even when both
    // prices are 0.
    auto [it, added] = pushedBest_.try_emplace(code, buy, sell);
    if (!added && it->second == std::make_pair(buy, sell)) return;
    it->second = {buy, sell};
  }
  ToAll(2001, MarketInfo(code));
}

void BusinessState::PutQuote(const BoardQuote& quote, bool quietly) {
  if (quote.fields.size() != 27) return;
  {
    std::lock_guard<std::mutex> g(lock_);
    // A quote with the same kind and order is replaced, so its old prices leave the index first;
    // for a new one this does nothing.
    Unboarded(quote.kind, quote.Order());
    board_[{quote.kind, quote.Order()}] = quote;
    Boarded(quote);
  }
  if (quietly) return;
  ToAll(2006, QuotePush(quote, 'A'));
  BestQuotesMoved(quote.fields[0]);
}

std::optional<BoardQuote> BusinessState::QuoteOfSide(const AnsiString& sideOrder, bool& buySide) const {
  std::lock_guard<std::mutex> g(lock_);
  for (const auto& [key, q] : board_) {
    // One-sided quotes may have an empty order field, which an empty search text would match.
    if (sideOrder.empty()) break;
    if (q.fields[13] == sideOrder || q.fields[14] == sideOrder) {
      buySide = q.fields[13] == sideOrder;
      return q;
    }
  }
  return std::nullopt;
}

std::vector<BoardQuote> BusinessState::Quotes() const {
  std::lock_guard<std::mutex> g(lock_);
  std::vector<BoardQuote> out;
  for (const auto& [key, q] : board_) out.push_back(q);
  return out;
}

// Spares the copy that Quotes makes, but fn runs with lock_ held: it must not call functions of
// this state that take the lock, or the thread blocks itself.
void BusinessState::ForEachQuote(const std::function<void(const BoardQuote&)>& fn) const {
  std::lock_guard<std::mutex> g(lock_);
  for (const auto& [key, q] : board_) fn(q);
}

// Takes a dealt volume off one side of a quote, whole or not at all, and returns the quote as it
// stood before. An unknown order, a volume that is not positive or more than is left gives nothing
// and changes nothing. From 50, taking 20 leaves 30; taking 50 clears the side, or removes the
// quote if the other side is empty.
std::optional<BoardQuote> BusinessState::TakeFromSide(const AnsiString& sideOrder, long long volume) {
  std::optional<BoardQuote> before;
  AnsiString push;
  {
    std::lock_guard<std::mutex> g(lock_);
    for (auto it = board_.begin(); it != board_.end() && !sideOrder.empty(); ++it) {
      BoardQuote& q = it->second;
      const bool buy = q.fields[13] == sideOrder;
      if (!buy && q.fields[14] != sideOrder) continue;
      AnsiString& have = q.fields[buy ? 3 : 10];
      const long long left = std::atoll(have.c_str()) - volume;
      // Checked and reduced under one lock, so two takers cannot both get the same volume.
      if (volume <= 0 || left < 0) return std::nullopt;
      before = q;
      have = std::to_string(left);
      const bool otherSide = !Trim(q.fields[buy ? 10 : 3]).empty() && Trim(q.fields[buy ? 10 : 3]) != "0";
      if (left == 0 && !otherSide) {
        // The text is built before the erase, since q refers to the entry that goes.
        push = QuotePush(q, 'D');
        Unboarded(it->first.first, it->first.second);
        board_.erase(it);
      } else if (left == 0) {
        // the side dealt whole leaves the quote; its other side stands
        static const size_t buying[] = {2, 3, 4, 5, 6, 13}, selling[] = {7, 8, 9, 10, 11, 14};
        Unboarded(it->first.first, it->first.second);  // its prices as they stood
        for (const size_t f : buy ? buying : selling) q.fields[f].clear();
        Boarded(q);
        push = QuotePush(q, 'A');
      } else {
        // Only the volume changed, so the price index stays as it is.
        push = QuotePush(q, 'A');
      }
      // Has to leave the loop here: after an erase the iterator may no longer be advanced.
      break;
    }
  }
  if (!push.empty()) ToAll(2006, push);
  if (before) BestQuotesMoved(before->fields[0]);
  return before;
}

void BusinessState::RemoveQuote(char kind, const AnsiString& order) {
  AnsiString push, code;
  {
    std::lock_guard<std::mutex> g(lock_);
    auto it = board_.find({kind, order});
    if (it == board_.end()) return;
    // Text and code are copied out before the entry goes, as both are needed for the pushes after
    // the lock.
    push = QuotePush(it->second, 'D');
    code = it->second.fields[0];
    Unboarded(kind, order);
    board_.erase(it);
  }
  ToAll(2006, push);
  BestQuotesMoved(code);
}

// ---- Timed events.

void BusinessState::After(std::chrono::milliseconds delay, std::function<void()> fn) {
  {
    std::lock_guard<std::mutex> g(lock_);
    // An interval of 0 marks an event that runs once; Run and RunTimed remove it when they take
    // it.
    timed_.push_back({++timedNumbers_, std::chrono::steady_clock::now() + delay, std::chrono::milliseconds(0), std::move(fn)});
  }
  // The thread may be sleeping towards a later event, so it is woken to work out its next time
  // again.
  wake_.notify_all();
}

// The first run comes after one full interval, not at once.
void BusinessState::Every(std::chrono::milliseconds interval, std::function<void()> fn) {
  {
    std::lock_guard<std::mutex> g(lock_);
    timed_.push_back({++timedNumbers_, std::chrono::steady_clock::now() + interval, interval, std::move(fn)});
  }
  wake_.notify_all();
}

void BusinessState::SetTimedRunner(std::function<void(long long, const std::function<void()>&)> runner) {
  std::lock_guard<std::mutex> g(lock_);
  timedRunner_ = std::move(runner);
}

// Runs an event now, whatever its due time, on the caller's thread. One that runs once is used up,
// while a repeating one keeps its planned time. False means no such number is waiting; an event
// that throws still counts as run.
bool BusinessState::RunTimed(long long number) {
  std::function<void()> fn;
  {
    std::lock_guard<std::mutex> g(lock_);
    auto it = std::find_if(timed_.begin(), timed_.end(), [&](const Timed& t) { return t.number == number; });
    if (it == timed_.end()) return false;
    // Copied before the erase and called without lock_, because events plan others and change the
    // state.
    fn = it->fn;
    if (it->every.count() == 0) timed_.erase(it);
  }
  try {
    fn();
  } catch (const std::exception&) {
  }
  return true;
}

// Only ids are captured, and trader and family are looked up when the event runs. If the
// declaration was answered or withdrawn meanwhile, Answer refuses and its message is dropped.
void BusinessState::AnswerLater(const std::string& family, const AnsiString& key, const AnsiString& answererId) {
  After(answerDelay, [this, family, key, answererId] {
    const Trader* answerer = TraderById(answererId);
    const auto f = Family(family);
    if (!answerer || !f) return;
    int n;
    {
      std::lock_guard<std::mutex> g(lock_);
      n = ++answered_;
    }
    // The count runs over all families together. With rejectEvery at 3 the answers 3, 6 and 9 are
    // rejections, with 0 or less none are; a family whose counterparty confirms is exempt but
    // still counted.
    const bool confirm = f->counterpartyConfirms || rejectEvery <= 0 || n % rejectEvery != 0;
    Record values;
    if (confirm && f->counterpartyValues)
      if (std::optional<Record> d = Find(family, key)) values = f->counterpartyValues(*this, *d, *answerer);
    Answer(family, key, *answerer, confirm, values);
  });
}

// A second call while running does nothing. Clearing stopping_ lets the state be started again
// after Stop.
void BusinessState::Start() {
  std::lock_guard<std::mutex> g(lock_);
  if (running_) return;
  running_ = true;
  stopping_ = false;
  thread_ = std::thread([this] { Run(); });
}

// lock_ must be free during the join, as the thread needs it to see stopping_. Not to be called
// from a timed event run on that thread, since a thread cannot join itself.
void BusinessState::Stop() {
  {
    std::lock_guard<std::mutex> g(lock_);
    if (!running_) return;
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
  std::lock_guard<std::mutex> g(lock_);
  // Reset only after the join: a Start before that would assign to a std::thread still running,
  // which ends the process.
  running_ = false;
}

// Holds lock_ except while waiting and while an event runs, and looks at the list afresh on each
// turn, since both let other threads change it. Events run one after another, so a slow one delays
// the rest.
void BusinessState::Run() {
  std::unique_lock<std::mutex> g(lock_);
  while (!stopping_) {
    const auto now = std::chrono::steady_clock::now();
    auto due = std::find_if(timed_.begin(), timed_.end(), [&](const Timed& t) { return t.due <= now; });
    if (due == timed_.end()) {
      // Sleeps until the earliest due time, but at most a second; an early or false wake-up only
      // leads to another look.
      auto next = now + std::chrono::seconds(1);
      for (const Timed& t : timed_) next = std::min(next, t.due);
      wake_.wait_until(g, next);
      continue;
    }
    // Copied because the entry may be erased just below, and because an event added by another
    // thread after the unlock can move the whole list.
    std::function<void()> fn = due->fn;
    const long long number = due->number;
    // The next time is counted from now and not from the time planned, so missed runs are not made
    // up: due at 100, run at 103 with an interval of 10, next at 113.
    if (due->every.count() > 0)
      due->due = now + due->every;
    else
      timed_.erase(due);
    const auto runner = timedRunner_;
    // Released so that the event can take the lock itself, as answers, deals and new events do.
    g.unlock();
    try {
      if (runner)
        runner(number, fn);
      else
        fn();
    } catch (const std::exception&) {
      // a timed event that fails (a table a test removed) leaves the others running
    }
    g.lock();
  }
}

// The agreement trade query's rows of a deal (table curbtrades): from the deal as the book keeps it.
void AddAgreementTrade(BusinessState& s, const Deal& dealt, const AnsiString& buyMemo, const AnsiString& sellMemo) {
  const std::vector<AnsiString>* security = s.Security(dealt.code);
  auto item = [&](size_t n) { return security && n <= security->size() ? (*security)[n - 1] : AnsiString(); };
  // One row for each side, seen from there: the own account and unit first, then the other side's
  // as the customer's.
  for (const bool buyer : {true, false}) {
    Record r;
    r["DEAL_DATE"] = figure::Day(dealt.day);
    r["DEAL_TIME"] = figure::Clock(dealt.time);
    r["ID"] = buyer ? dealt.buyAccount : dealt.sellAccount;
    r["FIRMID_LOCAL"] = buyer ? dealt.buyUnit : dealt.sellUnit;
    r["CUSTOMERID"] = buyer ? dealt.sellAccount : dealt.buyAccount;
    r["FIRM_ID"] = buyer ? dealt.sellUnit : dealt.buyUnit;
    r["BOND_ID"] = dealt.code;
    r["BOND_NAME"] = item(2);
    r["DIR"] = buyer ? "B" : "S";
    r["DEAL_PRICE"] = figure::Price(dealt.price);
    r["DEAL_VOL"] = figure::Volume(dealt.volume);
    // In yuan here, while DEAL_SUM in the deal detail rows is in ten thousands.
    r["DEAL_SUM"] = figure::Yuan(dealt.NetSum());
    const Participant* firm = s.FindParticipant(buyer ? dealt.buyer : dealt.seller);
    // A participant that is not found is written as "2", like one of another type.
    r["TYPE_COMPANY"] = firm && firm->type == "M" ? "1" : "2";
    r["PRODUCT_TYPE"] = dealt.product;
    r["MEMO"] = buyer ? buyMemo : sellMemo;
    r["NO_BUY"] = dealt.buyOrder;
    r["NO_SELL"] = dealt.sellOrder;
    r["NO_DEAL"] = dealt.number;
    r["PARTICIPANT"] = buyer ? dealt.buyer : dealt.seller;
    r["BOND_TYPE"] = item(4);
    r["TRADER"] = buyer ? dealt.buyTrader : dealt.sellTrader;
    // This goes through the state's WithTable, which throws if the table is missing, whereas the
    // other deal rows are then left out silently.
    s.WithTable("curbtrades", [&](Table& table) {
      // An empty table has no columns, and RowOf would make a row without cells, so the columns
      // are set before the first row.
      if (table.columns.empty())
        table = ParseTable("DEAL_DATE~DEAL_TIME~ID~FIRMID_LOCAL~CUSTOMERID~FIRM_ID~BOND_ID~BOND_NAME~DIR~DEAL_PRICE~"
                           "DEAL_VOL~DEAL_SUM~PRODUCT_TYPE~MEMO~NO_BUY~NO_SELL~NO_DEAL~PARTICIPANT~TYPE_COMPANY~"
                           "BOND_TYPE~TRADER\n");
      table.rows.push_back(RowOf(table, r));
    });
  }
}

// Each unit is listed once, in the table's order; without the table the list is empty.
std::vector<std::string> FirmUnits(Exchange& server, const std::string& participant) {
  std::vector<std::string> units;
  server.ReadTable("firmaccounts", [&](const Table* t) {
    if (!t) return;
    for (const auto& row : t->rows)
      if (t->Value(row, "MEMBERID") == participant &&
          std::find(units.begin(), units.end(), t->Value(row, "SEAT_ID")) == units.end())
        units.push_back(t->Value(row, "SEAT_ID"));
  });
  return units;
}

}  // namespace exsim
