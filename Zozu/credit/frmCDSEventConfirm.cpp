#include "frmCDSEventConfirm.h"

#include <QVBoxLayout>

#include "BaseData.h"
#include "CreditShapes.h"
#include "HttpParameter.h"
#include "ServletPaths.h"
#include "XmlGrid.h"

namespace {

EntrySpec EventAnswerSpec() {
  EntrySpec s;
  s.caption = "CDS信用事件申报确认";
  s.width = 683;
  s.height = 700;
  s.columns = 2;
  s.path = servlet::kQuote;
  s.command = TCDSEventConfirm::ConfirmNo;
  return s;
}

// The running number of the delivered bonds' rows: never reset, so the keys of one load differ.
int BondRowCounter = 0;

}  // namespace

TCDSEventConfirm::TCDSEventConfirm(QWidget* owner)
    : TCDSLifecycleConfirm(EventAnswerSpec(),
                           {"CDS信用事件申报确认", "CDS信用事件申报拒绝", RejectNo, "本方交易单元为空", false, false},
                           owner) {
  QWidget* p = ImagePanel1;
  edtPayDate = new TbsSkinDateEdit(p, "edtPayDate");
  edtPayDate->setEnabled(false);
  PlaceField(declaration_, 2, declarationCell_, "信用事件支付日", edtPayDate);
  edtSettleAmount = new TbsSkinCurrencyEdit(p, "edtSettleAmount");
  edtSettleAmount->setEnabled(false);
  PlaceField(declaration_, 2, declarationCell_, "信用事件结算金额(元)", edtSettleAmount);
  edtPayWay = new TbsSkinEdit(p, "edtPayWay");
  edtPayWay->setEnabled(false);
  PlaceField(declaration_, 2, declarationCell_, "支付途径", edtPayWay);
  bsSkinPanel2 = new TCDSEventPanel(p, false);
  Body->insertWidget(3, bsSkinPanel2);
  StdSettleMode->OnChange = [this](QObject* s) { StdSettleModeChange(s); };
  edtPayWay->OnChange = [this](QObject* s) { StdSettleModeChange(s); };
  edtTRADERID->OnChange = [this](QObject*) { edtUserName->SetText(CdsTraderName(edtTRADERID->Text())); };
}

void TCDSEventConfirm::FormShow(QObject* Sender) {
  TCDSLifecycleConfirm::FormShow(Sender);
  bsSkinPanel2->XMLGrid2->Clear();
}

void TCDSEventConfirm::StdSettleModeChange(QObject*) {
  bsSkinPanel2->ApplySettleMode(CdsIsPhysical(StdSettleMode->Text()));
}

void TCDSEventConfirm::Fill() {
  const QDate today = CdsDate(ServerDate);
  FillRow();
  TCDSEventPanel* e = bsSkinPanel2;
  auto caption = [&](const char* table, const AnsiString& code) { return BaseData().GetCaption(table, code, ""); };
  edtPayDate->SetDate(today);
  e->edtBackRate->SetText(Attr("RATE"));
  edtSettleAmount->SetText(Attr("TERAMOUNT"));
  e->edtTotalValue->SetText(Attr("AMOUNT"));
  e->anyDebt->SetText(Attr("SPEMEMO"));
  e->edtDebtInterest->Items.Clear();
  e->edtDebtInterest->Items.Add(caption("CDS_DEBT", Attr("INTERESTPAY")));
  e->edtDebtInterest->SetItemIndex(0);
  edtPayWay->SetText(caption("CDS_FRONTPAY", Attr("PAYROAD")));
  e->memo->SetText(Attr("MEMO"));
  e->LoadBonds(Attr("REFERENCE", true), BondRowCounter);
  TCDSEventPanel::ShowFlags(e->GroupBox3, Attr("PAYDEBT", true));
  TCDSEventPanel::ShowFlags(e->GroupBox4, Attr("DEBTSPE", true));
  StdSettleModeChange(this);
  FRequestNo = Attr("REQUESTNO");
}
