// What the intraday charts share beyond the arithmetic: the price pane over the upper and the
// volume pane over the lower share of one chart (as ranges of their vertical axes), the value
// labels of both panes drawn over the plot coloured by value, and the cursor's value boxes.
#pragma once

#include <QColor>
#include <QRectF>
#include <QString>

#include <vector>

#include "AnsiString.h"
#include "TrendMath.h"

class QPainter;
class QValueAxis;

namespace chartpanes {

// The price axis (in price units, the plot's prices being x1000) and the percent axis over the
// upper priceSteps of priceSteps + volumeSteps shares, the volume axis over the lower share.
// A plot without its percent range leaves the percent axis as it is.
void SetPanes(QValueAxis* price, QValueAxis* percent, QValueAxis* volume, const trend::Plot& plot, int priceSteps,
              int volumeSteps);

// "####0.000" of a price x1000; "##00.000%" of a percentage, a fall with its minus sign.
AnsiString PriceText(double priceX1000);
AnsiString PercentText(double percent);

struct LabelColours {
  QColor above, below, level;
};
// A label as drawn: its box (the text centred on the box's line), text and colour.
struct Label {
  QRectF box;
  QString text;
  QColor colour;
  Qt::Alignment align = Qt::AlignCenter;
};
// The labels of the price (left) and percent (right) axes at every price step but the lowest,
// coloured by their side of the reference price, and of the volume axis at every volume step
// but 0.
std::vector<Label> ValueLabels(const QRectF& plot, const trend::Plot& scale, int priceSteps, int volumeSteps,
                               double reference, const LabelColours& colours);
void DrawValueLabels(QPainter* painter, const QRectF& plot, const trend::Plot& scale, int priceSteps, int volumeSteps,
                     double reference, const LabelColours& colours);
void DrawLabels(QPainter* painter, const std::vector<Label>& labels);

// A framed box with its text centred on one line.
void DrawBox(QPainter* painter, const QRectF& box, const QString& text, const QColor& border, const QColor& fill,
             const QColor& textColour);

}  // namespace chartpanes
