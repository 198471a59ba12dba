// The exchange's bulletin server: the current bulletins and research reports, their history,
// the uploads and the maintenance of both.
//
// One board per server holds every current item: the scenario's bulletins at the start, then
// those the exchange publishes and the research reports the participants upload during the
// run. A research report is a bulletin of type "C" whose list record is kept in the table
// reports (its field No is the bulletin number + 1, as every list record's).
//
//   4001<no>~              the details: 1 title, 2 author, 3 to 5 the keywords, 6 the document
//                          date (yyyymmdd), 7 the text, 8 the number n of attachments, then n
//                          "index,name", then the type
//   4002<no>~<index>~      an attachment's bytes in Base64
//   4014<no>~<trader>~     delete: role M any item; a research report also a trader of its own
//                          participant, unless it is approved ("P") or, for roles other than S
//                          and M, edited ("E"); the report leaves the table reports
//   4020<no>~<trader>~     to the history, role M: a row of bulletinhistory of the day
//   A current bulletin that leaves the list is withdrawn on channel 2009 with the state "D" or
//   "H".
//   BulletinPubServlet     eleven fields (trader, type, title, author, three keywords, document
//                          date, empty, text, attachment count) with the files: type "C" a
//                          research report of the sender's participant, state "N"; any other
//                          type a bulletin of the exchange (role M only), published at once and
//                          pushed on 2009 to every trader
//   BulletinModifyServlet  the bulletin number, then the eleven: title, author, keywords, date
//                          and text replaced, the files added
//   4015<no>~<trader>~<index>~  one attachment of a report removed at once
//   3038<type><participant>  the participant's reports; roles S and M, who approve them, every
//                          participant's
//   4017<no>~<trader>~     the approval (S or M)
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <algorithm>

#include "admin_commands.h"

namespace exsim {
namespace {

// A number of a request: digits only.
bool BulletinNumberOf(const AnsiString& text, int& number) {
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != AnsiString::npos) return false;
  number = std::atoi(text.c_str());
  return true;
}

const AnsiString& RoleOf(const Trader& t) { return t.role.empty() ? t.type : t.role; }

struct BoardItem {
  Bulletin bulletin;     // number, type, title, published, state, details, content
  AnsiString documentDate;  // yyyymmdd
  AnsiString firm;          // a research report's participant
  AnsiString day;           // moved to the history on that day (yyyymmdd)
  std::vector<std::pair<int, AnsiString>> attachments;  // index, name
  std::map<int, std::string> files;  // bytes uploaded in the run, by index (else the scenario's file)

  AnsiString ListPush(const AnsiString& state) const {
    return bulletin.type + "~" + bulletin.title + "~" + bulletin.published + "~" +
           std::to_string(bulletin.number + 1) + "~" + state;
  }
  std::vector<AnsiString> Details() const {
    std::vector<AnsiString> fields(bulletin.details.begin(), bulletin.details.end());
    fields.resize(5);
    fields.push_back(documentDate);
    fields.push_back(bulletin.content);
    return fields;
  }
};

struct BulletinBoard {
  std::mutex mu;
  bool loaded = false;
  std::vector<BoardItem> current, moved;

