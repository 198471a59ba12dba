#include "Frmsfpledgeconfirm.h"

#include "HttpParameter.h"
#include "PostTradeManage.h"
#include "ServletPaths.h"
#include "StockString.h"
#include "TextFields.h"
#include "XmlDom.h"

namespace {

AnswerSpec PledgeConfirmSpec() {
  AnswerSpec s;
  s.form.caption = "三方回购解除质押申报确认";
  s.form.width = 752;
  s.form.height = 735;
  s.form.columns = 2;
  s.form.path = servlet::kQuote;
  s.accept = 1183;
  s.refuse = 1184;
  s.okCaption = "三方回购解除质押申报确认";
  s.rejectCaption = "三方回购解除质押申报拒绝";
  return s;
}

}  // namespace

TSFPledgeConfirm::TSFPledgeConfirm(QWidget* owner) : TSFPostTradeConfirm(PledgeConfirmSpec(), owner) {
  edtCompany = ShownEdit("edtCompany", "债券交易参与人");
  AddOwnAccount();
  AddOwnUnit();
  edtOppCompany = ShownEdit("edtOppCompany", "对手方债券交易参与人");
  edtOppTrader = ShownEdit("edtOppTrader", "对手方交易员代码");
  edtOppName = ShownEdit("edtOppName", "对手方交易员名称");
  edtRate = ShownEdit("edtRate", "回购利率(%)");
  edtHGTerm = ShownEdit("edtHGTerm", "回购期限(天)");
  edtDealAmount = ShownMoney("edtDealAmount", "回购金额(元)");
  edtInterest = ShownMoney("edtInterest", "回购利息(元)");
  edtMatureAmount = ShownMoney("edtMatureAmount", "到期结算金额(元)");
  dtFirstDate = ShownDate("dtFirstDate", "首次结算日");
  dtMaturityDate = ShownDate("dtMaturityDate", "回购到期日");
  dtEndDate = ShownDate("dtEndDate", "到期结算日");
  edtTakeDate = ShownEdit("edtTakeDate", "实际占款天数(天)");
  DEAL_DATE = ShownDate("DEAL_DATE", "成交日期");
  edtOrderNo = ShownEdit("edtOrderNo", "成交编号");
  AddHiddenDirAndClause();
  edtCompany->SetText(Trim(mox::StockString(InitData.ParticipantInfo(), TInitData::kParticipantInfoWidth).Item(2)));
}

void TSFPledgeConfirm::LoadRecord(const AnsiString& record) {
  auto a = [&](const char* name) { return GetRootAttribute(record, name, ""); };
  const QDate first = ContractDate(a("HG_FIRSTDATE")), maturity = ContractDate(a("HG_MATUREDATE")),
              end = ContractDate(a("HG_ENDDATE")), deal = ContractDate(a("ODEAL_DATE"));
  LoadOwnAccount(record);
  edtRate->SetText(a("RATE"));
  edtHGTerm->SetText(a("DATELIMIT"));
  edtDealAmount->SetText(a("HG_CHENGJIAO"));
  edtInterest->SetText(a("INTEREST"));
  edtMatureAmount->SetText(a("SETTLE_AMOUNT"));
  dtFirstDate->SetDate(first);
  dtMaturityDate->SetDate(maturity);
  dtEndDate->SetDate(end);
  DEAL_DATE->SetDate(deal);
  edtTakeDate->SetText(a("HG_ACTUAL_DATE"));
  LoadPartiesAndBaskets(record);
}
