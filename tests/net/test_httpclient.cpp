// The request component against the exchange simulator: the fields as the server decodes them,
// plain, compressed and "!!!" replies, transport failures, the wait window, asynchronous events
// on the main thread, the pull, and the main-thread marshalling.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <pthread.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "wait.h"
#include "FormWait.h"
#include "HttpClient.h"
#include "HttpParameter.h"
#include "Synchronizer.h"
#include "exsim.h"
#include "sim_fixture.h"
#include "ports.h"

namespace {


exsim::Fault Fault(exsim::Fault::Kind kind, const char* path, int delayMs = 0, const AnsiString& text = "", int times = 1) {
  exsim::Fault f;
  f.kind = kind;
  f.path = path;
  f.delayMs = delayMs;
  f.text = text;
  f.times = times;
  return f;
}

const char kKeepAlive[] = "zori/bulletin/InfoSessionServlet.zq";
const char kQuery[] = "/zori/logic/query/QueryServlet.zq";

class Client : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    StartSim([this](exsim::Server& s) {
      s.RegisterCommand("9001", [](exsim::Call& c) { return exsim::Reply::Text("echo:" + c.command); });
      // The compressed reply the test has put in container, sent as it stands.
      s.RegisterCommand("9002", [this](exsim::Call&) {
        exsim::Reply r = exsim::Reply::Text(exsim::Base64Encode(container));
        r.contentType = "gz0";
        return r;
      });
    });
    client = std::make_unique<THttpClient>();
    client->Server = "127.0.0.1";
    client->Port = sim->Port();
    client->TimeoutSec = 5;
  }
  void TearDown() override {
    client.reset();
    SimTest::TearDown();
    TFormWait::ExtraWaitMs = 20000;
  }
  exsim::Request Last() { return sim->Requests().back(); }

  std::unique_ptr<THttpClient> client;
  std::string container;
};

TEST_F(Client, RequestFieldsAsTheServerDecodesThem) {
  LogIn();
  client->SetParameter("cmd", "9001abc");
  client->Send(kQuery, "T01~\xD6\xD0\xCE\xC4");
  EXPECT_EQ(client->GetResult(), "echo:9001abc");
  exsim::Request r = Last();
  EXPECT_EQ(r.path, "zori/logic/query/QueryServlet.zq");
  EXPECT_EQ(r.msg, "T01~\xD6\xD0\xCE\xC4");
  EXPECT_EQ(r.msgCode, 0);
  EXPECT_EQ(r.sid, HttpParameter.Sid);
  EXPECT_EQ(r.dessort, "0");
  EXPECT_TRUE(r.hasMd5);
  EXPECT_TRUE(r.digestOk);
  EXPECT_EQ(r.uid, "");
  ASSERT_NE(r.Field("_uid"), nullptr);
  EXPECT_FALSE(r.requestId.empty());
  EXPECT_EQ(r.requestId.find_first_not_of("0123456789"), std::string::npos);
  EXPECT_EQ(r.cmd, "9001abc");
}

TEST_F(Client, EmptyOrZeroTextSendsTheUserName) {
  LogIn("xuser");
  for (const char* text : {"", "0"}) {
    client->Send("jyapp.ver", text);
    EXPECT_EQ(Last().msg, "xuser") << text;
    EXPECT_TRUE(Last().hasMd5);
  }
}

TEST_F(Client, BeforeLoginTheClientsOwnServerAndAbcAfterItTheSessions) {
  client->Send("jyapp.ver", "");
  EXPECT_EQ(Last().sid, "abc");
  EXPECT_FALSE(client->GetResult().empty());

  // The login session moves every client to its server, whatever the client says.
  auto other = std::make_unique<THttpClient>();
  other->Port = ClosedPort();
  LogIn();
  other->Send(kKeepAlive, "4023");
  EXPECT_EQ(Last().sid, HttpParameter.Sid);
  EXPECT_EQ(other->GetSID(), HttpParameter.Sid);
}

