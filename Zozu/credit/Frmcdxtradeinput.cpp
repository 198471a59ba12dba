/*
 * Takes in a negotiated CDX declaration, checks it and sends it. FormShow loads the participants
 * and presets the dates, the own trader and the lists; TRADERIDChange keeps the counterparty's
 * name and company in step with the typed code. On commit, CheckTerms runs first and keeps in
 * refused_ the field under test, so that a failed check can bring it forward. DeclarationText then
 * turns the same controls into a positional message and relies on those checks having passed. Both
 * read the pay mode and settlement state from Terms, so a change to a conditional field concerns
 * both methods.
 */
#include "Frmcdxtradeinput.h"

#include <QVBoxLayout>

#include <algorithm>
#include <tuple>

#include "CDXTerms.h"
#include "CreditShapes.h"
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
#include "Submit.h"
#include "TextFields.h"
#include "Validators.h"
#include "gbk.h"
#include "Frmcdxtrademanage.h"

namespace {

EntrySpec TradeSpec() {
  EntrySpec s;
  s.caption = "CDX合约协商成交申报";
  s.width = 760;
  s.height = 640;
  s.path = servlet::kQuote;
  s.command = TCDXTradeForm::CommandNo;
  s.success = "新增成功！";
  return s;
}

// Does not tell bad text from zero: v starts at 0 and the success of the conversion is not
// reported. CheckIsNumber has to come first where the two need different messages.
long double Number(const AnsiString& text) {
  long double v = 0;
  TryStrToFloat(Trim(text), v);
  return v;
}

void CheckIsNumber(const AnsiString& text, const AnsiString& message) {
  long double v = 0;
  CheckInput(TryStrToFloat(Trim(text), v), message);
}

// An integer: the whole trimmed text, digits with an optional leading minus.
bool IsInteger(const AnsiString& text, int& value) { return TryStrToInt(Trim(text), value); }

// 5 March 2024 becomes "20240305"; an invalid date gives an empty text.
AnsiString Day(const TbsSkinDateEdit* d) { return ToGbk(d->Date().toString(QStringLiteral(u"yyyyMMdd"))); }

}  // namespace

TCDXTradeForm::TCDXTradeForm(QWidget* owner) : TEntryForm(TradeSpec(), owner) {
  Terms = new TCDXTerms(ImagePanel1, CDXTermsKind::Entry);
  Body->insertWidget(0, Terms, 1);
  Terms->TRADERID->OnChange = [this](QObject* s) { TRADERIDChange(s); };
  btn_commit->SetCaption("确定(&O)");
  HttpCompanyQuery = new THttpClient(this);
  HttpCompanyQuery->TimeoutSec = 90;
}

void TCDXTradeForm::FormShow(QObject*) {
  ServerDate = Trim(GetNthField(GetNthField(InitData.InitPart14(), "^", 1), "~", 1));
  HttpCompanyQuery->Server = http->Server;
  HttpCompanyQuery->Port = http->Port;
  // Starts from an empty table, so that showing the form again does not build on the participants
  // of the last time.
  participants_ = QueryTable();
  participants_.LoadParticipants(HttpCompanyQuery);
  std::vector<AnsiString> ids = participants_.GetParticipantIds();
  std::sort(ids.begin(), ids.end());
  TbsSkinComboBox* company = Terms->COMPANY;
  company->Items.Clear();
  // An item reads "[001]Name". TRADERIDChange builds the same text to find the company, so the two
  // formats must change together. The entry "ALL" is left out of the list.
  for (const AnsiString& id : ids)
    if (Trim(id) != "ALL") company->Items.Add("[" + id + "]" + participants_.GetParticipantName(id));
  company->SetItemIndex(-1);
  const QDate today = QDate::fromString(QString::fromLatin1(ServerDate), QStringLiteral(u"yyyy-MM-dd"));
  if (today.isValid())
    for (TbsSkinDateEdit* d : {Terms->StartDate, Terms->edtEndDate, Terms->edtFrontPayDate, Terms->amountDate})
      d->SetDate(today);
  Terms->edtTRADERID->SetText(GetNthField(InitData.TraderInfo(), "~", 1));
  Terms->edtUserName->SetText(CDXTraderName(Terms->edtTRADERID->Text()));
  Terms->edtCompany->SetText(Trim(mox::StockString(InitData.ParticipantInfo(), TInitData::kParticipantInfoWidth).Item(2)));
  Terms->InitCombos();
  // Runs last because it needs the participants and the company items; it matches name and company
  // to whatever code the field holds.
  TRADERIDChange(nullptr);
}

