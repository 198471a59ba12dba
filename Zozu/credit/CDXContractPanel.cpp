/*
 * Builds the panel of parties, own account, contract terms and window-specific rows, and fills it
 * from one contract or declaration record. The preset functions return the CDXPanelSpec of each
 * window, and its switches steer both the constructor and Fill. Fill first runs Check, which tries
 * the conversions of dates and numbers, and only then writes to the fields. Hidden fields carry
 * the original deal's direction, date and number along with the shown ones.
 */
#include "CDXContractPanel.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include "KitCommon.h"
#include "BaseData.h"
#include "CDXTerms.h"
#include "CreditShapes.h"
#include "FloatFormat.h"
#include "FormBases.h"
#include "HttpParameter.h"
#include "StockString.h"
#include "TextFields.h"
#include "Validators.h"
#include "XmlDom.h"
#include "gbk.h"

CDXPanelSpec CDXTerminalInputPanel() {
  CDXPanelSpec s;
  s.payDateCaption = "提前终止支付日";
  s.debtNote = false;
  return s;
}

// A confirmation takes its payment date from the record's TERDATE, where the entry preset above
// leaves payDateFromRecord alone.
CDXPanelSpec CDXTerminalConfirmPanel() {
  CDXPanelSpec s;
  s.entry = false;
  s.keepsDir = false;
  s.payDateFromRecord = true;
  s.payDateCaption = "提前终止支付日";
  s.rateYearly = "年度保护费率(bps)";
  return s;
}

// With contractOwnSide the own company and trader are filled from the contract, and ownNameFollows
// makes the trader's name follow the code.
CDXPanelSpec CDXEventAddPanel() {
  CDXPanelSpec s;
  s.ownTraderAtShow = false;
  s.contractOwnSide = true;
  s.ownNameFollows = true;
  s.companyLimit = 30;
  s.payDateCaption = "信用事件支付日";
  s.rateDesign = "保护费率(bps)";
  return s;
}

CDXPanelSpec CDXEventConfirmPanel() {
  // Starts from the entry preset, so it keeps ownNameFollows, the company limit of 30 and the
  // payment date caption. A change to CDXEventAddPanel therefore reaches this window too.
  CDXPanelSpec s = CDXEventAddPanel();
  s.entry = false;
  s.ownTraderAtShow = true;
  s.contractOwnSide = false;
  s.contractNo = true;
  s.amountDateCaption = "首次交付金额支付日";
  return s;
}

CDXPanelSpec CDXSettleAddPanel() {
  CDXPanelSpec s;
  s.contractOwnSide = true;
  s.ownNameFollows = true;
  s.keepsDir = false;
  // The payment date starts at the server date and can be changed by the user, with a calendar to
  // pick from.
  s.payDateEditable = true;
  s.numericOldNo = true;
  s.payDateCaption = "合约了结日";
  return s;
}

CDXPanelSpec CDXSettleConfirmPanel() {
  CDXPanelSpec s;
  s.entry = false;
  s.payDateFromRecord = true;
  s.payDateCaption = "合约了结日";
  s.rateDesign = "保护费率(bps)";
  return s;
}

namespace {

// Creates the field disabled; a limit of 0 sets no maximum length. Fields meant for typing are
// enabled again by the caller.
TbsSkinEdit* ReadOnlyEdit(QWidget* parent, const char* name, int max, bool upper = false) {
  auto* e = new TbsSkinEdit(parent, name);
  if (max > 0) e->SetMaxLength(max);
  if (upper) e->SetCharCase(ecUpperCase);
  e->setEnabled(false);
  return e;
}

TbsSkinDateEdit* DateField(QWidget* parent, const char* name) {
  auto* d = new TbsSkinDateEdit(parent, name);
  d->setEnabled(false);
  return d;
}

TbsSkinCurrencyEdit* Amount(QWidget* parent, const char* name, int decimals, const AnsiString& format) {
  auto* e = new TbsSkinCurrencyEdit(parent, name);
  e->SetDecimalPlaces(decimals);
  e->SetDisplayFormat(format);
  e->SetMaxLength(16);
  e->setEnabled(false);
  return e;
}

// "0"-less plain digits of a deal number; zero reads back empty.
AnsiString PlainNumber(const AnsiString& text) {
  // Empty text counts as zero and is not given to StrToFloat.
  const long double v = text.empty() ? 0 : StrToFloat(text);
  if (v == 0) return "";
  char buf[64];
  // Prints no decimals and no grouping: a value of 12345 gives "12345".
  std::snprintf(buf, sizeof buf, "%.0Lf", v);
  return buf;
}

}  // namespace

