/*
 * Holds the business state of a running server: the quote boards, the day's figures per security,
 * the two-sided declarations and the timed events. A declaration enters through Declare, is
 * announced to its answerer, and leaves the waiting status through Answer or Withdraw; a confirmed
 * one runs its family's concluded hook. AddDeal turns one deal into pushes, table rows for both
 * sides and new market information. lock_ guards the boards, day figures, families, timers and
 * counters, while table rows are reached through the server's WithTable. lock_ is not recursive,
 * so pushes and calls to methods that take it come after it is released. Timed events run one
 * after another on the thread that Start creates and Stop joins.
 */
#include "state.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "exsim.h"

namespace exsim {

// An unknown column reads as empty text and is not added to the record. The static gives the
// returned reference an object that outlives the call.
const AnsiString& Record::operator[](const std::string& column) const {
  static const AnsiString empty;
  auto it = values.find(column);
  return it == values.end() ? empty : it->second;
}

// A row shorter than the column list leaves its last columns out of the record, and they then read
// as empty; surplus cells are dropped.
Record RecordOf(const Table& table, const Row& row) {
  Record r;
  for (size_t i = 0; i < table.columns.size() && i < row.size(); ++i) r.values[table.columns[i]] = row[i];
  return r;
}

// The row gets exactly the table's width and column order: columns missing from the record become
// empty cells, and record values without a column are lost.
Row RowOf(const Table& table, const Record& record) {
  Row row(table.columns.size());
  for (size_t i = 0; i < table.columns.size(); ++i) row[i] = record[table.columns[i]];
  return row;
}

// The order of the fields comes from columns, not from the record's own map, so it fixes the
// layout of the reply.
AnsiString RecordText(const Record& record, const std::vector<std::string>& columns) {
  std::vector<std::string> f;
  f.reserve(columns.size());
  for (const auto& c : columns) f.push_back(record[c]);
  return Join(f, '~');
}

// Replays the scenario's quote records in order: a later record with the same kind and order
// replaces the earlier one, and a D record takes it off again.
BusinessState::BusinessState(Server& server) : server_(server) {
  // the scenario's quotes on the boards (its firm and pending quote records, in order)
  for (const PushSource& src : server.scenario().pushes) {
    if (src.channel != 2006) continue;
    for (const AnsiString& record : src.records) {
      std::vector<std::string> f = Split(record, '~');
      // 29 items are the kind, the action and the 27 fields that PutQuote also demands; a record
      // of another shape is skipped.
      if (f.size() != 29 || (f[0] != "B" && f[0] != "I") || f[1].size() != 1) continue;
      BoardQuote q{f[0][0], std::vector<AnsiString>(f.begin() + 2, f.end())};
      if (f[1] == "D")
        board_.erase({q.kind, q.Order()});
      else
        board_[{q.kind, q.Order()}] = q;
    }
  }
}

// Queued events may hold this pointer, so the thread has to end before the members are destroyed.
BusinessState::~BusinessState() { Stop(); }

const ScenarioClock& BusinessState::Clock() const { return server_.Clock(); }

// ---- Reference data.

const Trader* BusinessState::TraderById(const AnsiString& id) const {
  // The argument is trimmed because callers pass table cells as they stand. The result points into
  // the server's scenario, so the caller does not own it.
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
  // An empty code is refused here, so it cannot match a security record whose first item is empty.
  if (key.empty()) return nullptr;
  for (const auto& sec : server_.scenario().securities)
    if (!sec.empty() && sec[0] == key) return &sec;
  return nullptr;
}

AnsiString BusinessState::SecurityName(const AnsiString& code) const {
  const std::vector<AnsiString>* sec = Security(code);
  return sec && sec->size() > 1 ? (*sec)[1] : AnsiString();
}

// An empty unit means any unit of the account; otherwise account and unit must match in the same
// pair.
bool BusinessState::OwnAccount(const Trader& trader, const AnsiString& account, const AnsiString& unit) {
  return std::any_of(trader.accounts.begin(), trader.accounts.end(),
                     [&](const auto& a) { return a.first == account && (unit.empty() || a.second == unit); });
}

// ---- Tables and numbers.

void BusinessState::WithTable(const std::string& name, const std::function<void(Table&)>& fn) {
  // A missing table throws here, so callers need no null check. Code that can do without the table
  // calls the server's WithTable itself and tests the pointer.
  server_.WithTable(name, [&](Table* t) {
    if (!t) throw std::runtime_error("no table " + name);
    fn(*t);
  });
}

// One more than the highest number in the column, but at least floor: with floor 1000, rows 998
// and 1003 give 1004, and an empty table gives 1000. Text that is no number counts as 0.
long long BusinessState::NextNumber(const Table& table, const std::string& column, long long floor) {
  long long next = floor;
  const int at = table.Column(column);
  if (at < 0) return next;
  for (const Row& row : table.rows) next = std::max(next, std::atoll(row[static_cast<size_t>(at)].c_str()) + 1);
  return next;
}

// The returned record carries the number it was stored under, and also keeps values for which the
// table has no column. An empty numberColumn adds the row without numbering it.
Record BusinessState::Add(const std::string& table, Record record, const std::string& numberColumn, long long floor) {
  WithTable(table, [&](Table& t) {
    if (!numberColumn.empty()) record[numberColumn] = std::to_string(NextNumber(t, numberColumn, floor));
    t.rows.push_back(RowOf(t, record));
  });
  return record;
}

// ---- Pushes.

void BusinessState::ToTrader(const AnsiString& traderId, int channel, const AnsiString& payload) {
  // Pushes are addressed by user name, so the trader ID is translated first; an unknown ID drops
  // the push.
  if (const Trader* t = TraderById(traderId)) server_.Push(channel, payload, t->user);
}

void BusinessState::ToFirm(const AnsiString& participant, int channel, const AnsiString& payload) {
  for (const Trader* t : TradersOf(participant)) server_.Push(channel, payload, t->user);
}

void BusinessState::ToAll(int channel, const AnsiString& payload) { server_.Push(channel, payload); }

// ---- Two-sided declarations.

void BusinessState::AddFamily(DeclarationFamily family) {
  std::lock_guard<std::mutex> g(lock_);
  // Copied before the move below, which would otherwise leave the name to be read from a
  // moved-from family.
  const std::string name = family.name;
  families_[name] = std::make_shared<const DeclarationFamily>(std::move(family));
}

// The shared pointer keeps the family usable after lock_ is released, even if AddFamily replaces
// it meanwhile.
std::shared_ptr<const DeclarationFamily> BusinessState::Family(const std::string& name) const {
  std::lock_guard<std::mutex> g(lock_);
  auto it = families_.find(name);
  return it == families_.end() ? nullptr : it->second;
}

// Builds kind~A~record; Answer and Withdraw later send kind~D~key to take the entry out again. The
// family's inboxRecord must be set, which Announce and PushWaiting test first.
AnsiString BusinessState::InboxPush(const DeclarationFamily& family, const Record& declaration) {
  return std::string(1, family.inbox) + "~A~" + family.inboxRecord(*this, declaration);
}

namespace {

// Pushes a family's inbox record, or its removal, to the answering side.
void ToAnswerer(BusinessState& state, const DeclarationFamily& f, const Record& d, const AnsiString& payload) {
  // A family without an inbox letter pushes nothing, so callers may build the payload without
  // checking.
  if (!f.inbox) return;
  // The answerer column names one trader; in a firm-wide family his whole firm gets the push, and
  // an unknown trader means no push.
  if (f.firmWide) {
    const Trader* answerer = state.TraderById(d.Get(f.answerer));
    if (answerer) state.ToFirm(answerer->participant, f.channel, payload);
  } else {
    state.ToTrader(d.Get(f.answerer), f.channel, payload);
  }
}

}  // namespace

// Keys are compared trimmed on both sides. The search does not stop at a hit, so of several rows
// with the same key the last is returned.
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

// Stores the declaration as waiting, then announces it once the table callback has ended. An
// unknown family throws, whereas Answer and Withdraw return a text.
Record BusinessState::Declare(const std::string& name, Record values) {
  const auto f = Family(name);
  if (!f) throw std::invalid_argument("no declaration family " + name);
  values[f->status] = status::Waiting;
  WithTable(f->table, [&](Table& t) {
    // Overwrites any number the caller gave. The key below is kept when the caller supplied one
    // and is otherwise numbered from its own column.
    values[f->number] = std::to_string(NextNumber(t, f->number, f->firstNumber));
    if (!f->key.empty() && values[f->key].empty()) values[f->key] = std::to_string(NextNumber(t, f->key, f->firstNumber));
    t.rows.push_back(RowOf(t, values));
    // Read back from the row, so that the announcement and the result show what the table really
    // holds.
    values = RecordOf(t, t.rows.back());
  });
  Announce(name, values);
  return values;
}

// Besides the inbox push, this queues a timed answer when Answers accepts the addressed trader.
// The answer is queued even for a family without an inbox.
void BusinessState::Announce(const std::string& name, const Record& d) {
  const auto f = Family(name);
  if (!f) return;
  if (f->inbox && f->inboxRecord) ToAnswerer(*this, *f, d, InboxPush(*f, d));
  const Trader* answerer = TraderById(d.Get(f->answerer));
  if (answerer && Answers(*answerer)) AnswerLater(name, d.Get(f->Key()), answerer->id);
}

// Returns empty text on success and the refusal otherwise. Extra values are stored with the answer
// and handed on to the concluded hook.
AnsiString BusinessState::Answer(const std::string& name, const AnsiString& key, const Trader& answering, bool confirm,
                                 const Record& values) {
  const auto f = Family(name);
  if (!f) return "申报不存在";
  // Stands if no row matches; a matching row that is no longer waiting changes it, and success
  // clears it.
  AnsiString failure = "申报不存在";
  Record answered;
  WithTable(f->table, [&](Table& t) {
    const int keyAt = t.Column(f->Key()), statusAt = t.Column(f->status), answererAt = t.Column(f->answerer);
    if (keyAt < 0 || statusAt < 0 || answererAt < 0) return;
    for (Row& row : t.rows) {
      if (Trim(row[keyAt]) != Trim(key)) continue;
      const Trader* addressed = TraderById(row[answererAt]);
      // In a firm-wide family a colleague of the addressed trader may answer too. A declaration
      // addressed to someone else is passed over and so reported as not existing.
      const bool mine = addressed && (f->firmWide ? addressed->participant == answering.participant
                                                      : addressed->id == answering.id);
      if (!mine) continue;
      // Tested in the same callback that changes the status, so a second answer or one after a
      // withdrawal is refused and the row stays unchanged.
      if (Trim(row[statusAt]) != status::Waiting) {
        failure = "申报状态不允许此操作";
        return;
      }
      for (const auto& [column, value] : values.values)
        if (int at = t.Column(column); at >= 0) row[static_cast<size_t>(at)] = value;
      // Set after the values are copied, so a value for the status column cannot replace the
      // outcome in the row.
      row[statusAt] = confirm ? status::Confirmed : status::Rejected;
      answered = RecordOf(t, row);
      // Values without a column in the table are not stored, but the concluded hook still needs to
      // see them.
      for (const auto& [column, value] : values.values) answered[column] = value;
      failure.clear();
      return;
    }
  });
  if (!failure.empty()) return failure;
  // The entry leaves the inbox on rejection as well as on confirmation.
  ToAnswerer(*this, *f, answered, std::string(1, f->inbox) + "~D~" + answered.Get(f->Key()));
  // Runs after the table callback, when the row already shows the confirmation.
  if (confirm && f->concluded) f->concluded(*this, answered, answering);
  return "";
}

// The declarer's counterpart of Answer: it finds the row by number instead of key and checks the
// declarer column. The inbox removal still uses the key, because that is what the answering side
// was sent.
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
        // Each family words its own refusal for a declaration that is no longer waiting.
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
  // The families are copied under lock_ and worked through without it, so table access and pushes
  // do not happen while it is held.
  std::vector<std::shared_ptr<const DeclarationFamily>> families;
  {
    std::lock_guard<std::mutex> g(lock_);
    for (const auto& [name, f] : families_) families.push_back(f);
  }
  for (const auto& family : families) {
    const DeclarationFamily& f = *family;
    if (!f.inbox || !f.inboxRecord) continue;
    std::vector<Record> waiting;
    server_.WithTable(f.table, [&](Table* t) {
      // A family whose table does not exist is passed over, so the trader still gets the waiting
      // declarations of the others.
      if (!t) return;
      for (const Row& row : t->rows) {
        Record d = RecordOf(*t, row);
        if (d.Get(f.status) != status::Waiting) continue;
        const Trader* addressed = TraderById(d.Get(f.answerer));
        if (!addressed) continue;
        if (f.firmWide ? addressed->participant == trader.participant : addressed->id == trader.id)
          waiting.push_back(std::move(d));
      }
    });
    // Goes to this trader's user alone, even for a firm-wide family, since his colleagues were not
    // the ones who asked.
    for (const Record& d : waiting) server_.Push(f.channel, InboxPush(f, d), trader.user);
  }
}

