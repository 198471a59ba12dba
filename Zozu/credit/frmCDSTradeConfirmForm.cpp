/*
 * Shows a counterparty's CDS declaration on the contract pages and sends back the user's answer.
 * Answer sets the mode, captions and own inputs, then LoadRecord fills the pages from the inbox
 * row; btn_commitClick sends a confirmation or a rejection through http, depending on FMode.
 * FRequestNo ties the answer to the declaration: it is emptied before a fill and set as its last
 * step. The commit button follows the same order and opens only once the row is loaded.
 */
#include "frmCDSTradeConfirmForm.h"

#include <QVBoxLayout>

#include <algorithm>

#include "KitCommon.h"
#include "EntryChecks.h"
#include "Exceptions.h"
#include "FloatFormat.h"
#include "Validators.h"
#include "Frmcdstradeinput.h"
#include "HttpClient.h"
#include "HttpParameter.h"
#include "Messages.h"
#include "ServletPaths.h"
#include "TextFields.h"
#include "XmlDom.h"
#include "XmlGrid.h"

namespace {

// The list rows of every confirm form are numbered by their own counters, never reset.
int scheduleRowCounter = 0;
int referenceRowCounter = 0;

// Written to edtOldDate by the constructor and again by each load, so the old-date field of
// ConfirmText starts from this date and not from an attribute of the row.
const QDate kZeroDate{1899, 12, 30};

// A count of "0" or empty is none.
AnsiString Count(const AnsiString& v) { return v == "0" || v.empty() ? AnsiString() : v; }

}  // namespace

TCDSTradeConfirmForm::TCDSTradeConfirmForm(QWidget* owner) : TKitForm(owner, "CDS协商成交申报确认", 679, 600) {
  PageControl2 = new TCDSContractPages(ImagePanel1, TCDSContractPages::Confirm);
  Body->addWidget(PageControl2, 1);
  TCDSContractPages* p = PageControl2;
  p->edtPayMode->OnChange = [this](QObject* s) { edtPayModeChange(s); };
  p->StdSettleMode->OnChange = [this](QObject* s) { StdSettleModeChange(s); };
  p->Product_YN->OnChange = [this](QObject* s) { Product_YNChange(s); };
  p->oppProduct_YN->OnChange = [this](QObject* s) { oppProduct_YNChange(s); };
  p->TRADERID->OnChange = [this](QObject* s) { TRADERIDChange(s); };
  p->edtOldDate->SetDate(kZeroDate);
  btn_commit->setEnabled(false);  // until a row is loaded
  try {
    CdsTradingDay();
  } catch (const std::exception&) {
    // no trading day in the initial data: nothing of this form depends on it
  }
}

// Empties the two debt lists that LoadRecord fills, so the form has to be shown before Answer is
// called; showing it afterwards would drop the loaded rows.
void TCDSTradeConfirmForm::FormShow(QObject*) {
  try {
    CdsTradingDay();
  } catch (const std::exception&) {
  }
  TCDSContractPages* p = PageControl2;
  p->ShowOwnTrader();
  p->XMLGrid1->Clear();
  p->XMLGrid2->Clear();
}

void TCDSTradeConfirmForm::edtPayModeChange(QObject*) { PageControl2->ApplyPayMode(); }
void TCDSTradeConfirmForm::StdSettleModeChange(QObject*) { PageControl2->ApplySettleMode(); }
void TCDSTradeConfirmForm::Product_YNChange(QObject*) { PageControl2->ApplyProduct(); }
void TCDSTradeConfirmForm::oppProduct_YNChange(QObject*) { PageControl2->ApplyOppProduct(); }
// Keeps the counterparty's trader name in step with the trader ID, looking the name up from the
// field's current text.
void TCDSTradeConfirmForm::TRADERIDChange(QObject*) {
  PageControl2->edtOppUserName->SetText(ListedTraderName(PageControl2->TRADERID->Text()));
}

// Closes the button and drops the old request number before anything else. If LoadRecord raises,
// the exception reaches the caller with the button still disabled, so the previous declaration
// cannot be answered by mistake.
void TCDSTradeConfirmForm::Answer(const AnsiString& mode, const AnsiString& record) {
  btn_commit->setEnabled(false);
  FRequestNo.clear();
  FMode = mode;
  // The comparison is exact: "REJECT", an empty mode and even "ok" in lower case count as a
  // rejection.
  const bool ok = FMode == "OK";
  btn_commit->SetCaption(ok ? "确认" : "拒绝");
  SetCaption(ok ? "CDS协商成交申报确认" : "CDS协商成交申报拒绝");
  // Has to run before the two setEnabled calls below, so that their setting of FIRMID and
  // Product_YN wins in both modes.
  PageControl2->SetOwnInputsEnabled(ok);
  // a rejection leaves the trading unit and the product choice open, as the confirmation does
  PageControl2->FIRMID->setEnabled(true);
  PageControl2->Product_YN->setEnabled(true);
  LoadRecord(record);
  btn_commit->setEnabled(true);
}

