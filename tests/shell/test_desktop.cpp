// The terminal on a desktop: a real X display with a window manager (run under xvfb-run, with
// openbox started by desktop.sh) and Qt's xcb platform, driven by keys and clicks as the window
// system delivers them to the window that has the keyboard.
#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <algorithm>
#include <QToolBar>
#include <QToolButton>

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
  // At the first show, while the window manager maximises the main window and frames the others.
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

}  // namespace