void TCDXTradeForm::TRADERIDChange(QObject*) {
  const AnsiString id = Trim(Terms->TRADERID->Text());
  Terms->edtOppUserName->SetText(CDXTraderName(id));
  // The participant is the second to fourth character: "A001xyz" gives "001". A code of one
  // character has none, and the length test also keeps substr from starting past the end of an
  // empty text.
  const AnsiString participant = id.size() > 1 ? id.substr(1, 3) : AnsiString();
  TbsSkinComboBox* company = Terms->COMPANY;
  company->SetItemIndex(participant.empty()
                            ? -1
                            : company->Items.IndexOf("[" + participant + "]" +
                                                     participants_.GetParticipantName(participant)));
}

bool TCDXTradeForm::IsAlphanumeric(const AnsiString& text) { return CDXIsAlphanumeric(text); }
bool TCDXTradeForm::AnyBoxChecked(const QWidget* group) { return CDXAnyBoxChecked(group); }

bool TCDXTradeForm::CheckTerms() {
  TCDXTerms& t = *Terms;
  auto text = [](const TbsSkinEdit* e) { return Trim(e->Text()); };
  // Each check names the field it looks at (at), so that a refusal brings that field forward.
  auto at = [this](QWidget* field) { refused_ = field; };
  // The texts are read and trimmed here, once. The loop stops at the first empty one, so the order
  // of the rows is the order in which the user is sent to the fields.
  const std::tuple<QWidget*, AnsiString, const char*> required[] = {
      {t.edtAccount, text(t.edtAccount), "账户名称不能为空！"},
      {t.edtLarge, text(t.edtLarge), "大额支付系统行号不能为空！"},
      {t.bBANKNAME, text(t.bBANKNAME), "银行账号名称不能为空！"},
      {t.bBANKACCOUNT, text(t.bBANKACCOUNT), "银行账号不能为空！"},
      {t.bBANK, text(t.bBANK), "开户行不能为空！"},
      {t.referenceEntity, Trim(t.referenceEntity->Text()), "请输入参考实体！"},
      {t.versionSEdit, text(t.versionSEdit), "版本号不能为空"},
      {t.versionVEdit, text(t.versionVEdit), "版本号不能为空"},
      {t.edtSelf, text(t.edtSelf), "本方不能为空！"},
      {t.edtPhone, text(t.edtPhone), "电话不能为空！"},
      {t.edtFax, text(t.edtFax), "传真不能为空！"},
      {t.edtRecipients, text(t.edtRecipients), "收件人不能为空！"},
      {t.edtAddress, Trim(t.edtAddress->Text()), "地址不能为空！"}};
  for (const auto& [field, value, message] : required) {
    at(field);
    CheckNotEmpty(value, message);
  }
  int series = 0, version = 0;
  // Both parts are converted before either range is tested: with "100" and "x" the user hears
  // about "x" first.
  at(t.versionSEdit);
  CheckInput(IsInteger(t.versionSEdit->Text(), series), "版本号不是正确的数值！");
  at(t.versionVEdit);
  CheckInput(IsInteger(t.versionVEdit->Text(), version), "版本号不是正确的数值！");
  at(t.versionSEdit);
  CheckInput(series >= 1 && series <= 99, "版本号必须在1至99之间！");
  at(t.versionVEdit);
  CheckInput(version >= 1 && version <= 99, "版本号必须在1至99之间！");
  // A field that is not shown is skipped, so that text left in it cannot block the declaration.
  if (t.Shown(t.edtBackRate)) {
    at(t.edtBackRate);
    const AnsiString r = text(t.edtBackRate);
    CheckNotEmpty(r, "请输入约定回收率！");
    CheckIsNumber(r, "约定回收率" + r + "不是正确的数值！");
    const size_t dot = r.find('.');
    // Without a point the whole length counts, so "100" has 3 and passes. "12.345" has 6 - 2 - 1 =
    // 3 decimals and passes; "0.1234" has 4 and is refused.
    CheckInput((dot == AnsiString::npos ? r.size() : r.size() - dot - 1) <= 3, "约定回收率支持最多3位小数！");
    CheckInput(r.size() <= 7, "约定回收率总长度不超过7位！");
    CheckInput(Number(r) > 0, "约定回收率必须大于零！");
  }
  if (t.Shown(t.edtCede)) {
    at(t.edtCede);
    const AnsiString c = text(t.edtCede);
    int days = 0;
    CheckInput(IsInteger(c, days), "实物交割期间" + c + "不是正确的数值！");
    CheckInput(days >= 1 && days <= 30, "实物交割期间必须为1到30个自然日！");
  }
  // The same two switches decide in DeclarationText what is sent: the penalty needs kindBox2, the
  // grace period needs RadioButton2 as well.
  if (t.kindBox2->Checked()) {
    NumberRule penalty;
    penalty.intDigits = 13, penalty.fracDigits = 2;
    penalty.empty = "请输入违约起点金额！";
    penalty.notNumber = "起点金额不是正确的数值！";
    penalty.tooLow = "违约起点金额必须大于0";
    penalty.digits = "违约起点金额最大支持13位整数和2位小数！";
    at(t.edtPenalty);
    CheckNumber(t.edtPenalty->Text(), penalty);
    if (t.RadioButton2->Checked()) {
      const AnsiString l = text(t.edtLimit);
      int days = 0;
      at(t.edtLimit);
      CheckNotEmpty(l, "请输入宽限期！");
      CheckInput(IsInteger(l, days), "宽限期不是正确的数值！");
      CheckInput(days > 0, "宽限期必须大于零");
    }
  }
  // Line breaks are taken out of a copy, so an account wrapped over two lines can pass; the field
  // keeps its text.
  AnsiString account = t.bBANKACCOUNT->Text();
  account.erase(std::remove(account.begin(), account.end(), '\n'), account.end());
  at(t.bBANKACCOUNT);
  CheckInput(IsAlphanumeric(account), "银行账号应该为数字或者字母！");
  at(t.ACCOUNTID);
  CheckNotEmpty(text(t.ACCOUNTID), "请输入证券账户！");
  at(t.FIRMID);
  CheckNotEmpty(text(t.FIRMID), "交易单元不能为空！");
  at(t.ACCOUNTID);
  CheckAccountId(t.ACCOUNTID->Text());
  at(t.FIRMID);
  CheckTradingUnit(t.FIRMID->Text(), {"交易单元不能为空！", "交易单元长度必须为5位！", "交易单元必须是数字！"});
  at(t.TRADERID);
  CheckTraderCode(text(t.TRADERID));
  {
    const AnsiString c = text(t.edtCapital);
    at(t.edtCapital);
    CheckNotEmpty(c, "请输入名义本金");
    CheckIsNumber(c, "名义本金" + c + "不是正确的数值！");
    CheckInput(Number(c) > 0, "名义本金必须大于零！");
    CheckInput(c.size() <= 16, "名义本金最大支持16位");
    // 13 digits, the point and 2 decimals are 16 characters. A number without a point is bound by
    // the length alone.
    if (c.find('.') != AnsiString::npos) CheckDigitRule(c, 13, 2, "名义本金最大支持13位整数和2位小数");
  }
  if (t.Shown(t.edtFrontFee)) {
    const AnsiString f = text(t.edtFrontFee);
    at(t.edtFrontFee);
    CheckNotEmpty(f, "请输入前端费用！");
    CheckIsNumber(f, "前端费用" + f + "不是正确的数值！");
    CheckDigitRule(f, 13, 2, "前端费用整数位不能超过13位和小数位不能超过2位");
  }
  if (t.Shown(t.edtProtectFee)) {
    const AnsiString f = text(t.edtProtectFee);
    at(t.edtProtectFee);
    CheckNotEmpty(f, "保护费不能为空！");
    CheckIsNumber(f, "保护费" + f + "不是正确的数值！");
    CheckInput(Number(f) > 0, "保护费不能小于0！");
    CheckDigitRule(f, 13, 2, "保护费最大支持13位整数和2位小数");
  }
  NumberRule rate;
  rate.intDigits = 3, rate.fracDigits = 3;
  rate.empty = "请输入保护费率";
  rate.notNumber = "保护费率不正确";
  rate.tooLow = "保护费率不正确, 不能小于0";
  rate.digits = "保护费率最大支持3位整数和3位小数";
  at(t.edtRate);
  CheckNumber(t.edtRate->Text(), rate);
  {
    const AnsiString d = text(t.edtDateLimit);
    at(t.edtDateLimit);
    CheckNotEmpty(d, "保护期限不能为空！");
    CheckIsNumber(d, "保护期限不正确");
    // "2.25" passes, "5" is the highest value, and "5.01" is refused.
    CheckInput(Number(d) <= 5, "保护期限不能大于5年！");
    CheckInput(Number(d) > 0, "保护期限必须大于0！");
    CheckDigitRule(d, 1, 2, "保护期限最大支持1位整数和2位小数");
  }
  // Equal dates are refused too. This check shows its own message and returns false instead of
  // raising, so it brings the field forward itself and btn_commitClick shows nothing more.
  if (t.StartDate->Date() >= t.edtEndDate->Date()) {
    ShowInfoOwned(this, "起始日不能大于或等于到期日！");
    BringFieldForward(t.edtEndDate);
    return false;
  }
  at(t.GroupBox5);
  CheckInput(AnyBoxChecked(t.GroupBox5), "请选择信用事件类型");
  if (t.physicalSettlement) {
    at(t.GroupBox3);
    CheckInput(AnyBoxChecked(t.GroupBox3), "请选择可交付债务种类");
    at(t.GroupBox4);
    CheckInput(AnyBoxChecked(t.GroupBox4), "请选择可交付债务种类特征");
  }
  if (t.payModeKind == 1) {
    const AnsiString back = text(t.edtBackAmount), settle = text(t.edtSettleAmount);
    at(t.edtBackAmount);
    CheckNotEmpty(back, "请输入期初返还金额！");
    at(t.edtSettleAmount);
    CheckNotEmpty(settle, "请输入期初交付金额！");
    at(t.edtBackAmount);
    CheckIsNumber(back, "期初返还金额" + back + "不是正确的数值！");
    CheckDigitRule(back, 13, 2, "期初返还金额最大支持13位整数和2位小数");
    at(t.edtSettleAmount);
    CheckIsNumber(settle, "期初交付金额" + settle + "不是正确的数值！");
    CheckDigitRule(settle, 13, 2, "期初交付金额最大支持13位整数和2位小数");
    // Takes over the limits of the protection rate, 3 integer digits and 3 decimals, and changes
    // the messages alone; a new limit set on rate above applies here too.
    NumberRule front = rate;
    front.empty = "请输入前端费率";
    front.notNumber = "前端费率不正确";
    front.tooLow = "前端费率不正确, 不能小于0";
    front.digits = "前端费率最大支持3位整数和3位小数";
    at(t.edtFrontRate);
    CheckNumber(t.edtFrontRate->Text(), front);
  }
  if (t.bsSkinCheckRadioBox35->Checked()) {
    at(t.anyDebt);
    CheckNotEmpty(text(t.anyDebt), "请输入可交付债务特征其他内容！");
  }
  // Adds a lower bound to the two amounts, so that 0 is refused. It goes by the text of the pay
  // mode, while the block for the initial amounts above goes by payModeKind.
  if (Trim(t.edtPayMode->Text()) == kCDXPayModeCombined) {
    at(t.edtBackAmount);
    CheckInput(Number(t.edtBackAmount->Text()) > 0, "期初返还金额不正确, 不能小于0");
    at(t.edtSettleAmount);
    CheckInput(Number(t.edtSettleAmount->Text()) > 0, "期初交付金额不正确, 不能小于0");
  }
  return true;
}

