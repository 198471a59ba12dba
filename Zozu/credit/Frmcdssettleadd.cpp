/*
 * Declares the close-out of the chosen contract. Fill loads the contract and starts both date
 * fields at the server's day; the hidden tmpDate keeps that day as the lower bound for Check,
 * while oldNO and OwnDir carry the contract's number and direction unseen to Message.
 */
#include "Frmcdssettleadd.h"

#include <QGridLayout>

#include "CreditShapes.h"
#include "Exceptions.h"
#include "FloatFormat.h"
#include "Frmcdssettlemanage.h"
#include "HttpParameter.h"
#include "Messages.h"
#include "ServletPaths.h"
#include "TextFields.h"
#include "Validators.h"

namespace {

EntrySpec SettleAddSpec() {
  EntrySpec s;
  s.caption = "CDS合约了结申报";
  s.width = 685;
  s.height = 487;
  s.columns = 2;
  s.path = servlet::kQuote;
  s.command = TCDSSettleAddForm::CommandNo;
  s.success = "合约了结申报成功！";
  s.openerKey = TCDSSettleManage::Key;
  return s;
}

}  // namespace

TCDSSettleAddForm::TCDSSettleAddForm(QWidget* owner) : TCDSContractEntry(SettleAddSpec(), owner) {
  QWidget* p = ImagePanel1;
  edtPayDate = new TbsSkinDateEdit(p, "edtPayDate");
  edtPayDate->setCalendarPopup(true);
  PlaceField(declaration_, 2, declarationCell_, "合约了结日", edtPayDate);
  tmpDate = new TbsSkinDateEdit(p, "tmpDate");
  tmpDate->hide();
  oldNO = new TbsSkinCurrencyEdit(p, "oldNO");
  oldNO->SetDecimalPlaces(2);
  oldNO->SetDisplayFormat("");
  oldNO->hide();
  edtTRADERID->OnChange = [this](QObject* s) { edtTRADERIDChange(s); };
}

void TCDSSettleAddForm::edtTRADERIDChange(QObject*) { edtUserName->SetText(ListedTraderName(edtTRADERID->Text())); }

void TCDSSettleAddForm::Fill() {
  // Tested before anything is filled in, because oldNO is a currency field and needs a numeric
  // text; a bad number raises here.
  CheckFloat(Attr("EXEC_NO"), "'" + Attr("EXEC_NO") + "' is not a valid floating point value");
  FillContract(true);
  const QDate today = CdsDate(ServerDate);
  edtPayDate->SetDate(today);
  tmpDate->SetDate(today);
  oldNO->SetText(Attr("EXEC_NO"));
  OwnDir = Dir();
}

// The bound itself is allowed: with tmpDate at 10 May, 10 May passes and 9 May raises.
void TCDSSettleAddForm::Check() {
  CheckInput(edtPayDate->Date() >= tmpDate->Date(), "了结日输入不正确！");
}

// The seven fields are told apart by position alone, so their order must stay as it is.
AnsiString TCDSSettleAddForm::Message() {
  const std::vector<AnsiString> fields = {CdsDay(oldDate->Date()), oldNO->Text(),           Trim(TRADERID->Text()),
                                          OwnDir,                  Trim(ACCOUNTID->Text()), Trim(FIRMID->Text()),
                                          CdsDay(edtPayDate->Date())};
  return JoinFields(fields) + "~~";
}

void TCDSSettleAddForm::btn_commitClick(QObject* Sender) {
  if (!btn_commit->isEnabled() || !CheckShown()) return;
  try {
    TCDSContractEntry::btn_commitClick(Sender);
  } catch (const std::exception& e) {
    ShowException(e);
  }
}
