/*
 * Builds and sends the declaration that releases the pledge of one defaulted tri-party contract.
 * Fill copies the selected contract into the fields, leaving the counterparty trader as the value
 * to enter or correct. Check refuses a malformed trader code or an empty trading unit, and Message
 * joins the values into one positional request. The contract's own date and the account are kept
 * in members between Fill and Message, so Fill must have run before a message is built.
 */
#include "frmSFRelievePledgeManageAdd.h"

#include "EntryChecks.h"
#include "Exceptions.h"
#include "HttpParameter.h"
#include "ServletPaths.h"
#include "TextFields.h"
#include "frmSFRelievePledgeManage.h"

namespace {

EntrySpec RelieveAddSpec() {
  EntrySpec s;
  s.caption = "三方回购解除质押申报新增";
  s.width = 560;
  s.height = 480;
  s.columns = 2;
  s.path = servlet::kQuote;
  s.command = 1181;
  s.success = "申报成功！";
  s.openerKey = TSFRelievePledgeManage::Key;
  return s;
}

}  // namespace

TSFRelievePledgeManageAdd::TSFRelievePledgeManageAdd(QWidget* owner) : TSFPostTradeEntry(RelieveAddSpec(), owner) {
  QWidget* p = ImagePanel1;
  // The three helpers differ only in the control they create; the control's name and its label are
  // passed separately, and AddField hands back the control for the member.
  auto shown = [&](const char* name, const char* label) { return AddField(label, Shown(new TbsSkinEdit(p, name))); };
  auto money = [&](const char* name, const char* label) {
    return AddField(label, Shown(new TbsSkinCurrencyEdit(p, name)));
  };
  auto date = [&](const char* name, const char* label) { return AddField(label, Shown(new TbsSkinDateEdit(p, name))); };
  edtBCompanyName = shown("edtBCompanyName", "债券交易参与人");
  edtBTraderID = shown("edtBTraderID", "交易员代码");
  edtBTraderName = shown("edtBTraderName", "交易员名称");
  edtBAccountID = shown("edtBAccountID", "三方回购专用账户");
  NAME = shown("NAME", "三方回购专用账户名称");
  edtFirmID = shown("edtFirmID", "专用账户交易单元*");
  edtSCompanyName = shown("edtSCompanyName", "对手方债券交易参与人");
  edtOppTrade = AddField("对手方交易员代码*", new TbsSkinEdit(p, "edtOppTrade"));
  edtOppTrade->SetMaxLength(6);
  edtOppTrade->SetCharCase(ecUpperCase);
  edtOppTradeName = shown("edtOppTradeName", "对手方交易员名称");
  edtRate = shown("edtRate", "回购利率(%)");
  edtDealAmount = money("edtDealAmount", "回购金额(元)");
  edtInterest = money("edtInterest", "回购利息(元)");
  edtMaturityAmount = money("edtMaturityAmount", "到期结算金额(元)");
  edtHgTerm = shown("edtHgTerm", "回购期限(天)");
  edtODealNum = shown("edtODealNum", "原成交编号");
  edtODealDate = date("edtODealDate", "原成交日期");
  dtMaturateDate = date("dtMaturateDate", "回购到期日");
  dtDealDate = date("dtDealDate", "解除质押日");
  edtTakeDate = shown("edtTakeDate", "实际占款天数(天)");
  edtDir = AddField("回购方向", new TbsSkinEdit(p, "edtDir"));
  addMemo = AddField("补充约定", new TbsSkinMemo(p, "addMemo"), true);
  // Both fields are hidden but must still exist: Message reads the direction and the memo from
  // them.
  edtDir->setVisible(false);
  addMemo->setVisible(false);
  ShowTraderNames(edtOppTrade, edtOppTradeName);
  ShowTraderNames(edtBTraderID, edtBTraderName);
  SFTrimHint(NAME);
  SFEntryDate();
}

void TSFRelievePledgeManageAdd::Fill() {
  // The deal date is kept as the contract gives it, because Message compacts this text rather than
  // reading the date field back.
  dealDate_ = Attr("EXEC_DATE");
  const QDate deal = ContractDate(dealDate_), maturity = ContractDate(Attr("MATURITY_DATE")),
              today = ContractDate(ServerDate);
  NAME->SetText(OwnSide(*this, "NAME"));
  account_ = Own("ACCOUNTID");
  edtBAccountID->SetText(account_);
  // The baskets loaded here are what Message later counts and lists.
  LoadBaskets();
  edtRate->SetText(Attr("HG_RATE"));
  edtDealAmount->SetText(Attr("HG_CHENGJIAO"));
  edtInterest->SetText(Attr("INTEREST"));
  edtMaturityAmount->SetText(Attr("SETTLE_AMOUNT"));
  edtBCompanyName->SetText(OwnSide(*this, "COMPANY"));
  edtBTraderID->SetText(OwnSide(*this, "TRADER"));
  edtSCompanyName->SetText(OtherSide(*this, "COMPANY"));
  // The caption is stored, not the code; Message turns it back into a side with SideOfCaption, so
  // the two must stay in step.
  edtDir->SetText(DirCaption());
  edtFirmID->SetText(Own("FIRMID"));
  edtODealNum->SetText(Attr("EXEC_NO"));
  edtHgTerm->SetText(Attr("HG_TERM"));
  edtTakeDate->SetText(Attr("TAKE_DATE"));
  edtODealDate->SetDate(deal);
  dtMaturateDate->SetDate(maturity);
  dtDealDate->SetDate(today);
  edtOppTrade->SetText(Counterparty("TRADER"));
  edtOppTrade->setFocus();
}

void TSFRelievePledgeManageAdd::Check() {
  // The four texts answer, in order, a blank code, a wrong length, a first character that is not a
  // capital and a tail that is not digits: "A12345" passes, "A1234" and "112345" do not.
  CheckTraderCode(edtOppTrade->Text(), {"请输入对手方交易员代码", "对手方交易员代码必须为6位",
                                        "对手方交易员代码第一位必须为大写字母", "对手方交易员代码后5位必须是数字"});
  if (Trim(edtFirmID->Text()).empty()) throw AppException("交易单元不能为空！");
}

// The receiver gets values without names, so the order is the contract: an empty value keeps its
// place, as the memo does and the two blanks at the end. The basket count goes directly before the
// codes it counts.
AnsiString TSFRelievePledgeManageAdd::Message() {
  return JoinFields({CompactDate(dealDate_), Trim(edtODealNum->Text()), Trim(edtMaturityAmount->Text()),
                     Trim(edtOppTrade->Text()), SideOfCaption(edtDir->Text()), Trim(account_),
                     Trim(edtFirmID->Text()), std::to_string(BasketCount()), BasketCodes(), OneLine(addMemo->Text()),
                     "", ""});
}
