// exsim: the list and paged-query commands that the form toolkit's windows send, answered from
// the server's side with a generated result.
//
//   3029 + list code: "1000" the participants (ID~NAME~MARKETMAKER), "1001" the auction
//        participants (ID~NAME); records joined with "^", no count header.
//   3901 + page~rows~BOND_ID~STATUS~: a paged bond list of `total` records, a 10-character
//        count header and then the page; failPage answers that page with an error.
//   1038 (maintenance): echoes nothing but "OK".
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "exsim.h"

namespace exsim {

struct KitSettings {
  std::mutex lock;
  int total = 0;
  int failPage = 0;
  std::string participants;
  std::string auctionParticipants;
};

namespace {

std::vector<std::string> SplitTilde(const std::string& text) {
  std::vector<std::string> out;
  size_t from = 0;
  for (;;) {
    size_t at = text.find('~', from);
    if (at == std::string::npos) {
      out.push_back(text.substr(from));
      return out;
    }
    out.push_back(text.substr(from, at - from));
    from = at + 1;
  }
}

int ToInt(const std::string& s) {
  try {
    return std::stoi(s);
  } catch (...) {
    return 0;
  }
}

}  // namespace

// The bond record i of the generated result.
std::string KitBondRecord(int i) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "B%05d~bond&<%d>\"'~%d", i, i, i % 2 ? 1 : 2);
  return buf;
}

std::shared_ptr<KitSettings> RegisterKitCommands(Server& server) {
  auto settings = std::make_shared<KitSettings>();
  server.RegisterCommand("3029", [settings](Call& c) {
    std::lock_guard<std::mutex> g(settings->lock);
    std::string list = c.command.substr(4);
    return Reply::Text(list == "1001" ? settings->auctionParticipants : settings->participants);
  });
  server.RegisterCommand("3901", [settings](Call& c) {
    std::lock_guard<std::mutex> g(settings->lock);
    std::vector<std::string> items = SplitTilde(c.command.substr(4));
    int page = items.size() > 0 ? ToInt(items[0]) : 0;
    int rows = items.size() > 1 ? ToInt(items[1]) : 0;
    if (page < 1 || rows < 1) return Reply::AppError("E3901", "bad page");
    if (page == settings->failPage) return Reply::AppError("E3901", "page failed");
    std::string bondFilter = items.size() > 2 ? items[2] : "";
    char header[16];
    std::snprintf(header, sizeof header, "%010d", settings->total);
    std::string text = header;
    long long first = static_cast<long long>(page - 1) * rows + 1;
    bool any = false;
    for (long long i = first; i < first + rows && i <= settings->total; ++i) {
      std::string record = KitBondRecord(static_cast<int>(i));
      if (!bondFilter.empty() && record.compare(0, bondFilter.size(), bondFilter) != 0) continue;
      if (any) text += "^";
      text += record;
      any = true;
    }
    return Reply::Text(text);
  });
  server.RegisterCommand("1038", [](Call&) { return Reply::Text("OK"); }, "MaintainServlet");
  return settings;
}

}  // namespace exsim
