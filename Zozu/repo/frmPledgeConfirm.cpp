/*
 * Builds the form that answers a counterparty's pledge-release declaration, with 1153 to accept
 * and 1154 to refuse. The constructor mixes its own bond and amount fields with the field groups
 * of TAgreementConfirm, and LoadRecord fills both kinds from one record.
 */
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

TPledgeConfirm::TPledgeConfirm(QWidget* owner) : TAgreementConfirm(PledgeConfirmSpec(), "BOND_ID", owner) {
  QWidget* p = ImagePanel1;
  AddOwnAccount();
  edtBondID = AddField("质押券代码", Shown(new TbsSkinEdit(p, "edtBondID")));
  edtQty = AddField("质押数量", Shown(new TbsSkinEdit(p, "edtQty")));
  edtRatio = AddField("折算比例", Shown(new TbsSkinEdit(p, "edtRatio")));
  AddTerms();
  edtDealAmount = AddField("成交金额", Shown(new TbsSkinCurrencyEdit(p, "edtDealAmount")));
  AddSettlement();
  AddParties();
}

void TPledgeConfirm::LoadRecord(const AnsiString& record) {
  // Reads one attribute from the root element of the record; one that is absent gives an empty
  // text, which clears the field instead of leaving the value of an earlier record.
  auto a = [&](const char* name) { return GetRootAttribute(record, name, ""); };
  LoadTerms(record);
  edtQty->SetText(a("BOND_NUM"));
  edtRatio->SetText(a("HG_RATIO"));
  edtDealAmount->SetText(a("HG_CHENGJIAO"));
  edtBondID->SetText(a("BOND_ID"));
  LoadParties(record);
  LoadOwnAccount(record);
}
