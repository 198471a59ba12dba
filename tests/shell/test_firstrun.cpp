// What a new user meets first, through the windows: the login window's settings groups, the
// simulator's menu in the trader's words, the about window, the message boxes' buttons and
// Qt's own dialog texts, the skin reaching the open windows and their grids, and the help and
// web-page entries saying when they cannot open.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QUrl>


#include "Messages.h"
#include "WindowManager.h"
#include "XmlGrid.h"
#include "baseForm.h"
#include "frmAbout.h"
#include "terminal_fixture.h"
#include "trader_input.h"

using namespace Qt::StringLiterals;

namespace {

class FirstRun : public TerminalTest {
 protected:
  void TearDown() override {
    TMainForm::OpenUrl = openUrl;
    TerminalTest::TearDown();
  }
  // The groups 设置 opens and 隐藏 closes, then a refused server address, in the shown window.
  void WalkTheSettings(TLoginForm& f) {
    ASSERT_TRUE(f.isVisible());
    auto expect = [&](bool expanded, const QString& caption) {
      EXPECT_EQ(f.ServerSet->isVisible(), expanded);
      EXPECT_EQ(f.ProxySet->isVisible(), expanded);
      EXPECT_EQ(f.edtSrvAddr->isVisible(), expanded);
      EXPECT_EQ(f.height(), expanded ? 453 : 325);
      EXPECT_EQ(f.btnMore->text(), caption);
      // Everything that shows lies inside the window.
      for (QWidget* w : {static_cast<QWidget*>(f.btnLogin), static_cast<QWidget*>(f.ProxySet)})
        if (w->isVisible()) { EXPECT_LE(w->mapTo(&f, QPoint(0, w->height())).y(), f.height()); }
    };
    {
      SCOPED_TRACE("shown: collapsed");
      expect(false, u"设置(&S)    ↓"_s);
    }
    EXPECT_TRUE(traderinput::Click(f.btnMore));
    {
      SCOPED_TRACE("设置 expands");
      expect(true, u"隐藏(&H)    ↑"_s);
    }
    EXPECT_TRUE(traderinput::Click(f.btnMore));
    {
      SCOPED_TRACE("隐藏 collapses");
      expect(false, u"设置(&S)    ↓"_s);
    }
    // A refused server address opens the groups so that the user sees the field.
    Fill(f, "zuser", "zpass");
    traderinput::TypeInto(f.edtSrvAddr, u"localhost"_s);
    EXPECT_EQ(f.edtSrvAddr->text(), u"localhost"_s);
    EXPECT_TRUE(traderinput::Click(f.btnLogin));
    ASSERT_EQ(boxes->Boxes().size(), 1u);
    EXPECT_EQ(boxes->Boxes()[0].text, "服务器地址非法！");
    EXPECT_TRUE(f.ServerSet->isVisible());
  }
  std::function<bool(const QUrl&)> openUrl = TMainForm::OpenUrl;
  ScopedMessageRecorder boxes;
};

// The login window as the terminal's start shows it.
TEST_F(FirstRun, LoginSettingsGroupsShowOnlyWhenExpanded) {
  bool walked = false;
  TMainForm::RunLogin = [&](TLoginForm& f) {
    QTimer::singleShot(0, &f, [&] {
      WalkTheSettings(f);
      walked = true;
      if (f.isVisible()) f.done(QDialog::Rejected);
    });
    f.exec();
  };
  form = std::make_unique<TMainForm>();
  EXPECT_TRUE(walked);
  EXPECT_FALSE(form->loginOk);
  EXPECT_TRUE(sim->Requests().empty());
}

// Every entry of the simulator's menu shows a caption in the trader's words, never the
// function code or a window's class name.
TEST_F(FirstRun, ScenarioMenuShowsTheCaptionsOfItsFunctions) {
  LogIn("zuser", "zpass");
  const struct {
    const char* code;
    const char16_t* caption;
  } cases[] = {{"XTTC", u"退出"},         {"XTBZ", u"帮助"},       {"GYXT", u"关于系统"},
               {"BJ", u"双向报价"},       {"ZTGCX", u"转托管查询"}, {"ZXYH", u"在线用户查询"},
               {"MRBJ", u"默认布局"},     {"HGMATURITY", u"回购到期确认"}};
  for (const auto& c : cases) {
    QAction* a = form->GetMenuByKey(c.code);
    ASSERT_NE(a, nullptr) << c.code;
    EXPECT_EQ(a->text(), QString::fromUtf16(c.caption)) << c.code;
  }
  const QRegularExpression chinese(u"\\p{Han}"_s);
  int entries = 0;
  std::function<void(QMenu*)> walk = [&](QMenu* menu) {
    for (QAction* a : menu->actions()) {
      if (a->isSeparator()) continue;
      ++entries;
      EXPECT_TRUE(a->text().contains(chinese)) << a->data().toString().toStdString() << " shows "
                                               << a->text().toStdString();
      if (a->menu()) walk(a->menu());
    }
  };
  for (QAction* top : form->menuBar()->actions())
    if (top->menu()) walk(top->menu());
  EXPECT_GT(entries, 200);
}

TEST_F(FirstRun, AboutWindowShowsItsPictureAndClosesOnEsc) {
  LogIn("zuser", "zpass");
  ASSERT_TRUE(ChooseInMenu("GYXT"));
  auto* about = qobject_cast<TAboutForm*>(WindowManager->GetWindow("GYXT"));
  ASSERT_NE(about, nullptr);
  ASSERT_TRUE(about->isVisible());
  EXPECT_EQ(about->windowTitle(), u"关于系统"_s);
  EXPECT_FALSE(about->Image1->pixmap().isNull());
  EXPECT_FALSE(about->windowFlags() & Qt::WindowDoesNotAcceptFocus);
  EXPECT_FALSE(about->testAttribute(Qt::WA_ShowWithoutActivating));
  QPointer<TAboutForm> alive(about);
  // The key goes where the keyboard is: the window's focused control.
  QWidget* target = about->focusWidget() ? about->focusWidget() : about;
  QTest::keyClick(target, Qt::Key_Escape);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(alive.isNull());
  EXPECT_EQ(WindowManager->GetWindow("GYXT"), nullptr);
}

// The boxes on screen: the buttons read as the texts name them, and the answer is the button.
TEST(FirstRunBoxes, ButtonsReadInChineseAndAnswerAsChosen) {
  auto previous = SetMessageService(nullptr);  // the Qt boxes
  const struct {
    MessageKind kind;
    QMessageBox::StandardButton press;
    QStringList texts;
    int answer;
  } cases[] = {
      {MessageKind::Warning, QMessageBox::Ok, {u"确定"_s}, MessageOk},
      {MessageKind::Plain, QMessageBox::Ok, {u"确定"_s}, MessageOk},
      {MessageKind::OkCancel, QMessageBox::Ok, {u"确定"_s, u"取消"_s}, MessageOk},
      {MessageKind::OkCancel, QMessageBox::Cancel, {u"确定"_s, u"取消"_s}, MessageCancel},
      {MessageKind::Question, QMessageBox::No, {u"是(&Y)"_s, u"否(&N)"_s}, MessageNo},
  };
  for (const auto& c : cases) {
    QStringList seen;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      poll.stop();
      for (QAbstractButton* b : box->buttons()) seen << b->text();
      EXPECT_TRUE(traderinput::Click(box->button(c.press)));
    });
    poll.start(0);
    int answer = CurrentMessageService().Show(nullptr, "您是否真的退出系统？", "提示！", c.kind);
    seen.sort();
    QStringList expected = c.texts;
    expected.sort();
    EXPECT_EQ(seen, expected) << static_cast<int>(c.kind);
    EXPECT_EQ(answer, c.answer) << static_cast<int>(c.kind);
  }
  SetMessageService(previous);
}

