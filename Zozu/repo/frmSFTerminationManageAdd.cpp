/*
 * Builds and sends the early-termination declaration of one tri-party contract. Fill loads the
 * contract and takes the server's date as the termination date, from which CalcTermDays derives
 * the days. Leaving the rate field runs CalcInterest, which needs those days to work out the
 * interest and settlement amount. Check then tests the entries, Question asks about a high rate,
 * and Message joins everything into a positional request.
 */
#include "frmSFTerminationManageAdd.h"

#include "CommitFocus.h"
#include "EntryChecks.h"
#include "Exceptions.h"
#include "FloatFormat.h"
#include "HttpParameter.h"
#include "Messages.h"
#include "Numbers.h"
#include "ServletPaths.h"
#include "TextFields.h"
#include "Validators.h"
#include "frmSFTerminationManage.h"
#include "gbk.h"

using namespace Qt::StringLiterals;

namespace {

EntrySpec TerminationAddSpec() {
  EntrySpec s;
  s.caption = "三方回购提前终止申报新增";
  s.width = 560;
  s.height = 560;
  s.columns = 2;
  s.path = servlet::kQuote;
  s.command = 1185;
  s.success = "提前终止申报成功！";
  s.openerKey = TSFTerminationManage::Key;
  return s;
}

// Names the rate for CheckRate, so the check on leaving the field and the one in Check speak of it
// alike.
const AnsiString kRate = "提前终止回购利率";

}  // namespace

TSFTerminationManageAdd::TSFTerminationManageAdd(QWidget* owner) : TSFPostTradeEntry(TerminationAddSpec(), owner) {
  CommitLeavesField(this);
  QWidget* p = ImagePanel1;
  edtBCompanyName = AddField("债券交易参与人", Shown(new TbsSkinEdit(p, "edtBCompanyName")));
  edtBTraderID = AddField("交易员代码", Shown(new TbsSkinEdit(p, "edtBTraderID")));
  edtBTraderName = AddField("交易员名称", Shown(new TbsSkinEdit(p, "edtBTraderName")));
  edtAccountID = AddField("三方回购专用账户", Shown(new TbsSkinEdit(p, "edtAccountID")));
  NAME = AddField("三方回购专用账户名称", Shown(new TbsSkinEdit(p, "NAME")));
  edtFirmID = AddField("专用账户交易单元", Shown(new TbsSkinEdit(p, "edtFirmID")));
  edtSCompanyName = AddField("对手方债券交易参与人", Shown(new TbsSkinEdit(p, "edtSCompanyName")));
  edtOppTrade = AddField("对手方交易员代码*", new TbsSkinEdit(p, "edtOppTrade"));
  edtOppTrade->SetMaxLength(6);
  edtOppTrade->SetCharCase(ecUpperCase);
  edtOppTradeName = AddField("对手方交易员名称", Shown(new TbsSkinEdit(p, "edtOppTradeName")));
  edtPurchaseRate = AddField("提前终止回购利率*(%)", new TbsSkinEdit(p, "edtPurchaseRate"));
  edtPurchaseRate->SetMaxLength(10);
  edtPurchaseRate->SetCharCase(ecUpperCase);
  edtFirstAmount = AddField("回购金额(元)", Shown(new TbsSkinCurrencyEdit(p, "edtFirstAmount")));
  edtInterest = AddField("提前终止回购利息(元)", Shown(new TbsSkinCurrencyEdit(p, "edtInterest")));
  edtMatureAmount = AddField("到期结算金额(元)", Shown(new TbsSkinCurrencyEdit(p, "edtMatureAmount")));
  edtActualSettleAmount = AddField("提前终止结算金额*(元)", Shown(new TbsSkinCurrencyEdit(p, "edtActualSettleAmount")));
  edtAdvanceDeadline = AddField("提前终止后回购期限(天)", Shown(new TbsSkinEdit(p, "edtAdvanceDeadline")));
  edtODealNum = AddField("原成交编号", Shown(new TbsSkinEdit(p, "edtODealNum")));
  edtODealDate = AddField("原成交日期", Shown(new TbsSkinDateEdit(p, "edtODealDate")));
  edtOEndDate = AddField("原回购到期日", Shown(new TbsSkinDateEdit(p, "edtOEndDate")));
  edtAdvanceStopDate = AddField("提前终止日期", Shown(new TbsSkinDateEdit(p, "edtAdvanceStopDate")));
  edtAdvanceTakeDay = AddField("终止后实际占款天数(天)", Shown(new TbsSkinEdit(p, "edtAdvanceTakeDay")));
  edtDir = AddField("回购方向", new TbsSkinEdit(p, "edtDir"));
  addMemo = AddField("补充约定", new TbsSkinMemo(p, "addMemo"), true);
  // Hidden, not left out: Message still takes the side from the direction's caption and the memo
  // text from these two.
  edtDir->setVisible(false);
  addMemo->setVisible(false);
  ShowTraderNames(edtOppTrade, edtOppTradeName);
  ShowTraderNames(edtBTraderID, edtBTraderName);
  // The interest and settlement amount are worked out only on this exit, so the focus has to leave
  // the rate before a commit; otherwise the message would carry amounts of an earlier rate.
  edtPurchaseRate->OnExit = [this](QObject* s) { edtPurchaseRateExit(s); };
  edtAdvanceStopDate->OnChange = [this](QObject*) { CalcTermDays(); };
  SFTrimHint(NAME);
  SFEntryDate();
}

