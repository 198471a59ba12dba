/*
 * Enters a rollover and keeps its figures consistent while the trader types. Fill copies the
 * selected contract and proposes a one-day term. Leaving the ratio works out the amount, leaving
 * the amount works out the ratio, and both then refresh interest and settlement, as do a new rate
 * or a new number of occupied days. These calculations report errors and blank their results
 * without stopping anything, so Check repeats the tests by throwing. Question may then ask for
 * confirmation, and Message joins the values for sending.
 */
#include "frmMaturityContinueManageAdd.h"

#include <cmath>

#include "BaseData.h"
#include "CommitFocus.h"
#include "EntryChecks.h"
#include "Exceptions.h"
#include "FloatFormat.h"
#include "HttpClient.h"
#include "HttpParameter.h"
#include "Messages.h"
#include "Numbers.h"
#include "PostTradeManage.h"
#include "RepoAmounts.h"
#include "ServletPaths.h"
#include "TextFields.h"
#include "TradeDeclearPledges.h"
#include "Validators.h"
#include "frmMaturityContinueManage.h"
#include "gbk.h"

using namespace Qt::StringLiterals;

namespace {

EntrySpec ContinueAddSpec() {
  EntrySpec s;
  s.caption = "新增协议回购到期续做申报";
  s.width = 512;
  s.height = 556;
  s.columns = 2;
  s.path = servlet::kQuote;
  s.command = 1147;
  s.success = "续做申报成功！";
  s.openerKey = TMaturityContinueManage::Key;
  return s;
}

// Eight digits without separators. An invalid QDate gives an empty string.
AnsiString Ymd(const QDate& d) { return ToGbk(d.toString(u"yyyyMMdd"_s)); }

// A value to whole 0.0001 units, halves to the even unit.
long long TenThousandths(long double v) { return std::llrint(v * 10000.0L); }

}  // namespace

