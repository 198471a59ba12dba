/*
 * Builds the read-only two-page view of a declared credit-event settlement and fills it from one
 * XML record. The constructor adds the amount and payment route to the contract panel, then
 * creates the terms panel and ties it to the settlement mode, so a change of the mode text
 * switches the terms shown. LoadOwn copies the record's attributes into both pages and turns codes
 * into captions through the code tables.
 */
#include "Frmcdxeventconfirm.h"

#include <QTabWidget>

#include "BaseData.h"
#include "CDXLifecycle.h"
#include "CreditEntries.h"
#include "CreditShapes.h"
#include "FloatFormat.h"
#include "Validators.h"
#include "XmlDom.h"
#include "XmlGrid.h"

namespace {

// The number of the last bond row listed by any of these windows; it only grows.
int BondRowCounter = 0;

}  // namespace

TCDXEventConfirm::TCDXEventConfirm(QWidget* owner)
    : TCDXLifecycleConfirm(CdxLifecycleAnswer("CDX合约信用事件申报确认", 721, 712, 1280, 1281, "信用事件"),
                           CDXEventConfirmPanel(), "本方交易单元为空", owner) {
  edtSettleAmount = AddShownAmount("信用事件结算金额(元)", "edtSettleAmount", ",0.00;-,0.00", 15);
  edtPayWay = AddShownText("支付途径", "edtPayWay", 15);
  edtPayWay->SetCharCase(ecUpperCase);
  EventPanelSpec terms;
  terms.entity = true;
  terms.bondsLabel = "实物结算债券";
  bsSkinPanel3 = new TCDSEventPanel(ImagePanel1, false, terms);
  bsSkinPageControl1 = CdxEventPages(Body, Panel, bsSkinPanel3);
  // Set only after bsSkinPanel3 exists, because the handler dereferences it.
  Panel->StdSettleMode->OnChange = [this](QObject* s) { StdSettleModeChange(s); };
  CdxReadCurrentDate();
}

void TCDXEventConfirm::FormShow(QObject* Sender) {
  TCDXLifecycleConfirm::FormShow(Sender);
  // The bond grid is emptied after the base handling, so rows meant to stay visible must be loaded
  // later than this.
  bsSkinPanel3->XMLGrid2->Clear();
}

void TCDXEventConfirm::StdSettleModeChange(QObject*) {
  bsSkinPanel3->ApplySettleMode(CdsIsPhysical(Panel->StdSettleMode->Text()));
}

void TCDXEventConfirm::LoadOwn(const AnsiString& record) {
  auto a = [&](const char* name) { return Trim(GetRootAttribute(record, name, "")); };
  const AnsiString amount = CheckedAmount(record);
  auto caption = [](const char* table, const AnsiString& code) { return BaseData().GetCaption(table, code, ""); };
  TCDSEventPanel& e = *bsSkinPanel3;
  e.edtBackRate->SetText(a("RATE"));
  // An empty amount is shown as 0 instead of a blank field.
  edtSettleAmount->SetText(amount.empty() ? AnsiString("0") : amount);
  e.edtTotalValue->SetText(a("AMOUNT"));
  e.anyDebt->SetText(a("SPEMEMO"));
  // The list gets just the declared caption as its one item, which is then selected.
  e.edtDebtInterest->Items.Clear();
  e.edtDebtInterest->Items.Add(caption("CDX_DEBT", a("INTERESTPAY")));
  e.edtDebtInterest->SetItemIndex(0);
  edtPayWay->SetText(caption("CDX_FRONTPAY", a("PAYROAD")));
  e.memo->SetText(a("MEMO"));
  e.settleReferenceEntity->SetText(a("SETTLEREFERENCEENTITY"));
  // REFERENCE is passed on untrimmed, unlike the attributes read through a().
  e.LoadBonds(GetRootAttribute(record, "REFERENCE", ""), BondRowCounter);
  TCDSEventPanel::ShowFlags(e.GroupBox3, a("PAYDEBT"));
  TCDSEventPanel::ShowFlags(e.GroupBox4, a("DEBTSPE"));
}

bool TCDXEventConfirm::ConfirmAllowed() { return CheckReservedChars(Panel); }
