/*
 * Takes a tri-party repo intention, checks it and submits it. The direction decides which of two
 * account sets is shown: the dedicated accounts for 正回购 or no choice, the own accounts otherwise;
 * choosing an account fills its unit, name and investor from the maps read by LoadAccounts. On
 * commit the path is Check, the reserved character test, the basket count, QuoteText, a question
 * for high rates, Submit and Succeeded. After an empty reply the query list is opened or brought
 * forward and reloaded.
 */
#include "Frmsfintentionqoute.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include "BaseData.h"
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
#include "ServletPaths.h"
#include "StockString.h"
#include "TextFields.h"
#include "frmSfHuigouQueryForm.h"
#include "gbk.h"

namespace {
EntrySpec IntentionSpec() {
  EntrySpec s;
  s.caption = "三方回购意向申报新增";
  s.width = 620;
  s.height = 420;
  s.columns = 2;
  s.path = servlet::kQuote;
  s.command = 1170;
  return s;
}
}  // namespace

TSFIntentionQuoteForm::TSFIntentionQuoteForm(QWidget* owner) : TEntryForm(IntentionSpec(), owner) {
  CommitLeavesField(this);
  int cell = 0;
  // A label is also kept in the given list, so that the direction change can hide it together with
  // its field.
  auto place = [&](const char* label, QWidget* w, std::vector<TLabel*>* labels = nullptr) {
    TLabel* l = PlaceField(fields_, 2, cell, label, w);
    if (labels) labels->push_back(l);
  };
  auto make = [&](const char* name, int bytes, bool readOnly) {
    auto* e = new TbsSkinEdit(ImagePanel1, name);
    if (bytes) e->SetMaxLength(bytes);
    e->SetReadOnly(readOnly);
    return e;
  };
  Huigou_ComboBox = new TbsSkinComboBox(ImagePanel1, "Huigou_ComboBox");
  place("*回购方向", Huigou_ComboBox);
  ACCOUNT = new TbsSkinComboBox(ImagePanel1, "ACCOUNT");
  // The account may be typed as well as picked, so the change handler must cope with text that
  // matches no account.
  ACCOUNT->SetStyle(csDropDown);
  ACCOUNT->SetSorted(true);
  place("*三方回购专用账户", ACCOUNT, &sfLabels_);
  sfNAME = make("sfNAME", 120, true);
  place("三方回购专用账户名称", sfNAME, &sfLabels_);
  sfFIRMID = make("sfFIRMID", 5, true);
  sfFIRMID->setEnabled(false);
  place("交易单元", sfFIRMID, &sfLabels_);
  sfINVESTNAME = make("sfINVESTNAME", 30, true);
  place("投资者名称", sfINVESTNAME, &sfLabels_);
  ACCOUNTID = new TbsSkinComboBox(ImagePanel1, "ACCOUNTID");
  ACCOUNTID->SetStyle(csDropDown);
  ACCOUNTID->SetSorted(true);
  place("*证券账户", ACCOUNTID, &ownLabels_);
  ACCOUNTNAME = make("ACCOUNTNAME", 120, true);
  place("账户名称", ACCOUNTNAME, &ownLabels_);
  FIRMID = make("FIRMID", 5, true);
  FIRMID->setEnabled(false);
  place("交易单元", FIRMID, &ownLabels_);
  INVESTNAME = make("INVESTNAME", 30, true);
  place("投资者名称", INVESTNAME, &ownLabels_);
  Huigou_Rate = make("Huigou_Rate", 7, false);
  place("回购利率(%)", Huigou_Rate);
  edtHuigou_term = make("edtHuigou_term", 3, false);
  place("回购期限(天)", edtHuigou_term);
  edtFirstAmount = new TbsSkinCurrencyEdit(ImagePanel1, "edtFirstAmount");
  edtFirstAmount->SetDecimalPlaces(0);
  edtFirstAmount->SetDisplayFormat(",0");
  edtFirstAmount->SetMaxLength(15);
  place("金    额(元)", edtFirstAmount);
  edtUserName = make("edtUserName", 0, true);
  edtUserName->setEnabled(false);
  place("交易员名称", edtUserName);
  edtSuppName = make("edtSuppName", 0, true);
  edtSuppName->setEnabled(false);
  place("债券交易参与人", edtSuppName);
  edtTRADERID = make("edtTRADERID", 0, true);
  edtTRADERID->setEnabled(false);
  place("交易员代码", edtTRADERID);
  Baskets = std::make_unique<TSFBasketBoxes>(ImagePanel1, SFBaskets());
  Body->addWidget(Baskets->Group);
  btn_commit->SetCaption("确定(&N)");
  btn_close->SetCaption("关闭(&C)");

  // While Initialise fills the list, changes are ignored; it makes one switch itself when the list
  // is ready.
  Huigou_ComboBox->OnChange = [this](QObject*) {
    if (!initialising_) Guard(this, [&] { Huigou_ComboBoxChange(); });
  };
  // Text that matches no dedicated account gives an empty SFDedicatedAccount, so the unit, name
  // and investor of the former choice do not remain.
  ACCOUNT->OnChange = [this](QObject*) {
    auto it = dedicated_.find(ACCOUNT->Text());
    const SFDedicatedAccount a = it == dedicated_.end() ? SFDedicatedAccount{} : it->second;
    sfFIRMID->SetText(a.unit);
    sfNAME->SetText(a.name);
    sfNAME->setToolTip(FromGbk(a.name));
    sfINVESTNAME->SetText(a.investor);
    sfINVESTNAME->setToolTip(FromGbk(a.investor));
  };
  ACCOUNTID->OnChange = [this](QObject*) {
    auto it = own_.find(ACCOUNTID->Text());
    const SFOwnAccount a = it == own_.end() ? SFOwnAccount{} : it->second;
    FIRMID->SetText(a.unit);
    ACCOUNTNAME->SetText(a.name);
    ACCOUNTNAME->setToolTip(FromGbk(a.name));
    INVESTNAME->SetText(a.investor);
    INVESTNAME->setToolTip(FromGbk(a.investor));
  };
  edtHuigou_term->OnExit = [this](QObject*) { CheckTerm(); };
  Initialise();
}

