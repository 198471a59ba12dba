/*
 * Shows the intraday lines and volumes of one security for several days side by side, today
 * rightmost. Slot 0 holds today and slot n the nth trading day back; ShowSecurity fills slot 0
 * from the deals it is given and starts a download for each earlier day shown. Whenever a slot or
 * the number of days changes, LayoutDays sets the time axis and RebuildAllDays recomputes the
 * plots, the series and the one shared Scale. The view paints guide lines, labels and cursor
 * straight from the form's fields, so these have to agree with the series before it repaints.
 */
#include "frmDealChartForm.h"

#include <QCandlestickSet>
#include <QCandlestickSeries>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineSeries>
#include <QMouseEvent>
#include <QTimer>
#include <QValueAxis>
#include <QVBoxLayout>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "ChartPanes.h"
#include "HttpParameter.h"
#include "ThreadRecvData.h"
#include "frmTradeForm.h"
#include "gbk.h"

using namespace Qt::StringLiterals;

// A guarded pointer, so it turns null by itself when the form is destroyed by its owner.
QPointer<TDealChartForm> DealChartForm;

namespace {
const QColor kRed(198, 0, 0), kBox(0, 0, 129), kText(198, 195, 198);
}

// The chart view of the multi-day chart: guide lines, day separators, the labels of the price,
// percent and volume axes coloured by value, and the cursor with its value boxes.
class TDealChartView : public QChartView {
 public:
  // With tracking on, moves arrive without a pressed button, which the cursor boxes depend on.
  TDealChartView(QChart* chart, TDealChartForm* form) : QChartView(chart), form_(form) { setMouseTracking(true); }

 protected:
  void mouseDoubleClickEvent(QMouseEvent* e) override { form_->mouseDoubleClickEvent(e); }
  void mouseMoveEvent(QMouseEvent* e) override {
    QChartView::mouseMoveEvent(e);
    // Outside the plot the cursor stays where it was last inside it.
    if (!chart()->plotArea().contains(e->position())) return;
    form_->Cursor = e->position().toPoint();
    viewport()->update();
  }
  // Before the series: the background (the earlier days' darker), the divider of the panes,
  // the reference line, today's break and the days' separators; the lines then cross them.
  void drawBackground(QPainter* painter, const QRectF& rect) override {
    painter->fillRect(rect, Qt::black);
    TDealChartForm& f = *form_;
    const QRectF plot = chart()->plotArea();
    // Both panes share the plot's height in proportion to their steps: if there were twice as many
    // price steps as volume steps, the divider would lie two thirds of the way down.
    const double steps = f.PriceSteps + f.VolumeSteps;
    painter->save();
    if (f.ShownDays >= 2)
      painter->fillRect(QRectF(plot.left(), plot.top(), (f.ShownDays - 1) * plot.width() / f.ShownDays, plot.height()),
                        QColor(8, 8, 32));
    painter->setPen(QPen(kRed, 2));
    const double divider = plot.top() + f.PriceSteps / steps * plot.height();
    painter->drawLine(QPointF(plot.left(), divider), QPointF(plot.right(), divider));
    const double middle = plot.top() + f.PriceSteps * 0.5 / steps * plot.height();
    painter->drawLine(QPointF(plot.left(), middle), QPointF(plot.right(), middle));
    const int n = f.ShownDays;
    const double dayWidth = plot.width() / n;
    // The morning's share of one day's width, counted from the left edge of the last day, which is
    // today. A session from 09:30 to 11:30 contributes 7200 seconds.
    const double breakX = plot.left() + (n - 1) * dayWidth + (f.Times.amClose - f.Times.amOpen) / f.Span() * dayWidth;
    painter->drawLine(QPointF(breakX, plot.top()), QPointF(breakX, plot.bottom()));
    for (int k = 1; k < n; ++k) {
      // The thicker line is the one between yesterday's segment and today's.
      painter->setPen(QPen(kRed, k == n - 1 ? 2 : 1));
      painter->drawLine(QPointF(plot.left() + k * dayWidth, plot.top()), QPointF(plot.left() + k * dayWidth, plot.bottom()));
    }
    painter->restore();
  }
  // After the series: the edges of the chart, the labels and the cursor.
  void drawForeground(QPainter* painter, const QRectF& rect) override {
    QChartView::drawForeground(painter, rect);
    TDealChartForm& f = *form_;
    const QRectF plot = chart()->plotArea();
    painter->save();
    painter->setPen(QPen(kRed, 1));
    const QRectF all = chart()->rect();
    painter->drawLine(QPointF(all.left(), all.bottom() - 1), QPointF(all.right(), all.bottom() - 1));
    painter->drawLine(QPointF(all.left(), all.top()), QPointF(all.left(), all.bottom()));
    painter->drawLine(QPointF(all.left(), all.top()), QPointF(all.right(), all.top()));
    chartpanes::DrawLabels(painter, f.Labels());
    // A negative x means there is no cursor position to draw yet.
    if (f.Cursor.x() >= 0) DrawCursor(painter, plot, plot.width() / f.ShownDays);
    painter->restore();
  }

