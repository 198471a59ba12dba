#include "frmPledgeConfirm.h"

#include "PostTradeManage.h"
#include "ServletPaths.h"
#include "XmlDom.h"

namespace {

AnswerSpec PledgeConfirmSpec() {
  AnswerSpec s;
  s.form.caption = "协议回购解除质押申报确认";
  s.form.width = 600;
  s.form.height = 440;
  s.form.columns = 2;
  s.form.path = servlet::kQuote;
  s.accept = 1153;
  s.refuse = 1154;
  s.okCaption = "协议回购解除质押申报确认";
  s.rejectCaption = "协议回购解除质押申报拒绝";
  return s;
}

}  // namespace

TPledgeConfirm::TPledgeConfirm(QWidget* owner) : TPostTradeConfirm(PledgeConfirmSpec(), "BOND_ID", owner) {
  QWidget* p = ImagePanel1;
  AddOwnAccount();
  edtBondID = AddField("质押券代码", Shown(new TbsSkinEdit(p, "edtBondID")));
  edtQty = AddField("质押数量", Shown(new TbsSkinEdit(p, "edtQty")));
  edtRatio = AddField("折算比例", Shown(new TbsSkinEdit(p, "edtRatio")));
  edtRate = AddField("回购利率", Shown(new TbsSkinEdit(p, "edtRate")));
  dtFirstDate = AddField("首次结算日", Shown(new TbsSkinDateEdit(p, "dtFirstDate")));
  dtMaturityDate = AddField("回购到期日", Shown(new TbsSkinDateEdit(p, "dtMaturityDate")));
  dtEndDate = AddField("到期结算日", Shown(new TbsSkinDateEdit(p, "dtEndDate")));
  edtHGTerm = AddField("回购期限", Shown(new TbsSkinEdit(p, "edtHGTerm")));
  edtTakeDate = AddField("实际占款天数", Shown(new TbsSkinEdit(p, "edtTakeDate")));
  edtDealAmount = AddField("成交金额", Shown(new TbsSkinCurrencyEdit(p, "edtDealAmount")));
  edtInterest = AddField("回购利息", Shown(new TbsSkinCurrencyEdit(p, "edtInterest")));
  edtMatureAmount = AddField("到期结算金额", Shown(new TbsSkinCurrencyEdit(p, "edtMatureAmount")));
  AddParties();
}

void TPledgeConfirm::LoadRecord(const AnsiString& record) {
  auto a = [&](const char* name) { return GetRootAttribute(record, name, ""); };
  // The dates convert, all of them, before anything is shown.
  const QDate first = ContractDate(a("HG_FIRSTDATE")), maturity = ContractDate(a("HG_MATUREDATE")),
              end = ContractDate(a("HG_ENDDATE"));
  edtQty->SetText(a("BOND_NUM"));
  edtRatio->SetText(a("HG_RATIO"));
  edtRate->SetText(a("RATE"));
  edtTakeDate->SetText(a("HG_ACTUAL_DATE"));
  edtDealAmount->SetText(a("HG_CHENGJIAO"));
  edtInterest->SetText(a("INTEREST"));
  edtMatureAmount->SetText(a("SETTLE_AMOUNT"));
  dtFirstDate->SetDate(first);
  dtMaturityDate->SetDate(maturity);
  dtEndDate->SetDate(end);
  edtHGTerm->SetText(a("DATELIMIT"));
  edtBondID->SetText(a("BOND_ID"));
  LoadParties(record);
  LoadOwnAccount(record);
}