// Fields are told apart by position, so one that does not apply is sent empty instead of being
// left out. Raises when a code list that applies has no valid choice.
AnsiString TCDXTradeForm::DeclarationText() const {
  const TCDXTerms& t = *Terms;
  const int kind = t.payModeKind;
  const bool physical = t.physicalSettlement, product = Trim(t.Product_YN->Text()) == "是";
  const bool failure = t.kindBox2->Checked(), extension = failure && t.RadioButton2->Checked();
  const bool publicInfo = t.bsSkinCheckRadioBox5->Checked();
  auto text = [](const TbsSkinEdit* e) { return Trim(e->Text()); };
  // A code field that is sent: its combo must hold one of its table's items.
  auto code = [&](const TbsSkinComboBox* box, const char* table) {
    const AnsiString c = TCDXTerms::CodeOf(box, table);
    if (c.empty()) {
      const TLabel* l = t.LabelOf(box);
      throw AppException("请选择" + (l ? l->Caption() : AnsiString("信用事件通知方")) + "！");
    }
    return c;
  };
  // Kind 1 fills the standard rate, the front fee and rate, and both initial amounts with their
  // date; kind 3 fills the protection fee and blanks interest and adjustment. Entity, series and
  // version are joined into one field: "X", 1 and 2 give "XS1V2". Of GroupBox5 the first two flags
  // are sent, followed by a fixed "0". The rank is read without the check in code, so it may go
  // out empty.
  const std::vector<AnsiString> f = {
      t.rbRight->Checked() ? "B" : "S",
      text(t.TRADERID),
      text(t.ACCOUNTID),
      text(t.FIRMID),
      text(t.bBANKNAME),
      text(t.bBANKACCOUNT),
      text(t.bBANK),
      text(t.edtLarge),
      text(t.edtAccount),
      text(t.edtSelf),
      Trim(t.edtAddress->Text()),
      text(t.edtPhone),
      text(t.edtFax),
      text(t.edtRecipients),
      Day(t.StartDate),
      Day(t.edtEndDate),
      text(t.edtDateLimit),
      text(t.edtCapital),
      code(t.edtPayMode, "CDX_PAYMODE"),
      code(t.StdSettleMode, "CDX_SETTLEWAY"),
      text(t.edtRate),
      kind == 3 ? text(t.edtProtectFee) : "",
      kind == 1 ? code(t.edtStdRate, "CDX_STDRATE") : "",
      kind == 3 ? "" : code(t.edtRateNorm, "CDX_INTEREST"),
      kind == 3 ? "" : code(t.edtAdjust, "CDX_ADJUST"),
      kind == 1 ? text(t.edtFrontFee) : "",
      kind == 1 ? text(t.edtFrontRate) : "",
      Day(t.edtFrontPayDate),
      code(t.edtFrontPayWay, "CDX_FRONTPAY"),
      kind == 1 ? text(t.edtBackAmount) : "",
      kind == 1 ? text(t.edtSettleAmount) : "",
      kind == 1 ? Day(t.amountDate) : "",
      Trim(t.referenceEntity->Text()) + "S" + text(t.versionSEdit) + "V" + text(t.versionVEdit),
      TCDXTerms::CodeOf(t.edtReferenceRank, "CDX_RANK"),
      "000000000",
      "000000",
      "",
      CDXFlags(t.GroupBox5).substr(0, 2) + "0",
      failure ? text(t.edtPenalty) : "",
      "",
      extension ? text(t.edtLimit) : "",
      extension ? "1" : "0",
      "",
      code(t.edtEventInform, "CDX_EVENTINFO"),
      code(t.edtOrganization, "CDX_ORGANIZATION"),
      publicInfo ? "Y" : "N",
      publicInfo ? code(t.edtPublicInform, "CDX_EVENTINFO") : "",
      physical ? text(t.edtCede) : "",
      CDXFlags(t.GroupBox3),
      CDXFlags(t.GroupBox4),
      physical ? text(t.anyDebt) : "",
      physical ? code(t.edtDebtInterest, "CDX_DEBT") : "",
      physical ? "" : text(t.edtBackRate),
      product ? text(t.edtProduct) : "",
      product ? text(t.edtManager) : "",
      product ? text(t.edtTouch) : "",
      product ? text(t.edtOrgan) : "",
      "0",
      "",
      product ? "Y" : "N",
      Trim(t.memo->Text())};
  return CDXClosedFields(f) + "~";
}

