// The CDS windows opened from the menu of a logged-in terminal: each function code opens its
// window once, and a second time brings the same window forward.
#include <QAction>

#include "Messages.h"
#include "WindowManager.h"
#include "baseForm.h"
#include "credit_fixture.h"
#include "terminal_fixture.h"

namespace {

class CdsMenu : public TerminalTest {};

// The recorder must exist before the login, so that a message box raised by the login itself is
// caught as well as one raised by a window opening.
TEST_F(CdsMenu, EachCodeOpensItsWindowOnceThenActivatesIt) {
  ScopedMessageRecorder boxes;
  LogIn("zuser", "zpass");
  // The helper stands outside the fixture, so the fixture's own wait is handed in as a callback.
  ExpectEachCodeOpensOnce(form.get(),
                          {
                              CaptionedWindow("CDSZDDS", "TCDSTradeManageForm", "CDS协商成交申报管理"),
                              CaptionedWindow("CDSTERMINAL", "TCDSTerminationManage", "CDS提前终止申报"),
                              CaptionedWindow("CDSEVENT", "TCDSEventSettleManage", "CDS信用事件结算申报"),
                              CaptionedWindow("CDSSETTLE", "TCDSSettleManage", "CDS合约了结申报"),
                              CaptionedWindow("CDSTODAYDEALQUERY", "TCDSDealQuery", "当日合约查询"),
                              CaptionedWindow("CDSEVENTQUERY", "TCDSEventQuery", "信用事件申报查询"),
                              CaptionedWindow("CDSCONTRACTQUERY", "TCDSContractQuery", "合约汇总行情"),
                              CaptionedWindow("CORECOMPANYQUERY", "TCoreCompanyForm", "核心债券交易参与人查询"),
                          },
                          [this](const std::function<bool()>& done) { return Until(done); });
  // Any recorded box fails the test; the failure is non-fatal, so the text of each one is
  // reported.
  for (const auto& b : boxes->Boxes()) ADD_FAILURE() << b.text;
}

TEST_F(CdsMenu, TheInboxCodesShowTheirResidentInboxes) {
  struct Case {
    const char *code, *window;
  } cases[] = {{"CDSZDCONFIRM", "TCDSTradeConfirmManageForm"},
               {"CDSTERMINALCONFIRM", "TCDSTerminalConfirmManage"},
               {"CDSEVENTCONFIRM", "TCDSEventConfirmManage"},
               {"CDSSETTLECONFIRM", "TCDSSettleConfirmManage"}};
  // Holds the boxes of quser's login; unlike in the test above, their presence is no failure here.
  ScopedMessageRecorder boxes;
  LogIn("quser", "qpass");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // Fetched before the menu is used: the window already exists after login, and this pointer is
    // compared again at the end.
    QWidget* inbox = form->ResidentWindow(c.window);
    ASSERT_NE(inbox, nullptr);
    // Without this check, an inbox already shown by the login would satisfy the wait below even if
    // the menu item did nothing.
    EXPECT_FALSE(inbox->isVisible());
    QAction* item = form->GetMenuByKey(c.code);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(ClickMenuItem(form->menuBar(), item));
    ASSERT_TRUE(Until([&] { return inbox->isVisible(); }));
    inbox->close();
    EXPECT_FALSE(inbox->isVisible());
    EXPECT_EQ(form->ResidentWindow(c.window), inbox);  // hidden, not freed
  }
}

}  // namespace
