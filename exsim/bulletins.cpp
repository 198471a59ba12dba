// The bulletin servlet's maintenance commands: deleting a bulletin (4014) and moving it to the
// history (4020), both for users of role "M". A bulletin that leaves the current list is
// withdrawn on channel 2009 with its new state.
#include <cstdlib>
#include <memory>
#include <mutex>
#include <set>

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
