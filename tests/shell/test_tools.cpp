// The main window's tool bar by trader type, its buttons, the skin choice, the special codes of
// the dispatcher, the application hooks and the default layout of the resident windows.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <fstream>

#include "IniFile.h"
#include "Lamps.h"
#include "Messages.h"
#include "TextFields.h"
#include "WindowManager.h"
#include "baseForm.h"
#include "terminal_fixture.h"
#include "trader_input.h"

using namespace Qt::StringLiterals;

namespace {

// A stand-in for a window of a subsystem not in this test: counts its refreshes and keys.
class StandIn : public QWidget {
  Q_OBJECT
 public:
  // Qt::Window makes it a separate top-level window even with an owner, so it has its own frame
  // and window state to lay out; the owner still deletes it as its child.
  explicit StandIn(QWidget* owner = nullptr) : QWidget(owner, Qt::Window) {}
  // Q_INVOKABLE lets it be called by name through the meta-object, from code that knows the window
  // just as a QWidget.
  Q_INVOKABLE void RefreshData() { ++refreshed; }
  int refreshed = 0;
  std::vector<int> keys;

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    // QTest sends a press for each modifier before the key itself. Leaving those out means a
    // Ctrl+Z that arrives here adds one entry, Key_Z, and not two.
    const int k = e->key();
    if (k != Qt::Key_Control && k != Qt::Key_Alt && k != Qt::Key_Shift && k != Qt::Key_Meta) keys.push_back(k);
  }
};

// Records the addresses handed to the desktop.
class UrlRecorder : public QObject {
  Q_OBJECT
 public:
  std::vector<QUrl> opened;
 public slots:
  // QDesktopServices finds this slot by the name given to setUrlHandler, so renaming it means
  // changing the string "open" in HelpOpensTheManual too.
  void open(const QUrl& url) { opened.push_back(url); }
};

class Tools : public TerminalTest {
 protected:
  void SetUp() override {
    TerminalTest::SetUp();
    // The resident windows of the subsystems around the shell, by their class names.
    for (const char* name : {"TfrmQuoteSpace", "TTradeForm", "TTrendChartForm", "TBulletinForm", "TRfqInfoForm",
                             "TRfqResponseAreaForm", "TChatArea"})
      FunctionTable().AddResidentWindow(name, [](QWidget* owner) { return new StandIn(owner); }, {}, true);
    // The third argument is a condition on the trader's type: for an "I" trader the window does
    // not exist, and Resident("TSelfTradeForm") is null, which DefaultLayoutByTraderType checks.
    FunctionTable().AddResidentWindow(
        "TSelfTradeForm", [](QWidget* owner) { return new StandIn(owner); },
        [] { return GetNthField(InitData.TraderInfo(), "~", 3) != "I"; }, true);
    StandInWindows();
  }
  // Windows opened by key, as their subsystems register them; the main window registers the
  // subsystems' own ones over them, so a test that opens them puts these back after the login.
  void StandInWindows() {
    // The code and the window's key differ here: the function is "BJ", but WindowManager knows the
    // window as "SelfBoqQuery". "ZXYH" below gives no key and is found under its own code.
    FunctionTable().AddWindow("BJ", [] { return new StandIn(); }, "SelfBoqQuery");
    FunctionTable().AddWindow("BJCWCJ", [] { return new StandIn(); }, "CWCJ", TFunctionTable::After::RefreshData);
    FunctionTable().AddWindow("ZXYH", [] { return new StandIn(); });
    // A special code runs a function and opens no window. The handler holds this fixture's
    // pointer, so it must not be called after the test; the next test's SetUp registers its own.
    FunctionTable().AddSpecial("GHSJXZ", [this] { ++transferDownloads; });
  }
  void TearDown() override {
    TerminalTest::TearDown();
    // BrowseFolder is static and outlives the test. Left in place, a test's lambda would keep
    // references to locals that are gone.
    TMainForm::BrowseFolder = saved;
  }
  // Null if the window does not exist or is not a StandIn, so windows of other classes, such as
  // "TFormSelfBoq", are fetched from the form directly.
  StandIn* Resident(const char* name) { return qobject_cast<StandIn*>(form->ResidentWindow(name)); }
  // Ends a login within the test. The question before closing is switched off first, as nobody
  // would answer it; destroying the form then lets the same test log in again with a new one.
  void Out() {
    form->askBeforeClose = false;
    form->close();
    form.reset();
  }
  // Opens the file anew on each call, so it reads what has been written to disk. The default
  // "(none)" tells a missing key from an empty value.
  AnsiString ConfigValue(const char* section, const char* key) {
    return TIniFile(BaseFolder + "/Config.ini").ReadString(section, key, "(none)");
  }
  int transferDownloads = 0;
  // Initialised when the fixture is constructed, before SetUp and the test body, so it holds the
  // setting from before the test replaced it.
  decltype(TMainForm::BrowseFolder) saved = TMainForm::BrowseFolder;
  ScopedMessageRecorder boxes;
};