TEST_F(Client, RawOnceThenCompressedAgain) {
  SendRawOnce = true;
  client->Send("jyapp.ver", "plain text");
  EXPECT_EQ(Last().msgRaw, "plain text");
  EXPECT_FALSE(SendRawOnce);
  client->Send("jyapp.ver", "plain text");
  EXPECT_EQ(Last().msg, "plain text");
  EXPECT_NE(Last().msgRaw, "plain text");
}

TEST_F(Client, CompressedRepliesAreDecodedByTheirContentType) {
  LogIn();
  for (const char* type : {"gz0", "g/0;charset=GBK"}) {
    sim->SetCompression(true, type);
    client->SetParameter("cmd", "9001x");
    client->Send(kQuery, "q");
    EXPECT_EQ(client->GetResult(), "echo:9001x") << type;
  }
}

// The sequence byte after the header's six characters reads as one more hex digit for 22 of its
// 96 values; a reply of five digits must arrive whole whatever it is.
TEST_F(Client, LargeCompressedRepliesArriveWholeWhateverTheirSequenceByte) {
  LogIn();
  std::string text;
  for (int i = 0; text.size() < 0x100000; ++i)
    text += std::to_string(100000 + i) + "~\xB9\xFA\xD5\xAE~" + std::to_string(i * 7 % 997) + ".25^";
  for (int seq = 32; seq < 128; ++seq) {
    // From 640 KB up to the 1 MB that fills all six characters.
    const size_t size = 0xA0000 + (0x100000 - 0xA0000) * static_cast<size_t>(seq - 32) / 95;
    container = exsim::Zip(text.substr(0, size));
    container[6] = static_cast<char>(seq);
    client->SetParameter("cmd", "9002");
    ASSERT_NO_THROW(client->Send(kQuery, "q")) << "sequence byte " << seq;
    ASSERT_EQ(client->GetResult().size(), size) << "sequence byte " << seq;
    ASSERT_EQ(client->GetResult().compare(0, size, text, 0, size), 0) << "sequence byte " << seq;
  }
}

// The reply room holds 10,485,760 bytes with the terminator; a longer reply is refused, not cut.
TEST_F(Client, ReplyBeyondTheRoomIsRefused) {
  LogIn();
  int exceptions = 0;
  client->OnException = [&](THttpClient*) { exceptions++; };
  const struct {
    size_t size;
    bool fits;
  } cases[] = {{10485759, true}, {10485760, false}, {12000000, false}};
  for (const auto& c : cases) {
    container = exsim::Zip(std::string(c.size, 'x'));
    container[6] = '7';
    client->SetParameter("cmd", "9002");
    exceptions = 0;
    if (c.fits) {
      ASSERT_NO_THROW(client->Send(kQuery, "q")) << c.size;
      EXPECT_EQ(client->GetResult().size(), c.size);
      EXPECT_EQ(exceptions, 0);
      continue;
    }
    try {
      client->Send(kQuery, "q");
      ADD_FAILURE() << "no exception for " << c.size;
    } catch (const SysException& e) {
      EXPECT_EQ(e.Message().substr(0, 7), "-10005:") << c.size;
    }
    EXPECT_EQ(client->GetResult(), "") << c.size;
    EXPECT_EQ(exceptions, 1) << c.size;
  }
}

TEST_F(Client, CorruptCompressedReplyRaisesWithItsCode) {
  LogIn();
  int exceptions = 0;
  client->OnException = [&](THttpClient*) { exceptions++; };
  sim->AddFault(Fault(exsim::Fault::Garbage, "QueryServlet"));
  client->SetParameter("cmd", "9001x");
  try {
    client->Send(kQuery, "q");
    FAIL() << "no exception";
  } catch (const SysException& e) {
    EXPECT_EQ(e.Message().substr(0, 7), "-10003:");
  }
  EXPECT_EQ(client->GetResult(), "");
  EXPECT_EQ(exceptions, 1);
}

