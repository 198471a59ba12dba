/*
 * Shows the price trend of a single day in a frameless window docked to the K-line chart and hands
 * the cursor keys back to that chart. Left, Right, Home and End travel through FormShortCut to the
 * K-line form, which moves its cursor and then has the new day delivered to ShowTrend. For a day
 * that is still running, a timer asks the market window for fresh deals every 50 seconds. Closing
 * destroys the window, so MiniChartForm has to be tested before use.
 */
#include "frmMiniChartForm.h"

#include <QDateTime>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include "IntradayChart.h"
#include "frmKLineChartForm.h"
#include "frmTradeForm.h"
#include "gbk.h"

using namespace Qt::StringLiterals;

QPointer<TMiniChartForm> MiniChartForm;

namespace {
const QColor kRed(198, 0, 0);

IntradayLook MiniLook() {
  IntradayLook l;
  l.background = Qt::black;
  l.price = Qt::white;
  l.average = Qt::yellow;
  l.grid = kRed;
  l.timeLabels = QColor(255, 255, 82);
  l.above = QColor(255, 82, 82);
  l.below = QColor(82, 255, 82);
  l.level = Qt::white;
  l.guide = kRed;
  l.borderLines = true;
  return l;
}

qint64 Now() { return QDateTime::currentMSecsSinceEpoch(); }
}  // namespace

TMiniChartForm::TMiniChartForm(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName(u"MiniChartForm"_s);
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(FromGbk("历史分时走势"));
  setFocusPolicy(Qt::StrongFocus);
  // Both stamps start at the present, so Left and Right are ignored during the first second after
  // opening.
  LeftKeyTick = RightKeyTick = Now();
  // The border lines: the red of the window shows one pixel around the title and the chart.
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, kRed);
  setPalette(p);
  auto* body = new QVBoxLayout(this);
  body->setContentsMargins(1, 0, 1, 1);
  body->setSpacing(0);
  pnTitle = new QWidget(this);
  pnTitle->setObjectName(u"pnTitle"_s);
  pnTitle->setFixedHeight(15);
  pnTitle->setAutoFillBackground(true);
  QPalette tp = pnTitle->palette();
  tp.setColor(QPalette::Window, Qt::black);
  tp.setColor(QPalette::WindowText, QColor(255, 255, 82));
  pnTitle->setPalette(tp);
  auto* title = new QHBoxLayout(pnTitle);
  title->setContentsMargins(4, 0, 4, 0);
  lbStockName = new QLabel(pnTitle);
  lbStockName->setObjectName(u"lbStockName"_s);
  lbStockName->setTextFormat(Qt::PlainText);  // the security's name as the server gives it
  lbStockName->setStyleSheet(u"color: rgb(255, 255, 82); background: black;"_s);
  title->addWidget(lbStockName, 1);
  pnTitle->installEventFilter(this);
  lbStockName->installEventFilter(this);
  body->addWidget(pnTitle);
  chrtMiniTrend = new TIntradayChart(MiniLook(), this);
  chrtMiniTrend->setObjectName(u"chrtMiniTrend"_s);
  chrtMiniTrend->setFocusPolicy(Qt::NoFocus);  // the keys are the window's
  body->addWidget(chrtMiniTrend, 1);

  // Off until today's day is plotted.
  tmExtendChart = new QTimer(this);
  tmExtendChart->setObjectName(u"tmExtendChart"_s);
  tmExtendChart->setInterval(50000);
  connect(tmExtendChart, &QTimer::timeout, this, [this] { tmExtendChartTimer(); });
  MiniChartForm = this;
}

TMiniChartForm::~TMiniChartForm() = default;

const AnsiString& TMiniChartForm::DayText() const { return chrtMiniTrend->DayText; }

