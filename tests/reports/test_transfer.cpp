// The transfer-data download against the exchange simulator: the dBase table byte for byte,
// the folder remembered, and every refusal with its message and no file.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "Ghsjxz.h"
#include "IniFile.h"

#include "../query/query_fixture.h"

namespace {

class Transfer : public QueryFixture<::testing::Test> {
 protected:
  void SetUp() override {
    QueryFixture::SetUp();
    oldBase = BaseFolder;
    BaseFolder = ToGbk(base.path());
    folder = ToGbk(target.path());
  }
  void TearDown() override {
    BaseFolder = oldBase;
    QueryFixture::TearDown();
  }
  // One download with the dialog answering answer; the messages shown.
  std::vector<AnsiString> Download(const AnsiString& answer) {
    ScopedMessageRecorder boxes;
    DownloadTransferData(nullptr, 1, [&](QWidget*, const AnsiString& caption, const AnsiString& initial) {
      asked = caption;
      startedIn = initial;
      return answer;
    });
    return Texts(boxes);
  }
  AnsiString File() const { return ReadWholeFile(target.filePath(QStringLiteral("zgh101.dbf")).toStdString()); }
  AnsiString Remembered() const {
    return TIniFile(BaseFolder + "/Config.ini").ReadString("DATA", "PATH", "");
  }
  // A record of the table's layout: the deletion flag, then 187 bytes; fill for the numbers.
  static AnsiString Record(char fill = '1') {
    AnsiString r = " " + AnsiString(99, 'C');
    r += AnsiString(88, fill);
    return r;
  }

  QTemporaryDir base, target;
  AnsiString oldBase, folder, asked, startedIn;
};

// The records of the own participant's sides of the scenario's deals of the day: 32 + 672 + 1 +
// 188 a record + 1 bytes, the update date 7, 5, 15, the count and the record length, the
// records in the exchange's order; the folder is remembered.
TEST_F(Transfer, WritesTheTableOfTheDay) {
  EXPECT_EQ(Download(folder), std::vector<AnsiString>{"数据下载完毕!"});
  EXPECT_EQ(asked, "选择目录");
  EXPECT_EQ(startedIn, ToGbk(QDir::homePath()));
  EXPECT_EQ(sim->TradersRequests().back().path.find("ExportTransfer") != std::string::npos, true);
  const AnsiString dbf = File();
  const exsim::Table t = sim->GetTable("transfers");
  std::vector<AnsiString> own;
  for (const auto& row : t.rows)
    if (t.Value(row, "PARTICIPANT") == "101") own.push_back(t.Value(row, "RECORD"));
  ASSERT_GE(own.size(), 3u);
  ASSERT_LT(own.size(), 256u);
  ASSERT_EQ(dbf.size(), 705 + own.size() * 188 + 1);
  EXPECT_EQ(dbf.substr(0, 12),
            AnsiString("\x03\x07\x05\x0f", 4) + static_cast<char>(own.size()) + AnsiString("\0\0\0\xc1\x02\xbc\0", 7));
  EXPECT_EQ(dbf.substr(32, 11), AnsiString("TRADE_NO\0\0\0", 11));
  EXPECT_EQ(dbf[32 + 11], 'C');
  EXPECT_EQ(dbf[32 + 12 * 32 + 11], 'N');  // NET_PRICE
  EXPECT_EQ(dbf[32 + 10 * 32 + 16], 30);                              // STOCK_NAME's length
  EXPECT_EQ(static_cast<unsigned char>(dbf[32 + 20 * 32 + 12]), 187);  // MKT_QUOTE's offset
  EXPECT_EQ(dbf[704], '\x0d');
  EXPECT_EQ(dbf.back(), '\x1a');
  for (size_t i = 0; i < own.size(); ++i) EXPECT_EQ(dbf.substr(705 + i * 188, 188), own[i]) << i;
  EXPECT_EQ(Remembered(), folder);
  // The next download starts in the remembered folder.
  Download("");
  EXPECT_EQ(startedIn, folder);
}

// Cancel sends nothing; a failed request still remembers the folder; an empty day, a record
// of another length or with a number field that is no number, and an unsafe participant ID
// write no file.
TEST_F(Transfer, RefusalsWriteNothing) {
  const size_t before = sim->TradersRequests().size();
  EXPECT_EQ(Download(""), std::vector<AnsiString>{});
  EXPECT_EQ(sim->TradersRequests().size(), before);
  EXPECT_EQ(Remembered(), "");

  struct Case {
    const char* name;
    AnsiString reply;  // "!!!" an error
    AnsiString message;
    AnsiString participant = "101~东方证券交易商";
  } cases[] = {
      {"error", "!!!", "过户数据下载失败!"},
      {"empty day", "", "本交易日无过户数据!"},
      {"short record", Record() + "^" + Record().substr(1), "过户数据下载失败!"},
      {"letters in a number", Record('x'), "过户数据下载失败!"},
      {"unsafe participant", Record(), "过户数据下载失败!", "../101~东方证券交易商"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InitData.ParticipantInfo() = c.participant;
    const AnsiString reply = c.reply;
    sim->RegisterCommand("3058", [reply](exsim::Call&) {
      return reply == "!!!" ? exsim::Reply::AppError("E3058", "down") : exsim::Reply::Text(reply);
    }, "ExportTransfer");
    EXPECT_EQ(Download(folder), std::vector<AnsiString>{c.message});
    EXPECT_EQ(Remembered(), folder);
    EXPECT_TRUE(QDir(target.path()).isEmpty());
  }
}

// Empty pieces are dropped, so the count is the records written; no record writes nothing;
// a file that cannot be created gives -2 and leaves nothing behind.
TEST_F(Transfer, WriteDbfFile) {
  const AnsiString file = folder + "/t.dbf";
  EXPECT_EQ(WriteDbfFile(file, Record() + "^^" + Record('2') + "^"), 0);
  const AnsiString dbf = ReadWholeFile(file);
  EXPECT_EQ(dbf.size(), 706u + 2 * 188);
  EXPECT_EQ(dbf[4], 2);
  EXPECT_EQ(WriteDbfFile(folder + "/none.dbf", "^"), -1);
  EXPECT_FALSE(QFile::exists(FromGbk(folder + "/none.dbf")));
  EXPECT_EQ(WriteDbfFile(folder + "/missing/t.dbf", Record()), -2);
  EXPECT_EQ(QDir(target.path()).entryList(QDir::Files), QStringList{QStringLiteral("t.dbf")});
}

}  // namespace
