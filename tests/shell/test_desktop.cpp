// The terminal on a desktop: a real X display with a window manager (run under xvfb-run, with
// openbox started by desktop.sh) and Qt's xcb platform, driven by keys and clicks as the window
// system delivers them to the window that has the keyboard.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QTest>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>

#include <xcb/xcb.h>
#include <QToolBar>
#include <QToolButton>

#include "Messages.h"
#include "hide_counter.h"
#include "Ownership.h"
#include "WindowManager.h"
#include "XmlGrid.h"
#include "exsim.h"
#include "OpenWindow.h"
#include "frmBoqManage.h"
#include "frmTradeDeclearForm.h"
#include <QStyleOptionComboBox>
#include <QAbstractItemView>
#include "terminal_fixture.h"
#include "InboxForm.h"
#include "Lamps.h"
#include "grid_input.h"
#include "post_as.h"
#include "other_trader.h"
#include "trader_input.h"
#include "Launcher.h"
#include "Update.h"
#include "update_countdown.h"
#include "desk_stacking.h"
#include "menu_windows.h"
#include "FormWait.h"
#include "frmBulletinForm.h"
#include <QPrintPreviewDialog>
#include "ChatArea.h"
#include "ChatManager.h"
#include "Functions.h"
#include "frmQuoteSpace.h"
#include "XmlDom.h"
#include <QTreeWidget>
#include <QComboBox>

using namespace Qt::StringLiterals;

namespace {

QString ArtifactsFolder() {
  QString dir = qEnvironmentVariable("ZOZU_ARTIFACTS_DIR");
  if (dir.isEmpty()) dir = QDir::current().absoluteFilePath(u"artifacts"_s);
  QDir().mkpath(dir);
  return dir;
}

class Desktop : public TerminalTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(QGuiApplication::platformName(), u"xcb"_s) << "run under xvfb-run with QT_QPA_PLATFORM=xcb";
    TerminalTest::SetUp();
  }
  // Logs in as the program does: the login's result shows the main window.
  void Start(const char* user, const char* pwd) {
    LogIn(user, pwd);
    ASSERT_TRUE(Until([&] { return form->isVisible() && form->trader->text().startsWith(u"用户:"_s); }));
  }
  // The trader brings w in front (a click on its frame, which the window manager answers so; a
  // request it turns down as older than the last window it focused is made again).
  void WorkOn(QWidget* w) {
    ASSERT_TRUE(testwait::RepeatUntil([&] { w->raise(); w->activateWindow(); },
                                      [&] { return QApplication::activeWindow() == w; }))
        << w->metaObject()->className() << " not active: "
        << (QApplication::activeWindow() ? QApplication::activeWindow()->metaObject()->className() : "none");
  }
  void Shoot(const QString& name) {
    QScreen* screen = QGuiApplication::primaryScreen();
    EXPECT_TRUE(screen->grabWindow(0).save(ArtifactsFolder() + u"/"_s + name + u".png"_s));
  }
};

// Whether a window manager frames, stacks and focuses the windows (desktop.sh started one).
bool WindowManagerRuns() { return qEnvironmentVariableIsSet("ZOZU_WINDOW_MANAGER"); }
// The window has its frame, where a window manager draws one: the screen's own tree says so,
// whatever Qt has heard of the frame's margins yet.
bool Framed(QWidget* w) { return !WindowManagerRuns() || TopLevelX(w) != static_cast<xcb_window_t>(w->winId()); }
// The rectangle w's frame takes on the screen, read from the screen's own tree.
QRect FrameOnScreen(QWidget* w) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr) return w->frameGeometry();
  xcb_connection_t* c = x11->connection();
  std::unique_ptr<xcb_get_geometry_reply_t, decltype(&free)> g(
      xcb_get_geometry_reply(c, xcb_get_geometry(c, TopLevelX(w)), nullptr), &free);
  if (!g) return w->frameGeometry();
  return QRect(g->x, g->y, g->width + 2 * g->border_width, g->height + 2 * g->border_width);
}

// The frames of the default layout: each inside the free area, below the tool bar and above the
// status bar, and none over another.
::testing::AssertionResult FramesTile(TMainForm& form, const std::vector<QWidget*>& windows) {
  const QRect free = form.FreeArea();
  const QRect toolBar(form.TeToolBar1->mapToGlobal(QPoint(0, 0)), form.TeToolBar1->size());
  for (QWidget* w : windows) {
    const QRect f = w->frameGeometry();
    if (!w->isVisible() || !free.contains(f) || f.intersects(toolBar))
      return ::testing::AssertionFailure() << w->metaObject()->className() << " frame " << f.x() << "," << f.y() << " "
                                           << f.width() << "x" << f.height() << " outside " << free.x() << ","
                                           << free.y() << " " << free.width() << "x" << free.height();
    for (QWidget* other : windows)
      if (other != w && other->frameGeometry().intersects(f))
        return ::testing::AssertionFailure() << w->metaObject()->className() << " lies over "
                                             << other->metaObject()->className();
  }
  return ::testing::AssertionSuccess();
}

TEST_F(Desktop, DefaultLayoutPlacesFramesInTheFreeArea) {
  Start("zuser", "zpass");
  std::vector<QWidget*> windows;
  for (const char* name : {"TfrmQuoteSpace", "TTradeForm", "TSelfTradeForm", "TTrendChartForm", "TFormSelfBoq"})
    windows.push_back(form->ResidentWindow(name));
  for (QWidget* w : windows) ASSERT_NE(w, nullptr);
  auto settled = [&] {
    return std::all_of(windows.begin(), windows.end(), Framed) && bool(FramesTile(*form, windows));
  };
  // At the first show, while the window manager maximises the main window and frames the others,
  // and the trader already clicks.
  QTest::mouseClick(form->welcome, Qt::LeftButton);
  EXPECT_TRUE(Until(settled)) << FramesTile(*form, windows).message();
  Shoot(u"default_layout"_s);

  // Moved by the trader, then 默认布局 from the tool bar.
  for (QWidget* w : windows) w->move(w->pos() + QPoint(40, 60));
  ASSERT_TRUE(Until([&] { return !FramesTile(*form, windows); }));
  QTest::mouseClick(form->bsSkinSpeedButton1, Qt::LeftButton);
  EXPECT_TRUE(Until(settled)) << FramesTile(*form, windows).message();
  if (!WindowManagerRuns()) GTEST_SKIP() << "no window manager here: the frames were the client areas";
}

TEST_F(Desktop, RequestForQuoteWindowsOpenInTheFreeArea) {
  Start("zuser", "zpass");
  for (QToolButton* button : {form->TeSpeedButton3, form->TeSpeedButton4}) {
    QTest::mouseClick(button, Qt::LeftButton);
    QWidget* w = form->ResidentWindow(button == form->TeSpeedButton3 ? "TRfqInfoForm" : "TRfqResponseAreaForm");
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(Until([&] { return w->isVisible() && Framed(w) && form->FreeArea().contains(FrameOnScreen(w)); }))
        << w->metaObject()->className() << (w->isVisible() ? " shown" : " hidden") << (Framed(w) ? " framed" : " unframed");
    const QRect f = FrameOnScreen(w), free = form->FreeArea();
    EXPECT_TRUE(free.contains(f)) << w->metaObject()->className() << " " << f.x() << "," << f.y() << " " << f.width()
                                  << "x" << f.height();
    w->hide();
  }
}

// Whether the window manager is told to keep w above the others (_NET_WM_STATE_ABOVE).
bool KeptAbove(QWidget* w) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr) return false;
  xcb_connection_t* c = x11->connection();
  auto atom = [c](const char* name) {
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> r(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(strlen(name)), name), nullptr), &free);
    return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
  };
  const xcb_atom_t state = atom("_NET_WM_STATE"), above = atom("_NET_WM_STATE_ABOVE");
  std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> p(
      xcb_get_property_reply(c, xcb_get_property(c, 0, static_cast<xcb_window_t>(w->winId()), state, XCB_ATOM_ATOM, 0, 64),
                             nullptr),
      &free);
  if (!p) return false;
  const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(p.get()));
  for (int i = 0; i < xcb_get_property_value_length(p.get()) / 4; ++i)
    if (atoms[i] == above) return true;
  return false;
}

// Answers a message box with a key given to the box itself (its focus widget, else the box), so
// that the answer closes it whichever window has the keyboard at that moment.
void AnswerBox(QMessageBox* box, Qt::Key key) {
  QTest::keyClick(box->focusWidget() ? box->focusWidget() : static_cast<QWidget*>(box), key);
}

// The visible windows of the program but boxes, dialogs of files and pop-ups.
std::vector<QWidget*> TradersWindows() {
  std::vector<QWidget*> out;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && !qobject_cast<QMessageBox*>(w) && !qobject_cast<QFileDialog*>(w) &&
        w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip && w->windowType() != Qt::Tool)
      out.push_back(w);
  return out;
}

// windows without w, in the order they stand.
std::vector<QWidget*> Without(std::vector<QWidget*> windows, const QWidget* w) {
  std::erase(windows, w);
  return windows;
}

QString Names(const std::vector<QWidget*>& windows) {
  QStringList names;
  for (QWidget* w : windows) names << w->windowTitle();
  return names.join(u" < "_s);
}