// ---- Deals.

namespace {
// A number with that many decimals.
AnsiString Fixed(double v, int decimals) {
  char text[48];
  std::snprintf(text, sizeof text, "%.*f", decimals, v);
  return text;
}
// A text of exactly n bytes: padded with blanks (on the left when right-aligned), cut when
// longer, never inside a double-byte character.
AnsiString Width(const AnsiString& text, size_t n, bool right = false) {
  // Walks whole characters, a byte from 0x81 up starting a two-byte one. With n = 3, two
  // double-byte characters keep the first and add one blank, because the second would end at byte
  // 4.
  size_t end = 0;
  while (end < text.size()) {
    const size_t next = end + (static_cast<unsigned char>(text[end]) >= 0x81 ? 2 : 1);
    if (next > n) break;
    end = next;
  }
  // A lone lead byte at the end of the text moves end one past its size, hence the min.
  const AnsiString kept = text.substr(0, std::min(end, text.size())), pad(n - kept.size(), ' ');
  if (right) return pad + kept;
  return kept + pad;
}
}  // namespace

// Writes the deal twice into stmtdeals, once from each side's view with the other firm as RIVAL.
// Without that table nothing is written.
void BusinessState::AddStatement(const Deal& d) {
  const std::string now = Clock().Now14();
  const std::vector<AnsiString>* sec = Security(d.code);
  // Counts the security's items from 1; an unknown security or a short record gives empty text.
  auto item = [&](size_t n) { return sec && sec->size() >= n ? (*sec)[n - 1] : AnsiString(); };
  const AnsiString name = item(2), place = item(11).empty() ? AnsiString("1") : item(11);
  const AnsiString vol = std::to_string(d.volume);
  auto statement = [&](const AnsiString& firm, const char* side, const AnsiString& other, const AnsiString& trader,
                       const AnsiString& account) {
    Record r;
    r["DATE"] = now.substr(0, 8);
    r["DAY"] = now.substr(0, 8);
    r["BOND_ID"] = d.code;
    r["BOND_NAME"] = name;
    r["ACCOUNT"] = account;
    r["DIRECTION"] = side;
    r["RIVAL"] = other;
    r["PRICE"] = d.price;
    r["PROFITRATIO"] = d.yield;
    r["VOL_DEAL"] = vol;
    r["TRADER"] = trader;
    r["ABSBONDID"] = item(9);
    r["ABSBONDNAME"] = item(10);
    r["ABSTGPLACE"] = place;
    r["BOND_TYPE"] = item(4);
    r["CP_TYPE"] = "1";
    r["PARTICIPANT"] = firm;
    server_.WithTable("stmtdeals", [&](Table* t) {
      if (t) t->rows.push_back(RowOf(*t, r));
    });
  };
  statement(d.buyer, "B", d.seller, d.buyTrader, d.buyAccount);
  statement(d.seller, "S", d.buyer, d.sellTrader, d.sellAccount);
}

