/*
 * Draws one security's daily history as a candle pane above a volume pane and lets keys and mouse
 * move a window of days and a cursor over it. The market window hands in days through ShowHistory
 * and live quotes through UpdateToday; when the visible range is affected, ShowRange copies
 * History[First..Last] into Shown and derives the price range, largest volume and candle layout
 * from it. The panes hold no chart data and read the form's fields while painting, so a change
 * shows once they are told to update. First and Last index History, while Day indexes Shown.
 * Stepping the security or returning to the multi-day chart is posted to the market window.
 */
#include "frmKLineChartForm.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "ChartPanes.h"
#include "Exceptions.h"
#include "FloatFormat.h"
#include "HttpParameter.h"
#include "ThreadRecvData.h"
#include "frmMiniChartForm.h"
#include "frmTradeForm.h"
#include "gbk.h"

using namespace Qt::StringLiterals;

// Filled in by the constructor. Being a QPointer it turns null by itself when the window is
// destroyed, so it is tested before use.
QPointer<TKLineChartForm> KLineChartForm;

namespace {
const QColor kRed(198, 0, 0), kUp(255, 84, 84), kDown(84, 255, 255), kLabel(255, 82, 82), kText(198, 195, 198),
    kFill(0, 0, 129);
// Pixels kept free at the left of both panes for the value labels. Both plots begin at this x,
// which is part of why one DayX can serve candles and volumes alike.
constexpr int kLabelWidth = 60;

// An unchanged day would come out in the rising colour here, so paintEvent handles Same itself
// with the colour of the day before.
QColor MoveColour(kline::Move m) { return m == kline::Move::Down ? kDown : kUp; }
}  // namespace

TKLineChartForm::TKLineChartForm(QWidget* owner) : TKitForm(owner, "技术分析图", 792, 543) {
  KLineChartForm = this;
  btn_commit->hide();
  btn_close->hide();
  Body->setContentsMargins(0, 0, 0, 0);
  Body->setSpacing(1);
  chrtKLine = new TKLinePane(this, false);
  chrtVolume = new TKLinePane(this, true);
  chrtVolume->setFixedHeight(150);
  Body->addWidget(chrtKLine, 1);
  Body->addWidget(chrtVolume);
}

// The event is refused, so the window object, its range and its history outlive a close; quotes
// still reach UpdateToday while it is hidden.
void TKLineChartForm::closeEvent(QCloseEvent* e) {
  e->ignore();
  hide();
}

void TKLineChartForm::ShowHistory(const TStockQuote& quote, const std::vector<TStockHistory>& days) {
  Quote = quote;
  Code = quote.Code;
  setWindowTitle(FromGbk(AnsiString(quote.Name) + "  技术分析图(" + Code + ")"));
  History = days;
  kline::InitialRange(static_cast<int>(History.size()), First, Last);
  // Without days there is no range to copy, so ShowRange is not entered and the panes paint only
  // their frame lines.
  if (History.empty()) {
    Shown.clear();
    Day = -1;
    update();
    return;
  }
  ShowRange(0);
}

