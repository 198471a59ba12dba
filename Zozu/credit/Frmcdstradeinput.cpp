/*
 * Collects a new negotiated CDS contract, checks it and sends it as one text. FormShow calls
 * FormCreate to load the bond choices and the participants, then sets the dates and code boxes.
 * The change handlers keep payMode and physicalSettlement in step with the pages; CheckDeclaration
 * and DeclarationText both branch on them, so they must be current at the commit. While the checks
 * run, refused_ holds the field being examined, which lets the commit handler bring it forward
 * when a check raises.
 */
#include "Frmcdstradeinput.h"

#include <QVBoxLayout>

#include "CodeBox.h"
#include "EntryChecks.h"
#include "Exceptions.h"
#include "FloatFormat.h"
#include "Validators.h"
#include "Frmcdstrademanage.h"
#include "HttpClient.h"
#include "HttpParameter.h"
#include "Messages.h"
#include "Numbers.h"
#include "OpenWindow.h"
#include "ServletPaths.h"
#include "StockString.h"
#include "TextFields.h"
#include "XmlGrid.h"

namespace {

// The reference-obligation rows of the declaration windows are numbered by one counter.
int debtRowCounter = 0;

// "<name><text>不是正确的数值！"
AnsiString NotNumber(const AnsiString& name, const AnsiString& text) { return name + text + "不是正确的数值！"; }

// A positive amount within 13+2.
void CheckAmount(const AnsiString& text, const AnsiString& empty, const AnsiString& name, const AnsiString& tooLow,
                 const AnsiString& digits) {
  // CheckFloat must accept the text before StrToFloat reads it. An empty tooLow leaves out the
  // sign test: the front fee is checked that way, so 0 is not refused for its sign there, while a
  // penalty amount of 0 is.
  const AnsiString t = Trim(text);
  CheckNotEmpty(t, empty);
  CheckFloat(t, NotNumber(name, t));
  if (!tooLow.empty()) CheckInput(StrToFloat(t) > 0, tooLow);
  CheckDigitRule(t, 13, 2, digits);
}

// A positive rate within 3+3.
void CheckRate(const AnsiString& text, const AnsiString& empty, const AnsiString& wrong, const AnsiString& digits) {
  // By the digit rule 12.345 passes, while 1234.5 has too many integer digits and 0.1234 too many
  // decimals.
  const AnsiString t = Trim(text);
  CheckNotEmpty(t, empty);
  CheckFloat(t, wrong);
  CheckInput(StrToFloat(t) > 0, wrong + ", 不能小于0");
  CheckDigitRule(t, 3, 3, digits);
}

// In Qt a field on a tab that is not in front is not visible, yet isHidden is true only for a
// widget hidden itself. So fields on background tabs are still checked, and those the pages have
// hidden are not.
bool Shown(const QWidget* w) { return !w->isHidden(); }

}  // namespace

TCDSTradeForm::TCDSTradeForm(QWidget* owner) : TKitForm(owner, "CDS协商成交申报", 1017, 887) {
  PageControl2 = new TCDSContractPages(ImagePanel1, TCDSContractPages::Entry);
  Body->addWidget(PageControl2, 1);
  // A second client, owned by this window, loads the participants with its own 90-second limit,
  // which keeps the declaration's parameters and reply in http apart from that query.
  HttpCompanyQuery = new THttpClient(this);
  HttpCompanyQuery->TimeoutSec = 90;
  TCDSContractPages* p = PageControl2;
  p->edtPayMode->OnChange = [this](QObject* s) { edtPayModeChange(s); };
  p->StdSettleMode->OnChange = [this](QObject* s) { StdSettleModeChange(s); };
  p->Product_YN->OnChange = [this](QObject* s) { Product_YNChange(s); };
  p->TRADERID->OnChange = [this](QObject* s) { TRADERIDChange(s); };
  p->BONDID->OnChange = [this](QObject* s) { BONDIDChange(s); };
  p->kindBox2->OnClick = [this](QObject* s) { kindBox2Click(s); };
  p->kindBox3->OnClick = [this](QObject* s) { kindBox3Click(s); };
  p->bsSkinCheckRadioBox5->OnClick = [this](QObject* s) { bsSkinCheckRadioBox5Click(s); };
  p->AddButton2->OnClick = [this](QObject* s) { AddButton2Click(s); };
  p->CancelButton2->OnClick = [this](QObject* s) { CancelButton2Click(s); };
  p->XMLGrid2->OnRowSelect = [this](TXMLGrid*, int, int, const AnsiString& record) { selectedDebtRecord = record; };
}

