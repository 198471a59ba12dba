// The keep-alive thread against the exchange simulator: its requests on the interval, one
// warning box at a time, and its end while it waits or sends.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <fstream>
#include <sstream>

#include "wait.h"
#include "HttpClient.h"
#include "HttpParameter.h"
#include "Messages.h"
#include "Synchronizer.h"
#include "ThreadAlive.h"
#include "exsim.h"
#include "sim_fixture.h"

namespace {

const char kPath[] = "InfoSessionServlet";

class KeepAlive : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    StartSim();
    LogIn();
  }
  void TearDown() override {
    SimTest::TearDown();
    TSynchronizer::Restart();
  }
  std::vector<exsim::Request> KeepAlives() {
    std::vector<exsim::Request> out;
    for (const auto& r : sim->Requests())
      if (r.path.find(kPath) != std::string::npos) out.push_back(r);
    return out;
  }
  ScopedMessageRecorder boxes;
};

}  // namespace

TEST_F(KeepAlive, SendsOnItsIntervalAndEndsOnQuit) {
  TThreadAlive alive;
  alive.IntervalMs = 30;
  alive.start();
  ASSERT_TRUE(WaitUntil([&] { return KeepAlives().size() >= 3; }));
  alive.Quit();
  EXPECT_TRUE(alive.isFinished());
  auto requests = KeepAlives();
  EXPECT_EQ(requests[0].path, "zori/bulletin/InfoSessionServlet.zq");
  EXPECT_EQ(requests[0].msg, "4023");
  EXPECT_EQ(requests[0].cmd, "");
  EXPECT_EQ(requests[0].sid, HttpParameter.Sid);
  // The thread has ended: what it sent is all there is, every request answered.
  EXPECT_EQ(KeepAlives().size(), static_cast<size_t>(alive.Sent()));
  EXPECT_TRUE(boxes->Boxes().empty());
}

TEST_F(KeepAlive, NothingBeforeTheFirstInterval) {
  TThreadAlive alive;
  alive.IntervalMs = 60000;
  alive.start();
  // Once its loop runs, a quit ends it: anything sent at the start would have gone first.
  ASSERT_TRUE(WaitUntil([&] { return alive.isRunning(); }));
  alive.Quit();
  EXPECT_EQ(alive.Sent(), 0);
  EXPECT_TRUE(KeepAlives().empty());
}

TEST_F(KeepAlive, FailureShowsOneWarningBox) {
  sim->AddFault({.kind = exsim::Fault::Status, .path = kPath, .times = -1, .status = 500, .contentType = {}, .text = "down"});
  TThreadAlive alive;
  alive.IntervalMs = 20;
  alive.start();
  ASSERT_TRUE(WaitUntil([&] { return alive.Sent() >= 3 && !boxes->Boxes().empty(); }));
  alive.Quit();
  ASSERT_FALSE(boxes->Boxes().empty());
  const auto& box = boxes->Boxes().front();
  EXPECT_EQ(box.caption, "警告");
  EXPECT_EQ(box.text.rfind("与服务器同步异常，原因：\n\n", 0), 0u) << box.text;
  EXPECT_EQ(box.kind, MessageKind::Warning);
}

// An outage is shown once: its repeats are logged; a failure of another kind is shown again, and
// after a keep-alive that got through the same failure is shown anew.
TEST_F(KeepAlive, AFailureIsShownOnceUntilItChangesOrRecoversThenLogged) {
  QTemporaryDir dir;
  BaseFolder = dir.path().toStdString();
  auto status = [&](int code) {
    sim->ClearFaults();
    sim->AddFault({.kind = exsim::Fault::Status, .path = kPath, .times = -1, .status = code, .contentType = {},
                   .text = "down"});
  };
  auto failed = [&] {
    size_t n = 0;
    for (const auto& r : KeepAlives()) n += r.fault == "status";
    return n;
  };
  status(500);
  TThreadAlive alive;
  alive.IntervalMs = 20;
  alive.start();
  ASSERT_TRUE(WaitUntil([&] { return failed() >= 4; }));
  EXPECT_EQ(boxes->Boxes().size(), 1u);
  status(503);
  ASSERT_TRUE(WaitUntil([&] { return boxes->Boxes().size() == 2; }));
  sim->ClearFaults();
  const size_t before = KeepAlives().size();
  ASSERT_TRUE(WaitUntil([&] {
    auto all = KeepAlives();
    return all.size() > before && all.back().fault.empty();
  }));
  status(503);
  ASSERT_TRUE(WaitUntil([&] { return boxes->Boxes().size() == 3; }));
  alive.Quit();
  ASSERT_EQ(boxes->Boxes().size(), 3u);
  EXPECT_EQ(boxes->Boxes()[0].text.rfind("与服务器同步异常，原因：\n\n", 0), 0u) << boxes->Boxes()[0].text;
  EXPECT_NE(boxes->Boxes()[1].text, boxes->Boxes()[0].text);
  EXPECT_EQ(boxes->Boxes()[2].text, boxes->Boxes()[1].text);
  std::ifstream in(BaseFolder + "/log.txt", std::ios::binary);
  std::stringstream log;
  log << in.rdbuf();
  size_t lines = 0;
  for (size_t at = log.str().find("与服务器同步异常: -500:"); at != std::string::npos;
       at = log.str().find("与服务器同步异常: -500:", at + 1))
    ++lines;
  EXPECT_GE(lines, 4u);
  BaseFolder.clear();
}

TEST_F(KeepAlive, EndsWhileItSends) {
  sim->AddFault({.kind = exsim::Fault::Delay, .path = kPath, .times = -1, .delayMs = 300, .contentType = {}, .text = {}});
  TThreadAlive alive;
  alive.IntervalMs = 10;
  CurrentSid.clear();
  alive.start();
  // The request encoding (on this thread) takes the session's id: the first request is on its way.
  ASSERT_TRUE(WaitUntil([] { return CurrentSid == HttpParameter.Sid; }));
  alive.Quit();  // the request under way completes while the main thread keeps serving it
  EXPECT_TRUE(alive.isFinished());
}

TEST_F(KeepAlive, EndsWhileItWaitsForTheMainThread) {
  TThreadAlive alive;
  alive.IntervalMs = 10;
  alive.start();
  ShutdownWhenACallArrives();  // the worker waits for this thread to encode its request
  alive.Quit();
  EXPECT_TRUE(alive.isFinished());
}