TMaturityContinueManageAdd::TMaturityContinueManageAdd(QWidget* owner) : TRecordEntryForm(ContinueAddSpec(), owner) {
  // Ratio, amount and rate are worked through when their field is left. Committing therefore has
  // to leave the current field first, or a value just typed would go out beside results derived
  // from the old one.
  CommitLeavesField(this);
  QWidget* p = ImagePanel1;
  cbType = AddField("到期续做类型*", new TbsSkinComboBox(p, "cbType"));
  edtOppTrade = AddField("对手方交易员代码*", new TbsSkinEdit(p, "edtOppTrade"));
  edtOppTrade->SetMaxLength(6);
  edtOppTrade->SetCharCase(ecUpperCase);
  edtOppTradeName = AddField("对手方交易员名称", Shown(new TbsSkinEdit(p, "edtOppTradeName")));
  edtNOppCompany = AddField("对手方债券交易参与人", Shown(new TbsSkinEdit(p, "edtNOppCompany")));
  edtNOppCompany->SetMaxLength(10);
  edtCompany = AddField("债券交易参与人", Shown(new TbsSkinEdit(p, "edtCompany")));
  edtTradeNo = AddField("交易员代码", Shown(new TbsSkinEdit(p, "edtTradeNo")));
  edtTradeName = AddField("交易员名称", Shown(new TbsSkinEdit(p, "edtTradeName")));
  edtDealDate = AddField("成交日期", Shown(new TbsSkinDateEdit(p, "edtDealDate")));
  edtNMaturityDate = AddField("回购到期日*", new TbsSkinDateEdit(p, "edtNMaturityDate"));
  edtNDeadline = AddField("回购期限(天)*", new TbsSkinEdit(p, "edtNDeadline"));
  edtNDeadline->SetMaxLength(3);
  edtNDeadline->SetCharCase(ecUpperCase);
  dtEndDate = AddField("到期结算日", Shown(new TbsSkinDateEdit(p, "dtEndDate")));
  edtNTakeDate = AddField("实际占款天数(天)", Shown(new TbsSkinEdit(p, "edtNTakeDate")));
  edtNTakeDate->SetMaxLength(3);
  edtNConvertRatio = AddField("折算比例(%)*", new TbsSkinEdit(p, "edtNConvertRatio"));
  edtNConvertRatio->SetMaxLength(6);
  edtNConvertRatio->SetCharCase(ecUpperCase);
  edtNRate = AddField("回购利率(%)*", new TbsSkinEdit(p, "edtNRate"));
  edtNRate->SetMaxLength(10);
  edtNRate->SetCharCase(ecUpperCase);
  edtNFirstSettle = AddField("成交金额(元)*", new TbsSkinCurrencyEdit(p, "edtNFirstSettle"));
  edtNFirstSettle->SetMaxLength(20);
  edtNInterest = AddField("回购利息(元)", Shown(new TbsSkinCurrencyEdit(p, "edtNInterest")));
  edtNMaturitySettle = AddField("到期结算金额(元)", Shown(new TbsSkinCurrencyEdit(p, "edtNMaturitySettle")));
  NAME = AddField("账户名称*", new TbsSkinEdit(p, "NAME"));
  NAME->SetMaxLength(30);
  edtFirmID = AddField("交易单元号*", new TbsSkinEdit(p, "edtFirmID"));
  edtFirmID->SetMaxLength(5);
  edtFirmID->SetCharCase(ecUpperCase);
  addMemo = AddField("补充约定", new TbsSkinMemo(p, "addMemo"), true);
  addMemo->SetMaxLength(170);
  // The old contract.
  edtBondID = AddField("质押券代码", Shown(new TbsSkinEdit(p, "edtBondID")));
  edtBondName = AddField("质押券简称", Shown(new TbsSkinEdit(p, "edtBondName")));
  edtQty = AddField("质押券数量", Shown(new TbsSkinEdit(p, "edtQty")));
  edtBondAmount = AddField("质押券面值总额(元)", Shown(new TbsSkinCurrencyEdit(p, "edtBondAmount")));
  edtBondAmount->SetDisplayFormat(",0;-,0");
  edtReferenceInterest = AddField("利息参考值(元)", Shown(new TbsSkinCurrencyEdit(p, "edtReferenceInterest")));
  edtMaturityAccount = AddField("到期结算金额(元)", Shown(new TbsSkinCurrencyEdit(p, "edtMaturityAccount")));
  edtDir = AddField("回购方向", Shown(new TbsSkinEdit(p, "edtDir")));
  edtAccountID = AddField("证券账户", Shown(new TbsSkinEdit(p, "edtAccountID")));
  dtODealDate = AddField("原成交日期", Shown(new TbsSkinDateEdit(p, "dtODealDate")));
  edtODealNo = AddField("原成交编号", Shown(new TbsSkinEdit(p, "edtODealNo")));

  // Terms works on these date and day fields directly, so it must hold them before the handlers
  // below can call it.
  Terms = {this, edtDealDate, edtNDeadline, edtNMaturityDate, dtEndDate, edtNTakeDate};
  ShowTraderNames(edtTradeNo, edtTradeName);
  Participants.FollowTrader(edtOppTrade, edtOppTradeName, edtNOppCompany);
  edtNDeadline->OnChange = [this](QObject* s) { Guard(this, [&] { edtNDeadlineChange(s); }); };
  edtNMaturityDate->OnExit = [this](QObject* s) { Guard(this, [&] { edtNMaturityDateExit(s); }); };
  // The day fields form a chain: a new settlement date recounts the occupied days, and a changed
  // day count recalculates interest and settlement.
  dtEndDate->OnChange = [this](QObject*) { Guard(this, [this] { Terms.TakeDays(); }); };
  edtNTakeDate->OnChange = [this](QObject*) { Guard(this, [this] { CalcInterestAndSettlement(); }); };
  // Ratio and amount each rewrite the other. Both listen to OnExit rather than OnChange, so
  // setting one from code does not start the reverse calculation.
  edtNConvertRatio->OnExit = [this](QObject* s) { Guard(this, [&] { edtNConvertRatioExit(s); }); };
  edtNFirstSettle->OnExit = [this](QObject* s) { Guard(this, [&] { edtNFirstSettleExit(s); }); };
  edtNRate->OnExit = [this](QObject* s) { Guard(this, [&] { edtNRateExit(s); }); };

  BaseData().InitCtrl(cbType, "HG_CONTINUE_TYPE");
  cbType->SetSorted(true);
  // Picks the second entry in sorted order, so sorting comes first. One entry gives index 0, and
  // an empty list gives -1, which Check refuses.
  cbType->SetItemIndex(cbType->count() > 1 ? 1 : cbType->count() - 1);
  RepoTradingDate();
  Participants.Load(this, *http);
}

