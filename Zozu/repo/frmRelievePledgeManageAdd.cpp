/*
 * Lets a user declare the release of the pledged bonds of one contract and sends it as command
 * 1151. Fill copies the contract into the fields and keeps the deal date and the firm's own
 * account and unit, Check throws on the first invalid entry, and Message builds the request.
 * Message mixes both sources: the account and the date come from the values Fill kept, the rest
 * from the fields as they stand. A record must therefore be loaded before a message is built.
 */
#include "frmRelievePledgeManageAdd.h"

#include "BaseData.h"
#include "EntryChecks.h"
#include "Exceptions.h"
#include "Messages.h"
#include "PostTradeManage.h"
#include "ServletPaths.h"
#include "frmRelievePledgeManage.h"

namespace {

EntrySpec RelievePledgeAddSpec() {
  EntrySpec s;
  s.caption = "协议回购解除质押申报";
  s.width = 504;
  s.height = 543;
  s.columns = 2;
  s.path = servlet::kQuote;
  s.command = 1151;
  s.success = "申报成功！";
  s.openerKey = TRelievePledgeManage::Key;
  return s;
}

}  // namespace

// The counterparty trader, the own trading unit and the supplementary terms are made without Shown
// and carry an asterisk; they are the entries that Check tests.
TRelievePledgeManageAdd::TRelievePledgeManageAdd(QWidget* owner) : TRecordEntryForm(RelievePledgeAddSpec(), owner) {
  QWidget* p = ImagePanel1;
  edtOppTrade = AddField("对手方交易员代码*", new TbsSkinEdit(p, "edtOppTrade"));
  edtOppTrade->SetMaxLength(6);
  edtOppTrade->SetCharCase(ecUpperCase);
  edtOppTradeName = AddField("对手方交易员名称", Shown(new TbsSkinEdit(p, "edtOppTradeName")));
  edtFirmID = AddField("本方交易单元号*", new TbsSkinEdit(p, "edtFirmID"));
  edtFirmID->SetMaxLength(5);
  edtFirmID->SetCharCase(ecUpperCase);
  edtDir = AddField("回购方向", Shown(new TbsSkinEdit(p, "edtDir")));
  edtBondID = AddField("质押券代码", Shown(new TbsSkinEdit(p, "edtBondID")));
  edtBondName = AddField("质押券简称", Shown(new TbsSkinEdit(p, "edtBondName")));
  edtQty = AddField("质押券数量", Shown(new TbsSkinEdit(p, "edtQty")));
  edtBondAmount = AddField("质押券面值总额(元)", Shown(new TbsSkinCurrencyEdit(p, "edtBondAmount")));
  // Whole numbers with thousands separators, the second section being for negative values: 1234567
  // reads 1,234,567 and -1234567 reads -1,234,567.
  edtBondAmount->SetDisplayFormat(",0;-,0");
  edtAcutalRatio = AddField("实际折算比例(%)", Shown(new TbsSkinEdit(p, "edtAcutalRatio")));
  dtDealDate = AddField("解除质押日", Shown(new TbsSkinDateEdit(p, "dtDealDate")));
  edtRate = AddField("回购利率(%)", Shown(new TbsSkinEdit(p, "edtRate")));
  edtODealDate = AddField("原成交日期", Shown(new TbsSkinDateEdit(p, "edtODealDate")));
  edtDealAmount = AddField("成交金额(元)", Shown(new TbsSkinCurrencyEdit(p, "edtDealAmount")));
  dtMaturateDate = AddField("回购到期日", Shown(new TbsSkinDateEdit(p, "dtMaturateDate")));
  edtInterest = AddField("参考回购利息(元)", Shown(new TbsSkinCurrencyEdit(p, "edtInterest")));
  edtHgTerm = AddField("回购期限(天)", Shown(new TbsSkinEdit(p, "edtHgTerm")));
  edtMaturityAmount = AddField("到期结算金额(元)", Shown(new TbsSkinCurrencyEdit(p, "edtMaturityAmount")));
  edtTakeDate = AddField("实际占款天数(天)", Shown(new TbsSkinEdit(p, "edtTakeDate")));
  edtBAccountID = AddField("正回购方证券账户", Shown(new TbsSkinEdit(p, "edtBAccountID")));
  edtSAccountID = AddField("逆回购方证券账户", Shown(new TbsSkinEdit(p, "edtSAccountID")));
  edtBCompanyID = AddField("正回购方债券交易参与人代码", Shown(new TbsSkinEdit(p, "edtBCompanyID")));
  edtSCompanyID = AddField("逆回购方债券交易参与人代码", Shown(new TbsSkinEdit(p, "edtSCompanyID")));
  edtBCompanyName = AddField("正回购方债券交易参与人简称", Shown(new TbsSkinEdit(p, "edtBCompanyName")));
  edtSCompanyName = AddField("逆回购方债券交易参与人简称", Shown(new TbsSkinEdit(p, "edtSCompanyName")));
  edtBTraderID = AddField("正回购方交易员代码", Shown(new TbsSkinEdit(p, "edtBTraderID")));
  edtSTraderID = AddField("逆回购方交易员代码", Shown(new TbsSkinEdit(p, "edtSTraderID")));
  edtBTraderName = AddField("正回购方交易员名称", Shown(new TbsSkinEdit(p, "edtBTraderName")));
  edtSTraderName = AddField("逆回购方交易员名称", Shown(new TbsSkinEdit(p, "edtSTraderName")));
  edtODealNum = AddField("原成交编号", Shown(new TbsSkinEdit(p, "edtODealNum")));
  addMemo = AddField("补充条款*", new TbsSkinMemo(p, "addMemo"), true);
  addMemo->SetMaxLength(170);
  // Fill writes only the codes of these three pairs; the names depend on these links.
  ShowTraderNames(edtOppTrade, edtOppTradeName);
  ShowTraderNames(edtBTraderID, edtBTraderName);
  ShowTraderNames(edtSTraderID, edtSTraderName);
  CurrentServerDate();
}

