#include "IntradayChart.h"

#include <QCandlestickSet>
#include <QCandlestickSeries>
#include <QCategoryAxis>
#include <QChart>
#include <QLineSeries>
#include <QPainter>
#include <QValueAxis>

#include <cstdio>
#include <memory>

#include "ChartPanes.h"
#include "HttpParameter.h"

#include "MarketData.h"
#include "gbk.h"

using namespace Qt::StringLiterals;

TIntradayChart::TIntradayChart(const IntradayLook& look, QWidget* parent)
    : QChartView(parent), look_(look) {
  chart = new QChart();
  chart->legend()->hide();
  // The view paints the background and the reference line under the series (drawBackground).
  chart->setBackgroundVisible(false);
  chart->setBackgroundRoundness(0);
  // Room for the labels the view draws left and right of the plot, above its top line and
  // under it.
  chart->setMargins(QMargins(62, 10, 64, 18));
  TrendSeries = new QLineSeries(chart);
  TrendSeries->setColor(look.price);
  AverageSeries = new QLineSeries(chart);
  AverageSeries->setColor(look.average);
  VolumeSeries = new QCandlestickSeries(chart);
  VolumeSeries->setIncreasingColor(look.average);
  VolumeSeries->setDecreasingColor(look.average);
  VolumeSeries->setBodyOutlineVisible(false);
  VolumeSeries->setCapsVisible(false);
  VolumeSeries->setMaximumColumnWidth(3);  // a minute's bar, however few there are
  chart->addSeries(TrendSeries);
  chart->addSeries(AverageSeries);
  chart->addSeries(VolumeSeries);
  // Adding a series gives it the theme's colours: the lines take theirs after.
  TrendSeries->setColor(look.price);
  AverageSeries->setColor(look.average);
  LeftAxis = new QValueAxis(chart);
  RightAxis = new QValueAxis(chart);
  VolumeAxis = new QValueAxis(chart);
  BottomAxis = new QCategoryAxis(chart);
  BottomAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  for (QAbstractAxis* a : std::initializer_list<QAbstractAxis*>{LeftAxis, RightAxis, VolumeAxis, BottomAxis}) {
    a->setGridLineColor(look.grid);
    a->setLinePenColor(look.grid);
  }
  for (QValueAxis* a : {LeftAxis, RightAxis, VolumeAxis}) a->setLabelsVisible(false);  // drawn by the view
  BottomAxis->setLabelsVisible(false);  // drawn by the view, whole
  VolumeAxis->setGridLineVisible(false);
  RightAxis->setGridLineVisible(false);
  chart->addAxis(BottomAxis, Qt::AlignBottom);
  chart->addAxis(LeftAxis, Qt::AlignLeft);
  chart->addAxis(RightAxis, Qt::AlignRight);
  chart->addAxis(VolumeAxis, Qt::AlignLeft);
  for (QAbstractSeries* s : std::initializer_list<QAbstractSeries*>{TrendSeries, AverageSeries}) {
    s->attachAxis(BottomAxis);
    s->attachAxis(LeftAxis);
  }
  VolumeTimeAxis = new QValueAxis(chart);
  VolumeTimeAxis->setVisible(false);
  chart->addAxis(VolumeTimeAxis, Qt::AlignTop);
  VolumeSeries->attachAxis(VolumeTimeAxis);
  VolumeSeries->attachAxis(VolumeAxis);
  // The view made an empty chart of its own, which it lets go of (and no longer frees) when it
  // is given this one.
  std::unique_ptr<QChart> empty(QChartView::chart());
  setChart(chart);
  setRenderHint(QPainter::Antialiasing, false);
  setFrameShape(QFrame::NoFrame);
  ClearSeries();
  SetTimeAxes();
  ApplyPlot();
}

void TIntradayChart::ClearSeries() {
  TrendSeries->clear();
  AverageSeries->clear();
  VolumeSeries->clear();
}

AnsiString TIntradayChart::TimeLabel(int x) const {
  // One second past the position decides: the break position itself reads the afternoon open.
  const int t = x + 1 > Times.amClose ? x + Times.Break() : x;
  char text[8];
  std::snprintf(text, sizeof text, "%02d:%02d", t / 3600 % 24, t / 60 % 60);
  return text;
}

void TIntradayChart::SetTimeAxes() {
  for (const QString& label : BottomAxis->categoriesLabels()) BottomAxis->remove(label);
  const int start = Times.amOpen, end = Times.AxisEnd();
  BottomAxis->setStartValue(start);
  BottomAxis->setRange(start, end > start ? end : start + 1);
  VolumeTimeAxis->setRange(start, end > start ? end : start + 1);
  for (int x = start; x <= end; x += 3600) BottomAxis->append(FromGbk(TimeLabel(x)), x);
}

