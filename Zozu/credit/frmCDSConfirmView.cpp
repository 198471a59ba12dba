/*
 * Shows a concluded CDS contract as a long-form confirmation that cannot be submitted.
 * ShowCDSConfirmation opens the window or brings it forward and has LoadRecord convert the values
 * that can fail, before Fill copies the row's attributes into the controls. A failed conversion
 * blanks the form and goes on to the opener's warning box. As one window serves one contract after
 * another, a control that Fill left out would keep the value of the last contract.
 */
#include "frmCDSConfirmView.h"

#include <QVBoxLayout>

#include "LongFormView.h"
#include "TextFields.h"
#include "Validators.h"
#include "XmlDom.h"
#include "XmlGrid.h"

namespace {

// The caption until a contract is loaded, and again after a load that failed; ShowLongFormView
// replaces it on success.
const AnsiString kOwnCaption = "长格式确认书";

// The reference-obligation rows of every long form are numbered on, never reset.
int referenceRowCounter = 0;

// A count of "0" or empty is none.
AnsiString Count(const AnsiString& v) { return v == "0" || v.empty() ? AnsiString() : v; }

// The labels of the two sides as the long form names them.
const std::pair<const char*, const char*> kSideCaptions[] = {
    {"lblSelf", "买方"},
    {"lblPhone", "买方电话"},
    {"lblFax", "买方传真"},
    {"lblRecipients", "买方收件人"},
    {"lblAddress", "买方地址"},
    {"bsSkinStdLabel28", "买方金融产品名称"},
    {"bsSkinStdLabel31", "买方投资经理"},
    {"bsSkinStdLabel29", "买方联系方式"},
    {"bsSkinStdLabel30", "买方托管机构"},
    {"lblOppo", "卖方"},
    {"lbloppPhone", "卖方电话"},
    {"lbloppFax", "卖方传真"},
    {"lbloppRecipients", "卖方收件人"},
    {"lbloppAddress", "卖方地址"},
    {"lbloppProduct", "卖方金融产品名称"},
    {"lbloppManager", "卖方投资经理"},
    {"lbloppTouch", "卖方联系方式"},
    {"lbloppTrust", "卖方托管机构"},
    {"lblCompany", "买方债券交易参与人"},
    {"lblCOMPANY", "卖方债券交易参与人"},
    {"lblTRADERID", "买方交易员代码"},
    {"lblOppTRADERID", "卖方交易员代码"},
    {"lblUserName", "买方交易员名称"},
    {"lblOppUserName", "卖方交易员名称"},
    {"lblACCOUNTID", "买方证券账户"},
    {"lblAccount", "买方证券账户名称"},
    {"lblFIRMID", "买方交易单元"},
    {"lblbBANK", "买方开户行"},
    {"lblbBANKNAME", "买方银行账户名称"},
    {"lblLarge", "买方大额支付系统行号"},
    {"lblbBANKACCOUNT", "买方银行账户"},
    {"lbloppACCOUNTID", "卖方证券账户"},
    {"lbloppFIRMID", "卖方交易单元"},
    {"lbloppAccount", "卖方证券账户名称"},
    {"lblsBANKNAME", "卖方银行账户名称"},
    {"lblsBANKACCOUNT", "卖方银行账户"},
    {"lblsBANK", "卖方开户行"},
    {"lbloppLarge", "卖方大额支付系统行号"},
};

}  // namespace

TCDSConfirmViewForm::TCDSConfirmViewForm(QWidget* owner) : TKitForm(owner, kOwnCaption, 1017, 929) {
  PageControl2 = new TCDSContractPages(ImagePanel1, TCDSContractPages::LongForm);
  Body->addWidget(PageControl2, 1);
  TCDSContractPages* p = PageControl2;
  // Labels are found by object name, and case counts: "lblCompany" is the buyer's and "lblCOMPANY"
  // the seller's. A name these pages do not have is passed over.
  for (const auto& [name, caption] : kSideCaptions)
    if (auto* l = p->findChild<TLabel*>(QString::fromLatin1(name))) l->SetCaption(caption);
  p->rbRight->parentWidget()->hide();  // a concluded contract names its buyer and seller
  p->edtPayMode->OnChange = [this](QObject* s) { edtPayModeChange(s); };
  p->StdSettleMode->OnChange = [this](QObject* s) { StdSettleModeChange(s); };
  p->Product_YN->OnChange = [this](QObject* s) { Product_YNChange(s); };
  p->oppProduct_YN->OnChange = [this](QObject* s) { oppProduct_YNChange(s); };
  btn_commit->hide();
  btn_commit->setEnabled(false);
  btn_close->SetCaption("关闭(&C)");
  setFixedSize(size());
}

