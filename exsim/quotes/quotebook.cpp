#include "quotebook.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <unordered_map>

#include "quotes_commands.h"
#include "exchange.h"
#include "figures.h"

namespace exsim::quotebook {

namespace {

// The columns of a record of the book: those the queries answer, then the quote's own.
const char kColumns[] =
    "IFQ_DATE~IFQ_TIME~BOND_ID~BOND_NAME~BUY_COMPANYID~BUY_PRICE~BUY_VOL~BUY_DEAL_VOL~BUY_FULLPRICE~"
    "BUY_PROFITRATIO~SELL_COMPANYID~SELL_PRICE~SELL_VOL~SELL_DEAL_VOL~SELL_FULLPRICE~SELL_PROFITRATIO~INTEREST~"
    "STATUS~ABSBONDID~ABSBONDNAME~ABSTGPLACE~ABSSPEED~ABSPRICE~ABSSETTLEDATE~PRODUCT_TYPE~BOND_TYPE~NO_BUY~NO_SELL~"
    "TYPE_COMPANY~TRADER~ORDERNO~PARTICIPANT~ACCOUNTID~SEATID~SETTLEMODE~FACE~NICKED~NEW_PRICE~ICE~ISMARKET~ALLIN~"
    "COMPANY\n";

namespace code {
const AnsiString Valid = "1", Partly = "2", Whole = "3", Withdrawn = "4";
}

AnsiString Item(const std::vector<AnsiString>* items, size_t n) {
  return items && n <= items->size() ? (*items)[n - 1] : AnsiString();
}

long long Volume(const Record& row, const std::string& column) { return std::atoll(row.Get(column).c_str()); }

bool Open(const Record& row) { return row.Get("STATUS") == code::Valid || row.Get("STATUS") == code::Partly; }

// The status of a record from what was dealt of its sides.
AnsiString StatusOf(const Record& row) {
  if (row.Get("STATUS") == code::Withdrawn) return code::Withdrawn;
  long long dealt = 0;
  bool whole = true;
  for (const char* side : {"BUY_", "SELL_"}) {
    if (row.Get(std::string(side) + "VOL").empty()) continue;
    dealt += Volume(row, std::string(side) + "DEAL_VOL");
    whole = whole && Volume(row, std::string(side) + "DEAL_VOL") >= Volume(row, std::string(side) + "VOL");
  }
  return dealt == 0 ? code::Valid : whole ? code::Whole : code::Partly;
}

// yyyymmdd of a day written yyyymmdd or yyyy-mm-dd.
std::string Compact(std::string day) {
  day.erase(std::remove(day.begin(), day.end(), '-'), day.end());
  return day;
}

// Where each order number and each side's order number stands among a book table's rows, kept
// beside the table so that a quote change or a deal finds its row whatever the book's size. Only
// the book changes its tables' rows: it appends a row or replaces one of the same order number,
// and says so (Noted). Each answer is checked against the row it names; an index found stale (the
// table made again, its columns changed, a row no longer holding its key) is built afresh.
class BookIndex {
 public:
  // The first row of an order number; -1 when none.
  int Order(const Table& t, const AnsiString& order) { return Find(t, orders_, orderColumn_, order); }
  // The last row holding a side's order number (its buy or its sell side); -1 when none.
  int Side(const Table& t, const AnsiString& sideOrder) {
    const int buy = Find(t, buys_, buyColumn_, sideOrder), sell = Find(t, sells_, sellColumn_, sideOrder);
    return std::max(buy, sell);
  }
  // One past the highest order number of the table's rows, at least floor.
  long long NextOrder(const Table& t, long long floor) {
    std::lock_guard<std::mutex> g(lock_);
    Sync(t);
    return std::max(floor, highest_ + 1);
  }
  // The row at was appended or replaced.
  void Noted(const Table& t, size_t at) {
    std::lock_guard<std::mutex> g(lock_);
    Sync(t);
    if (at < rows_) Add(t, at);
  }

 private:
  using Keys = std::unordered_map<std::string, size_t>;

  static AnsiString KeyOf(const Row& row, int column) {
    return column >= 0 && static_cast<size_t>(column) < row.size() ? Trim(row[static_cast<size_t>(column)]) : AnsiString();
  }

