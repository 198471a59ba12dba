// exsim: the queries of the quote board (see commands.h).
#include "commands.h"

namespace exsim {

namespace {
AnsiString Item(const std::vector<AnsiString>& items, size_t n) { return n <= items.size() ? items[n - 1] : ""; }

// 3043 + code: issue date~maturity date~issue amount~coupon~previous weighted price~code~name.
Reply SecurityInfo(Call& c) {
  if (c.session == nullptr || c.session->trader == nullptr) return Reply::AppError("E", "会话无效");
  const AnsiString code = c.command.substr(4);
  for (const std::vector<AnsiString>& s : c.server.scenario().securities) {
    if (Item(s, 1) != code || code.empty()) continue;
    return Reply::Text("2024-01-02~" + Item(s, 6) + "~100~" + Item(s, 7) + "~" + Item(s, 21) + "~" + code + "~" +
                       Item(s, 2));
  }
  return Reply::AppError("E", "证券代码不存在");
}

// 3075 + trader ID: ID~name~participant name~address~telephone~e-mail~fax.
Reply TraderInfo(Call& c) {
  if (c.session == nullptr || c.session->trader == nullptr) return Reply::AppError("E", "会话无效");
  const AnsiString id = c.command.substr(4);
  for (const Trader& t : c.server.scenario().traders) {
    if (t.id != id || id.empty()) continue;
    const Participant* p = c.server.scenario().FindParticipant(t.participant);
    return Reply::Text(t.id + "~" + t.name + "~" + (p ? p->name : AnsiString()) + "~~010-" + t.participant +
                       "~" + t.user + "@example.com~");
  }
  return Reply::AppError("E", "交易员不存在");
}
}  // namespace

void RegisterQuoteCommands(Server& server) {
  server.RegisterCommand("3043", SecurityInfo);
  server.RegisterCommand("3075", TraderInfo);
}

}  // namespace exsim
