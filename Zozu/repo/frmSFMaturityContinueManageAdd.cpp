/*
 * Builds, prefills, checks and encodes the rollover declaration of one contract. The constructor
 * lays out the controls and wires their events; Fill copies the contract into them and proposes a
 * one-day term. Later edits of the term or dates go through Terms, which works on the dates and
 * the day count, and a new day count, rate or amount leads to CalcInterest. The controls hold the
 * shared state, and Question and Message read their text without validating it, so Check has to
 * pass first.
 */
#include "frmSFMaturityContinueManageAdd.h"

#include <QGridLayout>

#include <cmath>

#include "BaseData.h"
#include "CloseRows.h"
#include "CommitFocus.h"
#include "EntryChecks.h"
#include "Exceptions.h"
#include "FloatFormat.h"
#include "HttpClient.h"
#include "HttpParameter.h"
#include "Messages.h"
#include "Numbers.h"
#include "SFShapes.h"
#include "ServletPaths.h"
#include "TextFields.h"
#include "TradeDeclearPledges.h"
#include "Validators.h"
#include "frmSFMaturityContinueManage.h"
#include "gbk.h"

using namespace Qt::StringLiterals;

namespace {

// Command 1177 goes to the quote path. openerKey takes the list window's own Key constant, so the
// two can't drift apart.
EntrySpec ContinueAddSpec() {
  EntrySpec s;
  s.caption = "三方回购到期续做申报新增";
  s.width = 620;
  s.height = 720;
  s.columns = 2;
  s.path = servlet::kQuote;
  s.command = 1177;
  s.success = "续做申报成功！";
  s.openerKey = TSFMaturityContinueManage::Key;
  return s;
}

const AnsiString kRate = "续做利率";

// Both the kNoDate marker and an invalid date become an empty string, so a date left unset goes
// out as an empty field instead of a false day.
AnsiString Ymd(const QDate& d) { return d == kNoDate || !d.isValid() ? AnsiString() : ToGbk(d.toString(u"yyyyMMdd"_s)); }

// Turns an amount into whole ten-thousandths, so that sums and comparisons work on integers
// without binary fraction noise: 54.79 becomes 547900.
long long TenThousandths(long double v) { return std::llrint(v * 10000.0L); }

}  // namespace

