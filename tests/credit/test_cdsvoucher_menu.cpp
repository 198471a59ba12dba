// The CDS voucher and negotiated-trade declaration windows opened from the menu of a logged-in
// terminal: each code opens its window once, then brings it forward; the voucher list loads.
#include <QAction>

#include "Messages.h"
#include "WindowManager.h"
#include "XmlGrid.h"
#include "baseForm.h"
#include "frmVoucherTradeManage.h"
#include "credit_fixture.h"
#include "terminal_fixture.h"

namespace {

class CdsVoucherMenu : public TerminalTest {};

TEST_F(CdsVoucherMenu, EachCodeOpensItsWindowOnceThenActivatesIt) {
  ScopedMessageRecorder boxes;
  LogIn("zuser", "zpass");
  const auto loaded = [](QWidget* w) { return !qobject_cast<TVoucherTradeManageForm*>(w)->Grid->IsEmpty(); };
  ExpectEachCodeOpensOnce(form.get(),
                          {
                              CaptionedWindow("CDSOPPOQUERY", "TCDSOppoQuoteQuery", "CDS协商成交申报查询"),
                              CaptionedWindow("VOUCHERTRADEQUERY", "TCDSVoucherQuoteQuery", "CDS凭证协商成交申报查询"),
                              CaptionedWindow("CDSVOUCHER", "TVoucherTradeManageForm", "CDS凭证协商成交申报管理", loaded),
                          },
                          [this](const std::function<bool()>& done) { return Until(done); });
  for (const auto& b : boxes->Boxes()) ADD_FAILURE() << b.text;
}

}  // namespace