// The window of class T that is up, if any (a box, a wait).
template <class T>
T* Up() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* t = qobject_cast<T*>(w); t && t->isVisible()) return t;
  return nullptr;
}
QMessageBox* BoxUp() { return Up<QMessageBox>(); }

// Looks at each box that comes up while it lives, and answers it with key once look says what it
// saw is enough, or after the bound of a hang.
class BoxProbe {
 public:
  BoxProbe(std::function<bool(QMessageBox*)> look, Qt::Key key) {
    clock_.start();
    QObject::connect(&timer_, &QTimer::timeout, [this, look = std::move(look), key] {
      QMessageBox* box = BoxUp();
      if (box == nullptr) return;
      if (look(box) || clock_.elapsed() > testwait::kBoundMs) {
        timer_.stop();
        AnswerBox(box, key);
      }
    });
    timer_.start(20);
  }

 private:
  QTimer timer_;
  QElapsedTimer clock_;
};

// 关闭 on the main window with the trader's windows up: the question comes above them all, where
// the trader sees it, and holds the keyboard; none of them stays above every window; 取消 keeps
// the terminal, and the windows stand as they stood.
TEST_F(Desktop, TheExitQuestionComesAboveTheTradersWindows) {
  if (!WindowManagerRuns()) GTEST_SKIP() << "stacking needs a window manager";
  Start("zuser", "zpass");
  std::vector<QWidget*> windows = Without(TradersWindows(), form.get());
  ASSERT_GE(windows.size(), 4u);
  // The windows stand once each is placed and the window manager has raised the one the desk
  // left active.
  std::vector<QWidget*> all = windows;
  all.push_back(form.get());
  ASSERT_TRUE(Until([&] {
    return std::all_of(windows.begin(), windows.end(), [](QWidget* w) { return StackPlace(w) >= 0; }) &&
           QApplication::activeWindow() && Stacked(all).back() == QApplication::activeWindow();
  })) << Names(Stacked(all)).toStdString();
  EXPECT_TRUE(std::none_of(windows.begin(), windows.end(), KeptAbove));
  const std::vector<QWidget*> before = Stacked(windows);
  QString seen;
  bool above = false, hasKeys = false;
  std::vector<QWidget*> during;
  {
    const BoxProbe probe(
        [&](QMessageBox* box) {
          seen = box->text();
          const int place = StackPlace(box);
          above = place >= 0 &&
                  std::all_of(windows.begin(), windows.end(), [&](QWidget* w) { return StackPlace(w) < place; });
          hasKeys = QApplication::activeWindow() == box;
          during = Stacked(windows);
          return above && hasKeys;
        },
        Qt::Key_Escape);  // 取消
    form->close();
  }
  EXPECT_EQ(seen, u"您是否真的退出系统？"_s);
  EXPECT_TRUE(above) << "the question lies beneath a window";
  EXPECT_TRUE(hasKeys);
  EXPECT_EQ(Names(during), Names(before)) << "the windows changed their order under the question";
  EXPECT_TRUE(form->isVisible());
  EXPECT_FALSE(form->ExitRoutineRan());
  EXPECT_EQ(Names(Stacked(windows)), Names(before));
}

// Keys as the window system delivers them: to the window that has the keyboard, and there to
// its focus widget or to a pop-up that has taken the keyboard.
void Type(const QString& text) {
  for (QChar ch : text) {
    QWindow* target = QGuiApplication::focusWindow();
    if (QWidget* popup = QApplication::activePopupWidget()) target = popup->windowHandle();
    ASSERT_NE(target, nullptr);
    QTest::keyClick(target, ch.toLatin1());
  }
}

// 新增报价: a code typed at full speed stays in the code box while its list drops down, filters
// and follows; Enter takes the entry of that code (never another bond of the list's own search).
TEST_F(Desktop, ASecurityCodeTypedAtFullSpeedStaysInTheCodeBox) {
  Start("zuser", "zpass");
  auto* entry = qobject_cast<TBoqManageForm*>(::OpenOrActivateWindow("新增报价", CreateBoqManageForm, true, false));
  ASSERT_NE(entry, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(entry));
  QTest::mouseClick(entry->BONDID->lineEdit(), Qt::LeftButton);
  ASSERT_TRUE(Until([&] { return entry->BONDID->lineEdit()->hasFocus() && QGuiApplication::focusWindow(); }));
  const struct {
    const char *code, *entry, *name;
  } cases[] = {{"019101", "019101  24国债11", "24国债11"}, {"102101", "102101  24企业债01", "24企业债01"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    entry->BONDID->lineEdit()->clear();
    Type(QString::fromLatin1(c.code));
    // the code typed in full is taken as if its entry were picked
    EXPECT_TRUE(Until([&] { return entry->BONDID->Text() == c.entry; })) << entry->BONDID->Text();
    Shoot(u"code_"_s + QString::fromLatin1(c.code));
    EXPECT_EQ(entry->BONDID->Text(), c.entry);
    EXPECT_GE(entry->BONDID->ItemIndex(), 0);
    EXPECT_EQ(entry->edtNBondName->Text(), c.name);
  }
}

// 新增协议回购成交申报: the pledge-bond list, dropped with the mouse, shows its entries whole,
// however narrow the box.
TEST_F(Desktop, DroppedListsAreWideEnoughForTheirEntries) {
  Start("zuser", "zpass");
  auto* w = qobject_cast<TTradeDeclearForm*>(::OpenOrActivateWindow(
      TTradeDeclearForm::Key, [] { return static_cast<QWidget*>(new TTradeDeclearForm()); }, true, false));
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  ASSERT_GT(w->BONDID->count(), 1);
  QStyleOptionComboBox opt;
  opt.initFrom(w->BONDID);
  const QRect arrow = w->BONDID->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxArrow, w->BONDID);
  QTest::mouseClick(w->BONDID, Qt::LeftButton, {}, arrow.center());
  QAbstractItemView* list = w->BONDID->view();
  ASSERT_TRUE(Until([&] { return list->isVisible(); }));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
  Shoot(u"pledge_list"_s);
  int widest = 0;
  for (int i = 0; i < w->BONDID->count(); ++i) widest = std::max(widest, list->sizeHintForIndex(list->model()->index(i, 0)).width());
  EXPECT_GE(list->viewport()->width(), widest) << "entries are cut";
  EXPECT_GT(widest, w->BONDID->width() - 20);  // the entries are wider than the box leaves them
  QTest::keyClick(list->window()->windowHandle(), Qt::Key_Escape);
}

// Whether the screen shows w's first grid (the page in front: its title row and first rows, away
// from a box over it) as w draws it, not a plain surface nor another window: empty when it
// does, else what it shows.
QString DrawnOnScreen(QWidget* w, const QRect& box) {
  if (w == nullptr || !w->isVisible()) return u"not shown"_s;
  TXMLGrid* grid = nullptr;
  for (TXMLGrid* g : w->findChildren<TXMLGrid*>())
    if (g->isVisible() && g->InnerGrid->viewport()->height() > 20) grid = g;
  if (grid == nullptr) return u"no grid laid out"_s;
  const QRect area(grid->mapToGlobal(QPoint(0, 0)), QSize(grid->width(), std::min(grid->height(), 60)));
  QRect part;  // the largest piece that the box leaves in view
  for (const QRect& r : QRegion(area).subtracted(QRegion(box)))
    if (r.width() * r.height() > part.width() * part.height()) part = r;
  if (part.width() < 20 || part.height() < 10) return u"under the box"_s;
  const QImage shot =
      QGuiApplication::primaryScreen()->grabWindow(0, part.x(), part.y(), part.width(), part.height()).toImage();
  QSet<QRgb> colours;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) colours.insert(shot.pixel(x, y));
  const QImage own =
      grid->grab(QRect(grid->mapFromGlobal(part.topLeft()), part.size())).toImage().convertToFormat(shot.format());
  int same = 0;
  for (int y = 0; y < std::min(shot.height(), own.height()); ++y)
    for (int x = 0; x < std::min(shot.width(), own.width()); ++x) same += shot.pixel(x, y) == own.pixel(x, y);
  if (colours.size() > 3 && same * 10 >= shot.width() * shot.height() * 9) return QString();
  return QString::number(colours.size()) + u" colours, "_s + QString::number(same) + u" of "_s +
         QString::number(shot.width() * shot.height()) + u" pixels as drawn"_s;
}

// Answers the next message box that comes up with Enter, once it has the keyboard; one that does
// not get it within the bound of a hang is answered all the same, its text left unseen.
class BoxAnswerer : public QObject {
 public:
  BoxAnswerer() {
    clock_.start();
    connect(&probe_, &QTimer::timeout, this, [this] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible()) {
          const bool hasKeys = QApplication::activeWindow() == b;
          if (!hasKeys && clock_.elapsed() <= testwait::kBoundMs) continue;
          if (hasKeys) seen = b->text();
          AnswerBox(b, Qt::Key_Return);
          probe_.stop();
          return;
        }
    });
    probe_.start(20);
  }
  QString seen;

 private:
  QTimer probe_;
  QElapsedTimer clock_;
};

