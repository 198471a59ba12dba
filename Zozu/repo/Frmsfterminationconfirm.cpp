/*
 * Shows one early-termination declaration and lets the firm confirm or reject it. The constructor
 * mixes fields of its own with groups added by TSFPostTradeConfirm, and LoadRecord keeps the same
 * split: it fills its own fields from the record's attributes and hands the record to the base
 * class for the account, the parties and the baskets.
 */
#include "Frmsfterminationconfirm.h"

#include "HttpParameter.h"
#include "PostTradeManage.h"
#include "ServletPaths.h"
#include "TextFields.h"
#include "XmlDom.h"

namespace {

AnswerSpec TerminationConfirmSpec() {
  AnswerSpec s;
  s.form.caption = "三方回购提前终止申报确认";
  s.form.width = 779;
  s.form.height = 765;
  s.form.columns = 2;
  s.form.path = servlet::kQuote;
  s.accept = 1187;
  s.refuse = 1188;
  s.okCaption = "三方回购提前终止申报确认";
  s.rejectCaption = "三方回购提前终止申报拒绝";
  return s;
}

}  // namespace

TSFTerminationConfirm::TSFTerminationConfirm(QWidget* owner) : TSFPostTradeConfirm(TerminationConfirmSpec(), owner) {
  AddOwnAccount();
  INVESTOR = ShownEdit("INVESTOR", "投资者名称");
  AddOwnUnit();
  // These three edits and edtOrderNo are inherited members that this constructor has to create;
  // LoadRecord below sets none of them itself.
  edtOppCompany = ShownEdit("edtOppCompany", "对手方债券交易参与人");
  edtOppTrader = ShownEdit("edtOppTrader", "对手方交易员代码");
  edtOppName = ShownEdit("edtOppName", "对手方交易员名称");
  PRODUCTOR = ShownEdit("PRODUCTOR", "产品委托人");
  LIMIT = ShownEdit("LIMIT", "杠杆运作限制");
  edtRate = ShownEdit("edtRate", "提前终止回购利率(%)");
  edtHGTerm = ShownEdit("edtHGTerm", "提前终止后回购期限(天)");
  edtDealAmount = ShownMoney("edtDealAmount", "回购金额(元)");
  edtMatureAmount = ShownMoney("edtMatureAmount", "提前终止结算金额(元)");
  dtFirstDate = ShownDate("dtFirstDate", "首次结算日");
  dtMaturityDate = ShownDate("dtMaturityDate", "回购到期日");
  dtEndDate = ShownDate("dtEndDate", "到期结算日");
  dtAheadDate = ShownDate("dtAheadDate", "提前终止日期");
  edtTakeDate = ShownEdit("edtTakeDate", "终止后实际占款天数(天)");
  DEAL_DATE = ShownDate("DEAL_DATE", "成交日期");
  edtOrderNo = ShownEdit("edtOrderNo", "成交编号");
  AddHiddenDirAndClause();
  for (TbsSkinEdit* e : {INVESTOR, PRODUCTOR}) SFTrimHint(e);
}

void TSFTerminationConfirm::LoadRecord(const AnsiString& record) {
  // An attribute the record lacks reads as an empty text, so its edit is blanked and does not keep
  // the value of an earlier record.
  auto a = [&](const char* name) { return GetRootAttribute(record, name, ""); };
  // Every date converts before anything is shown.
  const QDate first = ContractDate(a("HG_FIRSTDATE")), maturity = ContractDate(a("HG_MATUREDATE")),
              end = ContractDate(a("HG_ENDDATE")), ahead = ContractDate(a("END_DATE")),
              deal = ContractDate(a("ODEAL_DATE"));
  LoadOwnAccount(record);
  INVESTOR->SetText(a("INVESTOR"));
  PRODUCTOR->SetText(a("PRODUCTOR"));
  LIMIT->SetText(a("LIMIT"));
  edtRate->SetText(a("RATE"));
  edtHGTerm->SetText(a("DATELIMIT"));
  edtDealAmount->SetText(a("HG_CHENGJIAO"));
  edtMatureAmount->SetText(a("SETTLE_AMOUNT"));
  dtFirstDate->SetDate(first);
  dtMaturityDate->SetDate(maturity);
  // HG_ENDDATE is the settlement day here, and the maturity day is HG_MATUREDATE. The declaration
  // confirmation reads HG_ENDDATE as the maturity day, so the mapping cannot be copied between the
  // two forms.
  dtEndDate->SetDate(end);
  // END_DATE, without the prefix, is the early-termination day and not the end of the original
  // term.
  dtAheadDate->SetDate(ahead);
  DEAL_DATE->SetDate(deal);
  edtTakeDate->SetText(a("HG_ACTUAL_DATE"));
  LoadPartiesAndBaskets(record);
}
