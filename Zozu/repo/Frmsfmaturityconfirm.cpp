/*
 * Shows a tri-party rollover declaration and lets the user confirm or reject it. The constructor
 * builds three sections of display fields, LoadRecord fills them from the attributes of one inbox
 * record, and Check holds the conditions on the own account, unit and pledgee. TSFPostTradeConfirm
 * takes the commands and captions from MaturityConfirmSpec and reads the own account and the
 * pledgee back through the overrides, so the fields are the source of the answer as well as its
 * display.
 */
#include "Frmsfmaturityconfirm.h"

#include <algorithm>

#include "BaseData.h"
#include "Exceptions.h"
#include "HttpParameter.h"
#include "Controls.h"
#include "PostTradeManage.h"
#include "ServletPaths.h"
#include "TextFields.h"
#include "XmlDom.h"

using namespace Qt::StringLiterals;

namespace {

// Gathers what sets this answer apart from others built on the same base: the two command numbers,
// the captions of the two choices, and the size and servlet path of the form.
AnswerSpec MaturityConfirmSpec() {
  AnswerSpec s;
  s.form.caption = "三方回购到期续做申报确认";
  s.form.width = 665;
  s.form.height = 553;
  s.form.columns = 2;
  s.form.path = servlet::kQuote;
  s.accept = 1179;
  s.refuse = 1180;
  s.okCaption = "三方回购到期续做申报确认";
  s.rejectCaption = "三方回购到期续做申报拒绝";
  return s;
}

}  // namespace

// Builds the controls in reading order, section by section, two columns each. The fields have to
// exist before LoadRecord or ModeChanged runs, as both use the pointers without a test. Every
// control gets ImagePanel1 as its parent.
TSFMaturityConfirm::TSFMaturityConfirm(QWidget* owner) : TSFPostTradeConfirm(MaturityConfirmSpec(), owner) {
  QWidget* p = ImagePanel1;
  // Every control shows the inbox row: none is typed into, the own side's neither.
  auto edit = [&](TSFSection& s, const char* name, const AnsiString& label) {
    return s.Add(label, Shown(new TbsSkinEdit(p, name)));
  };
  auto money = [&](TSFSection& s, const char* name, const AnsiString& label) {
    return s.Add(label, Shown(new TbsSkinCurrencyEdit(p, name)));
  };
  auto date = [&](TSFSection& s, const char* name, const AnsiString& label) {
    return s.Add(label, Shown(new TbsSkinDateEdit(p, name)));
  };
  // Each red mark at the end of its field's label.
  auto mark = [&](TSFSection& s, QWidget* field) { return MarkField(s.Grid(), field, new TLabel(p)); };
  TSFSection own(p, Body, "GroupOwn", "本方信息", 2);
  edtTradeID = edit(own, "edtTradeID", "交易员代码");
  edtTradeName = edit(own, "edtTradeName", "交易员名称");
  ACCOUNTID = own.Add("证券账户", Shown(new TbsSkinComboBox(p, "ACCOUNTID")));
  ACCOUNTID->SetStyle(csDropDown);
  // This mark, lbFirmSign and lbMortgageSign are kept in members because ModeChanged switches
  // them; the mark of edtMortgage is not kept, so nothing here hides it again.
  lbAccountSign = mark(own, ACCOUNTID);
  NAME = edit(own, "NAME", "账户名称");
  edtInvest = edit(own, "edtInvest", "投资者名称");
  edtFirmID = edit(own, "edtFirmID", "交易单元");
  edtFirmID->SetMaxLength(5);
  lbFirmSign = mark(own, edtFirmID);
  edtDir = edit(own, "edtDir", "回购方向");
  edtMortgage = edit(own, "edtMortgage", "质权人名称");
  mark(own, edtMortgage);  // always shown
  TSFSection opposite(p, Body, "GroupOpposite", "对手方信息", 2);
  edtOppCompany = edit(opposite, "edtOppCompany", "债券交易参与人");
  edtOppTrader = edit(opposite, "edtOppTrader", "交易员代码");
  edtOppName = edit(opposite, "edtOppName", "交易员名称");
  edtNAME = edit(opposite, "edtNAME", "账户名称");
  INVEST = edit(opposite, "INVEST", "投资者名称");
  edtProduct = edit(opposite, "edtProduct", "产品委托人");
  edtLimit = opposite.Add("杠杆运作限制", Shown(new TbsSkinMemo(p, "edtLimit")));
  TSFSection trade(p, Body, "GroupTrade", "交易信息", 2);
  edtNRate = edit(trade, "edtNRate", "续做利率(%)");
  edtNHGTerm = edit(trade, "edtNHGTerm", "续做期限(天)");
  edtNDealAmount = money(trade, "edtNDealAmount", "续做金额(元)");
  edtNInterest = money(trade, "edtNInterest", "续做利息(元)");
  edtMatureAmount = money(trade, "edtMatureAmount", "续做到期结算金额(元)");
  edtSettleAmount = money(trade, "edtSettleAmount", "担保价值合计(元)");
  // The two items carry the captions themselves; LoadRecord sets the text from the IS_BASE_STOCK
  // table, not by an item index.
  edtSettle = trade.Add("违约后担保品是否由质权人处置", Shown(new TbsSkinComboBox(p, "edtSettle")));
  edtSettle->Items.Add("否");
  edtSettle->Items.Add("是");
  edtSettle->SetStyle(csDropDown);
  dtFirstDate = date(trade, "dtFirstDate", "续做日期");
  dtMaturityDate = date(trade, "dtMaturityDate", "续做回购到期日");
  dtEndDate = date(trade, "dtEndDate", "续做到期结算日");
  DEAL_DATE = date(trade, "DEAL_DATE", "原成交日期");
  edtOrderNo = edit(trade, "edtOrderNo", "原成交编号");
  // Despite its name, this label marks the original deal number, not the pledgee.
  lbMortgageSign = mark(trade, edtOrderNo);
  addMemo = trade.Add("补充约定", Shown(new TbsSkinMemo(p, "addMemo")), true);
  // The underlying deal's number and date for the confirmation, out of sight.
  yCode = new TbsSkinEdit(p, "yCode");
  yDate = new TbsSkinDateEdit(p, "yDate");
  yCode->setVisible(false);
  yDate->setVisible(false);
  // Each call pairs a trader code field with the name field beside it, once for the counterparty
  // and once for the own side.
  ShowTraderNames(edtOppTrader, edtOppName);
  ShowTraderNames(edtTradeID, edtTradeName);
  for (TbsSkinEdit* e : {NAME, edtInvest, edtNAME, INVEST, edtProduct}) SFTrimHint(e);
}

