// exsim: the form toolkit's commands (see shell_commands.h).
#include <cstdio>

#include "shell_commands.h"

namespace exsim {

// Odd numbers end in 1 and even ones in 2, so 3 gives B00003~bond&<3>"'~1. The name deliberately
// carries quotes, angle brackets and an ampersand, which a reader of the list must take as plain
// text.
std::string KitBondRecord(int i) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "B%05d~bond&<%d>\"'~%d", i, i, i % 2 ? 1 : 2);
  return buf;
}

namespace {

struct KitList {
  const char* code;
  const char* table;
  const char* columns;
  // Pointer to the settings field that holds this list's text, so one handler can serve both
  // lists.
  std::string KitSettings::*text;
};
const KitList kLists[] = {
    {"1000", "participants", "ID~NAME~MARKETMAKER", &KitSettings::participants},
    {"1001", "auctionparticipants", "ID~NAME", &KitSettings::auctionParticipants},
};

Reply BondPage(KitSettings& settings, Call& c) {
  std::lock_guard<std::mutex> g(settings.lock);
  std::vector<std::string> items = Split(c.command.substr(4), '~');
  // A missing, non-numeric or too large item becomes 0, which the check on page and rows then
  // refuses.
  auto number = [&](size_t i) {
    try {
      return i < items.size() ? std::stoi(items[i]) : 0;
    } catch (const std::logic_error&) {
      return 0;
    }
  };
  int page = number(0), rows = number(1);
  if (page < 1 || rows < 1) return Reply::AppError("E3901", "bad page");
  // A failPage of 0 never matches, because page is at least 1 by now.
  if (page == settings.failPage) return Reply::AppError("E3901", "page failed");
  std::string bondFilter = items.size() > 2 ? items[2] : "";
  std::string text = Pad10(settings.total);
  // Page 3 of 10 rows starts at record 21. The product is taken in long long so that large request
  // numbers do not overflow int; a page past the total returns the count header alone.
  long long first = static_cast<long long>(page - 1) * rows + 1;
  bool any = false;
  for (long long i = first; i < first + rows && i <= settings.total; ++i) {
    std::string record = KitBondRecord(static_cast<int>(i));
    if (!bondFilter.empty() && record.compare(0, bondFilter.size(), bondFilter) != 0) continue;
    if (any) text += "^";
    text += record;
    any = true;
  }
  return Reply::Text(text);
}

}  // namespace

std::shared_ptr<KitSettings> RegisterKitCommands(Exchange& server) {
  auto settings = std::make_shared<KitSettings>();
  for (const KitList& list : kLists) {
    QuerySpec spec;
    spec.command = std::string("3029") + list.code;
    spec.path = "QueryServlet";
    spec.table = list.table;
    spec.reply = Split(list.columns, '~');
    // a list text set in the settings since the last request replaces the table's rows
    auto synced = std::make_shared<std::string>();
    // synced starts empty, so an unset text leaves the table's rows alone. The settings lock
    // covers the comparison and the replacement, so two requests cannot both act on one change.
    server.RegisterCommand(spec.command, [settings, synced, list, spec](Call& c) {
      {
        std::lock_guard<std::mutex> g(settings->lock);
        const std::string& text = (*settings).*list.text;
        if (text != *synced) {
          c.server.SetTable(list.table, TableTextOfRecords(list.columns, text));
          *synced = text;
        }
      }
      return ListReply(spec, c);
    }, spec.path);
  }
  server.RegisterCommand("3901", [settings](Call& c) { return BondPage(*settings, c); });
  // Created when it has no columns, so rows already loaded into it are kept.
  if (server.GetTable("kitmodel").columns.empty()) server.SetTable("kitmodel", "A~B~C\n");
  DeclarationSpec model;
  model.command = "1038";
  model.path = "MaintainServlet";
  model.table = "kitmodel";
  model.fields = {"A", "B", "C"};
  model.okReply = "OK";
  RegisterDeclaration(server, model);
  return settings;
}

}  // namespace exsim
