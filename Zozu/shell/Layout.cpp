// The default arrangement of the resident windows: the quote board in the upper left seven
// tenths of the main window's free area (below the tool bar, above the status bar), the market
// window below it, the own trades, the trend chart and the own firm quotes in the right three
// tenths; trader type "I" gets the quote board and the market window at full width, trader type
// "B" no window at all. Places are frames, title bars included, as the window system draws
// them: a window framed later than it was placed, or a main window that the window system
// maximises later, gets its place again. A resident window that the layout does not place is
// centred in the free area when it is first shown.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "HttpParameter.h"
#include "TextFields.h"
#include "baseForm.h"
#include "frmMain.h"

namespace {

// Whether the window system has framed the top-level window (a window manager draws frames).
bool HasFrame(const QWidget* w) {
  const QRect frame = w->frameGeometry(), client = w->geometry();
  return w->isVisible() && frame != client && frame.contains(client);
}

// The frame around a top-level window's client area: its own once the window system has framed
// it, else that of the last framed window seen (the best guess until its own is known).
QMargins FrameMarginsOf(const QWidget* w) {
  static QMargins guess;
  if (HasFrame(w)) {
    const QRect frame = w->frameGeometry(), client = w->geometry();
    guess = QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                     frame.bottom() - client.bottom());
  }
  return guess;
}

}  // namespace

// Keeps windows on their frames in the free area until the window system has framed them and the
// main window: each event that may change a frame or the free area places them again. Where no
// window manager frames windows, they are kept until the trader first clicks or types.
class TLayoutKeeper : public QObject {
 public:
  // Sees every event of the application: the trader's input, and the moves and frames of the
  // main window and of the windows kept.
  explicit TLayoutKeeper(TMainForm* form) : QObject(form), form_(form) { qApp->installEventFilter(this); }
  ~TLayoutKeeper() override {
    if (qApp) qApp->removeEventFilter(this);
  }

  // frame: the window's frame in the free area given (screen coordinates).
  void Keep(QWidget* w, std::function<QRect(const QRect&)> frame) {
    Place* p = Find(w);
    if (p == nullptr) p = &places_.emplace_back();
    *p = Place{w, std::move(frame), {}, {}, false};
    Apply(*p);
    ReleaseSettled();
  }
  bool Keeps(const QWidget* w) const { return const_cast<TLayoutKeeper*>(this)->Find(w) != nullptr; }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (places_.empty()) return false;
    switch (e->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::KeyPress:
        // Where no window manager can frame windows there is nothing to wait for; the trader has
        // taken over. On X11 the frames may come well after the trader's first click.
        if (watched->isWidgetType() && !HasFrame(form_) && !FramesMayCome()) places_.clear();
        break;
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::Show:
      case QEvent::Expose:
      case QEvent::WindowStateChange:
        if (Concerns(watched)) Schedule();
        break;
      default:
        break;
    }
    return false;
  }

 private:
  struct Place {
    QPointer<QWidget> window;
    std::function<QRect(const QRect&)> frame;
    QRect target;
    QMargins margins;
    bool applied = false;
  };
  Place* Find(const QWidget* w) {
    for (Place& p : places_)
      if (p.window == w) return &p;
    return nullptr;
  }
  // The main window, a window kept, or the platform window of either.
  bool Concerns(QObject* o) const {
    if (auto* handle = qobject_cast<QWindow*>(o)) {
      if (handle == form_->windowHandle()) return true;
      for (const Place& p : places_)
        if (p.window && p.window->windowHandle() == handle) return true;
      return false;
    }
    if (o == form_) return true;
    for (const Place& p : places_)
      if (p.window == o) return true;
    return false;
  }
  // Once the events of the moment have been handled: the window system answers a placement
  // with several of them.
  void Schedule() {
    if (scheduled_) return;
    scheduled_ = true;
    QTimer::singleShot(0, this, [this] {
      scheduled_ = false;
      for (Place& p : places_) Apply(p);
      ReleaseSettled();
    });
  }
  void Apply(Place& p) {
    if (!p.window || !p.window->isVisible()) return;
    const QRect target = p.frame(form_->FreeArea());
    const QMargins margins = FrameMarginsOf(p.window);
    // Only a new place or a new frame moves the window: the trader's own moves stay.
    if (p.applied && target == p.target && margins == p.margins) return;
    p.applied = true;
    p.target = target;
    p.margins = margins;
    const QRect client = target.marginsRemoved(margins);
    if (p.window->geometry() != client) p.window->setGeometry(client);
  }
  // Whether a window manager may still frame the windows: on X11 one frames them, however late.
  static bool FramesMayCome() { return QGuiApplication::platformName() == QLatin1String("xcb"); }
  // The main window is where the window manager puts it: framed and, maximised, over its screen's
  // work area (the frame comes before the move that maximises it).
  bool MainWindowPlaced() const {
    if (!HasFrame(form_)) return false;
    const QScreen* screen = form_->screen();
    return !form_->isMaximized() || screen == nullptr || form_->frameGeometry() == screen->availableGeometry();
  }
  // A window is settled once it was placed with its own frame in the free area of the placed
  // main window; a window gone needs nothing.
  void ReleaseSettled() {
    if (!MainWindowPlaced()) return;
    std::erase_if(places_, [](const Place& p) {
      return !p.window || (p.applied && HasFrame(p.window) && p.window->frameGeometry() == p.target);
    });
  }
  TMainForm* form_;
  std::vector<Place> places_;
  bool scheduled_ = false;
};