// Logs in once per trader type and compares what the tool bar shows with one string of digits, so
// that a failure prints the whole row at once.
TEST_F(Tools, ToolBarAndLampsFollowTheTraderType) {
  // Controls shown, in the order: 1 3 4 5 8 11 12 bevel1 bevel2 default-layout skin label depth.
  struct Case {
    const char *user, *pwd;
    // One digit per control, '1' for shown. For wuser "1110011111111" has zeros in the fourth and
    // fifth places: TeSpeedButton5 and TeSpeedButton8 are hidden, the rest shown.
    const char* shown;
    // A lamp is taken away by a maximum width of 0. That is separate from being enabled: iuser's
    // rfqpic has width 0 and is enabled, quser's has width 0 and is disabled.
    int ifqWidth, rfqWidth;
    bool rfqEnabled;
  } cases[] = {
      {"zuser", "zpass", "1111011111111", 16, 16, true}, {"xuser", "xpass", "1111011111111", 16, 16, true},
      {"wuser", "wpass", "1110011111111", 0, 16, true},  {"nuser", "npass", "0000011001111", 0, 16, true},
      {"iuser", "ipass", "0000000001111", 0, 0, true},   {"buser", "bpass", "0000000000000", 16, 16, true},
      {"quser", "qpass", "0000011011111", 0, 0, false},  {"tuser", "tpass", "0000011011111", 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.user);
    LogIn(c.user, c.pwd);
    // The order must match the digits in the cases; a control added here needs a digit at the same
    // place in each string.
    QWidget* controls[] = {form->TeSpeedButton1,  form->TeSpeedButton3,  form->TeSpeedButton4,
                           form->TeSpeedButton5,  form->TeSpeedButton8,  form->TeSpeedButton11,
                           form->TeSpeedButton12, form->bsSkinBevel1,    form->bsSkinBevel2,
                           form->bsSkinSpeedButton1, form->bsSkinSelect, form->bsSkinStdLabel6,
                           form->expandCounts};
    std::string shown;
    // isHidden() asks about the control's own state. isVisible() would also be false when just a
    // parent is not shown.
    for (QWidget* w : controls) shown += w->isHidden() ? '0' : '1';
    EXPECT_EQ(shown, c.shown);
    EXPECT_TRUE(form->TeSpeedButton6->isHidden());
    EXPECT_EQ(form->Lamp("ifqpic")->maximumWidth(), c.ifqWidth);
    EXPECT_EQ(form->Lamp("rfqpic")->maximumWidth(), c.rfqWidth);
    EXPECT_EQ(form->Lamp("rfqpic")->isEnabled(), c.rfqEnabled);
    EXPECT_EQ(form->Lamp("bulletinPic")->maximumWidth(), 16);
    // This lamp has no column of its own: it goes with rfqpic, but is 17 wide when present.
    EXPECT_EQ(form->Lamp("cdxTradePic")->maximumWidth(), c.rfqWidth == 0 ? 0 : 17);
    Out();
  }
}