void TRelievePledgeManageAdd::Fill() {
  // Kept in the form of the record for Message, although edtODealDate shows the same date.
  dealDate_ = Attr("EXEC_DATE");
  // Each load resets the kept own account and unit and both account edits.
  ownAccount_ = Own("ACCOUNTID");
  // Only proposes the text of edtFirmID below. The user can change that field, and Message sends
  // the field, not this value.
  ownUnit_ = Own("FIRMID");
  // The own account goes to the side on which the firm stands: with direction "B" it appears in
  // edtBAccountID and edtSAccountID is emptied. Writing both fields on each load keeps an account
  // of the previous contract from remaining on the wrong side.
  edtBAccountID->SetText(Dir() == "B" ? ownAccount_ : AnsiString());
  edtSAccountID->SetText(Dir() == "S" ? ownAccount_ : AnsiString());
  edtQty->SetText(Attr("BOND_NUM"));
  edtBondAmount->SetText(Attr("BOND_AMOUNT"));
  edtAcutalRatio->SetText(Attr("ACTUAL_RATIO"));
  edtRate->SetText(Attr("HG_RATE"));
  edtDealAmount->SetText(Attr("HG_CHENGJIAO"));
  edtInterest->SetText(Attr("INTEREST"));
  edtMaturityAmount->SetText(Attr("SETTLE_AMOUNT"));
  edtBCompanyID->SetText(Attr("B_COMPANYID"));
  edtBCompanyName->SetText(Attr("B_COMPANY"));
  edtBTraderID->SetText(Attr("B_TRADER"));
  edtSCompanyID->SetText(Attr("S_COMPANYID"));
  edtSCompanyName->SetText(Attr("S_COMPANY"));
  edtSTraderID->SetText(Attr("S_TRADER"));
  // Message converts this caption back into the side with SideOfCaption, so the field must hold a
  // caption from BOND_DIR_HG.
  edtDir->SetText(BaseData().GetCaption("BOND_DIR_HG", Dir(), ""));
  edtFirmID->SetText(ownUnit_);
  edtBondID->SetText(Attr("BOND_ID"));
  edtBondName->SetText(Attr("BOND_NAME"));
  edtODealNum->SetText(Attr("EXEC_NO"));
  edtHgTerm->SetText(Attr("HG_TERM"));
  edtTakeDate->SetText(Attr("TAKE_DATE"));
  edtODealDate->SetDate(ContractDate(dealDate_));
  dtMaturateDate->SetDate(ContractDate(Attr("MATURITY_DATE")));
  // The release date is the current date of the server, not a date of the contract. It is for
  // display only, as Message does not include it.
  dtDealDate->SetDate(ContractDate(CurrentServerDate()));
  edtOppTrade->SetText(Counterparty("TRADER"));
  edtOppTrade->setFocus();
}

// Tests the trader code, then the unit, then the terms, and throws at the first failure so that
// the user sees one message at a time. Unit and terms are trimmed first, so blanks alone do not
// satisfy them.
void TRelievePledgeManageAdd::Check() {
  CheckTraderCode(edtOppTrade->Text(), {"请输入对手方交易员代码", "对手方交易员代码必须为6位",
                                        "对手方交易员代码第一位必须为大写字母", "对手方交易员代码后5位必须是数字"});
  if (Trim(edtFirmID->Text()).empty()) throw AppException("本方交易单元号不能为空！");
  const AnsiString memo = Trim(addMemo->Text());
  if (memo.empty()) throw AppException("请输入补充约定");
  // The limit counts GBK bytes, not characters. A Chinese character takes two bytes, so 85 of them
  // make exactly 170 and still pass, while 86 make 172 and are refused.
  CheckGbkBytes(memo, 170, "输入的补充约定不能超过170个字节！");
}

// Joins eleven values by position, in the order that TMaturitySettleManageAdd::Message also uses;
// the two empty ones at the end hold their places.
AnsiString TRelievePledgeManageAdd::Message() {
  // The own account can be taken straight from ownAccount_, with no choice by side, because Fill
  // has already read the account of the declaring firm.
  return JoinFields({Trim(edtBondID->Text()), CompactDate(dealDate_), Trim(edtODealNum->Text()),
                     Trim(edtMaturityAmount->Text()), Trim(edtOppTrade->Text()), SideOfCaption(edtDir->Text()),
                     ownAccount_, Trim(edtFirmID->Text()), OneLine(addMemo->Text()), "", ""});
}
