// The desk walker: two terminals of two firms, logged in against one exchange simulator, each
// walked at random (in an order its seed gives) through what a trader can reach: the menu's
// entries and the tool bar's buttons, the enabled buttons and the default action of every window
// they open, a double-click on a row of each list and of the chat room list, an answer to every
// box and the close of every window, the skins and the default layout, a window minimised and
// taken back from 窗口(W), and the close of a window that others were opened from. It fails when
// a terminal crashes, aborts or a sanitizer reports, and, on an X display with a window manager
// (tests/shell/desktop.sh), when after a step a window the walk opened stands under the main
// window or a resident window, or the windows other than the one the step opened or brought
// forward changed their order; it says the seed and the last steps of that terminal.
//
//   desk_walker [--seed N] [--seconds S] [--verbose]   the two terminals against a simulator of
//                                                     its own (--verbose: every step as it goes)
//   desk_walker --terminal USER PASS PORT SEED SECONDS STORE LOGINCERT    one terminal (a child)
#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "CASecurity.h"
#include "ChatArea.h"
#include "ChatManager.h"
#include "DLLLoader.h"
#include "Functions.h"
#include "FormWait.h"
#include "HttpClient.h"
#include "HttpParameter.h"
#include "Lamps.h"
#include "Launcher.h"
#include "Messages.h"
#include "Ownership.h"
#include "ShellSettings.h"
#include "Synchronizer.h"
#include "XmlGrid.h"
#include "exsim.h"
#include "frmLogin.h"
#include "frmMain.h"
#include "desk_stacking.h"
#include "gbk.h"
#include "grid_input.h"
#include "login_window.h"
#include "testcerts.h"
#include "trader_input.h"
#include "wait.h"

using namespace Qt::StringLiterals;

// On the X display the session bus library, which the window system's platform loads, keeps a
// buffer to the end of the program.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace {

// What the walker never does: what ends the terminal or leaves the desk (the walk closes
// windows, not the session).
bool Forbidden(const QString& text) {
  for (const char16_t* word : {u"退出", u"注销", u"重新登录", u"切换用户", u"锁定", u"打印", u"帮助", u"关于"})
    if (text.contains(QString::fromUtf16(word))) return true;
  return false;
}

QString Plain(QString text) { return text.remove(u'&'); }

// What a window says: the texts of its labels, one after another.
QString Said(QWidget* window) {
  QStringList texts;
  for (QLabel* label : window->findChildren<QLabel*>())
    if (label->isVisible() && !label->text().isEmpty()) texts << label->text();
  return texts.join(u' ').left(80);
}

class Walker : public QObject {
 public:
  Walker(TMainForm& form, unsigned seed, int seconds) : form_(form), random_(seed), seconds_(seconds) {
    QObject::connect(&answering_, &QTimer::timeout, this, [this] { AnswerWhatStands(); });
  }

  int Run() {
    QElapsedTimer clock;
    clock.start();
    StartAnswering();
    while (clock.elapsed() < seconds_ * 1000LL && form_.isVisible()) {
      const std::vector<QPointer<QWidget>> before = StackedNow();
      listedBefore_ = Names(ListedByWindowManager(Stackable()));
      Step();
      QTest::qWait(static_cast<int>(Pick(40)) + 10);
      if (!StandAboveTheDesk() || !KeepTheirOrder(before)) {
        answering_.stop();
        return 4;
      }
      SayWhereTheScreenDiffers();
    }
    // Every window still open is closed at the end, its boxes answered; a window its close
    // keeps (a question answered no) is tried again in the next round.
    for (int round = 0; round < 3 && form_.isVisible(); ++round)
      for (QPointer<QWidget> w : Windows()) {
        if (!w || !w->isVisible()) continue;
        Say(u"close at the end "_s + QString::fromLatin1(w->metaObject()->className()) + u" "_s + w->windowTitle());
        if (w->close()) testwait::Until([&] { return !w || !w->isVisible(); }, kGoneMs);
      }
    const bool alive = form_.isVisible();
    answering_.stop();
    Say(alive ? u"walk ended"_s : u"the terminal closed itself"_s);
    return alive ? 0 : 3;
  }