// FormShow calls this, so it can run more than once on the same window; both lists are emptied
// first, or the entries would appear twice.
void TCDSTradeForm::FormCreate(QObject*) {
  CdsTradingDay();
  TCDSContractPages* p = PageControl2;
  bondChoices.clear();
  p->BONDID->Items.Clear();
  // The predicate is false for a product code in this list and true for any other: "10" gives
  // false, "01" true.
  static const char* const kLeftOut[] = {"05", "10", "23", "11", "15", "12", "09", "24"};
  for (const AnsiString& entry : ListedSecurityEntries([](const AnsiString& product) {
         return std::none_of(std::begin(kLeftOut), std::end(kLeftOut), [&](const char* c) { return product == c; });
       })) {
    p->BONDID->Items.Add(entry);
    // Kept beside the box's items so that CheckDebtBond can compare the text in the box with a
    // whole entry.
    bondChoices.push_back(entry);
  }
  // The table exists only from here on, while TRADERIDChange is connected in the constructor; that
  // handler therefore tests the pointer first.
  participantTable = std::make_unique<QueryTable>();
  LoadParticipantList();
  FillCounterpartyFirms();
}

void TCDSTradeForm::LoadParticipantList() {
  // Copied at each load, so that the second client asks the server http is set to at that moment.
  HttpCompanyQuery->Server = http->Server;
  HttpCompanyQuery->Port = http->Port;
  participantTable->LoadParticipants(HttpCompanyQuery);
}

// The leading :: picks the free function; the plain name would find this method itself.
void TCDSTradeForm::FillCounterpartyFirms() { ::FillCounterpartyFirms(PageControl2->COMPANY, *participantTable); }

void TCDSTradeForm::FormShow(QObject* Sender) {
  FormCreate(Sender);
  TCDSContractPages* p = PageControl2;
  const QDate today = CdsDate(ServerDate);
  // Start and end receive the same day, a pair that CheckDeclaration refuses until one of them is
  // changed.
  for (TbsSkinDateEdit* d : {p->StartDate, p->PAY_DATE, p->edtEndDate, p->edtFrontPayDate}) d->SetDate(today);
  p->ShowOwnTrader();
  p->amountDate->SetDate(today);
  p->XMLGrid2->Clear();
  p->FillCodeCombos();
}

// The returned mode number is kept for the checks and the request text, which test it for 1 and 3.
void TCDSTradeForm::edtPayModeChange(QObject*) { payMode = PageControl2->ApplyPayMode(); }
void TCDSTradeForm::StdSettleModeChange(QObject*) { physicalSettlement = PageControl2->ApplySettleMode(); }
void TCDSTradeForm::Product_YNChange(QObject*) { PageControl2->ApplyProduct(); }
void TCDSTradeForm::kindBox2Click(QObject*) { PageControl2->ApplyFailureToPay(); }
void TCDSTradeForm::kindBox3Click(QObject*) { PageControl2->ApplyRestructuring(); }
void TCDSTradeForm::bsSkinCheckRadioBox5Click(QObject*) { PageControl2->ApplyPublicInform(); }

void TCDSTradeForm::TRADERIDChange(QObject*) {
  TCDSContractPages* p = PageControl2;
  p->edtOppUserName->SetText(ListedTraderName(p->TRADERID->Text()));
  if (participantTable) ChooseCounterpartyFirm(p->COMPANY, *participantTable, p->TRADERID->Text());
}