// Tests the length first and then each character. "A123456789" passes, "A12345678" fails with nine
// characters, and "A12345678-" fails on its last one. The empty text fails on the length.
bool TSFMaturityConfirm::IsValidAccountCode(const AnsiString& account) {
  if (account.size() != 10) return false;
  // The ranges are spelled out so that the result does not depend on the locale, and bytes outside
  // ASCII, such as those of a Chinese character, fail.
  return std::all_of(account.begin(), account.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  });
}

// Stops at the first failing condition by raising its message. An empty account is tested ahead of
// the format, so that it gets its own message instead of the one about ten characters.
void TSFMaturityConfirm::Check() {
  const AnsiString account = Trim(ACCOUNTID->Text());
  if (account.empty()) throw AppException("证券账户为空！");
  if (!IsValidAccountCode(account)) throw AppException("证券账户应该为10位数字或者字母！");
  if (OwnUnit().empty()) throw AppException("交易单元号为空");
  if (Trim(edtMortgage->Text()).empty()) throw AppException("质权人名称为空");
}

// Fills the form from the attributes of the record's root; a missing attribute gives an empty
// text. The same record then goes to LoadPartiesAndBaskets, which comes last.
void TSFMaturityConfirm::LoadRecord(const AnsiString& record) {
  auto a = [&](const char* name) { return GetRootAttribute(record, name, ""); };
  // All four dates are converted before any field is written, so a conversion that raises would
  // leave the fields untouched.
  const QDate first = ContractDate(a("NHG_FIRSTDATE")), maturity = ContractDate(a("NHG_MATUREDATE")),
              end = ContractDate(a("NHG_ENDDATE")), deal = ContractDate(a("ODEAL_DATE"));
  ACCOUNTID->SetText(a("ACCOUNT"));
  NAME->SetText(a("NAME"));
  edtInvest->SetText(a("INVESTOR"));
  edtFirmID->SetText(a("SEAT"));
  edtDir->SetText(DirCaptionOf(a("DIR")));
  edtMortgage->SetText(a("MORTGAGE"));
  edtNAME->SetText(a("DSFNAME"));
  INVEST->SetText(a("DSFINVESTER"));
  edtProduct->SetText(a("PRODUCTOR"));
  edtLimit->SetText(a("LIMIT"));
  edtNRate->SetText(a("NRATE"));
  edtNHGTerm->SetText(a("NDATELIMIT"));
  edtNDealAmount->SetText(a("NHG_CHENGJIAO"));
  edtNInterest->SetText(a("NINTEREST"));
  edtMatureAmount->SetText(a("NMONEY"));
  edtSettleAmount->SetText(a("ALLVALUE"));
  // The record holds a code here, which is turned into its caption; a code without an entry falls
  // back to the empty text.
  edtSettle->SetText(BaseData().GetCaption("IS_BASE_STOCK", Trim(a("ZHGSETTLE")), ""));
  dtFirstDate->SetDate(first);
  dtMaturityDate->SetDate(maturity);
  dtEndDate->SetDate(end);
  DEAL_DATE->SetDate(deal);
  // The hidden pair repeats the original deal: yDate gets the same date as DEAL_DATE, and yCode
  // its number from OEXEC_NO.
  yDate->SetDate(deal);
  yCode->SetText(a("OEXEC_NO"));
  LoadPartiesAndBaskets(record);
}

// The three marks show only while the user is accepting, the mode in which the own side's data
// matter; on a rejection they disappear.
void TSFMaturityConfirm::ModeChanged() {
  for (TLabel* l : {lbAccountSign, lbFirmSign, lbMortgageSign}) l->setVisible(Accepting());
}