  // Every box and modal window that comes up from now on is answered from its own loop.
  void StartAnswering() {
    if (!answering_.isActive()) answering_.start(30);
  }

  // How long a closed window may take to leave the desk before the walk goes on without it.
  static constexpr int kGoneMs = 10000;
  // How long the window manager may take to stack the windows after a step.
  static constexpr int kStackingMs = 15000;

 private:
  size_t Pick(size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(random_); }
  void Say(const QString& what) {
    std::printf("step %d: %s\n", ++steps_, what.toUtf8().constData());
    std::fflush(stdout);
  }

  // Whether the windows the walk opened stand above the main window and the resident windows, as
  // the window manager stacks them once it has taken the step's changes; where no window manager
  // stacks the windows, there is nothing to read.
  bool StandAboveTheDesk() {
    if (!qEnvironmentVariableIsSet("ZOZU_WINDOW_MANAGER") || QGuiApplication::platformName() != u"xcb"_s) return true;
    auto opened = [this] {
      std::vector<QPointer<QWidget>> out;
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w != &form_ && w->isVisible() && !OnDesk(w) && w->windowType() != Qt::Popup &&
            w->windowType() != Qt::ToolTip && !qobject_cast<QMenu*>(w))
          out.emplace_back(w);
      return out;
    };
    if (testwait::Until([&] { return bool(AboveTheDesk(form_, opened())); }, kStackingMs)) return true;
    const ::testing::AssertionResult seen = AboveTheDesk(form_, opened());
    if (seen) return true;
    std::vector<QWidget*> all;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && StackPlace(w) >= 0) all.push_back(w);
    QStringList order;
    const xcb_window_t root = RootX();
    for (QWidget* w : Stacked(all)) {
      const xcb_window_t above = TransientFor(w);
      QString of = above == 0 ? u"-"_s : above == root ? u"desk"_s : u"?"_s;
      for (QWidget* o : all)
        if (above != 0 && above == static_cast<xcb_window_t>(o->winId())) of = o->windowTitle();
      order << w->windowTitle() + u" ["_s + of + u"]"_s;
    }
    Say(u"FAILED: after the step, "_s + QString::fromStdString(seen.message()) + u"; from the bottom: "_s +
        order.join(u" < "_s));
    return false;
  }

  // The trader's windows that the window manager stacks among themselves, shown and not
  // minimised: neither the desk's own windows (the main window, the resident windows beneath the
  // trader's) nor boxes, waits, pop-ups or dialogs of files.
  static std::vector<QWidget*> Stackable() {
    std::vector<QWidget*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && !w->isMinimized() && (!OnDesk(w) || AboveDesk(w)) &&
          (w->windowType() == Qt::Window || w->windowType() == Qt::Dialog) && !qobject_cast<QMessageBox*>(w) &&
          !qobject_cast<TFormWait*>(w) && !qobject_cast<QFileDialog*>(w) && StackPlace(w) >= 0)
        out.push_back(w);
    return out;
  }
  static std::vector<QPointer<QWidget>> StackedNow() {
    const std::vector<QWidget*> stacked = Stacked(Stackable());
    return {stacked.begin(), stacked.end()};
  }
  // The windows in the window manager's own stacking order (its list on the root window), which
  // the screen shows once it has restacked: bottom first.
  static std::vector<QWidget*> ListedByWindowManager(std::vector<QWidget*> windows) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr) return windows;
    xcb_connection_t* c = x11->connection();
    const char name[] = "_NET_CLIENT_LIST_STACKING";
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> atom(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr), &free);
    if (!atom) return windows;
    std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> list(
        xcb_get_property_reply(c, xcb_get_property(c, 0, RootX(), atom->atom, XCB_ATOM_WINDOW, 0, 4096), nullptr),
        &free);
    if (!list) return windows;
    const auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(list.get()));
    const int count = xcb_get_property_value_length(list.get()) / 4;
    std::vector<std::pair<int, QWidget*>> placed;
    for (QWidget* w : windows) {
      const auto id = static_cast<xcb_window_t>(w->winId());
      placed.emplace_back(static_cast<int>(std::find(ids, ids + count, id) - ids), w);
    }
    std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < placed.size(); ++i) windows[i] = placed[i].second;
    return windows;
  }
  static QString Names(const std::vector<QWidget*>& windows) {
    QStringList names;
    // Each with what bears on its place: the window of the trader's it was opened from, modality.
    for (QWidget* w : windows) {
      QString name = w->windowTitle();
      if (QWidget* owner = OwnerWindow(w); owner && !OnDesk(owner)) name += u" (of "_s + owner->windowTitle() + u")"_s;
      if (w->windowModality() != Qt::NonModal) name += u" (modal)"_s;
      names << name;
    }
    return names.join(u" < "_s);
  }

  // After a step, the window it opened stands on top (with the windows it owns or that own it),
  // and the others stand in the order they stood before it, but for one window the step brought
  // forward (on top, or beneath a window that keeps the keyboard from it, a modal window of the
  // program).
  static ::testing::AssertionResult KeptTheirOrder(const std::vector<QPointer<QWidget>>& before) {
    const std::vector<QWidget*> now = Stacked(Stackable());
    if (now.empty()) return ::testing::AssertionSuccess();
    QWidget* top = now.back();
    auto owns = [](QWidget* owner, QWidget* w) {
      for (int steps = 0; w && steps < 64; w = OwnerWindow(w), ++steps)
        if (w == owner) return true;
      return false;
    };
    auto withTop = [&](QWidget* w) { return owns(top, w) || owns(w, top); };
    auto stoodBefore = [&](QWidget* w) { return std::find(before.begin(), before.end(), QPointer<QWidget>(w)) != before.end(); };
    std::vector<QWidget*> was, is, opened;
    for (const QPointer<QWidget>& w : before)
      if (w && std::find(now.begin(), now.end(), w.data()) != now.end() && !withTop(w)) was.push_back(w);
    for (QWidget* w : now) {
      if (!stoodBefore(w)) opened.push_back(w);
      else if (!withTop(w)) is.push_back(w);
    }
    // The one window brought forward: without it the others stand as they stood.
    for (size_t i = 0; i < was.size() && was != is; ++i) {
      QWidget* raised = was[i];
      std::vector<QWidget*> wasBut = was, isBut = is;
      std::erase(wasBut, raised);
      std::erase(isBut, raised);
      const auto place = std::find(is.begin(), is.end(), raised) - is.begin();
      if (wasBut == isBut && static_cast<size_t>(place) >= i) return ::testing::AssertionSuccess();
    }
    if (was != is)
      return ::testing::AssertionFailure() << "the windows changed their order under " << top->windowTitle().toStdString()
                                           << ": " << Names(was).toStdString() << " became " << Names(is).toStdString()
                                           << " (" << Swapped(was, is).toStdString() << ")";
    if (opened.size() == 1 && !withTop(opened.front()))
      return ::testing::AssertionFailure() << opened.front()->windowTitle().toStdString() << " opened beneath "
                                           << Names(now).toStdString();
    return ::testing::AssertionSuccess();
  }
  // The pairs of windows that stand the other way round in is than in was, each said with whether
  // their frames overlap on the screen (where they do not, the trader sees no change).
  static QString Swapped(const std::vector<QWidget*>& was, const std::vector<QWidget*>& is) {
    QStringList pairs;
    auto at = [](const std::vector<QWidget*>& order, QWidget* w) { return std::find(order.begin(), order.end(), w) - order.begin(); };
    for (size_t i = 0; i < was.size(); ++i)
      for (size_t j = i + 1; j < was.size(); ++j)
        if (at(is, was[i]) > at(is, was[j]))
          pairs << was[i]->windowTitle() + u" / "_s + was[j]->windowTitle() +
                       (was[i]->frameGeometry().intersects(was[j]->frameGeometry()) ? u" overlapping"_s : u" apart"_s);
    return u"swapped: "_s + pairs.join(u", "_s);
  }
  QString listedBefore_;
  bool differs_ = false;
  // The screen's stacking and the window manager's own list told apart after a step (a look
  // taken while the window manager restacks the screen, for this terminal or the other), said
  // once until they agree again.
  void SayWhereTheScreenDiffers() {
    if (!qEnvironmentVariableIsSet("ZOZU_WINDOW_MANAGER") || QGuiApplication::platformName() != u"xcb"_s) return;
    const std::vector<QWidget*> windows = Stackable();
    const QString screen = Names(Stacked(windows));
    const QString listed = Names(ListedByWindowManager(windows));
    if (screen != listed && !differs_) Say(u"the screen shows "_s + screen + u"; the window manager lists "_s + listed);
    differs_ = screen != listed;
  }
  bool KeepTheirOrder(const std::vector<QPointer<QWidget>>& before) {
    if (!qEnvironmentVariableIsSet("ZOZU_WINDOW_MANAGER") || QGuiApplication::platformName() != u"xcb"_s) return true;
    if (testwait::Until([&] { return bool(KeptTheirOrder(before)); }, kStackingMs)) return true;
    const ::testing::AssertionResult seen = KeptTheirOrder(before);
    if (seen) return true;
    Say(u"FAILED: after the step, "_s + QString::fromStdString(seen.message()) +
        u"; the window manager's own list before: "_s + listedBefore_ + u"; now: "_s +
        Names(ListedByWindowManager(Stackable())));
    return false;
  }

  // The trader's windows other than the main window that stand now.
  std::vector<QWidget*> Windows() const {
    std::vector<QWidget*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w != &form_ && w->isVisible() && !qobject_cast<QMessageBox*>(w) && w->windowType() != Qt::Popup &&
          w->windowType() != Qt::ToolTip && !qobject_cast<QMenu*>(w))
        out.push_back(w);
    return out;
  }

  std::vector<QAction*> MenuEntries() const {
    std::vector<QAction*> out;
    std::function<void(QMenu*)> walk = [&](QMenu* m) {
      for (QAction* a : m->actions()) {
        if (a->isSeparator() || !a->isEnabled() || !a->isVisible() || Forbidden(a->text())) continue;
        if (a->menu()) walk(a->menu());
        else out.push_back(a);
      }
    };
    if (QMenuBar* bar = form_.menuBar())
      for (QAction* a : bar->actions())
        if (a->menu() && a->isEnabled() && !Forbidden(a->text())) walk(a->menu());
    return out;
  }

  static std::vector<QAbstractButton*> Buttons(QWidget* w) {
    std::vector<QAbstractButton*> out;
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
      if (b->isVisible() && b->isEnabled() && !Forbidden(b->text()) && !Forbidden(b->toolTip())) out.push_back(b);
    return out;
  }

  // The windows that came up since the last step were opened from the window that step acted in.
  void NoteOpened(const std::vector<QWidget*>& windows) {
    for (QWidget* w : windows)
      if (std::none_of(seen_.begin(), seen_.end(), [w](const QPointer<QWidget>& s) { return s == w; }) && actedIn_ &&
          actedIn_ != w && !OnDesk(w))
        openedFrom_.emplace_back(w, actedIn_);
    seen_.assign(windows.begin(), windows.end());
    std::erase_if(openedFrom_, [](const auto& p) { return !p.first || !p.second || !p.first->isVisible(); });
    actedIn_ = nullptr;
  }

  void Step() {
    const std::vector<QWidget*> windows = Windows();
    NoteOpened(windows);
    const size_t kind = Pick(windows.empty() ? 3 : 15);
    if (kind >= 8) {
      DeskStep(kind, windows);
      return;
    }
    if (kind == 7 || (windows.empty() && kind == 2)) {
      std::vector<TStatusLamp*> lamps;
      for (TStatusLamp* l : form_.findChildren<TStatusLamp*>())
        if (l->isVisible()) lamps.push_back(l);
      if (lamps.empty()) return;
      TStatusLamp* l = lamps[Pick(lamps.size())];
      Say(u"lamp "_s + l->objectName());
      QTest::mouseClick(l, Qt::LeftButton);
    } else if (kind == 0) {
      const std::vector<QAction*> entries = MenuEntries();
      if (entries.empty()) return;
      QAction* a = entries[Pick(entries.size())];
      Say(u"menu "_s + Plain(a->text()));
      a->trigger();
    } else if (kind == 1) {
      std::vector<QAbstractButton*> tools;
      if (form_.TeToolBar1)
        for (QAbstractButton* b : Buttons(form_.TeToolBar1)) tools.push_back(b);
      if (tools.empty()) return;
      QAbstractButton* b = tools[Pick(tools.size())];
      Say(u"tool button "_s + Plain(b->text().isEmpty() ? b->toolTip() : b->text()));
      QTest::mouseClick(b, Qt::LeftButton);
    } else {
      QPointer<QWidget> w = windows[Pick(windows.size())];
      actedIn_ = w;
      const QString name = QString::fromLatin1(w->metaObject()->className()) + u" "_s + w->windowTitle();
      if (kind <= 3) {
        const std::vector<QAbstractButton*> buttons = Buttons(w);
        if (buttons.empty()) return;
        QAbstractButton* b = buttons[Pick(buttons.size())];
        Say(u"in "_s + name + u": button "_s + Plain(b->text()) + u" ("_s + b->objectName() + u")"_s);
        QTest::mouseClick(b, Qt::LeftButton);
      } else if (kind == 4) {
        const QList<TXMLGrid*> grids = w->findChildren<TXMLGrid*>();
        std::vector<TXMLGrid*> lists;
        for (TXMLGrid* g : grids)
          if (g->isVisible() && !g->IsEmpty() && g->RowCount() > g->FirstDataRow) lists.push_back(g);
        if (lists.empty()) return;
        TXMLGrid* g = lists[Pick(lists.size())];
        const int row = g->FirstDataRow + static_cast<int>(Pick(static_cast<size_t>(g->RowCount() - g->FirstDataRow)));
        Say(u"in "_s + name + u": double-click row "_s + QString::number(row) + u" of "_s + g->objectName());
        QTest::mouseDClick(g->InnerGrid->viewport(), Qt::LeftButton, {},
                           gridinput::CellPoint(g, gridinput::FirstShownColumn(g), row));
      } else if (kind == 5) {
        Say(u"in "_s + name + u": Enter"_s);
        w->activateWindow();
        QTest::keyClick(QApplication::focusWidget() && QApplication::focusWidget()->window() == w
                            ? QApplication::focusWidget()
                            : w.data(),
                        Qt::Key_Return);
      } else {
        Say(u"close "_s + name);
        w->close();
      }
    }
  }

  static QString NameOf(QWidget* w) { return QString::fromLatin1(w->metaObject()->className()) + u" "_s + w->windowTitle(); }

  // What the trader does with the desk as a whole: a skin, the default layout, a window
  // minimised and taken back from 窗口(W), the close of a window others were opened from, a room
  // of the chat room list.
  void DeskStep(size_t kind, const std::vector<QWidget*>& windows) {
    std::vector<QWidget*> opened;  // shown, not minimised, not of the desk
    for (QWidget* w : windows)
      if (!OnDesk(w) && !w->isMinimized() && !qobject_cast<QFileDialog*>(w) && w->windowModality() == Qt::NonModal)
        opened.push_back(w);
    if (kind == 8 && form_.bsSkinSelect && form_.bsSkinSelect->isVisible()) {
      const int skin = static_cast<int>(Pick(static_cast<size_t>(form_.bsSkinSelect->count())));
      Say(u"skin "_s + form_.bsSkinSelect->itemText(skin));
      traderinput::ChooseRowInBox(form_.bsSkinSelect, skin);
    } else if (kind == 9 && form_.bsSkinSpeedButton1 && form_.bsSkinSpeedButton1->isVisible()) {
      Say(u"tool button 默认布局"_s);
      QTest::mouseClick(form_.bsSkinSpeedButton1, Qt::LeftButton);
    } else if (kind == 10 && !opened.empty()) {
      QWidget* w = opened[Pick(opened.size())];
      Say(u"minimise "_s + NameOf(w));
      w->showMinimized();
    } else if (kind == 11) {
      std::vector<QWidget*> minimised;
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w != &form_ && w->isVisible() && w->isMinimized() && !OnDesk(w)) minimised.push_back(w);
      if (minimised.empty()) return;
      QWidget* w = minimised[Pick(minimised.size())];
      Say(u"take back "_s + NameOf(w) + u" from 窗口(W)"_s);
      TakeBack(w);
    } else if (kind == 12 && !openedFrom_.empty()) {
      QPointer<QWidget> opener = openedFrom_[Pick(openedFrom_.size())].second;
      if (!opener || !opener->isVisible()) return;
      Say(u"close "_s + NameOf(opener) + u", which others were opened from"_s);
      opener->close();
    } else if (kind >= 13) {
      auto* area = qobject_cast<TChatArea*>(form_.ResidentWindow("TChatArea"));
      if (area == nullptr) return;
      if (!area->isVisible() || area->lv_room->topLevelItemCount() == 0) {
        Say(u"tool button 洽谈"_s);
        QTest::mouseClick(form_.TeSpeedButton8, Qt::LeftButton);
        return;
      }
      QTreeWidgetItem* room = area->lv_room->topLevelItem(
          static_cast<int>(Pick(static_cast<size_t>(area->lv_room->topLevelItemCount()))));
      Say(u"in the chat room list: double-click "_s + room->text(kRoomName));
      actedIn_ = area;
      traderinput::DoubleClickItem(area->lv_room, room);
    }
  }

  // A minimised window brought back through its entry of 窗口(W), dropped down with the mouse;
  // one the menu does not list comes back as the window list brings it.
  void TakeBack(QWidget* w) {
    QMenuBar* bar = form_.menuBar();
    QMenu* menu = traderinput::MenuOf(bar, u"窗口"_s);
    QAction* entry = nullptr;
    if (menu)
      for (QAction* a : menu->actions())
        if (a->isVisible() && a->text() == w->windowTitle()) entry = a;
    if (entry == nullptr) {
      BringWindowForward(w);
      return;
    }
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
    if (!testwait::Until([&] { return menu->isVisible(); }, kGoneMs)) {
      Say(u"窗口(W) did not drop down"_s);
      return;
    }
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
  }

  // Boxes get a click on one of their buttons; other modal windows (a file or print dialog, a
  // window shown modally) get Esc, or their close, after a few looks.
  void AnswerWhatStands() {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      const QList<QAbstractButton*> buttons = box->buttons();
      if (buttons.isEmpty()) return;
      QAbstractButton* b = buttons[static_cast<qsizetype>(Pick(static_cast<size_t>(buttons.size())))];
      Say(u"box \""_s + box->text().left(60) + u"\": "_s + Plain(b->text()));
      QTest::mouseClick(b, Qt::LeftButton);
      return;
    }
    if (auto* popup = QApplication::activePopupWidget()) {
      Say(u"pop-up closed"_s);
      QTest::keyClick(popup, Qt::Key_Escape);
      return;
    }
    if (modal == nullptr || modal == &form_) {
      looks_ = escapes_ = 0;
      return;
    }
    if (++looks_ < 20 || qobject_cast<QDialog*>(modal) == nullptr) {
      // A modal window of the terminal's (an entry shown modally) is walked as any other.
      if (looks_ % 10 == 0 && qobject_cast<QFileDialog*>(modal)) QTest::keyClick(modal, Qt::Key_Escape);
      return;
    }
    looks_ = 0;
    if (++escapes_ <= 3) {
      Say(u"modal "_s + QString::fromLatin1(modal->metaObject()->className()) + u" \""_s + modal->windowTitle() +
          u"\" saying \""_s + Said(modal) + u"\" closed with Esc"_s);
      QTest::keyClick(modal, Qt::Key_Escape);
      return;
    }
    // A modal window that takes no Esc is closed as with its close box.
    escapes_ = 0;
    Say(u"modal "_s + QString::fromLatin1(modal->metaObject()->className()) + u" closed"_s);
    if (!modal->close()) static_cast<QDialog*>(modal)->reject();
  }

  TMainForm& form_;
  QTimer answering_;
  std::mt19937 random_;
  int seconds_;
  int steps_ = 0;
  int looks_ = 0;
  int escapes_ = 0;
  // The window the last step acted in, the windows standing before this step, and which window
  // each window still open was opened from.
  QPointer<QWidget> actedIn_;
  std::vector<QPointer<QWidget>> seen_;
  std::vector<std::pair<QPointer<QWidget>, QPointer<QWidget>>> openedFrom_;
};