TEST(FirstRunBoxes, QtDialogsSpeakChinese) {
  ASSERT_TRUE(InstallQtTranslations()) << "Qt's Chinese translations are missing (scripts/setup installs them)";
  EXPECT_NE(QCoreApplication::translate("QFileDialog", "Look in:"), u"Look in:"_s);
  EXPECT_NE(QCoreApplication::translate("QPlatformTheme", "Cancel"), u"Cancel"_s);
}

// The colour of the pixel of image closest to the middle of rect's right part (away from text).
QColor At(const QImage& image, const QRect& rect) { return image.pixelColor(rect.right() - 3, rect.center().y()); }

TEST_F(FirstRun, SkinChoiceReachesTheMainWindowAnOpenWindowAndItsGrid) {
  LogIn("zuser", "zpass");
  ASSERT_TRUE(Until([&] { return form->isVisible(); }));  // the login's result shows it
  auto* window = new TbaseForm;
  window->resize(400, 300);
  auto* label = new QLabel(u"债券代码"_s, window->ImagePanel1);
  label->setGeometry(10, 10, 120, 20);
  auto* grid = new TXMLGrid(window);
  grid->setGeometry(10, 40, 380, 180);
  grid->LoadDefinition("<Meta><BOND>代码</BOND><NAME>名称</NAME></Meta>");
  grid->AppendRecords("<Root><Record BOND=\"1\" NAME=\"a\"/><Record BOND=\"2\" NAME=\"b\"/></Root>", true);
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));

  // The dark skin, chosen in the tool bar.
  ASSERT_TRUE(traderinput::ChooseRowInBox(form->bsSkinSelect, 6));
  ASSERT_EQ(bsSkinData1->SkinName(), "Exclusive");
  QCoreApplication::processEvents();
  // The rows on the skin's light face for the grids, whose text is dark (Exclusive.qss).
  const QColor face(u"#2e3238"_s), rows(u"#f2efdc"_s);

  const QImage shot = window->grab().toImage();
  EXPECT_EQ(shot.pixelColor(window->width() - 5, window->height() / 2 + 100), face);
  // The plain label's text stands out from the dark face.
  const QImage text = label->grab().toImage();
  int brightest = 0;
  for (int y = 0; y < text.height(); ++y)
    for (int x = 0; x < text.width(); ++x) brightest = std::max(brightest, text.pixelColor(x, y).lightness());
  EXPECT_GT(brightest - face.lightness(), 120);
  // The grid's rows wear the skin too.
  const QImage gridShot = grid->grab().toImage();
  EXPECT_EQ(At(gridShot, grid->CellRect(2, grid->FirstDataRow + 1)), rows);
  // And so does the main window.
  const QImage main = form->grab().toImage();
  EXPECT_EQ(main.pixelColor(main.width() / 2, main.height() / 2), face);

  // Back to the first skin: all of it follows again.
  ASSERT_TRUE(traderinput::ChooseRowInBox(form->bsSkinSelect, 0));
  QCoreApplication::processEvents();
  EXPECT_EQ(At(grid->grab().toImage(), grid->CellRect(2, grid->FirstDataRow + 1)), QColor(u"#ffffff"_s));
  delete window;
}

