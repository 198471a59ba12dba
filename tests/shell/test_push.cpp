// The main window's own push handlers against the simulator's pushes to a logged-in terminal:
// the bulletin index file and the download thread, the force-cancelled deals of the market and of
// this participant in the own-trades window, the pending-quote windows and their lamp, the
// response outcome and the answer-time countdowns of the windows the pushes fill.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "ForceCancel.h"
#include "HttpParameter.h"
#include "Lamps.h"
#include "Messages.h"
#include "Notify.h"
#include "PullThread.h"
#include "TextFields.h"
#include "ThreadFileDown.h"
#include "WindowManager.h"
#include "XmlDom.h"
#include "XmlGrid.h"
#include "boxes.h"
#include "frmIfqSellResponseForm.h"
#include "frmIfqTradeForm.h"
#include "frmQuoteSpace.h"
#include "frmRfqInfoForm.h"
#include "frmSelfTradeForm.h"
#include "frmMain.h"
#include "gbk.h"
#include "commands.h"
#include "grid_input.h"
#include "offer_window.h"
#include "terminal_fixture.h"
#include "trader_input.h"

using namespace Qt::StringLiterals;
namespace fs = std::filesystem;

namespace {

// The text a grid shows in the column of field on row; "<no column>" where the field has none.
AnsiString Shown(TXMLGrid* g, const char* field, int row) {
  std::vector<AnsiString> names;
  int key = 0;
  g->GetFieldNames(names, key);
  for (size_t c = 0; c < names.size(); ++c)
    if (names[c] == field) return g->GetCell(g->GridColumnOf(static_cast<int>(c) + 1), row);
  return "<no column>";
}

// The seconds of a countdown "m:ss" or "mm:ss"; -1 for a text of another form.
int Seconds(const AnsiString& text) {
  std::smatch m;
  const std::string t = text;
  if (!std::regex_match(t, m, std::regex("([0-9]{1,2}):([0-9]{2})"))) return -1;
  return std::stoi(m[1]) * 60 + std::stoi(m[2]);
}

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  size_t from = 0;
  for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", from)) {
    out.push_back(text.substr(from, at - from));
    from = at + 2;
  }
  if (from < text.size()) out.push_back(text.substr(from));
  return out;
}

class Push : public TerminalTest {
 protected:
  void SetUp() override {
    TerminalTest::SetUp();
    ServerDate.clear();
    ServerDateTime.clear();
    MarketForceCancels().Clear();
    exsim::RegisterLiveCommands(*sim, std::make_shared<exsim::LiveData>());
  }
  void TearDown() override {
    TerminalTest::TearDown();
    InboxTable().Reset();
    MarketForceCancels().Clear();
    TMainForm::PendingQuoteWindowCreator() = nullptr;
    TMainForm::PushNodeRoutes().clear();
  }
  fs::path IndexFile(const char* day) const {
    return fs::path(dir.path().toStdString()) / "info" / (std::string("ZQ_GGXX") + day + ".txt");
  }
  std::string Log() const { return ReadFile(fs::path(dir.path().toStdString()) / "log.txt"); }
  // Waits until the first poll's bulletins (the scenario's) are handled.
  void WaitForFirstBulletins() { ASSERT_TRUE(Until([&] { return form->bondInfoThread != nullptr; })); }
  ScopedMessageRecorder boxes;
  void SetClock(const char* clock14, const char* date) {
    sim->Push(2000, clock14);
    ASSERT_TRUE(Until([&] { return ServerDate == date; }));
  }
};

