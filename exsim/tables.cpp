/*
 * Reads "~"-separated text into tables with named columns and answers paged, list and declaration
 * commands on them. A query runs from Query through Answer to Select, which checks the request
 * text and collects the matching rows, and ReplyRow then writes the columns the spec asks for.
 * Declare checks a message against the session's trader before it adds, changes or removes one
 * row. Matches point into the table's rows, so a reply must be built inside the WithTable
 * callback, from which a refusal travels out as a non-empty failure string.
 */
#include "tables.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "exsim.h"

namespace exsim {

int Table::Column(const std::string& name) const {
  auto it = std::find(columns.begin(), columns.end(), name);
  return it == columns.end() ? -1 : static_cast<int>(it - columns.begin());
}

// An unknown column and a row shorter than the column list both read as empty, so callers cannot
// tell them from an empty cell. The result refers to the row itself or to one shared static
// string, so it must not outlive the row.
const AnsiString& Table::Value(const std::vector<AnsiString>& row, const std::string& column) const {
  static const AnsiString empty;
  int i = Column(column);
  return i < 0 || static_cast<size_t>(i) >= row.size() ? empty : row[i];
}

Table ParseTable(const AnsiString& text) {
  Table t;
  int number = 0;
  bool header = true;
  for (std::string line : Split(text, '\n')) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    // every "~" separates, as on the wire: a field that ends in a lone lead byte keeps it and
    // the next field starts after the "~" (a trail byte is never "~" in the scenario's texts)
    auto fields = Split(line, '~');
    if (header) {
      // Only the names are trimmed. Cells keep their blanks, so the comparisons in Select have to
      // trim them.
      for (auto& f : fields) f = Trim(f);
      t.columns = std::move(fields);
      header = false;
      continue;
    }
    // With three columns "1~2~3~" splits into four fields and throws, while "1~2" passes and is
    // padded below to "1", "2" and an empty cell.
    if (fields.size() > t.columns.size())
      throw std::runtime_error("table line " + std::to_string(number) + ": " + std::to_string(fields.size()) +
                               " fields for " + std::to_string(t.columns.size()) + " columns");
    fields.resize(t.columns.size());
    t.rows.push_back(std::move(fields));
  }
  return t;
}

// Cells go out as they are, with no escaping, so the text reads back through ParseTable only if no
// cell holds "~" or a line break.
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
  // Negative counts print as zeros, and 45 as 0000000045. Ten is a minimum width: a larger count
  // prints all its digits, and the 24 bytes hold the longest long long.
  std::snprintf(head, sizeof head, "%010lld", count < 0 ? 0 : count);
  return head;
}

// Select and SidesPage both use this to decide whether a participant other than the session's own
// may be asked for; an empty or unknown role gets false.
bool MayNameOtherParticipants(const AnsiString& role) {
  return role == "M" || role == "S" || role == "J";
}

