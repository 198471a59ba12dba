// How the exchange writes a figure into a record it answers or pushes: one formatter per kind
// of figure, so that a figure reads alike in every view that carries it, whether the record
// was made in the run or stated by the scenario. The records keep figures as numbers and days;
// a view names only the kind and, where its layout says so, the decimals. Rounding is half away
// from zero, as the terminal rounds.
#pragma once

#include <string>

#include "codec.h"

namespace exsim::figure {

// v with that many decimals ("-0.00" is written "0.00").
AnsiString Fixed(double v, int decimals);

// A price per 100 of face value (net, full, accrued interest).
inline AnsiString Price(double v, int decimals = 4) { return Fixed(v, decimals); }
// A rate, % a year (repo rates, coupons, fees).
inline AnsiString Rate(double v, int decimals = 3) { return Fixed(v, decimals); }
// A yield, % a year.
inline AnsiString Yield(double v, int decimals = 4) { return Fixed(v, decimals); }
// An amount in yuan.
inline AnsiString Yuan(double yuan, int decimals = 2) { return Fixed(yuan, decimals); }
// An amount in ten thousands of yuan, from yuan.
inline AnsiString TenThousands(double yuan, int decimals = 4) { return Fixed(yuan / 10000.0, decimals); }
// A volume in whole units (thousands of face value, units of a fund, days).
AnsiString Volume(long long v);

// A day number (DayNumber, clock.h) as yyyymmdd and as yyyy-mm-dd; empty for day 0.
AnsiString Day(long day);
AnsiString IsoDay(long day);
// A time of day given as hhmmss (or the hhmmss of a yyyymmddhhmmss text) as hh:mm:ss.
AnsiString Clock(const std::string& hhmmss);

}  // namespace exsim::figure
