// The arithmetic of the K-line chart, apart from any drawing: which days are shown, the price
// range, the candle width and gap for a plot width, the colour class of each candle and the
// history's today record.
#pragma once

#include <vector>

#include "MarketData.h"

namespace kline {

// The shown range of a new history: the last 10 days at most; (-1, -1) without days.
void InitialRange(int count, int& first, int& last);
// Down: one screen more (earlier days first, else later ones); false when nothing changes.
bool Widen(int count, int& first, int& last);
// Up: half the shown days fewer (at least 10 stay), the cut mostly at the front and none at
// the back while the range ends at the last day; false when nothing changes.
bool Narrow(int count, int& first, int& last);

struct PriceRange {
  double bottom = 0, top = 0;
};
// The price axis of the shown days: 1.2 times the half span around the middle of the highest
// high and the lowest low, widened by 1.2 both ways when it spans less than 1.
PriceRange PriceRangeOf(const std::vector<TStockHistory>& days);
// The largest volume of the days.
double LargestVolume(const std::vector<TStockHistory>& days);

struct CandleLayout {
  int width = 19, gap = 9;
  bool bars() const { return width == 1; }  // drawn as bars, not candle sticks
};
// The width and gap of n candles on a plot of width pixels (width >= 1, n >= 1).
CandleLayout FitLayout(int width, int n);

enum class Move { Up, Down, Same };
// The class of each day: up when the close is above the open (or equal to it and above the
// previous close, or the first day), down when below, the same when neither changed.
std::vector<Move> Moves(const std::vector<TStockHistory>& days);

// A pushed quote's today record into the history: it replaces the last day when that is the
// server's date (yyyymmdd), else it is appended. True when the last day was replaced.
bool ApplyToday(std::vector<TStockHistory>& history, const TStockHistory& today);

// yyyymmdd as "yyyy/mm/dd".
AnsiString SlashDate(int yyyymmdd);

}  // namespace kline