// The controls come first, since Terms and the event handlers use pointers to them; values that
// depend on a contract wait for Fill.
TSFMaturityContinueManageAdd::TSFMaturityContinueManageAdd(QWidget* owner)
    : TSFPostTradeEntry(ContinueAddSpec(), owner) {
  CommitLeavesField(this);
  QWidget* p = ImagePanel1;
  // The upper panel "新续做信息" holds the group "续做交易信息"; the lower one shows the contract.
  TSFSection upper(p, Body, "PanelNew", "新续做信息", 2);
  // Created without a parent layout because it belongs inside the upper panel; AddRow places it
  // there later, below the counterparty fields.
  TSFSection trade(p, nullptr, "GroupTrade", "续做交易信息", 2);
  TSFSection lower(p, Body, "PanelOld", "原申报信息", 2);
  auto shown = [&](TSFSection& s, const char* name, const char* label) {
    return s.Add(label, Shown(new TbsSkinEdit(p, name)));
  };
  auto money = [&](TSFSection& s, const char* name, const char* label) {
    return s.Add(label, Shown(new TbsSkinCurrencyEdit(p, name)));
  };
  auto date = [&](TSFSection& s, const char* name, const char* label, bool input = false) {
    auto* d = new TbsSkinDateEdit(p, name);
    return s.Add(label, input ? d : Shown(d));
  };
  auto input = [&](TSFSection& s, const char* name, const char* label, int bytes) {
    auto* e = s.Add(label, new TbsSkinEdit(p, name));
    e->SetMaxLength(bytes);
    return e;
  };
  edtCompany = shown(upper, "edtCompany", "债券交易参与人");
  edtTradeNo = shown(upper, "edtTradeNo", "交易员代码");
  edtTradeName = shown(upper, "edtTradeName", "交易员名称");
  edtAccountID = shown(upper, "edtAccountID", "三方回购专用账户");
  BNAME = shown(upper, "BNAME", "三方回购专用账户名称");
  edtFirmID = shown(upper, "edtFirmID", "专用账户交易单元");
  edtInvest = shown(upper, "edtInvest", "投资者名称");
  edtProduct = shown(upper, "edtProduct", "产品委托人");
  edtLimit = upper.Add("杠杆运作限制", Shown(new TbsSkinMemo(p, "edtLimit")));
  edtDir = shown(upper, "edtDir", "回购方向");
  upper.AddRow(Baskets->Group);
  edtNOppCompany = shown(upper, "edtNOppCompany", "对手方债券交易参与人");
  edtOppTrade = input(upper, "edtOppTrade", "对手方交易员代码*", 6);
  edtOppTradeName = shown(upper, "edtOppTradeName", "对手方交易员名称");
  edtOppAccount = shown(upper, "edtOppAccount", "对手方账户名称");
  edtNDeadline = input(trade, "edtNDeadline", "续做期限*(天)", 3);
  edtDealDate = date(trade, "edtDealDate", "续做日期");
  edtNMaturityDate = date(trade, "edtNMaturityDate", "续做回购到期日*", true);
  dtEndDate = date(trade, "dtEndDate", "续做到期结算日");
  edtNTakeDate = shown(trade, "edtNTakeDate", "续做实际占款天数(天)");
  edtNRate = input(trade, "edtNRate", "续做利率*(%)", 10);
  // Fifteen characters hold the longest amount that Check accepts: 12 digits, a point and 2
  // decimals.
  edtNFirstSettle = input(trade, "edtNFirstSettle", "续做金额*(元)", 15);
  edtNInterest = money(trade, "edtNInterest", "续做利息(元)");
  edtNMaturitySettle = money(trade, "edtNMaturitySettle", "续做到期结算金额(元)");
  cbType = trade.Add("到期续做类型", new TbsSkinComboBox(p, "cbType"));
  // The user can't change the type, which is fixed below; the combo box is still needed because
  // Message looks up the code from its caption.
  cbType->setVisible(false);
  cbType->setEnabled(false);
  upper.AddRow(trade.Group);
  addMemo = upper.Add("补充约定", new TbsSkinMemo(p, "addMemo"), true);
  addMemo->SetMaxLength(170);
  // Two lines of each memo: the new terms and the contract below keep the room they need at
  // the window's size.
  SFLinesHigh(edtLimit, 2);
  SFLinesHigh(addMemo, 2);
  for (QGridLayout* g : {upper.Grid(), trade.Grid(), lower.Grid()}) CloseRows(g);
  CloseRows(qobject_cast<QGridLayout*>(Baskets->Group->layout()), 0);
  // Shows the contract's rate, not an interest amount, hence the three decimals: 2.5 appears as
  // 2.500.
  edtReferenceInterest = money(lower, "edtReferenceInterest", "原回购利率(%)");
  edtReferenceInterest->SetDecimalPlaces(3);
  edtReferenceInterest->SetDisplayFormat(",0.000;-,0.000");
  TERM = shown(lower, "TERM", "原回购期限(天)");
  dtODealDate = date(lower, "dtODealDate", "原成交日期");
  edtBondAmount = money(lower, "edtBondAmount", "原回购金额(元)");
  edtBondAmount->SetDisplayFormat(",0;-,0");
  edtODealNo = shown(lower, "edtODealNo", "原成交编号");
  edtOEndDate = date(lower, "edtOEndDate", "原回购到期日");
  oldInterest = money(lower, "oldInterest", "原回购利息(元)");
  edtSettleAmount = money(lower, "edtSettleAmount", "担保价值合计(元)");
  edtSettleDate = date(lower, "edtSettleDate", "原到期结算日");
  edtMaturityAccount = money(lower, "edtMaturityAccount", "原到期结算金额(元)");
  edtSettle = lower.Add("违约后担保品是否由质权人处置", Shown(new TbsSkinComboBox(p, "edtSettle")));
  // The order of the items matters: Fill selects index 1 for "Y" and index 0 for anything else.
  edtSettle->Items.Add("否");
  edtSettle->Items.Add("是");
  TAKE_DATE = shown(lower, "TAKE_DATE", "原实际占款天数(天)");

  Terms = {this, edtDealDate, edtNDeadline, edtNMaturityDate, dtEndDate, edtNTakeDate};
  ShowTraderNames(edtTradeNo, edtTradeName);
  for (TbsSkinEdit* e : {BNAME, edtInvest, edtProduct, edtOppAccount}) SFTrimHint(e);
  Participants.FollowTrader(edtOppTrade, edtOppTradeName, edtNOppCompany);
  // Changes of the term, the maturity date or the settlement date go to Terms; a new day count,
  // rate or amount recalculates the interest. The maturity date, rate and amount wait until the
  // field is left, so a half-typed value raises no error message.
  edtNDeadline->OnChange = [this](QObject*) { Terms.TermChanged(); };
  edtNMaturityDate->OnExit = [this](QObject*) { Terms.TermFromMaturity(); };
  dtEndDate->OnChange = [this](QObject*) { Terms.TakeDays(); };
  edtNTakeDate->OnChange = [this](QObject*) { CalcInterest(); };
  edtNRate->OnExit = [this](QObject*) { CalcInterest(); };
  edtNFirstSettle->OnExit = [this](QObject*) { CalcInterest(); };
  for (TbsSkinDateEdit* d : {edtNMaturityDate, dtEndDate}) d->SetDate(kNoDate);

  BaseData().InitCtrl(cbType, "HG_CONTINUE_TYPE");
  // With fewer than two types in the dictionary nothing is selected, and Check then refuses the
  // declaration.
  cbType->SetItemIndex(cbType->count() > 1 ? 1 : -1);  // always the second type
  SFEntryDate();
  Participants.Load(this, *http);
}