QRect TMainForm::FreeArea() const {
  // The positions of the client panel and of the status bar on the screen, from the layout as
  // it stands even before the main window is first shown.
  if (layout()) layout()->activate();
  const QPoint P = TePanel1->mapToGlobal(QPoint(0, 0));
  const QPoint S = statusBar()->mapToGlobal(QPoint(0, 0));
  return QRect(P.x(), P.y(), rect().width(), std::max(0, S.y() - P.y()));
}

void TMainForm::PlaceWindowFrame(QWidget* w, std::function<QRect(const QRect&)> frame) {
  if (w == nullptr) return;
  if (layoutKeeper_ == nullptr) layoutKeeper_ = new TLayoutKeeper(this);
  layoutKeeper_->Keep(w, std::move(frame));
}

void TMainForm::PlaceOnFirstShow(QWidget* w) {
  // TbaseForm windows centre themselves on the desktop, as their Part has them.
  if (w == nullptr || qobject_cast<TbaseForm*>(w)) return;
  class FirstShow : public QObject {
   public:
    FirstShow(TMainForm* form, QWidget* w) : QObject(w), form_(form) { w->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* e) override {
      if (e->type() != QEvent::Show) return false;
      auto* w = static_cast<QWidget*>(watched);
      w->removeEventFilter(this);
      if (!form_->KeepsPlaceOf(w)) form_->CentreInFreeArea(w);
      deleteLater();
      return false;
    }

   private:
    TMainForm* form_;
  };
  new FirstShow(this, w);
}

bool TMainForm::KeepsPlaceOf(const QWidget* w) const { return layoutKeeper_ && layoutKeeper_->Keeps(w); }

void TMainForm::CentreInFreeArea(QWidget* w) {
  const QMargins m = FrameMarginsOf(w);
  const QSize wanted = w->size().grownBy(m);
  PlaceWindowFrame(w, [wanted](const QRect& free) {
    const QSize size = wanted.boundedTo(free.size());
    return QRect(free.left() + (free.width() - size.width()) / 2, free.top() + (free.height() - size.height()) / 2,
                 size.width(), size.height());
  });
}