TEST_F(Push, BulletinIndexFileIsStartedAfreshThenAppended) {
  // An older file of the day, from an earlier run, is replaced by the run's first bulletin event:
  // the scenario's bulletins of the first poll, written under the exchange's day that the login
  // gave.
  const fs::path file = IndexFile("20240102");
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << "2024-01-02 08:00:00|7\r\nold line\r\n";
  LogIn("iuser", "ipass");
  WaitForFirstBulletins();
  TThreadFileDown* thread = form->bondInfoThread;
  EXPECT_TRUE(thread->isRunning());
  ASSERT_TRUE(Until([&] { return ReadFile(file).find("old line") == std::string::npos; }));
  std::vector<std::string> lines = Lines(ReadFile(file));
  ASSERT_FALSE(lines.empty());
  const size_t first = lines.size() - 1;  // the scenario's published bulletins
  EXPECT_EQ(lines[0].substr(0, 11), "2024-01-02 ");
  EXPECT_EQ(lines[0].substr(lines[0].find('|')), "|" + std::to_string(first));

  // The next event appends to it and counts on in the header.
  SetClock("20240102100000", "2024-01-02");
  sim->Push(2009, "G~调整交易时间~2024-01-02 09:30:05~5~P");
  ASSERT_TRUE(Until([&] { return Lines(ReadFile(file)).size() == first + 2; }));
  lines = Lines(ReadFile(file));
  EXPECT_EQ(lines[0].substr(0, 11), "2024-01-02 ");
  EXPECT_EQ(lines[0].substr(lines[0].find('|')), "|" + std::to_string(first + 1));
  const std::string title = "调整交易时间";  // 12 bytes of GBK
  EXPECT_EQ(lines.back(), "G|" + std::string(100 - title.size(), ' ') + title + "|20240102|093005|         4");
  EXPECT_EQ(form->bondInfoThread, thread);  // started once, messaged since

  // Type "S" and unpublished bulletins are left out; a long title is written whole.
  const std::string longTitle(120, 'T');
  sim->Push(2009, "S~系统维护~2024-01-02 10:00:00~6~P");
  sim->Push(2009, "G~草稿~2024-01-02 10:00:00~7~D");
  sim->Push(2009, "R~" + longTitle + "~2024-01-02 11:22:33~12~P");
  ASSERT_TRUE(Until([&] { return Lines(ReadFile(file)).size() == first + 3; }));
  lines = Lines(ReadFile(file));
  EXPECT_EQ(lines[0].substr(lines[0].find('|')), "|" + std::to_string(first + 2));
  EXPECT_EQ(lines.back(), "R|" + longTitle + "|20240102|112233|        11");
  EXPECT_EQ(form->bondInfoThread, thread);

  // A server date out of its form names no file: nothing is written, the event is logged.
  auto logged = [&] {
    size_t n = 0;
    const std::string log = Log();
    for (size_t at = log.find("2024-ab-02"); at != std::string::npos; at = log.find("2024-ab-02", at + 1)) ++n;
    return n;
  };
  SetClock("2024ab02100000", "2024-ab-02");
  sim->Push(2009, "G~另一则~2024-01-02 12:00:00~9~P");
  ASSERT_TRUE(Until([&] { return logged() > 0; }));
  EXPECT_EQ(Lines(ReadFile(file)).size(), first + 3);
  EXPECT_FALSE(fs::exists(fs::path(dir.path().toStdString()) / "info" / "ZQ_GGXX2024ab02.txt"));
}

// A bulletin record that is cut short adds no line; one whose number is no number, or a file
// whose header count is none, is skipped with the file left as it was, and the pushes after it
// are handled as before.
TEST_F(Push, BadBulletinNumberLeavesTheFileAsItWas) {
  LogIn("iuser", "ipass");
  WaitForFirstBulletins();
  SetClock("20240102100000", "2024-01-02");
  // the day's file, started by the first poll's bulletins
  const fs::path file = IndexFile("20240102");
  ASSERT_TRUE(Until([&] { return !Lines(ReadFile(file)).empty(); }));
  const size_t first = Lines(ReadFile(file)).size() - 1;
  sim->Push(2009, "G~一~2024-01-02 09:00:00~3~P");
  ASSERT_TRUE(Until([&] { return Lines(ReadFile(file)).size() == first + 2; }));
  sim->Push(2009, "G~四~2024-01-02 09:00:00~4");  // too few fields: no line
  sim->Push(2009, "G~二~2024-01-02 09:00:00~x3~P");
  ASSERT_TRUE(Until([&] { return Log().find("G~二~2024-01-02 09:00:00~x3~P") != std::string::npos; }));
  const std::string before = ReadFile(file);
  EXPECT_EQ(Lines(before).size(), first + 2);
  EXPECT_EQ(Lines(before)[0].substr(Lines(before)[0].find('|')), "|" + std::to_string(first + 1));
  // A header count that is no number is not overwritten either.
  std::ofstream(file, std::ios::binary | std::ios::trunc) << "2024-01-02 10:00:00|zz\r\n";
  sim->Push(2009, "G~三~2024-01-02 09:00:00~4~P");
  ASSERT_TRUE(Until([&] { return Log().find("G~三~2024-01-02 09:00:00~4~P") != std::string::npos; }));
  EXPECT_EQ(ReadFile(file), "2024-01-02 10:00:00|zz\r\n");
}

