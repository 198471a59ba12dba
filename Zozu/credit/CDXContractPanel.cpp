#include "CDXContractPanel.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include "BaseData.h"
#include "CDXTerms.h"
#include "CreditShapes.h"
#include "FloatFormat.h"
#include "FormBases.h"
#include "HttpParameter.h"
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

CDXPanelSpec CDXTerminalConfirmPanel() {
  CDXPanelSpec s;
  s.entry = false;
  s.keepsDir = false;
  s.payDateFromRecord = true;
  s.payDateCaption = "提前终止支付日";
  s.rateYearly = "年度保护费率(bps)";
  return s;
}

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

const AnsiString kDebtNote =
    "参考实体在中国境内发行的、在沪深证券交易所上市或挂牌转让的人民币计价的公司债券和可转换公司债券";

// "0"-less plain digits of a deal number; zero reads back empty.
AnsiString PlainNumber(const AnsiString& text) {
  const long double v = text.empty() ? 0 : StrToFloat(text);
  if (v == 0) return "";
  char buf[64];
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
  int cell = 0;
  auto party = [&](const AnsiString& label, QWidget* field) { TKitForm::PlaceField(parties, 2, cell, label, field); };
  edtCompany = ReadOnlyEdit(this, "edtCompany", 30, true);
  party("交易商", edtCompany);
  COMPANY = ReadOnlyEdit(this, "COMPANY", spec_.companyLimit, true);
  party("对手方交易商", COMPANY);
  edtTRADERID = ReadOnlyEdit(this, "edtTRADERID", 6, true);
  party("交易员代码", edtTRADERID);
  TRADERID = ReadOnlyEdit(this, "TRADERID", 6, true);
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
  QWidget* g = bsSkinGroupBox4;
  auto* grid = new QGridLayout(g);
  int t = 0;
  auto term = [&](const AnsiString& label, QWidget* field, bool wide = false) {
    TLabel* l = TKitForm::PlaceField(grid, 3, t, label, field, wide);
    terms_.emplace_back(l, field);
    return l;
  };
  StartDate = DateField(g, "StartDate");
  term("起始日", StartDate);
  edtEndDate = DateField(g, "edtEndDate");
  term("到期日", edtEndDate);
  edtDateLimit = ReadOnlyEdit(g, "edtDateLimit", 5, true);
  term("保护期限(年)", edtDateLimit);
  edtCapital = Amount(g, "edtCapital", 0, ",0;-,0");
  term("名义本金(万元)", edtCapital);
  edtPayMode = ReadOnlyEdit(g, "edtPayMode", 15, true);
  term("保护费支付方式", edtPayMode);
  StdSettleMode = ReadOnlyEdit(g, "StdSettleMode", 15, true);
  term("结算方式", StdSettleMode);
  edtRate = ReadOnlyEdit(g, "edtRate", 7);
  RateLabel = term(spec_.rateDesign, edtRate);
  edtRateNorm = ReadOnlyEdit(g, "edtRateNorm", 15, true);
  term("计息基准", edtRateNorm);
  edtAdjust = ReadOnlyEdit(g, "edtAdjust", 13);
  term("计息天数调整", edtAdjust);
  edtBody = ReadOnlyEdit(g, "edtBody", 15);
  term("参考实体", edtBody, true);
  edtStdRate = ReadOnlyEdit(g, "edtStdRate", 15, true);
  StdRatelabel = term("标准保护费率", edtStdRate);
  if (spec_.debtNote) {
    t = (t + 2) / 3 * 3;
    auto* caption = new TLabel(g, "bsSkinStdLabel40");
    caption->SetCaption("受保护债务范围：");
    auto* note = new TLabel(g, "bsSkinStdLabel41");
    note->SetCaption(kDebtNote);
    note->setWordWrap(true);
    note->setAutoFillBackground(true);
    note->setBackgroundRole(QPalette::Midlight);
    const int row = t / 3;
    grid->addWidget(caption, row, 0);
    grid->addWidget(note, row, 1, 1, 5);
    t += 3;
  }
  edtProtectFee = ReadOnlyEdit(g, "edtProtectFee", 16);
  term("保护费(元)", edtProtectFee);
  edtBackAmount = ReadOnlyEdit(g, "edtBackAmount", 16);
  term("期初返还金额(元)", edtBackAmount);
  amountDate = DateField(g, "amountDate");
  AmountDateLabel = term(spec_.amountDateCaption, amountDate);
  edtFrontPayDate = DateField(g, "edtFrontPayDate");
  FrontPayDateLabel = term("保护费支付日", edtFrontPayDate);
  edtInitAmount = ReadOnlyEdit(g, "edtInitAmount", 16);
  term("期初交付金额(元)", edtInitAmount);
  edtRank = ReadOnlyEdit(g, "edtRank", 15, true);
  term("参考实体主体评级", edtRank);
  edtFrontRate = ReadOnlyEdit(g, "edtFrontRate", 7);
  term("前端费率(bps)", edtFrontRate);
  edtFrontFee = Amount(g, "edtFrontFee", 2, ",0.00;-,0.00");
  term("前端费用(元)", edtFrontFee);
  edtContract = ReadOnlyEdit(g, "edtContract", 15, true);
  term("合约编号", edtContract);
  for (QWidget* w : std::initializer_list<QWidget*>{edtStdRate, edtProtectFee, edtBackAmount, amountDate,
                                                    edtInitAmount, edtFrontRate, edtRank, edtContract})
    Show(w, false);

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
  if (spec_.numericOldNo)
    oldNO = Amount(this, "oldNO", 0, "");
  else
    oldNO = new TbsSkinEdit(this, "oldNO");
  oldNO->hide();

  TRADERID->OnChange = [this](QObject*) { edtOppUserName->SetText(CDXTraderName(Trim(TRADERID->Text()))); };
  if (spec_.ownNameFollows)
    edtTRADERID->OnChange = [this](QObject*) { edtUserName->SetText(CDXTraderName(Trim(edtTRADERID->Text()))); };
  edtPayMode->OnChange = [this](QObject*) { ApplyPayMode(); };
}

