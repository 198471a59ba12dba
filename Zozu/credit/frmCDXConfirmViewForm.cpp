#include "frmCDXConfirmViewForm.h"

#include <QVBoxLayout>

#include "CDXTerms.h"
#include "Exceptions.h"
#include "Messages.h"
#include "OpenWindow.h"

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
  SetCaption(kOwnCaption);
  Terms->LoadContract(record);
}

QWidget* CreateCDXConfirmViewForm() { return new TCDXConfirmViewForm(); }

void ShowCDXConfirmation(QWidget* opener, const AnsiString& record) {
  try {
    auto* w = qobject_cast<TCDXConfirmViewForm*>(
        OpenOrActivateWindow(TCDXConfirmViewForm::Key, CreateCDXConfirmViewForm, true, false));
    if (!w) return;
    w->LoadRecord(record);
    w->SetCaption(TCDXConfirmViewForm::OpenedCaption);
  } catch (const std::exception& e) {
    ShowExceptionOwned(opener, e);
  }
}
