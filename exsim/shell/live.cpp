// exsim: the live terminal's commands, answered from LiveData.
//   3058 (export servlet): the transfer records joined by "^".
//   3147 (query servlet): the due tri-party repos, with a count header.
#include "shell_commands.h"

namespace exsim {
namespace {
AnsiString Paged(const std::vector<AnsiString>& records) {
  return Pad10(static_cast<long long>(records.size())) + Join(records, '^');
}
}  // namespace

void RegisterLiveCommands(Exchange& server, std::shared_ptr<LiveData> data) {
  server.RegisterCommand("3058", [data](Call&) { return Reply::Text(Join(data->transfers, '^')); }, "ExportTransfer");
  server.RegisterCommand("3147", [data](Call&) { return Reply::Text(Paged(data->dueTriParty)); }, "QueryServlet");
}

}  // namespace exsim