void TMaturityContinueManageAdd::Fill() {
  // Kept as received, apart from the display fields: both directions of the ratio calculation need
  // quantity_, and Message sends execNo_ and dealDate_.
  execNo_ = Attr("EXEC_NO");
  dealDate_ = Attr("EXEC_DATE");
  quantity_ = Attr("BOND_NUM");
  edtTradeNo->SetText(Own("TRADER"));
  edtCompany->SetText(Own("COMPANY"));
  edtNOppCompany->SetText(Counterparty("COMPANY"));
  edtOppTrade->SetText(Counterparty("TRADER"));
  edtODealNo->SetText(execNo_);
  edtQty->SetText(quantity_);
  edtBondAmount->SetText(Attr("BOND_AMOUNT"));
  edtBondName->SetText(Attr("BOND_NAME"));
  edtDir->SetText(BaseData().GetCaption("BOND_DIR_HG", Dir(), ""));
  edtBondID->SetText(Attr("BOND_ID"));
  edtFirmID->SetText(Own("FIRMID"));
  edtAccountID->SetText(Own("ACCOUNTID"));
  dtODealDate->SetDate(ContractDate(dealDate_));
  // The day comes from the server, not from the local clock.
  const QDate today = ContractDate(CurrentServerDate());
  edtDealDate->SetDate(today);
  edtNMaturityDate->SetDate(today.addDays(1));
  edtNDeadline->SetText("1");
  edtNTakeDate->SetText("1");
  edtReferenceInterest->SetText(Attr("INTEREST"));
  edtMaturityAccount->SetText(Attr("SETTLE_AMOUNT"));
  // Runs after the day count is set to 1, because the settlement date's change handler may replace
  // that count.
  Terms.SetEndDate(edtNMaturityDate->Date());
  // While the rate is still blank this only clears interest and settlement.
  CalcInterestAndSettlement();
  edtOppTrade->setFocus();
}

void TMaturityContinueManageAdd::edtNDeadlineChange(QObject*) { Terms.TermChanged(); }
void TMaturityContinueManageAdd::edtNMaturityDateExit(QObject*) { Terms.TermFromMaturity(); }
void TMaturityContinueManageAdd::edtNRateExit(QObject*) { CalcInterestAndSettlement(); }

void TMaturityContinueManageAdd::edtNConvertRatioExit(QObject*) {
  // The amount must be renewed first because interest is computed from it. If the ratio is
  // refused, the amount is blank, and the second call then clears interest and settlement without
  // another message.
  CalcAmountFromRatio();
  CalcInterestAndSettlement();
}

void TMaturityContinueManageAdd::edtNFirstSettleExit(QObject*) {
  CalcRatioFromAmount();
  CalcInterestAndSettlement();
}

// Face value of the whole pledge, from the contract quantity and two fields of the listed
// security. A missing unit counts as 0 instead of failing in StrToFloat. The total is read back
// from FaceTotalText's text, so the calculations use the same rounding as that text.
long double TMaturityContinueManageAdd::FaceTotal() const {
  const AnsiString code = Trim(edtBondID->Text()), unit = ListedSecurityField(code, 8);
  const long double f = unit.empty() ? 0 : StrToFloat(unit);
  return StrToFloat(FaceTotalText(StrToFloat(quantity_), f, ListedSecurityField(code, 3)));
}

void TMaturityContinueManageAdd::CalcAmountFromRatio() {
  const AnsiString c = Trim(edtNConvertRatio->Text());
  // Nothing to derive from is no error: the amount is blanked without a message.
  if (c.empty() || quantity_.empty()) {
    edtNFirstSettle->SetText("");
    return;
  }
  try {
    CheckFloat(c, "折算比例不正确");
    const long double ratio = StrToFloat(c);
    if (ratio <= 0) throw AppException("折算比例不正确");
    if (ratio > 100) throw AppException("折算比例不允许大于100%");
    (void)StrToInt(quantity_);  // a quantity that is no integer fails here
    // Rounded to four decimals first, then shown with two. A ratio of 97.25 on a face total of
    // 123000 gives 119617.5, that is 1196175000 units, shown as 119617.50.
    const long double amount = static_cast<long double>(TenThousandths(ratio * FaceTotal() * 0.01L)) / 10000.0L;
    edtNFirstSettle->SetText(FormatFloat("0.00", amount));
  } catch (const std::exception& e) {
    edtNFirstSettle->SetText("");
    ShowException(e);
  }
}

