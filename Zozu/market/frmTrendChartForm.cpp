#include "frmTrendChartForm.h"

#include <QCandlestickSet>
#include <QCandlestickSeries>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCloseEvent>
#include <QLineSeries>
#include <QTimer>
#include <QValueAxis>
#include <QVBoxLayout>

#include "ChartPanes.h"
#include "HttpParameter.h"
#include "frmTradeForm.h"
#include "gbk.h"

using namespace Qt::StringLiterals;

QPointer<TTrendChartForm> TrendChartForm;

// The chart view with the guide lines over the plot: the reference line in the middle of the
// price pane and the divider between the price and the volume pane, dotted blue.
class TTrendChartView : public QChartView {
 public:
  TTrendChartView(QChart* chart, TTrendChartForm* form) : QChartView(chart), form_(form) {}

 protected:
  void drawForeground(QPainter* painter, const QRectF& rect) override {
    QChartView::drawForeground(painter, rect);
    const QRectF plot = chart()->plotArea();
    const double steps = form_->PriceSteps + form_->VolumeSteps;
    const double top = plot.top(), bottom = plot.bottom();
    painter->save();
    painter->setPen(QPen(QColor(0, 0, 255), 1, Qt::DotLine));
    const int reference = int(top + form_->PriceSteps * 0.5 / steps * (bottom - top) + 0.5);
    const int divider = int(top + form_->PriceSteps / steps * (bottom - top));
    painter->drawLine(QPointF(plot.left(), reference), QPointF(plot.right(), reference));
    painter->drawLine(QPointF(plot.left(), divider), QPointF(plot.right(), divider));
    painter->restore();
  }

 private:
  TTrendChartForm* form_;
};

TTrendChartForm::TTrendChartForm(QWidget* owner) : TKitForm(owner, "分时走势示意图", 420, 300) {
  setObjectName(u"TrendChartForm"_s);
  btn_commit->hide();
  btn_close->hide();
  Body->setContentsMargins(0, 0, 0, 0);
  chart = new QChart();
  chart->legend()->hide();
  chart->setBackgroundBrush(QColor(251, 255, 235));
  chart->setMargins(QMargins(2, 2, 2, 2));
  TrendSeries = new QLineSeries(chart);
  TrendSeries->setColor(Qt::red);
  AverageSeries = new QLineSeries(chart);
  AverageSeries->setColor(Qt::blue);
  VolumeSeries = new QCandlestickSeries(chart);
  VolumeSeries->setIncreasingColor(Qt::blue);
  VolumeSeries->setDecreasingColor(Qt::blue);
  VolumeSeries->setBodyOutlineVisible(false);
  VolumeSeries->setCapsVisible(false);
  chart->addSeries(TrendSeries);
  chart->addSeries(AverageSeries);
  chart->addSeries(VolumeSeries);
  LeftAxis = new QValueAxis(chart);
  RightAxis = new QValueAxis(chart);
  VolumeAxis = new QValueAxis(chart);
  BottomAxis = new QCategoryAxis(chart);
  BottomAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  const QColor grid(173, 224, 252);
  for (QAbstractAxis* a : std::initializer_list<QAbstractAxis*>{LeftAxis, RightAxis, VolumeAxis, BottomAxis}) {
    a->setGridLineColor(grid);
    a->setLinePenColor(grid);
  }
  BottomAxis->setLabelsColor(Qt::blue);
  LeftAxis->setLabelFormat(u"%.3f"_s);
  RightAxis->setLabelFormat(u"%.3f%%"_s);
  VolumeAxis->setLabelFormat(u"%.0f"_s);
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
  // The bars take a plain value axis over the same times; it is not drawn.
  VolumeTimeAxis = new QValueAxis(chart);
  VolumeTimeAxis->setVisible(false);
  chart->addAxis(VolumeTimeAxis, Qt::AlignTop);
  VolumeSeries->attachAxis(VolumeTimeAxis);
  VolumeSeries->attachAxis(VolumeAxis);
  chrtMiniTrend = new TTrendChartView(chart, this);
  chrtMiniTrend->setObjectName(u"chrtMiniTrend"_s);
  chrtMiniTrend->setRenderHint(QPainter::Antialiasing, false);
  Body->addWidget(chrtMiniTrend, 1);

  tmExtendChart = new QTimer(this);
  tmExtendChart->setObjectName(u"tmExtendChart"_s);
  tmExtendChart->setInterval(50000);
  connect(tmExtendChart, &QTimer::timeout, this, [this] { tmExtendChartTimer(); });
  tmExtendChart->start();

  TrendChartForm = this;
  ClearSeries();
  SetTimeAxes();
  ApplyPlot();
}

TTrendChartForm::~TTrendChartForm() = default;

void TTrendChartForm::closeEvent(QCloseEvent* e) {
  e->ignore();
  hide();
}

void TTrendChartForm::ClearSeries() {
  TrendSeries->clear();
  AverageSeries->clear();
  VolumeSeries->clear();
}

AnsiString TTrendChartForm::TimeLabel(int x) const {
  const int t = trend::Uncompress(x, Times);
  char text[8];
  std::snprintf(text, sizeof text, "%02d:%02d", t / 3600 % 24, t / 60 % 60);
  return text;
}

void TTrendChartForm::SetTimeAxes() {
  for (const QString& label : BottomAxis->categoriesLabels()) BottomAxis->remove(label);
  const int start = Times.amOpen, end = Times.AxisEnd();
  BottomAxis->setStartValue(start);
  BottomAxis->setRange(start, end > start ? end : start + 1);
  VolumeTimeAxis->setRange(start, end > start ? end : start + 1);
  for (int x = start; x <= end; x += 3600) {
    // A label at the break position and after it shows the afternoon's time.
    BottomAxis->append(FromGbk(TimeLabel(x)), x);
  }
}

void TTrendChartForm::ApplyPlot() {
  // Price pane: the upper PriceSteps of PriceSteps + VolumeSteps shares, as the range of the
  // left axis widened downwards; the volume pane the lower share of the volume axis.
  chartpanes::SetPanes(LeftAxis, RightAxis, VolumeAxis, Shown, PriceSteps, VolumeSteps);
  for (const trend::Point& p : Shown.price) TrendSeries->append(p.x, p.y / 1000.0);
  for (const trend::Point& p : Shown.average) AverageSeries->append(p.x, p.y / 1000.0);
  for (const trend::Point& p : Shown.volume) VolumeSeries->append(new QCandlestickSet(0, p.y, 0, p.y, p.x));
}

void TTrendChartForm::ShowTrend(const TStockHistory& day, const std::vector<TStockDeal>& deals) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", day.Date / 10000, day.Date / 100 % 100, day.Date % 100);
  DayText = text;
  SetCaption(StockName + " " + Code);
  Times = trend::SessionOf(day);
  ClearSeries();
  SetTimeAxes();
  Shown = trend::Plot();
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
    if (!MinuteDeals.empty()) Shown = trend::PlotDeals(day, MinuteDeals, DayText == ServerDate, now, true);
  }
  ApplyPlot();
}

void TTrendChartForm::tmExtendChartTimer() {
  // The market window draws the day again up to the new server time, after this event.
  if (!MinuteDeals.empty()) TTradeForm::PostChartMessage(1126, 0, 1);
}