// Three windows open, the one at the bottom asks: while its box is up, the box is at the top of
// the window manager's stacking order with its window directly under it, and the others keep
// their order beneath; after the box, the window stays in front with the keyboard and the others
// stand as the trader left them.
TEST_F(Desktop, ABoxStandsOverItsOwnWindowAndTheOthersKeepTheirOrder) {
  if (!WindowManagerRuns()) GTEST_SKIP() << "stacking needs a window manager";
  Start("zuser", "zpass");
  // The research reports, a statement and a CDX window, opened from the menu in this order.
  std::vector<QWidget*> opened;
  for (const char* code : {"YJBGGL", "CJMXB", "CDXZDDS"}) {
    SCOPED_TRACE(code);
    ASSERT_TRUE(ChooseInMenu(code));
    QWidget* w = nullptr;
    ASSERT_TRUE(Until([&] {
      w = WindowManager->GetWindow(code);
      return w && w->isVisible() && QApplication::activeWindow() == w && StackPlace(w) >= 0;
    }));
    opened.push_back(w);
  }
  // Each window stands above the one opened before it, none above every window.
  ASSERT_TRUE(Until([&] { return Stacked(opened) == opened; })) << Names(Stacked(opened)).toStdString();
  for (QWidget* w : opened) EXPECT_FALSE(KeptAbove(w));
  const std::vector<QWidget*> all = TradersWindows();
  QWidget* asking = opened.front();
  const std::vector<QWidget*> othersBefore = Without(Stacked(all), asking);

  bool inPlace = false;
  QString text, seen, othersSeen;
  {
    const BoxProbe probe(
        [&](QMessageBox* box) {
          text = box->text();
          std::vector<QWidget*> withBox = all;
          withBox.push_back(box);
          const std::vector<QWidget*> stacked = Stacked(withBox);
          seen = Names(stacked);
          othersSeen = Names(Without(Without(stacked, box), asking));
          inPlace = StackPlace(box) >= 0 && stacked.back() == box && stacked[stacked.size() - 2] == asking &&
                    QApplication::activeWindow() == box;
          return inPlace;
        },
        Qt::Key_Return);
    ShowInfoOwned(asking, "保存成功!");
  }
  EXPECT_EQ(text, u"保存成功!"_s);
  EXPECT_TRUE(inPlace) << "stacking while the box was up: " << seen.toStdString();
  EXPECT_EQ(othersSeen, Names(othersBefore)) << "the other windows changed their order under the box";

  // After it: the window in front with the keyboard, the others as they stood.
  EXPECT_TRUE(Until([&] { return QApplication::activeWindow() == asking && Stacked(all).back() == asking; }))
      << Names(Stacked(all)).toStdString();
  EXPECT_EQ(Names(Without(Stacked(all), asking)), Names(othersBefore));
  QString drawn;
  EXPECT_TRUE(Until([&] { return (drawn = DrawnOnScreen(asking, QRect())).isEmpty(); })) << drawn.toStdString();
}

// A short box shows its whole caption "提示": it is wide enough for the caption beside the
// frame's buttons.
TEST_F(Desktop, AShortBoxIsWideEnoughForItsCaption) {
  Start("zuser", "zpass");
  int width = 0;
  QString caption;
  {
    const BoxProbe probe(
        [&](QMessageBox* box) {
          width = box->frameGeometry().width();
          caption = box->windowTitle();
          return box->windowHandle() && box->windowHandle()->isExposed();
        },
        Qt::Key_Return);
    ShowInfoOwned(form.get(), "审核成功");
  }
  EXPECT_EQ(caption, u"提示"_s);
  EXPECT_GE(width, MinimumBoxWidth(caption, QApplication::font()));
}

// The folder choosers, from the menu and from the tool bar, with the trader's windows up: each
// comes up in front of every window of the terminal, with the keyboard; 取消 leaves the
// settings as they were.
TEST_F(Desktop, TheFolderChoosersComeUpInFrontOfEveryWindow) {
  if (!WindowManagerRuns()) GTEST_SKIP() << "stacking needs a window manager";
  Start("zuser", "zpass");
  const struct {
    const char *what, *shot;
    std::function<void()> open;
  } cases[] = {
      {"本地数据存放路径 from the menu", "data_folder_chooser", [&] { EXPECT_TRUE(ChooseInMenu("SJCFLJ")); }},
      {"成交数据手工下载 from the tool bar", "transfer_folder_chooser",
       [&] { QTest::mouseClick(form->TeSpeedButton11, Qt::LeftButton); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<QWidget*> windows = TradersWindows();
    ASSERT_GE(windows.size(), 5u);
    bool inFront = false, up = false;
    QString order;
    QElapsedTimer clock;
    clock.start();
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
      QFileDialog* chooser = nullptr;
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) chooser = d;
      if (chooser == nullptr) return;
      up = true;
      std::vector<QWidget*> all = windows;
      all.push_back(chooser);
      const std::vector<QWidget*> stacked = Stacked(all);
      order = Names(stacked);
      inFront = StackPlace(chooser) >= 0 && stacked.back() == chooser && chooser->windowHandle()->isExposed() &&
                QApplication::activeWindow() == chooser;
      if (inFront || clock.elapsed() > testwait::kBoundMs) {
        probe.stop();
        Shoot(QString::fromLatin1(c.shot));
        QTest::keyClick(chooser->focusWidget() ? chooser->focusWidget() : static_cast<QWidget*>(chooser), Qt::Key_Escape);
      }
    });
    probe.start(20);
    c.open();
    probe.stop();
    EXPECT_TRUE(up) << "no folder chooser";
    EXPECT_TRUE(inFront) << "the chooser lies under a window: " << order.toStdString();
  }
}

// A newer version at the exchange: after "发现新客户端, 将自动下载客户端程序！" the update window
// "客户端更新程序" comes up in front of the login window with its countdown; 点击下载 downloads the
// setup program and hands it to the updater, and the terminal ends without a login.
TEST_F(Desktop, TheUpdateWindowComesUpInFrontOfTheLoginWindow) {
  if (!WindowManagerRuns()) GTEST_SKIP() << "stacking needs a window manager";
  sim->scenario().versionText = "9.9.9.9";
  auto launcher = std::make_shared<RecordingLauncher>();
  SetProgramLauncher(launcher);
  const TUpdateCountdown waits(60);  // the download waits for the button
  bool ended = false, terminalEnded = false;
  const auto previousEnd = TUpdate::EndProgram;
  const auto previousTerminalEnd = TMainForm::EndProgram;
  TUpdate::EndProgram = [&] { ended = true; };
  TMainForm::EndProgram = [&] { terminalEnded = true; };
  QString notice, countdown, order;
  bool pressed = false, inFront = false, clicked = false;
  QPointer<TLoginForm> login;
  QElapsedTimer clock;
  clock.start();
  QTimer probe;
  QObject::connect(&probe, &QTimer::timeout, [&] {
    if (!pressed && login && login->isVisible() && login->windowHandle()->isExposed() &&
        QApplication::activeWindow() == login) {
      pressed = true;
      QTimer::singleShot(0, login, [&] { QTest::mouseClick(login->btnLogin, Qt::LeftButton); });
      return;
    }
    if (QMessageBox* box = BoxUp()) {
      if (QApplication::activeWindow() == box || clock.elapsed() > testwait::kBoundMs) {
        notice = box->text();
        AnswerBox(box, Qt::Key_Return);
      }
      return;
    }
    TUpdate* update = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* u = qobject_cast<TUpdate*>(w); u && u->isVisible()) update = u;
    if (update == nullptr || clicked) return;
    std::vector<QWidget*> all = TradersWindows();
    const std::vector<QWidget*> stacked = Stacked(all);
    order = Names(stacked);
    inFront = StackPlace(update) >= 0 && stacked.back() == update && update->windowHandle()->isExposed() &&
              QApplication::activeWindow() == update && login && StackPlace(login) < StackPlace(update);
    countdown = update->lbl1->text();
    if ((inFront && !countdown.isEmpty()) || clock.elapsed() > testwait::kBoundMs) {
      clicked = true;
      Shoot(u"update_window"_s);
      QTimer::singleShot(0, update, [update] { QTest::mouseClick(update->btnUpload, Qt::LeftButton); });
    }
  });
  probe.start(20);
  const int port = sim->Port();
  TMainForm::RunLogin = [&, port](TLoginForm& f) {
    login = &f;
    Fill(f, "zuser", "zpass", port);
    f.exec();
  };
  form = std::make_unique<TMainForm>();
  QCoreApplication::processEvents();
  probe.stop();
  TUpdate::EndProgram = previousEnd;
  TMainForm::EndProgram = previousTerminalEnd;
  SetProgramLauncher(nullptr);
  EXPECT_EQ(notice, u"发现新客户端, 将自动下载客户端程序！"_s);
  EXPECT_TRUE(inFront) << "the update window lies under another window: " << order.toStdString();
  EXPECT_TRUE(countdown.endsWith(u"秒后将自动下载程序！"_s)) << countdown.toStdString();
  EXPECT_TRUE(clicked);
  EXPECT_TRUE(ended);
  EXPECT_TRUE(terminalEnded);
  EXPECT_FALSE(form->loginOk);
  ASSERT_EQ(launcher->started.size(), 1u);
  EXPECT_EQ(launcher->started[0].arguments.size(), 4u);
  const std::vector<exsim::Request> requests = sim->TradersRequests();
  EXPECT_TRUE(std::none_of(requests.begin(), requests.end(),
                           [](const exsim::Request& r) { return r.path == "zqbjsecurity/login.lg"; }));
  EXPECT_TRUE(std::any_of(requests.begin(), requests.end(), [](const exsim::Request& r) {
    return r.path.rfind("setup", 0) == 0 && r.method == "GET";
  })) << "the setup program was not fetched";
}