CDXContractPanel::CDXContractPanel(QWidget* parent, const CDXPanelSpec& spec) : QWidget(parent), spec_(spec) {
  setObjectName(QStringLiteral("CDXContractPanel"));
  auto* body = new QVBoxLayout(this);
  body->setContentsMargins(0, 0, 0, 0);
  // The parties: own side left, counterparty right; then the own account and bank.
  auto* parties = new QGridLayout();
  body->addLayout(parties);
  // The running cell is handed to every PlaceField call, so the order of the calls is the order on
  // the panel. The bank group has its own counter.
  int cell = 0;
  auto party = [&](const AnsiString& label, QWidget* field) { TKitForm::PlaceField(parties, 2, cell, label, field); };
  edtCompany = ReadOnlyEdit(this, "edtCompany", 30, true);
  party("交易商", edtCompany);
  COMPANY = ReadOnlyEdit(this, "COMPANY", spec_.companyLimit, true);
  party("对手方交易商", COMPANY);
  edtTRADERID = ReadOnlyEdit(this, "edtTRADERID", 6, true);
  party("交易员代码", edtTRADERID);
  TRADERID = ReadOnlyEdit(this, "TRADERID", 6, true);
  // The counterparty's trader code is typed in on an entry and only shown on a confirmation.
  TRADERID->setEnabled(spec_.entry);
  party("对手方交易员代码", TRADERID);
  edtUserName = ReadOnlyEdit(this, "edtUserName", 0);
  party("交易员名称", edtUserName);
  edtOppUserName = ReadOnlyEdit(this, "edtOppUserName", 30);
  party("对手方交易员名称", edtOppUserName);
  auto* bank = new TbsSkinGroupBox(this, "bsSkinGroupBox1");
  body->addWidget(bank);
  auto* bankGrid = new QGridLayout(bank);
  int bankCell = 0;
  auto own = [&](const AnsiString& label, QWidget* field) { TKitForm::PlaceField(bankGrid, 2, bankCell, label, field); };
  ACCOUNTID = ReadOnlyEdit(bank, "ACCOUNTID", 0);
  own("证券账户", ACCOUNTID);
  FIRMID = ReadOnlyEdit(bank, "FIRMID", 5, true);
  own("本方交易单元", FIRMID);
  edtAccount = ReadOnlyEdit(bank, "edtAccount", 30);
  own("证券账户名称", edtAccount);
  bBANK = ReadOnlyEdit(bank, "bBANK", 30);
  own("开户行", bBANK);
  bBANKNAME = ReadOnlyEdit(bank, "bBANKNAME", 30);
  own("银行账户名称", bBANKNAME);
  edtLarge = ReadOnlyEdit(bank, "edtLarge", 12);
  own("大额支付系统行号", edtLarge);
  bBANKACCOUNT = ReadOnlyEdit(bank, "bBANKACCOUNT", 20);
  own("银行账号", bBANKACCOUNT);

  // The terms, three pairs a row.
  bsSkinGroupBox4 = new TbsSkinGroupBox(this, "bsSkinGroupBox4");
  body->addWidget(bsSkinGroupBox4);
  CreditTermsSpec terms;
  terms.payModeOf = CDXPayModeKind;
  terms.dateOf = CDXRecordDate;
  terms.codeTables = "CDX_";
  terms.zeroAmounts = true;
  terms.upperCase = true;
  terms.wideBody = true;
  terms.rankAfterBody = false;
  terms.debtNote = spec_.debtNote;
  terms.contractNo = true;
  terms.capitalFormat = ",0;-,0";
  terms.frontFeeFormat = ",0.00;-,0.00";
  terms.rateCaption = spec_.rateDesign;
  terms.rateYearly = spec_.rateYearly;
  terms.amountDateCaption = spec_.amountDateCaption;
  terms.firstDate = "首期保护费支付日";
  terms.firstDateMode = 0;
  terms.stdRateCaption = "标准保护费率(bps)";
  BuildTerms(bsSkinGroupBox4, terms);

  // The window's own rows, the process date first.
  Own = new QGridLayout();
  body->addLayout(Own);
  edtPayDate = DateField(this, "edtPayDate");
  edtPayDate->setEnabled(spec_.payDateEditable);
  if (spec_.payDateEditable) edtPayDate->setCalendarPopup(true);
  PayDateLabel = AddOwn(spec_.payDateCaption, edtPayDate);

  hgDir = new TbsSkinEdit(this, "hgDir");
  hgDir->hide();
  oldDate = new TbsSkinDateEdit(this, "oldDate");
  oldDate->hide();
  // Both kinds of edit are held in the same oldNO member. Code that needs the number should go
  // through OldNo(), which evens out the difference.
  if (spec_.numericOldNo)
    oldNO = Amount(this, "oldNO", 0, "");
  else
    oldNO = new TbsSkinEdit(this, "oldNO");
  oldNO->hide();

  // The counterparty trader's name is looked up from the trimmed code each time the code changes.
  TRADERID->OnChange = [this](QObject*) { edtOppUserName->SetText(CDXTraderName(Trim(TRADERID->Text()))); };
  if (spec_.ownNameFollows)
    edtTRADERID->OnChange = [this](QObject*) { edtUserName->SetText(CDXTraderName(Trim(edtTRADERID->Text()))); };
  edtPayMode->OnChange = [this](QObject*) { ApplyPayMode(); };
}