// One terminal: logged in to the simulator at port through the login window, then walked.
int RunTerminal(char** argv) {
  const char* user = argv[2];
  const char* pass = argv[3];
  const int port = std::atoi(argv[4]);
  const unsigned seed = static_cast<unsigned>(std::strtoul(argv[5], nullptr, 10));
  const int seconds = std::atoi(argv[6]);
  QTemporaryDir dir;
  BaseFolder = DataFolder = ToGbk(dir.path());
  setenv("AMBREL_CERT_STORE", argv[7], 1);
  {
    std::FILE* out = std::fopen((dir.path().toStdString() + "/server.der").c_str(), "wb");
    const std::string der = testcerts::DerOf(argv[8]);
    std::fwrite(der.data(), 1, der.size(), out);
    std::fclose(out);
  }
  ShellSettings = TShellSettings();
  // The walk stays on the desk: no program is started from it and no web page opened.
  SetProgramLauncher(std::make_shared<RecordingLauncher>());
  TMainForm::RunLogin = [=](TLoginForm& f) {
    loginwindow::ChooseMode(f.rbUseDB);
    f.edtUserName->setText(QString::fromLatin1(user));
    f.edtDbPwd->setText(QString::fromLatin1(pass));
    f.edtSrvAddr->setText(u"127.0.0.1"_s);
    f.edtSrvPort->setText(QString::number(port));
    loginwindow::ClickLogin(f);
  };
  std::printf("terminal %s, seed %u, %d s\n", user, seed, seconds);
  std::fflush(stdout);
  int rc = 0;
  {
    auto form = std::make_unique<TMainForm>();
    QCoreApplication::processEvents();
    if (!form->loginOk) {
      std::printf("the login failed\n");
      return 2;
    }
    Walker walker(*form, seed, seconds);
    // The login's reminders (the repos due today) are answered as any box, and the walk starts
    // once they are done.
    walker.StartAnswering();
    if (!testwait::Until([&] { return form->LoginRemindersDone(); })) {
      std::printf("the login's reminders never ended\n");
      return 2;
    }
    rc = walker.Run();
    form->askBeforeClose = false;
    // The windows closed at the end go, as the event loop of the program would free them: the
    // deferred deletes are sent until a round frees no further window (a window freed may free
    // the windows it owns in turn).
    for (int round = 0; round < 100; ++round) {
      const qsizetype before = QApplication::allWidgets().size();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      QCoreApplication::processEvents();
      if (QApplication::allWidgets().size() == before) break;
    }
  }
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  TSynchronizer::Shutdown();
  THttpClient::WaitForStoppedSessions();
  return rc;
}

