/*
 * Parses table texts and answers requests on them: paged and list queries, day statements, and
 * declarations that add, change or remove a row. A query turns its request text into tests on
 * column indexes, gathers the rows that meet them all, cuts out the requested page and joins the
 * reply columns. Paged queries on the server's tables share a cache of matching rows, held as
 * pointers into the table under one lock and tied to the table's generation. Tables of the server
 * are reached inside callbacks, which fill local variables that become the reply once the callback
 * has returned.
 */
#include "tables.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>
#include <stdexcept>

#include "exchange.h"
#include "state.h"

namespace exsim {

int Table::Column(const std::string& name) const {
  auto it = std::find(columns.begin(), columns.end(), name);
  return it == columns.end() ? -1 : static_cast<int>(it - columns.begin());
}

// A missing column and a row too short for it both give the static empty string, so the returned
// reference stays valid in every case. The result otherwise refers into the row and lasts as long
// as that row does.
const AnsiString& Table::Value(const std::vector<AnsiString>& row, const std::string& column) const {
  static const AnsiString empty;
  int i = Column(column);
  return i < 0 || static_cast<size_t>(i) >= row.size() ? empty : row[i];
}

unsigned long long Table::NewGeneration() {
  static std::atomic<unsigned long long> tables{0};
  // The increment comes before the shift: the first table starts at 1 << 32 = 4294967296, the
  // second at 2 << 32. The low 32 bits are left for the steps a table's generation takes later, so
  // two tables' ranges stay apart until one has moved on 2^32 times.
  return ++tables << 32;
}

Table ParseTable(const AnsiString& text) {
  Table t;
  int number = 0;
  bool header = true;
  for (std::string line : Split(text, '\n')) {
    // Skipped blank lines are counted too, so the number in the error is the line's place in the
    // text.
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    // every "~" separates, as on the wire: a field that ends in a lone lead byte keeps it and
    // the next field starts after the "~" (a trail byte is never "~" in the scenario's texts)
    auto fields = Split(line, '~');
    if (header) {
      // Column names are trimmed here but row fields are kept as they stand; the readers trim
      // cells where blanks must not matter.
      for (auto& f : fields) f = Trim(f);
      t.columns = std::move(fields);
      header = false;
      continue;
    }
    if (fields.size() > t.columns.size())
      throw std::runtime_error("table line " + std::to_string(number) + ": " + std::to_string(fields.size()) +
                               " fields for " + std::to_string(t.columns.size()) + " columns");
    // A short row is filled up with empty fields: with three columns, "a~b" becomes "a", "b" and
    // "". This gives every parsed row the width of the header.
    fields.resize(t.columns.size());
    t.rows.push_back(std::move(fields));
  }
  return t;
}

AnsiString TableText(const Table& table) {
  AnsiString out = Join(table.columns, '~') + "\n";
  for (const auto& row : table.rows) out += Join(row, '~') + "\n";
  return out;
}

AnsiString TableTextOfRecords(const std::string& columns, const AnsiString& records) {
  AnsiString text = columns + "\n";
  if (!records.empty())
    for (const auto& record : Split(records, '^')) text += record + "\n";
  return text;
}

std::string Pad10(long long count) {
  char head[24];
  // The width is a minimum: 42 gives "0000000042", while a count above ten digits comes out
  // longer. A negative count is written as zero. The buffer holds the longest long long.
  std::snprintf(head, sizeof head, "%010lld", count < 0 ? 0 : count);
  return head;
}

bool MayNameOtherParticipants(const AnsiString& role) {
  return role == "M" || role == "S" || role == "J";
}

namespace {

using Row = std::vector<AnsiString>;
using Rows = std::vector<const Row*>;

// A request's page and rows, and the tests of its conditions on the columns of the table.
struct Selection {
  // With rows at 0 there is no paging, and Answer then replies with all the matches.
  long page = 1, rows = 0;
  bool paged = false;
  struct Test {
    RequestField::Kind kind;  // Equal also for the query's own conditions and its trader
    std::vector<int> columns;  // any of them (Participant), else one; -1: a column the table lacks
    std::string value;
    std::vector<std::string> codes;  // CodeList: the codes, trimmed
  };
  std::vector<Test> tests;
};

// The limit of nine digits keeps std::stol within a 32-bit long. It counts leading zeros as well,
// so "0000000001" is refused. out is already written when the range check fails, so callers must
// not use it after false.
bool ReadNumber(const std::string& text, long lo, long hi, long& out) {
  std::string t = Trim(text);
  if (t.empty() || t.size() > 9 || t.find_first_not_of("0123456789") != std::string::npos) return false;
  out = std::stol(t);
  return out >= lo && out <= hi;
}

// Eight digits and nothing else, so that comparing two such texts as strings orders them by day.
bool IsDate(const std::string& text) {
  return text.size() == 8 && text.find_first_not_of("0123456789") == std::string::npos;
}

// The text without the blanks around it (most values have none).
inline std::string_view Trimmed(std::string_view text) {
  // The casts matter for GBK text: where char is signed, bytes from 0x80 up would be negative and
  // count as blanks.
  if (text.empty() || (static_cast<unsigned char>(text.front()) > ' ' && static_cast<unsigned char>(text.back()) > ' '))
    return text;
  // b and e close in on the kept part: " ab " ends with b = 1 and e = 3, giving substr(1, 2). The
  // result is a view into the caller's text and must not outlive it.
  size_t b = 0, e = text.size();
  while (b < e && static_cast<unsigned char>(text[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(text[e - 1]) <= ' ') --e;
  return text.substr(b, e - b);
}

// The request text after the command number: "~"-terminated fields, one per spec field, read
// into the page and the tests on the table's columns. Returns the reason of a refusal, empty
// on success.
std::string Select(const QuerySpec& spec, const Table& table, const Call& call, const std::string& text,
                   Selection& sel) {
  // For a spec of two fields, "1~20~" splits into "1", "20" and the empty rest, three items in
  // all.
  std::vector<std::string> items = Split(text, '~');
  // every field is followed by "~": the last item is the empty rest
  if (items.size() != spec.fields.size() + 1 || !items.back().empty())
    return "查询条件个数错误: 应为" + std::to_string(spec.fields.size()) + "个";
  const Trader* trader = call.session ? call.session->trader : nullptr;
  // Adds one test with its column names already looked up, so that Matches works on indexes and
  // needs no search by name for each row.
  auto test = [&](RequestField::Kind kind, const std::string& columns, std::string value) {
    Selection::Test t{kind, {}, std::move(value), {}};
    for (const std::string& c : kind == RequestField::Participant ? Split(columns, ',') : std::vector<std::string>{columns})
      t.columns.push_back(table.Column(c));
    if (kind == RequestField::CodeList)
      for (const std::string& c : Split(t.value, ',')) t.codes.push_back(Trim(c));
    sel.tests.push_back(std::move(t));
  };
  for (const auto& [column, value] : spec.where) test(RequestField::Equal, column, value);
  for (size_t i = 0; i < spec.fields.size(); ++i) {
    const RequestField& f = spec.fields[i];
    std::string value = Trim(items[i]);
    switch (f.kind) {
      case RequestField::Page:
        if (!ReadNumber(value, 1, 999999999, sel.page)) return "页码错误";
        sel.paged = true;
        break;
      case RequestField::Rows:
        if (!ReadNumber(value, 1, kMaxRows, sel.rows)) return "每页记录数错误";
        break;
      case RequestField::Participant: {
        bool any = std::find(f.any.begin(), f.any.end(), value) != f.any.end();
        // A role without the right to name others gets a test on its own participant even when the
        // field is left out; naming another participant is a refusal, not an empty result.
        if (!trader || !MayNameOtherParticipants(trader->role)) {
          // only the session's own participant, whether named or left out
          if (!any && trader && value != trader->participant) return "无权查询其他债券交易参与人";
          // Without a trader the query must find nothing. Matches compares trimmed cells, and
          // trimming removes "\x01" at either end, so no cell can equal this value.
          value = trader ? trader->participant : std::string("\x01");
        } else if (any) {
          // A privileged role that names nobody gets no test, so the rows of all participants
          // pass.
          break;
        }
        test(f.kind, f.column, value);
        break;
      }
      case RequestField::DateFrom:
      case RequestField::DateTo:
        // The check against the values meaning no condition comes before the date check, otherwise
        // a blank field, which the default list allows, would be refused as a bad date.
        if (std::find(f.any.begin(), f.any.end(), value) != f.any.end()) break;
        if (!IsDate(value)) return "日期格式错误";
        test(f.kind, f.column, value);
        break;
      case RequestField::Equal:
      case RequestField::CodeList:
        if (std::find(f.any.begin(), f.any.end(), value) == f.any.end()) test(f.kind, f.column, value);
        break;
      case RequestField::Ignored:
        break;
    }
  }
  // This condition comes from the session and not from the request, so the terminal cannot widen
  // it. Without a trader it again compares with a value no trimmed cell can have.
  if (!spec.sessionTraderColumn.empty())
    test(RequestField::Equal, spec.sessionTraderColumn, trader ? std::string(trader->id) : std::string("\x01"));
  return "";
}

// Whether a row meets every test of the selection (a column the table lacks reads empty).
bool Matches(const Selection& sel, const Row& row) {
  auto at = [&](int column) {
    // A missing column is -1, which the cast turns into the largest size_t, so this one comparison
    // covers both missing columns and short rows.
    return static_cast<size_t>(column) >= row.size() ? std::string_view() : Trimmed(row[static_cast<size_t>(column)]);
  };
  for (const Selection::Test& t : sel.tests) {
    const std::string_view v = at(t.columns.front());
    bool ok = false;
    switch (t.kind) {
      case RequestField::Equal: ok = v == t.value; break;
      case RequestField::CodeList: ok = std::find(t.codes.begin(), t.codes.end(), v) != t.codes.end(); break;
      case RequestField::DateFrom: ok = v >= t.value; break;
      // Dates compare as text. An empty cell sorts before any date, so it passes DateTo but fails
      // DateFrom.
      case RequestField::DateTo: ok = v <= t.value; break;
      case RequestField::Participant:
        for (int c : t.columns) ok = ok || at(c) == t.value;
        break;
      // Select makes no tests of the remaining kinds: Page and Rows set the paging, Ignored is
      // dropped.
      default: ok = true; break;
    }
    if (!ok) return false;
  }
  return true;
}

AnsiString RefusalCode(const std::string& command) { return "E" + command; }

// The matching rows of the paged queries last answered on the server's tables, by table and
// conditions, each kept while its table is unchanged: a terminal's next page of the same
// conditions is read from them, not from a scan of the table, whatever other terminals queried
// meanwhile. The least recently read go first past a number of orders and of rows kept.
struct KeptOrder {
  // The table's generation when the rows were gathered. Once the table has moved on, the row
  // pointers may dangle and must not be followed.
  unsigned long long generation = 0;
  // Shared, so that a reply still being written keeps its list when another thread drops this
  // entry.
  std::shared_ptr<const Rows> matches;
  unsigned long long used = 0;
};
// The row limit is 4 << 20 = 4194304 pointers, summed over all the kept orders.
constexpr size_t kKeptOrders = 64, kKeptRows = 4 << 20;
// Guards kept, keptUses and keptRows, which change together.
std::mutex keptLock;
std::map<std::pair<const Table*, std::string>, KeptOrder> kept;
unsigned long long keptUses = 0;
// Must equal the sum of the sizes of all kept lists; each erase or replacement therefore subtracts
// the old size first.
size_t keptRows = 0;

std::shared_ptr<const Rows> KeptMatches(const Table* table, const std::string& conditions) {
  std::lock_guard<std::mutex> lock(keptLock);
  auto it = kept.find({table, conditions});
  if (it == kept.end()) return nullptr;
  // A stale entry is dropped when it is next asked for. Changing a table does not touch the cache;
  // until then the entry still counts towards the limits.
  if (it->second.generation != table->generation) {
    keptRows -= it->second.matches->size();
    kept.erase(it);
    return nullptr;
  }
  it->second.used = ++keptUses;
  return it->second.matches;
}

void Keep(const Table* table, const std::string& conditions, std::shared_ptr<const Rows> matches) {
  std::lock_guard<std::mutex> lock(keptLock);
  // A list above the whole limit would push out every other entry and then itself, so it is not
  // kept at all.
  if (matches->size() > kKeptRows) return;
  auto& order = kept[{table, conditions}];
  // Two threads can miss on the same conditions and both scan; the second then replaces the first
  // one's list, whose rows must leave the sum.
  if (order.matches) keptRows -= order.matches->size();
  keptRows += matches->size();
  order = KeptOrder{table->generation, std::move(matches), ++keptUses};
  // The new entry has the highest use number and fits both limits alone, so the loop stops before
  // reaching it.
  while (kept.size() > kKeptOrders || keptRows > kKeptRows) {
    auto oldest = std::min_element(kept.begin(), kept.end(),
                                   [](const auto& a, const auto& b) { return a.second.used < b.second.used; });
    keptRows -= oldest->second.matches->size();
    kept.erase(oldest);
  }
}

// The conditions of a request without its page: the command, the session's participant and
// role, the fields after the page number.
std::string ConditionsOf(const QuerySpec& spec, const Call& call, const std::string& text) {
  const Trader* trader = call.session ? call.session->trader : nullptr;
  // Cutting at the first "~" drops the page number: "2~50~A~" and "3~50~A~" both leave "~50~A~"
  // and share one kept order. The "\x01" marks keep neighbouring parts from running together.
  const size_t page = text.find('~');
  return spec.command + '\x01' + (trader ? trader->participant + '\x01' + trader->role + '\x01' + trader->id : "") +
         '\x01' + (page == std::string::npos ? text : text.substr(page));
}

// The reply of a query on one table (the server's, read beside other readers, or one a handler
// put together).
void Answer(const QuerySpec& spec, Call& call, bool withCount, const Table* table, AnsiString& text,
            std::string& failure, bool server = false) {
  const std::string& cmd = call.command;
  if (!table) {
    failure = "无数据表" + spec.table;
    return;
  }
  Selection sel;
  // The min keeps substr from throwing when the command is shorter than the spec's number.
  const std::string request = cmd.substr(std::min(cmd.size(), spec.command.size()));
  failure = Select(spec, *table, call, request, sel);
  if (!failure.empty()) return;
  // Empty conditions mean neither look up nor keep. A handler's own table must stay out of the
  // cache, since the kept pointers would outlive its rows.
  const std::string conditions = server && sel.paged ? ConditionsOf(spec, call, request) : std::string();
  std::shared_ptr<const Rows> matches = conditions.empty() ? nullptr : KeptMatches(table, conditions);
  if (!matches) {
    // gathered where the last scan of the thread left its room, then kept at their size
    thread_local Rows scan;
    scan.clear();
    for (const Row& row : table->rows)
      if (Matches(sel, row)) scan.push_back(&row);
    matches = std::make_shared<const Rows>(scan.begin(), scan.end());
    // After a very large scan the room is given back; otherwise the thread would hold it for as
    // long as it runs.
    if (scan.capacity() > kKeptRows) Rows().swap(scan);
    if (!conditions.empty()) Keep(table, conditions, matches);
  }
  size_t first = 0, last = matches->size();
  if (sel.paged && sel.rows > 0) {
    // With 45 matches and 20 rows a page, page 3 gives first = 40 and last = 45, five rows. Page 4
    // gives first = last = 45: no rows, but the count is still sent.
    first = std::min(last, static_cast<size_t>(sel.page - 1) * static_cast<size_t>(sel.rows));
    last = std::min(last, first + static_cast<size_t>(sel.rows));
  }
  if (withCount) text = Pad10(static_cast<long long>(matches->size()));
  std::vector<int> columns;
  // A reply column the table lacks stays at -1 and yields an empty field; its "~" is still
  // written, so the later fields keep their places.
  for (const std::string& c : spec.reply) columns.push_back(table->Column(c));
  for (size_t i = first; i < last; ++i) {
    if (i > first) text += '^';
    const Row& row = *(*matches)[i];
    for (size_t c = 0; c < columns.size(); ++c) {
      if (c) text += '~';
      if (columns[c] >= 0 && static_cast<size_t>(columns[c]) < row.size()) text += row[columns[c]];
    }
  }
}

Reply Query(const QuerySpec& spec, Call& call, bool withCount, const Table* given = nullptr) {
  AnsiString text;
  std::string failure;
  if (given)
    Answer(spec, call, withCount, given, text, failure);
  else
    call.server.ReadTable(spec.table, [&](const Table* table) { Answer(spec, call, withCount, table, text, failure, true); });
  if (!failure.empty()) return Reply::AppError(RefusalCode(spec.command), failure);
  return Reply::Text(text);
}

}  // namespace

Reply PagedReply(const QuerySpec& spec, Call& call) { return Query(spec, call, true); }
Reply ListReply(const QuerySpec& spec, Call& call) { return Query(spec, call, false); }
Reply PagedReplyOf(const QuerySpec& spec, Call& call, const Table& table) { return Query(spec, call, true, &table); }
Reply ListReplyOf(const QuerySpec& spec, Call& call, const Table& table) { return Query(spec, call, false, &table); }

void RegisterPagedQuery(Exchange& server, const QuerySpec& spec) {
  // The handler holds its own copy of the spec, as it runs long after the caller's may be gone.
  server.RegisterQuery(spec.command, [spec](Call& c) { return PagedReply(spec, c); }, spec.path);
}

void RegisterListQuery(Exchange& server, const QuerySpec& spec) {
  server.RegisterQuery(spec.command, [spec](Call& c) { return ListReply(spec, c); }, spec.path);
}

namespace {

// A day statement of the session's own participant: cmd the command, the participant and the
// day (yyyymmdd) run together.
Reply DayStatement(const std::string& command, const std::string& tableName, const std::vector<std::string>& reply,
                   const std::string& dayColumn, Call& call) {
  const std::string text = call.command.substr(command.size());
  const Trader* trader = call.session ? call.session->trader : nullptr;
  if (!trader) return Reply::AppError("E" + command, "无此交易员");
  const std::string& own = trader->participant;
  // The length must fit exactly: for participant "ABC", "ABC20240105" has 3 + 8 = 11 characters
  // and leaves "20240105" as the day.
  if (text.size() != own.size() + 8 || text.compare(0, own.size(), own) != 0)
    return Reply::AppError("E" + command, "无权查询其他债券交易参与人");
  const std::string day = text.substr(own.size());
  AnsiString out;
  auto add = [&](const std::vector<std::string>& fields) {
    if (!out.empty()) out += '^';
    out += Join(fields, '~');
  };
  call.server.ReadTable(tableName, [&](const Table* table) {
    // Unlike in Answer, a missing table is no refusal here: the reply is empty, the same as for a
    // day without rows.
    if (!table) return;
    for (const auto& row : table->rows) {
      if (table->Value(row, "PARTICIPANT") != own || Trim(table->Value(row, dayColumn)) != day) continue;
      std::vector<std::string> fields;
      for (const auto& c : reply) fields.push_back(table->Value(row, c));
      add(fields);
    }
  });
  return Reply::Text(out);
}

}  // namespace

void RegisterDayStatement(Exchange& server, const std::string& command, const std::string& table,
                          const std::vector<std::string>& reply, const std::string& dayColumn) {
  server.RegisterQuery(
      command, [command, table, reply, dayColumn](Call& c) { return DayStatement(command, table, reply, dayColumn, c); },
      "QueryServlet");
}

namespace {

Reply Declare(const DeclarationSpec& spec, Call& call) {
  const AnsiString code = RefusalCode(spec.command);
  const Trader* trader = call.session ? call.session->trader : nullptr;
  if (!trader) return Reply::AppError(code, "无此交易员");
  std::vector<std::string> items = Split(call.request.msg, '~');
  // The count must match exactly, with no closing "~" as in a query, since that would add an empty
  // item.
  if (items.size() != spec.fields.size()) return Reply::AppError(code, "申报数据个数错误");
  std::map<std::string, AnsiString> values;
  for (size_t i = 0; i < items.size(); ++i)
    if (!spec.fields[i].empty()) values[spec.fields[i]] = Trim(items[i]);
  // The count test matters: values[c] on its own would insert an empty entry for a column not
  // sent, and the loop below would write it over the row's value.
  auto given = [&](const std::string& c) { return values.count(c) ? values[c] : AnsiString(); };
  if (!spec.participantColumn.empty() && given(spec.participantColumn) != trader->participant)
    return Reply::AppError(code, "债券交易参与人不符");
  if (!spec.traderColumn.empty() && given(spec.traderColumn) != trader->id)
    return Reply::AppError(code, "交易员不符");
  if (!spec.accountColumn.empty()) {
    // the trader's accounts as his firm's administrator last assigned them
    if (!call.server.State().OwnAccount(*trader, given(spec.accountColumn))) return Reply::AppError(code, "账户不存在");
  }
  std::string failure;
  std::vector<AnsiString> pushed;
  call.server.WithTable(spec.table, [&](Table* table) {
    if (!table) {
      failure = "无数据表" + spec.table;
      return;
    }
    // All columns are checked before the first write, so a refusal leaves the rows as they were.
    for (const auto& [column, value] : values)
      if (table->Column(column) < 0) {
        failure = "数据表无此列" + column;
        return;
      }
    auto matches = [&](const std::vector<AnsiString>& row) {
      return std::all_of(spec.key.begin(), spec.key.end(),
                         [&](const std::string& k) { return Trim(table->Value(row, k)) == given(k); });
    };
    // Add does not search, so a row with the same key is no obstacle. Change and Remove take the
    // first row whose key columns all match.
    auto it = spec.action == DeclarationSpec::Add ? table->rows.end()
                                                  : std::find_if(table->rows.begin(), table->rows.end(), matches);
    if (spec.action != DeclarationSpec::Add && it == table->rows.end()) {
      failure = "记录不存在";
      return;
    }
    std::vector<AnsiString> row(table->columns.size());
    if (spec.action == DeclarationSpec::Add) {
      // The iterator is taken anew from insert, because growing the vector may move its rows.
      it = table->rows.insert(table->rows.end(), row);
    }
    for (const auto& [column, value] : values) (*it)[table->Column(column)] = value;
    // Copied before the erase, because the push payload is built from the row even when it is
    // removed. It holds the request's values over the row's former ones.
    row = *it;
    if (spec.action == DeclarationSpec::Remove) table->rows.erase(it);
    std::vector<std::string> payload;
    for (const auto& c : spec.pushColumns) payload.push_back(table->Value(row, c));
    pushed.push_back(Join(payload, '~'));
    if (!spec.counterpartyColumn.empty()) pushed.push_back(table->Value(row, spec.counterpartyColumn));
  });
  if (!failure.empty()) return Reply::AppError(code, failure);
  // Two entries mean payload and counterparty; with no counterparty column there is one and
  // nothing is sent. The push comes after WithTable has returned, so it works on copies and not on
  // the table.
  if (spec.pushChannel && pushed.size() == 2) {
    const AnsiString& counterparty = pushed[1];
    std::vector<AnsiString> users;
    for (const Trader& t : call.server.scenario().traders)
      if (t.participant == counterparty) users.push_back(t.user);
    for (const auto& user : users) call.server.Push(spec.pushChannel, pushed[0], user);
  }
  return Reply::Text(spec.okReply);
}

}  // namespace

void RegisterDeclaration(Exchange& server, const DeclarationSpec& spec) {
  server.RegisterCommand(spec.command, [spec](Call& c) { return Declare(spec, c); }, spec.path);
}

}  // namespace exsim
