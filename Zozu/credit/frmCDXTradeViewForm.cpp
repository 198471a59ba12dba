/*
 * Shows one declaration and, in any mode but "OK", withdraws it. Mode must be set before
 * LoadRecord, which reads it to decide whether the button comes alive and keeps the EXEC_NO that
 * CancelDeclaration later sends. After a withdrawal the window closes and the list of own
 * declarations is opened or activated and reloaded.
 */
#include "frmCDXTradeViewForm.h"

#include <QVBoxLayout>

#include "CDXTerms.h"
#include "Frmcdxtrademanage.h"
#include "HttpClient.h"
#include "HttpParameter.h"
#include "Messages.h"
#include "OpenWindow.h"
#include "ServletPaths.h"
#include "StockString.h"
#include "TextFields.h"
#include "XmlDom.h"

namespace {

EntrySpec ViewSpec() {
  EntrySpec s;
  s.caption = "CDX合约协商成交撤销";
  s.width = 760;
  s.height = 640;
  s.path = servlet::kQuote;
  s.command = TCDXTradeViewForm::CancelNo;
  s.success = "撤销成功！";
  return s;
}

}  // namespace

TCDXTradeViewForm::TCDXTradeViewForm(QWidget* owner) : TEntryForm(ViewSpec(), owner) {
  Terms = new TCDXTerms(ImagePanel1, CDXTermsKind::View);
  Body->insertWidget(0, Terms, 1);
  // The name follows the trader id by this handler, so whoever fills TRADERID need not set the
  // name too.
  Terms->TRADERID->OnChange = [this](QObject*) {
    Terms->edtOppUserName->SetText(CDXTraderName(Terms->TRADERID->Text()));
  };
  btn_commit->SetCaption("确定(&O)");
  btn_commit->setEnabled(false);  // until a record is loaded
}

void TCDXTradeViewForm::FormShow(QObject*) {
  Terms->edtTRADERID->SetText(GetNthField(InitData.TraderInfo(), "~", 1));
  Terms->edtUserName->SetText(CDXTraderName(Terms->edtTRADERID->Text()));
  Terms->edtCompany->SetText(Trim(mox::StockString(InitData.ParticipantInfo(), TInitData::kParticipantInfoWidth).Item(2)));
  Terms->ClearLists();
}

// The old number is cleared before the fill, so an exception from LoadDeclaration cannot leave an
// earlier declaration's number behind.
void TCDXTradeViewForm::LoadRecord(const AnsiString& record) {
  btn_commit->setEnabled(false);
  FExecNo.clear();
  Terms->LoadDeclaration(record);
  FExecNo = GetRootAttribute(record, "EXEC_NO", "");
  btn_commit->setEnabled(Mode != "OK");
}

void TCDXTradeViewForm::btn_commitClick(QObject*) {
  if (Mode != "OK" && btn_commit->isEnabled()) CancelDeclaration();
}

// The message is the number closed by "~", for example "123~". An exception from the send skips
// the success message, the closing and the reload.
void TCDXTradeViewForm::CancelDeclaration() {
  const AnsiString text = FExecNo + "~";
  http->SetParameter("msg", text);
  http->SetParameter("cmd", std::to_string(CancelNo));
  http->SendQuiet(Spec().path, text);
  ShowInfoOwned(this, Spec().success);
  close();
  auto* list = qobject_cast<TCDXTradeManageForm*>(OpenOrActivateWindow(
      TCDXTradeManageForm::Key, [] { return static_cast<QWidget*>(new TCDXTradeManageForm()); }, true, false));
  if (list) list->TeButton1Click(nullptr);
}