void TIntradayChart::ApplyPlot() {
  chartpanes::SetPanes(LeftAxis, RightAxis, VolumeAxis, Shown, PriceSteps, VolumeSteps);
  for (const trend::Point& p : Shown.price) TrendSeries->append(p.x, p.y / 1000.0);
  for (const trend::Point& p : Shown.average) AverageSeries->append(p.x, p.y / 1000.0);
  for (const trend::Point& p : Shown.volume) VolumeSeries->append(new QCandlestickSet(0, p.y, 0, p.y, p.x));
  viewport()->update();
}

void TIntradayChart::ShowTrend(const TStockHistory& day, const std::vector<TStockDeal>& deals) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", day.Date / 10000, day.Date / 100 % 100, day.Date % 100);
  DayText = text;
  Times = trend::SessionOf(day);
  reference_ = day.LastAvg;
  ClearSeries();
  SetTimeAxes();
  const bool timer = Shown.timerOn;
  Shown = trend::Plot();
  Shown.timerOn = timer;  // a day without deals leaves the timer as it is
  MinuteDeals.clear();
  if (deals.empty()) {
    trend::FlatScale(day, Shown);
  } else {
    trend::MergeMinutes(deals, MinuteDeals);
    int now = 0;
    if (ServerDateTime.size() >= 19) {
      int32_t v = 0;
      if (market::TimeToHhnnss(ServerDateTime.substr(11, 8), v)) now = trend::Seconds(v);
    }
    if (!MinuteDeals.empty())
      Shown = trend::PlotDeals(day, MinuteDeals, DayText == ServerDate, now, look_.toNow);
  }
  ApplyPlot();
}

int TIntradayChart::ReferenceY() const {
  const QRectF plot = chart->plotArea();
  const double share = PriceSteps * 0.5 / (PriceSteps + VolumeSteps);
  return int(plot.top() + share * plot.height() + (look_.roundReference ? 0.5 : 0));
}

int TIntradayChart::DividerY() const {
  const QRectF plot = chart->plotArea();
  return int(plot.top() + double(PriceSteps) / (PriceSteps + VolumeSteps) * plot.height());
}

std::vector<chartpanes::Label> TIntradayChart::Labels() const {
  const QRectF plot = chart->plotArea();
  std::vector<chartpanes::Label> labels =
      chartpanes::ValueLabels(plot, Shown, PriceSteps, VolumeSteps, reference_, {look_.above, look_.below, look_.level});
  const double from = BottomAxis->min(), to = BottomAxis->max();
  if (to > from)
    for (int x = Times.amOpen, last = -1; x <= Times.AxisEnd(); x += 3600) {
      // A label that would touch the one before is left out (a narrow window shows fewer).
      const double at = plot.left() + (x - from) / (to - from) * plot.width();
      const QRectF box(at - 17, plot.bottom() + 2, 34, 14);
      if (last >= 0 && box.intersects(labels[static_cast<size_t>(last)].box)) continue;
      labels.push_back({box, FromGbk(TimeLabel(x)), look_.timeLabels});
      last = static_cast<int>(labels.size()) - 1;
    }
  return labels;
}

// Before the series: the background and the reference line, which the lines then cross.
void TIntradayChart::drawBackground(QPainter* painter, const QRectF& rect) {
  painter->fillRect(rect, look_.background);
  const QRectF plot = chart->plotArea();
  painter->save();
  painter->setPen(QPen(look_.guide, 1, look_.guideStyle));
  painter->drawLine(QPointF(plot.left(), ReferenceY()), QPointF(plot.right(), ReferenceY()));
  painter->restore();
}

// After the series: the pane divider (and the pop-up's border lines), then the labels.
void TIntradayChart::drawForeground(QPainter* painter, const QRectF& rect) {
  QChartView::drawForeground(painter, rect);
  const QRectF plot = chart->plotArea();
  painter->save();
  painter->setPen(QPen(look_.guide, 1, look_.guideStyle));
  painter->drawLine(QPointF(plot.left(), DividerY()), QPointF(plot.right(), DividerY()));
  if (look_.borderLines) {
    const QRectF all = chart->rect();
    painter->drawLine(QPointF(all.left(), all.top()), QPointF(all.right(), all.top()));
    painter->drawLine(QPointF(all.left(), all.bottom() - 1), QPointF(all.right(), all.bottom() - 1));
  }
  painter->restore();
  QFont small = painter->font();
  small.setPixelSize(11);
  painter->save();
  painter->setFont(small);
  chartpanes::DrawLabels(painter, Labels());
  painter->restore();
}