void TCDSTradeConfirmForm::LoadRecord(const AnsiString& record) {
  TCDSContractPages* p = PageControl2;
  // Two readers of the same row: a returns an attribute as it stands, t strips the blanks around
  // it.
  auto a = [&](const char* name) { return GetRootAttribute(record, name, ""); };
  auto t = [&](const char* name) { return Trim(a(name)); };
  // Everything that can fail is read first: a row that does not convert fills nothing. The
  // declaration carries SETTLEDATE only in the combined pay mode; without it the date stays blank.
  const QDate start = CdsDate(a("STARTDATE")), end = CdsDate(a("DEADLINE")),
              settle = CdsDateOrBlank(a("SETTLEDATE")), front = CdsDate(a("FRONTDATE"));
  // A NUM of "0" becomes blank on the page, while "5" stays "5".
  const AnsiString num = Count(t("NUM"));
  // Called only for its failure, the number itself being dropped: a NUM that is no integer raises
  // here, before a field has changed.
  if (!num.empty()) IntOfText(num);
  // Repeated from Answer because LoadRecord is public: called alone, it must not leave the former
  // request number beside a half-filled page.
  FRequestNo.clear();
  p->edtCount->SetText(num);
  p->edtLimit->SetText(Count(t("NOLIMIT")));
  p->TRADERID->SetText(a("BTRADER"));
  p->COMPANY->SetText(a("BCOMPANY"));
  p->StartDate->SetDate(start);
  p->edtEndDate->SetDate(end);
  p->sBANKNAME->SetText(a("BBANK_NAME"));
  p->sBANKACCOUNT->SetText(a("BBANKACCOUNT"));
  p->sBANK->SetText(a("BBANK"));
  p->edtOldDate->SetDate(kZeroDate);
  p->OldNo->SetText(a("OLDNO"));
  p->edtDateLimit->SetText(a("LIMIT"));
  p->edtCapital->SetText(a("CAPITAL"));
  p->edtRate->SetText(a("PROTECTRATE"));
  p->edtFrontFee->SetText(a("FRONDFEE"));
  p->edtReferenceBody->SetText(a("REFERENCEBODY"));
  // Anything but "S", an empty DIR included, selects the right button. ConfirmText turns the
  // buttons back into letters, so a row with "S" is answered with "S" as long as the choice is not
  // changed.
  if (t("DIR") == "S")
    p->rbLeft->SetChecked(true);
  else
    p->rbRight->SetChecked(true);
  p->oppACCOUNTID->SetText(t("BACCOUNTID"));
  p->oppFIRMID->SetText(t("BFIRMID"));
  p->oppAccount->SetText(t("BACCOUNTNAME"));
  p->oppLarge->SetText(t("LARGE"));
  // The row is written from the declaring side, so its SELF is the opposite party here and goes to
  // edtOppo, not to edtSelf.
  p->edtOppo->SetText(t("SELF"));
  p->oppPhone->SetText(t("PHONE"));
  p->oppFax->SetText(t("FAX"));
  p->oppRecipients->SetText(t("RECIPIENTS"));
  p->oppAddress->SetText(t("ADDRESS"));
  p->edtCede->SetText(t("CEDE"));
  p->edtProtectFee->SetText(t("PROTECTFEE"));
  p->edtFrontRate->SetText(t("FRONTRATE"));
  p->edtBackAmount->SetText(t("BACKAMOUNT"));
  p->edtSettleAmount->SetText(t("INITAMOUNT"));
  p->amountDate->SetDate(settle);
  p->oppProduct_YN->SetItemIndex(t("PRODUCT_YN") == "Y" ? 1 : 0);
  p->edtProduct->SetText(t("PRODUCT"));
  p->edtManager->SetText(t("MANAGER"));
  p->edtTouch->SetText(t("TOUCH"));
  p->edtOrgan->SetText(t("TRUST"));
  p->edtDebtelse->SetText(t("POINTELSE"));
  p->edtBackRate->SetText(a("RATE"));
  p->memo->SetText(a("MEMO"));
  p->anyDebt->SetText(t("SPEMEMO"));
  p->edtPenalty->SetText(t("PENALTY"));
  p->edtRecom->SetText(t("RECOM"));
  p->RadioButton2->SetChecked(t("CONTINUE") == "1");
  p->edtFrontPayDate->SetDate(front);
  p->ShowCodedTerms(a);
  LoadDebtRows(p->XMLGrid1, a("INFO"), scheduleRowCounter);
  LoadDebtRows(p->XMLGrid2, a("REFERENCE"), referenceRowCounter);
  p->ShowFlags(a);
  // Comes last, so a number is present only when the steps above have succeeded.
  FRequestNo = a("REQUESTNO");
}