  // The scenario's bulletins and research reports, taken at the first request (the tests
  // change the scenario before the server starts). A report of the table reports is the item of
  // its own number (No - 1), above the bulletins': its title, author, keywords (KEYWORDS, "|"
  // between them), text (TEXT), attachment names (ATTACH, "|" between them; the bytes in
  // attach/<number>_<index>.bin), its participant.
  void LoadLocked(Exchange& server) {
    if (loaded) return;
    loaded = true;
    auto add = [&](const Bulletin& b, const AnsiString& firm) {
      BoardItem item{b, {}, firm, {}, {}, {}};
      AnsiString day = b.published.substr(0, 10);
      day.erase(std::remove(day.begin(), day.end(), '-'), day.end());
      item.documentDate = day;
      for (size_t i = 0; i < b.attachments.size(); ++i) item.attachments.emplace_back(static_cast<int>(i), b.attachments[i]);
      current.push_back(std::move(item));
    };
    for (const Bulletin& b : server.scenario().bulletins) add(b, "");
    const Table reports = server.GetTable("reports");
    for (const auto& row : reports.rows) {
      Bulletin b;
      b.number = std::atoi(reports.Value(row, "No").c_str()) - 1;
      if (b.number < 1 || FindLocked(b.number)) continue;
      b.type = reports.Value(row, "TYPE");
      b.title = reports.Value(row, "TITLE");
      b.published = reports.Value(row, "TIME");
      b.state = "N";  // a report is never on the bulletin list
      b.details = {b.title, reports.Value(row, "AUTHOR")};
      std::vector<std::string> keywords = Split(reports.Value(row, "KEYWORDS"), '|');
      keywords.resize(3);
      b.details.insert(b.details.end(), keywords.begin(), keywords.end());
      b.content = reports.Value(row, "TEXT");
      for (const std::string& name : Split(reports.Value(row, "ATTACH"), '|'))
        if (!Trim(name).empty()) b.attachments.push_back(name);
      add(b, reports.Value(row, "FIRM"));
    }
  }
  BoardItem* FindLocked(int number) {
    for (BoardItem& item : current)
      if (item.bulletin.number == number) return &item;
    return nullptr;
  }
  // A new item's number: above every item's, every listed report's and every bulletin's of the
  // history (a number names one item wherever it is listed).
  int NextNumberLocked(const Table& reports, const Table& history) {
    int next = 0;
    for (const auto* list : {&current, &moved})
      for (const BoardItem& item : *list) next = std::max(next, item.bulletin.number);
    for (const Table* t : {&reports, &history})
      for (const auto& row : t->rows) next = std::max(next, std::atoi(t->Value(row, "No").c_str()) - 1);
    return next + 1;
  }
};

bool ItemAttachment(Exchange& server, const BoardItem& item, int index, std::string& bytes) {
  auto known = std::find_if(item.attachments.begin(), item.attachments.end(),
                            [&](const auto& a) { return a.first == index; });
  if (known == item.attachments.end()) return false;
  if (auto file = item.files.find(index); file != item.files.end()) {
    bytes = file->second;
    return true;
  }
  return server.scenario().ReadAttachment(item.bulletin.number, index, bytes);
}

Reply Base64Reply(const std::string& bytes) {
  Reply r = Reply::Text(Base64Encode(bytes));
  r.compress = false;  // the terminal decodes the Base64 itself
  return r;
}

Reply DetailsReply(const BoardItem& item) {
  std::vector<AnsiString> fields = item.Details();
  fields.push_back(std::to_string(item.attachments.size()));
  for (const auto& [index, name] : item.attachments) fields.push_back(std::to_string(index) + "," + name);
  fields.push_back(item.bulletin.type);
  return Reply::Text(Join(fields, '~'));
}

Reply Details(Call& call, BulletinBoard& board) {
  int number = 0;
  if (!BulletinNumberOf(Split(call.command.substr(4), '~')[0], number)) return Reply::AppError("E", "公告编号错误");
  std::lock_guard<std::mutex> lock(board.mu);
  board.LoadLocked(call.server);
  const BoardItem* item = board.FindLocked(number);
  if (!item) return Reply::AppError("E", "公告不存在");
  return DetailsReply(*item);
}

Reply Attachment(Call& call, BulletinBoard& board) {
  auto items = Split(call.command.substr(4), '~');
  int number = 0, index = 0;
  if (items.size() < 2 || !BulletinNumberOf(items[0], number) || !BulletinNumberOf(items[1], index))
    return Reply::AppError("E", "附件编号错误");
  std::string bytes;
  std::lock_guard<std::mutex> lock(board.mu);
  board.LoadLocked(call.server);
  const BoardItem* item = board.FindLocked(number);
  if (!item || !ItemAttachment(call.server, *item, index, bytes)) return Reply::AppError("E", "附件不存在");
  return Base64Reply(bytes);
}

// Removes the report of bulletin number from the table reports.
void DropReport(Exchange& server, int number) {
  server.WithTable("reports", [&](Table* t) {
    if (!t) return;
    const int no = t->Column("No");
    t->rows.erase(std::remove_if(t->rows.begin(), t->rows.end(),
                                 [&](const auto& row) { return row[no] == std::to_string(number + 1); }),
                  t->rows.end());
  });
}

// The state of a report in the table reports; empty when it is none.
AnsiString ReportState(Exchange& server, int number) {
  const Table t = server.GetTable("reports");
  for (const auto& row : t.rows)
    if (t.Value(row, "No") == std::to_string(number + 1)) return t.Value(row, "STATE");
  return "";
}

// 4014 (delete, "D") and 4020 (to the history, "H").
Reply Withdraw(Call& call, BulletinBoard& board, bool toHistory) {
  auto items = Split(call.command.substr(4), '~');
  int number = 0;
  if (items.size() < 2 || !BulletinNumberOf(items[0], number)) return Reply::AppError("E", "公告编号错误");
  const Trader* t = call.session ? call.session->trader : nullptr;
  if (!t) return Reply::AppError("E", "会话无效");
  if (items[1] != t->id) return Reply::AppError("E", "交易员代码错误");
  const AnsiString& role = RoleOf(*t);
  std::lock_guard<std::mutex> lock(board.mu);
  board.LoadLocked(call.server);
  BoardItem* item = board.FindLocked(number);
  if (!item) return Reply::AppError("E", "公告不存在");
  const bool report = item->bulletin.type == "C" && !item->firm.empty();
  if (role != "M") {
    if (toHistory || !report || item->firm != t->participant) return Reply::AppError("E", "无权操作公告");
    const AnsiString state = ReportState(call.server, number);
    if (state == "P" || (state == "E" && role != "S")) return Reply::AppError("E", "研究报告状态不允许删除");
  }
  const bool listed = item->bulletin.state == "P";
  BoardItem gone = std::move(*item);
  board.current.erase(board.current.begin() + (item - board.current.data()));
  if (report) DropReport(call.server, number);
  if (toHistory) {
    gone.day = call.server.Clock().Today();
    std::vector<AnsiString> names;
    for (const auto& a : gone.attachments) names.push_back(a.second);
    const std::vector<AnsiString> detail = gone.Details();
    call.server.WithTable("bulletinhistory", [&](Table* h) {
      if (!h) return;
      std::vector<AnsiString> row(h->columns.size());
      auto set = [&](const char* c, const AnsiString& v) {
        if (int i = h->Column(c); i >= 0) row[i] = v;
      };
      set("DAY", gone.day);
      set("TYPE", gone.bulletin.type);
      set("TITLE", gone.bulletin.title);
      set("STATE", "H");
      set("AUTHOR", gone.bulletin.details.size() > 1 ? gone.bulletin.details[1] : AnsiString());
      set("FIRM", gone.firm);
      set("TIME", gone.bulletin.published);
      set("SENDER", t->id);
      set("No", std::to_string(number + 1));
      set("DETAIL", Join(detail, '|'));
      set("ATTACH", Join(names, '|'));
      h->rows.push_back(std::move(row));
    });
    board.moved.push_back(gone);
  }
  if (listed) call.server.Push(2009, gone.ListPush(toHistory ? "H" : "D"));
  return Reply::Text("0");
}

}  // namespace
}  // namespace exsim

