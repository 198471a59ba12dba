/*
 * Shows one declaration on the read-only contract pages and, in "REJECT" mode, sends its
 * cancellation. The caller sets Mode and then calls LoadRecord, which converts the dates, resets
 * the pages, fills them and finally stores the execution number and enables the commit button.
 * btn_commitClick relies on that last step and passes on to SendCancel, which closes the window
 * and reloads the list form. The change handlers leave the dependent parts of the pages to
 * TCDSContractPages.
 */
#include "Frmcdstradeview.h"

#include <QVBoxLayout>

#include "BaseData.h"
#include "FormBases.h"
#include "Frmcdstrademanage.h"
#include "HttpClient.h"
#include "HttpParameter.h"
#include "Messages.h"
#include "OpenWindow.h"
#include "ServletPaths.h"
#include "TextFields.h"
#include "XmlDom.h"
#include "XmlGrid.h"

namespace {

// The reference-obligation rows of every view window are numbered by one counter, never reset.
int referenceRowCounter = 0;

}  // namespace

TCDSTradeViewForm::TCDSTradeViewForm(QWidget* owner) : TKitForm(owner, "CDS协商成交申报撤销", 679, 588) {
  PageControl2 = new TCDSContractPages(ImagePanel1, TCDSContractPages::ReadOnly);
  Body->addWidget(PageControl2, 1);
  TCDSContractPages* p = PageControl2;
  // The handlers are connected before any record is loaded, so the pages can follow the payment
  // mode, settlement mode, product and trader values.
  p->edtPayMode->OnChange = [this](QObject* s) { edtPayModeChange(s); };
  p->StdSettleMode->OnChange = [this](QObject* s) { StdSettleModeChange(s); };
  p->Product_YN->OnChange = [this](QObject* s) { Product_YNChange(s); };
  p->TRADERID->OnChange = [this](QObject* s) { TRADERIDChange(s); };
  btn_commit->setEnabled(false);  // until a record is loaded
}

void TCDSTradeViewForm::FormShow(QObject*) {
  TCDSContractPages* p = PageControl2;
  p->ShowOwnTrader();
  p->XMLGrid1->Clear();
  p->XMLGrid2->Clear();
}

void TCDSTradeViewForm::edtPayModeChange(QObject*) { PageControl2->ApplyPayMode(); }
void TCDSTradeViewForm::StdSettleModeChange(QObject*) { PageControl2->ApplySettleMode(); }
void TCDSTradeViewForm::Product_YNChange(QObject*) { PageControl2->ApplyProduct(); }
// Derives the trader's name from the code in the TRADERID field; the record's own fields are not
// consulted for it.
void TCDSTradeViewForm::TRADERIDChange(QObject*) {
  PageControl2->edtOppUserName->SetText(ListedTraderName(PageControl2->TRADERID->Text()));
}

// Clears what LoadRecord sets only under a condition, such as the check boxes, RadioButton2,
// edtCount and edtLimit. Without this, values of the previous record would remain when the window
// is used again. It also drops the old execution number, so a failed load leaves nothing to
// cancel.
void TCDSTradeViewForm::Reset() {
  TCDSContractPages* p = PageControl2;
  btn_commit->setEnabled(false);
  btn_commit->setVisible(Mode != "OK");
  execNo_.clear();
  for (QWidget* group : {static_cast<QWidget*>(p->GroupBox1), static_cast<QWidget*>(p->GroupBox2),
                         static_cast<QWidget*>(p->GroupBox3), static_cast<QWidget*>(p->GroupBox4),
                         static_cast<QWidget*>(p->GroupBox5)})
    for (TbsSkinCheckRadioBox* b : GroupBoxes(group)) b->SetChecked(false);
  p->RadioButton2->SetChecked(false);
  p->bsSkinCheckRadioBox5->SetChecked(false);
  // The direction starts as buy; a record whose DIR is neither "B" nor "S" keeps this choice.
  p->rbRight->SetChecked(true);
  p->edtCount->SetText("");
  p->edtLimit->SetText("");
}