// 新增 in 研究报告管理 opens the upload window; after its box ("上传成功!") it closes, and the report
// window is in front again with the keyboard, not behind the main window or the board.
TEST_F(Desktop, AWindowClosedAfterABoxGivesTheFrontBackToTheOneItCameFrom) {
  if (!WindowManagerRuns()) GTEST_SKIP() << "stacking needs a window manager";
  Start("zuser", "zpass");
  form->DispatchFunctionCode("YJBGGL");
  QWidget* reports = nullptr;
  ASSERT_TRUE(Until([&] {
    reports = WindowManager->GetWindow("YJBGGL");
    return reports && reports->isVisible() && QApplication::activeWindow() == reports;
  }));
  auto* add = reports->findChild<QPushButton*>(u"btn_New"_s);
  ASSERT_NE(add, nullptr);
  QTest::mouseClick(add, Qt::LeftButton);
  QWidget* upload = nullptr;
  ASSERT_TRUE(Until([&] {
    upload = WindowManager->GetWindow("XXSZ1");
    return upload && upload->isVisible() && QApplication::activeWindow() == upload;
  }));
  {
    BoxAnswerer answer;
    ShowInfoOwned(upload, "上传成功!");
  }
  upload->close();
  const std::vector<QWidget*> others = Without(Without(TradersWindows(), reports), upload);
  EXPECT_TRUE(Until([&] {
    const int place = StackPlace(reports);
    return QApplication::activeWindow() == reports &&
           std::all_of(others.begin(), others.end(), [&](QWidget* r) { return StackPlace(r) < place; });
  })) << "the report window lies behind another window: " << Names(Stacked(TradersWindows())).toStdString();
}

// The reminder of the repos due today comes up at login while the quote board and the own deals
// are up: both are painted beneath it, their rows on the screen.
// The window manager raises the main window with the box, and on a loaded machine gives the box
// the keyboard late or never: the board and the own deals, which the main window owns, stand
// above it all the same.
TEST_F(Desktop, TheBoardIsPaintedWhileTheLoginReminderIsUp) {
  OwnRepoDueToday("zuser");
  TMainForm::RemindDueRepos = true;
  struct Seen {
    bool painted = false;
    QString why;
  } board, deals;
  QString reminder;
  bool answered = false;
  QTimer probe;
  QElapsedTimer clock;
  clock.start();
  QObject::connect(&probe, &QTimer::timeout, [&] {
    QMessageBox* box = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible()) box = b;
    if (box == nullptr || !form) return;
    // the reminders that follow the first (the due tri-party repos) are answered as they come
    if (answered) {
      AnswerBox(box, Qt::Key_Return);
      return;
    }
    // up: on the screen, not only shown by the program while the window manager maps it; one
    // never mapped is answered after the bound of a hang, unseen
    if (!box->windowHandle() || !box->windowHandle()->isExposed()) {
      if (clock.elapsed() > testwait::kBoundMs) {
        answered = true;
        AnswerBox(box, Qt::Key_Return);
      }
      return;
    }
    if (reminder.isEmpty()) Shoot(u"login_reminder_up"_s);
    reminder = box->text();
    auto look = [&](const char* name, Seen& seen) {
      seen.why = DrawnOnScreen(form->ResidentWindow(name), box->frameGeometry());
      seen.painted = seen.why.isEmpty();
    };
    look("TfrmQuoteSpace", board);
    look("TSelfTradeForm", deals);
    if ((board.painted && deals.painted) || clock.elapsed() > testwait::kBoundMs) {
      answered = true;
      AnswerBox(box, Qt::Key_Return);
    }
  });
  probe.start(50);
  Start("zuser", "zpass");
  EXPECT_TRUE(Until([&] { return answered && form->LoginRemindersDone(); })) << "no reminder";
  probe.stop();
  Shoot(u"login_reminder"_s);
  EXPECT_EQ(reminder, u"您有未结算协议回购数据当日到期, 请及时处理！"_s);
  EXPECT_TRUE(board.painted) << board.why.toStdString();
  EXPECT_TRUE(deals.painted) << deals.why.toStdString();
}

}  // namespace

namespace {

// quser's inbox of bond-market-connect declarations, fed by zuser's declarations to him.
class ConnectInbox : public Desktop {
 protected:
  void SetUp() override {
    Desktop::SetUp();
    if (!WindowManagerRuns()) GTEST_SKIP() << "stacking needs a window manager";
    Start("quser", "qpass");
    inbox = qobject_cast<TInboxForm*>(form->ResidentWindow("TTradeConfirmManage_OTOForm"));
    ASSERT_NE(inbox, nullptr);
    board = form->ResidentWindow("TfrmQuoteSpace");
    ASSERT_NE(board, nullptr);
  }
  int Rows() const { return inbox->Grid->IsEmpty() ? 0 : inbox->Grid->RowCount() - inbox->Grid->FirstDataRow; }
  // zuser declares a trade to quser; it arrives with the lamp.
  void Declare(int rowsAfter) {
    ASSERT_EQ(PostAs(*sim, sim->OpenSession("zuser"), "1128", "019001~B~1~T10201~11001~A101000001~100.5~100~~2~"), "");
    ASSERT_TRUE(Until([&] { return Rows() == rowsAfter && form->LampFlag("OTOpic"); }));
  }
  void OpenByLamp() {
    QTest::mouseClick(form->Lamp("OTOpic"), Qt::LeftButton);
  }
  bool InFront(QWidget* w, QWidget* behind) {
    return QApplication::activeWindow() == w && StackPlace(w) > StackPlace(behind) && StackPlace(behind) >= 0;
  }
  TInboxForm* inbox = nullptr;
  QWidget* board = nullptr;
};

// The inbox open behind the board: its lamp brings it in front, with the keyboard.
TEST_F(ConnectInbox, ItsLampBringsTheOpenInboxInFront) {
  Declare(1);
  OpenByLamp();
  ASSERT_TRUE(Until([&] { return InFront(inbox, board); })) << Names(Stacked(TradersWindows())).toStdString();
  WorkOn(board);
  ASSERT_TRUE(Until([&] { return StackPlace(board) > StackPlace(inbox); }));
  Declare(2);
  OpenByLamp();
  EXPECT_TRUE(Until([&] { return InFront(inbox, board); })) << Names(Stacked(TradersWindows())).toStdString();
  EXPECT_FALSE(form->LampFlag("OTOpic"));
}

// The confirmation opened from the inbox stays above the main window once the inbox is closed
// and the trader goes on in the main window.
TEST_F(ConnectInbox, TheConfirmationStandsAboveTheMainWindowOnceTheInboxIsClosed) {
  Declare(1);
  OpenByLamp();
  ASSERT_TRUE(Until([&] { return inbox->isVisible(); }));
  gridinput::ClickRow(inbox->Grid, 1);
  ASSERT_TRUE(traderinput::Click(inbox->Button("TeThemeButton1")));
  QWidget* confirm = nullptr;
  ASSERT_TRUE(Until([&] {
    confirm = WindowManager->GetWindow("TradeDeclearConfirm_OTO");
    return confirm && confirm->isVisible() && StackPlace(confirm) >= 0;
  }));
  // The inbox closed with Esc, then the trader goes on in the main window: the confirmation is
  // one the window manager keeps above the whole desk (not above the closed inbox), and stands
  // there.
  QTest::keyClick(inbox, Qt::Key_Escape);
  ASSERT_TRUE(Until([&] { return !inbox->isVisible(); }));
  form->raise();
  EXPECT_TRUE(Until([&] { return TransientFor(confirm) == RootX(); })) << "kept above one window, not the desk";
  EXPECT_TRUE(Until([&] { return StackPlace(confirm) > StackPlace(form.get()); })) << Names(Stacked(TradersWindows())).toStdString();
  EXPECT_TRUE(confirm->isVisible());
}

}  // namespace