TLabel* CDXContractPanel::AddOwn(const AnsiString& label, QWidget* field) {
  return TKitForm::PlaceField(Own, 2, OwnCell, label, field);
}

void CDXContractPanel::Show(QWidget* field, bool shown) {
  for (auto& [label, f] : terms_)
    if (f == field) {
      label->setVisible(shown);
      f->setVisible(shown);
    }
}

bool CDXContractPanel::Shown(QWidget* field) const { return !field->isHidden(); }

void CDXContractPanel::ApplyPayMode() {
  const int mode = CDXPayModeKind(Trim(edtPayMode->Text()));
  const bool combined = mode == 1, plain = mode == 3;
  RateLabel->SetCaption(plain ? AnsiString("保护费率(bps)") : spec_.rateYearly);
  FrontPayDateLabel->SetCaption(plain ? "保护费支付日" : "首期保护费支付日");
  StdRatelabel->SetCaption("标准保护费率(bps)");
  Show(edtRateNorm, !plain);
  Show(edtAdjust, !plain);
  Show(edtProtectFee, plain);
  Show(edtFrontFee, combined);
  for (QWidget* w : std::initializer_list<QWidget*>{edtStdRate, edtBackAmount, amountDate, edtInitAmount, edtFrontRate})
    Show(w, combined);
}

void CDXContractPanel::ShowOwnTrader() {
  edtTRADERID->SetText(GetNthField(InitData.TraderInfo(), "~", 1));
  edtUserName->SetText(CDXTraderName(Trim(edtTRADERID->Text())));
  edtCompany->SetText(Trim(GetNthField(InitData.ParticipantInfo(), "~", 2)));
}

AnsiString CDXContractPanel::OldNo() const {
  return spec_.numericOldNo ? PlainNumber(Trim(oldNO->Text())) : oldNO->Text();
}

