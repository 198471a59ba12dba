/*
 * Turns deals and session times into points and axis ranges, as pure functions without shared
 * state. Deals are first merged per minute, then PlotDeals maps each minute to a compressed time,
 * fills the gaps with flat stretches and scales the axes around the reference price. Several days
 * are brought to one scale afterwards from the points of their plots. The deals have to come in
 * rising time order, since merging and gap filling look only at neighbours.
 */
#include "TrendMath.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace trend {

// The digits are split by division: 93015 gives 9 * 3600 + 30 * 60 + 15 = 34215.
int Seconds(int hhnnss) { return hhnnss / 10000 * 3600 + hhnnss / 100 % 100 * 60 + hhnnss % 100; }

Session SessionOf(const TStockHistory& day) {
  Session s;
  s.amOpen = Seconds(day.OpenTime);
  s.amClose = Seconds(day.BreakTime);
  s.pmOpen = Seconds(day.RestoreTime);
  s.pmClose = Seconds(day.CloseTime);
  return s;
}

// With the default session the break is 5400 seconds long: 13:30 (48600) maps to 43200, and 12:15
// maps to 41400, the place of 11:30.
int Compress(int t, const Session& s) {
  if (t <= s.amClose) return t;
  if (t < s.pmOpen) return s.amClose;
  return t - s.Break();
}

// The break position itself stays in the morning: 43200 gives 48600 (13:30), but 41400 gives
// 11:30, although 13:00 was mapped there too.
int Uncompress(int x, const Session& s) { return x > s.amClose ? x + s.Break() : x; }

void MergeMinutes(const std::vector<TStockDeal>& in, std::vector<TStockDeal>& out) {
  out.clear();
  for (size_t i = 0; i < in.size();) {
    TStockDeal d = in[i];
    size_t j = i + 1;
    // Only neighbours are compared, so deals of one minute that are separated by another minute
    // stay apart.
    while (j < in.size() && in[j].Date == d.Date && in[j].Time / 100 == d.Time / 100) {
      d.NetPrice = in[j].NetPrice;
      d.FullPrice = in[j].FullPrice;
      d.Yield = in[j].Yield;
      d.TradeNo = in[j].TradeNo;
      d.Volume += in[j].Volume;
      d.Amount += in[j].Amount;
      ++j;
    }
    out.push_back(d);
    i = j;
  }
}

void FlatScale(const TStockHistory& day, Plot& plot) {
  const double scale = 1.05f;
  const double base = day.LastAvg;
  // A base of 10000 gives 10000 * 0.05 * 1.05 = 525, hence an axis from about 9475 to 10525.
  const double dev = base * (scale - 1) * scale;
  plot.priceLow = base - dev;
  plot.priceHigh = base + dev;
  if (base != 0) {
    plot.percentLow = -dev / base * 100;
    plot.percentHigh = dev / base * 100;
    plot.percentSet = true;
  } else {
    plot.percentSet = false;
  }
}

namespace {
// Whole minutes from one day and time to another (the days as yyyymmdd).
long long MinutesBetween(int dateA, int secA, int dateB, int secB) {
  auto days = [](int yyyymmdd) {
    // days from a fixed origin, by the civil calendar
    int y = yyyymmdd / 10000, m = yyyymmdd / 100 % 100, d = yyyymmdd % 100;
    // January and February count towards the year before, which puts the leap day at the end of
    // the counted year.
    y -= m <= 2;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return static_cast<long long>(era) * 146097 + doe;
  };
  const long long a = days(dateA) * 86400 + secA, b = days(dateB) * 86400 + secB;
  return (b - a) / 60;
}
}  // namespace