void TCDSTradeConfirmForm::btn_commitClick(QObject*) {
  // Guards direct calls of this handler too: without a loaded row neither answer is sent.
  if (!btn_commit->isEnabled()) return;
  if (FMode == "OK")
    SendConfirm();
  else
    SendReject();
}

// Stops at the first refused field by raising, so the return value is true whenever there is one;
// SendConfirm relies on the exception, not on the result.
bool TCDSTradeConfirmForm::CheckConfirmInput() {
  TCDSContractPages* p = PageControl2;
  auto t = [](const auto* c) { return Trim(c->Text()); };
  CheckNotEmpty(t(p->edtAccount), "账户名称不能为空！");
  CheckNotEmpty(t(p->bBANKNAME), "银行账户名称不能为空！");
  CheckNotEmpty(t(p->bBANKACCOUNT), "银行账户不能为空！");
  CheckNotEmpty(t(p->bBANK), "开户行不能为空！");
  CheckNotEmpty(t(p->edtLarge), "大额支付系统行号不能为空！");
  CheckNotEmpty(t(p->edtSelf), "本方不能为空！");
  CheckNotEmpty(t(p->edtPhone), "电话不能为空！");
  CheckNotEmpty(t(p->edtFax), "传真不能为空！");
  CheckNotEmpty(t(p->edtRecipients), "收件人不能为空！");
  CheckNotEmpty(t(p->edtAddress), "地址不能为空！");
  AnsiString bank = p->bBANKACCOUNT->Text();
  // Line feeds are taken out of a local copy only, so "6222\n01" is checked as "622201" while the
  // field keeps its text.
  bank.erase(std::remove(bank.begin(), bank.end(), '\n'), bank.end());
  if (!TCDSTradeForm::IsAlphaNumeric(bank)) throw AppException("银行账户应该为数字或者字母！");
  CheckAccountId(p->ACCOUNTID->Text(), {"本方证券账户为空！", "证券账户长度必须为10位！", "证券账户第一位必须是大写字母！",
                                        "证券账户后9位必须是数字！"});
  // The trading unit is optional: blank skips the check and goes out as an empty first field.
  if (!t(p->FIRMID).empty()) CheckTradingUnit(p->FIRMID->Text());
  return true;
}

AnsiString TCDSTradeConfirmForm::ConfirmText() {
  TCDSContractPages* p = PageControl2;
  auto t = [](const auto* c) { return Trim(c->Text()); };
  const bool product = Trim(p->Product_YN->Text()) == "是";
  // The order is fixed by position: 4 fields here, 10 from OwnBankAndContact and 8 more below make
  // up the 22 of the request. A change in one part shifts the fields behind it.
  std::vector<AnsiString> fields = {t(p->FIRMID), t(p->ACCOUNTID), FRequestNo,
                                    p->rbRight->Checked() ? "B" : p->rbLeft->Checked() ? "S" : ""};
  for (const AnsiString& text : p->OwnBankAndContact()) fields.push_back(text);
  // Unless the choice is "是", the four product fields go out empty, followed by "N", even if text
  // is still in the inputs; their places remain, so the later fields do not move.
  fields.insert(fields.end(), {product ? t(p->oppProduct) : "", product ? t(p->oppManager) : "",
                               product ? t(p->oppTouch) : "", product ? t(p->oppTrust) : "", product ? "Y" : "N",
                               CdsDay(p->edtOldDate->Date()), t(p->OldNo), ""});
  return CdsRequestText(fields, false);
}

void TCDSTradeConfirmForm::SendConfirm() {
  try {
    CheckConfirmInput();
    // The three panels are checked before the text is built; the first one refused ends the
    // attempt with the form open and its inputs kept.
    for (QWidget* panel : {PageControl2->bsSkinPanel2, PageControl2->bsSkinPanel1, PageControl2->SkinPanel1})
      if (!CheckReservedChars(panel)) return;
    const AnsiString text = ConfirmText();
    http->SetParameter("msg", text);
    http->SetParameter("cmd", std::to_string(ConfirmNo));
    http->SendForm(servlet::kQuote, text);
    ShowInfoOwned(this, "确认成功！");
    // Reached only when the sending has not raised; after a failure the form stays open for
    // another try.
    close();
  } catch (const std::exception& e) {
    ShowException(e);
  }
}

// Checks no input, since only the request number is sent: number 57 gives "57~".
void TCDSTradeConfirmForm::SendReject() {
  try {
    // A confirmation attempt left the client asynchronous: the rejection waits for its reply.
    const AnsiString text = FRequestNo + "~";
    http->SetParameter("msg", text);
    http->SetParameter("cmd", std::to_string(RejectNo));
    http->SendQuiet(servlet::kQuote, text);
    ShowInfoOwned(this, "拒绝成功！");
    close();
  } catch (const std::exception& e) {
    ShowException(e);
  }
}