// Receives the quotes of other securities too, so the first test drops those whose first six
// characters differ from the shown code, ignoring case.
void TKLineChartForm::UpdateToday(const TStockQuote& quote) {
  auto lower = [](AnsiString s) {
    s = s.substr(0, 6);
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  if (Code.empty() || lower(quote.Code) != lower(Code)) return;
  Quote = quote;
  const TStockHistory today = market::TodayRecord(quote, TTradeForm::ServerDay());
  // Must be read before ApplyToday: an appended day lengthens History, and Last would then no
  // longer match the end although the newest day was in view.
  const bool endsAtLast = Last >= 0 && Last == static_cast<int>(History.size()) - 1;
  // The last day is replaced only when it is today; an earlier last day gets today after it.
  const bool replaced = kline::ApplyToday(History, today);
  // No range is set, as after ResetHistory: the first record becomes a range of one day.
  if (First < 0) {
    First = Last = 0;
    ShowRange(0);
  } else if (endsAtLast) {
    // With 100 days and Last at 99, an appended today makes 101 records and moves Last to 100
    // while First stays, so the window grows by a day. A replaced day only needs the
    // recalculation. If the user has scrolled back, History is updated but the picture is left
    // alone.
    if (!replaced) ++Last;
    ShowRange(1);
  }
}

// Leaves First below zero, which UpdateToday reads as "no range yet". Code is kept on purpose: the
// market window looks it up to find the neighbouring security when the posted step arrives.
void TKLineChartForm::ResetHistory() {
  Shown.clear();
  History.clear();
  Day = First = Last = -1;
  Layout = kline::CandleLayout();
  SeriesWidth = Layout.width;
  update();
}

QRect TKLineChartForm::PricePlot() const { return chrtKLine->Plot(); }

// Needs 0 <= First <= Last < History.size(). The callers pass mode 0 for a fresh range, -1 after
// widening, and 1 after narrowing, scrolling or a new today; it only influences the free space on
// the right.
void TKLineChartForm::ShowRange(int mode) {
  Shown.assign(History.begin() + First, History.begin() + Last + 1);
  const int n = static_cast<int>(Shown.size());
  // Keeps the cursor day inside a smaller range: day 12 becomes 9 when ten days are left, and -1
  // stays -1.
  Day = std::min(Day, n - 1);
  Prices = kline::PriceRangeOf(Shown);
  VolumeTop = kline::LargestVolume(Shown);
  const int width = PricePlot().width();
  // Plot never reports a negative width, so this means a width of 0. Shown, Day and the price
  // range are already the new ones at this point, while the layout is still the previous one.
  if (width < 1) throw Exception("chrtKLine->ChartWidth = " + std::to_string(width));
  Layout = kline::FitLayout(width, n);
  // Both charts have the plot width of the price chart.
  MaxOffset = kline::FreeRight(width, n, Layout, mode, SeriesWidth, MaxOffset);
  // Set only now, because FreeRight above has to receive the candle width of the previous picture.
  SeriesWidth = Layout.width;
  chrtKLine->update();
  chrtVolume->update();
}

// The bottom axis runs over the days 0 .. n from W / 2 + 1 pixels inside the plot's left edge
// to MaxOffset pixels inside its right edge.
double TKLineChartForm::ValueAt(int x) const {
  // With the plot starting at 60 and 600 wide, candles 7 wide, no free space and 50 days, the axis
  // runs from 64 to 660, or 11.92 pixels a day; x = 362 gives (362 - 64) * 50 / 596 = 25.
  const QRect p = PricePlot();
  const int n = static_cast<int>(Shown.size());
  const double from = p.left() + Layout.width / 2 + 1, to = p.left() + p.width() - MaxOffset;
  if (n == 0 || to <= from) return 0;
  return (x - from) * n / (to - from);
}

// The inverse of ValueAt, rounded to a whole pixel. Because of the rounding, ValueAt(DayX(d)) can
// fall just below or above d, which CursorKey allows for.
int TKLineChartForm::DayX(int day) const {
  const QRect p = PricePlot();
  const int n = std::max<int>(1, static_cast<int>(Shown.size()));
  const double from = p.left() + Layout.width / 2 + 1, to = p.left() + p.width() - MaxOffset;
  return static_cast<int>(std::lround(from + day * (to - from) / n));
}

int TKLineChartForm::DayAt(int x) const {
  const int n = static_cast<int>(Shown.size());
  if (n == 0) return -1;
  // Shifts the pointer right by half a candle, so the left half of a candle counts as its own day.
  // Width 7 gives 3 and width 8 gives 5. With day 25 drawn at 362 and a width of 7, x = 359 picks
  // day 25 and x = 358 picks day 24.
  const int h = Layout.width / 2 + (Layout.width % 2 == 0 ? 1 : 0);
  return std::clamp(static_cast<int>(std::trunc(ValueAt(x + h))), 0, n - 1);
}

// Day must be a valid index into Shown. The cross-hair is set on the day's closing price, using
// the current layout, so after a range change ShowRange has to run first.
void TKLineChartForm::PlaceCursor(int day) {
  Day = day;
  const QRect p = PricePlot();
  // At least 1, so that days with a single price do not divide by zero.
  const double span = std::max(1.0, Prices.top - Prices.bottom);
  const int y = p.bottom() - static_cast<int>((Shown[day].Close - Prices.bottom) / span * p.height());
  KPoint = QPoint(DayX(day), y);
  VPoint = QPoint(KPoint.x(), 0);
  chrtKLine->update();
  chrtVolume->update();
}

// A refused press leaves the stamp alone, so a held key gets through about once a second. Page
// Down and Page Up have separate stamps, so turning round is not delayed.
bool TKLineChartForm::Throttled(qint64& last) {
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  if (now - last < 1000) return true;
  last = now;
  return false;
}

// Shared by F5 and the double click. The market window answers 1125 with lParam 0 by opening the
// multi-day chart for this form's Code.
void TKLineChartForm::chrtKLineDblClick() {
  hide();
  TTradeForm::PostChartMessage(1125, 0, 0);
}

void TKLineChartForm::FormShortCut(QKeyEvent* Msg, bool& Handled) {
  if (Msg->modifiers() & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier)) return;
  const int n = static_cast<int>(Shown.size()), total = static_cast<int>(History.size());
  const bool fromMini = Handled;  // the pop-up passes its keys on with the flag set
  switch (Msg->key()) {
    case Qt::Key_F5:
      Handled = true;
      chrtKLineDblClick();
      return;
    case Qt::Key_PageDown:
    case Qt::Key_PageUp: {
      Handled = true;
      const bool next = Msg->key() == Qt::Key_PageDown;
      // Handled is already set, so a throttled press is swallowed and does not reach the base
      // class.
      if (Throttled(next ? LastPageDown : LastPageUp)) return;
      ResetHistory();
      TTradeForm::PostChartMessage(1124, 1, next ? 1 : 0);
      return;
    }
    case Qt::Key_Escape:
      Handled = true;
      // The first Esc only removes the cursor; a second one falls through to the Enter branch and
      // leaves the chart.
      if (Cursor) {
        Cursor = false;
        chrtKLine->update();
        chrtVolume->update();
        return;
      }
      [[fallthrough]];
    case Qt::Key_Return:
    case Qt::Key_Enter:
      Handled = true;
      hide();
      ResetHistory();
      if (TradeForm) TradeForm->activateWindow();
      return;
    case Qt::Key_Down:
      Handled = true;
      if (kline::Widen(total, First, Last)) ShowRange(-1);
      return;
    case Qt::Key_Up:
      Handled = true;
      if (kline::Narrow(total, First, Last)) ShowRange(1);
      return;
    case Qt::Key_Home:
    case Qt::Key_End:
      Handled = true;
      if (n == 0) return;
      Cursor = true;
      PlaceCursor(Msg->key() == Qt::Key_Home ? 0 : n - 1);
      // Only a key passed on by the pop-up refreshes the pop-up; the same key pressed in this
      // window moves the cursor alone.
      if (fromMini) FeedMiniChart();
      return;
    case Qt::Key_Left:
    case Qt::Key_Right:
      Handled = true;
      CursorKey(Msg->key() == Qt::Key_Left, fromMini);
      return;
    case Qt::Key_Space:
      Handled = true;
      OpenMiniChart();
      return;
    default:
      TKitForm::FormShortCut(Msg, Handled);
  }
}