void TMainForm::ApplyDefaultLayout() {
  if (!residentWindowsMade) return;
  const AnsiString traderType = InitData.TraderItem(3);
  QWidget* board = ResidentWindow("TfrmQuoteSpace");
  QWidget* market = ResidentWindow("TTradeForm");
  QWidget* ownTrades = traderType == "I" ? nullptr : ResidentWindow("TSelfTradeForm");
  QWidget* chart = ResidentWindow("TTrendChartForm");
  QWidget* ownQuotes = ResidentWindow("TFormSelfBoq");
  // The windows the layout shows again are not hidden first: hidden and shown, a window would be
  // mapped anew, come in front of the resident windows it stood behind and take the keyboard. The
  // layout changes their places and states, not their order.
  std::vector<QWidget*> shown;
  if (traderType != "B" && traderType != "I")
    shown = {board, market, ownTrades, chart, ownQuotes};
  else if (traderType == "I")
    shown = {board, market};
  auto staysShown = [&](const QWidget* w) { return std::find(shown.begin(), shown.end(), w) != shown.end(); };
  for (const char* name : {"TfrmQuoteSpace", "TTradeForm", "TBulletinForm", "TRfqInfoForm", "TRfqResponseAreaForm",
                           "TTrendChartForm"})
    if (QWidget* w = ResidentWindow(name); w && !staysShown(w)) w->hide();
  auto normal = [](QWidget* w) {
    if (w) w->setWindowState(w->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
  };
  if (ownTrades) {
    if (!staysShown(ownTrades)) ownTrades->hide();
    normal(ownTrades);
  }
  normal(board);
  for (const char* name : {"TTradeForm", "TTrendChartForm", "TFormSelfBoq", "TRfqInfoForm", "TRfqResponseAreaForm"})
    normal(ResidentWindow(name));

  // Shown first, then placed: a window's own first show (the base form centres itself) does not
  // undo its place. A, B, C and D are the four places of the layout, as frames in the free area.
  using Frame = std::function<QRect(const QRect&)>;
  const bool again = std::exchange(layoutApplied_, true);
  auto place = [this, again](QWidget* w, Frame frame) {
    if (w == nullptr) return;
    if (!w->isVisible() && again) {
      // Shown again after the trader closed it, a resident window comes back on the desk behind
      // the windows he opened, without taking the keyboard from the one he works in.
      w->setAttribute(Qt::WA_ShowWithoutActivating);
      w->show();
      w->setAttribute(Qt::WA_ShowWithoutActivating, false);
      w->lower();
    } else {
      w->show();
    }
    PlaceWindowFrame(w, std::move(frame));
  };
  auto boardHeight = [](const QRect& F) { return F.height() * 7 / 10; };
  if (traderType != "B" && traderType != "I") {
    auto boardWidth = [](const QRect& F) { return F.width() * 7 / 10; };
    auto right = [=](const QRect& F) { return F.left() + boardWidth(F) + 1; };
    // Three tenths, as far as the free area reaches after the pixel between the columns.
    auto rightWidth = [=](const QRect& F) { return std::min(F.width() * 3 / 10, F.right() + 1 - right(F)); };
    place(board, [=](const QRect& F) { return QRect(F.left(), F.top(), boardWidth(F), boardHeight(F)); });
    place(market, [=](const QRect& F) {
      return QRect(F.left(), F.top() + boardHeight(F), boardWidth(F), F.bottom() + 1 - (F.top() + boardHeight(F)));
    });
    place(ownTrades, [=](const QRect& F) {
      return QRect(right(F), F.top() + boardHeight(F), rightWidth(F), F.height() * 3 / 10);
    });
    place(chart, [=](const QRect& F) { return QRect(right(F), F.top(), rightWidth(F), boardHeight(F) / 2); });
    place(ownQuotes, [=](const QRect& F) {
      return QRect(right(F), F.top() + boardHeight(F) / 2, rightWidth(F), boardHeight(F) / 2);
    });
  } else if (traderType == "I") {
    for (QWidget* c : {static_cast<QWidget*>(bsSkinSpeedButton1), static_cast<QWidget*>(bsSkinSelect),
                       static_cast<QWidget*>(expandCounts), static_cast<QWidget*>(bsSkinStdLabel6)})
      c->show();
    place(board, [=](const QRect& F) { return QRect(F.left(), F.top(), F.width(), boardHeight(F)); });
    place(market, [=](const QRect& F) {
      return QRect(F.left(), F.top() + boardHeight(F) + 1, F.width(), F.height() * 3 / 10);
    });
  }
  setWindowState(windowState() | Qt::WindowMaximized);
}