namespace {

// 窗口(W) pressed with the mouse: its menu drops down, on the screen, listing the open windows;
// with none open, nothing drops down (the bar handles the press before it returns).
::testing::AssertionResult WindowMenuDrops(TMainForm& form, const QStringList& captions) {
  QMenuBar* bar = form.menuBar();
  QMenu* menu = traderinput::MenuOf(bar, u"窗口"_s);
  if (menu == nullptr) return ::testing::AssertionFailure() << "no 窗口(W) menu";
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
  if (captions.isEmpty()) {
    const bool popped = menu->isVisible() || QApplication::activePopupWidget() != nullptr;
    if (QWidget* popup = QApplication::activePopupWidget()) QTest::keyClick(popup, Qt::Key_Escape);
    if (popped) return ::testing::AssertionFailure() << "a pop-up dropped down with no window open";
    return ::testing::AssertionSuccess();
  }
  const bool dropped = testwait::Until([&] { return menu->isVisible() && MappedOnScreen(menu); });
  QStringList listed;
  for (QAction* a : menu->actions())
    if (a->isVisible() && !a->isSeparator()) listed << a->text();
  const bool visible = menu->isVisible();
  if (QWidget* popup = QApplication::activePopupWidget()) QTest::keyClick(popup, Qt::Key_Escape);
  testwait::Until([&] { return !menu->isVisible(); });
  if (!dropped)
    return ::testing::AssertionFailure() << "the menu did not drop down (" << (visible ? "shown by Qt" : "not shown")
                                         << ", " << listed.size() << " entries)";
  if (listed != captions)
    return ::testing::AssertionFailure() << "lists " << listed.join(u", "_s).toStdString() << " for "
                                         << captions.join(u", "_s).toStdString();
  return ::testing::AssertionSuccess();
}

// 窗口(W), pressed before any window is open, drops down nothing; pressed again with one to eleven
// windows open, and as they close, it drops down each time on the screen with their captions, in
// the order they were opened; once all are closed it drops down nothing again, and drops down
// with the next. (Pressed while empty, its pop-up was a window of no size, which the X display
// cannot map: Qt then kept it from the screen at every later press, whatever its entries.)
TEST_F(Desktop, TheWindowMenuDropsDownWhateverWindowsAreOpen) {
  if (!WindowManagerRuns()) GTEST_SKIP() << "the trader's desktop needs a window manager";
  Start("zuser", "zpass");
  QStringList open;
  EXPECT_TRUE(WindowMenuDrops(*form, open)) << "with no window open";
  std::vector<QPointer<QWidget>> windows;
  auto openFromMenu = [&](const char* code) {
    const std::vector<QWidget*> before = TradersWindows();
    EXPECT_TRUE(ChooseInMenu(code));
    QWidget* w = nullptr;
    EXPECT_TRUE(Until([&] {
      for (QWidget* t : TradersWindows())
        if (std::find(before.begin(), before.end(), t) == before.end()) w = t;
      return w != nullptr;
    }));
    if (w == nullptr) return;
    windows.emplace_back(w);
    open << w->windowTitle();
  };
  auto closeWindow = [&](const QPointer<QWidget>& w) {
    open.removeOne(w->windowTitle());
    w->close();
    // its entry goes as the window is freed
    EXPECT_TRUE(Until([&] { return !w; })) << "the window was not freed";
  };
  for (const char* code : {"BJ", "BJCWCJ", "ZXYH", "CJMXB", "QDBJCX", "CJMXCX", "DDBJCX", "QDBJMXB", "ZQCX", "DDBJMXB", "YJBGGL"}) {
    SCOPED_TRACE(code);
    openFromMenu(code);
    EXPECT_TRUE(WindowMenuDrops(*form, open));
  }
  for (size_t i : {2u, 0u, 4u}) {
    SCOPED_TRACE(windows[i]->windowTitle().toStdString());
    closeWindow(windows[i]);
    EXPECT_TRUE(WindowMenuDrops(*form, open));
  }
  for (const QPointer<QWidget>& w : windows)
    if (w) closeWindow(w);
  EXPECT_TRUE(WindowMenuDrops(*form, open)) << "with every window closed";
  openFromMenu("ZQCX");
  EXPECT_TRUE(WindowMenuDrops(*form, open)) << "with one window open again";
}

}  // namespace

namespace {

// The names of the shown windows in the order they stand, for the failures.
QString Stacking() {
  std::vector<QWidget*> all;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && StackPlace(w) >= 0) all.push_back(w);
  return Names(Stacked(all));
}

// Sends the window manager's close of a frame (WM_DELETE_WINDOW), as its close button or Alt+F4
// sends it, to w.
void CloseFromTheFrame(QWidget* w) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  ASSERT_NE(x11, nullptr);
  xcb_connection_t* c = x11->connection();
  auto atom = [c](const char* name) {
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> r(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(strlen(name)), name), nullptr), &free);
    return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
  };
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = static_cast<xcb_window_t>(w->winId());
  event.type = atom("WM_PROTOCOLS");
  event.data.data32[0] = atom("WM_DELETE_WINDOW");
  event.data.data32[1] = XCB_CURRENT_TIME;
  xcb_send_event(c, 0, event.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
  xcb_flush(c);
}

// Whether the program asks the window manager for a close button on w's frame: the functions of
// its Motif hints hold the close (or all, or the hints name no functions).
bool AsksForACloseButton(QWidget* w) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr) return true;
  xcb_connection_t* c = x11->connection();
  const char name[] = "_MOTIF_WM_HINTS";
  std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> atom(
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr), &free);
  if (!atom) return true;
  std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> p(
      xcb_get_property_reply(c, xcb_get_property(c, 0, static_cast<xcb_window_t>(w->winId()), atom->atom, atom->atom, 0, 5),
                             nullptr),
      &free);
  if (!p || xcb_get_property_value_length(p.get()) < 8) return true;
  const auto* hints = static_cast<const uint32_t*>(xcb_get_property_value(p.get()));
  const uint32_t kFunctions = 1, kAll = 1, kClose = 0x20;
  return !(hints[0] & kFunctions) || (hints[1] & (kAll | kClose));
}