TEST_F(Push, OtherTraderTypesWriteNoIndexFileAndTypeBGetsNoBulletins) {
  LogIn("zuser", "zpass");
  WaitForFirstBulletins();
  SetClock("20240102100000", "2024-01-02");
  sim->Push(2009, "G~调整~2024-01-02 09:30:05~5~P");
  sim->Push(2003, "1");
  ASSERT_TRUE(Until([&] { return MarketForceCancels().deals.count(1) == 1; }));
  EXPECT_FALSE(fs::exists(IndexFile("20240102")));
  form->askBeforeClose = false;
  form.reset();

  LogIn("buser", "bpass");
  ASSERT_TRUE(Until([&] { return form->netstatusdesc->text().startsWith(u"网络状态:连通"_s); }));
  TPullThread& p = *form->pullThread;
  EXPECT_FALSE(p.OnBulletinMsg || p.OnForceCancleMsg || p.OnPriForceCancleMsg || p.OnOQMsg || p.OnMQBreakMsg);
  EXPECT_EQ(form->bondInfoThread, nullptr);
}

// An own deal on the wire: time~code~direction~net~volume~name~counterparty~full~yield~
// interest~amount~type~deal number~place.
AnsiString OwnDeal(const char* time, const char* dir, const char* volume, const char* no) {
  return AnsiString(time) + "~019001~" + dir + "~100.5~" + volume + "~24国债01~102~101.7~2.2~1.2~10050~1~" + no + "~1";
}

// The force-cancelled deals of the market go to the table the market window reads; this
// participant's are taken off the own-trades window, its list and its totals; a bad number stops
// the batch with what came before it applied.
TEST_F(Push, ForceCancelledDealsOfTheMarketAndOfThisParticipant) {
  LogIn("zuser", "zpass");
  auto* own = qobject_cast<TSelfTradeForm*>(form->ResidentWindow("TSelfTradeForm"));
  ASSERT_NE(own, nullptr);
  TXMLGrid* deals = own->GRDealXMLGrid;
  TXMLGrid* totals = own->GRHQXMLGrid;
  auto listed = [&](const char* no) { return gridinput::RowOfField(deals, "TRADENO", no) > 0; };
  auto total = [&]() -> std::vector<AnsiString> {
    const int r = gridinput::RowOfField(totals, "STOCK_CODE", "019001");
    if (r < 0) return {};
    return {Shown(totals, "BUY_VOLUME", r), Shown(totals, "SELL_VOLUME", r), Shown(totals, "DIFF", r)};
  };
  // Sold 100 and 20, bought 50, then a deal whose volume is no number (skipped).
  sim->Push(2004, OwnDeal("100000", "S", "100", "9001") + "^" + OwnDeal("100100", "B", "50", "9002") + "^" +
                      OwnDeal("100200", "S", "20", "9003"));
  ASSERT_TRUE(Until([&] { return listed("9001") && listed("9002") && listed("9003"); }));
  EXPECT_EQ(total(), (std::vector<AnsiString>{"50", "120", "-70"}));

  sim->Push(2003, "123^456");
  ASSERT_TRUE(Until([&] { return MarketForceCancels().deals.size() == 2; }));
  EXPECT_EQ(MarketForceCancels().deals[123], "123");
  EXPECT_EQ(MarketForceCancels().deals[456], "456");
  EXPECT_TRUE(MarketForceCancels().changed);

  // The own sell deal of 100 and one the list does not hold.
  sim->Push(2005, "9001^7777");
  ASSERT_TRUE(Until([&] { return !listed("9001"); }));
  EXPECT_EQ(total(), (std::vector<AnsiString>{"50", "20", "30"}));
  EXPECT_TRUE(listed("9002") && listed("9003"));

  // A bad number stops the market's batch with what came before it applied; an own number that
  // names no deal of the list is passed over.
  MarketForceCancels().changed = false;
  sim->Push(2003, "789^abc^790");
  ASSERT_TRUE(Until([&] { return MarketForceCancels().deals.count(789) == 1; }));
  EXPECT_EQ(MarketForceCancels().deals.count(790), 0u);
  EXPECT_TRUE(MarketForceCancels().changed);
  sim->Push(2005, "9002^x9^9003");
  ASSERT_TRUE(Until([&] { return !listed("9002") && !listed("9003"); }));
  EXPECT_EQ(total(), (std::vector<AnsiString>{"0", "0", "0"}));

  // The exit frees the counters' records and keeps their securities.
  const size_t securities = form->BondCounters.size();
  form->askBeforeClose = false;
  form->close();
  ASSERT_TRUE(form->ExitRoutineRan());
  EXPECT_EQ(form->BondCounters.size(), securities);
  ASSERT_TRUE(form->BondCounters.count("019001"));
  EXPECT_EQ(form->BondCounters["019001"], nullptr);
}