void TSFMaturityContinueManageAdd::Fill() {
  execNo_ = Attr("EXEC_NO");
  dealDate_ = Attr("EXEC_DATE");
  const QDate deal = ContractDate(dealDate_), maturity = ContractDate(Attr("MATURITY_DATE")),
              today = ContractDate(ServerDate);
  TERM->SetText(Attr("HG_TERM"));
  TAKE_DATE->SetText(Attr("TAKE_DATE"));
  edtBondAmount->SetText(Attr("HG_CHENGJIAO"));
  addMemo->SetText(Attr("OLDMEMO"));
  edtOppAccount->SetText(OtherSide(*this, "NAME"));
  BNAME->SetText(OwnSide(*this, "NAME"));
  edtProduct->SetText(OwnSide(*this, "PRODUCTOR"));
  edtInvest->SetText(OwnSide(*this, "INVESTOR"));
  edtLimit->SetText(OwnSide(*this, "LIMIT"));
  edtSettleAmount->SetText(Attr("ALLVALUE"));
  edtSettle->SetItemIndex(Attr("ZHGSETTLE") == "Y" ? 1 : 0);
  LoadBaskets();
  edtTradeNo->SetText(Own("TRADER"));
  edtOppTrade->SetText(Counterparty("TRADER"));
  edtODealNo->SetText(execNo_);
  edtReferenceInterest->SetText(Attr("HG_RATE"));
  edtDir->SetText(DirCaption());
  edtFirmID->SetText(Own("FIRMID"));
  edtAccountID->SetText(Own("ACCOUNTID"));
  edtCompany->SetText(Own("COMPANY"));  // the own side's participant, whichever the direction
  edtOEndDate->SetDate(maturity);
  edtSettleDate->SetDate(maturity);
  dtODealDate->SetDate(deal);
  edtDealDate->SetDate(today);
  // Proposes the shortest rollover, from today to tomorrow with a term of 1. The settlement date
  // is set last because it is worked out from this maturity date.
  edtNMaturityDate->SetDate(today.addDays(1));
  edtNDeadline->SetText("1");
  edtNTakeDate->SetText("1");
  oldInterest->SetText(Attr("INTEREST"));
  edtMaturityAccount->SetText(Attr("SETTLE_AMOUNT"));
  Terms.SetEndDate(edtNMaturityDate->Date());
  edtOppTrade->setFocus();
}

// Both results are blanked while the rate, the amount or the day count is missing, so a partly
// filled form shows no figures.
void TSFMaturityContinueManageAdd::CalcInterest() {
  const AnsiString r = Trim(edtNRate->Text()), a = Trim(edtNFirstSettle->Text()), d = Trim(edtNTakeDate->Text());
  auto clear = [this] {
    edtNInterest->SetText("");
    edtNMaturitySettle->SetText("");
  };
  if (r.empty() || a.empty() || d.empty()) return clear();
  try {
    CheckRate(r, kRate, "");
    CheckFloat(a, "续做金额" + a + "不是正确的数值！");
    // The interest is rounded to two decimals first and the sum is made from that rounded text, so
    // the figures shown add up: 1000000 plus 54.79 gives 10000000000 + 547900 ten-thousandths,
    // shown as 1000054.79.
    const AnsiString shown = FormatFloat("0.00", RepoInterest(r, a, StrToInt(d)));
    edtNInterest->SetText(shown);
    const long long units = TenThousandths(StrToFloat(a)) + TenThousandths(StrToFloat(shown));
    edtNMaturitySettle->SetText(FormatFloat("0.00", static_cast<long double>(units) / 10000.0L));
  } catch (const std::exception& e) {
    // An old result must not stay beside inputs that failed. The error is shown here instead of
    // being passed on, because this runs from field events.
    clear();
    ShowException(e);
  }
}