namespace {

// A request's page, rows and the rows that match its conditions.
struct Selection {
  long page = 1, rows = 0;
  bool paged = false;
  // These point into the table's rows, so an insert or erase in that table can leave them
  // dangling.
  std::vector<const std::vector<AnsiString>*> matches;
};

bool ReadNumber(const std::string& text, long lo, long hi, long& out) {
  std::string t = Trim(text);
  // At most nine digits get through, so the value fits even a 32-bit long and stol cannot throw.
  // Signs are refused as non-digits. out is written before the range test, so it counts only when
  // the result is true.
  if (t.empty() || t.size() > 9 || t.find_first_not_of("0123456789") != std::string::npos) return false;
  out = std::stol(t);
  return out >= lo && out <= hi;
}

bool IsDate(const std::string& text) {
  return text.size() == 8 && text.find_first_not_of("0123456789") == std::string::npos;
}

// The request text after the command number: "~"-terminated fields, one per spec field.
// Returns the reason of a refusal, empty on success.
std::string Select(const QuerySpec& spec, const Table& table, const Call& call, const std::string& text,
                   Selection& sel) {
  std::vector<std::string> items = Split(text, '~');
  // every field is followed by "~": the last item is the empty rest
  if (items.size() != spec.fields.size() + 1 || !items.back().empty())
    return "查询条件个数错误: 应为" + std::to_string(spec.fields.size()) + "个";
  const Trader* trader = call.session ? call.session->trader : nullptr;
  struct Test { const RequestField* field; std::string value; };
  std::vector<Test> tests;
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
        if (!trader || !MayNameOtherParticipants(trader->role)) {
          // only the session's own participant, whether named or left out
          if (!any && trader && value != trader->participant) return "无权查询其他债券交易参与人";
          // With no trader the value becomes a control character that ordinary table text does not
          // hold, so the query runs but finds nothing.
          value = trader ? trader->participant : std::string("\x01");
        } else if (any) {
          break;
        }
        tests.push_back({&f, value});
        break;
      }
      case RequestField::DateFrom:
      case RequestField::DateTo:
        if (std::find(f.any.begin(), f.any.end(), value) != f.any.end()) break;
        if (!IsDate(value)) return "日期格式错误";
        tests.push_back({&f, value});
        break;
      case RequestField::Equal:
      case RequestField::CodeList:
        if (std::find(f.any.begin(), f.any.end(), value) == f.any.end()) tests.push_back({&f, value});
        break;
      case RequestField::Ignored:
        break;
    }
  }
  // The null field marks this test for the row loop below, which compares its value with
  // sessionTraderColumn.
  if (!spec.sessionTraderColumn.empty())
    tests.push_back({nullptr, trader ? std::string(trader->id) : std::string("\x01")});
  for (const auto& row : table.rows) {
    bool ok = std::all_of(spec.where.begin(), spec.where.end(),
                          [&](const auto& w) { return Trim(table.Value(row, w.first)) == w.second; });
    for (const Test& t : tests) {
      if (!ok) break;
      if (!t.field) {
        ok = Trim(table.Value(row, spec.sessionTraderColumn)) == t.value;
        if (!ok) break;
        continue;
      }
      const RequestField& f = *t.field;
      switch (f.kind) {
        case RequestField::Equal: ok = Trim(table.Value(row, f.column)) == t.value; break;
        case RequestField::CodeList: {
          auto codes = Split(t.value, ',');
          std::string v = Trim(table.Value(row, f.column));
          ok = std::any_of(codes.begin(), codes.end(), [&](const std::string& c) { return Trim(c) == v; });
          break;
        }
        // Dates compare as text. A row with an empty date fails a lower bound but passes an upper
        // one, since the empty string sorts first.
        case RequestField::DateFrom: ok = Trim(table.Value(row, f.column)) >= t.value; break;
        case RequestField::DateTo: ok = Trim(table.Value(row, f.column)) <= t.value; break;
        case RequestField::Participant: {
          ok = false;
          // The column may be a comma-separated list of columns, and a match in one of them is
          // enough, so a row can belong to more than one participant.
          for (const auto& c : Split(f.column, ',')) ok = ok || Trim(table.Value(row, c)) == t.value;
          break;
        }
        default: break;
      }
      if (!ok) break;
    }
    if (ok) sel.matches.push_back(&row);
  }
  return "";
}

AnsiString ReplyRow(const Table& table, const std::vector<AnsiString>& row, const std::vector<std::string>& reply) {
  std::vector<std::string> fields;
  fields.reserve(reply.size());
  for (const auto& c : reply) fields.push_back(table.Value(row, c));
  return Join(fields, '~');
}

AnsiString RefusalCode(const std::string& command) { return "E" + command; }

// The reply of a query on one table (the server's, or one a handler put together).
void Answer(const QuerySpec& spec, Call& call, bool withCount, const Table* table, AnsiString& text,
            std::string& failure) {
  const std::string& cmd = call.command;
  if (!table) {
    failure = "无数据表" + spec.table;
    return;
  }
  Selection sel;
  failure = Select(spec, *table, call, cmd.substr(std::min(cmd.size(), spec.command.size())), sel);
  if (!failure.empty()) return;
  size_t first = 0, last = sel.matches.size();
  if (sel.paged && sel.rows > 0) {
    // With 45 matches, page 3 of 20 rows runs from 40 up to 45. On a page past the end first
    // equals last, and the reply has no rows.
    first = std::min(last, static_cast<size_t>(sel.page - 1) * static_cast<size_t>(sel.rows));
    last = std::min(last, first + static_cast<size_t>(sel.rows));
  }
  // The header counts all matches, not the rows of this page.
  if (withCount) text = Pad10(static_cast<long long>(sel.matches.size()));
  for (size_t i = first; i < last; ++i) {
    if (i > first) text += '^';
    text += ReplyRow(*table, *sel.matches[i], spec.reply);
  }
}

Reply Query(const QuerySpec& spec, Call& call, bool withCount, const Table* given = nullptr) {
  AnsiString text;
  std::string failure;
  if (given)
    Answer(spec, call, withCount, given, text, failure);
  else
    call.server.WithTable(spec.table, [&](Table* table) { Answer(spec, call, withCount, table, text, failure); });
  if (!failure.empty()) return Reply::AppError(RefusalCode(spec.command), failure);
  return Reply::Text(text);
}

}  // namespace

