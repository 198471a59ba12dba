// Screenshots of the first windows a user sees, on a real X display (run under xvfb-run with
// Qt's xcb platform): the login window filled in, and the main window after the login of a
// scenario trader. The pictures go to the build tree's artifacts folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QTest>

#include <QTabWidget>

#include "CDXTerms.h"
#include "Frmcdstradeinput.h"
#include "Frmcdxtradeinput.h"
#include "ListForm.h"
#include "XmlGrid.h"
#include "window_doors.h"
#include "frmQuoteSpace.h"
#include "terminal_fixture.h"
#include "trader_input.h"

using namespace Qt::StringLiterals;

namespace {

QString ArtifactsFolder() {
  QString dir = qEnvironmentVariable("ZOZU_ARTIFACTS_DIR");
  if (dir.isEmpty()) dir = QDir::current().absoluteFilePath(u"artifacts"_s);
  QDir().mkpath(dir);
  return dir;
}

// The window as the X server shows it; the widget's own rendering when the server gives none.
QImage Shot(QWidget* w) {
  QPixmap p;
  if (QScreen* screen = w->screen()) p = screen->grabWindow(w->winId());
  if (p.isNull() || p.width() <= 1) p = w->grab();
  return p.toImage();
}

int Colours(const QImage& image) {
  QSet<QRgb> seen;
  for (int y = 0; y < image.height(); y += 2)
    for (int x = 0; x < image.width(); x += 2) {
      seen.insert(image.pixel(x, y));
      if (seen.size() > 64) return static_cast<int>(seen.size());
    }
  return static_cast<int>(seen.size());
}

class Screens : public TerminalTest {};

TEST_F(Screens, LoginWindowAndMainWindowAfterLogin) {
  ASSERT_EQ(QGuiApplication::platformName(), u"xcb"_s) << "run under xvfb-run with QT_QPA_PLATFORM=xcb";
  QString folder = ArtifactsFolder();
  int port = sim->Port();
  QImage login;
  TMainForm::RunLogin = [&](TLoginForm& f) {
    Fill(f, "zuser", "zpass", port);
    loginwindow::ClickLogin(f, [&] {
      if (!QTest::qWaitForWindowExposed(&f)) return;
      QCoreApplication::processEvents();
      login = Shot(&f);
    });
  };
  form = std::make_unique<TMainForm>();
  ASSERT_TRUE(form->loginOk);
  ASSERT_FALSE(login.isNull()) << "the login window was never shown";
  ASSERT_TRUE(Until([&] { return form->isVisible(); }));  // the login's result shows it
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  // The after-login sequence ran: the initial data came and the status bar names the trader.
  ASSERT_TRUE(Until([&] { return form->trader->text().startsWith(u"用户:"_s); }));
  QCoreApplication::processEvents();
  QImage main = Shot(form.get());

  EXPECT_TRUE(login.save(folder + u"/login.png"_s));
  EXPECT_TRUE(main.save(folder + u"/main.png"_s));
  EXPECT_GE(login.width(), 300);
  EXPECT_GE(main.width(), 300);
  // Not blank: captions, edits and buttons give a picture many colours.
  EXPECT_GT(Colours(login), 8);
  EXPECT_GT(Colours(main), 8);
}

// Every page of the CDS and CDX trade declarations as a trader of type Z sees them, each page
// as its own picture.
TEST_F(Screens, TradeDeclarationPages) {
  ASSERT_EQ(QGuiApplication::platformName(), u"xcb"_s) << "run under xvfb-run with QT_QPA_PLATFORM=xcb";
  const QString folder = ArtifactsFolder();
  LogIn("zuser", "zpass");
  // Each entry from its list's 新增.
  for (const char* code : {"CDSZDDS", "CDXZDDS"}) {
    auto* list = OpenFromMenu<TListForm>(code);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(traderinput::Click(list->Button("AddButton")));
  }
  auto* cds = ShownWindow<TCDSTradeForm>(TCDSTradeForm::Key);
  auto* cdx = ShownWindow<TCDXTradeForm>(TCDXTradeForm::Key);
  ASSERT_TRUE(cds && cdx);
  const struct {
    QWidget* window;
    QTabWidget* pages;
    QString stem;
  } forms[] = {{cds, cds->PageControl2, u"cds_trade"_s}, {cdx, cdx->Terms, u"cdx_trade"_s}};
  for (const auto& f : forms) {
    SCOPED_TRACE(f.stem.toStdString());
    f.window->raise();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.window));
    EXPECT_EQ(f.pages->count(), 6);
    for (int i = 0; i < f.pages->count(); ++i) {
      ASSERT_TRUE(ClickPageOf(f.pages, f.pages->widget(i)));
      QCoreApplication::processEvents();
      const QImage page = Shot(f.window);
      EXPECT_TRUE(page.save(folder + u"/%1_%2.png"_s.arg(f.stem).arg(i + 1)));
      EXPECT_GT(Colours(page), 8);
    }
    f.window->hide();
  }
}

// The quote board of a trader of type Z, filled by the scenario's firm and pending quotes as
// the exchange pushes them.
TEST_F(Screens, FilledQuoteBoard) {
  ASSERT_EQ(QGuiApplication::platformName(), u"xcb"_s) << "run under xvfb-run with QT_QPA_PLATFORM=xcb";
  const QString folder = ArtifactsFolder();
  LogIn("zuser", "zpass");
  TfrmQuoteSpace* board = OpenBoardFromMenu(*form);
  ASSERT_NE(board, nullptr);
  for (const exsim::PushSource& source : sim->scenario().pushes)
    if (source.channel == 2006)
      for (const AnsiString& record : source.records) sim->Push(2006, record);
  ASSERT_TRUE(Until([&] { return !board->BOQGrid->IsEmpty() && !board->IFQGrid->IsEmpty(); }));
  board->resize(1100, 600);
  board->raise();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(board));
  QCoreApplication::processEvents();
  const QImage shot = Shot(board);
  EXPECT_TRUE(shot.save(folder + u"/quote_board.png"_s));
  EXPECT_GT(Colours(shot), 8);
}

}  // namespace