void TCDSTradeForm::BONDIDChange(QObject*) {
  if (TakeTypedCode(PageControl2->BONDID)) return;  // the entry's own change did the rest
  TCDSContractPages* p = PageControl2;
  const AnsiString s = Trim(p->BONDID->Text());
  // Fewer than six characters cannot be a whole code, so the list opens to help the choice, but
  // only while the box is on screen. The substr below takes a shorter text whole and does not
  // raise.
  if (s.size() < 6 && p->BONDID->isVisible()) DropDownCodeList(p->BONDID);
  p->edtBondName->SetText(CdsSecurityName(s.substr(0, 6)));
}

// Raises on refusal and otherwise returns true. The index alone is not enough, since the text must
// also equal one of the loaded entries. The limit is tested before the row is added: with nine
// rows a tenth is accepted, with ten the next is refused.
bool TCDSTradeForm::CheckDebtBond() {
  TCDSContractPages* p = PageControl2;
  CheckInput(p->BONDID->ItemIndex() >= 0, "请选择证券代码");
  const AnsiString t = Trim(p->BONDID->Text());
  CheckInput(std::find(bondChoices.begin(), bondChoices.end(), t) != bondChoices.end(), "证券代码输入错误,请重新选择！");
  CheckInput(DebtCount(p->XMLGrid2) < 10, "最多增加10只券");
  return true;
}

void TCDSTradeForm::AddButton2Click(QObject*) {
  try {
    CheckDebtBond();
    TCDSContractPages* p = PageControl2;
    const AnsiString code = Trim(p->BONDID->Text()).substr(0, 6), name = Trim(p->edtBondName->Text());
    // Numbering goes on from the last number given, not from the row count: after rows 1, 2 and 3
    // with row 2 removed, the next is 4. An empty grid starts again at 1.
    debtRowCounter = p->XMLGrid2->IsEmpty() ? 1 : debtRowCounter + 1;
    p->XMLGrid2->AppendRecords(
        "<Root>" + p->XMLGrid2->FieldsToRecord(code + "~" + name + "~" + std::to_string(debtRowCounter)) + "</Root>",
        false);
  } catch (const std::exception& e) {
    ShowException(e);
  }
}

void TCDSTradeForm::CancelButton2Click(QObject*) {
  // A record without content counts as no selection, just like an empty string.
  if (selectedDebtRecord.empty() || selectedDebtRecord == "<Record/>") return ShowInfoOwned(this, "请选择一条数据");
  PageControl2->XMLGrid2->RemoveRecord(selectedDebtRecord);
}

bool TCDSTradeForm::IsUpperLetter(char c) { return ::IsUpperLetter(c); }

// Plain ASCII ranges, so the bytes of Chinese characters are refused. Empty text passes, because
// all_of is true when there is nothing to test; CheckDeclaration has refused an empty account by
// then.
bool TCDSTradeForm::IsAlphaNumeric(const AnsiString& text) {
  return std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  });
}

