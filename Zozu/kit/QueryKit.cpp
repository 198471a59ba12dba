/*
 * Sends a query through a THttpClient and turns the reply into record texts laid out by a
 * ReplyLayout. QueryPage and QueryList both go through Run, which differs for them only in whether
 * a count header is taken off first, while QueryText stops at the raw reply. Each reply line is
 * cut once, and the layout and its compute hooks read fields by position from those cuts. The
 * repeat-query lock stands apart: nothing here calls it, so a window must tick it before it
 * queries.
 */
#include "QueryKit.h"

#include "BaseData.h"
#include "HttpClient.h"
#include "Messages.h"
#include "Numbers.h"
#include "RecordText.h"
#include "SysServices.h"

namespace {

const AnsiString kWaitCaption = "系统正在提交数据";
const AnsiString kWaitText = "请稍侯...";

AnsiString Send(THttpClient* client, const QueryRequest& q) {
  client->SetParameter("cmd", std::to_string(q.number) + q.request);
  client->SetWaitForm(kWaitCaption, kWaitText);
  if (q.wait) {
    client->SendForm(q.path, "");
  } else {
    // Without the wait window, also on a client that an earlier SendForm left asynchronous.
    client->SendQuiet(q.path, "");
  }
  return client->GetResult();
}

QueryResult Run(THttpClient* client, const QueryRequest& q, const ReplyLayout& layout, bool counted, int first) {
  QueryResult result;
  AnsiString reply;
  try {
    reply = Send(client, q);
  } catch (const std::exception& e) {
    // Only the sending is covered here; an exception from a compute hook reaches the caller even
    // when showFailure is set.
    if (!q.showFailure) throw;
    ShowErrorOwned(ApplicationWindow(), ExceptionMessage(e));
    result.failed = true;
    return result;
  }
  // A view into reply, which must therefore outlive the call to Records; the records themselves
  // are copies.
  std::string_view rest = reply;
  const AnsiString trimmed = Trim(reply);
  if (trimmed.empty()) return result;
  if (counted) {
    if (trimmed.size() == 10) return result;
    // Cut from the untrimmed reply, since leading blanks belong to the 10: eight blanks and
    // "25A~B" give total 25 and leave "A~B" as the records.
    result.total = CountOfHeader(reply.substr(0, 10));
    rest.remove_prefix(std::min<size_t>(10, rest.size()));
  }
  result.records = layout.Records(rest, first);
  if (!counted) result.total = static_cast<int>(result.records.size());
  return result;
}

}  // namespace

std::string_view ReplyRow::Raw(const AnsiString& name) const {
  int at = layout_.PositionOf(name);
  if (at < 0 || static_cast<size_t>(at) >= cuts_.size()) return {};
  return rec::FieldAt(line_, cuts_, static_cast<size_t>(at));
}

ReplyLayout ReplyLayout::Of(const std::vector<AnsiString>& names) {
  ReplyLayout l;
  for (const AnsiString& n : names) l.fields_.push_back(Kept(n));
  return l;
}

size_t ReplyLayout::Width() const {
  size_t width = 0;
  // Raw and computed fields count too, as each takes up a reply position; a sequence, a kept and a
  // raw field give width 2.
  for (const ReplyField& f : fields_) width += f.kind != ReplyField::Sequence;
  return width;
}

int ReplyLayout::PositionOf(const AnsiString& name) const {
  int at = 0;
  for (const ReplyField& f : fields_) {
    if (f.kind == ReplyField::Sequence) continue;
    if (f.name == name) return at;
    ++at;
  }
  return -1;
}

bool ReplyLayout::AppendRecord(AnsiString& out, std::string_view line, int number, std::vector<size_t>& cuts) const {
  if (line.find('\0') != std::string_view::npos) {
    WriteLogLine("reply record refused, it holds a NUL: " + AnsiString(line.substr(0, 200)));
    return false;
  }
  // The layout's width: a field that ends in a lone lead byte does not take the "~" after it,
  // while a record shorter or longer than its layout keeps a "~" after a lead byte as the
  // character it makes.
  rec::CutFields(line, cuts, Width());
  ReplyRow row(*this, line, cuts, number);
  rec::RecordWriter w(out);
  size_t at = 0;
  for (const ReplyField& f : fields_) {
    if (f.kind == ReplyField::Sequence) {
      w.Field(f.name, std::to_string(number));
      continue;
    }
    std::string_view value = at < cuts.size() ? rec::FieldAt(line, cuts, at) : std::string_view();
    // Advances for raw and computed fields as well, in step with PositionOf, so a computed field's
    // own reply value is passed over unless its hook reads it.
    ++at;
    switch (f.kind) {
      case ReplyField::Kept: w.Field(f.name, value); break;
      case ReplyField::Trimmed: w.Field(f.name, rec::TrimBlanks(value)); break;
      case ReplyField::Raw: break;
      case ReplyField::Translated: w.Field(f.name, BaseData().GetCaption(f.table, Trim(value), "")); break;
      case ReplyField::Computed: w.Field(f.name, f.compute ? f.compute(row) : AnsiString()); break;
      case ReplyField::Sequence: break;
    }
  }
  w.Close();
  return true;
}

AnsiString ReplyLayout::Record(std::string_view line, int number) const {
  AnsiString out;
  std::vector<size_t> cuts;
  AppendRecord(out, line, number, cuts);
  return out;
}

std::vector<AnsiString> ReplyLayout::Records(std::string_view text, int first) const {
  std::vector<AnsiString> out;
  if (text.empty()) return out;
  std::vector<size_t> cuts;
  int number = first;
  rec::ForEachLine(text, Width(), [&](std::string_view line) {
    AnsiString r;
    // The number advances for a refused line too: if the second of three lines is refused, the
    // records carry 0 and 2.
    if (AppendRecord(r, line, number++, cuts)) out.push_back(std::move(r));
  });
  return out;
}

QueryResult QueryPage(THttpClient* client, const QueryRequest& q, const ReplyLayout& layout, int first) {
  return Run(client, q, layout, true, first);
}

// Ignores showFailure.
AnsiString QueryText(THttpClient* client, const QueryRequest& q) { return Send(client, q); }

QueryResult QueryList(THttpClient* client, const QueryRequest& q, const ReplyLayout& layout, int first) {
  return Run(client, q, layout, false, first);
}

double QueryThrottle::NowDays() {
  // Days since 1899-12-30, the date-time value of the class library.
  static const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0));
  return epoch.msecsTo(QDateTime::currentDateTime()) / 86400000.0;
}

QueryThrottle::QueryThrottle() : last_(NowDays()) {}

bool QueryThrottle::Tick() { return TickAt(NowDays()); }

// The gap is in millionths of a day: 2 s is about 23 and raises the count, 5 s is about 58 and
// clears it. Refused attempts also move last_, so the lock holds until a pause longer than the
// gap.
bool QueryThrottle::TickAt(double now) {
  float since = static_cast<float>((now - last_) * 1000000.0);
  if (since <= static_cast<float>(gap_))
    ++count_;
  else
    count_ = 0;
  last_ = now;
  return IsLocked();
}

int PageCount(int total, int rows) {
  // Guards the division; otherwise a partial page counts as one, so 41 records at 20 a page give
  // 3.
  if (rows <= 0) return 0;
  return total / rows + (total % rows ? 1 : 0);
}

int CountOfHeader(const AnsiString& header) { return StrToIntDef(Trim(header), 0); }
