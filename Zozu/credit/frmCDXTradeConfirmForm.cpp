/*
 * Shows a counterparty's CDX declaration and sends the user's confirmation or rejection, on top of
 * TAnswerForm. ConfirmSpec gives the base the two command numbers and the captions; Answer
 * prepares the inputs for the mode, and LoadRecord fills the terms and takes the request number.
 * On commit a rejection goes straight to the base, while a confirmation first passes Check and the
 * character check. RequestText builds the text for both answers.
 */
#include "frmCDXTradeConfirmForm.h"

#include <QVBoxLayout>

#include <algorithm>

#include "CDXTerms.h"
#include "EntryChecks.h"
#include "Exceptions.h"
#include "HttpParameter.h"
#include "ServletPaths.h"
#include "StockString.h"
#include "TextFields.h"
#include "Validators.h"
#include "XmlDom.h"

namespace {

AnswerSpec ConfirmSpec() {
  AnswerSpec s;
  s.form.caption = "CDX合约协商成交申报确认";
  s.form.width = 760;
  s.form.height = 640;
  s.form.path = servlet::kQuote;
  s.accept = 1272;
  s.refuse = 1273;
  // Both modes share one button text, so only the form caption tells the user whether a
  // confirmation or a rejection is about to be sent.
  s.okButton = s.rejectButton = "确定(&O)";
  s.okCaption = "CDX协商成交申报确认";
  s.rejectCaption = "CDX协商成交申报拒绝";
  return s;
}

}  // namespace

TCDXTradeConfirmForm::TCDXTradeConfirmForm(QWidget* owner) : TAnswerForm(ConfirmSpec(), owner) {
  Terms = new TCDXTerms(ImagePanel1, CDXTermsKind::Confirm);
  Body->insertWidget(0, Terms, 1);
  Terms->TRADERID->OnChange = [this](QObject*) {
    Terms->edtOppUserName->SetText(CDXTraderName(Terms->TRADERID->Text()));
  };
  // These two inputs are hidden and only hold what LoadRecord puts there; RequestText does not
  // read them.
  edtOldDate = new TbsSkinDateEdit(ImagePanel1, "edtOldDate");
  OldNo = new TbsSkinEdit(ImagePanel1, "OldNo");
  edtOldDate->hide();
  OldNo->hide();
  btn_commit->SetCaption("确定(&O)");
}

void TCDXTradeConfirmForm::FormShow(QObject* Sender) {
  TAnswerForm::FormShow(Sender);
  Terms->ClearLists();
  Terms->edtTRADERID->SetText(GetNthField(InitData.TraderInfo(), "~", 1));
  // Reads the ID back from the field filled one line above, so the two lines cannot be swapped.
  Terms->edtUserName->SetText(CDXTraderName(Terms->edtTRADERID->Text()));
  Terms->edtCompany->SetText(Trim(mox::StockString(InitData.ParticipantInfo(), TInitData::kParticipantInfoWidth).Item(2)));
}

void TCDXTradeConfirmForm::Answer(const AnsiString& mode, const AnsiString& record) {
  // Emptied before the base starts on the new record, so a failure there cannot leave the number
  // of the previous declaration behind.
  FRequestNo.clear();
  TAnswerForm::Answer(mode, record);
  TCDXTerms& t = *Terms;
  // The inputs are set after the base call, so this choice has the last word. A confirmation opens
  // the own account and bank fields; a rejection locks these and the contact and product fields,
  // as its request carries only the request number.
  if (Accepting()) {
    for (QWidget* w : std::initializer_list<QWidget*>{t.ACCOUNTID, t.bBANKNAME, t.bBANKACCOUNT, t.bBANK})
      w->setEnabled(true);
  } else {
    for (QWidget* w : std::initializer_list<QWidget*>{t.ACCOUNTID, t.bBANKNAME, t.bBANKACCOUNT, t.bBANK, t.edtAccount,
                                                      t.edtLarge, t.edtSelf, t.edtPhone, t.edtFax, t.edtRecipients,
                                                      t.edtAddress, t.oppProduct, t.oppManager, t.oppTouch, t.oppTrust})
      w->setEnabled(false);
  }
}