void TMiniChartForm::ShowTrend(const TStockHistory& day, const std::vector<TStockDeal>& deals) {
  // The chart has to take the day first, because the title below reads the day's text back from
  // it.
  chrtMiniTrend->ShowTrend(day, deals);
  lbStockName->setText(FromGbk(StockName + " " + DayText()));
  if (chrtMiniTrend->Shown.timerOn) {
    // A running timer is not started again: that would begin its 50 seconds anew, and deals
    // arriving more often would keep it from firing.
    if (!tmExtendChart->isActive()) tmExtendChart->start();
  } else {
    tmExtendChart->stop();
  }
}

// The answer comes back through the market window's FeedTrendChart, which calls ShowTrend with
// today's quote and deals.
void TMiniChartForm::tmExtendChartTimer() {
  if (!chrtMiniTrend->MinuteDeals.empty()) TTradeForm::PostChartMessage(1126, 0, 0);
}

// Takes half the K-line window's size and sits 3 pixels inside its lower right corner: for a
// window of 800 by 600 at (100, 50), that is 400 by 300 at (497, 347).
void TMiniChartForm::DockToKLine() {
  if (!KLineChartForm) return;
  const QRect k = KLineChartForm->frameGeometry();
  resize(k.width() / 2, k.height() / 2);
  move(k.left() + k.width() - width() - 3, k.top() + k.height() - height() - 3);
}

void TMiniChartForm::showEvent(QShowEvent* e) {
  DockToKLine();
  QWidget::showEvent(e);
}

bool TMiniChartForm::event(QEvent* e) {
  if (e->type() == QEvent::WindowDeactivate && isVisible()) {
    // Losing the focus ends the pop-up.
    QTimer::singleShot(0, this, [this] { close(); });
  }
  return QWidget::event(e);
}

bool TMiniChartForm::eventFilter(QObject* watched, QEvent* e) {
  if (watched != pnTitle && watched != lbStockName) return QWidget::eventFilter(watched, e);
  // Dragged by its title: the window system moves it where it can, else the window follows.
  auto* m = static_cast<QMouseEvent*>(e);
  // The event is read as a mouse event only after its type has matched.
  if (e->type() == QEvent::MouseButtonPress && m->button() == Qt::LeftButton) {
    if (windowHandle() && windowHandle()->startSystemMove()) return true;
    // The grip point relative to the window, so that the window keeps its place under the pointer
    // while dragged. A negative x means no drag is going on.
    dragFrom_ = m->globalPosition().toPoint() - pos();
    return true;
  }
  if (e->type() == QEvent::MouseMove && dragFrom_.x() >= 0) {
    move(m->globalPosition().toPoint() - dragFrom_);
    return true;
  }
  if (e->type() == QEvent::MouseButtonRelease) dragFrom_ = QPoint(-1, -1);
  return QWidget::eventFilter(watched, e);
}

void TMiniChartForm::keyPressEvent(QKeyEvent* e) {
  bool handled = false;
  FormShortCut(e, handled);
  if (!handled) QWidget::keyPressEvent(e);
}

void TMiniChartForm::FormShortCut(QKeyEvent* Msg, bool& Handled) {
  if (Msg->modifiers() & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier)) return;
  auto passOn = [&] {
    Handled = true;
    if (!KLineChartForm) return;
    // Set to true beforehand: the K-line form reads this flag as the sign that the key came from
    // the pop-up and feeds the new day back.
    bool handled = true;
    QPointer<TKLineChartForm> kline = KLineChartForm;
    kline->FormShortCut(Msg, handled);
  };
  switch (Msg->key()) {
    case Qt::Key_Space:
    case Qt::Key_Escape:
      Handled = true;
      close();
      if (KLineChartForm) KLineChartForm->activateWindow();
      return;
    case Qt::Key_Left:
    case Qt::Key_Right: {
      Handled = true;
      qint64& last = Msg->key() == Qt::Key_Left ? LeftKeyTick : RightKeyTick;
      const qint64 now = Now();
      // Lets one Left and one Right through per second, since each may start a download; the
      // throttled press still counts as handled.
      if (now - last < 1000) return;
      last = now;
      passOn();
      return;
    }
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
      passOn();
      return;
    default:
      return;
  }
}