// What the trader opens stays above the main window and the resident windows whatever he does
// next: he closes the window a room was opened from, chooses every skin, asks for the default
// layout, brings the board forward, minimises a window and takes it back from 窗口(W), and
// closes the window he opened another one from.
TEST_F(Desktop, TheWindowsTheTraderOpensStayAboveTheDeskWhateverHeDoes) {
  if (!WindowManagerRuns()) GTEST_SKIP() << "stacking needs a window manager";
  ScopedMessageRecorder boxes;  // the talk's and the room's notices are not the point here
  Start("zuser", "zpass");
  std::vector<QPointer<QWidget>> opened;
  auto check = [&](const char* after) {
    EXPECT_TRUE(Until([&] { return bool(AboveTheDesk(*form, opened)); }))
        << "after " << after << ": " << AboveTheDesk(*form, opened).message() << "\n" << Stacking().toStdString();
  };
  auto newWindow = [&](const std::vector<QWidget*>& before) {
    QWidget* w = nullptr;
    Until([&] {
      for (QWidget* t : TradersWindows())
        if (std::find(before.begin(), before.end(), t) == before.end() && StackPlace(t) >= 0) w = t;
      return w != nullptr;
    });
    return w;
  };
  for (const char* code : {"YJBGGL", "CJMXB"}) {
    const std::vector<QWidget*> before = TradersWindows();
    ASSERT_TRUE(traderinput::Choose(form->GetMenuByKey(code)));
    QWidget* w = newWindow(before);
    ASSERT_NE(w, nullptr) << code;
    opened.emplace_back(w);
  }
  check("opening two windows from the menu");

  // A chat room entered from the room list, whose window then closes.
  auto* area = qobject_cast<TChatArea*>(form->ResidentWindow("TChatArea"));
  ASSERT_NE(area, nullptr);
  QTest::mouseClick(form->TeSpeedButton8, Qt::LeftButton);
  ASSERT_TRUE(Until([&] { return area->isVisible() && area->lv_room->topLevelItemCount() > 0; }));
  QTreeWidgetItem* open = nullptr;
  for (int i = 0; i < area->lv_room->topLevelItemCount() && open == nullptr; ++i) {
    QTreeWidgetItem* item = area->lv_room->topLevelItem(i);
    if (item->text(kRoomConsent) == u"否"_s && item->text(kRoomCount) != item->text(kRoomMax)) open = item;
  }
  ASSERT_NE(open, nullptr) << "no room to enter without consent";
  traderinput::DoubleClickItem(area->lv_room, open);
  QWidget* room = nullptr;
  ASSERT_TRUE(Until([&] { return (room = WindowManager->GetWindow("CHAT_Form")) && room->isVisible(); }))
      << (boxes->Boxes().empty() ? AnsiString("no box") : boxes->Boxes().back().text) << " room " << ToGbk(open->text(0));
  opened.emplace_back(room);
  ASSERT_TRUE(traderinput::Click(area->TeButton1));  // 关闭
  ASSERT_TRUE(Until([&] { return !area->isVisible(); }));
  check("closing the room list");
  ASSERT_TRUE(traderinput::Choose(form->GetMenuByKey("ZQCX")));
  check("opening another window");

  // A talk with a quote's trader, from the board.
  auto* board = qobject_cast<TfrmQuoteSpace*>(form->ResidentWindow("TfrmQuoteSpace"));
  ASSERT_NE(board, nullptr);
  TXMLGrid* quotes = board->BOQGrid;
  // muser's two-way quote of 019101, from his terminal's session.
  OtherTrader quoter(*sim, "muser");
  ASSERT_EQ(quoter.Post("1000", "019101~3000~99.321~101.987~3000~~~~~12001~~~B102000001~N~~N~~~~~1~~N~ALL~1"), "");
  int row = -1;
  ASSERT_TRUE(Until([&] { return (row = gridinput::RowOfField(quotes, "BOQ_BUY_PRICE", "99.321")) > 0; }))
      << "no quote on the board";
  {
    const std::vector<QWidget*> before = TradersWindows();
    gridinput::ClickRow(quotes, row);
    gridinput::ContextMenuAt(quotes, 3, row);
    ASSERT_TRUE(traderinput::ChooseInPopup(u"洽谈"_s));
    QWidget* talk = newWindow(before);
    ASSERT_NE(talk, nullptr) << "no talk";
    opened.emplace_back(talk);
  }
  check("opening a talk from the board");

  for (int i = 0; i < form->bsSkinSelect->count(); ++i) {
    SCOPED_TRACE(form->bsSkinSelect->itemText(i).toStdString());
    const int skin = (form->bsSkinSelect->currentIndex() + 1) % form->bsSkinSelect->count();
    ASSERT_TRUE(traderinput::ChooseRowInBox(form->bsSkinSelect, skin));
    check("choosing a skin");
  }
  ASSERT_TRUE(traderinput::Click(form->bsSkinSpeedButton1));  // 默认布局
  check("the default layout");
  // Two resident windows closed, then shown again by the default layout: behind the trader's.
  for (const char* name : {"TTradeForm", "TFormSelfBoq"}) {
    QWidget* r = form->ResidentWindow(name);
    ASSERT_NE(r, nullptr) << name;
    r->close();
    ASSERT_TRUE(Until([&] { return !r->isVisible(); })) << name;
  }
  ASSERT_TRUE(traderinput::Click(form->bsSkinSpeedButton1));
  ASSERT_TRUE(Until([&] { return form->ResidentWindow("TTradeForm")->isVisible() && form->ResidentWindow("TFormSelfBoq")->isVisible(); }));
  check("the default layout showing closed resident windows again");

  WorkOn(board);
  check("bringing the board forward");

  // Minimised, a window goes alone; it comes back from 窗口(W).
  QPointer<QWidget> minimised = opened[1];
  minimised->showMinimized();
  ASSERT_TRUE(Until([&] { return minimised->isMinimized() && !MappedOnScreen(minimised); }));
  EXPECT_FALSE(form->isMinimized());
  EXPECT_TRUE(MappedOnScreen(form.get()));
  for (QWidget* r : ShownResidents(*form)) EXPECT_TRUE(MappedOnScreen(r)) << r->windowTitle().toStdString();
  for (const QPointer<QWidget>& w : opened)
    if (w != minimised) EXPECT_TRUE(MappedOnScreen(w) && !w->isMinimized()) << w->windowTitle().toStdString();
  check("minimising a window");
  ASSERT_TRUE(traderinput::DropDown(form->menuBar(), traderinput::MenuOf(form->menuBar(), u"窗口"_s)));
  ASSERT_TRUE(traderinput::ChooseInPopup(minimised->windowTitle()));
  // Back on the screen, in front with the keyboard.
  EXPECT_TRUE(Until([&] {
    return !minimised->isMinimized() && MappedOnScreen(minimised) && QApplication::activeWindow() == minimised;
  }));
  check("taking a window back from 窗口(W)");

  // The main window minimised takes the whole desk along, and brings it back as it stood: the
  // window minimised alone before stays minimised.
  minimised->showMinimized();
  ASSERT_TRUE(Until([&] { return minimised->isMinimized() && !MappedOnScreen(minimised); }));
  form->showMinimized();
  EXPECT_TRUE(Until([&] {
    return !MappedOnScreen(form.get()) && std::none_of(opened.begin(), opened.end(), [](const QPointer<QWidget>& w) {
             return w && MappedOnScreen(w);
           });
  })) << "a window stayed on the screen with the terminal minimised: " << [&] {
    QStringList still;
    for (const QPointer<QWidget>& w : opened)
      if (w && MappedOnScreen(w))
        still << w->windowTitle() + (w->isMinimized() ? u" (minimised)"_s : u""_s) + u" owner "_s +
                     (OwnerWindow(w) ? OwnerWindow(w)->windowTitle() : u"none"_s) +
                     (TransientFor(w) == RootX() ? u" desk"_s : u" not desk"_s);
    return still.join(u", "_s).toStdString() + (MappedOnScreen(form.get()) ? " and the main window" : "");
  }();
  form->showNormal();
  form->activateWindow();
  EXPECT_TRUE(Until([&] {
    return MappedOnScreen(form.get()) && std::all_of(opened.begin(), opened.end(), [&](const QPointer<QWidget>& w) {
             return !w || w == minimised || !w->isVisible() || (MappedOnScreen(w) && !w->isMinimized());
           });
  })) << "a window did not come back with the terminal";
  // (The window manager maps every window above the desk with the main window; the terminal
  // minimises that one again as it shows.)
  EXPECT_TRUE(minimised->isMinimized());
  EXPECT_TRUE(Until([&] { return !MappedOnScreen(minimised); })) << "the window minimised alone came back with the terminal";
  check("minimising and restoring the main window");
  ASSERT_TRUE(traderinput::DropDown(form->menuBar(), traderinput::MenuOf(form->menuBar(), u"窗口"_s)));
  ASSERT_TRUE(traderinput::ChooseInPopup(minimised->windowTitle()));
  EXPECT_TRUE(Until([&] {
    return !minimised->isMinimized() && MappedOnScreen(minimised) && QApplication::activeWindow() == minimised;
  }));
  check("taking the window minimised alone back after the terminal was restored");

  // The upload window opened from the reports, which then close.
  QPointer<QWidget> reports = opened[0];
  auto* add = reports->findChild<QPushButton*>(u"btn_New"_s);
  ASSERT_NE(add, nullptr);
  {
    const std::vector<QWidget*> before = TradersWindows();
    ASSERT_TRUE(traderinput::Click(add));
    QWidget* upload = newWindow(before);
    ASSERT_NE(upload, nullptr);
    opened.emplace_back(upload);
  }
  reports->close();
  ASSERT_TRUE(Until([&] { return !reports; }));
  form->raise();
  form->activateWindow();
  check("closing the window another was opened from");
  EXPECT_TRUE(opened.back() && opened.back()->isVisible());
}

// A window owned by a trader's window, when the trader closes that window, stays on the screen
// as it stood: never hidden and mapped again, it belongs to the desk now, and the window manager
// is told at once to keep it above the desk rather than above the window gone.
TEST_F(Desktop, AWindowOfAWindowClosedStaysAboveTheDesk) {
  if (!WindowManagerRuns()) GTEST_SKIP() << "stacking needs a window manager";
  Start("zuser", "zpass");
  ASSERT_TRUE(traderinput::Choose(form->GetMenuByKey("ZQCX")));
  QPointer<QWidget> from;
  ASSERT_TRUE(Until([&] { return (from = WindowManager->GetWindow("ZQCX")) && from->isVisible() && StackPlace(from) >= 0; }));
  QPointer<TbaseForm> owned = new TbaseForm(from);
  owned->setWindowTitle(u"owned"_s);
  owned->show();
  ASSERT_TRUE(Until([&] {
    return MappedOnScreen(owned) && TransientFor(owned) == static_cast<xcb_window_t>(from->winId());
  }));
  HideCounter hides;
  hides.Watch(owned);
  from->close();
  ASSERT_TRUE(Until([&] { return !from; }));
  ASSERT_TRUE(owned);
  EXPECT_EQ(OwnerWindow(owned), form.get());
  EXPECT_TRUE(Until([&] { return TransientFor(owned) == RootX(); }));
  EXPECT_TRUE(MappedOnScreen(owned));
  EXPECT_EQ(hides.Hides(owned), 0);
  form->raise();
  form->activateWindow();
  EXPECT_TRUE(Until([&] { return bool(AboveTheDesk(*form, {owned.data()})); })) << Stacking().toStdString();
  delete owned.data();
}

// The board's frame has no close button and closes nothing: the close its window manager's frame
// sends leaves the board shown, while the same close closes a business window.
TEST_F(Desktop, TheBoardIsNotClosedFromItsFrame) {
  if (!WindowManagerRuns()) GTEST_SKIP() << "the frame is the window manager's";
  Start("zuser", "zpass");
  QWidget* board = form->ResidentWindow("TfrmQuoteSpace");
  ASSERT_NE(board, nullptr);
  ASSERT_TRUE(Until([&] { return board->isVisible() && Framed(board); }));
  ASSERT_TRUE(traderinput::Choose(form->GetMenuByKey("ZQCX")));
  QPointer<QWidget> other;
  ASSERT_TRUE(Until([&] { return (other = WindowManager->GetWindow("ZQCX")) && other->isVisible() && Framed(other); }));
  // Its frame has no close button (where the window manager follows the program's hints: openbox
  // draws one on every frame), a business window's has.
  EXPECT_TRUE(AsksForACloseButton(other));
  EXPECT_FALSE(AsksForACloseButton(board));
  CloseFromTheFrame(board);
  CloseFromTheFrame(other);
  // The window system hands the two closes over in the order they were sent.
  ASSERT_TRUE(Until([&] { return !other || !other->isVisible(); }));
  EXPECT_TRUE(board->isVisible());
  EXPECT_TRUE(MappedOnScreen(board));
}

}  // namespace

namespace {

TFormWait* WaitUp() { return Up<TFormWait>(); }

// Looks at each wait window while it stands: the window it belongs to, and whether it stands at
// the top of the window manager's stacking order with that window directly beneath it and the
// other windows in the order they had.
class WaitProbe {
 public:
  WaitProbe(QWidget* waiting, std::vector<QWidget*> windows) {
    const std::vector<QWidget*> othersBefore = Without(Stacked(windows), waiting);
    QObject::connect(&timer_, &QTimer::timeout, [=, this] {
      TFormWait* wait = WaitUp();
      if (wait == nullptr || StackPlace(wait) < 0) return;
      seen = true;
      owner = wait->parentWidget() ? wait->parentWidget()->window() : nullptr;
      std::vector<QWidget*> withWait = windows;
      withWait.push_back(wait);
      const std::vector<QWidget*> stacked = Stacked(withWait);
      over = stacked.back() == wait && stacked[stacked.size() - 2] == waiting;
      othersKept = Without(Without(stacked, wait), waiting) == othersBefore;
      if (!over || !othersKept) stacking = Names(stacked);
    });
    timer_.start(5);
  }
  bool seen = false, over = true, othersKept = true;
  QPointer<QWidget> owner;
  QString stacking;

