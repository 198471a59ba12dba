/*
 * Shows one security's trading day as an intraday chart in a window that closing only hides. The
 * caller fills Code and StockName first and then calls ShowTrend, which builds the caption from
 * them and hands the day and its deals to the chart. A repeating timer posts a message to the
 * market window to ask for a redraw, so the window fetches no data itself.
 */
#include "frmTrendChartForm.h"

#include <QCloseEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "IntradayChart.h"
#include "frmTradeForm.h"

using namespace Qt::StringLiterals;

QPointer<TTrendChartForm> TrendChartForm;

namespace {
IntradayLook TrendLook() {
  IntradayLook l;
  l.background = QColor(251, 255, 235);
  l.price = Qt::red;
  l.average = Qt::blue;
  l.grid = QColor(173, 224, 252);
  l.timeLabels = Qt::blue;
  l.above = Qt::red;
  l.below = QColor(0, 128, 0);
  l.level = Qt::blue;
  l.guide = Qt::blue;
  l.guideStyle = Qt::DotLine;
  l.roundReference = true;
  l.toNow = true;
  return l;
}
}  // namespace

TTrendChartForm::TTrendChartForm(QWidget* owner) : TKitForm(owner, "分时走势示意图", 420, 300) {
  setObjectName(u"TrendChartForm"_s);
  btn_commit->hide();
  btn_close->hide();
  Body->setContentsMargins(0, 0, 0, 0);
  chrtMiniTrend = new TIntradayChart(TrendLook(), this);
  chrtMiniTrend->setObjectName(u"chrtMiniTrend"_s);
  Body->addWidget(chrtMiniTrend, 1);

  // Resident: the timer runs from creation to exit.
  tmExtendChart = new QTimer(this);
  tmExtendChart->setObjectName(u"tmExtendChart"_s);
  tmExtendChart->setInterval(50000);
  connect(tmExtendChart, &QTimer::timeout, this, [this] { tmExtendChartTimer(); });
  tmExtendChart->start();
  // The QPointer becomes null by itself when the window is destroyed, so the destructor has
  // nothing to reset.
  TrendChartForm = this;
}

TTrendChartForm::~TTrendChartForm() = default;

const AnsiString& TTrendChartForm::DayText() const { return chrtMiniTrend->DayText; }

// Refusing the event keeps the window and its running timer alive.
void TTrendChartForm::closeEvent(QCloseEvent* e) {
  e->ignore();
  hide();
}

void TTrendChartForm::ShowTrend(const TStockHistory& day, const std::vector<TStockDeal>& deals) {
  SetCaption(StockName + " " + Code);
  chrtMiniTrend->ShowTrend(day, deals);
}

// Without deals there is no line to extend, so no message is posted.
void TTrendChartForm::tmExtendChartTimer() {
  // The market window draws the day again up to the new server time, after this event.
  if (!chrtMiniTrend->MinuteDeals.empty()) TTradeForm::PostChartMessage(1126, 0, 1);
}
