// The main window's own push handlers against the simulator's pushes: the bulletin index file
// and the download thread, the force-cancelled deals of the market and of this participant, the
// pending-quote windows and their lamp, the response outcome and the answer-time countdowns.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ForceCancel.h"
#include "HttpParameter.h"
#include "Lamps.h"
#include "Messages.h"
#include "Notify.h"
#include "PullThread.h"
#include "ThreadFileDown.h"
#include "WindowManager.h"
#include "XmlGrid.h"
#include "frmMain.h"
#include "gbk.h"
#include "commands.h"
#include "terminal_fixture.h"

using namespace Qt::StringLiterals;
namespace fs = std::filesystem;

namespace standin {
// A pending-quote response window as the dispatcher sees it: status label, countdown, withdraw.
class TIfqBuyResponseForm : public QWidget {
  Q_OBJECT
 public:
  TIfqBuyResponseForm() {
    status = new QLabel(u"待确认"_s, this);
    status->setObjectName(u"STATUS"_s);
    timer = new QTimer(this);
    timer->setObjectName(u"Timer1"_s);
    timer->start(100000);
    withdraw = new QPushButton(u"撤销(&C)"_s, this);
    withdraw->setObjectName(u"btn_close"_s);
  }
  QLabel* status;
  QTimer* timer;
  QPushButton* withdraw;
};
}  // namespace standin

namespace {

const char kNegotiationMeta[] =
    "<Meta><ORDERNO>订单号</ORDERNO><BONDID>证券代码</BONDID><PRICE>价格</PRICE><DIR>买卖方向</DIR>"
    "<TIME>交易时间</TIME><OBJECT>交易对象</OBJECT><TRADER>交易员</TRADER><ONTIME>计时</ONTIME>"
    "<SEQNO PK=\"SEQNO\">要约号</SEQNO><REST_VOL>剩余数量</REST_VOL><NICKED>匿名</NICKED>"
    "<TRADERID>交易员代码</TRADERID><SETTLEMODE>结算方式</SETTLEMODE></Meta>";
const char kRfqMeta[] = "<Meta><REQUESTNO PK=\"REQUESTNO\">询价编号</REQUESTNO><RFQ_TIME>时间</RFQ_TIME><LAST>剩余</LAST></Meta>";
const char kDealMeta[] =
    "<Meta><TIME>时间</TIME><TRADENO PK=\"TRADENO\">成交编号</TRADENO><STOCK_CODE>证券代码</STOCK_CODE>"
    "<QUOTEDIR>方向</QUOTEDIR><VOLUME>数量</VOLUME></Meta>";
const char kSummaryMeta[] =
    "<Meta><STOCK_CODE PK=\"STOCK_CODE\">证券代码</STOCK_CODE><BUY_VOLUME>买入</BUY_VOLUME>"
    "<SELL_VOLUME>卖出</SELL_VOLUME><DIFF>差额</DIFF></Meta>";

QWidget* WindowWithGrids(std::initializer_list<std::pair<const char*, const char*>> grids) {
  auto* w = new QWidget();
  for (const auto& [name, meta] : grids) {
    auto* g = new TXMLGrid(w);
    g->setObjectName(QString::fromLatin1(name));
    g->LoadDefinition(meta);
  }
  return w;
}

TXMLGrid* GridOf(QWidget* w, const char* name) { return w ? w->findChild<TXMLGrid*>(QString::fromLatin1(name)) : nullptr; }

// The row of the grid whose column 1..n has key in column keyCol; -1 when there is none.
int RowOf(TXMLGrid* g, int keyCol, const AnsiString& key) {
  for (int r = g->FirstDataRow; r < g->RowCount(); ++r)
    if (g->GetCell(keyCol, r) == key) return r;
  return -1;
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
  // Waits until the first poll's bulletins (the scenario's, with no server date yet) are handled.
  void WaitForFirstBulletins() { ASSERT_TRUE(Until([&] { return form->bondInfoThread != nullptr; })); }
  ScopedMessageRecorder boxes;
  void SetClock(const char* clock14, const char* date) {
    sim->Push(2000, clock14);
    ASSERT_TRUE(Until([&] { return ServerDate == date; }));
  }
};

TEST_F(Push, BulletinIndexFileIsStartedAfreshThenAppended) {
  LogIn("iuser", "ipass");
  WaitForFirstBulletins();
  TThreadFileDown* thread = form->bondInfoThread;
  EXPECT_TRUE(thread->isRunning());
  const fs::path file = IndexFile("20240102");
  EXPECT_FALSE(fs::exists(file));  // no server date yet: nothing written
  // An older file of the day is replaced by the run's first bulletin event.
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << "2024-01-02 08:00:00|7\r\nold line\r\n";

  SetClock("20240102100000", "2024-01-02");
  sim->Push(2009, "G~调整交易时间~2024-01-02 09:30:05~5~P");
  ASSERT_TRUE(Until([&] { return ReadFile(file).find("old line") == std::string::npos; }));
  std::vector<std::string> lines = Lines(ReadFile(file));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].substr(0, 11), "2024-01-02 ");
  EXPECT_EQ(lines[0].substr(lines[0].find('|')), "|1");
  const std::string title = "调整交易时间";  // 12 bytes of GBK
  EXPECT_EQ(lines[1], "G|" + std::string(100 - title.size(), ' ') + title + "|20240102|093005|         4");
  EXPECT_EQ(form->bondInfoThread, thread);  // started once, messaged since

  // Type "S" and unpublished bulletins are left out; a long title is written whole.
  const std::string longTitle(120, 'T');
  sim->Push(2009, "S~系统维护~2024-01-02 10:00:00~6~P");
  sim->Push(2009, "G~草稿~2024-01-02 10:00:00~7~D");
  sim->Push(2009, "R~" + longTitle + "~2024-01-02 11:22:33~12~P");
  ASSERT_TRUE(Until([&] { return Lines(ReadFile(file)).size() == 3; }));
  lines = Lines(ReadFile(file));
  EXPECT_EQ(lines[0].substr(lines[0].find('|')), "|2");
  EXPECT_EQ(lines[2], "R|" + longTitle + "|20240102|112233|        11");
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
  EXPECT_EQ(Lines(ReadFile(file)).size(), 3u);
  EXPECT_FALSE(fs::exists(fs::path(dir.path().toStdString()) / "info" / "ZQ_GGXX2024ab02.txt"));
}