TEST_F(Client, RequestsThatCannotBeEncodedAreNotSent) {
  LogIn();
  std::string noise;
  for (unsigned x = 1; noise.size() < 20000; x = x * 1103515245u + 12345u) noise.push_back(static_cast<char>(1 + (x >> 16) % 255));
  const std::pair<std::string, std::string> cases[] = {
      {noise, "-1012:"},                 // the text itself is beyond its field
      {noise.substr(0, 9000), "-1012:"}, // the text fits, its encoded form does not
  };
  client->Send("jyapp.ver", noise.substr(0, 500));  // such bytes themselves travel unchanged
  EXPECT_EQ(Last().msg, noise.substr(0, 500));
  for (const auto& [text, message] : cases) {
    sim->ClearRequests();
    int events = 0;
    client->OnException = [&](THttpClient*) { events++; };
    try {
      client->Send(kKeepAlive, text);
      FAIL() << message;
    } catch (const SysException& e) {
      EXPECT_EQ(e.Message().substr(0, message.size()), message);
    }
    EXPECT_EQ(events, 1) << message;
    EXPECT_TRUE(sim->Requests().empty()) << message;
  }
  // A binary field beyond what the container holds goes the same way.
  client->OnException = nullptr;
  std::string big(0x1000000, 'a');
  char* p = big.data();
  int len = static_cast<int>(big.size());
  client->SetVarParameter("file", &p, len);
  EXPECT_EQ(client->GetErrMsg().substr(0, 7), "-11005:");
}

TEST_F(Client, ApplicationErrorsSynchronousAndAsynchronous) {
  LogIn();
  sim->AddFault(Fault(exsim::Fault::AppError, "QueryServlet", 0, "2001:\xD3\xE0\xB6\xEE", 2));
  client->SetParameter("cmd", "9001x");
  int exceptions = 0, receives = 0;
  client->OnException = [&](THttpClient*) { exceptions++; };
  client->OnReceive = [&](THttpClient*) { receives++; };
  try {
    client->Send(kQuery, "q");
    FAIL() << "no exception";
  } catch (const AppException& e) {
    EXPECT_EQ(e.Message(), "\xD3\xE0\xB6\xEE");
  }
  EXPECT_EQ(exceptions, 0);

  receives = 0;
  client->SetAsync(true);
  client->Send(kQuery, "q");
  ASSERT_TRUE(WaitUntil([&] { return exceptions == 1; }));
  EXPECT_EQ(receives, 0);
  EXPECT_EQ(client->GetErrMsg(), "\xD3\xE0\xB6\xEE");
  EXPECT_EQ(client->ErrCode, 0);
}

TEST_F(Client, AppErrorWithoutColonKeepsTheWholeText) {
  client->SetResult("!!!");
  EXPECT_TRUE(client->CheckAppError());
  EXPECT_EQ(client->GetErrMsg(), "!!!");
  client->SetResult("ok");
  EXPECT_FALSE(client->CheckAppError());
}

TEST_F(Client, TransportFailureRaisesSysExceptionAfterTheEvent) {
  client->Port = ClosedPort();
  std::vector<AnsiString> events;
  client->OnException = [&](THttpClient* c) { events.push_back(c->GetErrMsg()); };
  try {
    client->Send("jyapp.ver", "");
    FAIL() << "no exception";
  } catch (const SysException& e) {
    EXPECT_EQ(e.Message(), "-12029:WEB服务器未开启或IP,端口设置错误,访问失败!请切换服务器重新登录");
  }
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0], "-12029:WEB服务器未开启或IP,端口设置错误,访问失败!请切换服务器重新登录");
  EXPECT_EQ(client->GetErrCode(), -12029);
}

TEST_F(Client, ErrorTextsByCode) {
  const std::pair<int, AnsiString> cases[] = {
      {-12002, "-12002:应用服务器未响应,系统超时!"},
      {-150, "-150:使用CA证书错误!"},
      {-57, "-57:数据压缩/解压错误!"},
      {-404, "-404:"},  // nothing in the error table
  };
  for (const auto& [code, text] : cases) {
    client->ErrCode = code;
    EXPECT_TRUE(client->CheckSysError());
    EXPECT_EQ(client->GetErrMsg(), text);
  }
  client->ErrCode = 0;
  EXPECT_FALSE(client->CheckSysError());
}