void TKLineChartForm::CursorKey(bool left, bool fromMini) {
  const int n = static_cast<int>(Shown.size()), total = static_cast<int>(History.size());
  if (n == 0) return;
  // At an edge day the range scrolls by one; the last day stays where it is while the days
  // still have free space on the right (bars always move).
  const bool full = MaxOffset == 0 || Layout.bars();
  // Scrolling starts only from a visible cursor on an edge day and with at least ten days shown;
  // otherwise the key moves the cursor within the range.
  if (Cursor && n >= 10 && ((left && Day == 0) || (!left && Day == n - 1))) {
    if (left && First == 0) {
      // nothing earlier: the cursor moves as below
    } else {
      if (left) {
        // With days 40 to 89 shown, Left on the first day gives 39 to 88 when the plot is full,
        // but 39 to 89 while there is still room on the right.
        --First;
        if (full) --Last;
      } else if (Last < total - 1) {
        ++First;
        if (full) ++Last;
      } else if (n > 10) {
        // Nothing newer exists, so the oldest shown day is dropped instead, one per press, until
        // ten days remain; after that the key does nothing.
        ++First;
      } else {
        return;
      }
      ShowRange(1);
      PlaceCursor(left ? 0 : static_cast<int>(Shown.size()) - 1);
      if (fromMini) FeedMiniChart();
      return;
    }
  }
  Cursor = true;
  int day;
  // Neither the pointer nor a key has set a position yet, so the cursor starts in the middle: day
  // 25 of 50.
  if (KPoint.x() == -1) {
    day = n / 2;
  } else {
    // Starts from the pixel and not from Day, since the mouse may have left the cross-hair between
    // two days.
    const double v = ValueAt(KPoint.x());
    day = static_cast<int>(std::trunc(v));
    if (left) {
      if (day < n) {
        // Truncation gives the day at or left of the cross-hair; only when the cross-hair stands
        // exactly on that day does Left go one further back.
        if (day >= 0 && DayX(day) == KPoint.x()) --day;
      } else {
        day = n - 1;
      }
    } else if (day >= n) {
      day = n - 1;
    } else {
      if (v > 0) ++day;
      // Corrects for pixel rounding: standing on day 12 with v = 11.98, truncation and the step
      // give 12 again, whose DayX equals the current x, so 13 is taken.
      if (day < n && DayX(day) == KPoint.x()) ++day;
    }
    day = std::clamp(day, 0, n - 1);
  }
  PlaceCursor(day);
  if (fromMini) FeedMiniChart();
}

