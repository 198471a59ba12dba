// The negotiation window of an own pending quote: the countdown of its offers, the display, the
// first-row rule, and, with the exchange simulator playing the offering trader, the window the
// shell makes from the pushed offer, the lamp, the deal and the window freed with the last offer.

#include <QCoreApplication>
#include <QDateTime>
#include <QPointer>
#include <QTest>

#include <algorithm>
#include <string>
#include <vector>

#include "boxes.h"
#include "grid_input.h"
#include "Messages.h"
#include "OpenWindow.h"
#include "WindowManager.h"
#include "XmlDom.h"
#include "XmlGrid.h"
#include "Lamps.h"
#include "frmIfqTradeForm.h"
#include "post_as.h"
#include "terminal_fixture.h"
#include "window_sim.h"
#include "grid_records.h"
#include "trader_steps.h"

using namespace Qt::StringLiterals;

namespace {

AnsiString Offer(const char* seq, const char* onTime, const char* nicked = "N", const char* time = "093015") {
  return AnsiString("<Record SEQNO=\"") + seq + "\" TIME=\"" + time + "\" OBJECT=\"101\" TRADER=\"T10101\" ONTIME=\"" +
         onTime + "\" NICKED=\"" + nicked + "\" TRADERID=\"T10101\" SETTLEMODE=\"2\"/>";
}

class Negotiation : public ::testing::Test {
 protected:
  void SetUp() override {
    sim = StartWindowSim("muser", quiet);
    w = new TIfqTradeForm();
  }
  void TearDown() override {
    delete w;
    StopWindowSim(sim, quiet);
  }
  AnsiString OnTime(const char* seq) {
    for (const XmlNode& r : w->XMLGrid1->DataNode().ChildElements())
      if (r.GetAttribute("SEQNO") == seq) return r.GetAttribute("ONTIME");
    return "?";
  }
  AnsiString LastBox() const { return (*quiet)->Boxes().empty() ? "" : (*quiet)->Boxes().back().text; }
  std::unique_ptr<exsim::Server> sim;
  std::unique_ptr<ScopedMessageRecorder> quiet;
  QPointer<TIfqTradeForm> w;
};

TEST_F(Negotiation, OnlyTheFirstOfferIsAnsweredAndRowsShowTheirCaptions) {
  w->SetRecordXml("<Record BONDID=\" 600000 \" PRICE=\"99.5\" DIR=\"S\" REST_VOL=\"1000\" ORDERNO=\"0000000009\"/>");
  w->XMLGrid1->AppendRecords("<Root>" + Offer("15", "01:00") + Offer("16", "02:00", "Y", "1015") + "</Root>", true);
  EXPECT_EQ(w->DIR->Text(), "卖出");
  EXPECT_EQ(w->XMLGrid1->GetCell(2, 1), "09:30:15");
  EXPECT_EQ(w->XMLGrid1->GetCell(2, 2), "10:15:");
  EXPECT_EQ(w->XMLGrid1->GetCell(6, 1), "RTGS");
  // The help cursor over a named trader only.
  const struct {
    int col, row;
    Qt::CursorShape cursor;
  } moves[] = {{4, 1, Qt::WhatsThisCursor}, {4, 2, Qt::ArrowCursor}, {3, 1, Qt::ArrowCursor}, {4, 0, Qt::ArrowCursor}};
  for (const auto& m : moves) {
    if (m.row == 0)
      gridinput::PointAtTitle(w->XMLGrid1, m.col);
    else
      gridinput::PointAt(w->XMLGrid1, m.col, m.row);
    EXPECT_EQ(w->XMLGrid1->ActCur(), m.cursor) << m.col << "," << m.row;
  }

  // Nothing selected (the grid selects its first row as it loads).
  w->FSelectedRecord.clear();
  w->FSelectedRow = 0;
  tradersteps::Press(w->btn_close);
  EXPECT_EQ(LastBox(), "请选择一条报价数据！");
  gridinput::ClickRow(w->XMLGrid1, 2);  // the second offer
  ASSERT_EQ(w->FSelectedRow, 2);
  tradersteps::Press(w->btn_commit);
  EXPECT_EQ(LastBox(), "请先交易第一行待定报价！");
  tradersteps::Press(w->btn_close);
  EXPECT_EQ(LastBox(), "请先拒绝第一行待定报价！");
  gridinput::ClickRow(w->XMLGrid1, 1);
  EXPECT_EQ(w->DealText(), "600000~15~S");
  EXPECT_EQ(w->RefuseText(), "600000~15");
  // Cancel on the question sends nothing.
  (*quiet)->SetAnswer(MessageCancel);
  tradersteps::Press(w->btn_commit);
  EXPECT_EQ(LastBox(), "是否要成交该条报价？");
  for (const exsim::Request& r : sim->TradersRequests()) EXPECT_NE(r.cmd, "1006");
}

// 买卖方向 is the pending quote's own direction as its record gives it, and the deal sends it.
TEST_F(Negotiation, TheDirectionShownIsTheQuotesAndTheDealSendsIt) {
  const struct {
    const char* dir;
    const char* shown;
  } cases[] = {{"B", "买入"}, {"S", "卖出"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dir);
    w->SetRecordXml(AnsiString("<Record BONDID=\"019001\" PRICE=\"100.25\" DIR=\"") + c.dir +
                    "\" REST_VOL=\"10\" ORDERNO=\"0006500013\"/>");
    w->XMLGrid1->UpdateRecords("<Root>" + Offer("21", "01:00") + "</Root>", "*", "");
    EXPECT_EQ(w->DIR->Text(), c.shown);
    gridinput::ClickRow(w->XMLGrid1, 1);
    testboxes::RealBoxes boxes;
    boxes.Answer(QMessageBox::Ok);
    tradersteps::Press(w->btn_commit);
    ASSERT_FALSE(boxes.Boxes().empty());
    EXPECT_EQ(boxes.Boxes().front().text, "是否要成交该条报价？");
    AnsiString sent;
    for (const exsim::Request& r : sim->TradersRequests())
      if (r.cmd == "1006") sent = r.msg;
    EXPECT_EQ(sent, AnsiString("019001~21~") + c.dir);
  }
}

// The quoting trader (zuser of participant 101) logged in; its pending quote is entered and
// muser of 102 offers on it as their terminals would.
class NegotiationTerminal : public TerminalTest {
 protected:
  AnsiString Declare(const char* user, const char* cmd, const AnsiString& msg) {
    const AnsiString reply = PostAs(*sim, sim->OpenSession(user), cmd, msg);
    EXPECT_NE(reply, "no reply") << cmd;
    return reply;
  }
};

TEST_F(NegotiationTerminal, AnOfferOpensTheWindowTheDealSendsAndTheLastOfferFreesIt) {
  ScopedMessageRecorder boxes;
  LogIn("zuser", "zpass");
  // zuser's pending quote 650001 buys 10 of 019001 (buy order 6500013); muser offers to sell 4
  // into it.
  const int quoted = 10, offered = 4;
  ASSERT_EQ(Declare("zuser", "1000", "019001~~~~~" + std::to_string(quoted) + "~100.25~~~11001~~~A101000001~N~~N~~~~~1~~N~ALL~1"), "");
  ASSERT_EQ(Declare("muser", "1004", "019001~6500013~12001~B102000001~S~" + std::to_string(offered)), "0000000001");
  QPointer<TIfqTradeForm> w;
  ASSERT_TRUE(Until([&] {
    w = WindowManager ? qobject_cast<TIfqTradeForm*>(WindowManager->GetWindow("0006500013")) : nullptr;
    return w && RecordsOf(w->XMLGrid1) == 1;
  }));
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(w->Caption(), "待定报价(报价编号为6500013)");
  EXPECT_EQ(w->BONDID->Text(), "019001");
  // what the quote still holds open: nothing of it is dealt yet, whatever the offer
  EXPECT_EQ(w->REST_VOL->Text(), std::to_string(quoted));
  ASSERT_TRUE(form->LampFlag("ifqpic"));
  // Opened from the lamp, it stops the lamp.
  QTest::mouseDClick(form->Lamp("ifqpic"), Qt::LeftButton);
  ASSERT_TRUE(Until([&] { return w && w->isVisible(); }));
  EXPECT_FALSE(form->LampFlag("ifqpic"));

  // A second offer, of zbot of participant 104, comes below the first; only the first is answered.
  const AnsiString second = Declare("zbot", "1004", "019001~6500013~14001~D104000001~S~3");
  ASSERT_FALSE(second.empty());
  ASSERT_TRUE(Until([&] { return RecordsOf(w->XMLGrid1) == 2; }));
  gridinput::ClickRow(w->XMLGrid1, 2);
  tradersteps::Press(w->btn_commit);
  EXPECT_EQ(boxes->Boxes().back().text, "请先交易第一行待定报价！");
  tradersteps::Press(w->btn_close);
  EXPECT_EQ(boxes->Boxes().back().text, "请先拒绝第一行待定报价！");
  // The help cursor over the first offer's named trader.
  gridinput::MoveTo(w->XMLGrid1->InnerGrid->viewport(), QPoint(0, 0));
  gridinput::PointAt(w->XMLGrid1, 4, 1);
  EXPECT_EQ(w->XMLGrid1->ActCur(), Qt::WhatsThisCursor);

  gridinput::ClickRow(w->XMLGrid1, 1);
  tradersteps::Press(w->btn_commit);
  AnsiString dealt;
  for (const exsim::Request& r : sim->TradersRequests())
    if (r.cmd == "1006") dealt = r.msg;
  // the offer, and the direction the window shows
  EXPECT_EQ(dealt, AnsiString("019001~0000000001~") + (w->DIR->Text() == "买入" ? "B" : "S"));
  EXPECT_EQ(boxes->Boxes().back().text, "交易成功！");
  // The dealt offer leaves with the server's removal; the window stays with the other.
  ASSERT_TRUE(Until([&] { return w && RecordsOf(w->XMLGrid1) == 1; }));
  // A later offer's record tells what the quote has left after the deal, not its quantity.
  const AnsiString later = Declare("muser", "1004", "019001~6500013~12001~B102000001~S~2");
  ASSERT_FALSE(later.empty());
  ASSERT_TRUE(Until([&] { return w && RecordsOf(w->XMLGrid1) == 2; }));
  EXPECT_EQ(w->REST_VOL->Text(), std::to_string(quoted - offered));
  EXPECT_EQ(Declare("muser", "1005", "019001~" + later), "");
  ASSERT_TRUE(Until([&] { return w && RecordsOf(w->XMLGrid1) == 1; }));
  // Closed by the user it hides and stays, its countdown running.
  w->close();
  ASSERT_TRUE(Until([&] { return w && !w->isVisible(); }));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_FALSE(w.isNull());
  EXPECT_TRUE(w->Timer2->isActive());
  // The last offer withdrawn by its trader leaves, and with it the window.
  EXPECT_EQ(Declare("zbot", "1005", "019001~" + second), "");
  EXPECT_TRUE(Until([&] { return w.isNull(); }));
  EXPECT_EQ(WindowManager->GetWindow("0006500013"), nullptr);
}

// Each offer counts down the answer time left of it, a second a tick of the window's own timer:
// zuser's pending quote is offered on by muser, the exchange stamping the offer five seconds
// short of the answer time before its clock, and by zbot sixty-five seconds short. The first
// runs down to 0:00, and a tick later the answer closes; the second crosses its minute meanwhile;
// a later offer does not open the answer again.
TEST_F(NegotiationTerminal, EachOfferCountsDownItsAnswerTimeAndTheFirstToRunOutEndsTheAnswer) {
  ScopedMessageRecorder boxes;
  LogIn("zuser", "zpass");
  ASSERT_NO_FATAL_FAILURE(ClockReachesTheTerminal());
  const int answerSeconds = 60 * std::stoi(Trim(InitData.StatusItem(2)));  // the login's answer time, in minutes
  ASSERT_GT(answerSeconds, 65);
  const QDateTime now = QDateTime::fromString(QString::fromLatin1(sim->Clock().Now14().c_str()), u"yyyyMMddhhmmss"_s);
  auto before = [&](int seconds) { return ToGbk(now.addSecs(-seconds).toString(u"yyyyMMddhhmmss"_s)); };
  ASSERT_EQ(Declare("zuser", "1000", "019001~~~~~10~100.25~~~11001~~~A101000001~N~~N~~~~~1~~N~ALL~1"), "");
  sim->SetClock(before(answerSeconds - 5));
  const AnsiString first = Declare("muser", "1004", "019001~6500013~12001~B102000001~S~4");
  sim->SetClock(before(answerSeconds - 65));
  const AnsiString second = Declare("zbot", "1004", "019001~6500013~14001~D104000001~S~3");
  sim->SetClock("");  // the exchange's clock runs on
  ASSERT_EQ(first.size(), 10u) << first;
  ASSERT_EQ(second.size(), 10u) << second;
  QPointer<TIfqTradeForm> w;
  ASSERT_TRUE(Until([&] {
    w = WindowManager ? qobject_cast<TIfqTradeForm*>(WindowManager->GetWindow("0006500013")) : nullptr;
    return w && RecordsOf(w->XMLGrid1) == 2;
  }));
  auto onTime = [&](const AnsiString& seqNo) {
    for (const XmlNode& r : w->XMLGrid1->DataNode().ChildElements())
      if (r.GetAttribute("SEQNO") == seqNo) return r.GetAttribute("ONTIME");
    return AnsiString("?");
  };
  // What each row shows from tick to tick, the first row with whether the answer is open.
  std::vector<std::pair<AnsiString, bool>> firstSeen;
  std::vector<AnsiString> secondSeen;
  ASSERT_TRUE(Until([&] {
    const std::pair<AnsiString, bool> one{onTime(first), w->btn_commit->isEnabled()};
    if (firstSeen.empty() || firstSeen.back() != one) firstSeen.push_back(one);
    if (secondSeen.empty() || secondSeen.back() != onTime(second)) secondSeen.push_back(onTime(second));
    return !one.second && std::find(secondSeen.begin(), secondSeen.end(), "0:59") != secondSeen.end();
  }));
  ASSERT_GE(firstSeen.size(), 3u);
  const std::vector<std::pair<AnsiString, bool>> end(firstSeen.end() - 3, firstSeen.end());
  EXPECT_EQ(end, (std::vector<std::pair<AnsiString, bool>>{{"0:01", true}, {"0:00", true}, {"0:00", false}}));
  EXPECT_FALSE(w->btn_close->isEnabled());
  const auto minute = std::find(secondSeen.begin(), secondSeen.end(), "1:00");
  ASSERT_NE(minute, secondSeen.end());
  ASSERT_NE(minute + 1, secondSeen.end());
  EXPECT_EQ(*(minute + 1), "0:59");
  // A third offer, of the exchange's time, has its whole answer time; the answer stays closed.
  const AnsiString third = Declare("muser", "1004", "019001~6500013~12001~B102000001~S~2");
  ASSERT_TRUE(Until([&] { return RecordsOf(w->XMLGrid1) == 3; }));
  const AnsiString arrived = onTime(third);
  const int left = std::stoi(arrived.substr(0, arrived.find(':'))) * 60 + std::stoi(arrived.substr(arrived.find(':') + 1));
  EXPECT_GE(left, answerSeconds - 3) << arrived;
  ASSERT_TRUE(Until([&] { return onTime(third) != arrived; }));
  EXPECT_FALSE(w->btn_commit->isEnabled());
  EXPECT_FALSE(w->btn_close->isEnabled());
}

}  // namespace