void CDXContractPanel::Check(const AnsiString& record) const {
  auto a = [&](const char* name) { return Trim(GetRootAttribute(record, name, "")); };
  for (const char* date : {"EXEC_DATE", "STARTDATE", "DEADLINE"}) CDXRecordDate(a(date));
  for (const char* date : {"FRONTDATE", "SETTLEDATE"})
    if (!a(date).empty()) CDXRecordDate(a(date));
  if (spec_.payDateFromRecord)
    CDXRecordDate(a("TERDATE"));
  else
    CdsDate(ServerDate);
  for (const char* number : {"CAPITAL", "FRONTFEE"})
    if (!a(number).empty()) CheckFloat(a(number), "'" + a(number) + "' is not a valid floating point value");
  if (spec_.numericOldNo && !a("EXEC_NO").empty())
    CheckFloat(a("EXEC_NO"), "'" + a("EXEC_NO") + "' is not a valid floating point value");
}

void CDXContractPanel::Fill(const AnsiString& record) {
  Check(record);  // what can fail first
  auto a = [&](const char* name) { return Trim(GetRootAttribute(record, name, "")); };
  auto caption = [](const char* table, const AnsiString& code) { return BaseData().GetCaption(table, code, ""); };
  auto optionalDate = [](const AnsiString& text) { return text.empty() ? QDate() : CDXRecordDate(text); };
  const QDate dealt = CDXRecordDate(a("EXEC_DATE")), start = CDXRecordDate(a("STARTDATE")),
              end = CDXRecordDate(a("DEADLINE"));
  const QDate frontDate = optionalDate(a("FRONTDATE")), settleDate = optionalDate(a("SETTLEDATE"));
  const QDate payDate = spec_.payDateFromRecord ? CDXRecordDate(a("TERDATE")) : CdsDate(ServerDate);

  edtPayDate->SetDate(payDate);
  oldDate->SetDate(dealt);
  oldNO->SetText(a("EXEC_NO"));
  if (spec_.entry) {
    const bool buyer = a("DIR") == "B";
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
    if (spec_.contractOwnSide) {
      edtCompany->SetText(side("BCOMPANY", "SCOMPANY"));
      edtTRADERID->SetText(side("BTRADER", "STRADER"));
    }
  } else {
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
  hgDir->SetText(spec_.keepsDir ? GetRootAttribute(record, "DIR", "") : AnsiString());
  edtContract->SetText(spec_.contractNo ? a("EXEC_NO") : AnsiString());
  StartDate->SetDate(start);
  edtEndDate->SetDate(end);
  edtDateLimit->SetText(a("LIMIT"));
  edtCapital->SetText(a("CAPITAL").empty() ? AnsiString("0") : a("CAPITAL"));
  edtPayMode->SetText(caption("CDX_PAYMODE", a("PAYWAY")));
  StdSettleMode->SetText(caption("CDX_SETTLEWAY", a("SETTLE_MODE")));
  edtRate->SetText(a("PROTECTRATE"));
  edtRateNorm->SetText(caption("CDX_INTEREST", a("INTERESTLEVEL")));
  edtAdjust->SetText(caption("CDX_ADJUST", GetRootAttribute(record, "ADJUST", "")));
  edtBody->SetText(a("REFERENCEBODY"));
  edtStdRate->SetText(caption("CDX_STDRATE", a("STDRATE")));
  edtProtectFee->SetText(a("PROTECTFEE"));
  edtBackAmount->SetText(a("BACKAMOUNT"));
  if (settleDate.isValid()) amountDate->SetDate(settleDate);
  if (frontDate.isValid()) edtFrontPayDate->SetDate(frontDate);
  edtInitAmount->SetText(a("INITAMOUNT"));
  edtFrontRate->SetText(a("FRONTRATE"));
  edtFrontFee->SetText(a("FRONTFEE").empty() ? AnsiString("0") : a("FRONTFEE"));
  edtRank->SetText(caption("CDX_RANK", a("REFERENCELEVEL")));
}