TLabel* CDXContractPanel::AddOwn(const AnsiString& label, QWidget* field) {
  return TKitForm::PlaceField(Own, 2, OwnCell, label, field);
}

// Asks isHidden, not isVisible: in Qt a field on a window not yet shown is not visible, although
// nobody has hidden it.
bool CDXContractPanel::Shown(QWidget* field) const { return !field->isHidden(); }

void CDXContractPanel::ShowOwnTrader() {
  edtTRADERID->SetText(GetNthField(InitData.TraderInfo(), "~", 1));
  // The name is set directly, because edtTRADERID has a change handler only in windows with
  // ownNameFollows.
  edtUserName->SetText(CDXTraderName(Trim(edtTRADERID->Text())));
  edtCompany->SetText(Trim(mox::StockString(InitData.ParticipantInfo(), TInitData::kParticipantInfoWidth).Item(2)));
}

// The numeric field gives plain digits, and a zero gives empty text, so no deal number is not
// mistaken for deal 0. The plain edit returns its text unchanged.
AnsiString CDXContractPanel::OldNo() const {
  return spec_.numericOldNo ? PlainNumber(Trim(oldNO->Text())) : oldNO->Text();
}

// Runs the conversions for their failures alone and drops the results. A conversion added to Fill
// belongs here as well, or it could fail with the panel half filled.
void CDXContractPanel::Check(const AnsiString& record) const {
  auto a = [&](const char* name) { return Trim(GetRootAttribute(record, name, "")); };
  // These three dates are converted even when empty, while the two in the next loop may be missing
  // and are tried only when filled.
  for (const char* date : {"EXEC_DATE", "STARTDATE", "DEADLINE"}) CDXRecordDate(a(date));
  for (const char* date : {"FRONTDATE", "SETTLEDATE"})
    if (!a(date).empty()) CDXRecordDate(a(date));
  // Makes the same choice of source as payDate in Fill; the two have to change together.
  if (spec_.payDateFromRecord)
    CDXRecordDate(a("TERDATE"));
  else
    CdsDate(ServerDate);
  for (const char* number : {"CAPITAL", "FRONTFEE"})
    if (!a(number).empty()) NumberOfText(a(number));
  // Only the numeric edit needs a number here; the plain edit takes any deal number text.
  if (spec_.numericOldNo && !a("EXEC_NO").empty()) NumberOfText(a("EXEC_NO"));
}

