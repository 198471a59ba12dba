// The CDS voucher and negotiated-trade declaration windows opened from the menu of a logged-in
// terminal: each code opens its window once, then brings it forward; the voucher list loads.
#include <QAction>

#include "Messages.h"
#include "WindowManager.h"
#include "XmlGrid.h"
#include "baseForm.h"
#include "frmVoucherTradeManage.h"
#include "terminal_fixture.h"

namespace {

class CdsVoucherMenu : public TerminalTest {};

TEST_F(CdsVoucherMenu, EachCodeOpensItsWindowOnceThenActivatesIt) {
  struct Case {
    const char* code;
    const char* className;
    AnsiString caption;
  } cases[] = {
      {"CDSOPPOQUERY", "TCDSOppoQuoteQuery", "CDS协商成交申报查询"},
      {"VOUCHERTRADEQUERY", "TCDSVoucherQuoteQuery", "CDS凭证协商成交申报查询"},
      {"CDSVOUCHER", "TVoucherTradeManageForm", "CDS凭证协商成交申报管理"},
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
    if (auto* list = qobject_cast<TVoucherTradeManageForm*>(first)) {
      EXPECT_FALSE(list->Grid->IsEmpty());
    }
    item->trigger();
    EXPECT_EQ(WindowManager->GetWindow(c.code), first);
    first->close();
  }
  for (const auto& b : boxes->Boxes()) ADD_FAILURE() << b.text;
}

}  // namespace
