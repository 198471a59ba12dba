// The push poller: the request text, the reply parsing rules per channel, and a scripted
// sequence of pushes from the exchange simulator reaching the events on the main thread.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <fstream>
#include <map>
#include <sstream>

#include "wait.h"
#include "HttpClient.h"
#include "HttpParameter.h"
#include "PullThread.h"
#include "Synchronizer.h"
#include "XmlDom.h"
#include "exsim.h"
#include "sim_fixture.h"

namespace {

struct Event {
  int kind;
  int type;
  AnsiString text;
  bool mainThread;
  bool operator==(const Event& o) const { return kind == o.kind && type == o.type && text == o.text; }
};
std::ostream& operator<<(std::ostream& os, const Event& e) { return os << e.kind << "/" << e.type << ":" << e.text; }

// A poller with every event recorded: text events by kind, node events with their text.
class Recorder {
 public:
  explicit Recorder(TPullThread& p) {
    auto text = [this](int kind) {
      return [this, kind](TPullThread*, int type, const AnsiString& t) {
        if (failOn && t.find(failOn) != AnsiString::npos) throw AppException("bad record");
        events.push_back({kind, type, t, TSynchronizer::OnMainThread()});
      };
    };
    p.OnSysTimer = text(2010);
    p.OnMarkInfoMsg = text(1000);
    p.OnMarkDealMsg = text(1001);
    p.OnPriDealMsg = text(1003);
    p.OnBOQMsg = text(1005);
    p.OnOQMsg = text(1006);
    p.OnMQBreakMsg = text(1007);
    p.OnBulletinMsg = text(1008);
    p.OnSysStatus = text(2009);
    p.OnTradeLogMsg = text(2012);
    p.OnBargainMsg = text(2016);
    p.OnCDXYXSBMsg = text(2024);
    p.OnChatMsg = [this](TPullThread*, int type, void* node) {
      events.push_back({3, type, static_cast<XmlNode*>(node)->Name(), TSynchronizer::OnMainThread()});
    };
    p.OnP2PMsg = [this](TPullThread*, int type, void* node) {
      events.push_back({8, type, static_cast<XmlNode*>(node)->Name(), TSynchronizer::OnMainThread()});
    };
    p.OnNetStatus = [this](TPullThread*, int type, void* text) {
      net.push_back({5, type, static_cast<const char*>(text), true});
    };
    p.OnSessionIllegal = [this](TPullThread*, int type, void* text) {
      events.push_back({9, type, static_cast<const char*>(text), TSynchronizer::OnMainThread()});
    };
  }
  std::vector<Event> events, net;
  const char* failOn = nullptr;
};

// A reply whose left part holds the given items at their positions, the rest "0".
AnsiString Reply(std::map<int, AnsiString> items, const AnsiString& chat = "") {
  AnsiString left;
  for (int i = 0; i < 25; ++i) left += (i ? "|" : "") + (items.count(i) ? items[i] : AnsiString("0"));
  return left + "#" + chat;
}

AnsiString Item(int channel, int number, const AnsiString& payload) {
  AnsiString n = std::to_string(number);
  return std::to_string(channel) + AnsiString(10 - n.size(), '0') + n + payload;
}

class PullParse : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetClientSettings();
    BaseFolder = dir.path().toStdString();
  }
  int Last(int channel) { return pull.State().channels[static_cast<size_t>(channel - 2000)].last; }
  QTemporaryDir dir;
  TPullThread pull;
  Recorder rec{pull};
};

}  // namespace

TEST_F(PullParse, RequestTextCarriesEveryChannelWithTenDigits) {
  AnsiString text = pull.State().RequestText();
  EXPECT_EQ(text.size(), 350u);
  EXPECT_EQ(text.substr(0, 28), "2000000000000020010000000000");
  pull.SetMaxOQMsgNo(7);
  pull.State().channels[5].last = 1234567890;
  text = pull.State().RequestText();
  EXPECT_EQ(text.substr(42, 14), "20030000000007");
  EXPECT_EQ(text.substr(70, 14), "20051234567890");
}

