// The chart of one security's trading day, shared by the resident trend window and the
// historical pop-up of the K-line chart: the price and average-price lines over the upper two
// thirds, per-minute volume bars over the lower third, on a time axis without the midday
// break; value labels coloured by their side of the reference price, and the guide lines.
#pragma once

#include <QChartView>
#include <QColor>

#include <vector>

#include "AnsiString.h"
#include "MarketData.h"
#include "ChartPanes.h"
#include "TrendMath.h"

class QChart;
class QLineSeries;
class QCandlestickSeries;
class QValueAxis;
class QCategoryAxis;

// What differs between the windows' charts.
struct IntradayLook {
  QColor background, price, average, grid, timeLabels;
  QColor above, below, level;  // the value labels
  QColor guide;
  Qt::PenStyle guideStyle = Qt::SolidLine;
  bool roundReference = false;  // the reference line's position rounded, not truncated
  bool borderLines = false;     // lines along the top and bottom edge of the chart control
  bool toNow = false;           // the last deal's lines always run to the server time
};

class TIntradayChart : public QChartView {
 public:
  TIntradayChart(const IntradayLook& look, QWidget* parent);

  AnsiString DayText;  // the shown day, "yyyy-mm-dd"
  trend::Session Times;
  int PriceSteps = 10, VolumeSteps = 5;
  std::vector<TStockDeal> MinuteDeals;
  trend::Plot Shown;  // the points and axes of the last ShowTrend

  QChart* chart;
  QLineSeries *TrendSeries, *AverageSeries;
  QCandlestickSeries* VolumeSeries;
  QValueAxis *LeftAxis, *RightAxis, *VolumeAxis, *VolumeTimeAxis;  // VolumeTimeAxis: the bars' time axis, hidden
  QCategoryAxis* BottomAxis;

  // Replaces the whole picture by the day and its deals (in time order).
  void ShowTrend(const TStockHistory& day, const std::vector<TStockDeal>& deals);
  // The time of day the bottom axis shows at an axis position, as "hh:nn": a label at the
  // break position and after it shows the afternoon's time.
  AnsiString TimeLabel(int x) const;
  // The reference line and the pane divider, as rows of the view.
  int ReferenceY() const;
  int DividerY() const;
  // Every label the chart draws, where it draws it: the price, percent and volume labels beside
  // the plot, the times under it (from the open on, an hour apart, in the day's order).
  std::vector<chartpanes::Label> Labels() const;

 protected:
  void drawBackground(QPainter* painter, const QRectF& rect) override;
  void drawForeground(QPainter* painter, const QRectF& rect) override;

 private:
  void ClearSeries();
  void SetTimeAxes();
  void ApplyPlot();
  IntradayLook look_;
  double reference_ = 0;
};
