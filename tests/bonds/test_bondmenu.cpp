// The bond windows opened from the menu of a logged-in terminal: each function code opens its
// window once, and a second time brings the same window forward.
#include <QAction>

#include "Messages.h"
#include "WindowManager.h"
#include "baseForm.h"
#include "terminal_fixture.h"

namespace {

class BondMenu : public TerminalTest {};

TEST_F(BondMenu, EachCodeOpensItsWindowOnceThenActivatesIt) {
  struct Case {
    const char* code;
    const char* className;
    AnsiString caption;
  } cases[] = {
      {"AUCTIONFUTUREQUERY", "TAuctionFutureQuery", "竞买预约查询"},
      {"AUCTIONINFOQUERY", "TAuctionInfoQuery", "竞买申报查询"},
      {"AUCTIONQUERY", "TAuctionNegoQuery", "竞买中标查询"},
      {"AUCTIONQUOTEQUERY", "TAuctionQuoteQuery", "竞买应价申报查询"},
      {"AUCTIONNEXT", "TAuctionManageNext", "预约竞买"},
      {"PAIRQUERY", "TPairQuery", "合并申报查询"},
      {"ZDJY", "TAppointManageForm", "指定交易"},
      {"ZDJYQUERY", "TAppointQueryForm", "指定交易查询"},
  };
  ScopedMessageRecorder boxes;
  LogIn("zuser", "zpass");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    QAction* item = form->GetMenuByKey(c.code);
    ASSERT_NE(item, nullptr);
    item->trigger();
    ASSERT_TRUE(Until([&] { return WindowManager && WindowManager->GetWindow(c.code); }));
    QWidget* first = WindowManager->GetWindow(c.code);
    EXPECT_STREQ(first->metaObject()->className(), c.className);
    ASSERT_NE(qobject_cast<TbaseForm*>(first), nullptr);
    EXPECT_EQ(qobject_cast<TbaseForm*>(first)->Caption(), c.caption);
    item->trigger();
    EXPECT_EQ(WindowManager->GetWindow(c.code), first);
    first->close();
  }
  for (const auto& b : boxes->Boxes()) ADD_FAILURE() << b.text;
}

}  // namespace