// Copies the contract into the fields and works out the days. The interest and settlement amount
// stay for the user's rate, since the contract's own rate is not taken over.
void TSFTerminationManageAdd::Fill() {
  dealDate_ = Attr("EXEC_DATE");
  const QDate deal = ContractDate(dealDate_), maturity = ContractDate(Attr("MATURITY_DATE")),
              today = ContractDate(ServerDate);
  NAME->SetText(OwnSide(*this, "NAME"));
  edtSCompanyName->SetText(OtherSide(*this, "COMPANY"));
  edtBCompanyName->SetText(OwnSide(*this, "COMPANY"));
  edtBTraderID->SetText(OwnSide(*this, "TRADER"));
  LoadBaskets();
  edtODealNum->SetText(Attr("EXEC_NO"));
  edtDir->SetText(DirCaption());
  edtMatureAmount->SetText(Attr("SETTLE_AMOUNT"));
  // The deal date goes in before the termination date, whose change handler subtracts it.
  edtODealDate->SetDate(deal);
  edtOEndDate->SetDate(maturity);
  edtAdvanceStopDate->SetDate(today);
  edtFirmID->SetText(Own("FIRMID"));
  edtFirstAmount->SetText(Attr("HG_CHENGJIAO", true));
  edtAccountID->SetText(Own("ACCOUNTID"));
  edtOppTrade->SetText(Counterparty("TRADER"));
  // Called outright as well, so that the days are right even if setting the date raised no change.
  CalcTermDays();
  edtOppTrade->setFocus();
}

// Writes the days from the deal to the termination into both day fields: a deal on the 3rd ended
// on the 10th of the same month gives 7. An invalid date, or a termination on or before the deal
// date, gives blanks rather than zero, and CalcInterest takes blank days as nothing to calculate.
void TSFTerminationManageAdd::CalcTermDays() {
  const QDate stop = edtAdvanceStopDate->Date(), deal = edtODealDate->Date();
  const AnsiString days = stop.isValid() && deal.isValid() && stop > deal ? std::to_string(deal.daysTo(stop)) : "";
  edtAdvanceDeadline->SetText(days);
  edtAdvanceTakeDay->SetText(days);
}

void TSFTerminationManageAdd::edtPurchaseRateExit(QObject*) { CalcInterest(); }

// Derives both amounts from the rate, the repo amount and the days. A missing input clears them
// silently, while a bad one clears them and shows the reason, so amounts of an earlier rate never
// stay beside a rate that failed.
void TSFTerminationManageAdd::CalcInterest() {
  const AnsiString r = Trim(edtPurchaseRate->Text()), a = Trim(edtFirstAmount->Text()),
                   d = Trim(edtAdvanceTakeDay->Text());
  auto clear = [this] {
    edtInterest->SetText("");
    edtActualSettleAmount->SetText("");
  };
  if (r.empty() || a.empty() || d.empty()) return clear();
  try {
    CheckRate(r, kRate, "");
    CheckInteger(d, "实际占款天数" + d + "不是正确的数值！");
    const double interest = RepoInterest(r, a, StrToInt(d));
    edtInterest->SetText(FormatFloat("0.00", interest));
    // The sum uses the interest before it is rounded to cents: 1000000 with interest of 479.452 is
    // shown as 479.45 and 1000479.45.
    edtActualSettleAmount->SetText(FormatFloat("0.00", static_cast<double>(StrToFloat(a)) + interest));
  } catch (const std::exception& e) {
    clear();
    ShowException(e);
  }
}

// Throws at the first rule that fails, with the text for the user. The rate is tested again
// although CalcInterest did so, because that method only reports the error and lets the user go
// on.
void TSFTerminationManageAdd::Check() {
  CheckTraderCode(edtOppTrade->Text(), {"请输入对手方交易员"});
  const AnsiString r = Trim(edtPurchaseRate->Text()), s = Trim(edtActualSettleAmount->Text());
  if (r.empty()) throw AppException("请输入回购利率");
  CheckRate(r, kRate, "提前终止回购利率不能为0");
  // A blank settlement amount is accepted and ends the check here. It is a calculated value and
  // stays blank when there are no days to calculate with.
  if (s.empty()) return;
  if (edtActualSettleAmount->Value() <= 0) throw AppException("提前终止结算金额必须大于零！");
  CheckFloat(s, "提前终止结算金额" + s + "不是正确的数值！");
  // 123456789012.34 still fits; a thirteenth whole digit or a third decimal is refused.
  CheckDigitRule(s, 12, 2, "提前终止结算金额最大支持12位整数和2位小数");
}

// An empty result means no question. Exactly 10 passes without one, 10.01 asks. The conversion
// relies on Check having refused a blank or malformed rate first.
AnsiString TSFTerminationManageAdd::Question() {
  if (StrToFloat(Trim(edtPurchaseRate->Text())) > 10) return "提前终止回购利率大于10%, 您确定要申报吗？";
  return "";
}

// The first ten places match the pledge release, with the termination settlement amount in third
// place; the termination date, both day counts, the rate and the interest follow. Places are never
// dropped: an invalid date is sent as an empty value, so that the later ones do not shift.
AnsiString TSFTerminationManageAdd::Message() {
  const QDate stop = edtAdvanceStopDate->Date();
  return JoinFields({CompactDate(dealDate_), Trim(edtODealNum->Text()), Trim(edtActualSettleAmount->Text()),
                     Trim(edtOppTrade->Text()), SideOfCaption(edtDir->Text()), Trim(edtAccountID->Text()),
                     Trim(edtFirmID->Text()), std::to_string(BasketCount()), BasketCodes(), OneLine(addMemo->Text()),
                     stop.isValid() ? ToGbk(stop.toString(u"yyyyMMdd"_s)) : AnsiString(),
                     Trim(edtAdvanceDeadline->Text()), Trim(edtAdvanceTakeDay->Text()), Trim(edtPurchaseRate->Text()),
                     Trim(edtInterest->Text()), "", ""});
}
