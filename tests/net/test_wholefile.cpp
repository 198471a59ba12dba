// Files replaced whole: every file the terminal rewrites stands either old or new under its name,
// whenever the writer is stopped; a failed write leaves the old file and no temporary behind, and
// the temporaries of a writer killed earlier are cleared away.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "IniFile.h"
#include "SysServices.h"
#include "ThreadFileDown.h"
#include "TradeRcder.h"
#include "WholeFile.h"
#include "sim_fixture.h"

namespace fs = std::filesystem;

namespace {

std::set<std::string> Entries(const std::string& folder) {
  std::set<std::string> out;
  for (const auto& e : fs::directory_iterator(folder)) out.insert(e.path().filename().string());
  return out;
}

// What a kill between the write and the rename would leave: the file's contents at that moment,
// and whether the new contents stood complete beside it.
struct StopBeforeRename {
  std::string atStop;
  std::string temporary;
  int stops = 0;
  StopBeforeRename() {
    BeforeFileReplaced() = [this](const std::string& path, const std::string& temp) {
      ++stops;
      atStop = fs::exists(path) ? ReadFile(path) : std::string("<none>");
      temporary = ReadFile(temp);
    };
  }
  ~StopBeforeRename() { BeforeFileReplaced() = nullptr; }
};

class WholeFile : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    ASSERT_TRUE(dir.isValid());
    folder = dir.path().toStdString();
  }
  void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
  QTemporaryDir dir;
  std::string folder;
};

}  // namespace

TEST_F(WholeFile, TheOldFileStandsWholeUntilTheNewOneIsRenamedOverIt) {
  const std::string path = folder + "/f.txt";
  Write(path, "old contents");
  StopBeforeRename stop;
  ASSERT_TRUE(ReplaceFileWhole(path, "new contents, longer"));
  EXPECT_EQ(stop.stops, 1);
  EXPECT_EQ(stop.atStop, "old contents");
  EXPECT_EQ(stop.temporary, "new contents, longer");
  EXPECT_EQ(ReadFile(path), "new contents, longer");
  EXPECT_EQ(Entries(folder), std::set<std::string>{"f.txt"});
}

TEST_F(WholeFile, AFailedWriteLeavesTheOldFileAndNoTemporary) {
  // A folder standing where the file goes: the rename fails, whoever runs the test.
  fs::create_directory(folder + "/taken");
  EXPECT_FALSE(ReplaceFileWhole(folder + "/taken", "x"));
  EXPECT_TRUE(fs::is_directory(folder + "/taken"));
  EXPECT_FALSE(ReplaceFileWhole(folder + "/missing/f.txt", "x"));
  EXPECT_EQ(Entries(folder), std::set<std::string>{"taken"});
}

TEST_F(WholeFile, TemporariesOfAKilledWriterAreClearedAtTheNextWrite) {
  // A process that has ended, as a writer killed at its write has.
  const pid_t dead = fork();
  if (dead == 0) _exit(0);
  ASSERT_GT(dead, 0);
  waitpid(dead, nullptr, 0);
  const std::string path = folder + "/Config.ini";
  Write(path, "[A]\r\n");
  Write(path + ".tmp" + std::to_string(dead) + "-1", "[A]\r\nB=");  // cut short by the kill
  Write(path + ".tmp", "");                                          // an earlier version's
  Write(path + ".tmp" + std::to_string(getpid()) + "-999999", "");   // a writer still running
  Write(folder + "/other.ini.tmp" + std::to_string(dead) + "-1", "");  // another file's
  ASSERT_TRUE(ReplaceFileWhole(path, "[A]\r\nB=1\r\n"));
  EXPECT_EQ(Entries(folder), (std::set<std::string>{"Config.ini", "Config.ini.tmp" + std::to_string(getpid()) + "-999999",
                                                    "other.ini.tmp" + std::to_string(dead) + "-1"}));
}

// Every rewrite of the terminal's own files, stopped between its write and its rename.
TEST_F(WholeFile, EveryRewriteLeavesTheOldFileWholeWhenStoppedBeforeItsRename) {
  StartSim([](exsim::Server& s) { s.scenario().bondInfo = {{"019001", "24国债01", "01"}}; });
  LogIn();
  BaseFolder = DataFolder = folder;
  ServerDate = "2024-01-02";
  ServerDateTime = "2024-01-02 09:30:00";
  fs::create_directories(folder + "/quot");
  struct Case {
    const char* what;
    std::string file;
    std::function<void()> write;
  } cases[] = {
      {"Config.ini", folder + "/Config.ini",
       [&] {
         TIniFile ini(folder + "/Config.ini");
         ini.WriteString("TLoginForm", "UserName", "zuser");
         ASSERT_TRUE(ini.UpdateFile());
       }},
      {"saved text", folder + "/saved.txt", [&] { SaveTextFile(folder + "/saved.txt", "line", true); }},
      {"day bond file", folder + "/quot/ZQ_ZQXX20240102.txt",
       [&] {
         TradeRcder::ResetState();
         TradeRcder r;
         r.Download();
         r.SaveFile();
       }},
      {"attachment", folder + "/attachment.bin",
       [&] {
         TThreadFileDown down(true);
         down.SaveAttachment("bmV3", folder + "/attachment.bin");  // "new"
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string old = "the old file, whole\r\n";
    Write(c.file, old);
    const std::set<std::string> before = Entries(fs::path(c.file).parent_path().string());
    {
      StopBeforeRename stop;
      c.write();
      EXPECT_EQ(stop.stops, 1);
      EXPECT_EQ(stop.atStop, old);
      EXPECT_FALSE(stop.temporary.empty());
      EXPECT_EQ(ReadFile(c.file), stop.temporary);
    }
    EXPECT_EQ(Entries(fs::path(c.file).parent_path().string()), before);  // no temporary beside it
  }
}
