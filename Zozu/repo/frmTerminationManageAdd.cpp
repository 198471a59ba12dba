/*
 * Builds and sends the early-termination declaration of one agreement repo contract. The rate and
 * the settlement amount determine each other: leaving the rate calculates interest and amount,
 * leaving the amount calculates rate and interest. Both directions need the days that CalcDays
 * derives from the deal and termination dates, so Fill sets the dates first. Check tests the final
 * entries, Question asks about a high rate, and Message joins the values in a fixed order.
 */
#include "frmTerminationManageAdd.h"

#include "BaseData.h"
#include "CommitFocus.h"
#include "EntryChecks.h"
#include "Exceptions.h"
#include "FloatFormat.h"
#include "Messages.h"
#include "Numbers.h"
#include "PostTradeManage.h"
#include "ServletPaths.h"
#include "TextFields.h"
#include "Validators.h"
#include "frmTerminationManage.h"
#include "gbk.h"

using namespace Qt::StringLiterals;

namespace {

EntrySpec TerminationAddSpec() {
  EntrySpec s;
  s.caption = "协议回购提前终止申报";
  s.width = 490;
  s.height = 402;
  s.columns = 2;
  s.path = servlet::kQuote;
  s.command = 1159;
  s.success = "提前终止申报成功！";
  s.openerKey = TTerminationManage::Key;
  return s;
}

// Shared by the two methods that start from the settlement amount, as both refuse one that does
// not exceed the deal amount.
const AnsiString kAmountTooSmall = "实际结算金额必须大于成交金额, 请重新输入！";

}  // namespace

TTerminationManageAdd::TTerminationManageAdd(QWidget* owner) : TRecordEntryForm(TerminationAddSpec(), owner) {
  CommitLeavesField(this);
  QWidget* p = ImagePanel1;
  edtOppTrade = AddField("对手方交易员代码*", new TbsSkinEdit(p, "edtOppTrade"));
  edtOppTrade->SetMaxLength(6);
  edtOppTrade->SetCharCase(ecUpperCase);
  edtOppTradeName = AddField("对手方交易员名称", Shown(new TbsSkinEdit(p, "edtOppTradeName")));
  edtPurchaseRate = AddField("实际回购利率(%)*", new TbsSkinEdit(p, "edtPurchaseRate"));
  edtPurchaseRate->SetMaxLength(10);
  edtActualSettleAmount = AddField("实际结算金额(元)*", new TbsSkinCurrencyEdit(p, "edtActualSettleAmount"));
  edtActualSettleAmount->SetMaxLength(20);
  edtInterest = AddField("实际回购利息(元)", Shown(new TbsSkinCurrencyEdit(p, "edtInterest")));
  edtFirstAmount = AddField("成交金额(元)", Shown(new TbsSkinCurrencyEdit(p, "edtFirstAmount")));
  // The term and the days after the termination, whose labels are the longest, share one label
  // column, so that the window's width holds both columns.
  edtAdvanceStopDate = AddField("提前终止日期", Shown(new TbsSkinDateEdit(p, "edtAdvanceStopDate")));
  edtAdvanceDeadline = AddField("提前终止后回购期限(天)", Shown(new TbsSkinEdit(p, "edtAdvanceDeadline")));
  edtMatureAmount = AddField("到期结算金额(元)", Shown(new TbsSkinCurrencyEdit(p, "edtMatureAmount")));
  edtAdvanceTakeDay = AddField("提前终止后实际占款天数(天)", Shown(new TbsSkinEdit(p, "edtAdvanceTakeDay")));
  edtAdvanceTakeDay->SetReadOnly(true);
  edtDir = AddField("回购方向", Shown(new TbsSkinEdit(p, "edtDir")));
  edtBondID = AddField("质押券代码", Shown(new TbsSkinEdit(p, "edtBondID")));
  edtODealDate = AddField("原成交日期", Shown(new TbsSkinDateEdit(p, "edtODealDate")));
  edtOEndDate = AddField("原回购到期日", Shown(new TbsSkinDateEdit(p, "edtOEndDate")));
  edtODealNum = AddField("原成交编号", Shown(new TbsSkinEdit(p, "edtODealNum")));
  edtAccountID = AddField("证券账户", Shown(new TbsSkinEdit(p, "edtAccountID")));
  // Filled from the contract but left open to change, so Check must test it for a blank.
  edtFirmID = AddField("交易单元号*", new TbsSkinEdit(p, "edtFirmID"));
  edtFirmID->SetMaxLength(5);
  edtFirmID->SetCharCase(ecUpperCase);
  addMemo = AddField("补充条款", new TbsSkinMemo(p, "addMemo"), true);
  addMemo->SetMaxLength(170);
  ShowTraderNames(edtOppTrade, edtOppTradeName);
  // Each of the two linked fields recalculates the other when it is left, not while it is typed
  // in, so a half-entered number is not calculated with.
  edtPurchaseRate->OnExit = [this](QObject* s) { Guard(this, [&] { edtPurchaseRateExit(s); }); };
  edtActualSettleAmount->OnExit = [this](QObject* s) { Guard(this, [&] { edtActualSettleAmountExit(s); }); };
  edtAdvanceStopDate->OnChange = [this](QObject*) { CalcDays(); };
  CurrentServerDate();
}

