/*
 * Describes the confirm window of a collateral exchange and fills it from one declaration record.
 * The constructor interleaves its own fields with the groups added by the base class, and the
 * order of these calls is the order in which the fields are added. LoadRecord likewise leaves
 * terms, parties and own account to the inherited loaders and reads only the bond fields itself.
 */
#include "frmExchangeConfirm.h"

#include "PostTradeManage.h"
#include "ServletPaths.h"
#include "XmlDom.h"

namespace {

AnswerSpec ExchangeConfirmSpec() {
  AnswerSpec s;
  s.form.caption = "协议回购换券申报确认";
  s.form.width = 600;
  s.form.height = 480;
  s.form.columns = 2;
  s.form.path = servlet::kQuote;
  s.accept = 1157;
  s.refuse = 1158;
  s.refuseFields = {"NBOND_ID", "REQUESTNO"};
  s.okCaption = "协议回购换券申报确认";
  s.rejectCaption = "协议回购换券申报拒绝";
  return s;
}

}  // namespace

TExchangeConfirm::TExchangeConfirm(QWidget* owner) : TAgreementConfirm(ExchangeConfirmSpec(), "NBOND_ID", owner) {
  QWidget* p = ImagePanel1;
  AddOwnAccount();
  edtNBondID = AddField("新质押券代码", Shown(new TbsSkinEdit(p, "edtNBondID")));
  edtOBondID = AddField("原质押券代码", Shown(new TbsSkinEdit(p, "edtOBondID")));
  edtNQty = AddField("新质押数量", Shown(new TbsSkinEdit(p, "edtNQty")));
  edtNRatio = AddField("新折算比例", Shown(new TbsSkinEdit(p, "edtNRatio")));
  AddTerms();
  edtNDealAmount = AddField("新成交金额", Shown(new TbsSkinCurrencyEdit(p, "edtNDealAmount")));
  edtODealAmount = AddField("原成交金额", Shown(new TbsSkinCurrencyEdit(p, "edtODealAmount")));
  AddSettlement();
  AddParties();
}

void TExchangeConfirm::LoadRecord(const AnsiString& record) {
  // An attribute the record lacks reads as an empty text, so its field is emptied and does not
  // keep the value of a record shown before.
  auto a = [&](const char* name) { return GetRootAttribute(record, name, ""); };
  LoadTerms(record);
  edtNQty->SetText(a("NBOND_NUM"));
  edtNRatio->SetText(a("NHG_RATIO"));
  edtNDealAmount->SetText(a("NHG_CHENGJIAO"));
  edtOBondID->SetText(a("OBOND_ID"));
  edtODealAmount->SetText(a("OHG_CHENGJIAO"));
  edtNBondID->SetText(a("NBOND_ID"));
  LoadParties(record);
  LoadOwnAccount(record);
}
