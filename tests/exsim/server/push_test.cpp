#include <gtest/gtest.h>

#include "helpers.h"

using namespace exsim;

namespace {

// The poll text: 25 times channel 2000+i and its last number in 10 digits.
std::string PollText(const std::vector<long long>& last = std::vector<long long>(25, 0)) {
  std::string text;
  for (int i = 0; i < 25; ++i) {
    std::string n = std::to_string(last[i]);
    text += std::to_string(2000 + i) + std::string(10 - n.size(), '0') + n;
  }
  return text;
}

}  // namespace

class PushTest : public ExsimTest {
 protected:
  std::string Poll(const std::vector<long long>& last = std::vector<long long>(25, 0)) {
    return Text(Post("zori/common/InfoRequest.zq", PollText(last), {{"pp", "0"}, {"rp", "-1"}, {"cm", "-1"}}));
  }
  // The numbers of a reply's items, as the terminal would keep them.
  static std::vector<long long> Numbers(const std::string& reply, std::vector<long long> last) {
    auto items = Split(reply.substr(0, reply.find('#')), '|');
    for (size_t i = 0; i < items.size() && i < 25; ++i)
      if (items[i].size() >= 14) last[i] = std::stoll(items[i].substr(4, 10));
    return last;
  }
};

TEST_F(PushTest, FirstPollCarriesStateAndBulletinsThenNothingNew) {
  Login("zuser", kZpassMd5);
  EXPECT_EQ(PollText().substr(0, 28), "2000000000000020010000000000");
  std::string reply = Poll();
  ASSERT_NE(reply.find('#'), std::string::npos);
  auto items = Split(reply.substr(0, reply.find('#')), '|');
  ASSERT_EQ(items.size(), 25u);
  EXPECT_EQ(items[10], "20100000000001O");
  EXPECT_EQ(items[9].substr(0, 14), "20090000000004");  // after the start's three, the login's standing push
  auto bulletins = Split(items[9].substr(14), '^');
  ASSERT_EQ(bulletins.size(), 3u);
  EXPECT_EQ(Split(bulletins[0], '~')[3], "2");  // field 4 is the number plus one
  EXPECT_EQ(Split(bulletins[0], '~')[4], "P");
  // the boards as they stand: every quote of the boards, in one push
  EXPECT_EQ(Split(items[6].substr(14), '^').size(), server->State().Quotes().size());
  auto last = Numbers(reply, std::vector<long long>(25, 0));
  EXPECT_EQ(Poll(last), "0");
  Session s = server->Sessions().at(0);
  EXPECT_EQ(s.lastNumbers[10], 1);
  EXPECT_EQ(s.rp, -1);
  EXPECT_EQ(s.cm, -1);
}

TEST_F(PushTest, OnlyNewerThanTheTerminalsNumber) {
  Login("zuser", kZpassMd5);
  auto last = Numbers(Poll(), std::vector<long long>(25, 0));
  auto item = [](int channel, long long number, const std::string& payload) {
    return std::to_string(channel) + Pad10(number) + payload;
  };
  const long long quotes = last[6], own = last[4];
  server->Push(2006, "q1");
  server->Push(2006, "q2");
  server->Push(2004, "mine", "zuser");
  server->Push(2004, "theirs", "xuser");
  std::string reply = Poll(last);
  auto items = Split(reply.substr(0, reply.find('#')), '|');
  EXPECT_EQ(items[6], item(2006, quotes + 2, "q1^q2"));
  EXPECT_EQ(items[4], item(2004, own + 1, "mine"));
  auto next = Numbers(reply, last);
  server->Push(2006, "q3");
  items = Split(Poll(next), '|');
  EXPECT_EQ(items[6], item(2006, quotes + 3, "q3"));
  // a terminal whose handler failed asks again with its old number and gets the data again
  next[6] = quotes + 2;
  items = Split(Poll(next), '|');
  EXPECT_EQ(items[6], item(2006, quotes + 3, "q3"));
  // the clock channel gives only its newest value
  server->Push(2000, "20240102093000");
  server->Push(2000, "20240102093001");
  items = Split(Poll(next), '|');
  EXPECT_EQ(items[0], "200000000000022024010209300" "1");
}

// A one-to-one message reaches its receiver once: the session that polled it, not every later
// session of the same trader.
TEST_F(PushTest, AOneToOneMessageReachesItsReceiverOnce) {
  Login("muser", "fc695527ce186f3a87ac588d9cc8339d");
  const std::string sender = session;
  Login("zuser", kZpassMd5);
  const std::string first = session;
  auto poll = [&](const std::string& sid) {
    return Text(Post("zori/common/InfoRequest.zq", PollText(), {{"pp", "0"}, {"rp", "-1"}, {"cm", "-1"}}, sid));
  };
  poll(first);
  ASSERT_EQ(Text(Post("zori/p2pmsg/MsgSendServlet.zq", "午饭？",
                      {{"sender", "muser"}, {"receiver", "zuser"}, {"type", "0"}}, sender)),
            "0");
  EXPECT_NE(poll(first).find("CONTENT=\"午饭？\""), std::string::npos);
  // the same session asking from 0 again still gets it; a later session does not
  EXPECT_NE(poll(first).find("CONTENT=\"午饭？\""), std::string::npos);
  Login("zuser", kZpassMd5);
  EXPECT_EQ(poll(session).find("午饭？"), std::string::npos);
}