  int Find(const Table& t, Keys& keys, const int& column, const AnsiString& key) {
    if (key.empty()) return -1;
    std::lock_guard<std::mutex> g(lock_);
    for (int attempt = 0; attempt < 2; ++attempt) {
      Sync(t);
      auto it = keys.find(key);
      if (it == keys.end()) return -1;
      if (it->second < t.rows.size() && KeyOf(t.rows[it->second], column) == key) return static_cast<int>(it->second);
      Reset();  // stale: built afresh from the rows
    }
    return -1;
  }

  void Reset() {
    table_ = nullptr;
    made_ = 0;
    rows_ = 0;
    highest_ = 0;
    orders_.clear();
    buys_.clear();
    sells_.clear();
  }

  // Takes up the rows appended since the last look; starts over on another table (another
  // place, or the table made again there: its generation's high half).
  void Sync(const Table& t) {
    const int orders = t.Column("ORDERNO"), buys = t.Column("NO_BUY"), sells = t.Column("NO_SELL");
    const unsigned long long made = t.generation >> 32;
    if (table_ != &t || made_ != made || rows_ > t.rows.size() || orders != orderColumn_ || buys != buyColumn_ ||
        sells != sellColumn_) {
      Reset();
      table_ = &t;
      made_ = made;
      orderColumn_ = orders;
      buyColumn_ = buys;
      sellColumn_ = sells;
    }
    for (; rows_ < t.rows.size(); ++rows_) Add(t, rows_);
  }

  void Add(const Table& t, size_t at) {
    const Row& row = t.rows[at];
    // the number as a new quote's is reckoned from it (its leading digits, untrimmed)
    if (orderColumn_ >= 0 && static_cast<size_t>(orderColumn_) < row.size())
      highest_ = std::max(highest_, std::atoll(row[static_cast<size_t>(orderColumn_)].c_str()));
    if (AnsiString order = KeyOf(row, orderColumn_); !order.empty()) {
      auto [it, added] = orders_.try_emplace(order, at);
      if (!added && (it->second > at || it->second >= t.rows.size() || KeyOf(t.rows[it->second], orderColumn_) != order))
        it->second = at;
    }
    for (auto [keys, column] : {std::pair<Keys*, int>{&buys_, buyColumn_}, {&sells_, sellColumn_}}) {
      AnsiString side = KeyOf(row, column);
      if (side.empty()) continue;
      auto [it, added] = keys->try_emplace(side, at);
      if (!added && (it->second < at || it->second >= t.rows.size() || KeyOf(t.rows[it->second], column) != side))
        it->second = at;
    }
  }