// zuser is a type Z trader, so entries with Role "B" are refused and those with Role "Z" admitted.
// Three menus are built in turn on the same form, then two trading states are pushed over the last
// one.
TEST_F(Tools, RefusedMenuEntriesAndTradingStateHideTheirButtons) {
  LogIn("zuser", "zpass");
  // A refused XJ hides its button; a refused BJCWCJ hides none, a refused CWCJ hides TeSpeedButton5.
  form->BuildMenuFromXml(
      "<Root><Menu ID=\"M1\" Caption=\"交易\" Role=\"Z\">"
      "<MenuItem ID=\"XJ\" Caption=\"询价\" Role=\"B\"/><MenuItem ID=\"BJCWCJ\" Caption=\"协议\" Role=\"B\"/>"
      "<MenuItem ID=\"BJ\" Caption=\"报价\" Role=\"Z\"/><MenuItem ID=\"BXJ\" Caption=\"被询价\" Role=\"Z\"/>"
      "</Menu></Root>");
  EXPECT_TRUE(form->TeSpeedButton3->isHidden());
  // The first menu refuses "BJCWCJ", the code this button opens, and the button stays all the
  // same: it answers to "CWCJ".
  EXPECT_FALSE(form->TeSpeedButton5->isHidden());
  EXPECT_FALSE(form->TeSpeedButton1->isHidden());
  // A refused entry takes its submenu with it, and the sub-entries it holds that are refused
  // themselves hide their buttons; an admitted sub-entry under it hides none.
  form->BuildMenuFromXml("<Root><Menu ID=\"M1\" Caption=\"交易\" Role=\"Z\">"
                         "<MenuItem ID=\"OTHER\" Caption=\"其他\" Role=\"B\">"
                         "<SubMenuItem ID=\"XJ\" Caption=\"询价\" Role=\"B\"/><SubMenuItem Caption=\"-\"/>"
                         "<SubMenuItem ID=\"BXJ\" Caption=\"被询价\" Role=\"Z\"/></MenuItem>"
                         "<MenuItem ID=\"BJ\" Caption=\"报价\" Role=\"Z\"/></Menu></Root>");
  EXPECT_TRUE(form->TeSpeedButton3->isHidden());
  // "BXJ" is admitted by its own role but sits under the refused "OTHER", so it loses its place in
  // the menu and yet keeps its button.
  EXPECT_FALSE(form->TeSpeedButton4->isHidden());
  EXPECT_EQ(form->GetMenuByKey("OTHER"), nullptr);
  ASSERT_NE(form->GetMenuByKey("BJ"), nullptr);
  form->BuildMenuFromXml("<Root><Menu ID=\"M1\" Caption=\"交易\" Role=\"Z\">"
                         "<SubMenuItem/><MenuItem ID=\"BJ\" Caption=\"报价\" Role=\"Z\">"
                         "<SubMenuItem ID=\"CWCJ\" Caption=\"协议\" Role=\"B\"/></MenuItem>"
                         "<MenuItem ID=\"XJ\" Caption=\"询价\" Role=\"Z\"/><MenuItem ID=\"BXJ\" Caption=\"被询价\" Role=\"Z\"/>"
                         "<MenuItem ID=\"BJCWCJ\" Caption=\"协议\" Role=\"Z\"/></Menu></Root>");
  EXPECT_TRUE(form->TeSpeedButton5->isHidden());
  // The two menus before this one had hidden the button. Each build decides the buttons afresh, so
  // an admitted "XJ" brings it back.
  EXPECT_FALSE(form->TeSpeedButton3->isHidden());

  // The market opens for trading: the market maker keeps "BJ", the other buttons go.
  sim->Push(2010, "S");
  // The push arrives over the connection, so the buttons are checked once the new state's text is
  // shown; before that they would still be in their old state.
  ASSERT_TRUE(Until([&] { return form->tradestatus->text() == u"开市"_s; }));
  EXPECT_FALSE(form->TeSpeedButton1->isHidden());
  EXPECT_TRUE(form->TeSpeedButton3->isHidden());
  EXPECT_TRUE(form->TeSpeedButton4->isHidden());
  EXPECT_TRUE(form->TeSpeedButton5->isHidden());
  sim->Push(2010, "O");
  ASSERT_TRUE(Until([&] { return form->tradestatus->text() == u"系统已开盘"_s; }));
  // TeSpeedButton5 is among them although the last menu refused "CWCJ" and hid it: this state
  // shows the four buttons whatever the menu had hidden.
  for (QToolButton* b : {form->TeSpeedButton1, form->TeSpeedButton3, form->TeSpeedButton4, form->TeSpeedButton5})
    EXPECT_FALSE(b->isHidden()) << b->objectName().toStdString();
  Out();
}