// Copies the contract into the fields and leaves the rate, settlement amount and interest for the
// user's entry. The raw deal date is kept for Message.
void TTerminationManageAdd::Fill() {
  dealDate_ = Attr("EXEC_DATE");
  maturityDate_ = Attr("MATURITY_DATE");
  edtODealNum->SetText(Attr("EXEC_NO"));
  // The direction is shown as its caption; Message translates it back with SideOfCaption.
  edtDir->SetText(BaseData().GetCaption("BOND_DIR_HG", Dir(), ""));
  edtBondID->SetText(Attr("BOND_ID", true));
  edtMatureAmount->SetText(Attr("SETTLE_AMOUNT"));
  // Must precede the termination date, whose change handler counts the days from this one.
  edtODealDate->SetDate(ContractDate(dealDate_));
  edtOEndDate->SetDate(ContractDate(maturityDate_));
  edtAdvanceStopDate->SetDate(ContractDate(CurrentServerDate()));
  edtFirmID->SetText(Own("FIRMID"));
  edtFirstAmount->SetText(Attr("HG_CHENGJIAO", true));
  edtAccountID->SetText(Own("ACCOUNTID"));
  edtOppTrade->SetText(Counterparty("TRADER"));
  CalcDays();
  edtOppTrade->setFocus();
}

// Both day fields get the same count: a deal on the 3rd ended on the 10th of the same month gives
// 7. A termination on or before the deal date leaves them blank, so a count that is present is at
// least 1 and can be divided by.
void TTerminationManageAdd::CalcDays() {
  try {
    const QDate stop = edtAdvanceStopDate->Date(), deal = edtODealDate->Date();
    const AnsiString days = stop > deal ? std::to_string(deal.daysTo(stop)) : AnsiString();
    edtAdvanceDeadline->SetText(days);
    edtAdvanceTakeDay->SetText(days);
  } catch (const std::exception& e) {
    edtAdvanceDeadline->SetText("");
    edtAdvanceTakeDay->SetText("");
    ShowException(e);
  }
}

void TTerminationManageAdd::edtPurchaseRateExit(QObject*) { CalcFromRate(); }

void TTerminationManageAdd::edtActualSettleAmountExit(QObject*) {
  // The rate comes first on purpose. If the amount is too small, this call reports it and blanks
  // the field; the next call then finds no amount and clears the interest without showing the same
  // message again.
  CalcRateFromAmount();
  CalcInterestFromAmount();
}

// Works out simple interest on a 365-day year and adds it to the deal amount. A rate of 3.65 on
// 1000000 for 10 days gives 0.0365 * 1000000 * 10 / 365 = 1000.00, so the settlement is
// 1001000.00. A blank input clears both results silently; a bad one also shows the reason.
void TTerminationManageAdd::CalcFromRate() {
  const AnsiString r = Trim(edtPurchaseRate->Text()), a = Trim(edtFirstAmount->Text()),
                   d = Trim(edtAdvanceTakeDay->Text());
  auto clear = [this] {
    edtInterest->SetText("");
    edtActualSettleAmount->SetText("");
  };
  if (r.empty() || a.empty() || d.empty()) {
    clear();
    return;
  }
  try {
    CheckFloat(r, "实际回购利率不正确");
    const long double rate = StrToFloat(r);
    // The range is above 0 up to and including 100, and the digit rule then allows three decimals:
    // 3.125 passes, 3.1255 does not.
    if (rate <= 0) throw AppException("实际回购利率不正确, 不能小于0");
    if (rate > 100) throw AppException("实际回购利率不允许大于100%");
    CheckDigitRule(r, 3, 3, "实际回购利率最大支持3位整数和3位小数");
    CheckInteger(d, "实际占款天数" + d + "不是正确的数值！");
    const long double amount = static_cast<double>(StrToFloat(a));
    const long double interest = static_cast<long double>(static_cast<double>(rate)) * 0.01L * amount *
                                 StrToInt(d) * (1.0L / 365);
    const double rounded = static_cast<double>(interest);
    edtInterest->SetText(FormatFloat("0.00", rounded));
    // The interest here is still unrounded, despite the variable's name; cents are rounded only by
    // the formatting, once for each field.
    edtActualSettleAmount->SetText(FormatFloat("0.00", static_cast<double>(amount) + rounded));
  } catch (const std::exception& e) {
    clear();
    ShowException(e);
  }
}

