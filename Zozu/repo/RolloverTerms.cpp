#include "RolloverTerms.h"

#include "Controls.h"
#include "Exceptions.h"
#include "Messages.h"
#include "Numbers.h"
#include "TextFields.h"
#include "TradeDeclearPledges.h"
#include "Validators.h"

namespace {
const AnsiString kBadTerm = "回购期限不正确";
}  // namespace

void RolloverTerms::TermChanged() {
  MaturityFromTerm();
  SetEndDate(maturity->Date());
}

void RolloverTerms::MaturityFromTerm() {
  const AnsiString t = Trim(term->Text());
  if (t.empty()) {
    maturity->SetDate(kNoDate);
    return;
  }
  try {
    CheckInteger(t, kBadTerm);
    const int days = StrToInt(t);
    if (days < 1 || days > 365) throw AppException(kBadTerm);
    maturity->SetDate(dealDate->Date().addDays(days));
  } catch (const std::exception& e) {
    maturity->SetDate(kNoDate);
    ShowException(e);
  }
}

void RolloverTerms::TermFromMaturity() {
  const QDate day = maturity->Date(), deal = dealDate->Date();
  if (day > deal) {
    SetEndDate(day);
    const AnsiString n = std::to_string(deal.daysTo(day));
    term->SetText(n);
    takeDays->SetText(n);
  } else {
    term->SetText("");
    takeDays->SetText("");
    ShowInfoOwned(owner, "回购到期日必须大于成交日期！");
  }
}

void RolloverTerms::SetEndDate(const QDate& day) {
  const bool same = endDate->Date() == day;
  endDate->SetDate(day);
  if (same) TakeDays();  // the change handler runs only on a new date
}

void RolloverTerms::TakeDays() {
  const QDate end = endDate->Date(), deal = dealDate->Date();
  const qint64 n = end == kNoDate ? 0 : deal.daysTo(end);
  takeDays->SetText(n > 0 ? std::to_string(n) : AnsiString());
}