TEST_F(Tools, ButtonsOpenTheirFunctions) {
  LogIn("zuser", "zpass");
  StandInWindows();
  EXPECT_TRUE(traderinput::Click(form->TeSpeedButton1));
  auto* boq = qobject_cast<StandIn*>(WindowManager->GetWindow("SelfBoqQuery"));
  ASSERT_NE(boq, nullptr);
  EXPECT_TRUE(boq->isVisible());

  // The agreement-trade button opens the window of "BJCWCJ" under "CWCJ" without its refresh.
  EXPECT_TRUE(traderinput::Click(form->TeSpeedButton5));
  auto* curb = qobject_cast<StandIn*>(WindowManager->GetWindow("CWCJ"));
  ASSERT_NE(curb, nullptr);
  EXPECT_TRUE(curb->isVisible());
  EXPECT_EQ(curb->refreshed, 0);
  // The window is already open this time. Bringing it up again from the button does not refresh it
  // either.
  EXPECT_TRUE(traderinput::Click(form->TeSpeedButton5));
  EXPECT_EQ(curb->refreshed, 0);
  ASSERT_TRUE(ChooseInMenu("BJCWCJ"));
  // The menu goes through "BJCWCJ" with its After::RefreshData and reaches the same window, so the
  // count goes from 0 to 1 with no second window made.
  EXPECT_EQ(curb->refreshed, 1);

  struct Shown {
    QToolButton* button;
    const char* resident;
  } shown[] = {{form->TeSpeedButton3, "TRfqInfoForm"},
               {form->TeSpeedButton4, "TRfqResponseAreaForm"}};
  for (const Shown& s : shown) {
    StandIn* w = Resident(s.resident);
    ASSERT_NE(w, nullptr) << s.resident;
    // Hidden first, as the login's layout may have left it showing; being visible afterwards then
    // comes from the click.
    w->hide();
    EXPECT_TRUE(traderinput::Click(s.button));
    EXPECT_TRUE(w->isVisible()) << s.resident;
  }

  EXPECT_TRUE(traderinput::Click(form->TeSpeedButton11));
  EXPECT_EQ(transferDownloads, 1);
  EXPECT_TRUE(traderinput::Click(form->TeSpeedButton12));
  ASSERT_NE(WindowManager->GetWindow("ZXYH"), nullptr);
  EXPECT_TRUE(WindowManager->GetWindow("ZXYH")->isVisible());

  // The default-layout button lays the windows out again.
  Resident("TfrmQuoteSpace")->hide();
  // Opens a window the default layout hides, while the quote space, which it shows, is hidden. The
  // layout then has something to change in both directions.
  ASSERT_TRUE(traderinput::Click(form->TeSpeedButton3));
  ASSERT_TRUE(Resident("TRfqInfoForm")->isVisible());
  EXPECT_TRUE(traderinput::Click(form->bsSkinSpeedButton1));
  EXPECT_TRUE(Resident("TfrmQuoteSpace")->isVisible());
  EXPECT_FALSE(Resident("TRfqInfoForm")->isVisible());
  EXPECT_TRUE(boxes->Boxes().empty());
  Out();
}