// Does nothing, so showing the window does not disturb what LoadRecord put in.
void TCDSConfirmViewForm::FormShow(QObject*) {}

// The pages hold the rules that follow from a choice; the four handlers only pass the change on.
void TCDSConfirmViewForm::edtPayModeChange(QObject*) { PageControl2->ApplyPayMode(); }
void TCDSConfirmViewForm::StdSettleModeChange(QObject*) { PageControl2->ApplySettleMode(); }
void TCDSConfirmViewForm::Product_YNChange(QObject*) { PageControl2->ApplyProduct(); }
void TCDSConfirmViewForm::oppProduct_YNChange(QObject*) { PageControl2->ApplyOppProduct(); }

void TCDSConfirmViewForm::LoadRecord(const AnsiString& record) {
  auto a = [&](const char* name) { return GetRootAttribute(record, name, ""); };
  // Converted as a whole before any control changes, in the order settle, start, end, front; the
  // blank set in the failure branch has the same order.
  Dates dates;
  try {
    // What can fail is read first: a row that does not convert shows nothing of itself.
    // SETTLEDATE comes only with the combined pay mode: without it the date stays blank.
    dates = {CdsDateOrBlank(a("SETTLEDATE")), CdsDate(a("STARTDATE")), CdsDate(a("DEADLINE")), CdsDate(a("FRONTDATE"))};
    // "0" or nothing means no count and skips the test; "12" passes and "1x" raises.
    const AnsiString num = Count(Trim(a("NUM")));
    if (!num.empty()) CheckInteger(num, "'" + num + "' is not a valid integer value");
  } catch (const std::exception&) {
    SetCaption(kOwnCaption);
    // Runs the ordinary Fill with a reader that answers every name with an empty text and with
    // four blank dates, so the contract shown before is cleared too.
    Fill([](const char*) { return AnsiString(); }, {kCdsNoDate, kCdsNoDate, kCdsNoDate, kCdsNoDate});
    // Goes on to ShowLongFormView, which shows the message and does not reach the caption of an
    // opened confirmation.
    throw;
  }
  Fill(a, dates);
}