// Returns true when every check has passed. The date order is the one refusal that shows its own
// message and returns false; the others raise and leave the display to the caller. The first
// failure ends the run, so the sequence decides which message the user sees.
bool TCDSTradeForm::CheckDeclaration() {
  TCDSContractPages* p = PageControl2;
  auto t = [](const auto* c) { return Trim(c->Text()); };
  // Each check names the field it looks at (at), so that a refusal brings that field forward.
  auto at = [this](QWidget* field) { refused_ = field; };
  // The field is noted before the test, because a failed test leaves by exception and nothing
  // after it would run.
  auto filled = [&](auto* e, const AnsiString& message) {
    at(e);
    CheckNotEmpty(t(e), message);
  };
  filled(p->edtAccount, "账户名称不能为空！");
  filled(p->edtLarge, "大额支付系统行号不能为空！");
  filled(p->bBANKNAME, "银行账户名称不能为空！");
  filled(p->bBANKACCOUNT, "银行账户不能为空！");
  filled(p->bBANK, "开户行不能为空！");
  filled(p->edtReferenceBody, "请输入参考实体！");
  filled(p->edtSelf, "本方不能为空！");
  filled(p->edtPhone, "电话不能为空！");
  filled(p->edtFax, "传真不能为空！");
  filled(p->edtRecipients, "收件人不能为空！");
  at(p->edtAddress);
  CheckNotEmpty(t(p->edtAddress), "地址不能为空！");
  // Here the hidden state of the field decides, while DeclarationText leaves the rate out by
  // physicalSettlement, so the two must agree.
  if (Shown(p->edtBackRate)) {
    at(p->edtBackRate);
    const AnsiString r = t(p->edtBackRate);
    CheckNotEmpty(r, "请输入约定回收率！");
    CheckFloat(r, NotNumber("约定回收率", r));
    CheckInput(StrToFloat(r) > 0, "约定回收率必须大于零！");
  }
  if (Shown(p->edtCede)) {
    at(p->edtCede);
    CheckIntegerRange(t(p->edtCede), 1, 30, NotNumber("实物交割期间", t(p->edtCede)), "实物交割期间必须为1到30个自然日！");
  }
  if (p->kindBox2->Checked()) {
    at(p->edtPenalty);
    // With the empty name the message for a wrong number starts with the entry itself: "abc" gives
    // "abc不是正确的数值！".
    CheckAmount(p->edtPenalty->Text(), "请输入违约起点金额！", "", "违约起点金额必须大于0",
                "违约起点金额最大支持13位整数和2位小数！");
    // The grace period is examined under the same two conditions that make up grace in
    // DeclarationText, so it is checked whenever it is sent.
    if (p->RadioButton2->Checked()) {
      at(p->edtLimit);
      const AnsiString l = t(p->edtLimit);
      CheckInteger(l, NotNumber("", l));
      CheckInput(StrToInt(l) > 0, "宽限期必须大于零");
    }
  }
  if (p->kindBox3->Checked()) {
    at(p->edtRecom);
    CheckAmount(p->edtRecom->Text(), "请输入重组起点金额！", "", "重组起点金额必须大于0",
                "重组起点金额最大支持13位整数和2位小数！");
    at(p->edtCount);
    const AnsiString n = t(p->edtCount);
    CheckNotEmpty(n, "请输入债务持有人数量！");
    CheckInteger(n, NotNumber("债务持有人数量", n));
    CheckInput(StrToInt(n) > 0, "持有人数量必须大于零！");
  }
  at(p->bBANKACCOUNT);
  // Line feeds are taken out of a copy, since they would fail the letter-and-digit test; the field
  // keeps its text.
  AnsiString bank = p->bBANKACCOUNT->Text();
  bank.erase(std::remove(bank.begin(), bank.end(), '\n'), bank.end());
  if (!IsAlphaNumeric(bank)) throw AppException("银行账户应该为数字或者字母！");
  filled(p->ACCOUNTID, "请输入证券账户！");
  filled(p->FIRMID, "交易单元不能为空！");
  at(p->ACCOUNTID);
  CheckAccountId(p->ACCOUNTID->Text());
  UnitMessages unit;
  unit.length = "交易单元长度必须为5位！";
  unit.digits = "交易单元必须是数字！";
  at(p->FIRMID);
  CheckTradingUnit(p->FIRMID->Text(), unit);
  at(p->TRADERID);
  CheckTraderCode(t(p->TRADERID));
  at(p->edtCapital);
  const AnsiString capital = t(p->edtCapital);
  CheckNotEmpty(capital, "请输入名义本金");
  CheckFloat(capital, NotNumber("名义本金", capital));
  CheckInput(StrToFloat(capital) > 0, "名义本金必须大于零！");
  CheckInput(capital.size() <= 13, "名义本金最大支持13位整数");
  if (Shown(p->edtFrontFee)) {
    at(p->edtFrontFee);
    CheckAmount(p->edtFrontFee->Text(), "请输入前端费用！", "前端费用", "", "前端费用最大支持13位整数和2位小数");
  }
  if (Shown(p->edtProtectFee)) {
    at(p->edtProtectFee);
    const AnsiString f = t(p->edtProtectFee);
    CheckFloat(f, NotNumber("保护费", f));
    CheckDigitRule(f, 13, 2, "保护费最大支持13位整数和2位小数");
  }
  at(p->edtRate);
  CheckRate(p->edtRate->Text(), "请输入保护费率", "保护费率不正确", "保护费率最大支持3位整数和3位小数");
  at(p->edtDateLimit);
  const AnsiString term = t(p->edtDateLimit);
  CheckNotEmpty(term, "保护期限不能为空！");
  CheckFloat(term, "保护期限不正确");
  // Five is included: 0.25 and 5 pass, 0 and 5.01 do not. The digit rule below then refuses 0.125
  // for its third decimal.
  CheckInput(StrToFloat(term) > 0 && StrToFloat(term) <= 5, "保护期限不正确");
  CheckDigitRule(term, 1, 2, "保护期限最大支持1位整数和2位小数");
  // Equal days are refused as well. As nothing is raised here, the commit handler's catch does not
  // run, and the field has to be brought forward on the spot.
  if (p->StartDate->Date() >= p->edtEndDate->Date()) {
    ShowInfoOwned(this, "起始日不能大于或等于到期日！");
    BringFieldForward(p->edtEndDate);
    return false;
  }
  at(p->GroupBox5);
  CheckInput(AnyBoxChecked(p->GroupBox5), "请选择信用事件类型");
  at(p->GroupBox1);
  CheckInput(AnyBoxChecked(p->GroupBox1), "请选择受保护债务种类");
  at(p->GroupBox2);
  CheckInput(AnyBoxChecked(p->GroupBox2), "请选择受保护债务种类特征");
  if (physicalSettlement) {
    at(p->GroupBox3);
    CheckInput(AnyBoxChecked(p->GroupBox3), "请选择可交付债务种类");
    at(p->GroupBox4);
    CheckInput(AnyBoxChecked(p->GroupBox4), "请选择可交付债务种类特征");
  }
  if (payMode == 1) {
    // Both amounts are first tested for being present, so a missing second amount is reported
    // before a malformed first one.
    filled(p->edtBackAmount, "请输入期初返还金额！");
    filled(p->edtSettleAmount, "请输入期初交付金额！");
    at(p->edtBackAmount);
    CheckAmount(p->edtBackAmount->Text(), "请输入期初返还金额！", "期初返还金额", "", "期初返还金额最大支持13位整数和2位小数");
    at(p->edtSettleAmount);
    CheckAmount(p->edtSettleAmount->Text(), "请输入期初交付金额！", "期初交付金额", "",
                "期初交付金额最大支持13位整数和2位小数");
    at(p->edtFrontRate);
    CheckRate(p->edtFrontRate->Text(), "请输入前端费率", "前端费率不正确", "前端费率最大支持3位整数和3位小数");
  }
  // Cleared so that a later failure, in building or sending the text, is not blamed on the last
  // field examined.
  refused_ = nullptr;
  return true;
}

