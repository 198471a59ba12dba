/*
 * Lays the price pane over the volume pane inside one plot and draws the value texts around it.
 * Both panes share one grid of priceSteps + volumeSteps equal rows: SetPanes stretches each axis
 * beyond its own pane so that its ticks fall on that grid, and ValueLabels repeats the same split
 * in pixels. The two agree only when given the same plot and step counts. ValueLabels just
 * computes, DrawLabels paints, and DrawValueLabels chains them; nothing is kept between calls.
 */
#include "ChartPanes.h"

#include <QPainter>
#include <QValueAxis>

#include <cmath>
#include <cstdio>

#include "gbk.h"

namespace chartpanes {

void SetPanes(QValueAxis* price, QValueAxis* percent, QValueAxis* volume, const trend::Plot& plot, int priceSteps,
              int volumeSteps) {
  // The whole axis measured in price panes; priceSteps must be above 0. With 4 price and 2 volume
  // steps it is 1.5, so prices 10000 to 12000 give an axis from 9.000 to 12.000, and the low of
  // 10.000 sits on the divider.
  const double share = double(priceSteps + volumeSteps) / priceSteps;
  const double span = plot.priceHigh - plot.priceLow;
  price->setRange((plot.priceHigh - span * share) / 1000.0, plot.priceHigh / 1000.0);
  price->setTickCount(priceSteps + volumeSteps + 1);
  if (plot.percentSet) {
    const double pspan = plot.percentHigh - plot.percentLow;
    percent->setRange(plot.percentHigh - pspan * share, plot.percentHigh);
  }
  percent->setTickCount(priceSteps + volumeSteps + 1);
  // Without volume the range would collapse to 0..0, so a fixed height stands in. The factor below
  // keeps the bars under the divider: a high of 900 with 4 and 2 steps gives an axis to 2700, of
  // which 900 is the lower third.
  const double vol = plot.volumeHigh > 0 ? plot.volumeHigh : 100000;
  volume->setRange(0, vol * (priceSteps + volumeSteps) / volumeSteps);
  volume->setTickCount(priceSteps + volumeSteps + 1);
}

AnsiString PriceText(double priceX1000) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", priceX1000 / 1000.0);
  return text;
}

AnsiString PercentText(double percent) {
  // Two whole digits at least and three decimals; a fall keeps its sign.
  char text[32];
  // Rounding comes before the sign test so that -0.0004 prints as 00.000% without a minus. The
  // sign is written apart because the zero-padded width of 6 would count it: -1.5 gives -01.500%.
  const double rounded = std::round(percent * 1000) / 1000;
  std::snprintf(text, sizeof text, "%s%06.3f%%", rounded < 0 ? "-" : "", std::fabs(rounded));
  return text;
}

std::vector<Label> ValueLabels(const QRectF& plot, const trend::Plot& scale, int priceSteps, int volumeSteps,
                               double reference, const LabelColours& colours) {
  std::vector<Label> labels;
  const double steps = priceSteps + volumeSteps;
  const double paneHeight = plot.height() * priceSteps / steps;
  const double middle = (scale.priceHigh + scale.priceLow) / 2;
  for (int k = 1; k <= priceSteps; ++k) {  // the lowest label (k = 0) is left out
    const double value = scale.priceLow + k * (scale.priceHigh - scale.priceLow) / priceSteps;
    const double y = plot.top() + paneHeight * (1 - double(k) / priceSteps);
    // The colour goes by the middle of the scale, while reference feeds only the percent text. The
    // tolerance lets a middle step still count as level after the division's rounding.
    const QColor c = std::fabs(value - middle) < 1e-6 ? colours.level : value > middle ? colours.above : colours.below;
    labels.push_back({QRectF(plot.left() - 62, y - 7, 58, 14), FromGbk(PriceText(value)), c, Qt::AlignRight | Qt::AlignVCenter});
    // A reference of 0 would divide by zero, so the percent then reads 0.
    const double percent = reference ? (value - reference) / reference * 100 : 0;
    labels.push_back({QRectF(plot.right() + 4, y - 7, 60, 14), FromGbk(PercentText(percent)), c, Qt::AlignLeft | Qt::AlignVCenter});
  }
  for (int k = 1; k <= volumeSteps; ++k) {  // the 0 label is left out
    const double value = k * scale.volumeHigh / volumeSteps;
    // Counted up from the bottom edge; the top volume label lands on the divider, where the price
    // label for k = 0 would stand.
    const double y = plot.bottom() - (plot.height() - paneHeight) * k / volumeSteps;
    labels.push_back({QRectF(plot.left() - 62, y - 7, 58, 14), QString::number(std::llround(value)), colours.level,
                      Qt::AlignRight | Qt::AlignVCenter});
  }
  return labels;
}

void DrawLabels(QPainter* painter, const std::vector<Label>& labels) {
  painter->save();
  for (const Label& l : labels) {
    painter->setPen(l.colour);
    painter->drawText(l.box, l.align, l.text);
  }
  painter->restore();
}

void DrawValueLabels(QPainter* painter, const QRectF& plot, const trend::Plot& scale, int priceSteps, int volumeSteps,
                     double reference, const LabelColours& colours) {
  DrawLabels(painter, ValueLabels(plot, scale, priceSteps, volumeSteps, reference, colours));
}

void DrawBox(QPainter* painter, const QRectF& box, const QString& text, const QColor& border, const QColor& fill,
             const QColor& textColour) {
  painter->save();
  painter->setPen(border);
  painter->setBrush(fill);
  painter->drawRect(box);
  painter->setPen(textColour);
  painter->drawText(box, Qt::AlignCenter, text);
  painter->restore();
}

}  // namespace chartpanes
