// The bulletin servlet's maintenance commands: deleting a bulletin (4014) and moving it to the
// history (4020), both for users of role "M". A bulletin that leaves the current list is
// withdrawn on channel 2009 with its new state.
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <algorithm>

#include "commands.h"
#include "internal.h"

namespace exsim {
namespace {

struct BulletinState {
  std::mutex mu;
  std::set<int> gone;  // deleted or moved to the history
};

// "40xx<no>~<trader ID>~": the bulletin number and the sender's trader ID.
Reply Withdraw(Call& call, BulletinState& state, const char* newState) {
  auto items = Split(call.command.substr(4), '~');
  if (items.size() < 2) return Reply::AppError("E", "公告编号错误");
  char* end = nullptr;
  long number = std::strtol(items[0].c_str(), &end, 10);
  if (items[0].empty() || *end != '\0') return Reply::AppError("E", "公告编号错误");
  const Trader* t = call.session ? call.session->trader : nullptr;
  if (!t || t->role != "M") return Reply::AppError("E", "无权操作公告");
  if (items[1] != t->id) return Reply::AppError("E", "交易员代码错误");
  const Bulletin* b = call.server.scenario().FindBulletin(static_cast<int>(number));
  if (!b) return Reply::AppError("E", "公告不存在");
  {
    std::lock_guard<std::mutex> lock(state.mu);
    if (!state.gone.insert(b->number).second) return Reply::AppError("E", "公告不存在");
  }
  call.server.Push(2009, b->type + "~" + b->title + "~" + b->published + "~" + std::to_string(b->number + 1) + "~" +
                             newState);
  return Reply::Text("0");
}

}  // namespace

void RegisterBulletinCommands(Server& server) {
  auto state = std::make_shared<BulletinState>();
  server.RegisterCommand("4014", [state](Call& call) { return Withdraw(call, *state, "D"); });
  server.RegisterCommand("4020", [state](Call& call) { return Withdraw(call, *state, "H"); });
}

}  // namespace exsim

// The bulletin history, from the table bulletinhistory (DAY yyyymmdd, the list record's TYPE,
// TITLE, STATE, AUTHOR, FIRM, TIME, SENDER, No, DETAIL the detail's first seven fields joined
// by "|", ATTACH the attachment names joined by "|"; attachment bytes as for the current
// bulletins, attach/<No - 1>_<index>.bin).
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

// "4022<yyyymmdd>~<no>~<index>~": an attachment of a historical bulletin in Base64.
Reply HistoryAttachment(Call& call) {
  auto items = Split(call.command.substr(4), '~');
  if (items.size() < 3) return Reply::AppError("E", "附件编号错误");
  const Table t = call.server.GetTable("bulletinhistory");
  const std::vector<AnsiString>* row = FindHistory(t, items[0], items[1]);
  char* end = nullptr;
  long index = std::strtol(items[2].c_str(), &end, 10);
  const AnsiString names = t.Value(row ? *row : std::vector<AnsiString>{}, "ATTACH");
  const size_t count = names.empty() ? 0 : Split(names, '|').size();
  std::string bytes;
  if (!row || items[2].empty() || *end || index < 0 || static_cast<size_t>(index) >= count ||
      !call.server.scenario().ReadAttachment(std::atoi(items[1].c_str()), static_cast<int>(index), bytes))
    return Reply::AppError("E", "附件不存在");
  Reply r = Reply::Text(Base64Encode(bytes));
  r.compress = false;
  return r;
}

}  // namespace

void RegisterBulletinHistoryCommands(Server& server) {
  server.RegisterCommand("3024", HistoryDays);
  server.RegisterCommand("3022", HistoryRange);
  server.RegisterCommand("4021", HistoryDetail);
  server.RegisterCommand("4022", HistoryAttachment);
}

}  // namespace exsim

// Research reports, from the table reports (the list record's TYPE, TITLE, STATE, AUTHOR, FIRM,
// TIME, SENDER, No; details and attachments those of the bulletin No - 1).
namespace exsim {
namespace {

// "3038<type><participant>": the participant's reports of the type.
Reply ReportList(Call& call) {
  const AnsiString type = call.command.substr(4, 1), firm = call.command.size() > 5 ? call.command.substr(5) : "";
  const Table t = call.server.GetTable("reports");
  std::vector<AnsiString> out;
  for (const auto& row : t.rows)
    if (t.Value(row, "TYPE") == type && t.Value(row, "FIRM") == firm) out.push_back(ListRecord(t, row));
  return Reply::Text(out.empty() ? AnsiString("0") : Join(out, '^'));
}

// "4017<no>~<trader ID>~": a report approved by a user of role S or M; its state becomes "P".
Reply ApproveReport(Call& call) {
  auto items = Split(call.command.substr(4), '~');
  const Trader* tr = call.session ? call.session->trader : nullptr;
  if (!tr || (tr->role != "S" && tr->role != "M")) return Reply::AppError("E", "无权审核研究报告");
  if (items.size() < 2 || items[1] != tr->id) return Reply::AppError("E", "交易员代码错误");
  Table t = call.server.GetTable("reports");
  const int no = t.Column("No"), state = t.Column("STATE");
  for (auto& row : t.rows)
    if (!items[0].empty() && row[no] == std::to_string(std::atol(items[0].c_str()) + 1)) {
      if (row[state] == "P") return Reply::AppError("E", "研究报告已审核");
      row[state] = "P";
      call.server.SetTable("reports", TableText(t));
      return Reply::Text("0");
    }
  return Reply::AppError("E", "研究报告不存在");
}

}  // namespace

void RegisterResearchReportCommands(Server& server) {
  server.RegisterCommand("3038", ReportList);
  server.RegisterCommand("4017", ApproveReport);
}

}  // namespace exsim