void TCDXTradeForm::btn_commitClick(QObject*) {
  // Clears the field of an earlier attempt, which BringFieldForward would otherwise get if an
  // exception came before the first check.
  refused_ = nullptr;
  try {
    if (!CheckTerms()) return;
  } catch (const std::exception& e) {
    ShowExceptionOwned(this, e);
    BringFieldForward(refused_);  // the refused field's tab comes forward, the focus in the field
    return;
  }
  if (!Terms->CheckTypedChars(this, {Terms->SkinPanel1, Terms->bsSkinPanel2, Terms->bsSkinPanel3, Terms->SkinPanel2,
                                     Terms->bsSkinPanel4}))
    return;
  // Built before anything is sent, so a missing code choice raises with no request made.
  const AnsiString text = DeclarationText();
  SubmitText(http, text, Spec().path, CommandNo);
  const AnsiString reply = http->GetResult();
  ShowInfoOwned(this, Spec().success);
  close();
  // A reply with text ends here, after the success message and the closing; the list is refreshed
  // for an empty one.
  if (!reply.empty()) return;
  auto* list = qobject_cast<TCDXTradeManageForm*>(OpenOrActivateWindow(
      TCDXTradeManageForm::Key, [] { return static_cast<QWidget*>(new TCDXTradeManageForm()); }, true, false));
  if (list) list->TeButton1Click(nullptr);
}
