/*
 * Queues faults on the test server and checks what the client then receives: error statuses, lost
 * or late replies, corrupt bodies, application errors and proxy demands. The fixture logs in
 * first, so a keep-alive post answers "0" whenever no fault applies. A fault whose times is left
 * alone hits one matching request, so several tests post twice: the first meets the fault, the
 * second shows normal service again.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include "helpers.h"

using namespace exsim;

class FaultTest : public ExsimTest {
 protected:
  httplib::Result KeepAlive() { return Post("zori/bulletin/InfoSessionServlet.zq", "4023"); }
  void SetUp() override {
    // The base set-up comes first because Login needs its server and client. Logging in before a
    // fault is queued keeps the login from using it up.
    ExsimTest::SetUp();
    Login("zuser", kZpassMd5);
  }
};

TEST_F(FaultTest, StatusesAreSentAndNotFollowed) {
  for (int status : {500, 404, 302, 407, 503}) {
    Fault f;
    f.kind = Fault::Status;
    f.status = status;
    // A part of the request path is enough to match: the keep-alive goes to InfoSessionServlet.zq.
    f.path = "InfoSession";
    server->AddFault(f);
    auto r = KeepAlive();
    ASSERT_TRUE(r) << status;
    EXPECT_EQ(r->status, status);
    EXPECT_EQ(Text(KeepAlive()), "0") << "applies once";
  }
}

TEST_F(FaultTest, DropAndCutBodyFailTheRequest) {
  for (Fault::Kind kind : {Fault::Drop, Fault::CutBody}) {
    Fault f;
    f.kind = kind;
    server->AddFault(f);
    auto r = KeepAlive();
    // A transport failure gives an empty result, so the body is read for the message only when a
    // reply did come.
    EXPECT_FALSE(r) << kind << " " << (r ? r->body : "");
    EXPECT_EQ(Text(KeepAlive()), "0");
  }
  EXPECT_EQ(server->Requests().back().fault, "");
}

TEST_F(FaultTest, DelayOutlastsTheClientsTimeout) {
  Fault f;
  f.kind = Fault::Delay;
  // The client waits 100000 microseconds, or 100 ms, so a reply held for 400 ms comes too late.
  f.delayMs = 400;
  server->AddFault(f);
  client->set_read_timeout(0, 100000);
  EXPECT_FALSE(KeepAlive());
  client->set_read_timeout(5, 0);
  EXPECT_EQ(Text(KeepAlive()), "0");
}

TEST_F(FaultTest, BrokenCompressedBodies) {
  for (Fault::Kind kind : {Fault::Garbage, Fault::Truncated}) {
    Fault f;
    f.kind = kind;
    server->AddFault(f);
    auto r = KeepAlive();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->get_header_value("Content-Type"), "gz0");
    EXPECT_FALSE(DecodeReply("gz0", r->body)) << kind;
  }
  // garbage is well-formed Base64 whose zlib stream is corrupt
  Fault f;
  f.kind = Fault::Garbage;
  server->AddFault(f);
  auto bytes = Base64Decode(KeepAlive()->body);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(Unzip(*bytes).code, Z_DATA_ERROR);
}

TEST_F(FaultTest, ApplicationErrorsAndSessionLoss) {
  struct Case { Fault::Kind kind; std::string text, expect; };
  // The server adds the prefix to the fault's text: "!!!" for an application error, "!!!E:9999"
  // for a lost session.
  for (const Case& c : {Case{Fault::AppError, "1001:余额不足", "!!!1001:余额不足"},
                        Case{Fault::InvalidSession, "会话超时", "!!!E:9999会话超时"}}) {
    Fault f;
    f.kind = c.kind;
    f.text = c.text;
    f.path = "InfoRequest";
    server->AddFault(f);
    EXPECT_EQ(Text(Post("zori/common/InfoRequest.zq", std::string(350, '0'))), c.expect);
  }
}

TEST_F(FaultTest, OversizeRawAndRepeatedFaults) {
  Fault big;
  big.kind = Fault::Oversize;
  // One byte more than 1 MiB (1024 * 1024 = 1048576).
  big.size = 1048577;
  server->AddFault(big);
  auto r = KeepAlive();
  ASSERT_TRUE(r);
  EXPECT_EQ(r->body.size(), 1048577u);
  Fault blank;  // a compressed body whose header is all blanks
  blank.kind = Fault::Raw;
  blank.status = 200;
  blank.contentType = "gz0";
  blank.text = Base64Encode("       xyz");
  blank.times = 2;
  server->AddFault(blank);
  for (int i = 0; i < 2; ++i) {
    auto b = KeepAlive();
    ASSERT_TRUE(b);
    // -99 lies outside zlib's own result codes, so it tells an unreadable header from a corrupt
    // stream.
    EXPECT_EQ(Unzip(*Base64Decode(b->body)).code, -99);
  }
  EXPECT_EQ(Text(KeepAlive()), "0");
}

TEST_F(FaultTest, ProxyAsksForCredentialsUntilTheyArrive) {
  Fault f;
  f.kind = Fault::ProxyAuth;
  f.text = "puser:ppass";
  // With -1 the fault does not run out by count; it ends once a request brings the credentials in
  // f.text.
  f.times = -1;
  server->AddFault(f);
  for (int i = 0; i < 3; ++i) {
    auto r = KeepAlive();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 407);
    EXPECT_EQ(r->get_header_value("Proxy-Authenticate"), "Basic realm=\"proxy\"");
  }
  client->set_default_headers({{"Proxy-Authorization", "Basic cHVzZXI6cHBhc3M="}});
  EXPECT_EQ(Text(KeepAlive()), "0");
  client->set_default_headers({});
  EXPECT_EQ(Text(KeepAlive()), "0");  // answered normally from then on
}