TEST_F(Tools, DepthChoiceAsksTheQuoteBoardToRebuild) {
  std::vector<AnsiString> batches;
  LogIn("zuser", "zpass");
  // In place of the quote board's own handler, registered at login.
  TMainForm::PushRoutes()["OnBOQMsg"] = [&](const AnsiString& t) { batches.push_back(t); };
  EXPECT_EQ(form->QuoteBoardDepth(), 5);
  // The board starts at depth 5, which is row 0, so that row comes last and each choice is a real
  // change.
  struct Case {
    int item, depth;
  } cases[] = {{1, 10}, {2, 30}, {0, 5}};
  for (const Case& c : cases) {
    // Cleared before each choice, so that a flag left from the one before cannot pass for this
    // one's.
    form->quoteBoardRebuild = false;
    ASSERT_TRUE(traderinput::ChooseRowInBox(form->expandCounts, c.item));
    EXPECT_TRUE(form->quoteBoardRebuild);
    EXPECT_EQ(form->QuoteBoardDepth(), c.depth);
  }
  ASSERT_EQ(batches.size(), 3u);
  // The choice calls the quote handler with an empty text: it asks for the rebuild and brings no
  // quotes of its own.
  EXPECT_EQ(batches[0], "");
  Out();
}

TEST_F(Tools, SkinChoiceAppliesToTheWindowsAndIsRemembered) {
  // Written before the login, since the skin index is read while the main window starts. Row 6 is
  // "Exclusive", row 3 further down "Chrome".
  std::ofstream(BaseFolder + "/Config.ini", std::ios::binary) << "[SKINLIST]\r\nDEFAULT=6\r\n";
  LogIn("zuser", "zpass");
  ASSERT_NE(bsSkinData1, nullptr);
  EXPECT_EQ(form->bsSkinSelect->currentIndex(), 6);
  EXPECT_EQ(bsSkinData1->SkinName(), "Exclusive");
  EXPECT_EQ(form->styleSheet(), bsSkinData1->StyleSheet());

  // The user chooses "Chrome": the main window and the windows wear it, the windows are laid
  // out again and the index is written.
  QWidget* list = WindowManager->GetWindow(kWindowListKey);
  ASSERT_NE(list, nullptr);
  Resident("TfrmQuoteSpace")->hide();
  ASSERT_TRUE(traderinput::ChooseRowInBox(form->bsSkinSelect, 3));
  EXPECT_EQ(bsSkinData1->SkinName(), "Chrome");
  EXPECT_EQ(form->styleSheet(), bsSkinData1->StyleSheet());
  EXPECT_EQ(list->styleSheet(), bsSkinData1->StyleSheet());
  EXPECT_TRUE(Resident("TfrmQuoteSpace")->isVisible());
  // Read while the main window is still open: the index is written at the choice and does not wait
  // for the close.
  EXPECT_EQ(ConfigValue("SKINLIST", "DEFAULT"), "3");
  Out();

  // The login window's settings, written at its end, leave the index in place.
  EXPECT_EQ(ConfigValue("SKINLIST", "DEFAULT"), "3");
  // The skin data goes with the main window, so the pointer must not be used between two logins.
  EXPECT_EQ(bsSkinData1, nullptr);
  LogIn("zuser", "zpass");
  EXPECT_EQ(form->bsSkinSelect->currentIndex(), 3);
  EXPECT_EQ(bsSkinData1->SkinName(), "Chrome");
  Out();
}