TEST_F(PullParse, ChannelRules) {
  struct Step {
    int channel, number;
    AnsiString payload;
    int before;          // the channel's last number before the item
    bool raised;         // the event is raised
    int after;           // the last number afterwards
  } steps[] = {
      {2006, 5, "q", 0, true, 5},          // every item
      {2006, 3, "", 5, true, 3},           // every item, even empty, lowers too
      {2007, 4, "n", 4, false, 4},         // newer only: the same number raises nothing
      {2007, 2, "n", 4, false, 2},         // newer only: smaller lowers
      {2007, 6, "", 2, false, 2},          // newer only: newer but empty changes nothing
      {2007, 6, "n", 2, true, 6},
      {2001, 3, "", 3, true, 3},           // not older, always remembered: raised even empty
      {2001, 1, "m", 3, false, 1},
      {2000, 9, "", 9, false, 9},          // clock: a payload is required
      {2000, 9, "20240102093000", 9, true, 9},
      {2012, 8, "", 1, false, 1},          // trade log: no payload, nothing kept
      {2008, 8, "s", 0, true, 0},          // status texts: the number is never kept
      {2016, 8, "x", 0, false, 0},         // positions 15 to 17 are never looked at
  };
  for (const Step& s : steps) {
    pull.State().channels[static_cast<size_t>(s.channel - 2000)].last = s.before;
    rec.events.clear();
    pull.State().ParseReply(Reply({{s.channel - 2000, Item(s.channel, s.number, s.payload)}}));
    EXPECT_EQ(!rec.events.empty(), s.raised) << s.channel << " " << s.number;
    EXPECT_EQ(Last(s.channel), s.after) << s.channel << " " << s.number;
  }
}

// Every channel's batch reaches its handler whole, as the exchange joined it: the market's
// quotes and deals, the boards, the monitors' tables and the notifications alike.
TEST_F(PullParse, EveryChannelRaisesItsBatchWhole) {
  pull.State().ParseReply(Reply({{1, Item(2001, 3, "019001~a^019002~b")},
                                 {2, Item(2002, 4, "093015~019001^093016~019002")},
                                 {6, Item(2006, 5, "r1^r2^r3")},
                                 {7, Item(2007, 3, "F~I~7~a^F~D~7^ ")},
                                 {12, Item(2012, 4, "NAME~T1^a~1^b~2")},
                                 {24, Item(2024, 2, "n~A~1^n~A~2")}}));
  EXPECT_EQ(rec.events, (std::vector<Event>{{1000, 0, "019001~a^019002~b", true},
                                            {1001, 0, "093015~019001^093016~019002", true},
                                            {1005, 0, "r1^r2^r3", true},
                                            {1006, 0, "F~I~7~a^F~D~7^", true},
                                            {2012, 0, "NAME~T1^a~1^b~2", true},
                                            {2024, 0, "n~A~1^n~A~2", true}}));
  EXPECT_EQ(Last(2001), 3);
  EXPECT_EQ(Last(2006), 5);
  EXPECT_EQ(Last(2007), 3);
}

