// The CDS windows opened from the menu of a logged-in terminal: each function code opens its
// window once, and a second time brings the same window forward.
#include <QAction>

#include "Messages.h"
#include "WindowManager.h"
#include "baseForm.h"
#include "terminal_fixture.h"

namespace {

class CdsMenu : public TerminalTest {};

TEST_F(CdsMenu, EachCodeOpensItsWindowOnceThenActivatesIt) {
  struct Case {
    const char* code;
    const char* className;
    AnsiString caption;
  } cases[] = {
      {"CDSZDDS", "TCDSTradeManageForm", "CDS协商成交申报管理"},
      {"CDSTERMINAL", "TCDSTerminationManage", "CDS提前终止申报"},
      {"CDSEVENT", "TCDSEventSettleManage", "CDS信用事件结算申报"},
      {"CDSSETTLE", "TCDSSettleManage", "CDS合约了结申报"},
      {"CDSTODAYDEALQUERY", "TCDSDealQuery", "当日合约查询"},
      {"CDSEVENTQUERY", "TCDSEventQuery", "信用事件申报查询"},
      {"CDSCONTRACTQUERY", "TCDSContractQuery", "合约汇总行情"},
      {"CORECOMPANYQUERY", "TCoreCompanyForm", "核心债券交易参与人查询"},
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

TEST_F(CdsMenu, TheInboxCodesShowTheirResidentInboxes) {
  struct Case {
    const char *code, *window;
  } cases[] = {{"CDSZDCONFIRM", "TCDSTradeConfirmManageForm"},
               {"CDSTERMINALCONFIRM", "TCDSTerminalConfirmManage"},
               {"CDSEVENTCONFIRM", "TCDSEventConfirmManage"},
               {"CDSSETTLECONFIRM", "TCDSSettleConfirmManage"}};
  ScopedMessageRecorder boxes;
  LogIn("quser", "qpass");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    QWidget* inbox = form->ResidentWindow(c.window);
    ASSERT_NE(inbox, nullptr);
    EXPECT_FALSE(inbox->isVisible());
    QAction* item = form->GetMenuByKey(c.code);
    ASSERT_NE(item, nullptr);
    item->trigger();
    ASSERT_TRUE(Until([&] { return inbox->isVisible(); }));
    inbox->close();
    EXPECT_FALSE(inbox->isVisible());
    EXPECT_EQ(form->ResidentWindow(c.window), inbox);  // hidden, not freed
  }
}

}  // namespace