 private:
  void DrawCursor(QPainter* painter, const QRectF& plot, double dayWidth) {
    TDealChartForm& f = *form_;
    const QPoint c = f.Cursor;
    // The time under the cursor, on the segment of its day.
    // The time under the cursor, on the segment of its day.
    const double x = std::fmod(std::max(0.0, (c.x() - plot.left()) / dayWidth), 1.0) * f.Span();
    // The box starts at the cursor and is pushed left when it would run past the plot's right
    // edge.
    QRectF timeBox(c.x(), plot.bottom(), 60, height() - plot.bottom());
    if (timeBox.right() > plot.right()) timeBox.moveRight(plot.right());
    chartpanes::DrawBox(painter, timeBox, FromGbk(f.TimeLabel(x)), kRed, kBox, kText);
    if (f.CrossHair) {
      painter->setPen(QPen(kText, 1));
      painter->drawLine(QPointF(c.x(), plot.top()), QPointF(c.x(), plot.bottom()));
      painter->drawLine(QPointF(plot.left(), c.y()), QPointF(plot.right(), c.y()));
    }
    const double steps = f.PriceSteps + f.VolumeSteps;
    const int separator = int(plot.top() + 0.5 + f.PriceSteps / steps * plot.height());
    // 0 at the top of the plot and 1 at its bottom, across both panes.
    const double share = (c.y() - plot.top()) / plot.height();
    QRectF left(plot.left() - 61, c.y() - 15, 60, 16), right(plot.right() + 1, c.y() - 15, 62, 16);
    QString leftText, rightText;
    if (c.y() < separator) {
      // Near the top edge the boxes stay inside the plot instead of following the cursor out of
      // it.
      if (left.top() < plot.top()) {
        left.moveTop(plot.top());
        right.moveTop(plot.top());
      }
      // The price pane takes only PriceSteps of all steps, so the share is stretched by their
      // ratio: the top reads priceHigh, and the divider, where share is PriceSteps / steps, reads
      // priceLow.
      const double price = f.Scale.priceHigh - share * steps / f.PriceSteps * (f.Scale.priceHigh - f.Scale.priceLow);
      leftText = FromGbk(chartpanes::PriceText(price));
      // The percentage is worked out from the price under the cursor; without a reference price it
      // is 0, which avoids the division.
      rightText = FromGbk(chartpanes::PercentText(f.Quote.LastAvg ? (price - f.Quote.LastAvg) / f.Quote.LastAvg * 100 : 0));
    } else {
      // Counted from the bottom: 0 at the lower edge and volumeHigh at the divider.
      const double volume = (1 - share) * steps / f.VolumeSteps * f.Scale.volumeHigh;
      leftText = rightText = QString::number(std::llround(std::max(0.0, volume)));
    }
    chartpanes::DrawBox(painter, left, leftText, kRed, kBox, kText);
    chartpanes::DrawBox(painter, right, rightText, kRed, kBox, kText);
  }
  TDealChartForm* form_;
};