// Throws at the first rule that fails. Required fields are tested for emptiness before they are
// parsed, and each text passes its format check before StrToInt or StrToFloat reads it.
void TSFMaturityContinueManageAdd::Check() {
  if (cbType->ItemIndex() < 0) throw AppException("请选择到期续作类型！");
  const AnsiString r = Trim(edtNRate->Text()), d = Trim(edtNTakeDate->Text()), a = Trim(edtNFirstSettle->Text()),
                   t = Trim(edtNDeadline->Text());
  if (r.empty()) throw AppException("请输入续做利率");
  if (d.empty()) throw AppException("续做实际占款天数为空");
  CheckTraderCode(edtOppTrade->Text(), {"请输入对手方交易员代码", "对手方交易员代码必须为6位",
                                        "对手方交易员代码第一位必须为大写字母", "对手方交易员代码后5位必须是数字"});
  if (a.empty()) throw AppException("续做金额不能为空");
  if (t.empty()) throw AppException("续做期限不能为空！");
  if (Trim(edtFirmID->Text()).empty()) throw AppException("专用账户交易单元不能为空！");
  const QDate maturity = edtNMaturityDate->Date();
  if (maturity != kNoDate && maturity <= edtDealDate->Date()) ShowInfoOwned(this, "续做回购到期日必须大于当前交易日！");
  CheckInteger(t, "续做期限" + t + "为非整数！");
  if (StrToInt(t) < 1 || StrToInt(t) > 365) throw AppException("续做期限天数为1到365");
  CheckRate(r, kRate, "续做利率可以为空但不能为0");
  CheckFloat(a, "续做金额" + a + "不是正确的数值！");
  const long double amount = StrToFloat(a);
  // Compared in ten-thousandths so that renewing the full amount passes: equal amounts give equal
  // integers.
  if (TenThousandths(amount) > TenThousandths(edtBondAmount->Value())) throw AppException("续做金额不能大于原成交金额！");
  if (amount <= 0) throw AppException("续做金额必须大于零！");
  CheckDigitRule(a, 12, 2, "续做金额最大支持12位整数和2位小数");
  if (const AnsiString i = Trim(edtNInterest->Text()); !i.empty()) {
    // An interest that was rounded to 0.00 stops here, so a very small amount or rate can't be
    // declared.
    if (edtNInterest->Value() <= 0) throw AppException("续做利息必须大于零！");
    CheckFloat(i, "续做利息" + i + "不是正确的数值！");
    CheckDigitRule(i, 9, 2, "续做利息最大支持9位整数和2位小数");
  }
  if (const AnsiString s = Trim(edtNMaturitySettle->Text()); !s.empty()) {
    if (edtNMaturitySettle->Value() <= 0) throw AppException("续做到期结算金额必须大于零！");
    CheckFloat(s, "续做到期结算金额" + s + "不是正确的数值！");
    // One digit more than the amount may have, since adding the interest can carry:
    // 999999999999.00 plus 1.00 has 13 digits before the point.
    CheckDigitRule(s, 13, 2, "续做到期结算金额最大支持13位整数和2位小数");
  }
  CheckInteger(d, d + "为非整数！");
  if (StrToInt(d) == 0) throw AppException("续做实际占款天数不能为0");
  if (d.size() > 3) throw AppException("续做实际占款天数最大支持3位整数");
}

// Asks for confirmation above 10 percent; a rate of exactly 10 returns the empty string. The rate
// must have passed Check, because StrToFloat is given the text as it stands.
AnsiString TSFMaturityContinueManageAdd::Question() {
  if (StrToFloat(Trim(edtNRate->Text())) > 10) return "回购利率大于10%, 您确定要申报吗？";
  return "";
}

AnsiString TSFMaturityContinueManageAdd::Message() {
  const AnsiString type = cbType->ItemIndex() < 0 ? AnsiString()
                                                  : BaseData().GetCodeOfCaption("HG_CONTINUE_TYPE", cbType->Text(), "");
  // The 22 fields are positional, so their order and the two empty ones at the end must be kept.
  // The basket count stands directly before the codes it counts.
  return JoinFields({CompactDate(dealDate_), execNo_, SideOfCaption(edtDir->Text()), Trim(edtNRate->Text()),
                     Trim(edtNDeadline->Text()), Trim(edtOppTrade->Text()), Trim(edtAccountID->Text()),
                     Trim(edtFirmID->Text()), Ymd(edtDealDate->Date()), Ymd(edtNMaturityDate->Date()),
                     Ymd(dtEndDate->Date()), Trim(edtNTakeDate->Text()), Trim(edtNFirstSettle->Text()),
                     Trim(edtNMaturitySettle->Text()), Trim(edtNInterest->Text()), Trim(oldInterest->Text()), type,
                     std::to_string(BasketCount()), BasketCodes(), OneLine(addMemo->Text()), "", ""});
}
