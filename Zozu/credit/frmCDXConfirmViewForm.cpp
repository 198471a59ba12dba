/*
 * Shows one contract row on the long-form terms page, with the commit button out of use;
 * ShowCDXConfirmation passes the row and the factory to ShowLongFormView.
 */
#include "frmCDXConfirmViewForm.h"

#include <QVBoxLayout>

#include "CDXTerms.h"
#include "LongFormView.h"

namespace {
const AnsiString kOwnCaption = "长格式确认书";
}

TCDXConfirmViewForm::TCDXConfirmViewForm(QWidget* owner) : TKitForm(owner, kOwnCaption, 860, 640) {
  Terms = new TCDXTerms(ImagePanel1, CDXTermsKind::LongForm);
  Body->insertWidget(0, Terms, 1);
  btn_commit->hide();
  btn_commit->setEnabled(false);
  btn_close->SetCaption("关闭(&C)");
}

void TCDXConfirmViewForm::LoadRecord(const AnsiString& record) {
  // Set before the fill, so a raise in LoadContract leaves the form's own caption.
  SetCaption(kOwnCaption);
  Terms->LoadContract(record);
}

QWidget* CreateCDXConfirmViewForm() { return new TCDXConfirmViewForm(); }

void ShowCDXConfirmation(QWidget* opener, const AnsiString& record) {
  ShowLongFormView<TCDXConfirmViewForm>(opener, record, CreateCDXConfirmViewForm);
}
