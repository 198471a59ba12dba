/*
 * Keeps the linked edits of a rollover entry in step and looks up the names of its counterparty. A
 * changed term flows to the maturity date, from there to the settlement date and on to the days; a
 * changed maturity date flows the other way, to the term. The edits belong to the window and their
 * pointers must be set before a call.
 */
#include "RolloverTerms.h"

#include "Controls.h"
#include "Exceptions.h"
#include "HttpClient.h"
#include "Messages.h"
#include "Numbers.h"
#include "PostTradeManage.h"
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
    // The text check, the conversion and the range check share one handler, so a term bad in
    // either way leaves no maturity date behind.
    CheckInteger(t, kBadTerm);
    const int days = StrToInt(t);
    if (days < 1 || days > 365) throw AppException(kBadTerm);
    // A term of 7 gives the date seven calendar days after the deal date; weekends and holidays
    // are not skipped here.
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
  // No date counts as 0 days, and 0 or less shows as blank.
  const qint64 n = end == kNoDate ? 0 : deal.daysTo(end);
  takeDays->SetText(n > 0 ? std::to_string(n) : AnsiString());
}

void RolloverParticipants::FollowTrader(TbsSkinEdit* trader, TbsSkinEdit* traderName, TbsSkinEdit* participant) {
  trader->OnChange = [this, trader, traderName, participant](QObject*) {
    const AnsiString code = Trim(trader->Text());
    traderName->SetText(ListedTraderName(code));
    // A code "ABCDEF" looks up participant "BCD"; under four characters there is no full
    // participant code yet, so the name is blanked.
    participant->SetText(code.size() >= 4 ? table.GetParticipantName(code.substr(1, 3)) : AnsiString());
  };
}

void RolloverParticipants::Load(QWidget* owner, const THttpClient& server) {
  try {
    auto* company = new THttpClient(owner);
    company->Server = server.Server;
    company->Port = server.Port;
    table.LoadParticipants(company);
  } catch (const std::exception& e) {
    ShowException(e);  // the window opens without participant names
  }
}
