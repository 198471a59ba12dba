/*
 * Lays out a block of contract terms in a group box, fills it from a record and shows the rows
 * that fit its pay mode. BuildTerms has to run first: it keeps the spec, creates the fields and
 * pairs each placed field with its label in terms_, the list Show searches. FillTerms writes the
 * pay-mode caption but leaves visibility alone, so ApplyPayMode, which reads that caption back
 * from edtPayMode, belongs after it.
 */
#include "CreditTerms.h"

#include <QGridLayout>

#include "BaseData.h"
#include "FormBases.h"

namespace {

TbsSkinEdit* TermEdit(QWidget* parent, const char* name, int max, bool upper) {
  auto* e = new TbsSkinEdit(parent, name);
  e->SetMaxLength(max);
  if (upper) e->SetCharCase(ecUpperCase);
  return e;
}

// The display format comes from the spec, so windows can group or pad the same amount differently;
// the decimals are fixed by the caller.
TbsSkinCurrencyEdit* Amount(QWidget* parent, const char* name, int decimals, const AnsiString& format) {
  auto* e = new TbsSkinCurrencyEdit(parent, name);
  e->SetDecimalPlaces(decimals);
  e->SetDisplayFormat(format);
  e->SetMaxLength(16);
  return e;
}

const AnsiString kDebtNote =
    "参考实体在中国境内发行的、在沪深证券交易所上市或挂牌转让的人民币计价的公司债券和可转换公司债券";

}  // namespace

// The order of the term calls is the order on screen, three pairs to a row, with t as the running
// slot. Fields are parented to g, which owns them.
void TCreditTerms::BuildTerms(QWidget* g, const CreditTermsSpec& spec) {
  termsSpec_ = spec;
  const bool up = spec.upperCase;
  auto* grid = new QGridLayout(g);
  int t = 0;
  // Disables the field, places it and records the pair. A field that skips this step is unknown to
  // Show and can't be hidden together with its label.
  auto term = [&](const AnsiString& label, QWidget* field, bool wide = false) {
    field->setEnabled(false);
    TLabel* l = TKitForm::PlaceField(grid, 3, t, label, field, wide);
    terms_.emplace_back(l, field);
    return l;
  };
  StartDate = new TbsSkinDateEdit(g, "StartDate");
  term("起始日", StartDate);
  edtEndDate = new TbsSkinDateEdit(g, "edtEndDate");
  term("到期日", edtEndDate);
  edtDateLimit = TermEdit(g, "edtDateLimit", 5, up);
  term("保护期限(年)", edtDateLimit);
  edtCapital = Amount(g, "edtCapital", 0, spec.capitalFormat);
  term("名义本金(万元)", edtCapital);
  edtPayMode = TermEdit(g, "edtPayMode", 15, up);
  term("保护费支付方式", edtPayMode);
  StdSettleMode = TermEdit(g, "StdSettleMode", 15, up);
  term("结算方式", StdSettleMode);
  edtRate = TermEdit(g, "edtRate", 7, false);
  RateLabel = term(spec.rateCaption, edtRate);
  edtRateNorm = TermEdit(g, "edtRateNorm", 15, up);
  term("计息基准", edtRateNorm);
  edtAdjust = TermEdit(g, "edtAdjust", 13, false);
  term("计息天数调整", edtAdjust);
  edtBody = TermEdit(g, "edtBody", 15, false);
  term("参考实体", edtBody, spec.wideBody);
  edtRank = TermEdit(g, "edtRank", 15, up);
  // edtRank is created in both cases but placed only once, here or after the initial amount, so
  // FillTerms can write to it whatever the spec says.
  if (spec.rankAfterBody) term("参考实体主体评级", edtRank);
  edtStdRate = TermEdit(g, "edtStdRate", 15, up);
  StdRatelabel = term("标准保护费率", edtStdRate);
  if (spec.debtNote) {
    // Rounds the slot up to the start of a row, since the note needs a whole one: 11 becomes 13 /
    // 3 * 3 = 12, and 12 stays 12, both giving row 4.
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
    // Three label and field pairs make six columns; the caption takes column 0 and the note the
    // other five.
    grid->addWidget(note, row, 1, 1, 5);
    t += 3;
  }
  edtProtectFee = TermEdit(g, "edtProtectFee", 16, false);
  term("保护费(元)", edtProtectFee);
  edtBackAmount = TermEdit(g, "edtBackAmount", 16, false);
  term("期初返还金额(元)", edtBackAmount);
  amountDate = new TbsSkinDateEdit(g, "amountDate");
  AmountDateLabel = term(spec.amountDateCaption, amountDate);
  edtFrontPayDate = new TbsSkinDateEdit(g, "edtFrontPayDate");
  FrontPayDateLabel = term("保护费支付日", edtFrontPayDate);
  edtInitAmount = TermEdit(g, "edtInitAmount", 16, false);
  term("期初交付金额(元)", edtInitAmount);
  if (!spec.rankAfterBody) term("参考实体主体评级", edtRank);
  edtFrontRate = TermEdit(g, "edtFrontRate", 7, false);
  term("前端费率(bps)", edtFrontRate);
  edtFrontFee = Amount(g, "edtFrontFee", 2, spec.frontFeeFormat);
  term("前端费用(元)", edtFrontFee);
  // Without contractNo, edtContract stays null, and Show on it matches no pair and does nothing.
  if (spec.contractNo) {
    edtContract = TermEdit(g, "edtContract", 15, up);
    term("合约编号", edtContract);
    Show(edtContract, false);
  }
  // The state before a pay mode is known. ApplyPayMode later sets these rows again.
  for (QWidget* w : std::initializer_list<QWidget*>{edtStdRate, edtProtectFee, edtBackAmount, amountDate,
                                                    edtInitAmount, edtFrontRate})
    Show(w, false);
  // ApplyPayMode never touches the rating, so in this position it stays hidden until a derived
  // window shows it.
  if (!spec.rankAfterBody) Show(edtRank, false);
}