// The bulletin history, from the table bulletinhistory (DAY yyyymmdd, the list record's TYPE,
// TITLE, STATE, AUTHOR, FIRM, TIME, SENDER, No, DETAIL the detail's first seven fields joined
// by "|", ATTACH the attachment names joined by "|"; attachment bytes those of the item moved
// there in the run, else the scenario's attach/<No - 1>_<index>.bin).
namespace exsim {
namespace {

AnsiString ListRecord(const Table& t, const std::vector<AnsiString>& row) {
  std::vector<AnsiString> f;
  for (const char* c : {"TYPE", "TITLE", "STATE", "AUTHOR", "FIRM", "TIME", "SENDER", "No"}) f.push_back(t.Value(row, c));
  return Join(f, '~');
}

bool IsDay(const AnsiString& d) {
  return d.size() == 8 && d.find_first_not_of("0123456789") == AnsiString::npos;
}

// "3024": the days ("yyyy-mm-dd" joined by "~"); "3024<yyyymmdd>": that day's records.
Reply HistoryDays(Call& call) {
  const Table t = call.server.GetTable("bulletinhistory");
  const AnsiString day = call.command.substr(4);
  if (!day.empty() && !IsDay(day)) return Reply::AppError("E", "日期错误");
  std::vector<AnsiString> out;
  for (const auto& row : t.rows) {
    const AnsiString& d = t.Value(row, "DAY");
    if (day.empty()) {
      const AnsiString shown = d.substr(0, 4) + "-" + d.substr(4, 2) + "-" + d.substr(6, 2);
      if (out.empty() || out.back() != shown) out.push_back(shown);
    } else if (d == day) {
      out.push_back(ListRecord(t, row));
    }
  }
  if (out.empty()) return Reply::Text("0");
  return Reply::Text(Join(out, day.empty() ? '~' : '^'));
}

// "30220~0~<first>~<last>~": the records of the days from first to last.
Reply HistoryRange(Call& call) {
  auto items = Split(call.command.substr(4), '~');
  if (items.size() < 4 || !IsDay(items[2]) || !IsDay(items[3])) return Reply::AppError("E", "日期错误");
  const Table t = call.server.GetTable("bulletinhistory");
  std::vector<AnsiString> out;
  for (const auto& row : t.rows) {
    const AnsiString& d = t.Value(row, "DAY");
    if (d >= items[2] && d <= items[3]) out.push_back(ListRecord(t, row));
  }
  return Reply::Text(Join(out, '^'));
}

const std::vector<AnsiString>* FindHistory(const Table& t, const AnsiString& day, const AnsiString& number) {
  for (const auto& row : t.rows)
    if (t.Value(row, "DAY") == day && t.Value(row, "No") == std::to_string(std::atol(number.c_str()) + 1) &&
        !number.empty() && number.find_first_not_of("0123456789") == AnsiString::npos)
      return &row;
  return nullptr;
}

// "4021<yyyymmdd>~<no>~": the detail of a historical bulletin.
Reply HistoryDetail(Call& call) {
  auto items = Split(call.command.substr(4), '~');
  if (items.size() < 2) return Reply::AppError("E", "公告编号错误");
  const Table t = call.server.GetTable("bulletinhistory");
  const std::vector<AnsiString>* row = FindHistory(t, items[0], items[1]);
  if (!row) return Reply::AppError("E", "公告不存在");
  std::vector<AnsiString> fields = Split(t.Value(*row, "DETAIL"), '|');
  fields.resize(7);
  const AnsiString names = t.Value(*row, "ATTACH");
  std::vector<AnsiString> attachments = names.empty() ? std::vector<AnsiString>{} : Split(names, '|');
  fields.push_back(std::to_string(attachments.size()));
  for (size_t i = 0; i < attachments.size(); ++i) fields.push_back(std::to_string(i) + "," + attachments[i]);
  fields.push_back(t.Value(*row, "TYPE"));
  return Reply::Text(Join(fields, '~'));
}

// "4022<yyyymmdd>~<no>~<index>~": an attachment of a historical bulletin in Base64 (index its
// place in the row's names).
Reply HistoryAttachment(Call& call, BulletinBoard& board) {
  auto items = Split(call.command.substr(4), '~');
  int index = 0, number = 0;
  if (items.size() < 3 || !BulletinNumberOf(items[2], index) || !BulletinNumberOf(items[1], number))
    return Reply::AppError("E", "附件编号错误");
  const Table t = call.server.GetTable("bulletinhistory");
  const std::vector<AnsiString>* row = FindHistory(t, items[0], items[1]);
  const AnsiString names = row ? t.Value(*row, "ATTACH") : AnsiString();
  const size_t count = names.empty() ? 0 : Split(names, '|').size();
  if (static_cast<size_t>(index) >= count) return Reply::AppError("E", "附件不存在");
  std::string bytes;
  std::lock_guard<std::mutex> lock(board.mu);
  auto moved = std::find_if(board.moved.begin(), board.moved.end(), [&](const BoardItem& m) {
    return m.day == items[0] && m.bulletin.number == number;
  });
  const bool found = moved != board.moved.end()
                         ? static_cast<size_t>(index) < moved->attachments.size() &&
                               ItemAttachment(call.server, *moved, moved->attachments[index].first, bytes)
                         : call.server.scenario().ReadAttachment(number, index, bytes);
  if (!found) return Reply::AppError("E", "附件不存在");
  return Base64Reply(bytes);
}

}  // namespace
}  // namespace exsim