// The boards' messages go once every session has read them, and not before: a session that
// has not polled yet, or asks again with its old numbers, still gets them all, and the numbers
// go on.
TEST_F(PushTest, ABoardMessageStaysUntilEverySessionHasReadIt) {
  Login("muser", "fc695527ce186f3a87ac588d9cc8339d");
  const std::string slow = session;
  Login("zuser", kZpassMd5);
  const std::string quick = session;
  auto poll = [&](const std::string& sid, const std::vector<long long>& last) {
    return Text(Post("zori/common/InfoRequest.zq", PollText(last), {{"pp", "0"}, {"rp", "-1"}, {"cm", "-1"}}, sid));
  };
  auto boards = [](const std::string& reply) {  // the boards' item ("": none)
    const auto items = Split(reply.substr(0, reply.find('#')), '|');
    return items.size() == 25 ? items[6] : std::string();
  };
  auto quickLast = Numbers(poll(quick, std::vector<long long>(25, 0)), std::vector<long long>(25, 0));
  const auto slowLast = Numbers(poll(slow, std::vector<long long>(25, 0)), std::vector<long long>(25, 0));
  const long long quotes = quickLast[6];  // the later login's standing state, the channel's last
  server->Push(2006, "q1");
  server->Push(2006, "q2");
  const std::string both = "2006" + Pad10(quotes + 2) + "q1^q2";
  std::string reply = poll(quick, quickLast);
  EXPECT_EQ(boards(reply), both);
  quickLast = Numbers(reply, quickLast);
  EXPECT_EQ(poll(quick, quickLast), "0");  // read, as its terminal reports
  // the other session has read nothing yet: it gets both, and again when it asks again
  reply = poll(slow, slowLast);
  EXPECT_EQ(boards(reply), both);
  reply = poll(slow, slowLast);
  EXPECT_EQ(boards(reply), both);
  EXPECT_EQ(poll(slow, Numbers(reply, slowLast)), "0");
  // read by both: the next message follows them, alone
  server->Push(2006, "q3");
  reply = poll(slow, Numbers(reply, slowLast));
  EXPECT_EQ(boards(reply), "2006" + Pad10(quotes + 3) + "q3");
  reply = poll(quick, quickLast);
  EXPECT_EQ(boards(reply), "2006" + Pad10(quotes + 3) + "q3");
  quickLast = Numbers(reply, quickLast);
  // a firm's own deal waits for its trader, whatever the others have read
  const long long own = quickLast[4];
  server->Push(2004, "mine", "zuser");
  for (int i = 0; i < 2; ++i) poll(slow, Numbers(reply, slowLast));
  reply = poll(quick, quickLast);
  const auto items = Split(reply.substr(0, reply.find('#')), '|');
  ASSERT_EQ(items.size(), 25u);
  EXPECT_EQ(items[4], "2004" + Pad10(own + 1) + "mine");
}

TEST_F(PushTest, ScriptedRepliesAndChat) {
  Login("zuser", kZpassMd5);
  server->QueuePushReply("20060000000009x|garbage");
  EXPECT_EQ(Poll(), "20060000000009x|garbage");
  auto last = Numbers(Poll(), std::vector<long long>(25, 0));
  server->QueueChatXml("<Root><P2PMSG><M CHAT_NO=\"41\"/></P2PMSG></Root>");
  std::string reply = Poll(last);
  EXPECT_EQ(reply.substr(reply.find('#')), "#<Root><P2PMSG><M CHAT_NO=\"41\"/></P2PMSG></Root>");
  EXPECT_EQ(Split(reply.substr(0, reply.find('#')), '|').size(), 25u);
}

TEST_F(PushTest, GeneratorFollowsTheSchedule) {
  Login("zuser", kZpassMd5);
  auto last = Numbers(Poll(), std::vector<long long>(25, 0));
  server->SetClock("20240102093000");
  server->SetClockInterval(10);
  server->SetPushInterval(2006, 10);
  std::vector<std::string> items;
  Until([&] {
    items = Split(Poll(last), '|');
    return items.size() == 25 && !items[0].empty() && !items[6].empty();
  });
  ASSERT_EQ(items.size(), 25u);
  EXPECT_EQ(items[0].substr(14), "20240102093000");
  EXPECT_EQ(items[6].substr(14, 10), "B~A~019001");  // first quote of the scenario
  server->SetClockInterval(0);
  server->SetPushInterval(2006, 0);
}

TEST_F(PushTest, InvalidSessionOnThePushChannel) {
  Login("zuser", kZpassMd5);
  server->DropSessions();
  EXPECT_EQ(Poll().substr(0, 9), "!!!E:9999");
}
