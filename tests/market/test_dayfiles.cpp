// The day files of a trader of type "I", written by the market window's push handlers: the
// files byte for byte, the header's restamp, the left-out securities and deals, and the deal
// writer across a restart.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

#include "HttpParameter.h"
#include "Messages.h"
#include "XmlGrid.h"
#include "frmTradeForm.h"

namespace {

AnsiString Blanks(int n) { return AnsiString(static_cast<size_t>(n), ' '); }

// One quote as pushed, with fields split by "~" and quotes joined by "^". The name in it is "券",
// while the files show the names of the security list, such as "券0".
AnsiString Quote(const AnsiString& code, const AnsiString& price = "100.1") {
  return code + "~券~99.5~100.5~100.0000~100.2~101~99~" + price +
         "~100.3~5000~501234.56~7~2.5~2.40~2.1~2.9~2.6~2.55~09:31:00~99.9~2.45~9:30~11:30~13:00~15:00";
}
// One deal as pushed. The type is the last field but one, and the deal number is what sets
// repeated deals apart.
AnsiString Deal(const AnsiString& code, int no, const AnsiString& type = "1", const AnsiString& amount = "100123.6") {
  return "093105~" + code + "~券~100.12345~101.5~2.34567~1000~" + amount + "~" + std::to_string(no) + "~100~2.5~1.2~" +
         type + "~1";
}

class DayFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetClientSettings();
    ASSERT_TRUE(dir.isValid());
    DataFolder = dir.path().toStdString();
    InitData.TraderInfo() = "T10901~投资人~I";
    // Each entry starts with code, name and product. Products 01 and 05 reach the files below; 06
    // gets no quote line, and 21 neither a quote nor a deal line.
    InitData.BondList() = "100001~券0~01~Y~N^100002~券1~01~Y~N^200001~回购~05~N~N^600001~六~06~N~N^210001~二一~21~N~N";
    ServerDate = "2024-01-03";
    ServerDateTime = "2024-01-03 14:00:00";
    w = std::make_unique<TTradeForm>();
  }
  AnsiString Read(const char* kind) {
    QFile f(dir.filePath(QString::fromLatin1("quot/") + QString::fromLatin1(kind) + QString::fromLatin1("20240103.txt")));
    // A marker rather than "", so that a file never written differs from an empty one. The file is
    // opened without text mode, which keeps "\r\n" as it stands on disk.
    if (!f.open(QIODevice::ReadOnly)) return "<missing>";
    const QByteArray b = f.readAll();
    return AnsiString(b.constData(), static_cast<size_t>(b.size()));
  }
  QTemporaryDir dir;
  ScopedMessageRecorder quiet;
  // Declared last and therefore destroyed first, while the folder and the message recorder still
  // exist.
  std::unique_ptr<TTradeForm> w;
};

TEST_F(DayFiles, QuoteFileIsRewrittenAndRestampedByAnEmptyPush) {
  // The codes are pushed out of order, but the file lists them in code order. Its header counts
  // the 3 lines written, not the 5 quotes received.
  w->MarkInfoMsg(Quote("100002", "-") + "^" + Quote("100001", "1.5") + "^" + Quote("600001") + "^" + Quote("210001") +
                 "^" + Quote("200001"));
  // Numbers are set right in columns of 10. Prices lose their point (100.3 becomes 1003), the
  // amount is rounded (501234.56 becomes 501235), and the yields keep their text, so 2.40 keeps
  // its zero.
  const AnsiString tail = "|" + Blanks(6) + "1003|" + Blanks(6) + "5000|" + Blanks(4) + "501235|" + Blanks(9) + "7|" +
                          Blanks(6) + "2.45|" + Blanks(6) + "2.40|" + Blanks(7) + "2.5|" + Blanks(7) + "2.1|" +
                          Blanks(7) + "2.9|" + Blanks(7) + "2.6|" + Blanks(6) + "2.55";
  auto line = [&](const AnsiString& code, const AnsiString& name, const AnsiString& price) {
    // The name column is 30 bytes wide: "券0" takes 3 bytes and gets 27 blanks in front.
    return code + "|" + Blanks(30 - static_cast<int>(name.size())) + name + "|09:31:00|" + Blanks(7) + "999|" +
           Blanks(3) + "1000000|" + Blanks(6) + "1002|" + Blanks(7) + "101|" + Blanks(8) + "99|" + price + tail +
           "\r\n";
  };
  // A price of "-" is written as 0 and 1.5 as 15.
  const AnsiString body = line("100001", "券0", Blanks(8) + "15") + line("100002", "券1", Blanks(9) + "0") +
                          line("200001", "回购", Blanks(6) + "1001");
  EXPECT_EQ(Read("ZQ_CJHQ"), "2024-01-03 14:00:00|3\r\n" + body);
  // An empty push changes only the header's clock.
  ServerDateTime = "2024-01-03 14:05:00";
  w->MarkInfoMsg("");
  EXPECT_EQ(Read("ZQ_CJHQ"), "2024-01-03 14:05:00|3\r\n" + body);
  // Without a file it writes every known security.
  ASSERT_TRUE(QFile::remove(dir.filePath("quot/ZQ_CJHQ20240103.txt")));
  w->MarkInfoMsg("");
  EXPECT_EQ(Read("ZQ_CJHQ"), "2024-01-03 14:05:00|3\r\n" + body);
  EXPECT_EQ(Read("ZQ_CJMX"), "<missing>");
}