// Research reports and uploads.
namespace exsim {
namespace {

// "3038<type><participant>": the participant's reports of the type; a user who approves
// reports (role S or M) gets every participant's, so that he can approve theirs. Any other user
// asks for his own participant's only.
Reply ReportList(Call& call) {
  const AnsiString type = call.command.substr(4, 1), firm = call.command.size() > 5 ? call.command.substr(5) : "";
  const Trader* tr = call.session ? call.session->trader : nullptr;
  if (!tr) return Reply::AppError("E", "会话无效");
  const bool approver = RoleOf(*tr) == "S" || RoleOf(*tr) == "M";
  if (!approver && firm != tr->participant) return Reply::AppError("E", "无权查询其他参与人的研究报告");
  const Table t = call.server.GetTable("reports");
  std::vector<AnsiString> out;
  for (const auto& row : t.rows)
    if (t.Value(row, "TYPE") == type && (approver || t.Value(row, "FIRM") == firm)) out.push_back(ListRecord(t, row));
  return Reply::Text(out.empty() ? AnsiString("0") : Join(out, '^'));
}

// "4017<no>~<trader ID>~": a report approved by a user of role S or M; its state becomes "P".
Reply ApproveReport(Call& call) {
  auto items = Split(call.command.substr(4), '~');
  const Trader* tr = call.session ? call.session->trader : nullptr;
  if (!tr || (RoleOf(*tr) != "S" && RoleOf(*tr) != "M")) return Reply::AppError("E", "无权审核研究报告");
  int number = 0;
  if (items.size() < 2 || items[1] != tr->id) return Reply::AppError("E", "交易员代码错误");
  if (!BulletinNumberOf(items[0], number)) return Reply::AppError("E", "研究报告不存在");
  Reply reply = Reply::AppError("E", "研究报告不存在");
  call.server.WithTable("reports", [&](Table* t) {
    if (!t) return;
    for (auto& row : t->rows)
      if (t->Value(row, "No") == std::to_string(number + 1)) {
        if (t->Value(row, "STATE") == "P") {
          reply = Reply::AppError("E", "研究报告已审核");
          return;
        }
        row[t->Column("STATE")] = "P";
        reply = Reply::Text("0");
      }
  });
  return reply;
}

constexpr size_t kFileLimit = 5242880, kTotalLimit = 10485760;

struct Upload {
  std::vector<AnsiString> fields;  // the eleven, after the leading ones
  std::vector<std::pair<AnsiString, std::string>> files;  // name, bytes
};

// The report text and its files, or the refusal.
std::optional<Reply> ReadUpload(Call& call, size_t leading, Upload& out) {
  std::vector<AnsiString> all = Split(call.request.msg, '~');
  if (all.size() != leading + 11) return Reply::AppError("E", "研究报告格式错误");
  out.fields.assign(all.begin() + static_cast<long>(leading), all.end());
  const AnsiString& count = out.fields[10];
  int files = 0;
  if (!BulletinNumberOf(count, files)) return Reply::AppError("E", "附件数错误");
  const Trader* t = call.session ? call.session->trader : nullptr;
  if (!t || Trim(out.fields[0]) != t->id) return Reply::AppError("E", "交易员代码错误");
  if (Trim(out.fields[2]).empty()) return Reply::AppError("E", "标题不能为空");
  size_t total = 0;
  for (int n = 0; n < files; ++n) {
    const std::string* name = call.request.Field("filename" + std::to_string(n));
    const std::string* data = call.request.Field("attachment" + std::to_string(n));
    if (!name || !data) return Reply::AppError("E", "附件缺失");
    auto decodedName = Base64Decode(*name);
    auto packed = Base64Decode(*data);
    if (!decodedName || !packed) return Reply::AppError("E", "附件编码错误");
    UnzipResult bytes = Unzip(*packed);
    if (bytes.code != 0) return Reply::AppError("E", "附件编码错误");
    total += bytes.data.size();
    if (bytes.data.size() >= kFileLimit || total >= kTotalLimit) return Reply::AppError("E", "附件过大");
    out.files.emplace_back(*decodedName, bytes.data);
  }
  if (call.request.Field("filename" + count)) return Reply::AppError("E", "附件数不符");
  return std::nullopt;
}

// Title, author, keywords, document date and text of an upload set on an item; its files added.
void SetFromUpload(BoardItem& item, Upload& u) {
  item.bulletin.title = Trim(u.fields[2]);
  item.bulletin.details = {item.bulletin.title, u.fields[3], u.fields[4], u.fields[5], u.fields[6]};
  item.documentDate = u.fields[7];
  item.bulletin.content = Trim(u.fields[9]);
  int next = 0;
  for (const auto& a : item.attachments) next = std::max(next, a.first + 1);
  for (auto& [name, bytes] : u.files) {
    item.attachments.emplace_back(next, name);
    item.files[next++] = std::move(bytes);
  }
}

Reply Publish(Call& call, BulletinBoard& board) {
  Upload u;
  if (auto refused = ReadUpload(call, 0, u)) return *refused;
  const Trader* t = call.session->trader;
  const AnsiString type = Trim(u.fields[1]);
  const bool report = type == "C";
  if (!report && RoleOf(*t) != "M") return Reply::AppError("E", "无权发布公告");
  std::lock_guard<std::mutex> lock(board.mu);
  board.LoadLocked(call.server);
  BoardItem item;
  item.bulletin.number =
      board.NextNumberLocked(call.server.GetTable("reports"), call.server.GetTable("bulletinhistory"));
  item.bulletin.type = type;
  item.bulletin.published = call.server.Clock().NowIso();
  item.bulletin.state = report ? "N" : "P";
  if (report) item.firm = t->participant;
  SetFromUpload(item, u);
  if (report)
    call.server.WithTable("reports", [&](Table* table) {
      if (!table) return;
      std::vector<AnsiString> row(table->columns.size());
      auto set = [&](const char* c, const AnsiString& v) {
        if (int i = table->Column(c); i >= 0) row[i] = v;
      };
      set("TYPE", "C");
      set("TITLE", item.bulletin.title);
      set("STATE", "N");
      set("AUTHOR", u.fields[3]);
      set("FIRM", t->participant);
      set("TIME", item.bulletin.published);
      set("SENDER", t->id);
      set("No", std::to_string(item.bulletin.number + 1));
      table->rows.push_back(row);
    });
  else
    call.server.Push(2009, item.ListPush("P"));
  board.current.push_back(std::move(item));
  return Reply::Text("0");
}

Reply ModifyReport(Call& call, BulletinBoard& board) {
  Upload u;
  if (auto refused = ReadUpload(call, 1, u)) return *refused;
  int number = 0;
  if (!BulletinNumberOf(Split(call.request.msg, '~')[0], number)) return Reply::AppError("E", "研究报告编号错误");
  std::lock_guard<std::mutex> lock(board.mu);
  board.LoadLocked(call.server);
  BoardItem* item = board.FindLocked(number);
  bool listed = false;
  call.server.WithTable("reports", [&](Table* table) {
    if (!table) return;
    for (auto& row : table->rows)
      if (table->Value(row, "No") == std::to_string(number + 1)) {
        listed = true;
        if (int i = table->Column("TITLE"); i >= 0) row[i] = Trim(u.fields[2]);
        if (int i = table->Column("AUTHOR"); i >= 0) row[i] = u.fields[3];
      }
  });
  if (!listed || !item) return Reply::AppError("E", "研究报告不存在");
  SetFromUpload(*item, u);
  return Reply::Text("0");
}

// "4015<no>~<trader ID>~<index>~".
Reply RemoveReportAttachment(Call& call, BulletinBoard& board) {
  auto items = Split(call.command.substr(4), '~');
  const Trader* t = call.session ? call.session->trader : nullptr;
  if (items.size() < 3 || !t || items[1] != t->id) return Reply::AppError("E", "交易员代码错误");
  int number = 0, index = 0;
  if (!BulletinNumberOf(items[0], number) || !BulletinNumberOf(items[2], index)) return Reply::AppError("E", "附件编号错误");
  std::lock_guard<std::mutex> lock(board.mu);
  board.LoadLocked(call.server);
  BoardItem* item = board.FindLocked(number);
  auto at = item ? std::find_if(item->attachments.begin(), item->attachments.end(),
                                [&](const auto& a) { return a.first == index; })
                 : decltype(item->attachments.begin()){};
  if (!item || at == item->attachments.end()) return Reply::AppError("E", "附件不存在");
  item->attachments.erase(at);
  item->files.erase(index);
  return Reply::Text("0");
}

// The board of each server, for the bulletins a login finds standing.
std::mutex& BoardsLock() {
  static std::mutex lock;
  return lock;
}
std::map<const Exchange*, std::weak_ptr<BulletinBoard>>& Boards() {
  static std::map<const Exchange*, std::weak_ptr<BulletinBoard>> boards;
  return boards;
}

}  // namespace

std::vector<AnsiString> StandingBulletins(Exchange& server) {
  std::shared_ptr<BulletinBoard> board;
  {
    std::lock_guard<std::mutex> g(BoardsLock());
    if (auto it = Boards().find(&server); it != Boards().end()) board = it->second.lock();
  }
  std::vector<AnsiString> records;
  if (!board) return records;
  std::lock_guard<std::mutex> lock(board->mu);
  board->LoadLocked(server);
  // the exchange's bulletins on the list; a research report is never on it
  for (const BoardItem& item : board->current)
    if (item.firm.empty()) records.push_back(item.ListPush(item.bulletin.state));
  return records;
}

void RegisterBulletinCommands(Exchange& server) {
  auto board = std::make_shared<BulletinBoard>();
  {
    std::lock_guard<std::mutex> g(BoardsLock());
    for (auto it = Boards().begin(); it != Boards().end();) it = it->second.expired() ? Boards().erase(it) : std::next(it);
    Boards()[&server] = board;
  }
  server.RegisterCommand("4001", [board](Call& call) { return Details(call, *board); });
  server.RegisterCommand("4002", [board](Call& call) { return Attachment(call, *board); });
  server.RegisterCommand("4014", [board](Call& call) { return Withdraw(call, *board, false); });
  server.RegisterCommand("4020", [board](Call& call) { return Withdraw(call, *board, true); });
  server.RegisterCommand("3024", HistoryDays);
  server.RegisterCommand("3022", HistoryRange);
  server.RegisterCommand("4021", HistoryDetail);
  server.RegisterCommand("4022", [board](Call& call) { return HistoryAttachment(call, *board); });
  server.RegisterCommand("3038", ReportList);
  server.RegisterCommand("4017", ApproveReport);
  server.RegisterCommand("", [board](Call& call) { return Publish(call, *board); }, "BulletinPubServlet");
  server.RegisterCommand("", [board](Call& call) { return ModifyReport(call, *board); }, "BulletinModifyServlet");
  server.RegisterCommand("4015", [board](Call& call) { return RemoveReportAttachment(call, *board); });
}

}  // namespace exsim