// Trader type I has no own-trades window: his terminal takes no own force-cancels, and the pushes
// after one are handled as before.
TEST_F(Push, OwnForceCancelWithoutOwnTradesWindowDoesNothing) {
  LogIn("iuser", "ipass");
  EXPECT_EQ(form->ResidentWindow("TSelfTradeForm"), nullptr);
  form->sysTime->setInterval(30);  // the status text scrolls in quickly
  sim->Push(2005, "9001");
  sim->Push(2008, "强制撤销之后");
  ASSERT_TRUE(Until([&] { return u"强制撤销之后"_s.endsWith(form->welcome->text()) && !form->welcome->text().isEmpty(); }));
  EXPECT_EQ(Log().find("9001"), std::string::npos) << Log();
}

// The answer times of the scenario's trading state ("state~pending quotes~requests for quote~
// ..."), in seconds.
int AnswerSeconds(exsim::Server& sim, int item) {
  return std::atoi(GetNthField(sim.scenario().initParts.at(7), "~", item).c_str()) * 60;
}

class PendingQuotes : public Push {
 protected:
  TIfqTradeForm* Window(const char* key) {
    return WindowManager ? qobject_cast<TIfqTradeForm*>(WindowManager->GetWindow(key)) : nullptr;
  }
  // A pending-quote record of quote for the offer seq made at time (hhnnss).
  static std::string Row(const char* quote, const char* seq, const char* time) {
    return std::string(quote) + "~019001~100.5~B~" + time + "~对手~T9~~" + seq + "~1000~0~T009~0";
  }
  // The countdown the window shows for the offer seq, in seconds; -1 without its row.
  static int Left(TIfqTradeForm* w, const char* seq) {
    const int r = w ? gridinput::RowOfField(w->XMLGrid1, "SEQNO", seq) : -1;
    return r < 0 ? -1 : Seconds(Shown(w->XMLGrid1, "ONTIME", r));
  }
};

TEST_F(PendingQuotes, RowsOpenHiddenWindowsPerQuoteAndTheLastRemovalFreesThem) {
  LogIn("zuser", "zpass");
  const int answer = AnswerSeconds(*sim, 2);
  SetClock("20240102100030", "2024-01-02");
  QElapsedTimer since;
  since.start();
  sim->Push(2007, "Q~I~" + Row("0000000012", "1", "100000"));
  ASSERT_TRUE(Until([&] { return Left(Window("0000000012"), "1") >= 0; }));
  TIfqTradeForm* w = Window("0000000012");
  EXPECT_FALSE(w->isVisible());
  // Thirty seconds gone at the clock's push; at most twice the time since gone by the clock and
  // the window's own countdown.
  const int gone = static_cast<int>(since.elapsed() / 1000) + 1;
  EXPECT_LE(Left(w, "1"), answer - 30);
  EXPECT_GE(Left(w, "1"), answer - 30 - 2 * gone);
  EXPECT_EQ(w->BONDID->Text(), "019001");
  EXPECT_EQ(w->REST_VOL->Text(), "1000");
  EXPECT_TRUE(form->LampFlag("ifqpic"));
  EXPECT_EQ(form->PendingQuoteSlots, (std::vector<AnsiString>{"0000000012"}));

  // The same quote, its offer over the answer time: one window, the countdown at its end.
  sim->Push(2007, "Q~I~" + Row("12", "2", "090000"));
  ASSERT_TRUE(Until([&] { return Left(w, "2") >= 0; }));
  EXPECT_EQ(Shown(w->XMLGrid1, "ONTIME", gridinput::RowOfField(w->XMLGrid1, "SEQNO", "2")), "00:00");
  sim->Push(2007, "Q~D~0000000012~1");
  ASSERT_TRUE(Until([&] { return Left(w, "1") < 0; }));
  EXPECT_EQ(Window("0000000012"), w);

  QPointer<QWidget> alive(w);
  sim->Push(2007, "Q~D~0000000012~2");
  ASSERT_TRUE(Until([&] { return Window("0000000012") == nullptr; }));
  ASSERT_TRUE(Until([&] {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return alive.isNull();
  }));
  EXPECT_EQ(form->PendingQuoteSlots, (std::vector<AnsiString>{"FREE"}));
  EXPECT_FALSE(form->LampFlag("ifqpic"));

  // A removal for a quote with no window, then a bad quote number skipped with the records
  // after it applied: a freed key comes back in a new slot.
  sim->Push(2007, "Q~D~0000000099~9");
  sim->Push(2007, "Q~I~" + Row("12x", "3", "100000") + "^Q~I~" + Row("12", "4", "100000"));
  ASSERT_TRUE(Until([&] { return Left(Window("0000000012"), "4") >= 0; }));
  EXPECT_EQ(Window("0000000099"), nullptr);
  EXPECT_EQ(form->PendingQuoteSlots, (std::vector<AnsiString>{"FREE", "FREE", "0000000012"}));
  EXPECT_TRUE(form->LampFlag("ifqpic"));
}

