/*
 * Answers three commands from the record lists of one LiveData, built into text at each call; the
 * request's filters and page are not read, so a reply carries the whole list.
 */
#include "live_ext.h"

#include <cstdio>

namespace exsim {
namespace {
AnsiString Join(const std::vector<AnsiString>& records) {
  AnsiString out;
  for (size_t i = 0; i < records.size(); ++i) out += (i ? "^" : "") + records[i];
  return out;
}
// Two records a and b give "0000000002a^b"; an empty list gives the ten zeros alone.
AnsiString Paged(const std::vector<AnsiString>& records) {
  char head[16];
  std::snprintf(head, sizeof head, "%010zu", records.size());
  return head + Join(records);
}
}  // namespace

// Each handler keeps its own shared_ptr, so the lists live as long as the handlers do.
void RegisterLiveCommands(Server& server, std::shared_ptr<LiveData> data) {
  server.RegisterCommand("3058", [data](Call&) { return Reply::Text(Join(data->transfers)); }, "ExportTransfer");
  server.RegisterCommand("3121", [data](Call&) { return Reply::Text(Paged(data->dueAgreement)); }, "QueryServlet");
  server.RegisterCommand("3147", [data](Call&) { return Reply::Text(Paged(data->dueTriParty)); }, "QueryServlet");
}
}  // namespace exsim