  std::mutex lock_;  // readers of the book may look up side by side
  const Table* table_ = nullptr;
  unsigned long long made_ = 0;
  size_t rows_ = 0;
  long long highest_ = 0;  // of the order numbers taken up (a replaced row keeps its number)
  int orderColumn_ = -1, buyColumn_ = -1, sellColumn_ = -1;
  Keys orders_, buys_, sells_;
};

BookIndex& IndexOf(char kind) {
  static BookIndex firm, pending;
  return kind == 'I' ? pending : firm;
}

// The row of an order number in a book table; -1 when none.
int RowOfOrder(char kind, const Table& t, const AnsiString& order) { return IndexOf(kind).Order(t, order); }

// The record at a row of a book table, appended when at is -1.
void SetRow(char kind, Table& t, int at, const Record& row) {
  if (at < 0) {
    t.rows.push_back(RowOf(t, row));
    at = static_cast<int>(t.rows.size() - 1);
  } else {
    t.rows[static_cast<size_t>(at)] = RowOf(t, row);
  }
  IndexOf(kind).Noted(t, static_cast<size_t>(at));
}

// Whether a record of the book (a row of its table) shows on the boards as the quote q stands:
// BoardOf's view of it, read from the row's columns alone, the same in what a quoter states.
bool ShowsAsItStands(const Table& t, const Row& row, const BoardQuote& q) {
  auto value = [&](const char* column) {
    const int i = t.Column(column);
    return i >= 0 && static_cast<size_t>(i) < row.size() ? Trim(row[static_cast<size_t>(i)]) : AnsiString();
  };
  const AnsiString status = value("STATUS");
  const bool open = status == code::Valid || status == code::Partly;
  auto left = [&](const char* vol, const char* dealt) {
    return open ? std::max(0LL, std::atoll(value(vol).c_str()) - std::atoll(value(dealt).c_str())) : 0LL;
  };
  const long long buy = left("BUY_VOL", "BUY_DEAL_VOL"), sell = left("SELL_VOL", "SELL_DEAL_VOL");
  if (buy == 0 && sell == 0) return false;
  auto side = [&](long long n, const char* column) { return n > 0 ? value(column) : AnsiString(); };
  const std::pair<size_t, AnsiString> shown[] = {
      {2, side(buy, "BUY_COMPANYID")},   {3, buy > 0 ? AnsiString(figure::Volume(buy)) : AnsiString()},
      {5, side(buy, "BUY_PRICE")},       {8, side(sell, "SELL_PRICE")},
      {10, sell > 0 ? AnsiString(figure::Volume(sell)) : AnsiString()}, {11, side(sell, "SELL_COMPANYID")},
      {13, side(buy, "NO_BUY")},         {14, side(sell, "NO_SELL")},
      {18, value("TRADER")},             {22, value("ABSTGPLACE")},
      {23, value("ABSSPEED")},           {24, value("ABSPRICE")},
      {26, value("SETTLEMODE")}};
  for (const auto& [f, v] : shown)
    if (Trim(q.fields[f]) != Trim(v)) return false;
  return true;
}

// A quote on the boards as its quoter stated it.
Record TermsOf(const BoardQuote& q) {
  const std::vector<AnsiString>& f = q.fields;
  Record t;
  t["BOND_ID"] = f[0];
  t["PARTICIPANT"] = Trim(f[2]).empty() ? f[11] : f[2];
  t["TRADER"] = f[18];
  t["ORDERNO"] = f[15];
  t["NO_BUY"] = f[13];
  t["NO_SELL"] = f[14];
  t["BUY_PRICE"] = f[5];
  t["BUY_VOL"] = f[3];
  t["SELL_PRICE"] = f[8];
  t["SELL_VOL"] = f[10];
  t["IFQ_TIME"] = Trim(f[6]).empty() ? f[7] : f[6];
  t["NEW_PRICE"] = f[12];
  t["FACE"] = f[17];
  t["ABSTGPLACE"] = f[22];
  t["ABSSPEED"] = f[23];
  t["ABSPRICE"] = f[24];
  t["SETTLEMODE"] = f[26];
  return t;
}

// The quoting trader's account and unit, where a quote does not name them: his first.
void QuoterAccount(BusinessState& s, Record& terms) {
  if (!terms.Get("ACCOUNTID").empty()) return;
  if (const Trader* t = s.TraderById(terms.Get("TRADER")); t && !s.AccountsOf(*t).empty()) {
    const auto first = s.AccountsOf(*t).front();
    terms["ACCOUNTID"] = first.first;
    if (terms.Get("SEATID").empty()) terms["SEATID"] = first.second;
  }
}

}  // namespace

const char* TableOf(char kind) { return kind == 'I' ? "pendingquotes" : "firmquotes"; }

std::mutex& Lock() {
  static std::mutex lock;
  return lock;
}

Record Entered(BusinessState& s, const Record& terms) {
  Record r;
  for (const auto& [column, value] : terms.values) r[column] = Trim(value);
  const AnsiString code = r.Get("BOND_ID");
  const std::vector<AnsiString>* sec = s.Security(code);
  // stamped with the clock, or at the time stated when that was earlier today
  const std::string now = s.Clock().Now14();
  const AnsiString clock = figure::Clock(now);
  if (r.Get("IFQ_TIME").size() != 8 || r.Get("IFQ_TIME") > clock) r["IFQ_TIME"] = clock;
  r["IFQ_DATE"] = now.substr(0, 8);
  r["BOND_NAME"] = Item(sec, 2);
  r["PRODUCT_TYPE"] = Item(sec, 3);
  r["BOND_TYPE"] = Item(sec, 4);
  r["ABSBONDID"] = Item(sec, 9);
  r["ABSBONDNAME"] = Item(sec, 10);
  // quoted in the security's price type (net or full), whatever the quoter wrote
  if (sec) r["ABSPRICE"] = Item(sec, 12);
  if (r.Get("FACE").empty()) r["FACE"] = "100";
  const Participant* firm = s.FindParticipant(r.Get("PARTICIPANT"));
  r["TYPE_COMPANY"] = firm && firm->type == "M" ? "1" : "2";
  // priced on the quote's settlement day, the business day of its speed, which a quote settled
  // at the depository's place names
  const std::string settle = Compact(s.Clock().DayIso(r.Get("ABSSPEED") == "1" ? 1 : 0));
  r["ABSSETTLEDATE"] = r.Get("ABSTGPLACE") == "2" ? AnsiString(settle) : AnsiString();
  AnsiString interest;
  for (const char* side : {"BUY_", "SELL_"}) {
    const std::string p = side;
    const bool present = !r.Get(p + "VOL").empty() && Volume(r, p + "VOL") > 0;
    if (!present) {
      for (const char* c : {"VOL", "PRICE", "COMPANYID", "FULLPRICE", "PROFITRATIO", "DEAL_VOL"}) r[p + c] = "";
      r[p == "BUY_" ? "NO_BUY" : "NO_SELL"] = "";
      continue;
    }
    const Pricing priced = s.PriceOf(code, std::atof(r.Get(p + "PRICE").c_str()), settle);
    r[p + "COMPANYID"] = r.Get("PARTICIPANT");
    r[p + "FULLPRICE"] = priced.fullPrice;
    r[p + "PROFITRATIO"] = priced.yield;
    r[p + "DEAL_VOL"] = "0";
    if (interest.empty()) interest = priced.interest;
  }
  r["INTEREST"] = interest.empty() ? AnsiString("0.0000") : interest;
  if (r.Get("NEW_PRICE").empty()) r["NEW_PRICE"] = r.Get("BUY_PRICE").empty() ? r.Get("SELL_PRICE") : r.Get("BUY_PRICE");
  r["STATUS"] = code::Valid;
  return r;
}

long long Left(const Record& row, bool buySide) {
  if (!Open(row)) return 0;
  const std::string p = buySide ? "BUY_" : "SELL_";
  return std::max(0LL, Volume(row, p + "VOL") - Volume(row, p + "DEAL_VOL"));
}

std::optional<BoardQuote> BoardOf(const Record& row) {
  const long long buy = Left(row, true), sell = Left(row, false);
  if (buy == 0 && sell == 0) return std::nullopt;
  BoardQuote q;
  q.kind = 'B';
  const AnsiString time = row.Get("IFQ_TIME");
  auto side = [&](long long left, const char* column) { return left > 0 ? row.Get(column) : AnsiString(); };
  q.fields = {row.Get("BOND_ID"), row.Get("BOND_NAME"), side(buy, "BUY_COMPANYID"),
              buy > 0 ? AnsiString(figure::Volume(buy)) : AnsiString(), side(buy, "BUY_PROFITRATIO"),
              side(buy, "BUY_PRICE"), buy > 0 ? time : AnsiString(), sell > 0 ? time : AnsiString(),
              side(sell, "SELL_PRICE"), side(sell, "SELL_PROFITRATIO"),
              sell > 0 ? AnsiString(figure::Volume(sell)) : AnsiString(), side(sell, "SELL_COMPANYID"),
              row.Get("NEW_PRICE"), side(buy, "NO_BUY"), side(sell, "NO_SELL"), row.Get("ORDERNO"),
              row.Get("INTEREST"), row.Get("FACE"), row.Get("TRADER"), row.Get("PRODUCT_TYPE"),
              row.Get("ABSBONDID"), row.Get("ABSBONDNAME"), row.Get("ABSTGPLACE"), row.Get("ABSSPEED"),
              row.Get("ABSPRICE"), row.Get("ABSSETTLEDATE"), row.Get("SETTLEMODE")};
  return q;
}

void Place(BusinessState& s, char kind, Record row, bool quietly) {
  s.WithTable(TableOf(kind), [&](Table& t) {
    const int at = RowOfOrder(kind, t, row.Get("ORDERNO"));
    if (at >= 0) {
      // a re-entered quote keeps what was dealt of its sides
      const Row& before = t.rows[static_cast<size_t>(at)];
      for (const char* side : {"BUY_", "SELL_"})
        if (!row.Get(std::string(side) + "VOL").empty()) {
          const std::string dealt = std::string(side) + "DEAL_VOL";
          row[dealt] = figure::Volume(std::atoll(Trim(t.Value(before, dealt)).c_str()));
        }
      row["STATUS"] = StatusOf(row);
    }
    SetRow(kind, t, at, row);
  });
  std::optional<BoardQuote> board = BoardOf(row);
  if (board) {
    board->kind = kind;
    s.PutQuote(*board, quietly);
  } else {
    s.RemoveQuote(kind, row.Get("ORDERNO"));
  }
}

long long NextOrderNumber(Exchange& server, long long floor) {
  long long next = floor;
  for (const char kind : {'B', 'I'})
    server.ReadTable(TableOf(kind), [&](const Table* t) {
      if (t) next = std::max(next, IndexOf(kind).NextOrder(*t, floor));
    });
  return next;
}

std::optional<Record> OfSide(Exchange& server, char kind, const AnsiString& sideOrder, bool& buySide) {
  std::optional<Record> found;
  const AnsiString order = Trim(sideOrder);
  if (order.empty()) return found;
  server.ReadTable(TableOf(kind), [&](const Table* t) {
    if (!t) return;
    const int at = IndexOf(kind).Side(*t, order);
    if (at < 0) return;
    const Row& row = t->rows[static_cast<size_t>(at)];
    buySide = Trim(t->Value(row, "NO_BUY")) == order;
    found = RecordOf(*t, row);
  });
  return found;
}

bool HoldsOpen(Exchange& server, char kind, const AnsiString& participant, const AnsiString& code,
               const AnsiString& order) {
  bool open = false;
  server.ReadTable(TableOf(kind), [&](const Table* t) {
    if (!t) return;
    const int at = RowOfOrder(kind, *t, Trim(order));
    if (at < 0) return;
    // read from the row as Left reads the record, without making one
    const Row& row = t->rows[static_cast<size_t>(at)];
    auto value = [&](const char* column) { return Trim(t->Value(row, column)); };
    if (value("PARTICIPANT") != participant || (!code.empty() && value("BOND_ID") != code)) return;
    const AnsiString status = value("STATUS");
    if (status != code::Valid && status != code::Partly) return;
    for (const char* side : {"BUY_", "SELL_"})
      if (std::atoll(value((std::string(side) + "VOL").c_str()).c_str()) -
              std::atoll(value((std::string(side) + "DEAL_VOL").c_str()).c_str()) > 0)
        open = true;
  });
  return open;
}

std::optional<Record> OfOrder(Exchange& server, char kind, const AnsiString& order) {
  std::optional<Record> found;
  server.ReadTable(TableOf(kind), [&](const Table* t) {
    if (!t) return;
    if (const int at = RowOfOrder(kind, *t, Trim(order)); at >= 0) found = RecordOf(*t, t->rows[static_cast<size_t>(at)]);
  });
  return found;
}

std::optional<Record> Deal(BusinessState& s, char kind, const AnsiString& sideOrder, long long volume) {
  bool buySide = false;
  std::optional<Record> before = OfSide(s.server(), kind, sideOrder, buySide);
  if (!before || volume <= 0 || Left(*before, buySide) < volume) return std::nullopt;
  Record after = *before;
  const std::string dealt = buySide ? "BUY_DEAL_VOL" : "SELL_DEAL_VOL";
  after[dealt] = figure::Volume(Volume(*before, dealt) + volume);
  after["STATUS"] = StatusOf(after);
  s.WithTable(TableOf(kind), [&](Table& t) {
    const int at = RowOfOrder(kind, t, after.Get("ORDERNO"));
    if (at >= 0) SetRow(kind, t, at, after);
  });
  if (std::optional<BoardQuote> board = BoardOf(after)) {
    board->kind = kind;
    s.PutQuote(*board);
  } else {
    s.RemoveQuote(kind, after.Get("ORDERNO"));
  }
  return before;
}

void Withdraw(BusinessState& s, char kind, const AnsiString& order) {
  s.WithTable(TableOf(kind), [&](Table& t) {
    const int at = RowOfOrder(kind, t, Trim(order));
    if (at < 0) return;
    Record r = RecordOf(t, t.rows[static_cast<size_t>(at)]);
    r["STATUS"] = code::Withdrawn;
    SetRow(kind, t, at, r);
  });
  s.RemoveQuote(kind, Trim(order));
}

void TakeUpBoards(BusinessState& s) {
  // the boards' quotes by kind, each looked up in its table's rows by order number: a quote the
  // book's record of it does not show as it stands is taken up
  std::map<char, std::vector<BoardQuote>> boards;
  for (BoardQuote& q : s.Quotes())
    if (q.fields.size() == 27) boards[q.kind].push_back(std::move(q));
  std::vector<const BoardQuote*> others;
  for (const auto& [kind, quotes] : boards)
    s.server().ReadTable(TableOf(kind), [&](const Table* t) {
      std::map<AnsiString, const Row*> rowOf;
      if (t) {
        const int orders = t->Column("ORDERNO");
        for (const Row& row : t->rows)
          if (orders >= 0 && static_cast<size_t>(orders) < row.size()) rowOf[Trim(row[static_cast<size_t>(orders)])] = &row;
      }
      for (const BoardQuote& q : quotes) {
        auto at = rowOf.find(Trim(q.Order()));
        if (at == rowOf.end() || !ShowsAsItStands(*t, *at->second, q)) others.push_back(&q);
      }
    });
  for (const BoardQuote* q : others) {
    Record terms = TermsOf(*q);
    QuoterAccount(s, terms);
    Record row = Entered(s, terms);
    s.WithTable(TableOf(q->kind), [&](Table& t) { SetRow(q->kind, t, RowOfOrder(q->kind, t, row.Get("ORDERNO")), row); });
  }
}

void EnterScenarioQuotes(BusinessState& s) {
  for (const char kind : {'B', 'I'}) s.server().SetTable(TableOf(kind), kColumns);
  for (const BoardQuote& q : s.Quotes()) {
    if (q.fields.size() != 27) continue;
    Record terms = TermsOf(q);
    QuoterAccount(s, terms);
    Place(s, q.kind, Entered(s, terms), true);
  }
}

std::vector<RequestField> QuoteQueryConditions() {
  return {{RequestField::Page, ""},
          {RequestField::Rows, ""},
          {RequestField::Equal, "TYPE_COMPANY", {"", "0"}},
          {RequestField::Participant, "BUY_COMPANYID,SELL_COMPANYID"},
          {RequestField::Equal, "BOND_TYPE", {"", "0"}},
          {RequestField::Equal, "BOND_ID"},
          {RequestField::Equal, "TRADER"},
          {RequestField::DateFrom, "IFQ_DATE"},
          {RequestField::DateTo, "IFQ_DATE"}};
}

namespace {

// ---- The queries of the book.

const char kQueryServlet[] = "QueryServlet";

// The book of a kind as it stands (the boards' other quotes were taken up when they came).
template <class Fn>
auto WithBook(Call& c, char kind, Fn fn) {
  std::lock_guard<std::mutex> g(Lock());
  return fn(c.server.GetTable(TableOf(kind)));
}

// A statement of the day's quotes of a kind: cmd the number, the own participant and the day
// (yyyymmdd) run together; the records joined by "^", no count header. market: every
// participant's quotes, with the quoting participants' names; else the own participant's
// sides, with their traders. dealers: the primary dealers' quotes standing on the boards.
struct Statement {
  std::string command;
  char kind;
  std::vector<std::string> reply;
  enum Scope { Own, Market, Dealers } scope;
};

Reply StatementReply(const Statement& st, Call& c) {
  const Trader* trader = c.session ? c.session->trader : nullptr;
  if (!trader) return Reply::AppError("E" + st.command, "无此交易员");
  const std::string text = c.command.substr(st.command.size());
  const std::string& own = trader->participant;
  if (text.size() != own.size() + 8 || text.compare(0, own.size(), own) != 0)
    return Reply::AppError("E" + st.command, "无权查询其他债券交易参与人");
  const std::string day = text.substr(own.size());
  BusinessState& s = c.server.State();
  return WithBook(c, st.kind, [&](const Table& book) {
    std::vector<std::string> records;
    for (const auto& row : book.rows) {
      const Record q = RecordOf(book, row);
      if (q.Get("IFQ_DATE") != day) continue;
      const Participant* quoter = s.FindParticipant(q.Get("PARTICIPANT"));
      if (st.scope == Statement::Own && q.Get("PARTICIPANT") != own) continue;
      if (st.scope == Statement::Dealers && (!quoter || quoter->type != "M" || !Open(q))) continue;
      Record r = q;
      for (const char* side : {"BUY", "SELL"}) {
        const std::string p = side, present = q.Get(p + "_VOL");
        r["COMPANY_" + p] = present.empty() ? AnsiString() : s.ParticipantName(q.Get(p + "_COMPANYID"));
        r["PRICE_" + p] = q.Get(p + "_PRICE");
        r["VOL_" + p] = present;
        r["VOL_DEAL_" + p] = q.Get(p + "_DEAL_VOL");
        r["TRADER_" + p] = present.empty() ? AnsiString() : q.Get("TRADER");
        r["PRICE_" + p + "_QTY"] = present;
        r["PRICE_" + p + "_DEAL"] = q.Get(p + "_DEAL_VOL");
      }
      r["BONDID"] = q.Get("BOND_ID");
      r["BOND_ABBR"] = q.Get("BOND_NAME");
      r["FISTCOMPANYNAME"] = quoter ? quoter->name : AnsiString();
      records.push_back(RecordText(r, st.reply));
    }
    return Reply::Text(Join(records, '^'));
  });
}

}  // namespace

void RegisterQueries(Exchange& server) {
  const QuerySpec firm{"3001", kQueryServlet, TableOf('B'),
                       {"IFQ_DATE", "IFQ_TIME", "BOND_ID", "BOND_NAME", "BUY_COMPANYID", "BUY_PRICE", "BUY_VOL",
                        "BUY_DEAL_VOL", "BUY_FULLPRICE", "BUY_PROFITRATIO", "SELL_COMPANYID", "SELL_PRICE",
                        "SELL_VOL", "SELL_DEAL_VOL", "SELL_FULLPRICE", "SELL_PROFITRATIO", "INTEREST", "STATUS",
                        "ABSBONDID", "ABSBONDNAME", "ABSTGPLACE", "ABSSPEED", "ABSPRICE", "ABSSETTLEDATE",
                        "PRODUCT_TYPE", "BOND_TYPE", "NO_BUY", "NO_SELL"},
                       QuoteQueryConditions()};
  const QuerySpec pending{"3002", kQueryServlet, TableOf('I'),
                          {"IFQ_DATE", "IFQ_TIME", "BOND_ID", "BOND_NAME", "BUY_COMPANYID", "BUY_PRICE",
                           "BUY_VOL", "BUY_FULLPRICE", "BUY_PROFITRATIO", "SELL_COMPANYID", "SELL_PRICE",
                           "SELL_VOL", "SELL_FULLPRICE", "SELL_PROFITRATIO", "INTEREST", "STATUS",
                           "PRODUCT_TYPE", "BOND_TYPE", "NO_BUY", "NO_SELL"},
                          QuoteQueryConditions()};
  for (const QuerySpec& spec : {firm, pending})
    server.RegisterQuery(
        spec.command,
        [spec](Call& c) {
          std::lock_guard<std::mutex> g(Lock());
          return PagedReply(spec, c);
        },
        kQueryServlet);

  const std::vector<std::string> own = {"BOND_ID",    "BOND_NAME",  "PRICE_BUY", "VOL_BUY",       "VOL_DEAL_BUY",
                                        "TRADER_BUY", "PRICE_SELL", "VOL_SELL",  "VOL_DEAL_SELL", "TRADER_SELL"};
  const std::vector<std::string> market = {"BOND_ID",      "BOND_NAME",    "COMPANY_BUY", "PRICE_BUY",
                                           "VOL_BUY",      "VOL_DEAL_BUY", "COMPANY_SELL", "PRICE_SELL",
                                           "VOL_SELL",     "VOL_DEAL_SELL"};
  const std::vector<std::string> settlement = {"ABSBONDID", "ABSBONDNAME", "ABSTGPLACE", "ABSSPEED",
                                               "ABSPRICE",  "ABSSETTLEDATE", "BOND_TYPE"};
  auto with = [](std::vector<std::string> columns, const std::vector<std::string>& more) {
    columns.insert(columns.end(), more.begin(), more.end());
    return columns;
  };
  const Statement statements[] = {
      {"3060", 'B', with(own, settlement), Statement::Own},
      {"3061", 'I', with(own, {"BOND_TYPE"}), Statement::Own},
      {"3065", 'B', with(market, settlement), Statement::Market},
      {"3066", 'I', with(market, {"BOND_TYPE"}), Statement::Market},
      {"3067", 'B',
       {"BONDID", "BOND_ABBR", "FISTCOMPANYNAME", "PRICE_BUY", "PRICE_BUY_QTY", "PRICE_BUY_DEAL", "PRICE_SELL",
        "PRICE_SELL_QTY", "PRICE_SELL_DEAL"},
       Statement::Dealers},
  };
  for (const Statement& st : statements)
    server.RegisterQuery(st.command, [st](Call& c) { return StatementReply(st, c); }, kQueryServlet);
}

}  // namespace exsim::quotebook
