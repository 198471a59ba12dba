#include "ChartPanes.h"

#include <QPainter>
#include <QValueAxis>

#include <cmath>
#include <cstdio>

#include "gbk.h"

namespace chartpanes {

void SetPanes(QValueAxis* price, QValueAxis* percent, QValueAxis* volume, const trend::Plot& plot, int priceSteps,
              int volumeSteps) {
  const double share = double(priceSteps + volumeSteps) / priceSteps;
  const double span = plot.priceHigh - plot.priceLow;
  price->setRange((plot.priceHigh - span * share) / 1000.0, plot.priceHigh / 1000.0);
  price->setTickCount(priceSteps + volumeSteps + 1);
  if (plot.percentSet) {
    const double pspan = plot.percentHigh - plot.percentLow;
    percent->setRange(plot.percentHigh - pspan * share, plot.percentHigh);
  }
  percent->setTickCount(priceSteps + volumeSteps + 1);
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
  char text[32];
  std::snprintf(text, sizeof text, "%06.3f%%", std::fabs(percent));
  return text;
}

void DrawValueLabels(QPainter* painter, const QRectF& plot, const trend::Plot& scale, int priceSteps, int volumeSteps,
                     double reference, const LabelColours& colours) {
  const double steps = priceSteps + volumeSteps;
  const double paneHeight = plot.height() * priceSteps / steps;
  const double middle = (scale.priceHigh + scale.priceLow) / 2;
  painter->save();
  for (int k = 1; k <= priceSteps; ++k) {  // the lowest label (k = 0) is left out
    const double value = scale.priceLow + k * (scale.priceHigh - scale.priceLow) / priceSteps;
    const double y = plot.top() + paneHeight * (1 - double(k) / priceSteps);
    const QColor c = std::fabs(value - middle) < 1e-6 ? colours.level : value > middle ? colours.above : colours.below;
    painter->setPen(c);
    painter->drawText(QRectF(plot.left() - 62, y - 8, 58, 16), Qt::AlignRight | Qt::AlignVCenter,
                      FromGbk(PriceText(value)));
    const double percent = reference ? (value - reference) / reference * 100 : 0;
    painter->drawText(QRectF(plot.right() + 4, y - 8, 60, 16), Qt::AlignLeft | Qt::AlignVCenter,
                      FromGbk(PercentText(percent)));
  }
  painter->setPen(colours.level);
  for (int k = 1; k <= volumeSteps; ++k) {  // the 0 label is left out
    const double value = k * scale.volumeHigh / volumeSteps;
    const double y = plot.bottom() - (plot.height() - paneHeight) * k / volumeSteps;
    painter->drawText(QRectF(plot.left() - 62, y - 8, 58, 16), Qt::AlignRight | Qt::AlignVCenter,
                      QString::number(std::llround(value)));
  }
  painter->restore();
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