Reply PagedReply(const QuerySpec& spec, Call& call) { return Query(spec, call, true); }
Reply ListReply(const QuerySpec& spec, Call& call) { return Query(spec, call, false); }
Reply PagedReplyOf(const QuerySpec& spec, Call& call, const Table& table) { return Query(spec, call, true, &table); }

void RegisterPagedQuery(Server& server, const QuerySpec& spec) {
  // The handler keeps its own copy of the spec, because it runs later, when a caller's local spec
  // may be gone.
  server.RegisterCommand(spec.command, [spec](Call& c) { return PagedReply(spec, c); }, spec.path);
}

void RegisterListQuery(Server& server, const QuerySpec& spec) {
  server.RegisterCommand(spec.command, [spec](Call& c) { return ListReply(spec, c); }, spec.path);
}

namespace {

Reply Declare(const DeclarationSpec& spec, Call& call) {
  const AnsiString code = RefusalCode(spec.command);
  const Trader* trader = call.session ? call.session->trader : nullptr;
  if (!trader) return Reply::AppError(code, "无此交易员");
  std::vector<std::string> items = Split(call.request.msg, '~');
  // The count must be exact, and a closing "~" adds an empty item, so a spec for such messages
  // needs a last entry with an empty name.
  if (items.size() != spec.fields.size()) return Reply::AppError(code, "申报数据个数错误");
  std::map<std::string, AnsiString> values;
  for (size_t i = 0; i < items.size(); ++i)
    if (!spec.fields[i].empty()) values[spec.fields[i]] = Trim(items[i]);
  // The count test keeps operator[] from adding an entry, which would later be taken for a column
  // to write.
  auto given = [&](const std::string& c) { return values.count(c) ? values[c] : AnsiString(); };
  if (!spec.participantColumn.empty() && given(spec.participantColumn) != trader->participant)
    return Reply::AppError(code, "债券交易参与人不符");
  if (!spec.traderColumn.empty() && given(spec.traderColumn) != trader->id)
    return Reply::AppError(code, "交易员不符");
  if (!spec.accountColumn.empty()) {
    const AnsiString account = given(spec.accountColumn);
    bool own = std::any_of(trader->accounts.begin(), trader->accounts.end(),
                           [&](const auto& a) { return a.first == account; });
    if (!own) return Reply::AppError(code, "账户不存在");
  }
  std::string failure;
  std::vector<AnsiString> pushed;
  call.server.WithTable(spec.table, [&](Table* table) {
    if (!table) {
      failure = "无数据表" + spec.table;
      return;
    }
    // All names are checked before a row is touched, so a refusal leaves the table unchanged.
    for (const auto& [column, value] : values)
      if (table->Column(column) < 0) {
        failure = "数据表无此列" + column;
        return;
      }
    auto matches = [&](const std::vector<AnsiString>& row) {
      return std::all_of(spec.key.begin(), spec.key.end(),
                         [&](const std::string& k) { return Trim(table->Value(row, k)) == given(k); });
    };
    auto it = spec.action == DeclarationSpec::Add ? table->rows.end()
                                                  : std::find_if(table->rows.begin(), table->rows.end(), matches);
    if (spec.action != DeclarationSpec::Add && it == table->rows.end()) {
      failure = "记录不存在";
      return;
    }
    std::vector<AnsiString> row(table->columns.size());
    if (spec.action == DeclarationSpec::Add) {
      it = table->rows.insert(table->rows.end(), row);
    }
    // This runs for a removal too, so the pushed row carries the values just declared. Columns not
    // declared keep their content, or stay empty in a new row.
    for (const auto& [column, value] : values) (*it)[table->Column(column)] = value;
    row = *it;
    if (spec.action == DeclarationSpec::Remove) table->rows.erase(it);
    std::vector<std::string> payload;
    for (const auto& c : spec.pushColumns) payload.push_back(table->Value(row, c));
    pushed.push_back(Join(payload, '~'));
    if (!spec.counterpartyColumn.empty()) pushed.push_back(table->Value(row, spec.counterpartyColumn));
  });
  if (!failure.empty()) return Reply::AppError(code, failure);
  // There are two entries only if the spec names a counterparty column: the payload, then the firm
  // to tell. The push follows the callback, so the table change is already made.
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

void RegisterDeclaration(Server& server, const DeclarationSpec& spec) {
  server.RegisterCommand(spec.command, [spec](Call& c) { return Declare(spec, c); }, spec.path);
}

}  // namespace exsim
