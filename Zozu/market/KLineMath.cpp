/*
 * Works out the figures a K-line chart needs before it is drawn, in functions that keep no state.
 * The shown days are an inclusive index range, first to last, into the history; InitialRange sets
 * it up, and Widen and Narrow change it in place. PriceRangeOf, LargestVolume and Moves look only
 * at the days handed to them. The layout from FitLayout is an input of FreeRight, and ApplyToday
 * merges a fresh day record into the history.
 */
#include "KLineMath.h"

#include <algorithm>
#include <cstdio>

#include "FloatFormat.h"

namespace kline {

void InitialRange(int count, int& first, int& last) {
  if (count <= 0) {
    first = last = -1;
    return;
  }
  first = std::max(0, count - 10);
  last = count - 1;
}

bool Widen(int count, int& first, int& last) {
  const int n = last - first + 1;
  if (first < 0 || count <= n) return false;
  // One side grows per call: with 10 days shown from index 4 on, first becomes 0 and just those 4
  // days are added. The later days get their turn once first is 0.
  if (first > 0)
    first = std::max(0, first - n);
  else if (last < count - 1)
    last = std::min(count - 1, last + n);
  else
    return false;
  return true;
}

bool Narrow(int count, int& first, int& last) {
  const int n = last - first + 1;
  if (first < 0 || n <= 10) return false;
  int cut = (n + 1) / 2;
  // Ten days have to stay: of 15 shown days half would be 8 and leave 7, so the cut becomes 5.
  if (n - cut < 10) cut = n - 10;
  int back = 0;
  if (last != count - 1) {
    back = cut / 2;
    if (last + back > count - 1) back = count - 1 - last;
  }
  first += cut - back;
  last += back;
  return true;
}

PriceRange PriceRangeOf(const std::vector<TStockHistory>& days) {
  PriceRange r;
  if (days.empty()) return r;
  double high = days[0].High, low = days[0].Low;
  for (const TStockHistory& d : days) {
    high = std::max<double>(high, d.High);
    low = std::min<double>(low, d.Low);
  }
  const double mid = (high + low) / 2;
  r.top = mid + (high - mid) * 1.2;
  r.bottom = mid - (high - mid) * 1.2;
  // Prices are whole thousandths, so this is the case of equal high and low: 10000 for both
  // becomes about 8333 to 12000, which gives the axis a height.
  if (r.top - r.bottom < 1) {
    r.bottom /= 1.2;
    r.top *= 1.2;
  }
  return r;
}

double LargestVolume(const std::vector<TStockHistory>& days) {
  // Starting at 0 makes an empty list return 0, so a caller that divides by the result has to
  // allow for it.
  double v = 0;
  for (const TStockHistory& d : days) v = std::max(v, d.Volume);
  return v;
}

CandleLayout FitLayout(int width, int n) {
  CandleLayout c;
  const int per = width / n;
  if (4 * n < width || 3 * n < width) {
    // The width comes from the unclamped gap, so the order matters: 1000 pixels for 10 days give
    // 100 each, a gap of 26 and a width of 74, which are then limited to 20 and 40.
    c.gap = per / (4 * n < width ? 4 : 3) + 1;
    c.width = std::clamp(per - c.gap, 1, 40);
    c.gap = std::clamp(c.gap, 1, 20);
  } else if (2 * n < width) {
    c.gap = per / 2 + 1;
    c.width = per - c.gap;
  } else if (n < width) {
    c.gap = per / 2 + 1;
    c.width = per;
  } else {
    c.gap = c.width = 1;
  }
  return c;
}

std::vector<Move> Moves(const std::vector<TStockHistory>& days) {
  std::vector<Move> out;
  out.reserve(days.size());
  for (size_t i = 0; i < days.size(); ++i) {
    const TStockHistory& d = days[i];
    // With open and close equal, the close of the preceding element decides, not the day's own
    // LastClose.
    if (d.Open < d.Close) out.push_back(Move::Up);
    else if (d.Open > d.Close) out.push_back(Move::Down);
    else if (i == 0 || days[i - 1].Close < d.Close) out.push_back(Move::Up);
    else if (days[i - 1].Close > d.Close) out.push_back(Move::Down);
    else out.push_back(Move::Same);
  }
  return out;
}

bool ApplyToday(std::vector<TStockHistory>& history, const TStockHistory& today) {
  // Just the last entry is compared, so the history has to be in date order. A true result means
  // its length, and so every index into it, is unchanged.
  if (!history.empty() && history.back().Date == today.Date) {
    history.back() = today;
    return true;
  }
  history.push_back(today);
  return false;
}

AnsiString SlashDate(int yyyymmdd) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d/%02d/%02d", yyyymmdd / 10000, yyyymmdd / 100 % 100, yyyymmdd % 100);
  return text;
}

int FreeRight(int width, int n, const CandleLayout& l, int mode, int oldWidth, int current) {
  // 10 candles of 40 with gaps of 20 on 1000 pixels leave 1000 - 600 - 20 - 1 = 379.
  const int c = width - n * (l.width + l.gap) - l.width / 2 - 1;
  if (c < 0) return 0;
  if (mode == -1) return std::min(current, c);
  if (mode == 1 && oldWidth == 1) return current;
  return c;
}

AnsiString FormatPrice(double value) { return value == 0 ? AnsiString() : FormatFloat("######0.000", value / 1000); }

std::vector<ValueCell> DayValues(const TStockHistory& day) {
  auto price = [&](double v) {
    const Tone t = v > day.LastClose ? Tone::Above : v < day.LastClose ? Tone::Below : Tone::Level;
    return ValueCell{FormatPrice(v), t};
  };
  // Volume and amount are doubles, which to_string would print with six decimals, hence the casts.
  return {{std::to_string(day.Date), Tone::Plain},
          price(day.Open),
          price(day.High),
          price(day.Low),
          price(day.Close),
          price(day.AvgPrice),
          {FormatPrice(day.LastClose), Tone::Level},
          {std::to_string(day.DealCount), Tone::Level},
          {std::to_string(static_cast<long long>(day.Volume)), Tone::Plain},
          {std::to_string(static_cast<long long>(day.Amount)), Tone::Plain}};
}

bool LeftValueBoxShown(bool volumeChart, int y, bool cursor) { return volumeChart || y > 430 || !cursor; }

}  // namespace kline