// The day's figures are updated first and the market information is pushed last, so that push
// already includes this deal. Returns the deal's number, given or newly drawn.
AnsiString BusinessState::AddDeal(Deal d) {
  const std::string now = Clock().Now14();
  {
    std::lock_guard<std::mutex> g(lock_);
    // A number supplied by the caller is kept and does not advance the counter.
    if (d.number.empty()) d.number = std::to_string(++nextDeal_);
    SecurityDay& day = day_[d.code];
    const double price = std::atof(d.price.c_str());
    // The first deal sets open, high and low; otherwise low would stay at its initial value.
    if (day.deals == 0) day.open = day.high = day.low = price;
    day.high = std::max(day.high, price);
    day.low = std::min(day.low, price);
    day.last = price;
    day.volume += d.volume;
    day.amount += price * static_cast<double>(d.volume) * 100.0;
    ++day.deals;
  }
  const std::vector<AnsiString>* sec = Security(d.code);
  auto item = [&](size_t n) { return sec && sec->size() >= n ? (*sec)[n - 1] : AnsiString(); };
  const AnsiString name = item(2), place = item(11).empty() ? AnsiString("1") : item(11);
  // Without a full price the net price stands in for it in the pushes and records.
  const AnsiString full = d.fullPrice.empty() ? d.price : d.fullPrice;
  char amount[32];
  // A full price of 101.5 and a volume of 10 give 101500.00.
  std::snprintf(amount, sizeof amount, "%.2f", std::atof(full.c_str()) * static_cast<double>(d.volume) * 100.0);
  const AnsiString time = now.substr(8, 6), vol = std::to_string(d.volume);
  // the market's deal list: time~code~name~net~full~yield~volume~amount~number~last close~
  // its yield~interest~kind~place
  ToAll(2002, Join({time, d.code, name, d.price, full, d.yield, vol, amount, d.number, d.price, d.yield, d.interest,
                    d.kind, place},
                   '~'));
  // each side's own deals: time~code~side~net~volume~name~counterparty~full~yield~interest~
  // amount~kind~number~place
  auto own = [&](const AnsiString& firm, const char* side, const AnsiString& other) {
    // Sent to the traders of one firm, with side and counterparty seen from that firm.
    ToFirm(firm, 2004, Join({time, d.code, side, d.price, vol, name, other, full, d.yield, d.interest, amount, d.kind,
                             d.number, place},
                            '~'));
  };
  own(d.buyer, "B", d.seller);
  own(d.seller, "S", d.buyer);
  AddStatement(d);
  const double net = std::atof(d.price.c_str()), fullPrice = std::atof(full.c_str());
  // the gross settlement of each side (the cash-bond settlement results)
  auto settled = [&](const AnsiString& firm, const char* side, const AnsiString& other, const AnsiString& trader,
                     const AnsiString& account) {
    Record r;
    r["DEAL_DATE"] = now.substr(0, 8);
    // A clock of 143005 after the date becomes 14:30:05.
    r["DEAL_TIME"] = now.substr(8, 2) + ":" + now.substr(10, 2) + ":" + now.substr(12, 2);
    r["BOND_ID"] = d.code;
    r["BOND_NAME"] = name;
    r["ACCOUNTID"] = account;
    r["DIR"] = side;
    r["RIVAL"] = ParticipantName(other);
    r["RIVALID"] = other;
    r["DEAL_PRICE"] = d.price;
    r["DEAL_FULLPRICE"] = full;
    r["PROFITRATIO"] = d.yield;
    r["INTEREST"] = d.interest;
    r["DEAL_VOL"] = vol;
    // A net price of 101.5 and a volume of 10 give 10.15, that is 101500 divided by 10000.
    r["DEAL_SUM"] = Fixed(net * static_cast<double>(d.volume) / 100.0, 2);  // in ten thousands
    r["TRADER"] = trader;
    r["PRODUCT_TYPE"] = item(3);
    r["BOND_TYPE"] = item(4);
    r["QUOTE_TYPE"] = "1";
    r["ABSBONDID"] = item(9);
    r["ABSBONDNAME"] = item(10);
    r["ABSTGPLACE"] = place;
    r["NO_DEAL"] = d.number;
    r["RESULT"] = "成功";
    r["CAPTION"] = "交收成功";
    r["PARTICIPANT"] = firm;
    server_.WithTable("rtgsresults", [&](Table* t) {
      if (t) t->rows.push_back(RowOf(*t, r));
    });
  };
  settled(d.buyer, "B", d.seller, d.buyTrader, d.buyAccount);
  settled(d.seller, "S", d.buyer, d.sellTrader, d.sellAccount);
  // the day's transfer record of each side: 188 bytes, the deletion flag and the fixed-width
  // fields (texts left-aligned, numbers right-aligned)
  auto transfer = [&](const AnsiString& firm, const char side, const AnsiString& traderId,
                      const AnsiString& account) {
    // Taken from the trader's own account list; if the trader or account is unknown it stays empty
    // and fills its field with blanks.
    AnsiString unit;
    if (const Trader* t = TraderById(traderId))
      for (const auto& [a, u] : t->accounts)
        if (a == account) unit = u;
    const double face = static_cast<double>(d.volume) * 10.0;
    AnsiString r = " ";
    // The flag, these eleven fields and the side make 101 bytes and the part below adds 87,
    // together the 188. Changing one width shifts the fields after it for whoever reads the record
    // by position.
    r += Width(d.number, 10) + Width(d.number, 10) + Width(now.substr(0, 8), 8) + Width(time, 6) + Width(time, 6) +
         Width(traderId, 6) + Width("01", 2) + Width(account, 10) + Width(unit, 5) + Width(d.code, 6) + Width(name, 30) +
         side;
    r += Width(Fixed(net, 3), 10, true) + Width(vol, 10, true) +
         Width(Fixed(std::atof(d.interest.c_str()), 8), 12, true) + Width(Fixed(fullPrice, 3), 10, true) +
         Width(Fixed(face, 0), 10, true) + Width(Fixed(net * face, 2), 12, true) +
         Width(Fixed(fullPrice * face, 2), 12, true) + Width(Fixed(std::atof(d.yield.c_str()), 4), 10, true) + "1";
    server_.WithTable("transfers", [&](Table* t) {
      if (!t) return;
      Record rec;
      rec["PARTICIPANT"] = firm;
      rec["RECORD"] = r;
      t->rows.push_back(RowOf(*t, rec));
    });
  };
  transfer(d.buyer, 'B', d.buyTrader, d.buyAccount);
  transfer(d.seller, 'S', d.sellTrader, d.sellAccount);
  // MarketInfo takes lock_ itself, so it can be called only after the block above has released it.
  ToAll(2001, MarketInfo(d.code));
  return d.number;
}