TEST_F(Client, ResetCodesClearTheSharedCertificateContext) {
  LogIn();
  SharedCertContext = 77;
  sim->AddFault(Fault(exsim::Fault::AppError, "QueryServlet", 0, "E:1132:\xCE\xDE\xD0\xA7"));
  client->SetParameter("cmd", "9001x");
  EXPECT_THROW(client->SendForm(kQuery, "q"), AppException);
  EXPECT_EQ(SharedCertContext, 0);
}

TEST_F(Client, SendFormWaitsBehindTheWindowAndLeavesTheClientAsynchronous) {
  LogIn();
  client->SetParameter("cmd", "9001form");
  client->SetWaitForm("\xCF\xB5\xCD\xB3", "\xC7\xEB\xC9\xD4\xBA\xF2...");
  QString label;
  QTimer::singleShot(0, [&] {
    if (auto* w = client->WaitForm()) label = w->InfoText();
  });
  EXPECT_TRUE(client->SendForm(kQuery, "q"));
  EXPECT_EQ(client->GetResult(), "echo:9001form");
  EXPECT_EQ(label, QString::fromUtf16(u"请稍候..."));
  EXPECT_EQ(client->WaitForm(), nullptr);
  EXPECT_TRUE(client->Async());
}

TEST_F(Client, WaitWindowCannotBeClosedByTheUser) {
  LogIn();
  sim->AddFault(Fault(exsim::Fault::Delay, "QueryServlet", 400));
  client->SetParameter("cmd", "9001x");
  bool stillOpen = false;
  QTimer::singleShot(100, [&] {
    TFormWait* w = client->WaitForm();
    if (!w) return;
    w->close();
    w->reject();
    stillOpen = w->isVisible();
  });
  EXPECT_TRUE(client->SendForm(kQuery, "q"));
  EXPECT_TRUE(stillOpen);
}

TEST_F(Client, WaitWindowTimesOutAndALateReplyStillArrives) {
  LogIn();
  TFormWait::ExtraWaitMs = -4700;  // the window gives up 300 ms after the request went out
  sim->AddFault(Fault(exsim::Fault::Delay, "QueryServlet", 1000));
  client->SetParameter("cmd", "9001late");
  int receives = 0;
  client->OnReceive = [&](THttpClient*) { receives++; };
  try {
    client->SendForm(kQuery, "q");
    FAIL() << "no exception";
  } catch (const SysException& e) {
    EXPECT_EQ(e.Message(), "-12002:应用服务器未响应,系统超时!");
  }
  ASSERT_TRUE(WaitUntil([&] { return receives == 1; }));
  EXPECT_EQ(client->GetResult(), "echo:9001late");
}

TEST_F(Client, AsynchronousEventsRunOnTheMainThread) {
  LogIn();
  client->SetAsync(true);
  client->SetParameter("cmd", "9001a");
  std::vector<QThread*> threads;
  client->OnSend = [&](THttpClient*) { threads.push_back(QThread::currentThread()); };
  client->OnReceive = [&](THttpClient*) { threads.push_back(QThread::currentThread()); };
  client->Send(kQuery, "q");
  ASSERT_TRUE(WaitUntil([&] { return threads.size() == 2; }));
  for (QThread* t : threads) EXPECT_EQ(t, QCoreApplication::instance()->thread());
  EXPECT_EQ(client->GetResult(), "echo:9001a");
}

TEST_F(Client, PullRepeatsUntilStoppedAndStopDoesNotBlock) {
  LogIn();
  int receives = 0;
  client->OnSend = [&](THttpClient* c) { c->SetParameter("cmd", "9001p" + std::to_string(receives)); };
  client->OnReceive = [&](THttpClient*) { receives++; };
  client->Pull(kQuery, 1);
  HttpSetArg(client->GetClient(), "intervalSecs", 20);
  ASSERT_TRUE(WaitUntil([&] { return receives >= 3; }));
  client->Stop();
  int after = receives;
  THttpClient::WaitForStoppedSessions();  // the loop's thread has ended: nothing can follow
  EXPECT_EQ(receives, after);
}