// The research report uploads: BulletinPubServlet (eleven fields) and BulletinModifyServlet (the
// bulletin number, then the eleven), each with "filename"+n (Base64 of the GBK name) and
// "attachment"+n (the client's compressed form in Base64) for the report's files; 4015 removes
// an attachment of a report at once.
namespace exsim {
namespace {

constexpr size_t kFileLimit = 5242880, kTotalLimit = 10485760;

struct Upload {
  std::vector<AnsiString> fields;
  std::vector<std::pair<AnsiString, size_t>> files;  // name, size
};

// The report text and its files, or the refusal.
std::optional<Reply> ReadUpload(Call& call, size_t leading, Upload& out) {
  out.fields = Split(call.request.msg, '~');
  if (out.fields.size() != leading + 11) return Reply::AppError("E", "研究报告格式错误");
  const AnsiString& count = out.fields[leading + 10];
  if (count.empty() || count.find_first_not_of("0123456789") != AnsiString::npos)
    return Reply::AppError("E", "附件数错误");
  const Trader* t = call.session ? call.session->trader : nullptr;
  if (!t || Trim(out.fields[leading]) != t->id) return Reply::AppError("E", "交易员代码错误");
  if (Trim(out.fields[leading + 2]).empty()) return Reply::AppError("E", "标题不能为空");
  size_t total = 0;
  for (int n = 0; n < std::atoi(count.c_str()); ++n) {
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
    out.files.emplace_back(*decodedName, bytes.data.size());
  }
  if (call.request.Field("filename" + count)) return Reply::AppError("E", "附件数不符");
  return std::nullopt;
}

Reply Publish(Call& call) {
  Upload u;
  if (auto refused = ReadUpload(call, 0, u)) return *refused;
  const Trader* t = call.session->trader;
  int next = 0;
  call.server.WithTable("reports", [&](Table* table) {
    if (!table) return;
    for (const auto& row : table->rows) next = std::max(next, std::atoi(table->Value(row, "No").c_str()));
    ++next;
    std::vector<AnsiString> row(table->columns.size());
    auto set = [&](const char* c, const AnsiString& v) {
      if (int i = table->Column(c); i >= 0) row[i] = v;
    };
    set("TYPE", "C");
    set("TITLE", Trim(u.fields[2]));
    set("STATE", "N");
    set("AUTHOR", u.fields[3]);
    set("FIRM", t->participant);
    set("TIME", call.server.Clock().NowIso());
    set("SENDER", t->id);
    set("No", std::to_string(next));
    table->rows.push_back(row);
  });
  return Reply::Text("0");
}

Reply ModifyReport(Call& call) {
  Upload u;
  if (auto refused = ReadUpload(call, 1, u)) return *refused;
  const AnsiString& no = u.fields[0];
  if (no.empty() || no.find_first_not_of("0123456789") != AnsiString::npos)
    return Reply::AppError("E", "研究报告编号错误");
  bool found = false;
  call.server.WithTable("reports", [&](Table* table) {
    if (!table) return;
    for (auto& row : table->rows)
      if (table->Value(row, "No") == std::to_string(std::atol(no.c_str()) + 1)) {
        found = true;
        if (int i = table->Column("TITLE"); i >= 0) row[i] = Trim(u.fields[3]);
      }
  });
  return found ? Reply::Text("0") : Reply::AppError("E", "研究报告不存在");
}

// "4015<no>~<trader ID>~<index>~".
Reply RemoveReportAttachment(Call& call) {
  auto items = Split(call.command.substr(4), '~');
  const Trader* t = call.session ? call.session->trader : nullptr;
  if (items.size() < 3 || !t || items[1] != t->id) return Reply::AppError("E", "交易员代码错误");
  for (const AnsiString& n : {items[0], items[2]})
    if (n.empty() || n.find_first_not_of("0123456789") != AnsiString::npos)
      return Reply::AppError("E", "附件编号错误");
  const Bulletin* b = call.server.scenario().FindBulletin(std::atoi(items[0].c_str()));
  if (!b || static_cast<size_t>(std::atoi(items[2].c_str())) >= b->attachments.size())
    return Reply::AppError("E", "附件不存在");
  return Reply::Text("0");
}

}  // namespace

void RegisterReportUploadCommands(Server& server) {
  server.RegisterCommand("", Publish, "BulletinPubServlet");
  server.RegisterCommand("", ModifyReport, "BulletinModifyServlet");
  server.RegisterCommand("4015", RemoveReportAttachment);
}

}  // namespace exsim
