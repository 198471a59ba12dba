/*
 * Takes one repo intention from the trader, works out its dependent values, checks it and sends
 * it. Leaving or changing a field starts a chain: term and end date set each other, the end date
 * sets the actual days, and days, rate and amount give the interest and settlement total held in
 * hidden edits. A commit passes CheckDeclaration, joins the fields into one text and sends it; an
 * empty reply then leads to the list window being opened and reloaded. ServerDate must be
 * refreshed by CreationSteps before date defaults are read from it.
 */
#include "frmTpHuigouManageForm.h"

#include "BaseData.h"
#include "CodeBox.h"
#include "CommitFocus.h"
#include "Controls.h"
#include "EntryChecks.h"
#include "Exceptions.h"
#include "FloatFormat.h"
#include "HttpClient.h"
#include "HttpParameter.h"
#include "Messages.h"
#include "Numbers.h"
#include "OpenWindow.h"
#include "RepoAmounts.h"
#include "ServletPaths.h"
#include "StockString.h"
#include "TextFields.h"
#include "TradeDeclearPledges.h"
#include "Validators.h"
#include "frmTpHuigouQueryForm.h"

namespace {

// SendDeclaration names the path and CommandNo itself and takes only the success text from this
// spec, so a changed path must be changed in both places.
EntrySpec IntentionEntrySpec() {
  EntrySpec s;
  s.caption = "新增协议回购意向申报";
  s.width = 473;
  s.height = 462;
  s.columns = 2;
  s.path = servlet::kQuote;
  s.command = TTpHuigouManageForm::CommandNo;
  s.success = "新增成功！";
  return s;
}

TbsSkinEdit* Edit(QWidget* parent, const char* name, int max, bool enabled = true) {
  auto* e = new TbsSkinEdit(parent, name);
  e->SetMaxLength(max);
  e->SetCharCase(ecUpperCase);
  e->setEnabled(enabled);
  return e;
}

TbsSkinDateEdit* Date(QWidget* parent, const char* name, const QDate& date, bool enabled = true) {
  auto* d = new TbsSkinDateEdit(parent, name);
  d->SetDate(date);
  d->setEnabled(enabled);
  return d;
}

// The whole days from one date to another, or 0 when the second is unset or not after the first.
AnsiString DaysText(const QDate& from, const QDate& to) {
  // Missing days are an empty text, not "0": CalcInterest then clears its results, and
  // CalcMaturityDate leaves the end date alone. From 2 March to 9 March gives "7"; the same day
  // twice gives "".
  if (to == kNoDate) return "";
  const qint64 n = from.daysTo(to);
  return n > 0 ? std::to_string(n) : AnsiString();
}

}  // namespace