namespace {
std::string Price(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4f", v);
  return text;
}
}  // namespace

// Empty text before the day's first deal, so a caller can tell no price from a price of zero.
AnsiString BusinessState::LastPrice(const AnsiString& code) const {
  std::lock_guard<std::mutex> g(lock_);
  auto it = day_.find(code);
  return it == day_.end() || it->second.deals == 0 ? AnsiString() : Price(it->second.last);
}

// The last row of marketdays for the code counts. Without one, or with a close that is not
// positive, 100 is used, so callers always get a usable price.
double BusinessState::PreviousClose(const AnsiString& code) const {
  double close = 0;
  server_.WithTable("marketdays", [&](Table* t) {
    if (!t) return;
    for (const Row& row : t->rows)
      if (Trim(t->Value(row, "BOND_ID")) == code) close = std::atof(t->Value(row, "CLOSE").c_str());
  });
  return close > 0 ? close : 100.0;
}

AnsiString BusinessState::MarketInfo(const AnsiString& code) const {
  // Reads a table, so it comes before lock_ is taken and the two are not held together.
  const double close = PreviousClose(code);
  SecurityDay day;
  double bestBuy = 0, bestSell = 0;
  {
    std::lock_guard<std::mutex> g(lock_);
    if (auto it = day_.find(code); it != day_.end()) day = it->second;
    for (const auto& [key, q] : board_) {
      // Just the quotes of kind B count for the best prices. Quotes of 99.5/100.2 and 99.7/100.1
      // give 99.7 as best buy and 100.1 as best sell.
      if (q.kind != 'B' || q.fields[0] != code) continue;
      const double buy = std::atof(q.fields[5].c_str()), sell = std::atof(q.fields[8].c_str());
      if (buy > 0) bestBuy = std::max(bestBuy, buy);
      // 0 means no sell price seen yet, so the first positive one is taken whatever its size; a
      // side without a price is ignored.
      if (sell > 0 && (bestSell == 0 || sell < bestSell)) bestSell = sell;
    }
  }
  const bool traded = day.deals > 0;
  const std::string now = Clock().Now14();
  // Before the first deal these prices are sent empty rather than as zero.
  auto p = [&](double v) { return traded ? Price(v) : std::string(); };
  char amount[32];
  std::snprintf(amount, sizeof amount, "%.2f", day.amount);
  // The average undoes AddDeal's factor of 100: 10 at 100 and 30 at 102 add up to 406000, divided
  // by 40 times 100 gives 101.5000.
  return Join({code, SecurityName(code), bestBuy > 0 ? Price(bestBuy) : "", bestSell > 0 ? Price(bestSell) : "",
               Price(close), p(day.open), p(day.high), p(day.low), p(day.last),
               traded ? Price(day.amount / (static_cast<double>(day.volume) * 100.0)) : "", std::to_string(day.volume),
               amount, std::to_string(day.deals), "", "", "", "", "", "",
               now.substr(8, 2) + ":" + now.substr(10, 2) + ":" + now.substr(12, 2), Price(close), "", "09:00:00",
               "12:00:00", "13:30:00", "16:30:00"},
              '~');
}