TEST_F(FirstRun, ToolBarListsLeaveTheArrowKeysAlone) {
  LogIn("zuser", "zpass");
  ASSERT_TRUE(Until([&] { return form->isVisible(); }));  // the login's result shows it
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  // Whatever holds the keyboard in the main window, and every control Tab reaches, lets the
  // depth choice be.
  for (int i = 0; i < 8; ++i) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : form.get();
    EXPECT_NE(target, form->expandCounts);
    EXPECT_NE(target, form->bsSkinSelect);
    QTest::keyClick(target, Qt::Key_Down);
    QTest::keyClick(target, Qt::Key_Tab);
  }
  EXPECT_EQ(form->expandCounts->currentIndex(), 0);
  EXPECT_EQ(form->QuoteBoardDepth(), 5);
}

TEST_F(FirstRun, HelpAndWebPagesSayWhenTheyCannotOpen) {
  LogIn("zuser", "zpass");
  std::vector<QUrl> asked;
  bool opens = false;
  TMainForm::OpenUrl = [&](const QUrl& url) { return asked.push_back(url), opens; };
  struct Case {
    const char* name;
    std::function<void()> arrange;
    const char* code;
    const char* message;  // the start of the box's text; empty: no box
    size_t asked;
  } cases[] = {
      {"no help file", [] {}, "XTBZ", "没有找到帮助文件：", 0},
      {"help file, no program for it",
       [&] {
         QFile help(FromGbk(BaseFolder + "/用户手册.chm"));
         ASSERT_TRUE(help.open(QIODevice::WriteOnly));
       },
       "XTBZ", "无法打开帮助文件：", 1},
      {"help file opened", [&] { opens = true; }, "XTBZ", "", 1},
      {"market page, no browser", [&] { opens = false; }, "BFZX", "无法打开网页：http://127.0.0.1/largequotations.html", 1},
      {"portal, no browser", [] {}, "AMBREL", "无法打开网页：", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes->Clear();
    asked.clear();
    c.arrange();
    form->DispatchFunctionCode(c.code);
    EXPECT_EQ(asked.size(), c.asked);
    if (*c.message == 0) {
      EXPECT_TRUE(boxes->Boxes().empty());
      continue;
    }
    ASSERT_EQ(boxes->Boxes().size(), 1u);
    EXPECT_EQ(boxes->Boxes()[0].text.rfind(c.message, 0), 0u) << boxes->Boxes()[0].text;
  }
}

}  // namespace