// Needs no login, so it runs without the fixture. If UpdateFile wrote back the whole copy read at
// the start, the late write through login would drop the SKINLIST section that skins had written
// in between.
TEST(ShellSettingsFile, TwoSettingsObjectsKeepEachOthersKeys) {
  QTemporaryDir dir;
  AnsiString path = ToGbk(dir.path()) + "/Config.ini";
  TIniFile login(path);  // read early, written late, as the login window does
  TIniFile skins(path);
  skins.WriteString("SKINLIST", "DEFAULT", "4");
  ASSERT_TRUE(skins.UpdateFile());
  login.WriteString("TLoginForm", "UserName", "zuser");
  ASSERT_TRUE(login.UpdateFile());
  // A third object reads the file anew, so neither value can come from the memory of the two that
  // wrote them.
  TIniFile after(path);
  EXPECT_EQ(after.ReadString("SKINLIST", "DEFAULT", ""), "4");
  EXPECT_EQ(after.ReadString("TLoginForm", "UserName", ""), "zuser");
}

TEST_F(Tools, LocalDataFolderIsChosenAndKept) {
  LogIn("zuser", "zpass");
  AnsiString caption, initial;
  AnsiString answer;
  // Stands in for the folder dialog. It captures answer by reference, so assigning answer later
  // changes what the next choice returns; while it is empty the dialog counts as cancelled.
  TMainForm::BrowseFolder = [&](QWidget*, const AnsiString& c, const AnsiString& i) {
    caption = c;
    initial = i;
    return answer;
  };
  // Cancelled: nothing changes.
  ASSERT_TRUE(ChooseInMenu("SJCFLJ"));
  EXPECT_EQ(caption, "请选择本地数据存放路径");
  EXPECT_EQ(initial, BaseFolder);
  EXPECT_EQ(ConfigValue("SPONSOR", "PATH"), "(none)");
  EXPECT_EQ(DataFolder, BaseFolder);

  answer = BaseFolder + "/行情数据";
  ASSERT_TRUE(ChooseInMenu("SJCFLJ"));
  EXPECT_EQ(ConfigValue("SPONSOR", "PATH"), answer);
  EXPECT_EQ(DataFolder, answer);
  ASSERT_TRUE(ChooseInMenu("SJCFLJ"));
  // The dialog now starts from the folder chosen before, where the first time it started from
  // BaseFolder.
  EXPECT_EQ(initial, answer);
  Out();
  // Checked again after the close, since settings are also written at the end of a run and must
  // leave this key in place.
  EXPECT_EQ(ConfigValue("SPONSOR", "PATH"), answer);
}

TEST_F(Tools, HelpOpensTheManual) {
  LogIn("zuser", "zpass");
  QFile manual(FromGbk(BaseFolder) + u"/用户手册.chm"_s);  // a missing manual is said so instead
  ASSERT_TRUE(manual.open(QIODevice::WriteOnly));
  manual.close();
  UrlRecorder urls;
  // Takes over "file" addresses, so the manual is recorded and no viewer is started on the machine
  // running the test.
  QDesktopServices::setUrlHandler(u"file"_s, &urls, "open");
  ASSERT_TRUE(ChooseInMenu("XTBZ"));
  // Taken out again before the checks, which can leave the test early, and before urls goes out of
  // scope.
  QDesktopServices::unsetUrlHandler(u"file"_s);
  ASSERT_EQ(urls.opened.size(), 1u);
  EXPECT_EQ(urls.opened[0].toLocalFile(), FromGbk(BaseFolder) + u"/用户手册.chm"_s);
  EXPECT_TRUE(boxes->Boxes().empty());
  Out();
}