void TCDXTradeConfirmForm::LoadRecord(const AnsiString& record) {
  Terms->LoadDeclaration(record);
  // Copies the start date that LoadDeclaration has just put on the page, so it must follow that
  // call.
  edtOldDate->SetDate(Terms->StartDate->Date());
  OldNo->SetText(GetRootAttribute(record, "OLDNO", ""));
  // Taken last: a raise in the lines above leaves the number as Answer emptied it.
  FRequestNo = GetRootAttribute(record, "REQUESTNO", "");
}

bool TCDXTradeConfirmForm::IsAlphaNumeric(const AnsiString& text) { return CDXIsAlphanumeric(text); }

// Has no result: a refused field raises and ends the commit before anything is sent, and the order
// of the lines decides which message comes first.
void TCDXTradeConfirmForm::Check() {
  const TCDXTerms& t = *Terms;
  auto text = [](const TbsSkinEdit* e) { return Trim(e->Text()); };
  CheckNotEmpty(text(t.edtAccount), "账户名称不能为空！");
  CheckNotEmpty(text(t.bBANKNAME), "银行账号名称不能为空！");
  CheckNotEmpty(text(t.bBANKACCOUNT), "银行账号不能为空！");
  CheckNotEmpty(text(t.bBANK), "开户行不能为空！");
  CheckNotEmpty(text(t.edtLarge), "大额支付系统行号不能为空！");
  CheckNotEmpty(text(t.edtSelf), "本方不能为空！");
  CheckNotEmpty(text(t.edtPhone), "电话不能为空！");
  CheckNotEmpty(text(t.edtFax), "传真不能为空！");
  CheckNotEmpty(text(t.edtRecipients), "收件人不能为空！");
  CheckNotEmpty(Trim(t.edtAddress->Text()), "地址不能为空！");
  AnsiString account = t.bBANKACCOUNT->Text();
  // Removes line feeds from a copy, so an account number wrapped over two lines is checked as one;
  // other characters, blanks included, still reach the check.
  account.erase(std::remove(account.begin(), account.end(), '\n'), account.end());
  CheckInput(IsAlphaNumeric(account), "银行账号应该为数字或者字母！");
  CheckAccountId(t.ACCOUNTID->Text(), {"本方证券账户为空！"});
  // A blank trading unit is allowed and goes out as an empty first field.
  if (!text(t.FIRMID).empty()) CheckTradingUnit(t.FIRMID->Text());
}

AnsiString TCDXTradeConfirmForm::RequestText(bool accept) {
  // A rejection needs nothing from the pages: request number 57 gives "57~".
  if (!accept) return FRequestNo + "~";
  const TCDXTerms& t = *Terms;
  const bool product = Trim(t.Product_YN->Text()) == "是";
  auto text = [](const TbsSkinEdit* e) { return Trim(e->Text()); };
  // The receiver gets values without names, so position is everything: 4 leading fields, 10 for
  // bank and contact, 5 for the product and 3 empty ones make 22. An unused field stays in place
  // as an empty text.
  const std::vector<AnsiString> f = {text(t.FIRMID),
                                     text(t.ACCOUNTID),
                                     FRequestNo,
                                     t.Direction(),
                                     text(t.bBANKNAME),
                                     text(t.bBANKACCOUNT),
                                     text(t.bBANK),
                                     text(t.edtLarge),
                                     text(t.edtAccount),
                                     text(t.edtSelf),
                                     Trim(t.edtAddress->Text()),
                                     text(t.edtPhone),
                                     text(t.edtFax),
                                     text(t.edtRecipients),
                                     product ? text(t.oppProduct) : "",
                                     product ? text(t.oppManager) : "",
                                     product ? text(t.oppTouch) : "",
                                     product ? text(t.oppTrust) : "",
                                     product ? "Y" : "N",
                                     "",
                                     "",
                                     ""};
  return CDXClosedFields(f);
}

void TCDXTradeConfirmForm::btn_commitClick(QObject* Sender) {
  if (!btn_commit->isEnabled()) return;
  // A rejection skips the checks below, whose fields are locked in that mode and not part of its
  // request.
  if (!Accepting()) return TAnswerForm::btn_commitClick(Sender);
  Check();
  // A false result ends the commit here, with the form open and nothing sent.
  if (!Terms->CheckTypedChars(this, {Terms->bsSkinPanel2, Terms->bsSkinPanel3, Terms->SkinPanel1})) return;
  // Submit is evaluated first, so Succeeded runs only when the sending has returned without
  // raising.
  Succeeded(Submit(""));
}