TTpHuigouManageForm::TTpHuigouManageForm(QWidget* owner) : TEntryForm(IntentionEntrySpec(), owner) {
  CommitLeavesField(this);
  QWidget* p = ImagePanel1;
  Huigou_ComboBox = AddField("回购方向*", new TbsSkinComboBox(p, "Huigou_ComboBox"));
  edtHuigou_term = AddField("回购期限(天)", Edit(p, "edtHuigou_term", 3));
  BONDID = AddField("质押券代码", new TComboBox(p, "BONDID"));
  BONDID->SetStyle(csDropDown);
  BONDID->SetSorted(true);
  edtBondName = AddField("质押券简称", Edit(p, "edtBondName", 6, false));
  Huigou_Rate = AddField("回购利率(%)", Edit(p, "Huigou_Rate", 10));
  Huigou_Ratio = AddField("折算比例(%)", Edit(p, "Huigou_Ratio", 6));
  edtQTY = AddField("质押数量", Edit(p, "edtQTY", 10));
  Huigou_Capital = AddField("质押券面值总额(元)", ShownAmount(p, "Huigou_Capital", ",0"));
  Huigou_Capital->SetMaxLength(16);
  edtFirstAmount = AddField("成交金额(元)", new TbsSkinCurrencyEdit(p, "edtFirstAmount"));
  edtFirstAmount->SetDisplayFormat(",0.00");
  edtFirstAmount->SetMaxLength(20);
  edtHgEndDate = AddField("回购到期日", Date(p, "edtHgEndDate", kNoDate));
  edtFIRST_DATE = AddField("首次结算日", Date(p, "edtFIRST_DATE", kNoDate));
  edtEndDate = AddField("到期结算日", Date(p, "edtEndDate", kNoDate, false));
  DEAL_DATE = AddField("申报日期", Date(p, "DEAL_DATE", kNoDate, false));
  edtTRADERID = AddField("交易员代码", Edit(p, "edtTRADERID", 6, false));
  edtUserName = AddField("交易员名称", Edit(p, "edtUserName", 6, false));
  edtSuppName = AddField("债券交易参与人", Edit(p, "edtSuppName", 30, false));
  memo = AddField("备注", new TbsSkinMemo(p, "memo"), true);
  memo->SetMaxLength(170);
  memo->setMaximumHeight(70);
  edtTAKE_DATE = Edit(p, "edtTAKE_DATE", 3, false);
  edtTAKE_DATE->SetReadOnly(true);
  edtInterest = Edit(p, "edtInterest", 10, false);
  Huigou_Chengjiao = Edit(p, "Huigou_Chengjiao", 16);
  // These three hold computed values that the trader never sees but DeclarationText sends, so they
  // must exist and stay filled even though they have no row on the panel.
  for (TbsSkinEdit* hidden : {edtTAKE_DATE, edtInterest, Huigou_Chengjiao}) hidden->hide();

  BONDID->OnChange = [this](QObject* s) { BONDIDChange(s); };
  edtQTY->OnExit = [this](QObject*) {
    CalcFaceTotal();
    CalcFirstAmount();
  };
  Huigou_Ratio->OnExit = [this](QObject*) { CalcFirstAmount(); };
  Huigou_Rate->OnExit = [this](QObject*) { CalcInterest(); };
  edtFirstAmount->OnExit = [this](QObject*) {
    CalcInterest();
    CalcRatio();
  };
  // The days are first taken against the old end date; if a filled term then moves that date, the
  // change handler of edtEndDate counts them again.
  edtFIRST_DATE->OnExit = [this](QObject*) {
    CalcActualDays();
    CalcMaturityDate();
  };
  edtHuigou_term->OnExit = [this](QObject*) {
    CalcMaturityDate();
    edtEndDate->SetDate(edtHgEndDate->Date());
  };
  // The term is derived from the new date and then applied back to it, which gives the same date
  // for 1 to 365 days. A gap of 400 days is refused by CalcMaturityDate, while a date not after
  // the first settlement empties the term and is kept for CheckDeclaration to judge.
  edtHgEndDate->OnExit = [this](QObject*) {
    edtEndDate->SetDate(edtHgEndDate->Date());
    CalcTermDays();
    CalcMaturityDate();
  };
  edtHgEndDate->OnChange = [this](QObject*) { edtEndDate->SetDate(edtHgEndDate->Date()); };
  edtEndDate->OnChange = [this](QObject*) { CalcActualDays(); };
  edtTAKE_DATE->OnChange = [this](QObject*) { CalcInterest(); };

  HttpQuery = new THttpClient(this);
  // Has to come before today_ is read, because RepoTradingDate inside it sets ServerDate. The
  // handlers are wired by now and may already run while the lists are filled.
  CreationSteps();
  today_ = RepoDay(RepoDate(ServerDate));
}

// Runs in the constructor and again at each FormShow, so every list is emptied before it is
// filled; otherwise the entries would double. It also puts both boxes back to their first item.
void TTpHuigouManageForm::CreationSteps() {
  pickList_.clear();
  RepoTradingDate();
  Huigou_ComboBox->Items.Clear();
  BaseData().InitCtrl(Huigou_ComboBox, "BOND_DIR_HG");
  Huigou_ComboBox->SetItemIndex(0);
  BONDID->Items.Clear();
  // The blank item holds index 0, which PickedEntry reads as no choice. It is left out of
  // pickList_, so CheckDeclaration cannot accept it.
  BONDID->Items.Add("");
  for (const AnsiString& entry : ListedSecurityEntries({"05", "10", "11", "23", "12"})) {
    BONDID->Items.Add(entry);
    pickList_.push_back(entry);
  }
  BONDID->SetItemIndex(0);
}

// Both dates start on the same day, which satisfies the later rule that the first settlement may
// not precede the declaration. The participant record is cut by fixed widths, the trader record by
// "~".
void TTpHuigouManageForm::FormShow(QObject*) {
  CreationSteps();
  const QDate today = RepoDate(ServerDate);
  edtFIRST_DATE->SetDate(today);
  DEAL_DATE->SetDate(today);
  edtTRADERID->SetText(GetNthField(InitData.TraderInfo(), "~", 1));
  edtUserName->SetText(GetNthField(InitData.TraderInfo(), "~", 2));
  edtSuppName->SetText(Trim(mox::StockString(InitData.ParticipantInfo(), TInitData::kParticipantInfoWidth).Item(2)));
}