void ScaleAround(double base, double low, double high, double largest, Plot& plot) {
  const double scale = 1.05f;
  // For base 10000, low 9900 and high 10300 the farther side is 300 away; with the head-room this
  // gives 9685 to 10315, or 3.15 % either way.
  double dev = std::max(std::abs(std::trunc(high - base)), std::abs(std::trunc(low - base)));
  if (dev == 0) dev = base * (scale - 1);
  plot.priceLow = base - dev * scale;
  plot.priceHigh = base + dev * scale;
  plot.percentSet = base != 0;
  if (plot.percentSet) {
    plot.percentLow = (plot.priceLow - base) / base * 100;
    plot.percentHigh = (plot.priceHigh - base) / base * 100;
  }
  plot.volumeHigh = largest;
  plot.volumeSet = true;
}

Plot ScaleOfPlots(const std::vector<const Plot*>& plots, double base) {
  // These start values survive when there is no point at all and would then stretch the axis
  // enormously, so at least one plot must hold points.
  double low = 1000000000, high = 0, largest = 0;
  for (const Plot* p : plots) {
    for (const std::vector<Point>* line : {&p->price, &p->average})
      for (const Point& pt : *line) {
        low = std::min(low, pt.y);
        high = std::max(high, pt.y);
      }
    for (const Point& pt : p->volume) largest = std::max(largest, pt.y);
  }
  Plot scale;
  ScaleAround(base, low, high, largest, scale);
  return scale;
}

Plot PlotDeals(const TStockHistory& day, const std::vector<TStockDeal>& deals, bool today, int now,
               bool trendWindow) {
  Plot plot;
  const Session s = SessionOf(day);
  // The average is that of the net prices drawn, weighted by volume: the deal amounts are of full
  // prices (accrued interest included) and rounded to whole units, so an average made of them
  // leaves the range of the prices beside it, by far for a low-priced security.
  double weightedSum = 0, volumeSum = 0;
  double low = 1000000000, high = 0, largest = 0;
  double avg = 0;
  bool haveAvg = false;
  for (size_t i = 0; i < deals.size(); ++i) {
    const TStockDeal& d = deals[i];
    const int t = Seconds(d.Time / 100 * 100);
    // When the first deal comes after the open, the price line starts at the open with that deal's
    // price; the average gets no such lead-in.
    if (i == 0 && t > s.amOpen) plot.price.push_back({double(s.amOpen), double(d.NetPrice)});
    const double x = Compress(t, s);
    weightedSum += double(d.NetPrice) * double(d.Volume);
    volumeSum += double(d.Volume);
    // No average while nothing has traded in volume.
    if (volumeSum != 0) {
      avg = std::trunc(weightedSum / volumeSum + 0.5);
      haveAvg = true;
    }
    if (haveAvg) {
      plot.average.push_back({x, avg});
      low = std::min(low, avg);
      high = std::max(high, avg);
    }
    plot.price.push_back({x, double(d.NetPrice)});
    auto flat = [&](double at) {
      if (haveAvg) plot.average.push_back({at, avg});
      plot.price.push_back({at, double(d.NetPrice)});
    };
    if (i + 1 == deals.size()) {
      if (!today && !trendWindow) {
        plot.timerOn = false;
        flat(s.AxisEnd());
      } else {
        plot.timerOn = true;
        double w = now > s.pmClose ? s.AxisEnd() : Compress(now, s);
        // Lines are never drawn backwards: a now of 0, or one before the last deal, adds nothing.
        if (w > x) flat(w);
      }
    } else {
      const TStockDeal& n = deals[i + 1];
      const int nt = Seconds(n.Time / 100 * 100);
      // Where the next deal is not in the following minute, the lines stay level until one minute
      // before it: deals at 09:35 and 09:40 give a flat stretch to 09:39 and then a step.
      if (MinutesBetween(d.Date, t, n.Date, nt + 1) != 1) flat(Compress(nt, s) - 60);
    }
    low = std::min(low, double(d.NetPrice));
    high = std::max(high, double(d.NetPrice));
    plot.volume.push_back({x, double(d.Volume)});
    largest = std::max(largest, double(d.Volume));
  }
  ScaleAround(day.LastAvg, low, high, largest, plot);
  return plot;
}

}  // namespace trend