// ---- The boards.

namespace {
// Kind, action and fields in the same 29-item layout that the constructor reads from the scenario.
AnsiString QuotePush(const BoardQuote& q, char action) { return std::string{q.kind, '~', action, '~'} + Join(q.fields, '~'); }
}  // namespace

void BusinessState::PutQuote(const BoardQuote& quote, bool quietly) {
  // Other methods index the fields by fixed position without checking, so a quote of another
  // length must not reach the board.
  if (quote.fields.size() != 27) return;
  {
    std::lock_guard<std::mutex> g(lock_);
    board_[{quote.kind, quote.Order()}] = quote;
  }
  // A quiet call changes the board without telling the terminals.
  if (!quietly) ToAll(2006, QuotePush(quote, 'A'));
}

std::optional<BoardQuote> BusinessState::QuoteOfSide(const AnsiString& sideOrder, bool& buySide) const {
  std::lock_guard<std::mutex> g(lock_);
  for (const auto& [key, q] : board_) {
    // An empty order must not match, since a quote may leave the order of one side empty.
    if (sideOrder.empty()) break;
    if (q.fields[13] == sideOrder || q.fields[14] == sideOrder) {
      // buySide is written only on a hit; after an empty result the caller's value is unchanged.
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

// Returns the quote as it stood before the volume was taken, or nothing if the order is unknown or
// the volume is refused. Taking 200 from 500 leaves 300 and pushes the changed quote; taking 500
// removes it.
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
      // Refused before anything is written, so the board stays as it was; part of a volume is
      // never taken.
      if (volume <= 0 || left < 0) return std::nullopt;
      before = q;
      have = std::to_string(left);
      if (left == 0) {
        // Built before the erase, because q refers to the element that goes. The whole quote
        // leaves the board, its other side included.
        push = QuotePush(q, 'D');
        board_.erase(it);
      } else {
        push = QuotePush(q, 'A');
      }
      break;
    }
  }
  if (!push.empty()) ToAll(2006, push);
  return before;
}

