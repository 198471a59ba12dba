// The agreement repo amounts of one pledged row, and the pledged-bond list of a declaration
// record (COMBINATION: items closed by "*", values joined by "`").
#pragma once

#include <vector>

#include "AnsiString.h"

// Face total of a pledged quantity: quantity × face value per unit × 10 (× 1 for the types
// "15" and "24"), halves up to a whole number.
AnsiString FaceTotalText(long double quantity, long double unitFace, const AnsiString& securityType);
// Deal amount of a face total at a conversion ratio in percent, "0.00".
AnsiString AmountFromRatioText(long double ratio, long double faceTotal);
// Conversion ratio of a deal amount to a face total in percent, raised to the next hundredth,
// in the shortest form (80, 85.13).
AnsiString RatioFromAmountText(long double amount, long double faceTotal);
// Repo interest on an actual/365 basis, "0.00", and the maturity settlement amount.
AnsiString InterestText(long double amount, long double ratePercent, long double days);
AnsiString SettlementText(long double amount, const AnsiString& interest);

// The amount of a conversion ratio in percent over a face total (trimmed, non-empty texts),
// "0.00", after the entries' checks; raises with the first failing check's message.
AnsiString CheckedAmountText(const AnsiString& ratio, const AnsiString& faceTotal);
// The interest of a repo rate, an amount and actual days (trimmed, non-empty texts), "0.00",
// after the checks of rate and amount; bounded also checks that it is above 0 and fits 9+2.
AnsiString CheckedInterestText(const AnsiString& rate, const AnsiString& amount, const AnsiString& days, bool bounded);

// The items of a pledged-bond list, each its values trimmed; text after the last "*" is no
// item.
std::vector<std::vector<AnsiString>> CombinationItems(const AnsiString& combination);
// The pledge rows of a list record's COMBINATION (8 values: value 2, the short name, left out)
// or of an inbox record's (7 values), as "~" lines of the seven values and a running row
// number. The counter is the caller's and is never reset, so row keys never repeat.
std::vector<AnsiString> PledgeRowLines(const AnsiString& combination, bool withShortName, int& counter);

// Totals of pledge rows (grid columns amount, interest, settlement, face total): "0.00" texts
// and the face sum cut to a whole number.
struct PledgeTotals {
  AnsiString amount, interest, settlement, face;
};
PledgeTotals SumPledgeRows(const std::vector<std::vector<AnsiString>>& rows);
