// What the quote board hands to the windows it opens from a quote: the deal windows of a firm
// quote's two sides and the response windows of a pending quote's two sides, filled from the
// quote record. The windows are found by their controls' names, so that every window of a side
// (whichever unit builds it) is filled alike.
#pragma once

#include "AnsiString.h"
#include "OpenWindow.h"

class QWidget;

enum class QuoteSide { Buy, Sell };

// The creators of the sell-side windows, set by their registration; unset opens nothing.
extern TWindowCreator BoqSellTradeCreator;

// The quantity maximum of a trading unit: unit × 199999, computed in 64 bits and clamped to
// the largest 32-bit value.
int QuantityMaximum(int unit);
// The settlement mode text of a quote's mode code: "RTGS" for "2", else "净额结算".
AnsiString QuoteModeText(const AnsiString& code);

// Fills a firm-quote deal window from record for side: the record, the direction, the
// preliminary full price and amount, the settlement mode of settlementRecord (skipped when
// withMode is false), the quantity box, the counterparty, then the quote's speed and place.
// A trading unit or price that does not convert raises after the steps before it.
void FillDealWindow(QWidget* window, const AnsiString& record, QuoteSide side, const AnsiString& settlementRecord,
                    bool withMode = true);
// Fills a pending-quote response window the same way (no counterparty, speed or place);
// withTitle writes the counterparty into the title first.
void FillResponseWindow(QWidget* window, const AnsiString& record, QuoteSide side, const AnsiString& settlementRecord,
                        bool withTitle = true);