// Fields are positional, so one that does not apply is sent empty and still takes its place. Mode
// 1 fills the standard rate, front fee, front rate and the initial amounts with their date; mode 3
// fills the protection fee and leaves the interest and adjustment codes empty; other modes send
// those two codes but neither group of fees.
AnsiString TCDSTradeForm::DeclarationText() {
  TCDSContractPages* p = PageControl2;
  auto t = [](const auto* c) { return Trim(c->Text()); };
  auto code = [](const TCustomComboBox* box, const char* table) { return SelectedCode(box, table); };
  const bool m1 = payMode == 1, m3 = payMode == 3, product = Trim(p->Product_YN->Text()) == "是";
  const bool failure = p->kindBox2->Checked(), restructuring = p->kindBox3->Checked();
  const bool grace = failure && p->RadioButton2->Checked(), publicInfo = p->bsSkinCheckRadioBox5->Checked();
  const bool physical = physicalSettlement;
  AnsiString terms = Trim(p->memo->Text());
  // The search resumes at the same index, because the text behind the erased pair has moved there:
  // "a\r\n\r\nb" becomes "ab".
  for (size_t i = terms.find("\r\n"); i != AnsiString::npos; i = terms.find("\r\n", i)) terms.erase(i, 2);
  std::vector<AnsiString> fields = {p->rbRight->Checked() ? "B" : p->rbLeft->Checked() ? "S" : "", t(p->TRADERID),
                                    t(p->ACCOUNTID), t(p->FIRMID)};
  // These texts go between the head and the remaining fields, so their number and order are part
  // of the request's layout.
  for (const AnsiString& text : p->OwnBankAndContact()) fields.push_back(text);
  fields.insert(fields.end(), {
      CdsDay(p->StartDate->Date()),
      CdsDay(p->edtEndDate->Date()),
      t(p->edtDateLimit),
      t(p->edtCapital),
      code(p->edtPayMode, "CDS_PAYMODE"),
      code(p->StdSettleMode, "CDS_SETTLEWAY"),
      t(p->edtRate),
      m3 ? t(p->edtProtectFee) : "",
      m1 ? code(p->edtStdRate, "CDS_STDRATE") : "",
      !m3 ? code(p->edtRateNorm, "CDS_INTEREST") : "",
      !m3 ? code(p->edtAdjust, "CDS_ADJUST") : "",
      m1 ? t(p->edtFrontFee) : "",
      m1 ? t(p->edtFrontRate) : "",
      CdsDay(p->edtFrontPayDate->Date()),
      code(p->edtFrontPayWay, "CDS_FRONTPAY"),
      m1 ? t(p->edtBackAmount) : "",
      m1 ? t(p->edtSettleAmount) : "",
      m1 ? CdsDay(p->amountDate->Date()) : "",
      t(p->edtReferenceBody),
      code(p->edtReferenceRank, "CDS_RANK"),
      FlagString(p->GroupBox1),
      FlagString(p->GroupBox2),
      t(p->edtDebtelse),
      FlagString(p->GroupBox5),
      failure ? t(p->edtPenalty) : "",
      restructuring ? t(p->edtRecom) : "",
      grace ? t(p->edtLimit) : "",
      grace ? "1" : "0",
      restructuring ? t(p->edtCount) : "",
      code(p->edtEventInform, "CDS_EVENTINFO"),
      code(p->edtOrganization, "CDS_ORGANIZATION"),
      publicInfo ? "Y" : "N",
      publicInfo ? code(p->edtPublicInform, "CDS_EVENTINFO") : "",
      physical ? t(p->edtCede) : "",
      FlagString(p->GroupBox3),
      FlagString(p->GroupBox4),
      physical ? t(p->anyDebt) : "",
      physical ? code(p->edtDebtInterest, "CDS_DEBT") : "",
      physical ? "" : t(p->edtBackRate),
      product ? t(p->edtProduct) : "",
      product ? t(p->edtManager) : "",
      product ? t(p->edtTouch) : "",
      product ? t(p->edtOrgan) : "",
      std::to_string(DebtCount(p->XMLGrid2)),
      DebtList(p->XMLGrid2),
      product ? "Y" : "N",
      terms});
  return CdsRequestText(fields, true);
}

