/*
 * Holds the answering windows for an early termination and for a close-out. Both pass a
 * specification and their confirm and reject texts to the shared lifecycle confirmation and add
 * disabled fields for what was declared. Their Fill methods write the contract through FillRow,
 * then their own fields, and last the number of the request being answered.
 */
#include "frmCDSTerminalConfirm.h"

#include <QGridLayout>

#include "BaseData.h"
#include "CreditShapes.h"
#include "ServletPaths.h"

namespace {

EntrySpec AnswerSpec(const char* caption, int command) {
  EntrySpec s;
  s.caption = caption;
  s.width = 683;
  s.height = 539;
  s.columns = 2;
  s.path = servlet::kQuote;
  s.command = command;
  return s;
}

TbsSkinEdit* Shown(QWidget* parent, const char* name) {
  auto* e = new TbsSkinEdit(parent, name);
  e->setEnabled(false);
  return e;
}

}  // namespace

TCDSTerminalConfirm::TCDSTerminalConfirm(QWidget* owner)
    : TCDSLifecycleConfirm(AnswerSpec("CDS提前终止申报确认", ConfirmNo),
                           {"CDS提前终止申报确认", "CDS提前终止申报拒绝", RejectNo, "本方交易单元号为空"}, owner) {
  termsSpec_.rateYearly = "年度保护费率(bps)";
  QWidget* p = ImagePanel1;
  edtPayDate = new TbsSkinDateEdit(p, "edtPayDate");
  edtPayDate->setEnabled(false);
  PlaceField(declaration_, 2, declarationCell_, "提前终止支付日", edtPayDate);
  edtSettleAmount = new TbsSkinCurrencyEdit(p, "edtSettleAmount");
  edtSettleAmount->setEnabled(false);
  PlaceField(declaration_, 2, declarationCell_, "提前终止结算金额(万元)", edtSettleAmount);
  edtPayWay = Shown(p, "edtPayWay");
  PlaceField(declaration_, 2, declarationCell_, "支付途径", edtPayWay);
  edtPoint = Shown(p, "edtPoint");
  PlaceField(declaration_, 2, declarationCell_, "支付方向", edtPoint);
}

void TCDSTerminalConfirm::Fill() {
  // The date is converted before FillRow touches the form, so a conversion that throws leaves the
  // fields as they were.
  const QDate pay = CdsDate(Attr("TERDATE"));
  FillRow();
  edtPayDate->SetDate(pay);
  edtSettleAmount->SetText(Attr("TERAMOUNT"));
  // PAYROAD and PAYDIR are codes, each with its own table, while TERAMOUNT above is shown as it
  // arrives.
  edtPayWay->SetText(BaseData().GetCaption("CDS_FRONTPAY", Attr("PAYROAD"), ""));
  edtPoint->SetText(BaseData().GetCaption("CDS_DIR", Attr("PAYDIR"), ""));
  FRequestNo = Attr("REQUESTNO");
}

namespace {

CdsAnswerTexts SettleAnswerTexts() {
  CdsAnswerTexts t{"CDS合约了结申报确认", "CDS合约了结申报拒绝", TCDSSettleConfirm::RejectNo, "本方交易单元为空"};
  t.rateCaption = "保护费率(bps)";
  return t;
}

}  // namespace

TCDSSettleConfirm::TCDSSettleConfirm(QWidget* owner)
    : TCDSLifecycleConfirm(AnswerSpec("CDS合约了结确认", ConfirmNo), SettleAnswerTexts(), owner) {
  edtPayDate = new TbsSkinDateEdit(ImagePanel1, "edtPayDate");
  edtPayDate->setEnabled(false);
  PlaceField(declaration_, 2, declarationCell_, "合约了结日", edtPayDate);
}

// Keeps the order of the termination's Fill; beyond the contract it shows just the date, as this
// window has no fields for amount, route or direction.
void TCDSSettleConfirm::Fill() {
  const QDate closed = CdsDate(Attr("TERDATE"));
  FillRow();
  edtPayDate->SetDate(closed);
  FRequestNo = Attr("REQUESTNO");
}