TEST_F(DayFiles, DealFileAppendsEachLineMakingDealOnceAlsoAfterARestart) {
  auto line = [](const AnsiString& code, const AnsiString& name, const AnsiString& volume, const AnsiString& money) {
    // As in the quote file, prices lose their point: 100.12345 becomes 10012345 and 1.2 becomes
    // 12, while 2.34567 is kept. The date comes from the server day, as the deal itself carries
    // only a time.
    return code + "|" + Blanks(30 - static_cast<int>(name.size())) + name + "|20240103|093105|" + Blanks(2) +
           "10012345|" + Blanks(8) + "12|" + Blanks(6) + "1015|" + Blanks(3) + "2.34567|" + volume + "|" + money +
           "|1\r\n";
  };
  const AnsiString normal = Blanks(4) + "100124";
  // Kind 5 and product 21 make no line; product 05 writes the volume 0; an amount of 2^24 + 1
  // passes single precision as 2^24.
  w->MarkDealMsg(Deal("100001", 1) + "^" + Deal("100001", 2, "5") + "^" + Deal("210001", 3) + "^" + Deal("200001", 4) +
                 "^" + Deal("100002", 5, "1", "16777217"));
  // Lines stand in order of arrival, not of code: 200001 comes before 100002. Here too the header
  // counts lines, 3 for 5 deals.
  const AnsiString first = line("100001", "券0", Blanks(6) + "1000", normal) +
                           line("200001", "回购", Blanks(9) + "0", normal) +
                           line("100002", "券1", Blanks(6) + "1000", Blanks(2) + "16777216");
  EXPECT_EQ(Read("ZQ_CJMX"), "2024-01-03 14:00:00|3\r\n" + first);
  EXPECT_EQ(w->DealXMLGrid->ShownCount, 5);  // the grid shows every deal

  // A batch of deals that make no line leaves the file as it was.
  ServerDateTime = "2024-01-03 14:01:00";
  // Unlike an empty quote push, this doesn't touch the header, which still shows 14:00.
  w->MarkDealMsg(Deal("100001", 6, "5"));
  EXPECT_EQ(Read("ZQ_CJMX"), "2024-01-03 14:00:00|3\r\n" + first);

  // After a restart the pull delivers the day's deals again, and one more.
  w = std::make_unique<TTradeForm>();
  w->MarkDealMsg(Deal("100001", 1) + "^" + Deal("100001", 2, "5") + "^" + Deal("210001", 3) + "^" + Deal("200001", 4) +
                 "^" + Deal("100002", 5, "1", "16777217") + "^" + Deal("100001", 6, "5") + "^" + Deal("100002", 7));
  // Only deal 7 is added. The earlier lines aren't repeated, the count goes from 3 to 4, and the
  // header takes the new clock.
  EXPECT_EQ(Read("ZQ_CJMX"), "2024-01-03 14:01:00|4\r\n" + first + line("100002", "券1", Blanks(6) + "1000", normal));
}

TEST_F(DayFiles, NoFilesForOtherTypesOrWithoutARealServerDate) {
  const struct {
    const char* type;
    const char* date;
  } cases[] = {{"X", "2024-01-03"}, {"I", ""}, {"I", "2024-13-45"}};
  for (const auto& c : cases) {
    // Type and date change after the window was built, so they must be read when a push arrives.
    // ServerDateTime keeps its valid value, which shows that it can't stand in for a missing or
    // impossible ServerDate.
    InitData.TraderInfo() = AnsiString("T1~名~") + c.type;
    ServerDate = c.date;
    w->MarkInfoMsg(Quote("100001"));
    w->MarkInfoMsg("");
    w->MarkDealMsg(Deal("100001", 9));
    // The folder is shared by the three cases and checked as a whole, so a file of any name fails
    // the test.
    EXPECT_TRUE(QDir(dir.filePath("quot")).isEmpty()) << c.type << " " << c.date;
  }
}

}  // namespace