TEST_F(PendingQuotes, LampDoubleClickBringsTheNewWindowsForwardOnce) {
  LogIn("zuser", "zpass");
  sim->Push(2007, "Q~I~" + Row("1", "1", "100000") + "^Q~I~" + Row("2", "2", "100000") + "^Q~I~" +
                      Row("3", "3", "100000"));
  ASSERT_TRUE(Until([&] { return Window("0000000003") != nullptr; }));
  sim->Push(2007, "Q~D~3~3");  // its window closed: the slot is passed over
  ASSERT_TRUE(Until([&] { return Window("0000000003") == nullptr; }));
  QPointer<TIfqTradeForm> first = Window("0000000001");
  QPointer<TIfqTradeForm> second = Window("0000000002");
  ASSERT_TRUE(first && second);
  EXPECT_FALSE(first->isVisible() || second->isVisible());
  EXPECT_TRUE(form->LampFlag("ifqpic"));
  TStatusLamp* lamp = form->Lamp("ifqpic");
  QTest::mouseDClick(lamp, Qt::LeftButton);
  EXPECT_FALSE(form->LampFlag("ifqpic"));
  EXPECT_TRUE(first->isVisible() && second->isVisible());
  EXPECT_EQ(form->PendingQuoteSlotStart, 3);

  // Closed by the trader, the first hides; without new windows a second double-click shows
  // nothing again.
  first->close();
  ASSERT_TRUE(Until([&] { return first && !first->isVisible(); }));
  QTest::mouseDClick(lamp, Qt::LeftButton);
  EXPECT_FALSE(form->LampFlag("ifqpic"));
  EXPECT_FALSE(first->isVisible());
  // A quote pushed afterwards lights the lamp again and is the one the next double-click shows.
  sim->Push(2007, "Q~I~" + Row("4", "4", "100000"));
  ASSERT_TRUE(Until([&] { return Window("0000000004") != nullptr; }));
  EXPECT_TRUE(form->LampFlag("ifqpic"));
  QTest::mouseDClick(lamp, Qt::LeftButton);
  EXPECT_TRUE(Window("0000000004")->isVisible());
  EXPECT_FALSE(first->isVisible());
  EXPECT_EQ(form->PendingQuoteSlotStart, 4);
}