void TKLineChartForm::OpenMiniChart() {
  // The pop-up deletes itself on closing, so it is created anew when needed; its constructor sets
  // MiniChartForm, which makes the pointer usable on the next line. Code and StockName have to be
  // set before the feed, which uses them for the look-up and the title.
  if (!MiniChartForm) new TMiniChartForm(this);
  MiniChartForm->Code = Code;
  MiniChartForm->StockName = Quote.Name;
  MiniChartForm->show();
  MiniChartForm->raise();
  MiniChartForm->activateWindow();
  FeedMiniChart();
}

void TKLineChartForm::FeedMiniChart() {
  if (Day < 0 || Day >= static_cast<int>(Shown.size())) return;
  const TStockHistory& day = Shown[Day];
  char text[16];
  // Cuts the date number apart: 20240305 becomes "2024-03-05", the form in which it is compared
  // with ServerDate.
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", day.Date / 10000, day.Date / 100 % 100, day.Date % 100);
  if (AnsiString(text) == ServerDate) {
    TTradeForm::PostChartMessage(1126, 0, 0);
    return;
  }
  auto* thread = new TThreadRecvData(Code, day);
  // The callback is attached before Resume, so a quick download cannot finish without it.
  thread->SetOnTerminate(this, [this](TThreadRecvData* t) { MiniDayDownloaded(t); });
  thread->Resume();
}

void TKLineChartForm::MiniDayDownloaded(TThreadRecvData* sender) {
  // The pop-up may have been closed while the download ran, and the same thread class also fetches
  // daily histories, which are not meant for it.
  if (!MiniChartForm || !sender || !sender->Finished || !sender->Intraday) return;
  MiniChartForm->ShowTrend(sender->History, sender->Deals);
}

// ---- The panes.

TKLinePane::TKLinePane(TKLineChartForm* form, bool volume) : QWidget(form), form_(form), volume_(volume) {
  setObjectName(volume ? u"chrtVolume"_s : u"chrtKLine"_s);
  setMouseTracking(true);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::black);
  setPalette(p);
}

// A volume pane 150 high keeps 8 pixels above the plot and 20 below it for the dates, which leaves
// a plot of 122.
QRect TKLinePane::Plot() const {
  // Room above the plot for the top label (drawn a few pixels under its value's line).
  return QRect(kLabelWidth, 8, std::max(0, width() - kLabelWidth - 2),
               std::max(0, height() - (volume_ ? 28 : 10)));
}

std::vector<chartpanes::Label> TKLinePane::AxisLabels() const {
  std::vector<chartpanes::Label> labels;
  const std::vector<TStockHistory>& days = form_->Shown;
  if (days.empty()) return labels;
  const QRect p = Plot();
  const double low = volume_ ? 0 : form_->Prices.bottom, high = volume_ ? form_->VolumeTop : form_->Prices.top;
  const double span = high - low > 0 ? high - low : 1;
  const int steps = volume_ ? 5 : 10;
  // Every step but the lowest; the top label a few pixels lower than the others.
  for (int step = 1; step <= steps; ++step) {
    // Prices are kept in thousandths: between 10000 and 12000 the first of ten steps is 10200 and
    // reads "10.200".
    const double v = low + span * step / steps;
    const double y = p.bottom() - (v - low) / span * p.height();
    const QString text = FromGbk(volume_ ? FormatFloat("#########0", v) : FormatFloat("###0.000", v / 1000));
    const int down = step == steps ? (volume_ ? 4 : 5) : (volume_ ? 3 : 2);
    labels.push_back({QRectF(0, static_cast<int>(y) + down - 8, kLabelWidth - 3, 16), text, kLabel,
                      Qt::AlignRight | Qt::AlignVCenter});
  }
  return labels;
}

