// exsim: the trader's default trading account.
//
//   3018 (query): the default account of the session's trader; empty when none is set.
//   1053 (maintenance): msg = trader ID~account. The trader must be the session's own and the
//        account one of the trader's accounts; the account becomes the default.
// The defaults start as the scenario's and are kept per trader ID for the server's lifetime.
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "exsim.h"

namespace exsim {

namespace {

struct DefaultAccounts {
  std::mutex lock;
  std::map<AnsiString, AnsiString> byTrader;  // trader ID -> account, once changed
};

AnsiString Current(DefaultAccounts& d, const Trader& t) {
  auto it = d.byTrader.find(t.id);
  return it == d.byTrader.end() ? t.defaultAccount : it->second;
}

}  // namespace

void RegisterShellAccountCommands(Server& server) {
  auto d = std::make_shared<DefaultAccounts>();
  server.RegisterCommand(
      "3018",
      [d](Call& c) {
        if (!c.session || !c.session->trader) return Reply::AppError("E3018", "无此交易员");
        std::lock_guard<std::mutex> g(d->lock);
        return Reply::Text(Current(*d, *c.session->trader));
      },
      "QueryServlet");
  server.RegisterCommand(
      "1053",
      [d](Call& c) {
        if (!c.session || !c.session->trader) return Reply::AppError("E1053", "无此交易员");
        const Trader& t = *c.session->trader;
        const AnsiString& msg = c.request.msg;
        size_t tilde = msg.find('~');
        if (tilde == AnsiString::npos) return Reply::AppError("E1053", "参数错误");
        AnsiString trader = msg.substr(0, tilde), account = msg.substr(tilde + 1);
        if (trader != t.id) return Reply::AppError("E1053", "交易员不符");
        bool own = false;
        for (const auto& [acc, unit] : t.accounts) own = own || acc == account;
        if (!own) return Reply::AppError("E1053", "账户不存在");
        std::lock_guard<std::mutex> g(d->lock);
        d->byTrader[t.id] = account;
        return Reply::Text("OK");
      },
      "MaintainServlet");
}

}  // namespace exsim