void TMaturityContinueManageAdd::CalcRatioFromAmount() {
  const AnsiString a = Trim(edtNFirstSettle->Text());
  if (a.empty() || quantity_.empty()) {
    edtNConvertRatio->SetText("");
    return;
  }
  try {
    const long double face = FaceTotal();
    // A ratio to a zero face total has no value, so this stops before the division and leaves the
    // ratio blank.
    if (face == 0) throw AppException("质押券面值总额可以为空但不能为0");
    edtNConvertRatio->SetText(RatioFromAmountText(StrToFloat(a), face));
  } catch (const std::exception& e) {
    edtNConvertRatio->SetText("");
    ShowException(e);
  }
}

void TMaturityContinueManageAdd::CalcInterestAndSettlement() {
  const AnsiString r = Trim(edtNRate->Text()), a = Trim(edtNFirstSettle->Text()), d = Trim(edtNTakeDate->Text());
  // All three inputs are needed; as long as one is missing the results stay blank and the trader
  // sees no error.
  if (r.empty() || a.empty() || d.empty()) {
    edtNInterest->SetText("");
    edtNMaturitySettle->SetText("");
    return;
  }
  try {
    CheckFloat(r, "回购利率不正确");
    const long double rate = StrToFloat(r);
    if (rate <= 0) throw AppException("回购利率不正确, 不能小于0");
    if (rate > 100) throw AppException("回购利率不允许大于100%");
    CheckDigitRule(r, 3, 3, "回购利率最大支持3位整数和3位小数");
    const long double amount = static_cast<double>(StrToFloat(a));
    // Simple interest on a 365-day year, whatever the calendar year. Rate 3.65, amount 1000000 and
    // 7 days give 0.0365 * 1000000 * 7 / 365 = 700.00. The casts to double narrow the rate and the
    // product on purpose of the result; removing them may turn a half cent the other way.
    const double interest = static_cast<double>(static_cast<long double>(static_cast<double>(rate)) * 0.01L * amount *
                                                StrToInt(d) * (1.0L / 365));
    const AnsiString shown = FormatFloat("0.00", interest);
    edtNInterest->SetText(shown);
    // Adds the interest as shown, already rounded to cents, so the displayed amount and interest
    // add up to the displayed settlement. In the example, 10000000000 + 7000000 units give
    // 1000700.00.
    const long long units = TenThousandths(amount) + TenThousandths(StrToFloat(shown));
    edtNMaturitySettle->SetText(FormatFloat("0.00", static_cast<long double>(units) / 10000.0L));
  } catch (const std::exception& e) {
    edtNInterest->SetText("");
    edtNMaturitySettle->SetText("");
    ShowException(e);
  }
}

