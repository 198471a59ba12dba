// The paged query kit: query requests (command number directly followed by the "~" argument
// text in cmd), replies of an optional 10-character count header and "^" records of "~"
// fields laid out as record texts, and the repeat-query lock of every query window.
#pragma once

#include <QDateTime>

#include <functional>
#include <string_view>
#include <vector>

#include "AnsiString.h"
#include "ServletPaths.h"

class THttpClient;

inline const AnsiString kQueryServlet = servlet::kQuery;

class ReplyRow;

// One field of a reply layout: how the value of the reply field at its position is written.
struct ReplyField {
  enum Kind {
    Kept,        // as it stands
    Trimmed,     // without leading and trailing blanks
    Raw,         // read for the hooks, not written into the record
    Translated,  // the trimmed code's caption in a code table
    Computed,    // written by a function of the whole row
    Sequence,    // the record's running number; takes no reply field
  };
  AnsiString name;
  Kind kind = Kept;
  AnsiString table;
  std::function<AnsiString(const ReplyRow&)> compute;
};

inline ReplyField Kept(AnsiString name) { return {std::move(name), ReplyField::Kept, {}, {}}; }
inline ReplyField Trimmed(AnsiString name) { return {std::move(name), ReplyField::Trimmed, {}, {}}; }
inline ReplyField RawField(AnsiString name) { return {std::move(name), ReplyField::Raw, {}, {}}; }
inline ReplyField Translated(AnsiString name, AnsiString table) {
  return {std::move(name), ReplyField::Translated, std::move(table), {}};
}
inline ReplyField Computed(AnsiString name, std::function<AnsiString(const ReplyRow&)> f) {
  return {std::move(name), ReplyField::Computed, {}, std::move(f)};
}
// The running number, from 0 in reply order, under SEQUENCENO unless named otherwise.
inline ReplyField SequenceNo(AnsiString name = "SEQUENCENO") { return {std::move(name), ReplyField::Sequence, {}, {}}; }

class ReplyLayout;

// One reply record while it is laid out: its fields as they came, by name.
class ReplyRow {
 public:
  ReplyRow(const ReplyLayout& layout, std::string_view line, const std::vector<size_t>& cuts, int number)
      : layout_(layout), line_(line), cuts_(cuts), number_(number) {}
  // The field as it came; empty when the record is shorter or the name is not a reply field.
  std::string_view Raw(const AnsiString& name) const;
  // The field without its leading and trailing blanks.
  AnsiString Value(const AnsiString& name) const { return Trim(Raw(name)); }
  int Number() const { return number_; }

 private:
  const ReplyLayout& layout_;
  std::string_view line_;
  const std::vector<size_t>& cuts_;
  int number_;
};

// The reply fields of a command in reply order and how each becomes a record attribute. A
// record shorter than the layout gives its missing fields empty values; fields beyond the
// layout are dropped.
class ReplyLayout {
 public:
  ReplyLayout() = default;
  ReplyLayout(std::initializer_list<ReplyField> fields) : fields_(fields) {}
  explicit ReplyLayout(std::vector<ReplyField> fields) : fields_(std::move(fields)) {}
  // Every name kept as it stands.
  static ReplyLayout Of(const std::vector<AnsiString>& names);

  const std::vector<ReplyField>& Fields() const { return fields_; }
  // The reply fields a record of the layout has.
  size_t Width() const;
  // The reply position (from 0) of a field name; -1 for none or for a sequence field.
  int PositionOf(const AnsiString& name) const;

  // Appends the record of one reply line. A line that holds a NUL, which no record can hold,
  // is refused: false, nothing appended, and a line in the log.
  bool AppendRecord(AnsiString& out, std::string_view line, int number, std::vector<size_t>& cuts) const;
  AnsiString Record(std::string_view line, int number) const;
  // The records of a records text ("^" between them); none for an empty text, a refused line
  // left out. Numbers run from first.
  std::vector<AnsiString> Records(std::string_view text, int first = 0) const;

 private:
  std::vector<ReplyField> fields_;
};

// A query: the command number and request text, sent to path.
struct QueryRequest {
  int number = 0;
  AnsiString request;
  AnsiString path = kQueryServlet;
  bool wait = true;          // behind the client's wait window, else quietly (THttpClient::SendQuiet)
  bool showFailure = true;   // a failure is shown and gives no records; else it is raised
};

struct QueryResult {
  int total = 0;                     // the count header's number; the records' count for a list
  std::vector<AnsiString> records;  // record texts in reply order
  bool failed = false;               // the request failed (and was shown)
};

// A paged query: the reply starts with the 10-character count header of the total. The
// records' running numbers start at first.
QueryResult QueryPage(THttpClient* client, const QueryRequest& q, const ReplyLayout& layout, int first = 0);
// The reply text of a query as it came; a failure raises.
AnsiString QueryText(THttpClient* client, const QueryRequest& q);
// A direct list: the reply is the records alone.
QueryResult QueryList(THttpClient* client, const QueryRequest& q, const ReplyLayout& layout, int first = 0);

// The repeat-query lock: refuses once 5000 attempts in a row came each within 50 millionths of
// a day (4.32 s) of the one before.
class QueryThrottle {
 public:
  QueryThrottle();
  // Registers one attempt; true when the query must be refused.
  bool Tick();
  // As Tick, at the given time in days (the clock of Tick).
  bool TickAt(double nowDays);
  bool IsLocked() const { return count_ >= limit_; }
  int Count() const { return count_; }
  static double NowDays();

 private:
  double last_;
  int count_ = 0;
  int limit_ = 5000;
  int gap_ = 50;
};

inline const AnsiString kQueryTooFast = "数据刷新过快，查询功能锁定，5秒后恢复正常!";

// The page count of total records at rows per page.
int PageCount(int total, int rows);
// The integer of a count header (blanks or zeros in front); 0 when it is none.
int CountOfHeader(const AnsiString& header);