 private:
  QTimer timer_;
};

// The button of a window whose caption begins with 查询.
QAbstractButton* QueryButton(QWidget* w) {
  for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
    if (b->isVisible() && b->isEnabled() && b->text().remove(u'&').remove(u' ').startsWith(u"查询"_s)) return b;
  return nullptr;
}

class DeskOrder : public Desktop {
 protected:
  // The windows the trader opened since the login, and the residents he brought up since: the
  // main window and the resident windows standing at the login lie beneath them, and the window
  // manager restacks those among themselves as it stacks the program's group (not compared).
  std::vector<QWidget*> Opened() {
    std::vector<QWidget*> out = TradersWindows();
    std::erase_if(out, [&](QWidget* w) { return std::find(atLogin_.begin(), atLogin_.end(), w) != atLogin_.end(); });
    return out;
  }
  // Opens a window from the menu bar with the mouse: it comes up in front, on top of every
  // window of the terminal, with the keyboard, and the windows opened before keep their order.
  QWidget* OpenOnTop(const char* code) {
    if (atLogin_.empty())
      for (QWidget* w : TradersWindows()) atLogin_.emplace_back(w);
    const std::vector<QWidget*> before = Stacked(TradersWindows());
    const std::vector<QWidget*> openedBefore = Stacked(Opened());
    EXPECT_TRUE(ChooseOnTheBar(*form, code));
    QWidget* w = nullptr;
    const bool up = Until([&] {
      for (QWidget* t : TradersWindows())
        if (std::find(before.begin(), before.end(), t) == before.end() && StackPlace(t) >= 0) w = t;
      return w && WaitUp() == nullptr && QApplication::activeWindow() == w && Stacked(TradersWindows()).back() == w;
    });
    EXPECT_TRUE(up) << code << ": " << Names(Stacked(TradersWindows())).toStdString();
    if (w) EXPECT_EQ(Names(Without(Stacked(Opened()), w)), Names(openedBefore)) << code;
    return up ? w : nullptr;
  }

 private:
  std::vector<QPointer<QWidget>> atLogin_;
};

// Five query windows opened from the menu one after another: each comes on top and the others
// keep their places. Then the lowest, again and again, is brought forward and queried: it comes
// on top, its wait stands over it (its own) while the others keep their order, and after the
// reply it is still on top with the keyboard and the others stand as they stood.
TEST_F(DeskOrder, TheWindowWorkedInStaysOnTopAndTheOthersKeepTheirPlaces) {
  if (!WindowManagerRuns()) GTEST_SKIP() << "stacking needs a window manager";
  Start("zuser", "zpass");
  std::vector<QWidget*> opened;
  for (const char* code : {"QDBJCX", "CJMXCX", "DDBJCX", "ZQCX", "YJBGGL"}) {
    SCOPED_TRACE(code);
    QWidget* w = OpenOnTop(code);
    ASSERT_NE(w, nullptr);
    opened.push_back(w);
  }
  const std::vector<QWidget*> all = TradersWindows();
  for (int round = 0; round < static_cast<int>(opened.size()); ++round) {
    QWidget* lowest = nullptr;
    for (QWidget* w : Stacked(all))
      if (std::find(opened.begin(), opened.end(), w) != opened.end()) {
        lowest = w;
        break;
      }
    ASSERT_NE(lowest, nullptr);
    SCOPED_TRACE(lowest->windowTitle().toStdString());
    const std::vector<QWidget*> others = Without(Stacked(opened), lowest);
    WorkOn(lowest);
    EXPECT_TRUE(Until([&] { return Stacked(all).back() == lowest; })) << Names(Stacked(all)).toStdString();
    EXPECT_EQ(Names(Without(Stacked(opened), lowest)), Names(others));

    QAbstractButton* query = QueryButton(lowest);
    ASSERT_NE(query, nullptr);
    const size_t asked = sim->TradersRequests().size();
    const WaitProbe probe(lowest, opened);
    QTest::mouseClick(query, Qt::LeftButton);
    EXPECT_TRUE(Until([&] {
      return sim->TradersRequests().size() > asked && WaitUp() == nullptr && QApplication::activeWindow() == lowest &&
             Stacked(all).back() == lowest;
    })) << "after its query: " << Names(Stacked(all)).toStdString();
    EXPECT_EQ(Names(Without(Stacked(opened), lowest)), Names(others)) << "the others moved under the query";
    if (probe.seen) {
      EXPECT_EQ(probe.owner, lowest) << "the wait belongs to another window";
      EXPECT_TRUE(probe.over) << "the wait did not stand over its window: " << probe.stacking.toStdString();
      EXPECT_TRUE(probe.othersKept) << "the others moved under the wait: " << probe.stacking.toStdString();
    }
  }
}

// The bulletins (公告信息 from the menu) and the chat area (its tool button), opened while the
// trader's windows are up: each comes on top, the others where they stood; brought forward, the
// board stays beneath both.
TEST_F(DeskOrder, TheBulletinsAndTheChatAreaComeOnTopOfTheOpenWindows) {
  if (!WindowManagerRuns()) GTEST_SKIP() << "stacking needs a window manager";
  Start("zuser", "zpass");
  std::vector<QPointer<QWidget>> up;
  for (const char* code : {"QDBJCX", "ZQCX", "CJMXB"}) {
    QWidget* w = OpenOnTop(code);
    ASSERT_NE(w, nullptr) << code;
    up.emplace_back(w);
  }
  QWidget* bulletins = OpenOnTop("GGXX");
  ASSERT_NE(bulletins, nullptr);
  EXPECT_EQ(bulletins, form->ResidentWindow("TBulletinForm"));
  up.emplace_back(bulletins);

  QWidget* area = form->ResidentWindow("TChatArea");
  ASSERT_NE(area, nullptr);
  const std::vector<QWidget*> before = Stacked(Opened());
  QTest::mouseClick(form->TeSpeedButton8, Qt::LeftButton);
  std::vector<QWidget*> withArea = before;
  withArea.push_back(area);
  EXPECT_TRUE(Until([&] {
    return area->isVisible() && QApplication::activeWindow() == area && Stacked(withArea).back() == area;
  })) << Names(Stacked(withArea)).toStdString();
  EXPECT_EQ(Names(Without(Stacked(withArea), area)), Names(before));
  up.emplace_back(area);

  auto* board = form->ResidentWindow("TfrmQuoteSpace");
  ASSERT_NE(board, nullptr);
  const std::vector<QWidget*> order = Stacked(Opened());
  WorkOn(board);
  EXPECT_TRUE(Until([&] { return bool(AboveTheDesk(*form, up)); })) << AboveTheDesk(*form, up).message();
  EXPECT_EQ(Names(Stacked(Opened())), Names(order));
}

// 打印预览 of a statement: the preview comes up on top with the keyboard, and stays above the
// statement when the trader brings the statement forward.
TEST_F(DeskOrder, APrintPreviewStandsAboveItsStatement) {
  if (!WindowManagerRuns()) GTEST_SKIP() << "stacking needs a window manager";
  Start("zuser", "zpass");
  OpenOnTop("ZQCX");
  QWidget* statement = OpenOnTop("CJMXB");
  ASSERT_NE(statement, nullptr);
  auto* preview = statement->findChild<QAbstractButton*>(u"btnPrintPreview"_s);
  ASSERT_NE(preview, nullptr);
  const std::vector<QWidget*> before = Stacked(Opened());
  QTest::mouseClick(preview, Qt::LeftButton);
  QPointer<QPrintPreviewDialog> dialog;
  ASSERT_TRUE(Until([&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<QPrintPreviewDialog*>(w); d && d->isVisible() && StackPlace(d) >= 0) dialog = d;
    return dialog && QApplication::activeWindow() == dialog;
  }));
  std::vector<QWidget*> all = before;
  all.push_back(dialog);
  EXPECT_TRUE(Until([&] { return Stacked(all).back() == dialog; })) << Names(Stacked(all)).toStdString();
  EXPECT_EQ(Names(Without(Stacked(all), dialog)), Names(before));
  EXPECT_EQ(OwnerWindow(dialog), statement);

  WorkOn(statement);
  EXPECT_TRUE(Until([&] {
    const std::vector<QWidget*> stacked = Stacked(all);
    return stacked.back() == dialog && stacked[stacked.size() - 2] == statement;
  })) << Names(Stacked(all)).toStdString();
  QTest::keyClick(dialog, Qt::Key_Escape);
  EXPECT_TRUE(Until([&] { return !dialog || !dialog->isVisible(); }));
}

// Five windows open: what the trader does with the desk as a whole leaves them where they stood,
// above the main window and the resident windows.
class DeskStepOrder : public DeskOrder {
 protected:
  void OpenFive() {
    for (const char* code : {"QDBJCX", "CJMXCX", "DDBJCX", "ZQCX", "YJBGGL"}) {
      QWidget* w = OpenOnTop(code);
      ASSERT_NE(w, nullptr) << code;
      opened_.emplace_back(w);
    }
  }
  // After the step the windows opened stand in the order they stood, above the desk.
  void KeptTheirPlaces(const std::vector<QWidget*>& before, const char* step) {
    EXPECT_TRUE(Until([&] { return Stacked(Opened()) == before && bool(AboveTheDesk(*form, opened_)); }))
        << step << ": " << Names(before).toStdString() << " became " << Names(Stacked(Opened())).toStdString() << "; "
        << AboveTheDesk(*form, opened_).message() << "\n" << Stacking().toStdString();
  }
  std::vector<QPointer<QWidget>> opened_;
};