// The trader's offer on the other firm's pending quote, from a double click on its sell price in
// his board, waits in its response window; the exchange's outcome of the offer reaches that
// window, and only the outcome ("D") of its own order.
TEST_F(PendingQuotes, ResponseOutcomeReachesTheOpenResponseWindow) {
  LogIn("zuser", "zpass");
  TIfqSellResponseForm* w = OfferOnPendingQuote(*form, *sim);
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(traderinput::Click(w->btn_commit));
  ASSERT_TRUE(Until([&] { return w->Timer1->isActive(); })) << testboxes::LastText(*boxes);
  const QString waiting = w->STATUS->text();
  // An outcome that is no removal, and the removal of an order with no window: nothing here,
  // and no window opened.
  sim->Push(2007, "A~I~200001~成交^A~D~0000000099~已成交");
  ASSERT_TRUE(TwoPollsLater());
  EXPECT_EQ(w->STATUS->text(), waiting);
  EXPECT_TRUE(w->Timer1->isActive());
  EXPECT_EQ(WindowManager->GetWindow("0000000099"), nullptr);
  // Its own outcome, its blanks trimmed: shown as sent, the countdown stopped, the withdrawal
  // no more offered.
  sim->Push(2007, "A~D~200001~ 已成交<全部>&确认 ");
  ASSERT_TRUE(Until([&] { return w->STATUS->text() == u"已成交<全部>&确认"_s; }));
  EXPECT_TRUE(w->isVisible());
  EXPECT_FALSE(w->Timer1->isActive());
  EXPECT_FALSE(w->btn_close->isEnabled());
}

// The scenario's own offer on a pending quote carries its time as the records do (hhnnss): it
// reaches its window with the time left to answer, and nothing is skipped.
TEST_F(PendingQuotes, TheScenariosPendingQuoteOfferShowsTheTimeLeft) {
  LogIn("zuser", "zpass");
  SetClock("20240102093100", "2024-01-02");
  QElapsedTimer since;
  since.start();
  for (const exsim::PushSource& source : sim->scenario().pushes)
    if (source.channel == 2007)
      for (const AnsiString& record : source.records)
        if (record.rfind("Q~A~", 0) == 0) sim->Push(2007, record);
  ASSERT_TRUE(Until([&] { return Left(Window("0000000123"), "0000000001") >= 0; }));
  // One minute of the answer time gone at the clock's push.
  const int left = Left(Window("0000000123"), "0000000001");
  EXPECT_LE(left, AnswerSeconds(*sim, 2) - 60);
  EXPECT_GE(left, AnswerSeconds(*sim, 2) - 60 - 2 * (static_cast<int>(since.elapsed() / 1000) + 1));
  EXPECT_EQ(Log().find("skipped"), std::string::npos) << Log();
}

// A sent request for quote as the exchange pushes it: the fields of the window's list, its number
// and the time it was sent (hhnnss).
std::string SentRfq(const std::string& no, const char* time) {
  return "S~I~" + no + "~019001~B~1000~~102~" + time + "~~" + no + "~1~T10101~019001A~24国债01A~1~0~1~~~1";
}

// The time left to answer, from the exchange's clock and the answer times of the trading state,
// in the list of the sent requests for quote and in the pending-quote window, for offers and
// requests made before, at and after the clock's time. Each reads what the window holds right
// after the push: at most the time left at the clock's push, at least that less twice what has
// gone by since (the clock runs on, and so does the window's own countdown).
TEST_F(PendingQuotes, AnswerTimeCountdowns) {
  LogIn("zuser", "zpass");
  const int ifq = AnswerSeconds(*sim, 2), rfq = AnswerSeconds(*sim, 3);
  auto* sent = qobject_cast<TRfqInfoForm*>(form->ResidentWindow("TRfqInfoForm"));
  ASSERT_NE(sent, nullptr);
  struct Case {
    const char* time;
    int before;  // seconds before the clock's 10:02:00 (negative: after it)
  } cases[] = {{"100200", 0}, {"100130", 30}, {"095701", 299}, {"095700", 300}, {"095600", 360},
               {"095559", 361}, {"100201", -1}, {"100230", -30}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    ++n;
    SetClock("20240102100200", "2024-01-02");
    QElapsedTimer since;
    since.start();
    const std::string no = std::to_string(700 + n), seq = std::to_string(n);
    sim->Push(2007, SentRfq(no, c.time) + "^Q~I~" + Row("77", seq.c_str(), c.time));
    int rfqRow = -1;
    ASSERT_TRUE(Until([&] {
      rfqRow = gridinput::RowOfField(sent->RfqGrid, "REQUESTNO", no);
      return rfqRow > 0 && Left(Window("0000000077"), seq.c_str()) >= 0;
    }));
    // The request's countdown is a column of its own that the list keeps hidden.
    const int rfqLeft = Seconds(GetRootAttribute(sent->RfqGrid->RowRecord(rfqRow), "LAST", ""));
    const int ifqLeft = Left(Window("0000000077"), seq.c_str());
    const int gone = static_cast<int>(since.elapsed() / 1000) + 1;
    auto expected = [&](int limit) { return std::clamp(limit - std::max(c.before, 0), 0, limit); };
    EXPECT_LE(rfqLeft, expected(rfq));
    EXPECT_GE(rfqLeft, std::max(0, expected(rfq) - 2 * gone));
    EXPECT_LE(ifqLeft, expected(ifq));
    EXPECT_GE(ifqLeft, std::max(0, expected(ifq) - 2 * gone));
  }
  // A time that is not hhnnss is logged and its record skipped; the rest of the batch is applied.
  sim->Push(2007, "Q~I~" + Row("77", "90", "1000") + "^" + SentRfq("790", "10:00"));
  ASSERT_TRUE(Until([&] { return Log().find("notifications of kind S") != std::string::npos; }));
  EXPECT_NE(Log().find("1000~对手"), std::string::npos);
}