TDealChartForm::TDealChartForm(QWidget* owner) : TKitForm(owner, "多日分时走势", 792, 543) {
  setObjectName(u"DealChartForm"_s);
  btn_commit->hide();
  btn_close->hide();
  Body->setContentsMargins(0, 0, 0, 0);
  chart = new QChart();
  chart->legend()->hide();
  chart->setBackgroundVisible(false);  // the view paints it, under the guide lines
  // Room for the labels the view draws beside the plot, above its top line and under it.
  chart->setMargins(QMargins(62, 10, 64, 18));
  LeftAxis = new QValueAxis(chart);
  RightAxis = new QValueAxis(chart);
  VolumeAxis = new QValueAxis(chart);
  // The candlesticks get a numeric time axis of their own beside the category axis of the lines.
  // LayoutDays gives both the same range, or the volume bars would drift away from the prices
  // above them.
  VolumeTimeAxis = new QValueAxis(chart);
  VolumeTimeAxis->setVisible(false);
  BottomAxis = new QCategoryAxis(chart);
  BottomAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  BottomAxis->setLabelsVisible(false);  // drawn by the view, whole
  for (QValueAxis* a : {LeftAxis, RightAxis, VolumeAxis}) {
    a->setLabelsVisible(false);  // drawn by the view, coloured by value
    a->setGridLineColor(kRed);
    a->setLinePenColor(kRed);
  }
  RightAxis->setGridLineVisible(false);
  VolumeAxis->setGridLineVisible(false);
  BottomAxis->setGridLineColor(kRed);
  BottomAxis->setLinePenColor(kRed);
  // Axes and series must belong to the chart before attachAxis can join them, so the axes are
  // added ahead of the loop.
  chart->addAxis(BottomAxis, Qt::AlignBottom);
  chart->addAxis(LeftAxis, Qt::AlignLeft);
  chart->addAxis(RightAxis, Qt::AlignRight);
  chart->addAxis(VolumeAxis, Qt::AlignLeft);
  chart->addAxis(VolumeTimeAxis, Qt::AlignTop);
  for (int d = 0; d < kSlots; ++d) {
    AverageSeries[d] = new QLineSeries(chart);
    AverageSeries[d]->setColor(Qt::yellow);
    TrendSeries[d] = new QLineSeries(chart);
    // Today's line, slot 0, is drawn thicker than those of the earlier days.
    TrendSeries[d]->setPen(QPen(kText, d == 0 ? 2 : 1));
    VolumeSeries[d] = new QCandlestickSeries(chart);
    // Both directions get the same colour, as the bars show only an amount and no rise or fall.
    VolumeSeries[d]->setIncreasingColor(Qt::yellow);
    VolumeSeries[d]->setDecreasingColor(Qt::yellow);
    VolumeSeries[d]->setBodyOutlineVisible(false);
    VolumeSeries[d]->setCapsVisible(false);
    VolumeSeries[d]->setMaximumColumnWidth(3);  // a minute's bar, however few there are
    for (QAbstractSeries* s : std::initializer_list<QAbstractSeries*>{AverageSeries[d], TrendSeries[d]}) {
      chart->addSeries(s);
      s->attachAxis(BottomAxis);
      s->attachAxis(LeftAxis);
    }
    chart->addSeries(VolumeSeries[d]);
    VolumeSeries[d]->attachAxis(VolumeTimeAxis);
    VolumeSeries[d]->attachAxis(VolumeAxis);
  }
  // The view takes over ownership of the chart.
  chrtTrend = new TDealChartView(chart, this);
  chrtTrend->setObjectName(u"chrtTrend"_s);
  chrtTrend->setRenderHint(QPainter::Antialiasing, false);
  Body->addWidget(chrtTrend, 1);

  tmExtendChart = new QTimer(this);
  tmExtendChart->setObjectName(u"tmExtendChart"_s);
  tmExtendChart->setInterval(50000);
  connect(tmExtendChart, &QTimer::timeout, this, [this] { tmExtendChartTimer(); });
  tmExtendChart->start();

  // From here on the global pointer leads to this form. Clearing and layout come last because they
  // touch the axes and the series of every slot.
  DealChartForm = this;
  for (int d = 0; d < kSlots; ++d) ClearDay(d);
  LayoutDays();
  ScaleAroundReference();
}

TDealChartForm::~TDealChartForm() {
  // A newer form may have taken the pointer over, and that one must stay registered.
  if (DealChartForm == this) DealChartForm = nullptr;
}

void TDealChartForm::closeEvent(QCloseEvent* e) {
  // Only hidden: the market window shows it again.
  e->ignore();
  hide();
}

// A double click acts as the Return key, so both ways of leaving the chart share the code in
// FormShortCut.
void TDealChartForm::mouseDoubleClickEvent(QMouseEvent*) {
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  bool handled = false;
  FormShortCut(&enter, handled);
}