void TKLinePane::mouseMoveEvent(QMouseEvent* e) {
  const QPoint at = e->position().toPoint();
  form_->KPoint = QPoint(at.x(), volume_ ? 0 : at.y());
  form_->VPoint = QPoint(at.x(), volume_ ? at.y() : 0);
  form_->chrtKLine->update();
  form_->chrtVolume->update();
}

void TKLinePane::mouseDoubleClickEvent(QMouseEvent*) {
  if (!volume_) form_->chrtKLineDblClick();
}

void TKLinePane::paintEvent(QPaintEvent*) {
  QPainter g(this);
  const QRect p = Plot();
  g.setPen(kRed);
  g.drawLine(0, 0, 0, height());
  g.drawLine(p.left(), p.top(), p.right(), p.top());
  const std::vector<TStockHistory>& days = form_->Shown;
  if (days.empty()) return;
  const std::vector<kline::Move> moves = kline::Moves(days);
  const double low = volume_ ? 0 : form_->Prices.bottom, high = volume_ ? form_->VolumeTop : form_->Prices.top;
  const double span = high - low > 0 ? high - low : 1;
  auto y = [&](double v) { return p.bottom() - (v - low) / span * p.height(); };
  const int w = form_->Layout.width;
  // Candles: up days hollow (filled while narrow), down days filled, unchanged days as the day
  // before; volumes as candles from 0.
  QColor previous = kUp;
  for (size_t i = 0; i < days.size(); ++i) {
    const TStockHistory& d = days[i];
    // A run of unchanged days keeps the colour of the last day that moved; if the range begins
    // with one, it takes the rising colour.
    const QColor c = moves[i] == kline::Move::Same ? previous : MoveColour(moves[i]);
    previous = c;
    const int x = form_->DayX(static_cast<int>(i));
    g.setPen(c);
    const bool hollow = moves[i] == kline::Move::Up && w >= 2;
    if (volume_) {
      const QRectF bar(x - w / 2.0, y(d.Volume), std::max(1, w), y(0) - y(d.Volume));
      g.fillRect(bar, hollow ? Qt::black : c);
      g.drawRect(bar);
      continue;
    }
    g.drawLine(QPointF(x, y(d.High)), QPointF(x, y(d.Low)));
    if (form_->Layout.bars()) continue;
    const double top = y(std::max(d.Open, d.Close)), bottom = y(std::min(d.Open, d.Close));
    // At least one pixel high, so a day that closed at its opening price still shows a body.
    const QRectF body(x - w / 2.0, top, std::max(1, w), std::max(1.0, bottom - top));
    g.fillRect(body, hollow ? QColor(Qt::black) : c);
    g.drawRect(body);
  }
  // The value labels of the left axis and, under the volumes, the dates.
  chartpanes::DrawLabels(&g, AxisLabels());
  if (volume_) {
    // One date under a day every so many days, as many as fit side by side without overlapping.
    g.setPen(Qt::white);
    const int pitch = std::max(1, form_->Layout.width + form_->Layout.gap);
    // Rounds 90 pixels per date up to whole days: at 12 pixels a day every 8th day gets one, 96
    // pixels apart.
    const int every = (90 + pitch - 1) / pitch;
    for (size_t i = 0; i < days.size(); i += static_cast<size_t>(every)) {
      const int x = form_->DayX(static_cast<int>(i));
      if (x + 45 > p.right() && i != 0) break;
      g.drawLine(x, p.bottom(), x, p.bottom() + 2);
      g.drawText(QRect(std::max(p.left(), x - 45), p.bottom() + 2, 90, 18), i == 0 ? Qt::AlignLeft : Qt::AlignHCenter,
                 FromGbk(kline::SlashDate(days[i].Date)));
    }
  }
  // The cursor: the day's value panel, cross-hair and value boxes.
  const QPoint at = volume_ ? form_->VPoint : form_->KPoint;
  if (!volume_ && form_->Cursor) DrawValuePanel(g);
  if (!p.contains(at)) return;
  if (form_->Cursor) {
    if (!volume_) DrawDayValues(g, form_->DayAt(at.x()));
    g.setPen(kText);
    if (at.x() != 0) g.drawLine(at.x(), p.top(), at.x(), p.bottom());
    if (at.y() != 0) g.drawLine(p.left(), at.y(), p.right(), at.y());
  }
  if (volume_) {
    const int day = form_->DayAt(at.x());
    // With the pointer in this pane, painting also moves the cursor day, which FeedMiniChart and
    // the edge test in CursorKey then use.
    form_->Day = day;
    const int left = std::min(at.x(), p.left() + p.width() - 80);
    chartpanes::DrawBox(&g, QRectF(left, p.bottom() - 1, 80, height() - p.bottom()),
                        FromGbk(kline::SlashDate(days[day].Date)), kRed, kFill, kText);
  }
  if (at.y() < 1) return;
  // The y function above turned round, from pixel to value.
  const double value = low + (p.bottom() - at.y()) / double(p.height()) * span;
  const QString text = FromGbk(volume_ ? FormatFloat("#########0", value) : FormatFloat("####0.000", value / 1000));
  const int top = std::max(p.top(), at.y() - 15), bottom = at.y() - 15 < p.top() ? p.top() + 15 : at.y() + 1;
  chartpanes::DrawBox(&g, QRectF(p.left() + p.width() - 60, top, 60, bottom - top), text, kRed, kFill, kText);
  if (kline::LeftValueBoxShown(volume_, at.y(), form_->Cursor))
    chartpanes::DrawBox(&g, QRectF(p.left() - kLabelWidth - 3, top, kLabelWidth + 3, bottom - top), text, kRed, kFill,
                        kText);
}