// Throws at the first failure, so the order decides which message appears: mostly missing entries
// first, then formats and ranges.
void TMaturityContinueManageAdd::Check() {
  const AnsiString name = Trim(NAME->Text());
  if (name.empty()) throw AppException("请输入账户名称");
  // The limit counts GBK bytes, not characters: a Chinese character takes two, so fifteen of them
  // fill it.
  CheckGbkBytes(name, 30, "账户名称最大支持30位");
  if (cbType->ItemIndex() < 0) throw AppException("请选择到期续作类型！");
  const AnsiString c = Trim(edtNConvertRatio->Text()), r = Trim(edtNRate->Text()), d = Trim(edtNTakeDate->Text()),
                   t = Trim(edtNDeadline->Text());
  if (c.empty()) throw AppException("请输入折算比例");
  if (r.empty()) throw AppException("请输入回购利率");
  if (d.empty()) throw AppException("回购实际占款天数为空");
  CheckTraderCode(edtOppTrade->Text(), {"请输入对手方交易员代码", "对手方交易员代码必须为6位",
                                        "对手方交易员代码第一位必须为大写字母", "对手方交易员代码后5位必须是数字"});
  if (t.empty()) throw AppException("回购期限不能为空！");
  if (Trim(edtFirmID->Text()).empty()) throw AppException("交易单元号不能为空！");
  if (edtNMaturityDate->Date() != kNoDate && edtNMaturityDate->Date() <= edtDealDate->Date())
    ShowInfoOwned(this, "回购到期日必须大于当前交易日！");  // informs only
  CheckIntegerRange(t, 1, 365, "回购期限" + t + "为非整数！", "回购期限天数为1到365");
  CheckFloat(r, "回购利率不正确");
  const long double rate = StrToFloat(r);
  // Zero is tested apart from negative values only to give its own message; both are refused,
  // while exactly 100 passes.
  if (rate == 0) throw AppException("回购利率可以为空但不能为0");
  if (rate > 100) throw AppException("回购利率不允许大于100%");
  if (rate < 0) throw AppException("回购利率不正确,不能小于0");
  CheckDigitRule(r, 3, 3, "回购利率最大支持3位整数和3位小数");
  CheckFloat(c, "折算比例不正确");
  const long double ratio = StrToFloat(c);
  if (ratio == 0) throw AppException("折算比例可以为空但不能为0");
  if (ratio < 0) throw AppException("折算比例不正确");
  if (ratio > 100) throw AppException("折算比例不允许大于100%");
  // The ratio allows two decimals where the rate allows three: 97.25 passes, 97.255 does not. The
  // longest valid entry, 100.00, just fits the field's six characters.
  CheckDigitRule(c, 3, 2, "折算比例最大支持3位整数和2位小数");
  struct Amount {
    TbsSkinCurrencyEdit* edit;
    const char* name;
    int digits;
  };
  // Digits are limits before the decimal point, so interest may reach 999999999.99 and the two
  // amounts 9999999999999.99. A blank field is skipped, but a value present must be above zero.
  for (const Amount& m : {Amount{edtNFirstSettle, "成交金额", 13}, Amount{edtNInterest, "回购利息", 9},
                          Amount{edtNMaturitySettle, "到期结算金额", 13}}) {
    const AnsiString v = Trim(m.edit->Text());
    if (v.empty()) continue;
    const AnsiString what = m.name;
    if (StrToFloat(v) <= 0) throw AppException(what + "必须大于零！");
    CheckFloat(v, what + v + "不是正确的数值！");
    CheckDigitRule(v, m.digits, 2, what + "最大支持" + std::to_string(m.digits) + "位整数和2位小数");
  }
  CheckInteger(d, d + "为非整数！");
  if (StrToInt(d) == 0) throw AppException("实际占款天数可以为空但不能为0");
  if (d.size() > 3) throw AppException("实际占款天数为空或最大支持3位整数");
}

AnsiString TMaturityContinueManageAdd::Question() {
  // Only a rate above 10 asks: 10 passes in silence, 10.001 does not. Text that is no number
  // counts as 0 here.
  if (static_cast<float>(StrToFloatDef(Trim(edtNRate->Text()), 0)) > 10) return "回购利率大于10%, 您确定要申报吗？";
  return "";
}

AnsiString TMaturityContinueManageAdd::Message() {
  // Values go without names, so their order carries the meaning, and the two empty entries hold
  // their places around the account name. Side and rollover type are turned from the shown
  // captions back into codes, and the memo is reduced to one line. Changing a caption's wording
  // must therefore keep it convertible.
  return JoinFields({Trim(edtBondID->Text()),
                     CompactDate(dealDate_),
                     execNo_,
                     SideOfCaption(edtDir->Text()),
                     Trim(edtNRate->Text()),
                     Trim(edtNDeadline->Text()),
                     Trim(edtOppTrade->Text()),
                     Trim(edtAccountID->Text()),
                     Trim(edtFirmID->Text()),
                     Ymd(edtDealDate->Date()),
                     Ymd(edtNMaturityDate->Date()),
                     Ymd(dtEndDate->Date()),
                     Trim(edtNTakeDate->Text()),
                     Trim(edtNFirstSettle->Text()),
                     Trim(edtNMaturitySettle->Text()),
                     Trim(edtNInterest->Text()),
                     Trim(edtReferenceInterest->Text()),
                     Trim(edtNConvertRatio->Text()),
                     BaseData().GetCodeOfCaption("HG_CONTINUE_TYPE", cbType->Text(), ""),
                     OneLine(addMemo->Text()),
                     "",
                     Trim(NAME->Text()),
                     ""});
}