// A client freed on the main thread just before the program ends: its session is freed on a thread
// of its own, which the ending program leaves no thread to abort on.
TEST_F(Client, AProgramEndingRightAfterAClientIsFreedEndsCleanly) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        LogIn();
        auto freed = std::make_unique<THttpClient>();
        freed->SetParameter("cmd", "9001e");
        freed->Send(kQuery, "q");
        freed.reset();
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(Client, FreedClientsRepliesAreIgnored) {
  LogIn();
  sim->AddFault(Fault(exsim::Fault::Delay, "QueryServlet", 200));
  auto doomed = std::make_unique<THttpClient>();
  bool received = false;
  doomed->OnReceive = [&](THttpClient*) { received = true; };
  doomed->SetAsync(true);
  doomed->SetParameter("cmd", "9001x");
  CurrentSid.clear();
  doomed->Send(kQuery, "q");
  // Freed once its request is encoded and on its way; its reply comes back to no client.
  ASSERT_TRUE(WaitUntil([] { return CurrentSid == HttpParameter.Sid; }));
  doomed.reset();
  ASSERT_TRUE(WaitUntil([&] { return sim->RequestsOf("9001x").size() == 1; }));
  THttpClient::WaitForStoppedSessions();
  QCoreApplication::processEvents();
  EXPECT_FALSE(received);
}

// Thread stacks the process holds: its writable mappings of the size a new thread's stack has,
// whether the thread runs, has ended unjoined, or its stack waits in the C library's cache for
// the next thread.
int ThreadStacks() {
  pthread_attr_t attr;
  size_t stack = 0;
  pthread_getattr_default_np(&attr);
  pthread_attr_getstacksize(&attr, &stack);
  pthread_attr_destroy(&attr);
  std::ifstream maps("/proc/self/maps");
  std::string line;
  int n = 0;
  while (std::getline(maps, line)) {
    unsigned long from = 0, to = 0;
    char perms[5] = {};
    if (std::sscanf(line.c_str(), "%lx-%lx %4s", &from, &to, perms) == 3 && std::string(perms, 2) == "rw" &&
        to - from == stack)
      ++n;
  }
  return n;
}

// Clients freed on the main thread free their sessions on threads of their own; those threads
// are joined once done, or each kept its stack until the exit. A thread still running when the
// next client is freed is joined later, so the stacks come back down as clients go on being
// freed; left unjoined, they only grow.
TEST_F(Client, FreedSessionsLeaveNoThreadsBehind) {
  THttpClient::WaitForStoppedSessions();
  const int before = ThreadStacks();
  auto freeOne = [] {
    auto c = std::make_unique<THttpClient>();
    c->GetClient();
  };
  for (int i = 0; i < 64; ++i) freeOne();
  // One more client freed now and then, each joining the threads done by then: on a loaded
  // machine a client freed at every turn of the wait would start threads faster than they end.
  QElapsedTimer sinceFreed;
  sinceFreed.start();
  EXPECT_TRUE(WaitUntil([&] {
    if (sinceFreed.elapsed() >= 50) {
      freeOne();
      sinceFreed.restart();
    }
    return ThreadStacks() < before + 16;
  })) << ThreadStacks() - before << " stacks more";
  THttpClient::WaitForStoppedSessions();
}

TEST(Synchronizer, WorkersCallIntoTheMainThreadAndAreReleasedAtShutdown) {
  TSynchronizer::Restart();
  QThread* ranOn = nullptr;
  std::atomic<bool> done{false};
  std::thread worker([&] {
    TSynchronizer::Synchronize([&] { ranOn = QThread::currentThread(); });
    done = true;
  });
  ASSERT_TRUE(WaitUntil([&] { return done.load(); }));
  worker.join();
  EXPECT_EQ(ranOn, QCoreApplication::instance()->thread());

  // A worker waiting for a main thread that no longer handles calls is let go.
  std::atomic<bool> ran{false}, released{false};
  std::thread blocked([&] {
    TSynchronizer::Synchronize([&] { ran = true; });
    released = true;
  });
  ShutdownWhenACallArrives();
  blocked.join();
  EXPECT_TRUE(released);
  QCoreApplication::processEvents();
  EXPECT_FALSE(ran);
  TSynchronizer::Restart();
}

}  // namespace
