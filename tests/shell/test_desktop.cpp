// The terminal on a desktop: a real X display with a window manager (run under xvfb-run, with
// openbox started by desktop.sh) and Qt's xcb platform, driven by keys and clicks as the window
// system delivers them to the window that has the keyboard.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QTest>

#include <algorithm>
#include <cstring>
#include <memory>

#include <xcb/xcb.h>
#include <QToolBar>
#include <QToolButton>

#include "Messages.h"
#include "WindowManager.h"
#include "XmlGrid.h"
#include "exsim.h"
#include "OpenWindow.h"
#include "frmBoqManage.h"
#include "frmTradeDeclearForm.h"
#include <QStyleOptionComboBox>
#include <QAbstractItemView>
#include "terminal_fixture.h"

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
  void Shoot(const QString& name) {
    QScreen* screen = QGuiApplication::primaryScreen();
    EXPECT_TRUE(screen->grabWindow(0).save(ArtifactsFolder() + u"/"_s + name + u".png"_s));
  }
};

// Whether a window manager frames, stacks and focuses the windows (desktop.sh started one).
bool WindowManagerRuns() { return qEnvironmentVariableIsSet("ZOZU_WINDOW_MANAGER"); }
// The window has its frame, where a window manager draws one.
bool Framed(QWidget* w) { return !WindowManagerRuns() || w->frameGeometry() != w->geometry(); }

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
    EXPECT_TRUE(Until([&] { return w->isVisible() && form->FreeArea().contains(w->frameGeometry()) && Framed(w); }))
        << w->metaObject()->className();
    const QRect f = w->frameGeometry(), free = form->FreeArea();
    EXPECT_TRUE(free.contains(f)) << w->metaObject()->className() << " " << f.x() << "," << f.y() << " " << f.width()
                                  << "x" << f.height();
    w->hide();
  }
}

// The place of w's top-level X window (the window manager's frame around it) in the stacking
// order of the screen, from the bottom; -1 when it is not there.
int StackPlace(QWidget* w) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr || !w->isVisible()) return -1;
  xcb_connection_t* c = x11->connection();
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  auto tree = [c](xcb_window_t id) {
    return std::unique_ptr<xcb_query_tree_reply_t, decltype(&free)>(
        xcb_query_tree_reply(c, xcb_query_tree(c, id), nullptr), &free);
  };
  xcb_window_t top = static_cast<xcb_window_t>(w->winId());
  for (;;) {
    auto t = tree(top);
    if (!t) return -1;
    if (t->parent == root || t->parent == XCB_WINDOW_NONE) break;
    top = t->parent;
  }
  auto all = tree(root);
  if (!all) return -1;
  const xcb_window_t* children = xcb_query_tree_children(all.get());
  for (int i = 0; i < xcb_query_tree_children_length(all.get()); ++i)
    if (children[i] == top) return i;
  return -1;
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

