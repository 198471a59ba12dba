/*
 * Builds and fills the window that answers a credit-event settlement, on top of the shared
 * lifecycle confirmation. The constructor adds the settlement's fields, then regroups the
 * inherited body into the first of two tabs and puts the event panel in the second. Fill copies
 * the record into both tabs. The settlement mode's caption decides how the event panel is
 * arranged, on a change and once more near the end of Fill.
 */
#include "frmCDSEventConfirm.h"

#include <QTabWidget>
#include <QVBoxLayout>

#include "BaseData.h"
#include "CreditShapes.h"
#include "HttpParameter.h"
#include "ServletPaths.h"
#include "XmlGrid.h"

using namespace Qt::StringLiterals;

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

CdsAnswerTexts EventAnswerTexts() {
  CdsAnswerTexts t{"CDS信用事件申报确认", "CDS信用事件申报拒绝", TCDSEventConfirm::RejectNo, "本方交易单元为空", false, false};
  t.rateCaption = "保护费率(bps)";
  t.amountDateCaption = "首次交付金额支付日";
  return t;
}

// The running number of the delivered bonds' rows: never reset, so the keys of one load differ.
int BondRowCounter = 0;

}  // namespace

TCDSEventConfirm::TCDSEventConfirm(QWidget* owner)
    : TCDSLifecycleConfirm(EventAnswerSpec(), EventAnswerTexts(), owner) {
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
  // Two pages: the contract with the settlement's foot, then the credit event's settlement
  // terms; the window's buttons stand below both, in sight whichever page is on show.
  auto* outer = static_cast<QVBoxLayout*>(ImagePanel1->layout());
  bsSkinPanel1 = new TbsSkinPanel(p, "bsSkinPanel1");
  auto* basic = new QVBoxLayout(bsSkinPanel1);
  // Body has to leave the outer layout first, as Qt refuses to add a layout that still has a
  // parent. Adding it to basic also moves the widgets it manages onto the new page.
  outer->removeItem(Body);
  basic->addLayout(Body, 1);
  // These three are re-parented by hand, so that they too belong to bsSkinPanel1, one of the
  // panels CheckedPanels returns.
  for (QWidget* hidden : std::initializer_list<QWidget*>{oldDate, oldNO, hgDir}) hidden->setParent(bsSkinPanel1);
  bsSkinPageControl1 = new QTabWidget(p);
  bsSkinPageControl1->setObjectName(u"bsSkinPageControl1"_s);
  bsSkinPageControl1->addTab(bsSkinPanel1, u"基本条款"_s);
  bsSkinPageControl1->addTab(bsSkinPanel2, u"信用事件"_s);
  bsSkinPageControl1->setCurrentIndex(0);
  outer->insertWidget(0, bsSkinPageControl1, 1);
  StdSettleMode->OnChange = [this](QObject* s) { StdSettleModeChange(s); };
  edtPayWay->OnChange = [this](QObject* s) { StdSettleModeChange(s); };
  edtTRADERID->OnChange = [this](QObject*) { edtUserName->SetText(ListedTraderName(edtTRADERID->Text())); };
}

// Whatever the inherited step put into XMLGrid2 is dropped, so rows meant to stay have to be
// loaded after this handler has run.
void TCDSEventConfirm::FormShow(QObject* Sender) {
  TCDSLifecycleConfirm::FormShow(Sender);
  bsSkinPanel2->XMLGrid2->Clear();
}

// Works from the caption shown in StdSettleMode, not from a code, and ignores the sender, so
// edtPayWay's change and Fill can call it as well.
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
  // The box gets exactly one entry, the caption of the record's code. Without the Clear above, a
  // second Fill would leave the earlier record's entry at index 0, the one selected next.
  e->edtDebtInterest->Items.Add(caption("CDS_DEBT", Attr("INTERESTPAY")));
  e->edtDebtInterest->SetItemIndex(0);
  edtPayWay->SetText(caption("CDS_FRONTPAY", Attr("PAYROAD")));
  e->memo->SetText(Attr("MEMO"));
  edtContract->SetText(Attr("EXEC_NO"));
  e->LoadBonds(Attr("REFERENCE", true), BondRowCounter);
  TCDSEventPanel::ShowFlags(e->GroupBox3, Attr("PAYDEBT", true));
  TCDSEventPanel::ShowFlags(e->GroupBox4, Attr("DEBTSPE", true));
  StdSettleModeChange(this);
  FRequestNo = Attr("REQUESTNO");
}