// An order that is not on the board changes nothing and sends nothing.
void BusinessState::RemoveQuote(char kind, const AnsiString& order) {
  AnsiString push;
  {
    std::lock_guard<std::mutex> g(lock_);
    auto it = board_.find({kind, order});
    if (it == board_.end()) return;
    push = QuotePush(it->second, 'D');
    board_.erase(it);
  }
  ToAll(2006, push);
}

// ---- Timed events.

void BusinessState::After(std::chrono::milliseconds delay, std::function<void()> fn) {
  {
    std::lock_guard<std::mutex> g(lock_);
    // The interval of 0 marks an event that runs once and is then erased by Run.
    timed_.push_back({std::chrono::steady_clock::now() + delay, std::chrono::milliseconds(0), std::move(fn)});
  }
  // The thread may be sleeping towards a later event and has to work out its waiting time again.
  wake_.notify_all();
}

void BusinessState::Every(std::chrono::milliseconds interval, std::function<void()> fn) {
  {
    std::lock_guard<std::mutex> g(lock_);
    // The first run comes after one interval, not at once.
    timed_.push_back({std::chrono::steady_clock::now() + interval, interval, std::move(fn)});
  }
  wake_.notify_all();
}

// Keeps IDs instead of pointers and looks trader and family up when the time comes. If the
// declaration was withdrawn meanwhile, Answer refuses and nothing changes.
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
    // With rejectEvery 3 the 3rd, 6th and 9th answers are rejections; 0 or less rejects none.
    // Families with counterpartyConfirms are confirmed regardless, yet still advance the count.
    const bool confirm = f->counterpartyConfirms || rejectEvery <= 0 || n % rejectEvery != 0;
    Record values;
    if (confirm && f->counterpartyValues)
      if (std::optional<Record> d = Find(family, key)) values = f->counterpartyValues(*this, *d, *answerer);
    Answer(family, key, *answerer, confirm, values);
  });
}