TEST_F(Push, BadBulletinNumberLeavesTheFileAsItWas) {
  LogIn("iuser", "ipass");
  WaitForFirstBulletins();
  ServerDate = "2024-01-02";
  ServerDateTime = "2024-01-02 10:00:00";
  const fs::path file = IndexFile("20240102");
  form->HandleBulletinMsg("G~一~2024-01-02 09:00:00~3~P");
  form->HandleBulletinMsg("G~四~2024-01-02 09:00:00~4");  // too few fields: no line
  const std::string before = ReadFile(file);
  EXPECT_EQ(Lines(before).size(), 2u);
  EXPECT_THROW(form->HandleBulletinMsg("G~二~2024-01-02 09:00:00~x3~P"), std::exception);
  EXPECT_EQ(ReadFile(file), before);
  // A header count that is no number is not overwritten either.
  std::ofstream(file, std::ios::binary | std::ios::trunc) << "2024-01-02 10:00:00|zz\r\n";
  EXPECT_THROW(form->HandleBulletinMsg("G~三~2024-01-02 09:00:00~4~P"), std::exception);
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

TEST_F(Push, ForceCancelledDealsOfTheMarketAndOfThisParticipant) {
  FunctionTable().AddResidentWindow("TSelfTradeForm", [](QWidget*) {
    return WindowWithGrids({{"GRDealXMLGrid", kDealMeta}, {"GRHQXMLGrid", kSummaryMeta}});
  }, {}, true);
  LogIn("zuser", "zpass");
  QWidget* own = form->ResidentWindow("TSelfTradeForm");
  TXMLGrid* deals = GridOf(own, "GRDealXMLGrid");
  TXMLGrid* summary = GridOf(own, "GRHQXMLGrid");
  ASSERT_TRUE(deals && summary);
  deals->AppendRecords(
      "<Root><Record TIME=\"100000\" TRADENO=\"9001\" STOCK_CODE=\"019001\" QUOTEDIR=\"S\" VOLUME=\"100\"/>"
      "<Record TIME=\"100100\" TRADENO=\"9002\" STOCK_CODE=\"019001\" QUOTEDIR=\"B\" VOLUME=\"50\"/>"
      "<Record TIME=\"100200\" TRADENO=\"9003\" STOCK_CODE=\"019001\" QUOTEDIR=\"S\" VOLUME=\"x\"/></Root>",
      false);
  ASSERT_TRUE(form->BondCounters.count("019001"));
  Person_Info& counters = *form->BondCounters["019001"];
  counters.Counter[0] = 300, counters.Counter[1] = 500, counters.Counter[2] = -200;

  sim->Push(2003, "123^456");
  ASSERT_TRUE(Until([&] { return MarketForceCancels().deals.size() == 2; }));
  EXPECT_EQ(MarketForceCancels().deals[123], "123");
  EXPECT_EQ(MarketForceCancels().deals[456], "456");
  EXPECT_TRUE(MarketForceCancels().changed);

  // The own sell deal of 100 and one the grid does not hold.
  sim->Push(2005, "9001^7777");
  ASSERT_TRUE(Until([&] { return RowOf(deals, 2, "9001") < 0; }));
  EXPECT_EQ(counters.Counter[0], 300);
  EXPECT_EQ(counters.Counter[1], 400);
  EXPECT_EQ(counters.Counter[2], -100);
  int row = RowOf(summary, 1, "019001");
  ASSERT_GE(row, 0);
  EXPECT_EQ(summary->GetCell(3, row), "400");
  EXPECT_EQ(summary->GetCell(4, row), "-100");
  EXPECT_GE(RowOf(deals, 2, "9002"), 0);

  // Bad numbers stop the handler; what it did before stays done.
  MarketForceCancels().changed = false;
  EXPECT_THROW(form->HandleForceCancleMsg("789^abc^790"), std::exception);
  EXPECT_EQ(MarketForceCancels().deals.count(789), 1u);
  EXPECT_EQ(MarketForceCancels().deals.count(790), 0u);
  EXPECT_TRUE(MarketForceCancels().changed);
  EXPECT_THROW(form->HandlePriForceCancleMsg("9002^9003"), std::exception);
  EXPECT_EQ(counters.Counter[0], 250);  // the bought deal of 50 before the bad volume
  EXPECT_EQ(counters.Counter[1], 400);
  EXPECT_EQ(summary->GetCell(2, RowOf(summary, 1, "019001")), "250");

  // The exit frees the counters' records and keeps their securities; a late own force-cancel
  // then finds no record to count on.
  const size_t securities = form->BondCounters.size();
  form->askBeforeClose = false;
  form->close();
  ASSERT_TRUE(form->ExitRoutineRan());
  EXPECT_EQ(form->BondCounters.size(), securities);
  ASSERT_TRUE(form->BondCounters.count("019001"));
  EXPECT_EQ(form->BondCounters["019001"], nullptr);
  EXPECT_NO_THROW(form->HandlePriForceCancleMsg("9002"));
}

TEST_F(Push, OwnForceCancelWithoutOwnTradesWindowDoesNothing) {
  LogIn("iuser", "ipass");
  EXPECT_FALSE(form->pullThread->OnPriForceCancleMsg);
  EXPECT_NO_THROW(form->HandlePriForceCancleMsg("9001"));
}

class PendingQuotes : public Push {
 protected:
  void SetUp() override {
    Push::SetUp();
    TMainForm::PendingQuoteWindowCreator() = [this] {
      ++created;
      return WindowWithGrids({{"XMLGrid1", kNegotiationMeta}});
    };
  }
  QWidget* Window(const char* key) { return WindowManager ? WindowManager->GetWindow(key) : nullptr; }
  static std::string Row(const char* quote, const char* seq, const char* time) {
    return std::string(quote) + "~019001~100.5~B~" + time + "~对手~T9~~" + seq + "~1000~0~T009~0";
  }
  int created = 0;
};

TEST_F(PendingQuotes, RowsOpenHiddenWindowsPerQuoteAndTheLastRemovalFreesThem) {
  LogIn("zuser", "zpass");
  form->sysTime->stop();  // countdowns are read against a clock that must not tick meanwhile
  ServerDateTime = "2024-01-02 10:00:30";
  InitData.SystemStatus() = "O~2~3";
  sim->Push(2007, "Q~I~" + Row("0000000012", "S1", "100000"));
  ASSERT_TRUE(Until([&] { return Window("0000000012") != nullptr; }));
  QWidget* w = Window("0000000012");
  EXPECT_FALSE(w->isVisible());
  TXMLGrid* g = GridOf(w, "XMLGrid1");
  ASSERT_GE(RowOf(g, 9, "S1"), 0);
  EXPECT_EQ(g->GetCell(8, RowOf(g, 9, "S1")), "01:30");  // 2 minutes, 30 seconds gone
  EXPECT_TRUE(form->LampFlag("ifqpic"));
  EXPECT_EQ(form->PendingQuoteSlots, (std::vector<AnsiString>{"0000000012"}));

  sim->Push(2007, "Q~I~" + Row("12", "S2", "095800"));  // the same quote, over its time
  ASSERT_TRUE(Until([&] { return RowOf(g, 9, "S2") >= 0; }));
  EXPECT_EQ(created, 1);
  EXPECT_EQ(g->GetCell(8, RowOf(g, 9, "S2")), "00:00");
  sim->Push(2007, "Q~D~0000000012~S1");
  ASSERT_TRUE(Until([&] { return RowOf(g, 9, "S1") < 0; }));
  EXPECT_EQ(Window("0000000012"), w);

  QPointer<QWidget> alive(w);
  sim->Push(2007, "Q~D~0000000012~S2");
  ASSERT_TRUE(Until([&] { return Window("0000000012") == nullptr; }));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(alive.isNull());
  EXPECT_EQ(form->PendingQuoteSlots, (std::vector<AnsiString>{"FREE"}));
  EXPECT_FALSE(form->LampFlag("ifqpic"));

  // A removal for a quote with no window: made hidden, found empty, freed again.
  sim->Push(2007, "Q~D~0000000099~S9");
  ASSERT_TRUE(Until([&] { return created == 2; }));
  EXPECT_EQ(Window("0000000099"), nullptr);
  // A bad quote number is skipped with the records after it applied; a freed key comes back
  // in a new slot.
  sim->Push(2007, "Q~I~" + Row("12x", "S3", "100000") + "^Q~I~" + Row("12", "S4", "100000"));
  ASSERT_TRUE(Until([&] { return form->PendingQuoteSlots.size() == 3; }));
  EXPECT_EQ(form->PendingQuoteSlots, (std::vector<AnsiString>{"FREE", "FREE", "0000000012"}));
  ASSERT_NE(Window("0000000012"), nullptr);
  EXPECT_GE(RowOf(GridOf(Window("0000000012"), "XMLGrid1"), 9, "S4"), 0);
  EXPECT_TRUE(form->LampFlag("ifqpic"));
}

TEST_F(PendingQuotes, WindowSlotsDecideTheLamp) {
  LogIn("zuser", "zpass");
  form->TrackPendingQuoteWindow("0000000001", false);  // a new key is recorded all the same
  EXPECT_EQ(form->PendingQuoteSlots, (std::vector<AnsiString>{"0000000001"}));
  EXPECT_TRUE(form->LampFlag("ifqpic"));  // no window under it
  form->TrackPendingQuoteWindow("0000000001", false);
  EXPECT_EQ(form->PendingQuoteSlots, (std::vector<AnsiString>{"FREE"}));
  EXPECT_FALSE(form->LampFlag("ifqpic"));
  form->TrackPendingQuoteWindow("0000000002", true);
  EXPECT_TRUE(form->LampFlag("ifqpic"));
  form->PendingQuoteSlotStart = 5;
  form->TrackPendingQuoteWindow("0000000002", true);
  EXPECT_FALSE(form->LampFlag("ifqpic"));
}

TEST_F(PendingQuotes, LampDoubleClickBringsTheNewWindowsForwardOnce) {
  LogIn("zuser", "zpass");
  sim->Push(2007, "Q~I~" + Row("1", "S1", "100000") + "^Q~I~" + Row("2", "S2", "100000") + "^Q~I~" +
                      Row("3", "S3", "100000"));
  ASSERT_TRUE(Until([&] { return Window("0000000003") != nullptr; }));
  sim->Push(2007, "Q~D~3~S3");  // its window closed: the slot is passed over
  ASSERT_TRUE(Until([&] { return Window("0000000003") == nullptr; }));
  QWidget* first = Window("0000000001");
  QWidget* second = Window("0000000002");
  ASSERT_TRUE(first && second);
  EXPECT_FALSE(first->isVisible() || second->isVisible());
  EXPECT_TRUE(form->LampFlag("ifqpic"));
  TStatusLamp* lamp = form->Lamp("ifqpic");
  QTest::mouseDClick(lamp, Qt::LeftButton);
  EXPECT_FALSE(form->LampFlag("ifqpic"));
  EXPECT_TRUE(first->isVisible() && second->isVisible());
  EXPECT_EQ(form->PendingQuoteSlotStart, 3);

  // Without new windows a second double-click only puts the lamp out.
  first->hide();
  form->SetLampFlag("ifqpic", true);
  QTest::mouseDClick(lamp, Qt::LeftButton);
  EXPECT_FALSE(form->LampFlag("ifqpic"));
  EXPECT_FALSE(first->isVisible());
  // A quote pushed afterwards lights the lamp again and is the one the next double-click shows.
  sim->Push(2007, "Q~I~" + Row("4", "S4", "100000"));
  ASSERT_TRUE(Until([&] { return Window("0000000004") != nullptr; }));
  EXPECT_TRUE(form->LampFlag("ifqpic"));
  QTest::mouseDClick(lamp, Qt::LeftButton);
  EXPECT_TRUE(Window("0000000004")->isVisible());
  EXPECT_FALSE(first->isVisible());
  EXPECT_EQ(form->PendingQuoteSlotStart, 4);
}

TEST_F(PendingQuotes, ResponseOutcomeReachesTheOpenResponseWindow) {
  LogIn("zuser", "zpass");
  auto* w = new standin::TIfqBuyResponseForm();
  WindowManager->AddWindow("0000000031", w);
  auto* other = new standin::TIfqBuyResponseForm();
  WindowManager->AddWindow("0000000032", other);
  // Not a removal: nothing; the removal of another quote after it in the batch is applied.
  sim->Push(2007, "A~I~0000000031~成交^A~D~0000000032~已成交");
  ASSERT_TRUE(Until([&] { return other->status->text() == u"已成交"_s; }));
  EXPECT_EQ(w->status->text(), u"待确认"_s);
  sim->Push(2007, "A~D~0000000099~成交^A~D~0000000031~ 已成交<全部>&确认 ");
  ASSERT_TRUE(Until([&] { return w->status->text() == u"已成交<全部>&确认"_s; }));
  EXPECT_TRUE(w->isVisible());
  EXPECT_FALSE(w->timer->isActive());
  EXPECT_FALSE(w->withdraw->isEnabled());
  EXPECT_EQ(WindowManager->GetWindow("0000000099"), nullptr);  // not opened
}

// The scenario's own offer on a pending quote carries its time as the records do (hhnnss): it
// reaches its window with the time left to answer, and nothing is skipped.
TEST_F(Push, TheScenariosPendingQuoteOfferShowsTheTimeLeft) {
  LogIn("zuser", "zpass");
  form->sysTime->stop();
  SetClock("20240102093100", "2024-01-02");
  for (const exsim::PushSource& source : sim->scenario().pushes)
    if (source.channel == 2007)
      for (const AnsiString& record : source.records)
        if (record.rfind("Q~A~", 0) == 0) sim->Push(2007, record);
  ASSERT_TRUE(Until([] { return WindowManager && WindowManager->GetWindow("0000000123"); }));
  TXMLGrid* g = GridOf(WindowManager->GetWindow("0000000123"), "XMLGrid1");
  ASSERT_NE(g, nullptr);
  auto left = [g] { return GetRootAttribute(g->GetRecordsWhere("SEQNO", "0000000001"), "ONTIME", ""); };
  ASSERT_TRUE(Until([&] { return !left().empty(); }));
  EXPECT_EQ(left(), "04:00");  // five minutes to answer, one gone
  EXPECT_EQ(Log().find("skipped"), std::string::npos) << Log();
}

TEST_F(Push, AnswerTimeCountdowns) {
  LogIn("zuser", "zpass");
  form->sysTime->stop();  // countdowns are read against a clock that must not tick meanwhile
  ServerDateTime = "2024-01-02 10:02:00";
  InitData.SystemStatus() = "O~ 2 ~3";
  auto* holder = WindowWithGrids({{"RFQ", kRfqMeta}, {"IFQ", kNegotiationMeta}});
  std::unique_ptr<QWidget> keep(holder);
  TXMLGrid* rfq = GridOf(holder, "RFQ");
  TXMLGrid* ifq = GridOf(holder, "IFQ");
  struct Case {
    const char *time, *rfqLeft, *ifqLeft;
  } cases[] = {
      {"100200", "03:00", "02:00"}, {"100130", "02:30", "01:30"}, {"100001", "01:01", "00:01"},
      {"100000", "01:00", "00:00"}, {"095900", "00:00", "00:00"}, {"095859", "00:00", "00:00"},
      // stamped by the exchange after the terminal's clock last moved: the whole answer time
      {"100201", "03:00", "02:00"}, {"100230", "03:00", "02:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    const AnsiString r = std::string("<Record REQUESTNO=\"R1\" RFQ_TIME=\"") + c.time + "\" LAST=\"\"/>";
    rfq->LoadXml("<Root>" + r + "</Root>");
    form->SetRfqCountdowns(rfq, "<Root>" + r + "</Root>");
    EXPECT_EQ(rfq->GetCell(3, RowOf(rfq, 1, "R1")), c.rfqLeft);
    const AnsiString q = std::string("<Record SEQNO=\"S1\" TIME=\"") + c.time + "\" ONTIME=\"\"/>";
    ifq->LoadXml("<Root>" + q + "</Root>");
    form->SetIfqCountdown(ifq, q);
    EXPECT_EQ(ifq->GetCell(8, RowOf(ifq, 9, "S1")), c.ifqLeft);
  }
  EXPECT_THROW(form->SetRfqCountdowns(rfq, "<Root><Record REQUESTNO=\"R1\" RFQ_TIME=\"10:00\"/></Root>"), std::exception);
  EXPECT_THROW(form->SetIfqCountdown(ifq, "<Record SEQNO=\"S1\" TIME=\"1000\"/>"), std::exception);
  EXPECT_NO_THROW(form->SetRfqCountdowns(rfq, "<Root/>"));
  InitData.SystemStatus() = "O~x~";  // no answer time: over at once
  form->SetIfqCountdown(ifq, "<Record SEQNO=\"S1\" TIME=\"100200\"/>");
  EXPECT_EQ(ifq->GetCell(8, RowOf(ifq, 9, "S1")), "00:00");
}

TEST_F(Push, PushedRequestsForQuoteGetTheirCountdownAndABadTimeIsSkipped) {
  FunctionTable().AddResidentWindow("TRfqInfoForm", [](QWidget*) { return WindowWithGrids({{"RfqGrid", kRfqMeta}}); },
                                    {}, true);
  LogIn("zuser", "zpass");
  form->sysTime->stop();  // the countdown is read against a clock that must not tick meanwhile
  ServerDateTime = "2024-01-02 10:02:00";
  InitData.SystemStatus() = "O~2~3";
  TXMLGrid* g = GridOf(form->ResidentWindow("TRfqInfoForm"), "RfqGrid");
  ASSERT_NE(g, nullptr);
  sim->Push(2007, "S~I~R1~100130~");
  ASSERT_TRUE(Until([&] { return RowOf(g, 1, "R1") >= 0; }));
  EXPECT_EQ(g->GetCell(3, RowOf(g, 1, "R1")), "02:30");
  sim->Push(2007, "S~I~R2~1x~");  // logged; the row is there without a countdown
  ASSERT_TRUE(Until([&] { return RowOf(g, 1, "R2") >= 0; }));
  EXPECT_NE(Log().find("notifications of kind S"), std::string::npos);
}

TEST_F(Push, StatusTextScrollsInAfterTheCurrentOne) {
  LogIn("zuser", "zpass");
  sim->Push(2008, "系统通知");
  ASSERT_TRUE(Until([&] {
    form->welcome->setText(u"x"_s);
    form->sysTimeTimer();
    return form->welcome->text() == u"系统通知"_s;
  }));
  form->HandleMQBreakMsg("");
  form->welcome->setText(u"x"_s);
  form->sysTimeTimer();
  EXPECT_EQ(form->welcome->text(), QString(42, u' ') + u"欢迎使用KestrowAmbrel！"_s);
}

TEST_F(Push, ChatEventsGoToTheChatManagersHandlers) {
  int chats = 0;
  TMainForm::PushNodeRoutes()["OnChatMsg"] = [&](void*) { ++chats; };
  LogIn("zuser", "zpass");
  TPullThread& p = *form->pullThread;
  ASSERT_TRUE(p.OnChatMsg);
  EXPECT_TRUE(p.OnP2PMsg);  // the chat manager takes the one-to-one records too
  p.OnChatMsg(&p, 0, nullptr);
  EXPECT_EQ(chats, 1);
}

}  // namespace

#include "test_push.moc"
