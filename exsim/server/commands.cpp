// Commands of the core protocol, dispatched by command number. Groups of business commands
// are added in files of their own and registered in RegisterBuiltinCommands.
#include <algorithm>
#include <cstdlib>

#include "commands.h"

namespace exsim {

namespace {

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

void RegisterCoreCommands(Exchange& server) {
  server.RegisterQuery("4023", [](Call&) { return Reply::Text("0"); });
  server.RegisterQuery("3087", BondInformation);
}

void RegisterBuiltinCommands(Exchange& server) {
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
  RegisterRepoTradeCommands(server);
  RegisterTriPartyTradeCommands(server);
  RegisterCdxCommands(server);
  RegisterCdxLifecycleCommands(server);
  RegisterTriPartyAccountCommands(server);
  RegisterRepoPostTradeCommands(server);
  RegisterCdsCommands(server);
  RegisterCdsVoucherCommands(server);
  RegisterTriPartyPostTradeCommands(server);
  RegisterRefDataCommands(server);
  RegisterCustodyCommands(server);
  RegisterCustodyDeclarationCommands(server);
  RegisterBulletinCommands(server);
  RegisterChatCommands(server);
}

}  // namespace exsim
