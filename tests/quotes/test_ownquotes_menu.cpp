// The own quotes and the agreement-trade declarations open from the menu of a logged-in
// terminal; the declarations' code reloads its list once more after opening.
#include "Frmcurbmanage.h"
#include "Messages.h"
#include "frmSelfBoqQueryForm.h"
#include "menu_windows.h"
#include "terminal_fixture.h"

namespace {

class OwnQuotesFromMenu : public TerminalTest {};

TEST_F(OwnQuotesFromMenu, EachCodeOpensItsWindowOnce) {
  ScopedMessageRecorder boxes;
  LogIn("zuser", "zpass");
  sim->ClearRequests();
  ExpectEachCodeOpensOnce(form.get(),
                          {
                              {"BJ", [](QWidget* w) { return qobject_cast<TSelfBoqQueryForm*>(w) != nullptr; },
                               "SelfBoqQuery"},
                              {"BJCWCJ", [](QWidget* w) { return qobject_cast<TCurbManageForm*>(w) != nullptr; },
                               "CWCJ"},
                          },
                          [this](const std::function<bool()>& done) { return Until(done); });
  // Opening by "BJCWCJ" loads the list at creation and again on the code; activating the
  // open window reloads it once more.
  int lists = 0;
  for (const exsim::Request& r : sim->TradersRequests())
    if (const std::string* c = r.Field("cmd"); c && *c == "3042101") ++lists;
  EXPECT_EQ(lists, 3);
  for (const auto& b : boxes->Boxes()) ADD_FAILURE() << b.text;
}

}  // namespace