// Does nothing while the thread is running. Clearing stopping_ allows a new start after Stop.
void BusinessState::Start() {
  std::lock_guard<std::mutex> g(lock_);
  if (running_) return;
  running_ = true;
  stopping_ = false;
  thread_ = std::thread([this] { Run(); });
}

void BusinessState::Stop() {
  {
    std::lock_guard<std::mutex> g(lock_);
    if (!running_) return;
    stopping_ = true;
  }
  wake_.notify_all();
  // Joined without lock_, which Run needs in order to wake and leave its loop. An event in
  // progress is waited for, so an event must not call Stop itself: the thread would be joining
  // itself.
  if (thread_.joinable()) thread_.join();
  std::lock_guard<std::mutex> g(lock_);
  running_ = false;
}

// Holds lock_ except while waiting or running an event. Once stopping_ is set no further event
// starts, and those left stay queued for a later Start.
void BusinessState::Run() {
  std::unique_lock<std::mutex> g(lock_);
  while (!stopping_) {
    const auto now = std::chrono::steady_clock::now();
    auto due = std::find_if(timed_.begin(), timed_.end(), [&](const Timed& t) { return t.due <= now; });
    if (due == timed_.end()) {
      // Sleeps until the earliest due time, but at most one second: an event due in 200 ms
      // shortens the wait to 200 ms.
      auto next = now + std::chrono::seconds(1);
      for (const Timed& t : timed_) next = std::min(next, t.due);
      wake_.wait_until(g, next);
      continue;
    }
    // Copied because the entry may be erased below, and because an event that adds others can move
    // the list's elements while lock_ is free.
    std::function<void()> fn = due->fn;
    // The next time counts from now, not from the missed due time, so a late thread does not run
    // the skipped intervals in a burst.
    if (due->every.count() > 0)
      due->due = now + due->every;
    else
      timed_.erase(due);
    // Events call methods that take lock_ and may queue further events, which would deadlock if it
    // were still held.
    g.unlock();
    try {
      fn();
    } catch (const std::exception&) {
      // a timed event that fails (a table a test removed) leaves the others running
    }
    g.lock();
  }
}

}  // namespace exsim