void TSFIntentionQuoteForm::Initialise() {
  // The direction list from its code table, its first item chosen (each choice switches the
  // account set), the baskets unticked and the accounts read again.
  initialising_ = true;
  Huigou_ComboBox->Items.Clear();
  BaseData().InitCtrl(Huigou_ComboBox, "BOND_DIR_HG");
  if (Huigou_ComboBox->Items.Count() > 0) Huigou_ComboBox->SetItemIndex(0);
  initialising_ = false;
  // The handler was muted above, so the switch to the first direction's account set is made here.
  Huigou_ComboBoxChange();
  Baskets->Tick("");
  LoadAccounts();
}

// Both maps are read anew before the lists are filled from their keys, so a listed id can be found
// in its map. The selections are cleared, so an account has to be chosen again.
void TSFIntentionQuoteForm::LoadAccounts() {
  own_ = SFOwnAccounts();
  dedicated_ = SFDedicatedAccounts();
  ACCOUNTID->Items.Clear();
  ACCOUNT->Items.Clear();
  ACCOUNTID->SetItemIndex(-1);
  ACCOUNT->SetItemIndex(-1);
  for (const auto& [id, a] : own_) ACCOUNTID->Items.Add(id);
  for (const auto& [id, a] : dedicated_) ACCOUNT->Items.Add(id);
}

// Initialise has already run in the constructor; running it again on showing resets the direction
// and account and picks up changed accounts.
void TSFIntentionQuoteForm::FormShow(QObject* Sender) {
  TEntryForm::FormShow(Sender);
  Initialise();
  edtTRADERID->SetText(Trim(GetNthField(InitData.TraderInfo(), "~", 1)));
  edtUserName->SetText(Trim(GetNthField(InitData.TraderInfo(), "~", 2)));
  edtSuppName->SetText(Trim(mox::StockString(InitData.ParticipantInfo(), TInitData::kParticipantInfoWidth).Item(2)));
}

// Without a selection the repo side is assumed, so that one account set is visible even when the
// direction list is empty.
bool TSFIntentionQuoteForm::Repo() const { return Huigou_ComboBox->Text() == "正回购" || Huigou_ComboBox->ItemIndex() < 0; }

void TSFIntentionQuoteForm::Huigou_ComboBoxChange() {
  const bool repo = Repo();
  for (QWidget* w : std::initializer_list<QWidget*>{ACCOUNT, sfNAME, sfFIRMID, sfINVESTNAME}) w->setVisible(repo);
  for (QWidget* w : std::initializer_list<QWidget*>{ACCOUNTID, ACCOUNTNAME, FIRMID, INVESTNAME}) w->setVisible(!repo);
  for (TLabel* l : sfLabels_) l->setVisible(repo);
  for (TLabel* l : ownLabels_) l->setVisible(!repo);
  ACCOUNT->setEnabled(repo);
  ACCOUNTID->setEnabled(!repo);
  // No direction to read: the repo side's set stays, and the trader is told.
  if (Huigou_ComboBox->ItemIndex() < 0) ShowException(AppException("请选择列表中的一项！"));
}

// An early warning on leaving the field: the error is shown but nothing is blocked, and Check
// tests the term again on commit. A blank term is accepted in both.
void TSFIntentionQuoteForm::CheckTerm() {
  const AnsiString term = Trim(edtHuigou_term->Text());
  if (term.empty()) return;
  try {
    CheckIntegerRange(term, 1, 365, "回购期限不正确", "回购期限不正确");
  } catch (const std::exception& e) {
    ShowException(e);
  }
}

