// The fixed chart records of the market window and the charts: a security's latest quote, one
// deal of the day and one trading day, with the conversions from the pushed decimal texts.
// Prices are integers x1000, deal yields x10000, times hhnnss and dates yyyymmdd.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "AnsiString.h"

struct TStockQuote {
  char Code[7];
  char Name[17];
  int32_t Latest, AvgPrice, BestBuy, BestSell, Open, High, Low;
  int32_t Volume, Amount, DealCount;
  int32_t LastAvg, LastClose;
  int32_t OpenTime, BreakTime, RestoreTime, CloseTime;
};

struct TStockDeal {
  int32_t Date, Time, NetPrice, FullPrice, Yield, Volume, Amount, TradeNo;
};

struct TStockHistory {
  int32_t Date;
  int32_t Open, High, Low, Close, AvgPrice, LastAvg, LastClose;
  int32_t DealCount;
  double Volume, Amount;
  int32_t OpenTime, BreakTime, RestoreTime, CloseTime;
};

namespace market {

// v truncated toward zero to 32 bits (0 for a value that is no number, the limits beyond them).
int32_t Truncated(double v);
// The decimal prefix of text as a C conversion reads it (0 when there is none), independent of
// the locale.
double DecimalPrefix(std::string_view text);
// The integer prefix of text (0 when there is none).
int32_t IntegerPrefix(std::string_view text);
// text x1000 (x10000), plus 0.5, truncated toward zero.
int32_t Scaled1000(std::string_view text);
int32_t Scaled10000(std::string_view text);
// The value plus 0.5, truncated, not scaled.
int32_t Rounded(std::string_view text);
// A time text "h:nn", "h:nn:ss" (blanks around) as hhnnss; false when it is no time of day.
bool TimeToHhnnss(std::string_view text, int32_t& value);
// A date text "yyyy-mm-dd" (or "yyyy-mm-dd hh:nn:ss") as yyyymmdd; 0 when it is no real date.
int32_t DateToYyyymmdd(const AnsiString& text);

// The "~" fields of a pushed market-information record, deal record and tri-party repo deal
// record: every reader of these pushes cuts them with these widths, so that a short name that
// ends in a lone lead byte keeps the fields after it.
constexpr size_t kQuoteWidth = 26, kDealWidth = 14, kSFDealWidth = 8;

// The four times of the quotes of a batch (the market's opening, break, restoring and closing),
// each distinct text read once: the records of a batch carry the same times.
class QuoteTimes {
 public:
  bool Read(size_t which, std::string_view text, int32_t& value);

 private:
  struct Seen {
    std::string text;
    int32_t value = 0;
    bool ok = false, read = false;
  };
  Seen seen_[4];
};

// The "~" fields of a market-information record, in place (cuts is scratch room).
void CutQuote(std::string_view record, std::vector<size_t>& cuts, std::vector<std::string_view>& fields);

// A market-information record (26 "~" fields) as a quote; false, and quote untouched, when the
// record is short or one of its times does not convert.
bool ParseQuote(const AnsiString& record, TStockQuote& quote);
// The same of the record's fields (count of them), cut with kQuoteWidth; times, when given,
// reads the four times.
bool ParseQuote(const std::string_view* fields, size_t count, TStockQuote& quote, QuoteTimes* times = nullptr);
// A deal record (14 fields, time already "hh:nn:ss") as a deal of the day date; false when the
// record is short, its time does not convert or its deal number is no integer.
bool ParseDeal(const AnsiString& record, int32_t date, TStockDeal& deal);
// The today record of a security from its latest quote.
TStockHistory TodayRecord(const TStockQuote& quote, int32_t date);

// The first count bytes of text at most, never cutting a double-byte GBK character: their length,
// and their text.
size_t GbkPrefix(std::string_view text, size_t count);
AnsiString CutGbk(const AnsiString& text, size_t count);

}  // namespace market