// Axis position of a time of day in a slot. With three days shown, slot 2 starts at 0, slot 1 at
// one Span() and slot 0 at two. RebuildAllDays computes the same shift for its points, so the two
// have to change together.
double TDealChartForm::Position(int slot, int seconds) const {
  return (ShownDays - 1 - slot) * Span() + (trend::Compress(seconds, Times) - Times.amOpen);
}

AnsiString TDealChartForm::TimeLabel(double x) const {
  // One second past the position decides: the break position reads the afternoon's open.
  const int within = static_cast<int>(std::clamp(x, 0.0, Span()));
  const int at = Times.amOpen + within;
  // With the default session, x = 7200 gives 41400, and the added second moves it past the break
  // to 13:00; x = 7199 still reads 11:29.
  const int t = at + 1 > Times.amClose ? at + Times.Break() : at;
  char text[8];
  std::snprintf(text, sizeof text, "%02d:%02d", t / 3600 % 24, t / 60 % 60);
  return text;
}

std::vector<chartpanes::Label> TDealChartForm::Labels() const {
  const QRectF plot = chart->plotArea();
  std::vector<chartpanes::Label> labels = chartpanes::ValueLabels(
      plot, Scale, PriceSteps, VolumeSteps, Quote.LastAvg, {QColor(255, 82, 82), QColor(82, 255, 82), Qt::white});
  const double span = Span(), end = ShownDays * span;
  auto x = [&](double at) { return plot.left() + at / end * plot.width(); };
  // Today's times, from the open to the close, a step apart; under each earlier day its date.
  for (const auto& [at, text] : TimeTicks())
    labels.push_back({QRectF(x((ShownDays - 1) * span + at) - 22, plot.bottom() + 2, 44, 14), FromGbk(text), Qt::white});
  for (int d = ShownDays - 1; d >= 1; --d) {
    // A day whose download has not arrived, or brought no deals, gets no date label.
    if (Days[d].empty()) continue;
    // The date comes from the deals themselves, because a slot knows only how many trading days it
    // lies back.
    const int date = Days[d].front().Date;
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date / 10000, date / 100 % 100, date % 100);
    labels.push_back({QRectF(x((ShownDays - 1 - d) * span + span / 2) - 40, plot.bottom() + 2, 80, 14), FromGbk(text),
                      Qt::white});
  }
  return labels;
}

std::vector<std::pair<double, AnsiString>> TDealChartForm::TimeTicks() const {
  std::vector<std::pair<double, AnsiString>> ticks;
  // The lower limit of 60 keeps the step above zero; with session times that are all 0 the loop
  // below would otherwise never end.
  const int afternoon = std::max(60, Times.pmClose - Times.pmOpen);
  // For a two-hour afternoon the step is one hour with up to two days shown, giving 09:30, 10:30,
  // 13:00 and so on, and two hours with more days, where the segments are narrower.
  const int step = ShownDays <= 2 ? afternoon / 2 : afternoon;
  for (int at = 0; at <= Span(); at += step) ticks.push_back({double(at), TimeLabel(at)});
  return ticks;
}

// Empties everything a slot holds, drawn points and stored deals alike, so that neither outlives
// the other.
void TDealChartForm::ClearDay(int slot) {
  if (slot < 0 || slot >= kSlots) return;
  TrendSeries[slot]->clear();
  AverageSeries[slot]->clear();
  VolumeSeries[slot]->clear();
  Days[slot].clear();
  Plots[slot] = trend::Plot();
}

void TDealChartForm::LayoutDays() {
  for (int d = 0; d < kSlots; ++d) {
    const bool shown = d < ShownDays;
    TrendSeries[d]->setVisible(shown);
    AverageSeries[d]->setVisible(shown);
    VolumeSeries[d]->setVisible(shown);
  }
  // The labels are returned as a list of their own, so categories can be removed while it is
  // walked.
  for (const QString& label : BottomAxis->categoriesLabels()) BottomAxis->remove(label);
  const double span = Span();
  const double end = ShownDays * span;
  BottomAxis->setStartValue(0);
  BottomAxis->setRange(0, end);
  VolumeTimeAxis->setRange(0, end);
  // The grid: the days' edges and today's time steps (the labels are the view's).
  for (int d = ShownDays - 1; d >= 1; --d)
    BottomAxis->append(QString(d, QChar(' ')), (ShownDays - d) * span);  // an empty label, unique per day
  BottomAxis->setMinorGridLineVisible(ShownDays <= 4);
  const std::vector<std::pair<double, AnsiString>> ticks = TimeTicks();
  // QCategoryAxis accepts only new labels with rising end values, so today's ticks follow the
  // edges of the earlier days. Tick 0 is left out, as it falls on the left edge of today's
  // segment.
  for (const auto& [at, text] : ticks)
    if (at > 0) BottomAxis->append(FromGbk(text), (ShownDays - 1) * span + at);
}