// The panel over the price axis while the keyboard cursor is shown: the labels of the day's
// values, each value 15 pixels below its label.
void TKLinePane::DrawValuePanel(QPainter& g) {
  const QRect p = Plot();
  g.save();
  g.setPen(kText);
  g.setBrush(Qt::black);
  g.drawRect(QRect(0, 0, p.left(), 430));
  QFont f = g.font();
  f.setPixelSize(13);
  g.setFont(f);
  static const char* const kLabels[] = {"日     期", "开     盘", "最     高", "最     低", "收     盘",
                                        "均     价", "昨     收", "笔     数", "总     量", "总     额"};
  // DrawDayValues places cell i under label i, so this list must keep the order of the cells from
  // kline::DayValues.
  for (int i = 0; i < 10; ++i) g.drawText(QPoint(7, 10 + 40 * i + 12), FromGbk(kLabels[i]));
  g.restore();
}

void TKLinePane::DrawDayValues(QPainter& g, int day) {
  if (day < 0 || day >= static_cast<int>(form_->Shown.size())) return;
  const std::vector<kline::ValueCell> cells = kline::DayValues(form_->Shown[day]);
  g.save();
  QFont f = g.font();
  f.setPixelSize(11);
  g.setFont(f);
  auto colour = [](kline::Tone t) {
    switch (t) {
      case kline::Tone::Above: return QColor(255, 82, 82);
      case kline::Tone::Below: return QColor(82, 255, 82);
      case kline::Tone::Level: return QColor(Qt::yellow);
      case kline::Tone::Plain: break;
    }
    return kDown;
  };
  g.setPen(colour(cells[0].tone));
  g.drawText(QPoint(4, 30 + 12), FromGbk(cells[0].text));
  // Cell 1 has its box at 65, just under its label's baseline at 62, and each further pair stands
  // 40 pixels lower. Each box is blacked out before its text is drawn.
  for (size_t i = 1; i < cells.size(); ++i) {
    const int top = 65 + 40 * static_cast<int>(i - 1);
    const QRect box(2, top, 56, 25);
    g.fillRect(box, Qt::black);
    g.setPen(colour(cells[i].tone));
    g.drawText(box, Qt::AlignRight | Qt::AlignVCenter, FromGbk(cells[i].text));
  }
  g.restore();
}
