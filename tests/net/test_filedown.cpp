// The background download thread against the exchange simulator: bulletin contents and
// attachments (hostile names among them), the refresh of the bond-information file, and its
// end while it waits.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "wait.h"
#include "HttpClient.h"
#include "HttpParameter.h"
#include "Synchronizer.h"
#include "ThreadFileDown.h"
#include "TradeRcder.h"
#include "exsim.h"
#include "sim_fixture.h"

namespace fs = std::filesystem;

namespace {

class FileDown : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    TradeRcder::ResetState();
    StartSim();
    LogIn();
    BaseFolder = DataFolder = dir.path().toStdString() + "/base";
    fs::create_directories(BaseFolder + "/info");
    ServerDate = "2024-01-02";
    ServerDateTime = "2024-01-02 09:30:00";
  }
  void WriteList(std::initializer_list<int> numbers) {
    std::ofstream f(DataFolder + "/info/ZQ_GGXX20240102.txt", std::ios::binary);
    f << "2024-01-02 09:30:00|" << numbers.size() << "\r\n";
    for (int n : numbers) {
      char number[16];
      std::snprintf(number, sizeof number, "%10d", n);
      f << "G|标题|2024-01-02|P|" << number << "\r\n";
    }
  }
  std::vector<AnsiString> Messages(const char* prefix) {
    std::vector<AnsiString> out;
    for (const auto& r : sim->Requests())
      if (r.msg.rfind(prefix, 0) == 0) out.push_back(r.msg);
    return out;
  }
  // Asks the thread for a bulletin run and waits until it has ended.
  void RunBulletinsOnce(TThreadFileDown& down) {
    const int done = down.PostedRunsDone();
    down.PostBulletinRun();
    ASSERT_TRUE(WaitUntil([&] { return down.PostedRunsDone() > done; }));
  }
  QTemporaryDir dir;
};

}  // namespace

TEST_F(FileDown, FetchesMissingContentsAndAttachmentsAndRefreshesBondInformation) {
  WriteList({1, 2, 3});
  fs::create_directories(DataFolder + "/info/content");
  std::ofstream(DataFolder + "/info/content/2.txt", std::ios::binary) << "S\r\nt\r\nd\r\no\r\nc\r\n0\r\nend\r\n";
  TThreadFileDown down;
  down.AttachmentWaitMaxMs = 0;
  down.RefreshIntervalMs = 50;
  down.start();
  ASSERT_TRUE(WaitUntil([&] { return Messages("4002").size() == 4; }));
  EXPECT_EQ(Messages("4001"), (std::vector<AnsiString>{"40011~", "40013~"}));
  EXPECT_EQ(Messages("4002"), (std::vector<AnsiString>{"40021~0~", "40023~0~", "40023~1~", "40023~2~"}));
  EXPECT_EQ(ReadFile(DataFolder + "/info/content/1.txt"),
            "关于调整交易时间的通知\r\n交易所\r\n交易时间\r\n调整\r\n\r\n"
            "1\r\n0,交易时间.txt\r\n自即日起交易时间调整为9:00至17:00。特此通知。\r\n");
  std::string bytes;
  ASSERT_TRUE(sim->scenario().ReadAttachment(1, 0, bytes));
  ASSERT_TRUE(WaitUntil([&] { return ReadFile(DataFolder + "/info/attach/1_0_交易时间.txt") == bytes; }));

  // hostile names from the server stay inside info/attach, in the number_index_name form
  ASSERT_TRUE(WaitUntil([&] { return fs::exists(DataFolder + "/info/attach/3_2_abs.txt"); }));
  std::set<std::string> attach;
  for (const auto& e : fs::recursive_directory_iterator(dir.path().toStdString()))
    if (e.is_regular_file()) attach.insert(fs::relative(e.path(), DataFolder).string());
  EXPECT_EQ(attach, (std::set<std::string>{"info/ZQ_GGXX20240102.txt", "info/content/1.txt", "info/content/2.txt",
                                           "info/content/3.txt", "info/attach/1_0_交易时间.txt",
                                           "info/attach/3_0_evil.txt", "info/attach/3_1_evil.txt",
                                           "info/attach/3_2_abs.txt", "quot/ZQ_ZQXX20240102.txt"}));

  // the refresh timer downloads the bond information again (mode 1 with the stamp)
  ASSERT_TRUE(WaitUntil([&] {
    for (const auto& r : sim->Requests())
      if (r.cmd.rfind("30871~", 0) == 0) return true;
    return false;
  }));

  // a bulletin run on request fills only the gaps: nothing is asked for again
  sim->ClearRequests();
  RunBulletinsOnce(down);
  EXPECT_TRUE(Messages("400").empty());
  down.Terminate();
  EXPECT_TRUE(down.isFinished());
}

