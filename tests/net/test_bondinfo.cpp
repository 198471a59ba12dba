// The bond-information download and its file, against the exchange simulator.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "HttpClient.h"
#include "HttpParameter.h"
#include "Synchronizer.h"
#include "TradeRcder.h"
#include "exsim.h"
#include "sim_fixture.h"

namespace {

// A full record of 30 columns. The blanks around Y are there to show that the file gets the value
// trimmed.
std::vector<AnsiString> Record(const AnsiString& code, const AnsiString& name) {
  return {code,   name,   "01",       "1",       " Y ",     "100",     "100",      "3.25",     "1",        "2024-01-02",
          "2029-01-02", "A", "1",     "20240102", "20290102", "1000000", "CNY",     "SH",       "国债",     "公司",
          "3.25", "3.20", "2",        "N",       "N",       "N",       "100.0000", "99.9000",  "100.1000", "0"};
}

// The 28 columns after code and name as the file shows them: some are padded on the left to a
// fixed width, others written as they are.
const AnsiString kLineTail =
    "|01|1|Y|   100|   100|  3.25|1|2024-01-02|2029-01-02|A|1|  20240102|  20290102|   1000000|CNY|    SH|    国债|"
    "    公司|    3.25|    3.20|2|N|N|N|  100.0000|   99.9000|  100.1000|         0";

// Three records at two rows a page, the last with just three columns, and a temporary base folder.
// The server is tuned before it starts, and the login follows because it needs the running server.
class BondInfo : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    // The download mode and stamp are static, so without this they would carry over from the test
    // before.
    TradeRcder::ResetState();
    StartSim([](exsim::Server& s) {
      s.scenario().bondInfo = {Record("019001", "24国债01"), Record("130001", "24浙江债01"),
                               {"122001", "a浙江债券", " 01 "}};
      s.scenario().bondInfoPageRows = 2;
    });
    LogIn();
    BaseFolder = dir.path().toStdString();
    data = BaseFolder + "/data";
    // PATH stands in two sections; the data folder must come from [SPONSOR], not from the first
    // one found.
    std::ofstream(BaseFolder + "/Config.ini", std::ios::binary) << "[TLoginForm]\r\nPATH=x\r\n[SPONSOR]\r\nPATH=" << data
                                                                << "\r\n";
    // ServerDate gives the file its name, ServerDateTime its first line.
    ServerDate = "2024-01-02";
    ServerDateTime = "2024-01-02 09:30:00";
  }
  std::vector<std::string> Commands() {
    std::vector<std::string> out;
    for (const auto& r : sim->Requests()) out.push_back(r.cmd);
    return out;
  }
  QTemporaryDir dir;
  AnsiString data;
};

}  // namespace

TEST_F(BondInfo, FileMatchesItsLayoutByteForByte) {
  TradeRcder r;
  r.Download();
  r.SaveFile();
  // Pages 1 and 2 bring two records and one; page 3 is empty and ends the download. The names in
  // the file are eight bytes wide: "24浙江债01" has ten and loses its last two, while "a浙江债券" would
  // be cut inside its last character, so that character is dropped whole and a blank fills the
  // place.
  EXPECT_EQ(Commands(), (std::vector<std::string>{"30870~0~1~", "30870~0~2~", "30870~0~3~"}));
  const std::string expected =
      "2024-01-02 09:30:00|3\r\n"
      "019001|24国债01" + kLineTail + "\r\n"
      "130001|24浙江债" + kLineTail + "\r\n"
      "122001|a浙江债 |01\r\n"
      "\r\n";
  // the quot folder is made in the data folder, where the file goes
  EXPECT_EQ(ReadFile(data + "/quot/ZQ_ZQXX20240102.txt"), expected);
  EXPECT_FALSE(std::filesystem::exists(BaseFolder + "/quot"));
  EXPECT_EQ(TradeRcder::DownloadMode(), 1);
  EXPECT_EQ(TradeRcder::Stamp(), "2024010201");

  // the next download sends the stamp; nothing new: one request, file and state unchanged
  sim->ClearRequests();
  // Removed so that its absence afterwards proves that SaveFile wrote nothing.
  std::filesystem::remove(data + "/quot/ZQ_ZQXX20240102.txt");
  TradeRcder again;
  again.Download();
  again.SaveFile();
  EXPECT_EQ(Commands(), (std::vector<std::string>{"30871~2024010201~1~"}));
  EXPECT_FALSE(std::filesystem::exists(data + "/quot/ZQ_ZQXX20240102.txt"));
  EXPECT_EQ(TradeRcder::Stamp(), "2024010201");
}