void TDealChartForm::ShowSecurity(const TStockQuote& quote, const std::vector<TStockDeal>& todayDeals,
                                  bool reloadOlderDays) {
  const AnsiString code(quote.Code, strnlen(quote.Code, sizeof quote.Code));
  // Compared before Code is overwritten; another security forces the earlier days to be loaded
  // again even when the caller did not ask for it.
  const bool changed = code != Code;
  Quote = quote;
  Code = code;
  StockName = AnsiString(quote.Name, strnlen(quote.Name, sizeof quote.Name));
  SetCaption(StockName + "  分时走势图(" + Code + ")");
  TStockHistory times{};
  times.OpenTime = quote.OpenTime;
  times.BreakTime = quote.BreakTime;
  times.RestoreTime = quote.RestoreTime;
  times.CloseTime = quote.CloseTime;
  // The session has to be set before LayoutDays and RebuildAllDays, as both place their positions
  // by it.
  Times = trend::SessionOf(times);
  ClearDay(0);
  if (reloadOlderDays || changed) {
    for (int d = 1; d < kSlots; ++d) ClearDay(d);
    // Only the days on display are fetched; the Down key loads further ones when they come into
    // view.
    for (int n = 1; n < ShownDays; ++n) Download(n);
  }
  LayoutDays();
  // Today's minutes, then every shown day again on one scale (the reference price's when
  // nothing is drawn).
  if (!todayDeals.empty()) trend::MergeMinutes(todayDeals, Days[0]);
  RebuildAllDays();
}

void TDealChartForm::Download(int slot) {
  // Slot 2 asks for day "-2", two trading days back. The object is not kept here, since it frees
  // itself after its end.
  auto* t = new TThreadRecvData(Code, "-" + std::to_string(slot));
  // The form is passed as the handler's window, so a download that outlasts the form does not call
  // into it.
  t->SetOnTerminate(this, [this](TThreadRecvData* s) { OnDayDownloaded(s); });
  t->Resume();
}

void TDealChartForm::OnDayDownloaded(TThreadRecvData* sender) {
  // A download for another security than the one shown is dropped.
  if (!sender || !sender->Finished || sender->Code != Code) return;
  // The slot is read back from the day offset, "-3" giving 3, so downloads may end in whatever
  // order they like.
  const int n = std::abs(std::atoi(sender->Day.c_str()));
  if (n < 1 || n >= kSlots) return;
  trend::MergeMinutes(sender->Deals, Days[n]);
  // A failed download also arrives here; if it brought no deals, the slot is left cleared.
  if (Days[n].empty()) ClearDay(n);
  LayoutDays();
  RebuildAllDays();
}

// Sets the price range, and the percent range if there is a reference price, and leaves the volume
// range alone. RebuildAllDays therefore puts Scale back to its defaults before calling this.
void TDealChartForm::ScaleAroundReference() {
  TStockHistory day{};
  day.LastAvg = Quote.LastAvg;
  trend::Plot flat;
  trend::FlatScale(day, flat);
  Scale.priceLow = flat.priceLow;
  Scale.priceHigh = flat.priceHigh;
  Scale.percentSet = flat.percentSet;
  if (flat.percentSet) {
    Scale.percentLow = flat.percentLow;
    Scale.percentHigh = flat.percentHigh;
  }
  chartpanes::SetPanes(LeftAxis, RightAxis, VolumeAxis, Scale, PriceSteps, VolumeSteps);
}

