// The live terminal against the simulator's pushes: the event binding by trader type, the
// server clock, the invalid session and its countdown, the trading state, the notifications in
// the agreement-repo inbox, the lamps, the transfer-data download and the due-repo reminders.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QThread>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Functions.h"
#include "HttpClient.h"
#include "HttpParameter.h"
#include "Login.h"
#include "Lamps.h"
#include "Messages.h"
#include "Notify.h"
#include "PullThread.h"
#include "ShellSettings.h"
#include "Synchronizer.h"
#include "XmlGrid.h"
#include "exsim.h"
#include "frmLogin.h"
#include "frmMain.h"
#include "frmTC.h"
#include "gbk.h"
#include "commands.h"
#include "tables.h"
#include "boxes.h"
#include "grid_input.h"
#include "terminal_fixture.h"
#include "trader_input.h"
#include "when_modal.h"

using namespace Qt::StringLiterals;
namespace fs = std::filesystem;

namespace {

// An agreement-repo declaration for the inbox as the exchange pushes it ("F~I~" and the inbox's
// fields), its number last; more fields given are written after it.
AnsiString Declaration(const char* no, const char* more = "") {
  return AnsiString("F~I~1~2.5~7~T10201~102~20240102~20240109~20240109~7~1~~无~A102000001~55") + no + "~" + no + more;
}

class Live : public TerminalTest {
 protected:
  void SetUp() override {
    TerminalTest::SetUp();
    ServerDate.clear();
    ServerDateTime.clear();
    data = std::make_shared<exsim::LiveData>();
    exsim::RegisterLiveCommands(*sim, data);
  }
  void TearDown() override {
    TerminalTest::TearDown();
    InboxTable().Reset();
    TMainForm::TransferDownloadMs = 10000;
  }
  TXMLGrid* InboxGrid() {
    QWidget* w = form->ResidentWindow("TTradeConfirmManage_HGForm");
    return w ? w->findChild<TXMLGrid*>(u"XMLGrid1"_s) : nullptr;
  }
  // The declaration numbers the inbox lists, top to bottom.
  std::vector<AnsiString> Keys() {
    std::vector<AnsiString> out;
    TXMLGrid* g = InboxGrid();
    for (int r = g->FirstDataRow; r < g->RowCount(); ++r) {
      const AnsiString no = GetRootAttribute(g->RowRecord(r), "REQUESTNO", "");
      if (!no.empty()) out.push_back(no);
    }
    return out;
  }
  std::string ReadLog() const {
    std::ifstream in(fs::path(dir.path().toStdString()) / "log.txt", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // The exit countdown answered with its 确定 once it stands; what it said.
  struct Countdown {
    AnsiString said;
    WhenModal answer{[this](QWidget* m) {
      auto* tc = qobject_cast<TTCForm*>(m);
      ASSERT_NE(tc, nullptr);
      said = tc->lb_hint->Caption();
      EXPECT_TRUE(traderinput::Click(tc->btn_commit));
    }};
  };
  std::shared_ptr<exsim::LiveData> data;
  ScopedMessageRecorder boxes;
};

TEST_F(Live, EventsAreBoundByTraderType) {
  struct Case {
    const char *user, *pwd;
    bool business, ownTrades;
  } cases[] = {{"zuser", "zpass", true, true}, {"iuser", "ipass", true, false}, {"buser", "bpass", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.user);
    LogIn(c.user, c.pwd);
    ASSERT_NE(form->pullThread, nullptr);
    TPullThread& p = *form->pullThread;
    EXPECT_TRUE(p.OnSysStatus && p.OnSysTimer && p.OnNetStatus && p.OnSessionIllegal);
    EXPECT_EQ(static_cast<bool>(p.OnOQMsg), c.business);
    EXPECT_EQ(static_cast<bool>(p.OnMarkInfoMsg), c.business);
    EXPECT_EQ(static_cast<bool>(p.OnPriDealMsg), c.ownTrades);
    EXPECT_EQ(static_cast<bool>(p.OnSFAccreditMsg), c.business);  // the credit requests
    // The main window's own handlers: bulletins, force-cancelled deals (own ones not for "I").
    EXPECT_EQ(static_cast<bool>(p.OnBulletinMsg), c.business);
    EXPECT_EQ(static_cast<bool>(p.OnForceCancleMsg), c.business);
    EXPECT_EQ(static_cast<bool>(p.OnPriForceCancleMsg), c.ownTrades);
    EXPECT_EQ(static_cast<bool>(p.OnBOQMsg), c.business);  // the quote board's pushes, none for type B
    form->askBeforeClose = false;
    form->close();
    EXPECT_EQ(form->pullThread, nullptr);  // disconnected and freed by the exit routine
    form.reset();
  }
}

TEST_F(Live, ClockFollowsServerAndNetworkStatusShows) {
  LogIn("zuser", "zpass");
  sim->Push(2000, "20240102100000");
  ASSERT_TRUE(Until([&] { return form->curtime->text().startsWith(u"2024-01-02 10:00:0"_s); }));
  QElapsedTimer since;
  since.start();
  EXPECT_TRUE(form->netstatusdesc->text().startsWith(u"网络状态:连通"_s));
  // Between pushes the clock runs on by the time that has passed, as its ticks show it.
  ASSERT_TRUE(Until([&] { return form->curtime->text() > u"2024-01-02 10:00:01"_s; }));
  const QDateTime shown = QDateTime::fromString(form->curtime->text(), u"yyyy-MM-dd hh:mm:ss"_s);
  const QDateTime pushed(QDate(2024, 1, 2), QTime(10, 0));
  EXPECT_GE(shown, pushed.addSecs(1)) << form->curtime->text().toStdString();
  EXPECT_LE(shown, pushed.addMSecs(since.elapsed() + 2000)) << form->curtime->text().toStdString();
  EXPECT_EQ(form->curtime->text(), FromGbk(ServerDateTime));
}

TEST_F(Live, InvalidSessionClosesAfterCountdownWithoutAsking) {
  LogIn("zuser", "zpass");
  Countdown countdown;
  sim->DropSessions();
  ASSERT_TRUE(Until([&] { return form->ExitRoutineRan(); }));
  EXPECT_EQ(countdown.said, "会话已失效，系统将关闭，请重新登录！");
  for (const auto& b : boxes->Boxes()) EXPECT_NE(b.text, "您是否真的退出系统？");
  EXPECT_EQ(form->pullThread, nullptr);
}

// The trading state pushed by the exchange: its text in the status bar, and the menu entries
// each trader type may use in it.
TEST_F(Live, TradingStateGatesFunctionsByTraderType) {
  struct Case {
    const char *user, *pwd, *before, *state, *text;
    bool bj, yxsb, hsstock, triParty;  // enabled afterwards
  } cases[] = {
      {"zuser", "zpass", "O", "S", "开市", true, false, false, true},  // market maker keeps BJ
      {"quser", "qpass", "O", "S", "开市", false, false, false, true},
      {"zuser", "zpass", "S", "O", "系统已开盘", true, true, false, true},
      {"zuser", "zpass", "O", "C", "系统已收盘", false, false, false, true},
      {"zuser", "zpass", "O", "P", "暂停交易", false, false, false, true},
      {"zuser", "zpass", "O", "B", "休盘", false, false, false, true},
      {"zuser", "zpass", "O", "L", "接口数据装载", true, true, true, true},
      // type W trades quotes only: its menu has neither YXSB nor HSSTOCKQUOTE
      {"wuser", "wpass", "S", "O", "系统已开盘", true, true, true, true},
      {"iuser", "ipass", "O", "S", "开市", true, true, true, true},
  };
  const std::map<std::string, QString> texts = {{"O", u"系统已开盘"_s}, {"S", u"开市"_s}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.user) + " " + c.before + c.state);
    LogIn(c.user, c.pwd);
    // The earlier state, then the state under test.
    sim->Push(2010, c.before);
    ASSERT_TRUE(Until([&] { return form->tradestatus->text() == texts.at(c.before); }));
    sim->Push(2010, c.state);
    ASSERT_TRUE(Until([&] { return form->tradestatus->text() == FromGbk(c.text); }));
    auto on = [&](const char* code) {
      QAction* a = form->GetMenuByKey(code);
      return a == nullptr || a->isEnabled();
    };
    EXPECT_EQ(on("BJ"), c.bj);
    EXPECT_EQ(on("YXSB"), c.yxsb);
    EXPECT_EQ(on("HSSTOCKQUOTE"), c.hsstock);
    EXPECT_EQ(on("SFSX"), c.triParty);
    form->askBeforeClose = false;
    form->close();
    form.reset();
  }
}

TEST_F(Live, PushedStateReachesStatusAndClosedMarketCountsDown) {
  LogIn("quser", "qpass");
  sim->Push(2010, "S");
  ASSERT_TRUE(Until([&] { return form->tradestatus->text() == u"开市"_s; }));
  EXPECT_FALSE(form->GetMenuByKey("BJ")->isEnabled());
  Countdown countdown;
  sim->Push(2010, "E");
  ASSERT_TRUE(Until([&] { return form->ExitRoutineRan(); }));
  EXPECT_EQ(form->tradestatus->text(), u"闭市"_s);
  EXPECT_EQ(countdown.said, "系统已闭市，请关闭系统！");
}

// One pushed batch of notifications: the rows it leaves in the inbox and whether it sets the
// inbox's lamp, each batch on a terminal of its own.
struct NotificationCase {
  AnsiString batch;
  std::vector<AnsiString> keys;
  bool lamp;
};
class LiveNotifications : public Live, public ::testing::WithParamInterface<NotificationCase> {};

TEST_P(LiveNotifications, FillAndEmptyTheInboxAndSetItsLamp) {
  const NotificationCase& c = GetParam();
  LogIn("zuser", "zpass");
  ASSERT_NE(InboxGrid(), nullptr);
  ASSERT_TRUE(TwoPollsLater());
  ASSERT_TRUE(Keys().empty());
  ASSERT_FALSE(form->LampFlag("hgpic"));
  sim->Push(2007, c.batch);
  ASSERT_TRUE(TwoPollsLater());
  EXPECT_EQ(Keys(), c.keys);
  EXPECT_EQ(form->LampFlag("hgpic"), c.lamp);
}

INSTANTIATE_TEST_SUITE_P(
    Batches, LiveNotifications,
    ::testing::Values(NotificationCase{Declaration("101"), {"101"}, true},
                      NotificationCase{Declaration("101") + "^" + Declaration("102"), {"101", "102"}, true},
                      NotificationCase{Declaration("101") + "^F~D~101", {}, false},
                      NotificationCase{"F~D~101^" + Declaration("101"), {}, false},
                      NotificationCase{Declaration("101", "~extra"), {}, true},
                      NotificationCase{"f" + Declaration("101").substr(1), {}, false},
                      NotificationCase{Declaration("101") + "^", {"101"}, true},
                      NotificationCase{"Q~A~12x~019001^" + Declaration("103"), {"103"}, true},
                      NotificationCase{"Z" + Declaration("101").substr(1), {}, false}));  // no such inbox here

TEST_F(Live, PushedNotificationsReachTheInboxEvenAfterABadRecord) {
  LogIn("zuser", "zpass");
  sim->Push(2007, "Q~I~bad~x^" + Declaration("201") + "^" + Declaration("202"));
  ASSERT_TRUE(Until([&] { return Keys().size() == 2; }));
  EXPECT_TRUE(form->LampFlag("hgpic"));
  EXPECT_NE(ReadLog().find("notification record skipped"), std::string::npos);
  // One pushed batch is applied as one: its additions before its removals, whatever their
  // order, so a number removed and added again in the batch leaves the inbox.
  sim->Push(2007, "F~D~201^F~D~203^" + Declaration("203") + "^F~D~202");
  ASSERT_TRUE(Until([&] { return Keys().empty(); }));
  EXPECT_FALSE(form->LampFlag("hgpic"));
  sim->Push(2007, Declaration("204"));  // the pushes after it arrive as before
  ASSERT_TRUE(Until([&] { return Keys() == std::vector<AnsiString>{"204"}; }));
  // The inbox shows the declaration as pushed.
  const int row = gridinput::RowOfField(InboxGrid(), "REQUESTNO", "204");
  EXPECT_EQ(InboxGrid()->GetCell(InboxGrid()->GridColumnOf(15), row), "204");
  EXPECT_EQ(InboxGrid()->GetCell(InboxGrid()->GridColumnOf(14), row), "55204");
}

// A pushed declaration sets the inbox's lamp blinking by the terminal's own timer, its two
// pictures in turn; a click on it opens the inbox and the lamp rests.
TEST_F(Live, LampBlinksAndItsClickOpensTheInbox) {
  LogIn("zuser", "zpass");
  TStatusLamp* lamp = form->Lamp("hgpic");
  ASSERT_NE(lamp, nullptr);
  sim->Push(2007, Declaration("301"));
  ASSERT_TRUE(Until([&] { return form->LampFlag("hgpic"); }));
  std::vector<int> seen;
  ASSERT_TRUE(Until([&] {
    if (seen.empty() || seen.back() != lamp->Picture) seen.push_back(lamp->Picture);
    return seen.size() >= 4;
  }));
  for (size_t i = 1; i < seen.size(); ++i) {
    EXPECT_TRUE(seen[i] == 1 || seen[i] == 2) << seen[i];
    EXPECT_NE(seen[i], seen[i - 1]);
  }
  EXPECT_EQ(lamp->toolTip(), FromGbk("收到协议回购成交申报响应消息,点击可打开协议回购成交申报窗口"));
  QTest::mouseClick(lamp, Qt::LeftButton);
  EXPECT_FALSE(form->LampFlag("hgpic"));
  EXPECT_TRUE(form->ResidentWindow("TTradeConfirmManage_HGForm")->isVisible());
  ASSERT_TRUE(Until([&] { return lamp->Picture == 0; }));
  EXPECT_EQ(lamp->toolTip(), FromGbk("协议回购成交申报提示灯,点击可打开协议回购成交申报确认窗口"));
}

TEST_F(Live, TransferDataIsDownloadedOnItsTimer) {
  data->transfers = {"abc", "12345678901ABCDEFGHIJ"};
  TMainForm::TransferDownloadMs = 5;
  LogIn("zuser", "zpass");
  const std::string participant = sim->scenario().FindTrader("zuser")->participant;
  fs::path file = fs::path(dir.path().toStdString()) / "data" / ("zgh" + participant + ".txt");
  ASSERT_TRUE(Until([&] { return fs::exists(file) && fs::file_size(file) > 0; }));
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  std::string text = ss.str();
  std::string first = text.substr(0, text.find("\r\n"));
  EXPECT_EQ(first.substr(first.find('|')), "|2");
  EXPECT_NE(text.find("\r\nabc||||||||||||||||||||\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\n12345678901|ABCDEFGHIJ|||||||||||||||||||\r\n"), std::string::npos);
}

TEST_F(Live, DueReposAreRemindedAtLogin) {
  OwnRepoDueToday("zuser");
  TMainForm::RemindDueRepos = true;
  testboxes::RealBoxes reminders;  // each answered with a click on its 确定
  LogIn("zuser", "zpass");
  // Once the windows of the login are up.
  ASSERT_TRUE(Until([&] { return form->LoginRemindersDone(); }));
  std::vector<AnsiString> texts;
  for (const auto& b : reminders.Boxes()) texts.push_back(b.text);
  EXPECT_EQ(texts, (std::vector<AnsiString>{"您有未结算协议回购数据当日到期, 请及时处理！"}));
  ASSERT_EQ(reminders.Boxes().size(), 1u);
  EXPECT_EQ(reminders.Boxes()[0].owner, form.get());
}

}  // namespace