void TCDSTradeViewForm::LoadRecord(const AnsiString& record) {
  TCDSContractPages* p = PageControl2;
  auto a = [&](const char* name) { return GetRootAttribute(record, name, ""); };
  // the dates first: a record whose dates do not convert leaves the view blank
  QDate start, end, settle, front;
  // All four conversions run before any field is touched. If one throws, the pages are reset and
  // blanked and the exception goes on to the caller, which closes the window.
  try {
    start = CdsDateOrBlank(a("STARTDATE")), end = CdsDateOrBlank(a("DEADLINE")),
    settle = CdsDateOrBlank(a("SETTLEDATE")), front = CdsDateOrBlank(a("FRONTDATE"));
  } catch (const std::exception&) {
    Reset();
    BlankFields(p);
    throw;
  }
  Reset();
  // A count of "0" is treated as not given: NUM "3" shows 3, while "0" or an empty value leaves
  // the blank set by Reset. NOLIMIT follows the same rule.
  if (a("NUM") != "0" && !a("NUM").empty()) p->edtCount->SetText(a("NUM"));
  if (a("NOLIMIT") != "0" && !a("NOLIMIT").empty()) p->edtLimit->SetText(a("NOLIMIT"));
  const AnsiString dir = Trim(a("DIR"));
  if (dir == "B") p->rbRight->SetChecked(true);
  if (dir == "S") p->rbLeft->SetChecked(true);
  p->TRADERID->SetText(a("BTRADER"));
  p->COMPANY->SetText(a("BCOMPANY"));
  p->ACCOUNTID->SetText(a("ACCOUNTID"));
  p->FIRMID->SetText(a("FIRMID"));
  p->StartDate->SetDate(start);
  p->edtEndDate->SetDate(end);
  p->bBANKNAME->SetText(a("BBANK_NAME"));
  p->bBANKACCOUNT->SetText(a("BBANKACCOUNT"));
  p->bBANK->SetText(a("BBANK"));
  p->edtAccount->SetText(a("ACCOUNTNAME"));
  p->edtLarge->SetText(a("LARGER"));
  p->edtSelf->SetText(a("SELF"));
  p->edtPhone->SetText(a("PHONE"));
  p->edtFax->SetText(a("FAX"));
  p->edtRecipients->SetText(a("RECIPIENTS"));
  p->edtAddress->SetText(a("ADDRESS"));
  // Only "Y" gives 是; an empty or different value reads as 否.
  p->Product_YN->SetText(Trim(a("YN_PRODUCT")) == "Y" ? "是" : "否");
  p->edtCede->SetText(a("CEDE"));
  p->edtProtectFee->SetText(a("PROTECTFEE"));
  p->edtFrontRate->SetText(a("FRONTRATE"));
  p->edtBackAmount->SetText(a("BACKAMOUNT"));
  p->edtSettleAmount->SetText(a("INITAMOUNT"));
  p->amountDate->SetDate(settle);
  p->edtProduct->SetText(a("PRODUCT"));
  p->edtManager->SetText(a("MANAGER"));
  p->edtTouch->SetText(a("TOUCH"));
  p->edtOrgan->SetText(a("TRUST"));
  p->edtDateLimit->SetText(a("LIMIT"));
  p->edtCapital->SetText(a("CAPITAL"));
  p->edtRate->SetText(a("PROTECTRATE"));
  p->edtFrontFee->SetText(a("FRONDFEE"));
  p->edtReferenceBody->SetText(a("REFERENCEBODY"));
  p->edtBackRate->SetText(a("RATE"));
  p->memo->SetText(a("MEMO"));
  p->edtDebtelse->SetText(a("POINTELSE"));
  p->anyDebt->SetText(a("SPEMEMO"));
  if (Trim(a("CONTINUE")) == "1") p->RadioButton2->SetChecked(true);
  p->edtPenalty->SetText(a("PENALTY"));
  p->edtRecom->SetText(a("RECOM"));
  p->edtFrontPayDate->SetDate(front);
  // The reader lambda is handed over so that the pages can fetch the coded fields from this same
  // record.
  p->ShowCodedTerms(a);
  p->XMLGrid1->Clear();
  LoadDebtRows(p->XMLGrid2, a("REFERENCE"), referenceRowCounter);
  p->ShowFlags(a);
  // Kept for the end on purpose: if an earlier step throws, the execution number stays empty and
  // the button disabled, so no partly loaded declaration can be cancelled.
  execNo_ = a("EXEC_NO");
  btn_commit->setEnabled(true);
}

void TCDSTradeViewForm::btn_commitClick(QObject*) {
  // Checks both mode and button state, as this public method can also be called without a click on
  // the button.
  if (Mode != "OK" && btn_commit->isEnabled()) SendCancel();
}

void TCDSTradeViewForm::SendCancel() {
  try {
    // The message is the execution number closed by "~"; a number 1024 is sent as "1024~".
    // SendCancel does not check the number itself, so a record must have been loaded.
    const AnsiString text = execNo_ + "~";
    http->SetParameter("msg", text);
    http->SetParameter("cmd", std::to_string(CancelNo));
    http->SendQuiet(servlet::kQuote, text);
    // Reached only if the send did not throw. On failure the window stays open with its record.
    ShowInfoOwned(this, "撤销成功！");
    close();
    // Brings up the declaration list, or builds it if needed, and reloads it so that the cancelled
    // declaration's state is current.
    auto* list = qobject_cast<TCDSTradeManageForm*>(OpenOrActivateWindow(
        TCDSTradeManageForm::Key, [] { return static_cast<QWidget*>(new TCDSTradeManageForm()); }, true, false));
    if (list) list->TeButton1Click(nullptr);
  } catch (const std::exception& e) {
    ShowException(e);
  }
}