// Payloads that end in a lone lead byte (a name cut in the middle of a character): the "|"
// after it still ends the item, so every later channel gets its own batch. A "|" that is the
// second byte of a character (\x81\x7C) stays in its payload.
TEST_F(PullParse, APayloadEndingInALoneLeadByteKeepsTheLaterChannelsInPlace) {
  struct Case {
    const char* what;
    std::map<int, AnsiString> items;
    std::vector<Event> events;
  } cases[] = {
      {"one lone lead byte",
       {{1, Item(2001, 3, "019001~\xD6")}, {2, Item(2002, 4, "d")}},
       {{1000, 0, "019001~\xD6", true}, {1001, 0, "d", true}}},
      {"two, the last channel among them",
       {{6, Item(2006, 5, "r\xB0")}, {7, Item(2007, 3, "o\xFE")}, {24, Item(2024, 2, "c\x81")}},
       {{1005, 0, "r\xB0", true}, {1006, 0, "o\xFE", true}, {2024, 0, "c\x81", true}}},
      {"a character whose second byte is \"|\"",
       {{6, Item(2006, 6, "\x81|x")}, {7, Item(2007, 4, "o")}},
       {{1005, 0, "\x81|x", true}, {1006, 0, "o", true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (auto& ch : pull.State().channels) ch.last = 0;
    rec.events.clear();
    pull.State().ParseReply(Reply(c.items));
    EXPECT_EQ(rec.events, c.events);
  }
}

// A batch whose handler fails is logged; the channel moves on past it and the other channels
// of the reply are applied.
TEST_F(PullParse, AFailingHandlerIsLoggedAndItsChannelMovesOn) {
  rec.failOn = "BAD";
  pull.State().ParseReply(Reply({{6, Item(2006, 5, "r1^BAD^r3")}, {7, Item(2007, 2, "n1")}}));
  EXPECT_EQ(rec.events, (std::vector<Event>{{1006, 0, "n1", true}}));
  EXPECT_EQ(Last(2006), 5);
  EXPECT_EQ(Last(2007), 2);
  std::ifstream log(BaseFolder + "/log.txt", std::ios::binary);
  std::stringstream text;
  text << log.rdbuf();
  EXPECT_NE(text.str().find("push 2006 boq error, batch skipped: bad record: r1^BAD^r3"), std::string::npos)
      << text.str();
}

TEST_F(PullParse, MalformedItemsAreSkippedAndKeepTheirNumber) {
  pull.State().channels[6].last = 4;
  pull.State().ParseReply(Reply({{6, "2006000000000x"}, {7, "2007"}}));
  pull.State().ParseReply("0|" + Item(2001, 1, "m") + "#");  // fewer items than positions
  EXPECT_EQ(Last(2006), 4);
  EXPECT_EQ(rec.events, (std::vector<Event>{{1000, 0, "m", true}}));
}

TEST_F(PullParse, ChatAndOneToOneParts) {
  pull.State().ParseReply("#<Root><CHAT/><P2PMSG><M CHAT_NO=\"40\"/><M CHAT_NO=\"41\"/></P2PMSG></Root>");
  EXPECT_EQ(rec.events, (std::vector<Event>{{3, 0, "CHAT", true}, {8, 4, "P2PMSG", true}}));
  EXPECT_EQ(pull.GetMaxP2PMsgNo(), 42);
  rec.events.clear();
  pull.State().ParseReply("#<Root><P2PMSG/></Root>");  // no children: the current number + 1
  EXPECT_EQ(pull.GetMaxP2PMsgNo(), 43);
  pull.State().ParseReply("#<Root><P2PMSG><M CHAT_NO=\"x\"/></P2PMSG></Root>");  // not a number
  EXPECT_EQ(pull.GetMaxP2PMsgNo(), 43);
  pull.State().ParseReply("not xml");  // no "#": all of it is the chat document
  EXPECT_EQ(rec.events, (std::vector<Event>{{8, 4, "P2PMSG", true}}));
}

namespace {

class PullLive : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    BaseFolder = dir.path().toStdString();
    StartSim();
    LogIn();
    pull = std::make_unique<TPullThread>();
    pull->PullIntervalMs = 20;
    rec = std::make_unique<Recorder>(*pull);
  }
  void TearDown() override {
    pull.reset();
    SimTest::TearDown();
  }
  size_t Polls() { return sim->Requests().size(); }
  int Last(int channel) { return pull->State().channels[static_cast<size_t>(channel - 2000)].last; }
  QTemporaryDir dir;
  std::unique_ptr<TPullThread> pull;
  std::unique_ptr<Recorder> rec;
};

std::vector<Event> Of(const std::vector<Event>& events, std::initializer_list<int> kinds) {
  std::vector<Event> out;
  for (const Event& e : events)
    if (std::find(kinds.begin(), kinds.end(), e.kind) != kinds.end()) out.push_back(e);
  return out;
}

}  // namespace

TEST_F(PullLive, ScriptedPushesReachTheirEventsInOrderAndNumbersAdvance) {
  sim->Push(2006, "019001~B~100.12");
  sim->Push(2006, "019002~S~99.88");
  sim->Push(2004, "D~I~T0001");
  sim->Push(2010, "C");
  rec->failOn = "MALFORMED";
  ASSERT_TRUE(pull->Init());
  ASSERT_TRUE(WaitUntil([&] { return !Of(rec->events, {2009}).empty(); }));
  // channel order within one reply, a channel's messages as one batch, all on the main thread
  EXPECT_EQ(Of(rec->events, {1003, 1005, 2009}),
            (std::vector<Event>{{1003, 0, "D~I~T0001", true},
                                {1005, 0, "019001~B~100.12^019002~S~99.88", true},
                                {2009, 0, "C", true}}));
  for (const Event& e : rec->events) EXPECT_TRUE(e.mainThread) << e;
  // the scenario's three bulletins, in one batch
  ASSERT_EQ(Of(rec->events, {1008}).size(), 1u);
  const AnsiString bulletins = Of(rec->events, {1008})[0].text;
  EXPECT_EQ(std::count(bulletins.begin(), bulletins.end(), '^'), 2);
  EXPECT_EQ(Last(2006), 2);
  EXPECT_EQ(Last(2004), 1);
  ASSERT_FALSE(rec->net.empty());
  EXPECT_EQ(rec->net.front().text, "连通");
  EXPECT_GE(rec->net.front().type, 0);
  EXPECT_LE(rec->net.front().type, 109);

  // the next poll reports the numbers taken; a batch its handler cannot take is passed over
  rec->events.clear();
  sim->Push(2006, "MALFORMED");
  ASSERT_TRUE(WaitUntil([&] { return Last(2006) == 3; }));
  sim->Push(2006, "122001~B~101.05");
  ASSERT_TRUE(WaitUntil([&] { return !Of(rec->events, {1005}).empty(); }));
  EXPECT_EQ(Of(rec->events, {1005}), (std::vector<Event>{{1005, 0, "122001~B~101.05", true}}));
  EXPECT_EQ(Last(2006), 4);
  size_t seen = Polls();
  ASSERT_TRUE(WaitUntil([&] { return Polls() > seen + 1; }));
  auto sessions = sim->Sessions();
  ASSERT_EQ(sessions.size(), 1u);
  EXPECT_EQ(sessions[0].lastNumbers[6], 4);
  EXPECT_EQ(sessions[0].lastNumbers[4], 1);
  EXPECT_EQ(sessions[0].pp, 0);
  EXPECT_EQ(sessions[0].rp, -1);
  EXPECT_EQ(sessions[0].cm, -1);
  EXPECT_EQ(Of(rec->events, {1005}).size(), 1u);  // nothing delivered twice
}

TEST_F(PullLive, InvalidSessionRaisesItsEvent) {
  ASSERT_TRUE(pull->Init());
  ASSERT_TRUE(WaitUntil([&] { return !rec->net.empty(); }));
  sim->DropSessions();
  ASSERT_TRUE(WaitUntil([&] { return !Of(rec->events, {9}).empty(); }));
  EXPECT_EQ(Of(rec->events, {9}).front(), (Event{9, 0, "", true}));
  EXPECT_EQ(rec->net.back(), (Event{5, 5, "异常", true}));  // no push came: the lamp says so
}

// A poll that brings no push shows as failed, whatever failed: an HTTP error of the server, a
// proxy that wants its password, an error reply; the next poll that brings something shows the
// link again.
TEST_F(PullLive, EveryFailedPollTurnsTheLampAndAGoodOneTurnsItBack) {
  ASSERT_TRUE(pull->Init());
  ASSERT_TRUE(WaitUntil([&] { return !rec->net.empty(); }));
  const exsim::Fault faults[] = {
      {.kind = exsim::Fault::Status, .path = "InfoRequest", .times = 1, .delayMs = 0, .status = 500, .contentType = {}, .text = {}},
      // (a proxy is asked five times in one poll)
      {.kind = exsim::Fault::Status, .path = "InfoRequest", .times = 5, .delayMs = 0, .status = 407, .contentType = {}, .text = {}},
      {.kind = exsim::Fault::AppError, .path = "InfoRequest", .times = 1, .delayMs = 0, .status = 0,
       .contentType = {}, .text = "E:系统忙"},
  };
  for (const exsim::Fault& f : faults) {
    sim->Push(2008, "status");  // a reply that is not "0"
    ASSERT_TRUE(WaitUntil([&] { return rec->net.back().text == "连通"; })) << f.status;
    sim->AddFault(f);
    ASSERT_TRUE(WaitUntil([&] { return rec->net.back().text == "异常"; })) << f.status;
    EXPECT_EQ(rec->net.back().type, 5);
  }
  sim->Push(2008, "status");
  ASSERT_TRUE(WaitUntil([&] { return rec->net.back().text == "连通"; }));
}

TEST_F(PullLive, ReplyAfterStopRaisesNothing) {
  sim->AddFault({.kind = exsim::Fault::Delay, .path = "InfoRequest", .times = 1, .delayMs = 200, .contentType = {}, .text = {}});
  CurrentSid.clear();
  ASSERT_TRUE(pull->Init());
  // The request encoding (on this thread) takes the session's id: the poll is built, its reply delayed.
  ASSERT_TRUE(WaitUntil([] { return CurrentSid == HttpParameter.Sid; }));
  pull->Stop();
  THttpClient::WaitForStoppedSessions();  // the delayed reply has come back to a stopped loop
  EXPECT_TRUE(rec->events.empty());
  EXPECT_TRUE(rec->net.empty());
}