void TDealChartForm::RebuildAllDays() {
  int now = 0;
  // The time is taken as the 8 characters from position 11, so the text needs 19. If it is shorter
  // or unreadable, now stays 0 and today's lines end at the last deal.
  if (ServerDateTime.size() >= 19) {
    int32_t v = 0;
    if (market::TimeToHhnnss(ServerDateTime.substr(11, 8), v)) now = trend::Seconds(v);
  }
  // Every day is plotted with the current quote's session and reference price, which keeps the
  // segments equally wide and the percentages comparable.
  TStockHistory day{};
  day.LastAvg = Quote.LastAvg;
  day.OpenTime = Quote.OpenTime;
  day.BreakTime = Quote.BreakTime;
  day.RestoreTime = Quote.RestoreTime;
  day.CloseTime = Quote.CloseTime;
  std::vector<const trend::Plot*> drawn;
  for (int d = 0; d < kSlots; ++d) {
    TrendSeries[d]->clear();
    AverageSeries[d]->clear();
    VolumeSeries[d]->clear();
    // Slots that are not shown are reset too, but their deals in Days stay, so a day can come back
    // without another download.
    Plots[d] = trend::Plot();
    if (d >= ShownDays || Days[d].empty()) continue;
    Plots[d] = trend::PlotDeals(day, Days[d], d == 0, now, false);
    // PlotDeals gives seconds of the day; subtracting the open makes them start at 0, and each
    // shown day further right adds one Span().
    const double offset = (ShownDays - 1 - d) * Span() - Times.amOpen;
    for (const trend::Point& p : Plots[d].price) TrendSeries[d]->append(p.x + offset, p.y / 1000.0);
    for (const trend::Point& p : Plots[d].average) AverageSeries[d]->append(p.x + offset, p.y / 1000.0);
    // Each bar is a candlestick that opens at 0 and closes at the volume, so its body is the whole
    // bar. The series takes ownership of the sets.
    for (const trend::Point& p : Plots[d].volume)
      VolumeSeries[d]->append(new QCandlestickSet(0, p.y, 0, p.y, p.x + offset));
    // The pointers stay good because Plots keeps its size until the scale has been computed.
    drawn.push_back(&Plots[d]);
  }
  if (drawn.empty()) {
    Scale = trend::Plot();
    ScaleAroundReference();
    return;
  }
  // One scale for every shown day.
  Scale = trend::ScaleOfPlots(drawn, Quote.LastAvg);
  chartpanes::SetPanes(LeftAxis, RightAxis, VolumeAxis, Scale, PriceSteps, VolumeSteps);
  chrtTrend->viewport()->update();
}

void TDealChartForm::FormShortCut(QKeyEvent* Msg, bool& Handled) {
  // The keypad modifier is not among these, so Enter on the keypad works as well.
  if (Msg->modifiers() & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier)) return;
  switch (Msg->key()) {
    case Qt::Key_F5:
    case Qt::Key_Return:
    case Qt::Key_Enter:
      Handled = true;
      hide();
      TTradeForm::PostChartMessage(1125, 0, 1);
      break;
    case Qt::Key_PageDown:
    case Qt::Key_PageUp:
      Handled = true;
      TTradeForm::PostChartMessage(1124, 0, Msg->key() == Qt::Key_PageDown ? 1 : 0);
      break;
    case Qt::Key_Down:
      Handled = true;
      CrossHair = true;
      // The count can thus reach 6, which uses slot 5; kSlots must not be less than that.
      if (ShownDays <= 5) {
        ++ShownDays;
        // A day loaded before is reused. An empty one is requested again, even if its earlier
        // download found no deals.
        if (Days[ShownDays - 1].empty()) Download(ShownDays - 1);
      }
      LayoutDays();
      RebuildAllDays();
      break;
    case Qt::Key_Up:
      Handled = true;
      CrossHair = true;
      // At least one day stays, which keeps the divisions by ShownDays valid.
      if (ShownDays >= 2) --ShownDays;
      LayoutDays();
      RebuildAllDays();
      break;
    case Qt::Key_Escape:
      Handled = true;
      // The first Escape only takes away the cross hair; the next one hides the form and brings
      // the trade window forward.
      if (CrossHair) {
        CrossHair = false;
        chrtTrend->viewport()->update();
      } else {
        hide();
        if (TradeForm) TradeForm->activateWindow();
      }
      break;
    default:
      break;
  }
}

void TDealChartForm::tmExtendChartTimer() {
  // Posted only while today has deals on display. The timer draws nothing itself and keeps running
  // while the form is hidden.
  if (!Days[0].empty()) TTradeForm::PostChartMessage(1126, 0, 2);
}