void TCDSTradeForm::btn_commitClick(QObject*) {
  // Forgets the field of an earlier commit, so that a new failure cannot bring the wrong one
  // forward.
  refused_ = nullptr;
  try {
    if (!CheckDeclaration()) return;
    for (QWidget* panel : PageControl2->CheckedPanels())
      if (!CheckReservedChars(panel)) return;
    // Built only after the checks and the search for reserved characters in each panel have
    // passed; an early return leaves the window open with its entries.
    const AnsiString text = DeclarationText();
    http->SetParameter("msg", text);
    http->SetParameter("cmd", std::to_string(CommandNo));
    http->SendForm(servlet::kQuote, text);
    // Reached only when SendForm has not raised. Any reply then counts as success, but only an
    // empty one goes on to open or activate the manager and run its TeButton1Click.
    ShowInfoOwned(this, "新增成功！");
    close();
    if (!http->GetResult().empty()) return;
    auto* list = qobject_cast<TCDSTradeManageForm*>(OpenOrActivateWindow(
        TCDSTradeManageForm::Key, [] { return static_cast<QWidget*>(new TCDSTradeManageForm()); }, true, false));
    if (list) list->TeButton1Click(nullptr);
  } catch (const std::exception& e) {
    ShowException(e);
    BringFieldForward(refused_);  // the refused field's tab comes forward, the focus in the field
  }
}
