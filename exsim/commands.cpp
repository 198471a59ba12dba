// Commands of the core protocol, dispatched by command number. Groups of business commands
// are added in files of their own and registered in RegisterBuiltinCommands.
#include <algorithm>
#include <cstdlib>

#include "commands.h"
#include "internal.h"

namespace exsim {

// cdx.cpp: CDX negotiated-trade declarations, their answers and the intention quotes.
void RegisterCdxCommands(Server& server);
void RegisterCdxLifecycleCommands(Server& server);
void RegisterCdsVoucherCommands(Server& server);

namespace {

// "4001<no>~": the bulletin's details as "~" fields: 1 title, 2 author, 3 to 5 the keywords, 6
// the document date (yyyymmdd, the day of publication), 7 the text, 8 the number n of
// attachments, 9 to 8 + n "index,name", 9 + n the bulletin's type.
Reply BulletinDetails(Call& call) {
  auto items = Split(call.command.substr(4), '~');
  char* end = nullptr;
  long number = std::strtol(items[0].c_str(), &end, 10);
  if (items[0].empty() || *end != '\0') return Reply::AppError("E", "公告编号错误");
  const Bulletin* b = call.server.scenario().FindBulletin(static_cast<int>(number));
  if (!b) return Reply::AppError("E", "公告不存在");
  std::vector<std::string> fields(b->details.begin(), b->details.begin() + 5);
  AnsiString day = b->published.substr(0, 10);
  day.erase(std::remove(day.begin(), day.end(), '-'), day.end());
  fields.push_back(day);
  fields.push_back(b->content);
  fields.push_back(std::to_string(b->attachments.size()));
  for (size_t i = 0; i < b->attachments.size(); ++i)
    fields.push_back(std::to_string(i) + "," + b->attachments[i]);
  fields.push_back(b->type);
  return Reply::Text(Join(fields, '~'));
}

// "4002<no>~<index>~": the attachment's bytes in Base64.
Reply BulletinAttachment(Call& call) {
  auto items = Split(call.command.substr(4), '~');
  if (items.size() < 2) return Reply::AppError("E", "附件编号错误");
  char* e1 = nullptr;
  char* e2 = nullptr;
  long number = std::strtol(items[0].c_str(), &e1, 10);
  long index = std::strtol(items[1].c_str(), &e2, 10);
  if (items[0].empty() || items[1].empty() || *e1 || *e2) return Reply::AppError("E", "附件编号错误");
  std::string bytes;
  const Bulletin* b = call.server.scenario().FindBulletin(static_cast<int>(number));
  if (!b || index < 0 || static_cast<size_t>(index) >= b->attachments.size() ||
      !call.server.scenario().ReadAttachment(static_cast<int>(number), static_cast<int>(index), bytes))
    return Reply::AppError("E", "附件不存在");
  Reply r = Reply::Text(Base64Encode(bytes));
  r.compress = false;  // the terminal decodes the Base64 itself
  return r;
}

// "3087<mode>~<stamp>~<page>~": one page of bond information, a 10-character header (the
// data's stamp) and "^"-terminated records; "" when the page lies beyond the records, or at
// once when the stamp of a later download is the current one (nothing new).
Reply BondInformation(Call& call) {
  auto items = Split(call.command.substr(4), '~');
  const Scenario& s = call.server.scenario();
  if (items.size() < 3) return Reply::AppError("E", "查询参数错误");
  char* end = nullptr;
  std::string modeText = items[0];
  std::string stampText = items[1];
  long pageNo = std::strtol(items[2].c_str(), &end, 10);
  if (modeText.size() != 1 || items[2].empty() || *end != '\0' || pageNo < 1)
    return Reply::AppError("E", "查询参数错误");
  if (modeText == "1" && stampText == s.bondInfoStamp) return Reply::Text("");
  size_t rows = s.bondInfoPageRows > 0 ? static_cast<size_t>(s.bondInfoPageRows) : 50;
  size_t first = static_cast<size_t>(pageNo - 1) * rows;
  if (first >= s.bondInfo.size()) return Reply::Text("");
  std::string header = s.bondInfoStamp;
  header.resize(10, ' ');
  std::string text = header;
  for (size_t i = first; i < s.bondInfo.size() && i < first + rows; ++i)
    text += Join(s.bondInfo[i], '~') + "^";
  return Reply::Text(text);
}

}  // namespace

void RegisterCoreCommands(Server& server) {
  server.RegisterCommand("4023", [](Call&) { return Reply::Text("0"); });
  server.RegisterCommand("4001", BulletinDetails);
  server.RegisterCommand("4002", BulletinAttachment);
  server.RegisterCommand("3087", BondInformation);
}

void RegisterBuiltinCommands(Server& server) {
  RegisterCoreCommands(server);
  // The live terminal's commands, with nothing due and nothing to export until a test says so.
  RegisterLiveCommands(server, std::make_shared<LiveData>());
  RegisterShellAccountCommands(server);
  RegisterAdminCommands(server);
  RegisterQueryCommands(server);
  RegisterReportCommands(server);
  RegisterBondCommands(server);
  RegisterBondConnectCommands(server);
  RegisterKitCommands(server);
  RegisterQuoteCommands(server);
  RegisterMarketCommands(server);
  RegisterRepo11Commands(server);
  RegisterRepo13Commands(server);
  RegisterCdxCommands(server);
  RegisterCdxLifecycleCommands(server);
  RegisterRepo15Commands(server);
  RegisterRepo12Commands(server);
  RegisterCdsCommands(server);
  RegisterCdsVoucherCommands(server);
  RegisterRepo14Commands(server);
  RegisterRefDataCommands(server);
  RegisterCustodyCommands(server);
  RegisterCustody23Commands(server);
  RegisterBulletinCommands(server);
  RegisterBulletinHistoryCommands(server);
  RegisterResearchReportCommands(server);
  RegisterReportUploadCommands(server);
  RegisterChatCommands(server);
}

}  // namespace exsim