void TCreditTerms::Show(QWidget* field, bool shown) {
  for (auto& [label, f] : terms_)
    if (f == field) {
      label->setVisible(shown);
      f->setVisible(shown);
    }
}

// Needs a spec with payModeOf set. In mode 2, for example, the interest basis and day adjustment
// show, while the protection fee and the combined mode's rows are hidden.
void TCreditTerms::ApplyPayMode() {
  const CreditTermsSpec& s = termsSpec_;
  const int mode = s.payModeOf(edtPayMode->Text());
  const bool combined = mode == 1, plain = mode == 3;
  RateLabel->SetCaption(plain ? AnsiString("保护费率(bps)") : s.rateYearly);
  // With firstDateMode 0, modes 1 and 2 get the first-date caption; with 2, mode 1 falls back to
  // the general one.
  const bool first = s.firstDateMode == 0 ? !plain : mode == s.firstDateMode;
  FrontPayDateLabel->SetCaption(first ? s.firstDate : AnsiString("保护费支付日"));
  if (!s.stdRateCaption.empty()) StdRatelabel->SetCaption(s.stdRateCaption);
  Show(edtRateNorm, !plain);
  Show(edtAdjust, !plain);
  Show(edtProtectFee, plain);
  for (QWidget* w : std::initializer_list<QWidget*>{edtStdRate, edtBackAmount, amountDate, edtInitAmount, edtFrontRate,
                                                    edtFrontFee})
    Show(w, combined);
}

void TCreditTerms::FillTerms(const std::function<AnsiString(const char*)>& a, const AnsiString& adjust) {
  const CreditTermsSpec& s = termsSpec_;
  // The spec's prefix selects the product's tables: "CDS_" and "PAYMODE" give "CDS_PAYMODE".
  auto caption = [&](const char* table, const AnsiString& code) {
    return BaseData().GetCaption(AnsiString(s.codeTables) + table, code, "");
  };
  auto amount = [&](const char* name) { return s.zeroAmounts && a(name).empty() ? AnsiString("0") : a(name); };
  // The dates before anything is shown; a date the row leaves empty is blank, not the one of a
  // row shown before.
  auto dateOrBlank = [&](const char* name) { return a(name).empty() ? QDate(1900, 1, 1) : s.dateOf(a(name)); };
  // Start and end go to dateOf even when empty, unlike the other two dates. If a conversion
  // raises, it does so before the first field is changed, so the terms shown before stay whole.
  const QDate start = s.dateOf(a("STARTDATE")), end = s.dateOf(a("DEADLINE")), settle = dateOrBlank("SETTLEDATE"),
              front = dateOrBlank("FRONTDATE");
  StartDate->SetDate(start);
  edtEndDate->SetDate(end);
  edtDateLimit->SetText(a("LIMIT"));
  edtCapital->SetText(amount("CAPITAL"));
  edtPayMode->SetText(caption("PAYMODE", a("PAYWAY")));
  StdSettleMode->SetText(caption("SETTLEWAY", a("SETTLE_MODE")));
  edtRate->SetText(a("PROTECTRATE"));
  edtRateNorm->SetText(caption("INTEREST", a("INTERESTLEVEL")));
  // The adjustment code arrives as its own argument because a() returns trimmed text and this
  // lookup uses the code as stored.
  edtAdjust->SetText(caption("ADJUST", adjust));
  edtBody->SetText(a("REFERENCEBODY"));
  edtStdRate->SetText(caption("STDRATE", a("STDRATE")));
  edtProtectFee->SetText(a("PROTECTFEE"));
  edtBackAmount->SetText(a("BACKAMOUNT"));
  amountDate->SetDate(settle);
  edtFrontPayDate->SetDate(front);
  edtInitAmount->SetText(a("INITAMOUNT"));
  edtFrontRate->SetText(a("FRONTRATE"));
  edtFrontFee->SetText(amount("FRONTFEE"));
  edtRank->SetText(caption("RANK", a("REFERENCELEVEL")));
}