// Takes the reader as a parameter so that a row and a blank form go through the same assignments;
// a control added here is cleared after a failed load without more code.
void TCDSConfirmViewForm::Fill(const std::function<AnsiString(const char*)>& a, const Dates& dates) {
  TCDSContractPages* p = PageControl2;
  auto t = [&](const char* name) { return Trim(a(name)); };
  // A count of 0 is shown blank, as is the limit on the next line.
  p->edtCount->SetText(Count(Trim(a("NUM"))));
  p->edtLimit->SetText(Count(Trim(a("NOLIMIT"))));
  p->edtCompany->SetText(t("BCOMPANY"));
  p->edtTRADERID->SetText(t("BTRADER"));
  p->edtUserName->SetText(t("B_TRADERNAME"));
  p->ACCOUNTID->SetText(t("BACCOUNT"));
  p->FIRMID->SetText(t("BFIRM"));
  p->edtAccount->SetText(t("B_ACCOUNTNAME"));
  p->bBANKNAME->SetText(t("BBANK_NAME"));
  p->bBANKACCOUNT->SetText(t("BBANKACCOUNT"));
  p->bBANK->SetText(t("B_BANK"));
  p->edtLarge->SetText(t("B_LARGER"));
  p->edtSelf->SetText(t("B_SELF"));
  // The buyer's name stands in two controls; the seller's S_SELF below is doubled likewise.
  p->bsSkinEdit2->SetText(t("B_SELF"));
  p->edtPhone->SetText(t("B_PHONE"));
  p->edtFax->SetText(t("B_FAX"));
  p->edtRecipients->SetText(t("B_RECIPIENTS"));
  p->edtAddress->SetText(t("B_ADDRESS"));
  p->oppProduct_YN->SetText(t("SPRODUCT_YN"));
  p->Product_YN->SetText(t("BPRODUCT_YN"));
  p->edtProduct->SetText(t("B_PRODUCT"));
  p->edtManager->SetText(t("B_MANAGER"));
  p->edtTouch->SetText(t("B_TOUCH"));
  p->edtOrgan->SetText(t("B_TRUST"));
  p->TRADERID->SetText(t("STRADER"));
  p->COMPANY->SetText(t("SCOMPANY"));
  p->edtOppUserName->SetText(t("S_TRADERNAME"));
  p->oppACCOUNTID->SetText(t("SACCOUNT"));
  p->oppFIRMID->SetText(t("SFIRM"));
  p->oppAccount->SetText(t("S_ACCOUNTNAME"));
  p->sBANKNAME->SetText(t("SBANK_NAME"));
  p->sBANKACCOUNT->SetText(t("SBANKACCOUNT"));
  p->sBANK->SetText(t("S_BANK"));
  p->oppLarge->SetText(t("S_LARGER"));
  p->edtOppo->SetText(t("S_SELF"));
  p->bsSkinEdit1->SetText(t("S_SELF"));
  p->oppPhone->SetText(t("S_PHONE"));
  p->oppFax->SetText(t("S_FAX"));
  p->oppRecipients->SetText(t("S_RECIPIENTS"));
  p->oppAddress->SetText(t("S_ADDRESS"));
  p->oppProduct->SetText(t("S_PRODUCT"));
  p->oppManager->SetText(t("S_MANAGER"));
  p->oppTouch->SetText(t("S_TOUCH"));
  p->oppTrust->SetText(t("S_TRUST"));
  p->edtBackAmount->SetText(t("BACKAMOUNT"));
  p->edtSettleAmount->SetText(t("INITAMOUNT"));
  p->edtFrontRate->SetText(t("FRONTRATE"));
  p->edtCede->SetText(t("CEDE"));
  p->amountDate->SetDate(dates.settle);
  p->StartDate->SetDate(dates.start);
  p->edtEndDate->SetDate(dates.end);
  p->edtProtectFee->SetText(t("PROTECTFEE"));
  p->edtDateLimit->SetText(t("LIMIT"));
  p->edtCapital->SetText(t("CAPITAL"));
  p->edtRate->SetText(t("PROTECTRATE"));
  p->edtFrontFee->SetText(t("FRONTFEE"));
  p->edtReferenceBody->SetText(t("REFERENCEBODY"));
  p->edtBackRate->SetText(t("BACK_RATE"));
  p->memo->SetText(t("CONTRACT"));
  p->edtDebtelse->SetText(t("POINTELSE"));
  p->anyDebt->SetText(t("SPEMEMO"));
  // Only "1" sets it; an empty or absent attribute clears it, which also undoes the last
  // contract's choice.
  p->RadioButton2->SetChecked(t("CONTINUE") == "1");
  p->edtPenalty->SetText(t("PENALTY"));
  p->edtRecom->SetText(t("RECOM"));
  p->edtFrontPayDate->SetDate(dates.front);
  // Goes in untrimmed, unlike the other texts.
  p->edtPayMode->SetText(a("PAYWAY"));
  p->StdSettleMode->SetText(t("SETTLE_MODE"));
  p->edtStdRate->SetText(t("STDRATE"));
  p->edtRateNorm->SetText(t("INTERESTLEVEL"));
  p->edtFrontPayWay->SetText(t("FRONTWAY"));
  p->edtEventInform->SetText(t("EVENTINFO"));
  p->edtOrganization->SetText(t("ORGANIZATION"));
  p->bsSkinCheckRadioBox5->SetChecked(t("INFORMATION") == "Y");
  p->edtPublicInform->SetText(t("INFORSIDE"));
  p->edtDebtInterest->SetText(t("INTERESTPAY"));
  p->edtReferenceRank->SetText(t("REFERENCELEVEL"));
  p->edtAdjust->SetText(t("ADJUST"));
  LoadDebtRows(p->XMLGrid2, a("DEBTREFERENCE"), referenceRowCounter);
  // Gets the reader itself, so the flags too come from the row, or are read as empty after a
  // failed load.
  p->ShowFlags(a);
}

QWidget* CreateCDSConfirmViewForm() { return new TCDSConfirmViewForm(); }

void ShowCDSConfirmation(QWidget* opener, const AnsiString& record) {
  ShowLongFormView<TCDSConfirmViewForm>(opener, record, CreateCDSConfirmViewForm);
}
