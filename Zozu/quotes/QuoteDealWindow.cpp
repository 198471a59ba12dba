#include "QuoteDealWindow.h"

#include "HttpClient.h"
#include "Messages.h"
#include "ServletPaths.h"
#include "SettlementBlock.h"
#include "frmBoqBuyTradeForm.h"

bool TQuoteDealWindow::ConfirmDeal(const AnsiString& text) {
  if (!AskOk(this, "是否要成交该条报价信息？")) return false;
  http->SetAsync(false);
  http->SetParameter("msg", text);
  http->SetParameter("cmd", "1003");
  http->Send(servlet::kQuote, text);
  (void)http->GetResult();
  ShowInfoOwned(nullptr, "交易成功！");
  close();
  return true;
}

void TQuoteDealWindow::FormClose(QObject* Sender, TCloseAction& Action) {
  FocusQuoteBoard();
  TKitForm::FormClose(Sender, Action);
}
