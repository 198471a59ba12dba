// The administration codes of the logged-in terminal: each opens its window once from the
// menu, then brings it forward.
#include <QAction>

#include "Frmdbpwmodify.h"
#include "Frmtradermanage.h"
#include "Messages.h"
#include "WindowManager.h"
#include "frmOnlineUserQueryForm.h"
#include "terminal_fixture.h"

namespace {

class AdminMenu : public TerminalTest {};

TEST_F(AdminMenu, EachCodeOpensItsWindowOnce) {
  ScopedMessageRecorder boxes;
  LogIn("xuser", "xpass");
  struct Code {
    const char* code;
    const char* className;
  } codes[] = {{"JYYGL", "TTraderManageForm"}, {"ZXYH", "TOnlineUserQueryForm"}, {"KLXG", "TDBPassModifyForm"},
                 {"MZKEDCX", "TfrmCompanyShorts"}, {"MXECX", "TCompanyLimitForm"},
                 {"JYYZHXWGL", "TTraderAccManageForm"}, {"MDSHGGL", "TBuyBackAccountManageForm"},
                 {"JYSGL", "TCompanyManageForm"}, {"ZHXWGL", "TAccountManageNextDayForm"},
                 {"ZHXWGLND", "TAccountManageNextDayForm"}};
  for (const Code& c : codes) {
    SCOPED_TRACE(c.code);
    QAction* item = form->GetMenuByKey(c.code);
    ASSERT_NE(item, nullptr);
    item->trigger();
    ASSERT_TRUE(Until([&] { return WindowManager && WindowManager->GetWindow(c.code); }));
    QWidget* w = WindowManager->GetWindow(c.code);
    EXPECT_STREQ(w->metaObject()->className(), c.className);
    item->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(WindowManager->GetWindow(c.code), w);
    w->close();
    QCoreApplication::processEvents();
  }
  for (const auto& b : boxes->Boxes()) ADD_FAILURE() << b.text;
}

}  // namespace