// Raises at the first failure, and btn_commitClick shows it. Rate, term and amount may be left
// blank; their limits apply only when something is entered.
void TSFIntentionQuoteForm::Check() {
  if (Huigou_ComboBox->ItemIndex() < 0) throw AppException("请选择回购方向！");
  if (Trim((Repo() ? ACCOUNT : ACCOUNTID)->Text()).empty()) throw AppException("证券账户为空！");
  const AnsiString term = Trim(edtHuigou_term->Text());
  if (!term.empty()) CheckIntegerRange(term, 1, 365, "回购期限" + term + "为非整数！", "回购期限天数为1到365或者为空");
  const AnsiString rate = Trim(Huigou_Rate->Text());
  if (!rate.empty()) {
    long double r = 0;
    if (!TryStrToFloat(rate, r)) throw AppException("回购利率不正确");
    if (r == 0) throw AppException("回购利率不能为0");
    // 24 itself passes, 24.001 does not.
    if (r > 24) throw AppException("回购利率不能大于24%");
    if (r < 0) throw AppException("回购利率不正确,不能小于0");
    // 2.125 keeps to three decimals; 2.1255 has one too many.
    CheckDigitRule(rate, 3, 3, "回购利率最大支持3位整数和3位小数");
  }
  const AnsiString amount = Trim(edtFirstAmount->Text());
  if (!amount.empty()) {
    long double a = 0;
    if (!TryStrToFloat(amount, a)) throw AppException("金额" + amount + "不是正确的数值！");
    if (a <= 0) throw AppException("金额必须大于零！");
    if (a > 100000000000.0L) throw AppException("金额不能超过1千亿！");
    const size_t dot = amount.find('.');
    // For 10.125 the dot is at index 2 and the length is 6, so 6 - 2 - 1 = 3 decimals, more than
    // the 2 allowed.
    if (dot != AnsiString::npos && amount.size() - dot - 1 > 2) throw AppException("成交金额最大支持12位整数和2位小数");
    CheckDigitRule(amount, 12, 2, "金额最大支持12位整数和2位小数");
  }
}

// Parts in order: direction code, rate, term, amount, term again, account, unit, basket count,
// baskets. With B, rate 2.5, 7 days and 1000000 the text starts "B~2.5~7~1000000~7~". Blank values
// leave empty parts, so the positions hold.
AnsiString TSFIntentionQuoteForm::QuoteText() {
  int count = 0;
  const AnsiString baskets = Baskets->Ticked(&count);
  // The direction's code, not its caption, picks the account set here: B takes the dedicated
  // account.
  const bool repo = BaseData().GetCodeOfCaption("BOND_DIR_HG", Huigou_ComboBox->Text(), "") == "B";
  const AnsiString term = Trim(edtHuigou_term->Text());
  return BaseData().GetCodeOfCaption("BOND_DIR_HG", Huigou_ComboBox->Text(), "") + "~" + Trim(Huigou_Rate->Text()) +
         "~" + term + "~" + Trim(edtFirstAmount->Text()) + "~" + term + "~" + Trim((repo ? ACCOUNT : ACCOUNTID)->Text()) +
         "~" + Trim((repo ? sfFIRMID : FIRMID)->Text()) + "~" + std::to_string(count) + "~" + baskets + "~~";
}

void TSFIntentionQuoteForm::btn_commitClick(QObject*) {
  if (!btn_commit->isEnabled()) return;
  try {
    Check();
    // Must pass before QuoteText joins the field texts with "~".
    if (!CheckReservedChars(ImagePanel1)) return;
    int count = 0;
    Baskets->Ticked(&count);
    if (count == 0) {
      ShowInfoOwned(this, "请选择篮子！");
      return;
    }
    const AnsiString text = QuoteText();
    const AnsiString rate = Trim(Huigou_Rate->Text());
    // A rate of exactly 10 is sent without a question, 10.5 asks first; any answer but OK returns
    // with the form still open and nothing sent.
    if ((rate.empty() ? 0 : StrToFloat(rate)) > 10 &&
        CurrentMessageService().Show(this, "回购利率大于10%, 您确定要申报吗？", "提示！", MessageKind::OkCancel) != MessageOk)
      return;
    Succeeded(Submit(text));
  } catch (const std::exception& e) {
    ShowExceptionOwned(this, e);
  }
}

AnsiString TSFIntentionQuoteForm::Submit(const AnsiString& text) {
  http->SetParameter("msg", text);
  http->SetParameter("cmd", "1170");
  http->SetWaitForm("系统正在提交数据", "请稍侯...");
  http->SendForm(servlet::kQuote, text);
  return http->GetResult();
}

void TSFIntentionQuoteForm::Succeeded(const AnsiString& reply) {
  ShowInfoOwned(this, "新增成功！");
  close();
  if (!reply.empty()) return;
  auto* list = qobject_cast<TSfHuigouQueryForm*>(
      OpenOrActivateWindow(TSfHuigouQueryForm::Key, [] { return static_cast<QWidget*>(new TSfHuigouQueryForm()); }));
  if (list == nullptr) return;
  // The reload asks 3141 alone, without the "~" of the list's own refresh.
  try {
    // Uses a client of its own, so the parameters set on http for the declaration are not sent
    // along. A failure here concerns the reload; the declaration has been submitted by then.
    THttpClient query;
    query.SetParameter("cmd", "3141");
    query.SendQuiet(servlet::kQuery, "");
    list->ShowReply(query.GetResult());
  } catch (const std::exception& e) {
    ShowExceptionOwned(this, e);
  }
}
