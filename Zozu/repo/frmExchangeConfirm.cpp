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

TExchangeConfirm::TExchangeConfirm(QWidget* owner) : TPostTradeConfirm(ExchangeConfirmSpec(), "NBOND_ID", owner) {
  QWidget* p = ImagePanel1;
  AddOwnAccount();
  edtNBondID = AddField("新质押券代码", Shown(new TbsSkinEdit(p, "edtNBondID")));
  edtOBondID = AddField("原质押券代码", Shown(new TbsSkinEdit(p, "edtOBondID")));
  edtNQty = AddField("新质押数量", Shown(new TbsSkinEdit(p, "edtNQty")));
  edtNRatio = AddField("新折算比例", Shown(new TbsSkinEdit(p, "edtNRatio")));
  edtRate = AddField("回购利率", Shown(new TbsSkinEdit(p, "edtRate")));
  dtFirstDate = AddField("首次结算日", Shown(new TbsSkinDateEdit(p, "dtFirstDate")));
  dtMaturityDate = AddField("回购到期日", Shown(new TbsSkinDateEdit(p, "dtMaturityDate")));
  dtEndDate = AddField("到期结算日", Shown(new TbsSkinDateEdit(p, "dtEndDate")));
  edtHGTerm = AddField("回购期限", Shown(new TbsSkinEdit(p, "edtHGTerm")));
  edtTakeDate = AddField("实际占款天数", Shown(new TbsSkinEdit(p, "edtTakeDate")));
  edtNDealAmount = AddField("新成交金额", Shown(new TbsSkinCurrencyEdit(p, "edtNDealAmount")));
  edtODealAmount = AddField("原成交金额", Shown(new TbsSkinCurrencyEdit(p, "edtODealAmount")));
  edtInterest = AddField("回购利息", Shown(new TbsSkinCurrencyEdit(p, "edtInterest")));
  edtMatureAmount = AddField("到期结算金额", Shown(new TbsSkinCurrencyEdit(p, "edtMatureAmount")));
  AddParties();
}

void TExchangeConfirm::LoadRecord(const AnsiString& record) {
  auto a = [&](const char* name) { return GetRootAttribute(record, name, ""); };
  // The dates convert, all of them, before anything is shown.
  const QDate first = ContractDate(a("HG_FIRSTDATE")), maturity = ContractDate(a("HG_MATUREDATE")),
              end = ContractDate(a("HG_ENDDATE"));
  edtNQty->SetText(a("NBOND_NUM"));
  edtNRatio->SetText(a("NHG_RATIO"));
  edtRate->SetText(a("RATE"));
  edtTakeDate->SetText(a("HG_ACTUAL_DATE"));
  edtNDealAmount->SetText(a("NHG_CHENGJIAO"));
  edtInterest->SetText(a("INTEREST"));
  edtMatureAmount->SetText(a("SETTLE_AMOUNT"));
  dtFirstDate->SetDate(first);
  dtMaturityDate->SetDate(maturity);
  dtEndDate->SetDate(end);
  edtHGTerm->SetText(a("DATELIMIT"));
  edtOBondID->SetText(a("OBOND_ID"));
  edtODealAmount->SetText(a("OHG_CHENGJIAO"));
  edtNBondID->SetText(a("NBOND_ID"));
  LoadParties(record);
  LoadOwnAccount(record);
}