// A name that ends in a lone lead byte (cut in the middle of a character) ends at the "~"
// after it, and a character whose second byte is "~" stays whole: every later column keeps its
// place and value.
TEST_F(BondInfo, NamesWithALoneLeadByteOrATildeSecondByteKeepTheColumns) {
  sim->scenario().bondInfo = {Record("019991", "截断\xD6"), Record("019992", "\x81\x7E债"),
                              Record("019993", "a\xB0")};
  TradeRcder r;
  r.Download();
  r.SaveFile();
  // Names shorter than eight bytes are padded on the left: "截断" with the lone byte has five, so
  // three blanks precede it.
  EXPECT_EQ(ReadFile(data + "/quot/ZQ_ZQXX20240102.txt"),
            "2024-01-02 09:30:00|3\r\n"
            "019991|   截断\xD6" + kLineTail + "\r\n"
            "019992|    \x81\x7E债" + kLineTail + "\r\n"
            "019993|      a\xB0" + kLineTail + "\r\n"
            "\r\n");
}

TEST_F(BondInfo, PageIsAskedForAgainAtMostThreeTimes) {
  const AnsiString oversize = "0000000000" + AnsiString(8001, '^');
  std::string prefix = "30870";
  for (const AnsiString& answer : {AnsiString("0"), oversize}) {
    sim->ClearRequests();
    prefix += "~";  // longer than the one before, so that it wins
    sim->RegisterCommand(prefix, [answer](exsim::Call&) { return exsim::Reply::Text(answer); });
    TradeRcder r;
    EXPECT_THROW(r.Download(), AppException);
    // The first request and its MaxPageRepeats repeats ask for the same page 1. The failed
    // download then leaves mode and stamp at their starting values.
    EXPECT_EQ(Commands(), std::vector<std::string>(1 + TradeRcder::MaxPageRepeats, "30870~0~1~"));
    EXPECT_EQ(TradeRcder::DownloadMode(), 0);
    EXPECT_EQ(TradeRcder::Stamp(), "0");
  }
}

// One download is saved repeatedly under different server dates. A malformed date is logged and
// writes nothing, not even the quot folder, so text such as "../../../tmp" never becomes part of a
// path.
TEST_F(BondInfo, ServerDateInTheFileName) {
  struct Case {
    AnsiString date;
    bool written;
  } cases[] = {{"2024-01-02", true}, {"2024-1-2", false}, {"../../../tmp", false}, {"abcd-ef-gh", false},
               {"2024-01-0", false}};
  TradeRcder r;
  r.Download();
  for (const Case& c : cases) {
    // Clears what the case before wrote, so that the checks see this case alone.
    std::filesystem::remove_all(data);
    ServerDate = c.date;
    r.SaveFile();
    EXPECT_EQ(std::filesystem::exists(data + "/quot/ZQ_ZQXX20240102.txt"), c.written) << c.date;
    EXPECT_EQ(std::filesystem::exists(data + "/quot"), c.written) << c.date;
  }
  EXPECT_NE(ReadFile(BaseFolder + "/log.txt").find("server date '2024-1-2' is not a date"), std::string::npos);
  // A blank date is an error of its own: it throws, where a malformed one is just logged.
  // AppException is caught first to prove that the exception is not of that type.
  ServerDate = " ";
  try {
    r.SaveFile();
    FAIL();
  } catch (const AppException&) {
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "全局变量servdate[后台日期]没取到值!");
  }
}

TEST_F(BondInfo, DataFolderFallsBackToTheBaseFolder) {
  // Without the configuration there is no [SPONSOR] path, and the quot folder is made in the base
  // folder instead.
  std::filesystem::remove(BaseFolder + "/Config.ini");
  TradeRcder r;
  r.Download();
  r.SaveFile();
  EXPECT_TRUE(std::filesystem::exists(BaseFolder + "/quot/ZQ_ZQXX20240102.txt"));
}