// A trading state whose answer times are none (0 minutes): every offer's time is over at once.
class NoAnswerTime : public PendingQuotes {
 protected:
  void Configure(exsim::Options&) override {
    const fs::path file = fs::path(scenario) / "initdata.txt";
    std::string text = ReadFile(file);
    const size_t at = text.find("\n7=");
    ASSERT_NE(at, std::string::npos);
    text.replace(at + 1, text.find('\n', at + 1) - at - 1, "7=O~0~0~5~~6");
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
  }
};

TEST_F(NoAnswerTime, TheOfferIsOverAtOnce) {
  LogIn("zuser", "zpass");
  SetClock("20240102100200", "2024-01-02");
  sim->Push(2007, "Q~I~" + Row("78", "1", "100200"));
  ASSERT_TRUE(Until([&] { return Left(Window("0000000078"), "1") >= 0; }));
  EXPECT_EQ(Left(Window("0000000078"), "1"), 0);
}

// The trader's own requests for quote reach his list with their countdown; one whose time is no
// time is logged and listed without one.
TEST_F(Push, PushedRequestsForQuoteGetTheirCountdownAndABadTimeIsSkipped) {
  LogIn("zuser", "zpass");
  auto* sent = qobject_cast<TRfqInfoForm*>(form->ResidentWindow("TRfqInfoForm"));
  ASSERT_NE(sent, nullptr);
  const int rfq = AnswerSeconds(*sim, 3);
  SetClock("20240102100200", "2024-01-02");
  QElapsedTimer since;
  since.start();
  sim->Push(2007, SentRfq("801", "100130"));
  int row = -1;
  ASSERT_TRUE(Until([&] { return (row = gridinput::RowOfField(sent->RfqGrid, "REQUESTNO", "801")) > 0; }));
  const int left = Seconds(GetRootAttribute(sent->RfqGrid->RowRecord(row), "LAST", ""));
  EXPECT_LE(left, rfq - 30);
  EXPECT_GE(left, rfq - 30 - 2 * (static_cast<int>(since.elapsed() / 1000) + 1));
  EXPECT_EQ(Shown(sent->RfqGrid, "BONDID", row), "019001");
  EXPECT_TRUE(form->LampFlag("rfqpic"));
  sim->Push(2007, SentRfq("802", "1x"));
  ASSERT_TRUE(Until([&] { return gridinput::RowOfField(sent->RfqGrid, "REQUESTNO", "802") > 0; }));
  EXPECT_NE(Log().find("notifications of kind S"), std::string::npos);
}

// The exchange's status text scrolls in once the current one has gone by, and an empty one brings
// back the welcome. The main window's clock ticks fast here, so that the texts go by quickly.
TEST_F(Push, StatusTextScrollsInAfterTheCurrentOne) {
  LogIn("zuser", "zpass");
  form->sysTime->setInterval(30);
  auto showing = [&](const QString& text) {
    const QString shown = form->welcome->text();
    return !shown.isEmpty() && text.endsWith(shown);
  };
  sim->Push(2008, "系统通知");
  ASSERT_TRUE(Until([&] { return showing(u"系统通知"_s); }));
  sim->Push(2008, "");
  const QString welcome = QString(42, u' ') + u"欢迎使用KestrowAmbrel！"_s;
  ASSERT_TRUE(Until([&] { return showing(welcome) && form->welcome->text().size() > 20; }));
}

}  // namespace