AnsiString TTpHuigouManageForm::PickedEntry() {
  const AnsiString text = Trim(BONDID->Text());
  const int item = text.empty() ? -1 : BONDID->Items.IndexOf(text);
  // Covers both -1 for a text that matches no entry and 0 for the blank item. Past this point the
  // box's index is brought in line with a typed text, so later index checks agree with what is
  // shown.
  if (item < 1) return "";
  if (BONDID->ItemIndex() != item) BONDID->SetItemIndex(item);
  return text;
}

void TTpHuigouManageForm::BONDIDChange(QObject*) {
  if (TakeTypedCode(BONDID)) return;  // the entry's own change did the rest
  const AnsiString t = Trim(BONDID->Text());
  // Fewer than six characters is an unfinished code, so the list is offered; a box not yet
  // visible, as during construction, stays closed.
  if (t.size() < 6 && BONDID->isVisible()) DropDownCodeList(BONDID);
  edtBondName->SetText(ListedSecurityField(t.substr(0, 6), 2));
  CalcFaceTotal();
}

// Multiplies out the face total from the quantity and the listed data of the chosen security. An
// empty quantity clears the total silently, while a bad number or an out-of-range result clears it
// and shows the error, so no outdated total remains after a failure.
void TTpHuigouManageForm::CalcFaceTotal() {
  const AnsiString entry = PickedEntry();
  if (entry.empty()) return;
  try {
    const AnsiString code = entry.substr(0, 6);
    const AnsiString unit = ListedSecurityField(code, 8);
    const AnsiString q = Trim(edtQTY->Text());
    if (q.empty()) {
      Huigou_Capital->SetText("");
      return;
    }
    CheckInteger(q, "质押数量" + q + "不是正确的数值！");
    const AnsiString face = FaceTotalText(StrToInt(q), unit.empty() ? 0 : StrToFloat(unit), ListedSecurityField(code, 3));
    CheckInput(StrToFloat(face) > 0, "质押券面值总额超出系统支持范围");
    // The limit is on the length of the text: 999999999999 has 12 characters and passes,
    // 1000000000000 has 13 and is refused.
    CheckInput(face.size() < 13, "质押券面值总额或为空或最大支持12位整数");
    Huigou_Capital->SetText(face);
  } catch (const std::exception& e) {
    Huigou_Capital->SetText("");
    ShowException(e);
  }
}

// Counterpart of CalcRatio: leaving the ratio or quantity fills the amount, leaving the amount
// fills the ratio. Both work against the current face total, so CalcFaceTotal must run first when
// the quantity changes.
void TTpHuigouManageForm::CalcFirstAmount() {
  FillAmountFromRatio(edtFirstAmount, Trim(Huigou_Ratio->Text()), Trim(Huigou_Capital->Text()));
}

// Needs rate, amount and actual days together; if one is empty, both results are emptied. Interest
// and settlement total are written or cleared as a pair, so the declaration never carries one
// without the other from this method.
void TTpHuigouManageForm::CalcInterest() {
  const AnsiString rate = Trim(Huigou_Rate->Text()), a = Trim(edtFirstAmount->Text()),
                   d = Trim(edtTAKE_DATE->Text());
  try {
    if (rate.empty() || a.empty() || d.empty()) {
      edtInterest->SetText("");
      Huigou_Chengjiao->SetText("");
      return;
    }
    const AnsiString interest = CheckedInterestText(rate, a, d, false);
    edtInterest->SetText(interest);
    Huigou_Chengjiao->SetText(SettlementText(StrToFloat(a), interest));
  } catch (const std::exception& e) {
    edtInterest->SetText("");
    Huigou_Chengjiao->SetText("");
    ShowException(e);
  }
}

void TTpHuigouManageForm::CalcRatio() {
  FillRatioFromAmount(Huigou_Ratio, Trim(edtFirstAmount->Text()), Trim(Huigou_Capital->Text()));
}

// Counts to the maturity settlement date, while CalcTermDays counts to the repo end date. Writing
// the result can set off CalcInterest through the edit's change handler.
void TTpHuigouManageForm::CalcActualDays() { edtTAKE_DATE->SetText(DaysText(edtFIRST_DATE->Date(), edtEndDate->Date())); }