// The shortcut first brings the market window up at normal size, hidden and maximized as it was,
// and the next press maximizes it. One press goes to the main window and one to the market window,
// so it must work from either.
TEST_F(Tools, CtrlAltZTogglesTheMarketWindow) {
  LogIn("zuser", "zpass");
  StandIn* market = Resident("TTradeForm");
  ASSERT_NE(market, nullptr);
  market->hide();
  market->setWindowState(Qt::WindowMaximized);
  QTest::keyClick(form.get(), Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_TRUE(market->isVisible());
  EXPECT_FALSE(market->windowState() & Qt::WindowMaximized);
  QTest::keyClick(market, Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_TRUE(market->windowState() & Qt::WindowMaximized);
  EXPECT_TRUE(market->keys.empty());  // the shortcut is consumed
  // Neither press is the shortcut: the first has Shift as well, the second lacks Alt. The window
  // state stays as it was and both reach the window as plain keys.
  QTest::keyClick(market, Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
  QTest::keyClick(market, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_TRUE(market->windowState() & Qt::WindowMaximized);
  EXPECT_EQ(market->keys, (std::vector<int>{Qt::Key_Z, Qt::Key_Z}));
  Out();
}

// Counts the mouse moves that reach it.
class MoveCounter : public QWidget {
 public:
  int moves = 0;

 protected:
  void mouseMoveEvent(QMouseEvent*) override { ++moves; }
};

// A move is dropped when its position equals that of the last one. Of the four sent, the second
// repeats (10,20) and is lost; the return to (10,20) after (11,20) counts, which makes three.
TEST_F(Tools, RepeatedMouseMoveIsDropped) {
  LogIn("zuser", "zpass");
  MoveCounter w;
  // Qt does not deliver a move without a pressed button to a widget that does not track the mouse;
  // the count would stay 0.
  w.setMouseTracking(true);
  quint64 stamp = 1000;
  auto move = [&](int x, int y) {
    QMouseEvent e(QEvent::MouseMove, QPointF(x, y), QPointF(x, y), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // Each event gets a later time, so the repeated one is a new event at the same place and is
    // dropped for its position alone.
    e.setTimestamp(++stamp);
    QCoreApplication::sendEvent(&w, &e);
  };
  move(10, 20);
  move(10, 20);
  EXPECT_EQ(w.moves, 1);
  move(11, 20);
  move(10, 20);
  EXPECT_EQ(w.moves, 3);
  EXPECT_EQ(form->lastMouseX, 10);
  EXPECT_EQ(form->lastMouseY, 20);
  Out();
}

// Disturbs the windows after the login, asks for the default layout and checks the places against
// fractions of the area between TePanel1's top and the status bar.
TEST_F(Tools, DefaultLayoutByTraderType) {
  struct Case {
    const char *user, *pwd, *type;
  } cases[] = {{"zuser", "zpass", "Z"}, {"iuser", "ipass", "I"}, {"buser", "bpass", "B"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.user);
    LogIn(c.user, c.pwd);
    QWidget* board = Resident("TfrmQuoteSpace");
    QWidget* market = Resident("TTradeForm");
    QWidget* own = Resident("TSelfTradeForm");
    QWidget* chart = Resident("TTrendChartForm");
    QWidget* quotes = form->ResidentWindow("TFormSelfBoq");
    ASSERT_TRUE(board && market && chart && quotes);
    EXPECT_EQ(own == nullptr, std::string(c.type) == "I");
    // Windows the user opened from his menu (公告信息, 询价, 被询价 where it offers them) or
    // changed since.
    for (const char* code : {"GGXX", "XJ", "BXJ"})
      if (QAction* item = form->GetMenuByKey(code); item && item->isVisible()) {
        EXPECT_TRUE(traderinput::Choose(item));
      }
    // Minimized so that the layout has to undo it; this is expected for type B as well, where the
    // chart is not shown.
    chart->setWindowState(Qt::WindowMinimized);
    // 默认布局 from the menu; a menu without it (type B) has the layout of the login alone.
    if (QAction* item = form->GetMenuByKey("MRBJ"); item && item->isVisible()) {
      EXPECT_TRUE(traderinput::Choose(item));
    } else {
      form->DispatchFunctionCode("MRBJ");
    }

    // Measured after the layout, since the main window must be maximized by then and the places
    // depend on its size. P and S are screen positions, as frameGeometry() of a top-level window
    // is.
    const int W = form->width();
    const QPoint P = form->TePanel1->mapToGlobal(QPoint(0, 0));
    const QPoint S = form->statusBar()->mapToGlobal(QPoint(0, 0));
    ASSERT_GT(S.y(), P.y());
    for (const char* name : {"TBulletinForm", "TRfqInfoForm", "TRfqResponseAreaForm"})
      EXPECT_FALSE(Resident(name)->isVisible()) << name;
    EXPECT_FALSE(chart->windowState() & Qt::WindowMinimized);
    EXPECT_TRUE(form->windowState() & Qt::WindowMaximized);
    const int H = S.y() - P.y();
    // Places are frames; the window system may frame a window after it was placed.
    auto at = [this](QWidget* w, const QRect& frame) {
      return Until([&] { return w->frameGeometry() == frame; }) ? ::testing::AssertionSuccess()
                                                                 : ::testing::AssertionFailure()
                                                                       << w->metaObject()->className();
    };
    if (std::string(c.type) == "Z") {
      // Whole-number arithmetic, multiplied before dividing. With P at (0,100), W 1000 and S.y
      // 901, H is 801 and the board is 700 by 560.
      const QRect b(P.x(), P.y(), W * 7 / 10, H * 7 / 10);
      EXPECT_TRUE(at(board, b));
      const int marketTop = P.y() + H * 7 / 10;
      // The right column starts one pixel past the board, and min keeps it inside the main window:
      // from 701 there are 299 left, less than the 300 that three tenths would give.
      const int right = b.x() + b.width() + 1, rightWidth = std::min(W * 3 / 10, P.x() + W - right);
      // The market window takes what is left down to the status bar, so it gets the rounding: with
      // those numbers it starts at 660 and is 241 high, where the own trades beside it are 240.
      EXPECT_TRUE(at(market, QRect(P.x(), marketTop, W * 7 / 10, S.y() - marketTop)));
      EXPECT_TRUE(at(own, QRect(right, marketTop, rightWidth, H * 3 / 10)));
      EXPECT_TRUE(at(chart, QRect(right, P.y(), rightWidth, b.height() / 2)));
      // The board's height is shared by two: the chart from 100 and the quotes from 380, each 280
      // high.
      EXPECT_TRUE(at(quotes, QRect(right, P.y() + b.height() / 2, rightWidth, b.height() / 2)));
      for (QWidget* w : {board, market, own, chart, quotes}) EXPECT_TRUE(w->isVisible());
    } else if (std::string(c.type) == "I") {
      const QRect b(P.x(), P.y(), W, H * 7 / 10);
      EXPECT_TRUE(at(board, b));
      // Here the market window starts one pixel below the board, at 661 with the same numbers, and
      // its height is three tenths of H and not the remainder.
      EXPECT_TRUE(at(market, QRect(S.x(), b.y() + b.height() + 1, W, H * 3 / 10)));
      EXPECT_TRUE(board->isVisible());
      EXPECT_TRUE(market->isVisible());
      EXPECT_FALSE(chart->isVisible());
      // The casts give the list a single element type; a braced list of different widget pointers
      // would not compile in this loop.
      for (QWidget* w : {static_cast<QWidget*>(form->bsSkinSpeedButton1), static_cast<QWidget*>(form->bsSkinSelect),
                         static_cast<QWidget*>(form->expandCounts), static_cast<QWidget*>(form->bsSkinStdLabel6)})
        EXPECT_FALSE(w->isHidden());
    } else {
      for (QWidget* w : {board, market, chart}) EXPECT_FALSE(w->isVisible());
      // Nothing placed or shown; the own firm quotes keep what they had.
    }
    Out();
  }
}

}  // namespace

#include "test_tools.moc"