// Since Check comes before the first SetDate, a record it rejects leaves the fields as they were.
void CDXContractPanel::Fill(const AnsiString& record) {
  Check(record);  // what can fail first
  auto a = [&](const char* name) { return Trim(GetRootAttribute(record, name, "")); };
  const QDate dealt = CDXRecordDate(a("EXEC_DATE"));
  const QDate payDate = spec_.payDateFromRecord ? CDXRecordDate(a("TERDATE")) : CdsDate(ServerDate);

  edtPayDate->SetDate(payDate);
  oldDate->SetDate(dealt);
  oldNO->SetText(a("EXEC_NO"));
  if (spec_.entry) {
    // Only "B" means buyer; "S", an empty or a missing DIR takes the seller's side.
    const bool buyer = a("DIR") == "B";
    // The first name is used when the own side is the buyer. With DIR "B" the own account is
    // BACCOUNT and the counterparty SCOMPANY; with "S" they are SACCOUNT and BCOMPANY. The
    // counterparty lines below therefore pass the names the other way round.
    auto side = [&](const char* b, const char* s) { return a(buyer ? b : s); };
    ACCOUNTID->SetText(side("BACCOUNT", "SACCOUNT"));
    edtAccount->SetText(side("B_ACCOUNTNAME", "S_ACCOUNTNAME"));
    bBANKNAME->SetText(side("BBANK_NAME", "SBANK_NAME"));
    bBANKACCOUNT->SetText(side("BBANKACCOUNT", "SBANKACCOUNT"));
    bBANK->SetText(side("B_BANK", "S_BANK"));
    edtLarge->SetText(side("B_LARGER", "S_LARGER"));
    FIRMID->SetText(side("BFIRM", "SFIRM"));
    COMPANY->SetText(side("SCOMPANY", "BCOMPANY"));
    TRADERID->SetText(side("STRADER", "BTRADER"));
    // Without this switch the own company and trader are left untouched here, so values set by
    // ShowOwnTrader stay.
    if (spec_.contractOwnSide) {
      edtCompany->SetText(side("BCOMPANY", "SCOMPANY"));
      edtTRADERID->SetText(side("BTRADER", "STRADER"));
    }
  } else {
    // A confirmation record holds the own side under names without a side prefix, and the
    // counterparty is read from BCOMPANY and BTRADER whatever DIR says.
    ACCOUNTID->SetText(a("ACCOUNT"));
    edtAccount->SetText(a("ACCOUNTNAME"));
    bBANKNAME->SetText(a("BANK_NAME"));
    bBANKACCOUNT->SetText(a("BANKACCOUNT"));
    bBANK->SetText(a("BANK"));
    edtLarge->SetText(a("LARGER"));
    FIRMID->SetText(a("FIRM"));
    COMPANY->SetText(a("BCOMPANY"));
    TRADERID->SetText(a("BTRADER"));
  }
  // Windows that do not keep the direction get an empty field, so no direction from an earlier
  // record remains.
  hgDir->SetText(spec_.keepsDir ? GetRootAttribute(record, "DIR", "") : AnsiString());
  edtContract->SetText(spec_.contractNo ? a("EXEC_NO") : AnsiString());
  // The terms are read through the same trimming accessor, but ADJUST is passed as it stands in
  // the record, spaces included.
  FillTerms(a, GetRootAttribute(record, "ADJUST", ""));
}