bool SanitizerReport(const QString& line) {
  return line.contains(u"ERROR: AddressSanitizer"_s) || line.contains(u"ERROR: LeakSanitizer"_s) ||
         line.contains(u"runtime error:"_s);
}

// The two terminals against a simulator of this process.
int RunDesk(int argc, char** argv) {
  unsigned seed = static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count() % 1000000007);
  int seconds = 180;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::string(argv[i]) == "--seed") seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
    else if (std::string(argv[i]) == "--seconds") seconds = std::atoi(argv[++i]);
  }
  bool verbose = false;
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]) == "--verbose") verbose = true;
  if (const char* s = std::getenv("DESK_WALK_SECONDS")) seconds = std::atoi(s);
  if (const char* s = std::getenv("DESK_WALK_SEED")) seed = static_cast<unsigned>(std::strtoul(s, nullptr, 10));
  std::printf("desk walk: seed %u, %d s (again: --seed %u --seconds %d)\n", seed, seconds, seed, seconds);
  std::fflush(stdout);
  QTemporaryDir dir;
  const std::string scenario = dir.path().toStdString() + "/scenario";
  std::filesystem::copy(EXSIM_DEFAULT_SCENARIO, scenario, std::filesystem::copy_options::recursive);
  const testcerts::PrivateNetwork& net = testcerts::PrivateNetworkCerts();
  exsim::Options o;
  o.date = "scenario";
  o.scenarioDir = scenario;
  o.startPushGenerator = true;
  o.loginKeyFile = net.login.keyPem;
  exsim::Server sim(o);
  sim.Start();
  struct Terminal {
    const char* user;
    const char* pass;
    unsigned seed;
    std::unique_ptr<QProcess> process;
    std::deque<QString> last;
    QByteArray pending;
    bool reported = false;  // a sanitizer spoke
  };
  std::vector<Terminal> terminals;
  terminals.push_back({"zuser", "zpass", seed, nullptr, {}, {}, false});
  terminals.push_back({"muser", "mpass", seed + 1, nullptr, {}, {}, false});
  for (Terminal& t : terminals) {
    t.process = std::make_unique<QProcess>();
    t.process->setProcessChannelMode(QProcess::MergedChannels);
    QObject::connect(t.process.get(), &QProcess::readyRead, [&t, verbose] {
      t.pending += t.process->readAll();
      for (qsizetype at; (at = t.pending.indexOf('\n')) >= 0;) {
        t.last.push_back(QString::fromUtf8(t.pending.left(at)));
        if (SanitizerReport(t.last.back())) t.reported = true;
        if (verbose) std::printf("%s| %s\n", t.user, t.last.back().toUtf8().constData());
        t.pending.remove(0, at + 1);
        if (t.last.size() > 30) t.last.pop_front();
      }
    });
    t.process->start(QCoreApplication::applicationFilePath(),
                     {u"--terminal"_s, QString::fromLatin1(t.user), QString::fromLatin1(t.pass), QString::number(sim.Port()),
                      QString::number(t.seed), QString::number(seconds), QString::fromStdString(net.store),
                      QString::fromStdString(net.login.certPem)});
  }
  // Both terminals are read as they write, until each has ended or its time is up: a terminal
  // whose output nobody reads stops at its next line once the pipe is full.
  {
    QEventLoop running;
    auto allEnded = [&] {
      return std::all_of(terminals.begin(), terminals.end(),
                         [](const Terminal& t) { return t.process->state() == QProcess::NotRunning; });
    };
    for (Terminal& t : terminals)
      QObject::connect(t.process.get(), &QProcess::finished, &running, [&] {
        if (allEnded()) running.quit();
      });
    QTimer::singleShot((seconds + 120) * 1000, &running, [&] { running.quit(); });
    if (!allEnded()) running.exec();
  }
  int failed = 0;
  for (Terminal& t : terminals) {
    const bool ended = t.process->state() == QProcess::NotRunning;
    t.pending += t.process->readAll();
    if (!t.pending.isEmpty()) t.last.push_back(QString::fromUtf8(t.pending));
    const bool reported = t.reported || SanitizerReport(QString::fromUtf8(t.pending));
    const bool ok = ended && t.process->exitStatus() == QProcess::NormalExit && t.process->exitCode() == 0 && !reported;
    if (!ok) {
      ++failed;
      if (!ended) t.process->kill();
      std::printf("FAILED: terminal %s (seed %u): %s, exit code %d; its last steps:\n", t.user, t.seed,
                  !ended ? "hung" : t.process->exitStatus() == QProcess::CrashExit ? "crashed" : "ended badly",
                  t.process->exitCode());
      for (const QString& line : t.last) std::printf("  %s\n", line.toUtf8().constData());
    } else {
      std::printf("terminal %s (seed %u): %s\n", t.user, t.seed,
                  t.last.empty() ? "" : t.last.back().toUtf8().constData());
    }
  }
  sim.Stop();
  std::printf(failed ? "desk walk FAILED: seed %u\n" : "desk walk passed: seed %u\n", seed);
  return failed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  if (argc >= 9 && std::string(argv[1]) == "--terminal") return RunTerminal(argv);
  return RunDesk(argc, argv);
}