// 关闭 on the main window with the business windows up, which stay on top: the question comes
// above them, where the trader sees it, and holds the keyboard; 取消 keeps the terminal.
TEST_F(Desktop, TheExitQuestionComesAboveTheWindowsThatStayOnTop) {
  if (!WindowManagerRuns()) GTEST_SKIP() << "stacking needs a window manager";
  Start("zuser", "zpass");
  std::vector<QWidget*> onTop;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w != form.get() && (w->windowFlags() & Qt::WindowStaysOnTopHint)) onTop.push_back(w);
  ASSERT_GE(onTop.size(), 4u);
  ASSERT_TRUE(Until([&] { return std::all_of(onTop.begin(), onTop.end(), KeptAbove); }));
  ASSERT_TRUE(Until([&] { return std::all_of(onTop.begin(), onTop.end(), [](QWidget* w) { return StackPlace(w) >= 0; }); }));
  QString seen;
  bool above = false, hasKeys = false, backed = false;
  QElapsedTimer clock;
  clock.start();
  QTimer probe;
  QObject::connect(&probe, &QTimer::timeout, [&] {
    QMessageBox* box = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible()) box = b;
    if (box == nullptr) return;
    seen = box->text();
    const int place = StackPlace(box);
    above = place >= 0 && std::all_of(onTop.begin(), onTop.end(), [&](QWidget* w) { return StackPlace(w) < place; });
    hasKeys = QApplication::activeWindow() == box;
    // The windows that stay on top stand back while it is up, whatever the window manager does.
    backed = std::none_of(onTop.begin(), onTop.end(), KeptAbove);
    if ((above && hasKeys && backed) || clock.elapsed() > testwait::kBoundMs) {
      probe.stop();
      AnswerBox(box, Qt::Key_Escape);  // 取消
    }
  });
  probe.start(20);
  form->close();
  probe.stop();
  EXPECT_EQ(seen, u"您是否真的退出系统？"_s);
  EXPECT_TRUE(above) << "the question lies beneath a window that stays on top";
  EXPECT_TRUE(hasKeys);
  EXPECT_TRUE(backed);
  EXPECT_TRUE(form->isVisible());
  EXPECT_FALSE(form->ExitRoutineRan());
  // After the question the windows stay on top again.
  EXPECT_TRUE(Until([&] { return std::all_of(onTop.begin(), onTop.end(), KeptAbove); }));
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
    EXPECT_EQ(entry->BONDID->currentText(), QString::fromLatin1(c.code));
    QWidget* list = QApplication::activePopupWidget();
    ASSERT_NE(list, nullptr) << "the list did not drop down";
    Shoot(u"code_"_s + QString::fromLatin1(c.code));
    QTest::keyClick(list->windowHandle(), Qt::Key_Return);
    EXPECT_TRUE(Until([&] { return entry->BONDID->Text() == c.entry; })) << entry->BONDID->Text();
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

// The on-top windows a box leaves in front of the resident windows.
std::vector<QWidget*> ResidentsOnTop(TMainForm& form, QWidget* except) {
  std::vector<QWidget*> out;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w != except && w != &form && w->isVisible() && (w->windowFlags() & Qt::WindowStaysOnTopHint) &&
        !qobject_cast<QMessageBox*>(w))
      out.push_back(w);
  return out;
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

// A box raised over a window, and answered: the window is in front of the windows that stay on
// top (the quote board among them) and has the keyboard again.
TEST_F(Desktop, AWindowStaysInFrontOfTheResidentWindowsAfterABox) {
  if (!WindowManagerRuns()) GTEST_SKIP() << "stacking needs a window manager";
  Start("zuser", "zpass");
  // The bulletins (a resident window), the research reports, a statement and a CDX window.
  for (const char* code : {"GGXX", "YJBGGL", "CJMXB", "CDXZDDS"}) {
    SCOPED_TRACE(code);
    form->DispatchFunctionCode(code);
    QWidget* w = nullptr;
    ASSERT_TRUE(Until([&] {
      w = std::string(code) == "GGXX" ? form->ResidentWindow("TBulletinForm") : WindowManager->GetWindow(code);
      return w && w->isVisible() && QApplication::activeWindow() == w;
    }));
    const std::vector<QWidget*> residents = ResidentsOnTop(*form, w);
    ASSERT_FALSE(residents.empty());
    ASSERT_TRUE(Until([&] { return KeptAbove(w) && std::all_of(residents.begin(), residents.end(), KeptAbove); }));
    {
      BoxAnswerer answer;
      ShowInfoOwned(w, "提示的内容");
      EXPECT_EQ(answer.seen, u"提示的内容"_s);
    }
    auto inFront = [&] {
      const int place = StackPlace(w);
      return QApplication::activeWindow() == w && KeptAbove(w) &&
             std::all_of(residents.begin(), residents.end(), [&](QWidget* r) { return KeptAbove(r) && StackPlace(r) < place; });
    };
    EXPECT_TRUE(Until(inFront)) << "the window lies behind a resident window after the box";
    QString drawn;
    EXPECT_TRUE(Until([&] { return (drawn = DrawnOnScreen(w, QRect())).isEmpty(); })) << drawn.toStdString();
    Shoot(QString::fromLatin1(code) + u"_after_box"_s);
    w->hide();
  }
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
  const std::vector<QWidget*> residents = ResidentsOnTop(*form, reports);
  EXPECT_TRUE(Until([&] {
    const int place = StackPlace(reports);
    return QApplication::activeWindow() == reports &&
           std::all_of(residents.begin(), residents.end(), [&](QWidget* r) { return StackPlace(r) < place; });
  })) << "the report window lies behind another window";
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
