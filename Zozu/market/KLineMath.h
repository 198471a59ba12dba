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
// The free pixels right of the days after fitting n candles of layout l on a plot of width
// pixels: what is left after the days at W + G pixels apart (none when they do not fit); a
// widened range (mode -1) never gets more than it had (current), a scrolled or narrowed one
// (mode 1) keeps what it had when the candles were bars before (oldWidth 1).
int FreeRight(int width, int n, const CandleLayout& l, int mode, int oldWidth, int current);

// The cells of the cursor day's value panel, top to bottom: the date, open, high, low, close,
// average, previous close, deal count, volume and amount.
enum class Tone { Above, Below, Level, Plain };  // against the previous close; Plain: neither
struct ValueCell {
  AnsiString text;
  Tone tone;
};
std::vector<ValueCell> DayValues(const TStockHistory& day);
// A price x1000 as "######0.000"; empty for 0.
AnsiString FormatPrice(double value);
// Whether the left value box of a chart shows at row y: the volume chart always, the price
// chart only below the value panel or while the panel is not shown.
bool LeftValueBoxShown(bool volumeChart, int y, bool cursor);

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