void TTpHuigouManageForm::CalcTermDays() {
  edtHuigou_term->SetText(DaysText(edtFIRST_DATE->Date(), edtHgEndDate->Date()));
}

// Adds the term to the first settlement date: 2 March with term 7 gives 9 March. An empty term
// keeps the end date as entered.
void TTpHuigouManageForm::CalcMaturityDate() {
  const AnsiString term = Trim(edtHuigou_term->Text());
  try {
    if (!term.empty()) {
      CheckIntegerRange(term, 1, 365, "回购期限不正确", "回购期限不正确");
      edtHgEndDate->SetDate(edtFIRST_DATE->Date().addDays(StrToInt(term)));
    }
    edtEndDate->SetDate(edtHgEndDate->Date());
  } catch (const std::exception& e) {
    // Even with a refused term the settlement date follows the repo end date, so the two do not
    // drift apart.
    edtEndDate->SetDate(edtHgEndDate->Date());
    ShowException(e);
  }
}

// Stops at the first broken rule and shows only that one. Term, rate, ratio, quantity, face total
// and amount may be left empty and are tested only when filled; direction and security are
// required.
bool TTpHuigouManageForm::CheckDeclaration() {
  try {
    CheckInput(Huigou_ComboBox->ItemIndex() >= 0, "请选择回购方向！");
    CheckInput(BONDID->ItemIndex() >= 0 || !Trim(BONDID->Text()).empty(), "请选择证券代码！");
    const AnsiString entry = PickedEntry();
    bool listed = false;
    // pickList_ holds just the entries loaded by CreationSteps, so a typed code without its full
    // matching entry fails here.
    for (const AnsiString& e : pickList_) listed |= !entry.empty() && e == entry;
    CheckInput(listed, "质押券代码输入错误,请重新选择！");
    const AnsiString term = Trim(edtHuigou_term->Text());
    if (!term.empty()) CheckIntegerRange(term, 1, 365, "回购期限" + term + "为非整数！", "回购期限天数为1到365或者为空");
    const NumberRule rate = RateRule("回购利率不正确,不能小于0");
    const AnsiString r = Trim(Huigou_Rate->Text());
    if (!r.empty()) {
      CheckFloat(r, rate.notNumber);
      // Zero gets its own message ahead of the general range rule, because an empty rate is
      // allowed but a typed 0 is not.
      CheckInput(StrToFloat(r) != 0, "回购利率可以为空但不能为0");
      CheckNumber(r, rate);
    }
    const AnsiString ratio = Trim(Huigou_Ratio->Text());
    if (!ratio.empty()) {
      CheckFloat(ratio, "折算比例不正确");
      CheckInput(StrToFloat(ratio) != 0, "折算比例可以为空但不能为0");
      NumberRule rule = RatioRule();
      rule.tooLow = "折算比例不正确";
      CheckNumber(ratio, rule);
    }
    const AnsiString q = Trim(edtQTY->Text());
    if (!q.empty()) CheckIntegerRange(q, 1, 999999999, "质押数量" + q + "不是正确的数值！", "质押数量必须是在0-10亿之间！");
    const AnsiString face = Trim(Huigou_Capital->Text());
    if (!face.empty()) {
      CheckInput(StrToFloat(face) != 0, "质押券面值总额可以为空但不能为0");
      CheckInput(face.size() <= 12, "质押券面值总额或为空或最大支持12位整数");
    }
    const AnsiString a = Trim(edtFirstAmount->Text());
    // The amount may not exceed face total times ratio; the small margin absorbs rounding. With
    // 1000000 at 95.5 the limit is 955000: 955000.00 passes, 955000.01 is refused.
    if (!a.empty() && !ratio.empty() && !face.empty() &&
        StrToFloat(a) - StrToFloat(ratio) * 0.01L * StrToFloat(face) > 0.0005L) {
      ShowInfoOwned(this, "成交金额不能大于质押券面值总额与折算比例的乘积！");
      return false;
    }
    if (!a.empty()) {
      CheckInput(StrToFloat(a) > 0, "成交金额必须大于零！");
      CheckDigitRule(a, 13, 2, "成交金额最大支持13位整数和2位小数");
    }
  } catch (const std::exception& e) {
    ShowExceptionOwned(this, e);
    return false;
  }
  const QDate first = edtFIRST_DATE->Date(), hgEnd = edtHgEndDate->Date(), end = edtEndDate->Date(),
              deal = DEAL_DATE->Date();
  AnsiString refusal;
  // The order decides which message appears when several dates are wrong. Unset dates are skipped
  // in the comparisons below. The remark limit counts GBK bytes, so 85 Chinese characters at two
  // bytes each fill it.
  if (RepoDay(hgEnd) == today_ || RepoDay(end) == today_)
    refusal = "回购到期日或者到期结算日不能等于当前交易日！";
  else if (first < deal && deal != kNoDate)
    refusal = "首次结算日不能小于申报日期！";
  else if (first >= hgEnd && hgEnd != kNoDate)
    refusal = "首次结算日不能大于或等于回购到期日！";
  else if (first >= end && end != kNoDate)
    refusal = "首次结算日不能大于或等于到期结算日！";
  else if (hgEnd > end && hgEnd != kNoDate && end != kNoDate)
    refusal = "回购到期日不能大于到期结算日！";
  else if (GbkByteLength(memo->Text()) > 170)
    refusal = "输入的备注不能超过170个字节！";
  if (refusal.empty()) return true;
  ShowInfoOwned(this, refusal);
  return false;
}