TEST_F(FileDown, NoListFileNoBulletinRequests) {
  TThreadFileDown down;
  down.AttachmentWaitMaxMs = 0;
  down.start();
  ASSERT_TRUE(WaitUntil([&] { return fs::exists(DataFolder + "/quot/ZQ_ZQXX20240102.txt"); }));
  RunBulletinsOnce(down);
  down.Terminate();
  EXPECT_TRUE(Messages("400").empty());
}

TEST_F(FileDown, EndsWhileItWaitsBeforeAnAttachment) {
  WriteList({3});
  TThreadFileDown down;
  down.AttachmentWaitMaxMs = 1000000;  // a wait of many seconds before the attachment
  down.start();
  ASSERT_TRUE(WaitUntil([&] { return fs::exists(DataFolder + "/info/content/3.txt"); }));
  down.Terminate();
  EXPECT_TRUE(down.isFinished());
  EXPECT_TRUE(Messages("4002").empty());
}

TEST_F(FileDown, EndsWhileItSends) {
  WriteList({1});
  sim->AddFault({.kind = exsim::Fault::Delay, .path = "", .times = -1, .delayMs = 300, .contentType = {}, .text = {}});
  TThreadFileDown down;
  down.AttachmentWaitMaxMs = 0;
  CurrentSid.clear();
  down.start();
  // The request encoding (on this thread) takes the session's id: the first request is on its way.
  ASSERT_TRUE(WaitUntil([] { return CurrentSid == HttpParameter.Sid; }));
  down.Terminate();
  EXPECT_TRUE(down.isFinished());
}

// A bulletin whose title ends in a lone lead byte (a title cut in the middle of a character): its
// detail keeps every field in its place, the attachment among them.
TEST_F(FileDown, ATitleEndingInALoneLeadByteKeepsTheDetailInPlace) {
  WriteList({1});
  sim->AddFault({.kind = exsim::Fault::Raw, .path = "BulletinServlet", .times = 1, .delayMs = 0, .status = 200,
                 .contentType = "text/plain", .text = "标题\xD6~交易所~k1~k2~k3~20240102~内容~1~0,交易时间.txt~"});
  TThreadFileDown down;
  down.AttachmentWaitMaxMs = 0;
  down.start();
  ASSERT_TRUE(WaitUntil([&] { return Messages("4002").size() == 1; }));
  down.Terminate();
  EXPECT_EQ(ReadFile(DataFolder + "/info/content/1.txt"),
            "标题\xD6\r\n交易所\r\nk1\r\nk2\r\nk3\r\n1\r\n0,交易时间.txt\r\n内容\r\n");
  EXPECT_EQ(Messages("4002"), std::vector<AnsiString>{"40021~0~"});
}

TEST(AttachmentNames, ReducedToAPlainBaseName) {
  struct Case {
    AnsiString name, base;
  } cases[] = {
      {"交易时间.txt", "交易时间.txt"},
      {"..\\evil.txt", "evil.txt"},
      {"../evil.txt", "evil.txt"},
      {"/tmp/abs.txt", "abs.txt"},
      {"a\\b/c.doc", "c.doc"},
      {"bad\x01\x1f\x7fname.txt", "badname.txt"},
      {"x..y...z", "x.y.z"},
      {"..", ""},
      {"dir/", ""},
      {"\x81\x5c.txt", "\x81\x5c.txt"},  // a double-byte character whose second byte is "\"
  };
  for (const Case& c : cases) EXPECT_EQ(TThreadFileDown::AttachmentBaseName(c.name), c.base) << c.name;
  EXPECT_EQ(TThreadFileDown::AttachmentPath("/d", 3, 1, "../../x.txt"), "/d/info/attach/3_1_x.txt");
  EXPECT_EQ(TThreadFileDown::AttachmentPath("/d", 3, 1, "/.."), "");
}
