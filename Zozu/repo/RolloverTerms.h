// The new terms of a rollover entry, each following the other: a term of 1 to 365 days from
// the rollover's deal date gives the maturity date, and the settlement date falls on it; a
// maturity date after the deal date gives the term and the days; the settlement date gives
// the days from the deal date. The agreement and the tri-party rollover entries share them.
#pragma once

#include <QDate>

#include "QueryTable.h"

class QWidget;
class THttpClient;
class TbsSkinDateEdit;
class TbsSkinEdit;

struct RolloverTerms {
  QWidget* owner = nullptr;  // the entry, owner of its messages
  TbsSkinDateEdit* dealDate = nullptr;
  TbsSkinEdit* term = nullptr;
  TbsSkinDateEdit* maturity = nullptr;
  TbsSkinDateEdit* endDate = nullptr;
  TbsSkinEdit* takeDays = nullptr;

  // The term was changed: the maturity date, then the settlement date on it.
  void TermChanged();
  // An empty term clears the maturity date; a bad one clears it and is shown.
  void MaturityFromTerm();
  // A maturity date after the deal date sets the settlement date, the term and the days;
  // another one clears them and tells why.
  void TermFromMaturity();
  // The settlement date := day; the days follow also when the date stays the same.
  void SetEndDate(const QDate& day);
  // The days from the deal date to the settlement date; empty when there is none or it is not
  // after the deal date.
  void TakeDays();
};

// The counterparty of a rollover entry: the trader code typed shows the trader's name and the
// participant named by its second to fourth characters. The participants load when the entry
// opens, over a client of the entry's server; a failure is shown and the entry opens without
// their names.
struct RolloverParticipants {
  QueryTable table;
  void FollowTrader(TbsSkinEdit* trader, TbsSkinEdit* traderName, TbsSkinEdit* participant);
  void Load(QWidget* owner, const THttpClient& server);
};
