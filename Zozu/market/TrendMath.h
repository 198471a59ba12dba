// The arithmetic of the intraday trend charts, apart from any drawing: the compressed time axis
// without the midday break, the merge of deals per minute and the points and axis ranges of one
// day. Times are seconds of the day; prices are x1000 integers as in the chart records.
#pragma once

#include <vector>

#include "MarketData.h"

namespace trend {

struct Session {
  int amOpen = 9 * 3600 + 30 * 60;  // 09:30
  int amClose = 11 * 3600 + 30 * 60;
  int pmOpen = 13 * 3600;
  int pmClose = 15 * 3600;
  int Break() const { return pmOpen - amClose; }
  int AxisEnd() const { return pmClose - Break(); }
};

// hhnnss as seconds of the day.
int Seconds(int hhnnss);
// The session of a day record (its four market times as they stand, 0 giving 00:00:00).
Session SessionOf(const TStockHistory& day);
// A time of day on the axis: the afternoon follows the morning without a gap, a time inside
// the break sits on the break position.
int Compress(int t, const Session& s);
// The time of day an axis position shows.
int Uncompress(int x, const Session& s);
// Deals that follow each other within one minute of one day become one: the first deal's date
// and time, the last one's prices and number, the summed volume and amount.
void MergeMinutes(const std::vector<TStockDeal>& in, std::vector<TStockDeal>& out);

struct Point {
  double x, y;
};
struct Plot {
  std::vector<Point> price, average, volume;
  double priceLow = 93000, priceHigh = 107000;  // the price axis (x1000)
  double percentLow = -7, percentHigh = 7;      // the percent axis
  bool percentSet = true;                       // false: the percent axis keeps its range
  double volumeHigh = 100000;                   // the volume axis (0 up)
  bool volumeSet = false;
  bool timerOn = false;
};

// The axes of a day without deals: 5.25 % around the reference price.
void FlatScale(const TStockHistory& day, Plot& plot);
// The points and axes of a day's merged deals. today: the day is the server's date, and the
// lines run flat up to now (seconds of the day) within the session; an earlier day runs to
// the end of the axis. trendWindow: the resident window, whose lines always run to now.
Plot PlotDeals(const TStockHistory& day, const std::vector<TStockDeal>& minuteDeals, bool today, int now,
               bool trendWindow);

// The axes around the reference price base for the extremes of the drawn prices and average
// prices (x1000) and the largest volume: symmetric, with 5 % head-room past the farther one
// (5 % of base when both lie on it); a base of 0 leaves the percent axis as it was.
void ScaleAround(double base, double low, double high, double largest, Plot& plot);
// The one scale of several days' plots.
Plot ScaleOfPlots(const std::vector<const Plot*>& plots, double base);

}  // namespace trend