// Positions carry the meaning, so an empty field still adds its "~" and the order of the list must
// not change.
AnsiString TTpHuigouManageForm::DeclarationText() {
  AnsiString remark = memo->Text();
  // The search resumes at the erased position, so consecutive line breaks all go; the lines are
  // joined without a space.
  for (size_t p = remark.find("\r\n"); p != AnsiString::npos; p = remark.find("\r\n", p)) remark.erase(p, 2);
  const std::vector<AnsiString> fields = {
      PickedEntry().substr(0, 6),
      BaseData().GetCodeOfCaption("BOND_DIR_HG", Huigou_ComboBox->Text(), ""),
      Huigou_Capital->Text(),
      edtQTY->Text(),
      Huigou_Rate->Text(),
      edtHuigou_term->Text(),
      RepoDay(edtFIRST_DATE->Date()),
      RepoDay(edtHgEndDate->Date()),
      RepoDay(edtEndDate->Date()),
      edtTAKE_DATE->Text(),
      edtInterest->Text(),
      Huigou_Ratio->Text(),
      edtFirstAmount->Text(),
      Huigou_Chengjiao->Text(),
      remark};
  AnsiString text;
  for (const AnsiString& f : fields) text += Trim(f) + "~";
  return text + "~";
}

void TTpHuigouManageForm::btn_commitClick(QObject*) {
  if (!CheckDeclaration()) return;
  if (!CheckReservedChars(ImagePanel1)) return;
  const AnsiString text = DeclarationText();
  const AnsiString r = Trim(Huigou_Rate->Text());
  // Asks only above 10: a rate of 10 goes straight on, 10.5 needs an OK. An empty rate counts as
  // 0.
  if (static_cast<float>(r.empty() ? 0 : StrToFloat(r)) > 10 &&
      CurrentMessageService().Show(this, "回购利率大于10%, 您确定要申报吗？", "提示！", MessageKind::OkCancel) != MessageOk)
    return;
  try {
    SendDeclaration(text);
  } catch (const std::exception& e) {
    ShowExceptionOwned(this, e);
  }
}

// If sending or reading the reply throws, the success box and close() are not reached; the form
// stays open with its entries and the caller shows the error.
void TTpHuigouManageForm::SendDeclaration(const AnsiString& text) {
  http->SetParameter("msg", text);
  http->SetParameter("cmd", std::to_string(CommandNo));
  http->SetWaitForm("系统正在提交数据", "请稍侯...");
  http->SendForm(servlet::kQuote, text);
  const AnsiString reply = http->GetResult();
  ShowInfoOwned(this, Spec().success);
  close();
  // A reply with text ends the work here, without touching the list. The lines below still use
  // members after close(), so the form object has to outlive that call.
  if (!reply.empty()) return;
  auto* list = qobject_cast<TTpHuigouQueryForm*>(OpenOrActivateWindow(
      TTpHuigouQueryForm::Key, [] { return static_cast<QWidget*>(new TTpHuigouQueryForm()); }, true, false));
  if (list == nullptr) return;
  // The reload uses its own client, which must be given the server and port of the one that just
  // sent the declaration.
  HttpQuery->Server = http->Server;
  HttpQuery->Port = http->Port;
  HttpQuery->SetParameter("cmd", "3117");
  HttpQuery->SendQuiet(servlet::kQuery, "");
  list->ShowReply(HttpQuery->GetResult());
}