// The board and the market window clicked (brought forward, then a click in their grids): each
// has the keyboard, beneath the five, which keep their order.
TEST_F(DeskStepOrder, AClickInAResidentWindowMovesNoneOfTheTradersWindows) {
  if (!WindowManagerRuns()) GTEST_SKIP() << "stacking needs a window manager";
  Start("zuser", "zpass");
  ASSERT_NO_FATAL_FAILURE(OpenFive());
  for (const char* name : {"TfrmQuoteSpace", "TTradeForm", "TfrmQuoteSpace"}) {
    SCOPED_TRACE(name);
    QWidget* resident = form->ResidentWindow(name);
    ASSERT_NE(resident, nullptr);
    ASSERT_TRUE(resident->isVisible());
    const std::vector<QWidget*> before = Stacked(Opened());
    WorkOn(resident);
    const QList<TXMLGrid*> grids = resident->findChildren<TXMLGrid*>();
    auto grid = std::find_if(grids.begin(), grids.end(), [](TXMLGrid* g) { return g->isVisible(); });
    ASSERT_NE(grid, grids.end());
    QTest::mouseClick((*grid)->InnerGrid->viewport(), Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_TRUE(Until([&] { return QApplication::activeWindow() == resident; }));
    KeptTheirPlaces(before, name);
  }
}

// Each skin chosen in turn, then 默认布局: the five stand as they stood.
TEST_F(DeskStepOrder, ASkinOrTheDefaultLayoutMovesNoneOfTheTradersWindows) {
  if (!WindowManagerRuns()) GTEST_SKIP() << "stacking needs a window manager";
  Start("zuser", "zpass");
  ASSERT_NO_FATAL_FAILURE(OpenFive());
  for (int i = 0; i < form->bsSkinSelect->count(); ++i) {
    const int skin = (form->bsSkinSelect->currentIndex() + 1) % form->bsSkinSelect->count();
    SCOPED_TRACE(form->bsSkinSelect->itemText(skin).toStdString());
    const std::vector<QWidget*> before = Stacked(Opened());
    ASSERT_TRUE(traderinput::ChooseRowInBox(form->bsSkinSelect, skin));
    KeptTheirPlaces(before, "a skin");
  }
  const std::vector<QWidget*> before = Stacked(Opened());
  QTest::mouseClick(form->bsSkinSpeedButton1, Qt::LeftButton);  // 默认布局
  KeptTheirPlaces(before, "the default layout");
}

// The upload window opened from the research reports, two windows opened over it, then the
// reports brought forward and closed with Esc: the upload window stays where it stood, and none
// of the others moves.
TEST_F(DeskStepOrder, ClosingAWindowOthersWereOpenedFromMovesNoneOfTheOthers) {
  if (!WindowManagerRuns()) GTEST_SKIP() << "stacking needs a window manager";
  Start("zuser", "zpass");
  OpenOnTop("QDBJCX");
  QPointer<QWidget> reports = OpenOnTop("YJBGGL");
  ASSERT_NE(reports, nullptr);
  auto* add = reports->findChild<QPushButton*>(u"btn_New"_s);
  ASSERT_NE(add, nullptr);
  const std::vector<QWidget*> before = TradersWindows();
  QTest::mouseClick(add, Qt::LeftButton);
  QPointer<QWidget> upload;
  ASSERT_TRUE(Until([&] {
    for (QWidget* t : TradersWindows())
      if (std::find(before.begin(), before.end(), t) == before.end() && StackPlace(t) >= 0) upload = t;
    return upload && QApplication::activeWindow() == upload;
  }));
  opened_.emplace_back(upload);
  ASSERT_NE(OpenOnTop("ZQCX"), nullptr);
  ASSERT_NE(OpenOnTop("CJMXCX"), nullptr);
  std::vector<QWidget*> expected = Stacked(Opened());
  std::erase(expected, reports.data());
  WorkOn(reports);
  QTest::keyClick(reports, Qt::Key_Escape);
  ASSERT_TRUE(Until([&] { return !reports || !reports->isVisible(); }));
  ASSERT_TRUE(upload);
  EXPECT_TRUE(upload->isVisible());
  KeptTheirPlaces(expected, "closing the reports");
  WorkOn(form->ResidentWindow("TfrmQuoteSpace"));
  KeptTheirPlaces(expected, "the board brought forward after");
}

// Another program on the same display (a second terminal, say) with two windows of its own,
// which it raises and lowers in turn: the window manager restacks the screen each time.
class OtherProgram {
 public:
  OtherProgram() : c_(xcb_connect(nullptr, nullptr)) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
    root_ = screen->root;
    for (xcb_window_t& w : windows_) {
      w = xcb_generate_id(c_);
      xcb_create_window(c_, XCB_COPY_FROM_PARENT, w, root_, 0, 0, 300, 200, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                        screen->root_visual, 0, nullptr);
      xcb_map_window(c_, w);
    }
    xcb_flush(c_);
  }
  ~OtherProgram() {
    for (xcb_window_t w : windows_) xcb_destroy_window(c_, w);
    xcb_flush(c_);
    xcb_disconnect(c_);
  }
  // Both windows framed by the window manager.
  bool Managed() {
    return std::all_of(std::begin(windows_), std::end(windows_), [this](xcb_window_t w) {
      std::unique_ptr<xcb_query_tree_reply_t, decltype(&free)> t(xcb_query_tree_reply(c_, xcb_query_tree(c_, w), nullptr),
                                                                 &free);
      return t && t->parent != root_;
    });
  }
  // Step n: one of its windows to the top of the screen or to the bottom, in turn.
  void Restack(int n) {
    const uint32_t mode = n % 2 ? XCB_STACK_MODE_BELOW : XCB_STACK_MODE_ABOVE;
    xcb_configure_window(c_, windows_[(n / 2) % 2], XCB_CONFIG_WINDOW_STACK_MODE, &mode);
    xcb_flush(c_);
  }

 private:
  xcb_connection_t* c_;
  xcb_window_t root_ = 0;
  xcb_window_t windows_[2] = {};
};

// Five windows open while another program on the display raises and lowers its windows again
// and again: at every look the five stand in the order they stood (the window manager moves the
// other program's windows only), and the lowest, clicked, comes on top of the others, which keep
// their order.
TEST_F(DeskStepOrder, AnotherProgramRestackingItsWindowsMovesNoneOfTheTradersWindows) {
  if (!WindowManagerRuns()) GTEST_SKIP() << "stacking needs a window manager";
  Start("zuser", "zpass");
  ASSERT_NO_FATAL_FAILURE(OpenFive());
  const std::vector<QWidget*> before = Stacked(Opened());
  OtherProgram other;
  ASSERT_TRUE(Until([&] { return other.Managed(); }));
  QString moved;
  for (int n = 0; n < 400 && moved.isEmpty(); ++n) {
    other.Restack(n);
    if (const std::vector<QWidget*> now = Stacked(Opened()); now != before)
      moved = u"look "_s + QString::number(n) + u": "_s + Names(now);
  }
  EXPECT_TRUE(moved.isEmpty()) << Names(before).toStdString() << " seen as " << moved.toStdString();
  KeptTheirPlaces(before, "the other program's restacking");

  QWidget* lowest = before.front();
  const std::vector<QWidget*> others = Without(before, lowest);
  WorkOn(lowest);
  QTest::mouseClick(lowest, Qt::LeftButton, {}, QPoint(4, lowest->height() - 4));
  EXPECT_TRUE(Until([&] { return Stacked(Opened()).back() == lowest; })) << Names(Stacked(Opened())).toStdString();
  EXPECT_EQ(Names(Without(Stacked(Opened()), lowest)), Names(others));
}

// 查询与管理, longer than the screen is tall, drops down beneath the bar and shows every entry.
TEST_F(DeskOrder, ALongMenuDropsDownBeneathTheBarWithEveryEntry) {
  Start("zuser", "zpass");
  QMenuBar* bar = form->menuBar();
  QMenu* menu = traderinput::MenuOf(bar, u"查询与管理"_s);
  ASSERT_TRUE(traderinput::DropDown(bar, menu));
  ASSERT_TRUE(Until([&] { return MappedOnScreen(menu); }));
  const QRect shown = menu->geometry();
  const int barBottom = bar->mapToGlobal(QPoint(0, bar->height())).y();
  const QRect screen = menu->screen()->availableGeometry();
  EXPECT_GE(shown.top(), barBottom) << "the menu covers the bar";
  EXPECT_LE(shown.bottom(), screen.bottom());
  int entries = 0;
  for (QAction* a : menu->actions()) {
    if (!a->isVisible() || a->isSeparator()) continue;
    ++entries;
    EXPECT_TRUE(menu->rect().contains(menu->actionGeometry(a))) << a->text().toStdString() << " is cut off";
  }
  EXPECT_GT(entries * menu->actionGeometry(menu->actions().front()).height(), screen.height() - barBottom)
      << "the menu would fit in one column anyway";
  QTest::keyClick(menu, Qt::Key_Escape);
  EXPECT_TRUE(Until([&] { return !menu->isVisible(); }));
}

}  // namespace