// The reverse of CalcFromRate. A settlement of 1001000 on 1000000 after 10 days gives 1000 * 365 /
// (1000000 * 10) = 0.0365, shown as 3.65. When an input is missing the rate is blanked, as none
// can be derived.
void TTerminationManageAdd::CalcRateFromAmount() {
  const AnsiString d = Trim(edtAdvanceTakeDay->Text()), a = Trim(edtFirstAmount->Text()),
                   s = Trim(edtActualSettleAmount->Text());
  if (d.empty() || a.empty() || s.empty()) {
    edtPurchaseRate->SetText("");
    return;
  }
  try {
    const double settle = static_cast<double>(StrToFloat(s)), amount = static_cast<double>(StrToFloat(a));
    const int days = StrToInt(d);
    // Strictly greater: an equal amount would mean no interest and a rate of zero, which Check
    // refuses.
    if (settle > amount) {
      const double gain = (settle - amount) * 365, base = amount * days;
      // Five decimals of the fraction are three of the percentage, the precision the digit rule in
      // Check accepts.
      double r = static_cast<double>(StrToFloat(FormatFloat("0.00000", gain / base)));
      // A gain of 1 on 1000000 over 100 days is 0.00000365, which rounds to 0.00000 and is raised
      // to 0.00001, or 0.001 percent. The comparison is a narrow band because the value is a
      // double.
      if (r > -0.000001 && r < 0.000001) r += 0.00001;  // rounded to zero: the least rate
      edtPurchaseRate->SetText(FloatToStr(r * 100));
    } else {
      ShowInfoOwned(this, kAmountTooSmall);
      edtActualSettleAmount->SetText("");
      edtPurchaseRate->SetText("");  // no rate derives from it
    }
  } catch (const std::exception& e) {
    edtPurchaseRate->SetText("");
    ShowException(e);
  }
}

// Takes the interest as the plain difference, 1001000 less 1000000 giving 1000.00, so it agrees
// with the entered amount to the cent and not with the rounded rate.
void TTerminationManageAdd::CalcInterestFromAmount() {
  const AnsiString a = Trim(edtFirstAmount->Text()), s = Trim(edtActualSettleAmount->Text());
  if (a.empty() || s.empty()) {
    edtInterest->SetText("");
    return;
  }
  try {
    const double settle = static_cast<double>(StrToFloat(s)), amount = static_cast<double>(StrToFloat(a));
    // The size is tested again because CalcRateFromAmount returns before its own test when the
    // days are blank.
    if (settle > amount) {
      edtInterest->SetText(FormatFloat("0.00", settle - amount));
    } else {
      ShowInfoOwned(this, kAmountTooSmall);
      edtActualSettleAmount->SetText("");
    }
  } catch (const std::exception& e) {
    edtInterest->SetText("");
    ShowException(e);
  }
}

// Throws at the first rule that fails. Blanks are tested before numbers, so a missing entry gets
// its own text instead of a conversion error. The settlement amount is required here, whereas the
// tri-party form lets it stay blank.
void TTerminationManageAdd::Check() {
  CheckTraderCode(edtOppTrade->Text(), {"请输入对手方交易员"});
  const AnsiString r = Trim(edtPurchaseRate->Text()), s = Trim(edtActualSettleAmount->Text());
  if (r.empty()) throw AppException("请输入实际回购利率");
  if (s.empty()) throw AppException("请输入实际结算金额");
  if (Trim(edtFirmID->Text()).empty()) throw AppException("交易单元号不能为空！");
  CheckFloat(r, "实际回购利率不正确");
  const long double rate = StrToFloat(r);
  if (rate == 0) throw AppException("实际回购利率可以为空但不能为0");
  if (rate > 100) throw AppException("实际回购利率不允许大于100%");
  if (rate < 0) throw AppException("实际回购利率不正确,不能小于0");
  CheckDigitRule(r, 3, 3, "实际回购利率最大支持3位整数和3位小数");
  if (edtActualSettleAmount->Value() <= 0) throw AppException("实际结算金额必须大于零！");
  CheckFloat(s, "实际结算金额" + s + "不是正确的数值！");
  // One whole digit more than the tri-party form allows: 1234567890123.45 still fits.
  CheckDigitRule(s, 13, 2, "实际结算金额最大支持13位整数和2位小数");
}

// Asks only above 10; exactly 10 goes through. Check must have accepted the rate before, as a
// blank cannot be converted.
AnsiString TTerminationManageAdd::Question() {
  if (static_cast<float>(StrToFloat(Trim(edtPurchaseRate->Text()))) > 10) return "实际回购利率大于10%, 您确定要申报吗？";
  return "";
}

// The order is fixed and blank values keep their places. The bond code leads, where the tri-party
// message starts with the deal date and carries baskets instead. The termination date goes out as
// eight digits, year first, and the memo is brought to one line.
AnsiString TTerminationManageAdd::Message() {
  const AnsiString memo = OneLine(addMemo->Text());
  return JoinFields({Trim(edtBondID->Text()),
                               CompactDate(dealDate_),
                               Trim(edtODealNum->Text()),
                               Trim(edtActualSettleAmount->Text()),
                               Trim(edtOppTrade->Text()),
                               SideOfCaption(edtDir->Text()),
                               Trim(edtAccountID->Text()),
                               Trim(edtFirmID->Text()),
                               memo,
                               ToGbk(edtAdvanceStopDate->Date().toString(u"yyyyMMdd"_s)),
                               Trim(edtAdvanceDeadline->Text()),
                               Trim(edtAdvanceTakeDay->Text()),
                               Trim(edtPurchaseRate->Text()),
                               Trim(edtInterest->Text()),
                               "",
                               ""});
}
