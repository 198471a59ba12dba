// The records of a "^" list read with the width their records have, and the items of the
// initial data's one-record texts: a name that ends in a lone lead byte (a text cut in the
// middle of a character) keeps the "~" and the "^" after it.
#include <gtest/gtest.h>

#include "HttpParameter.h"
#include "StockString.h"

namespace {

using Records = std::vector<std::vector<AnsiString>>;

// Items 1 to width + 1 of every record, as ForEachRecord hands them over.
Records Read(const AnsiString& list, size_t width) {
  Records out;
  mox::ForEachRecord(list, width, [&](mox::StockString& r) {
    std::vector<AnsiString> items;
    for (unsigned n = 1; n <= width + 1; ++n) items.push_back(r.Item(n));
    out.push_back(items);
  });
  return out;
}

TEST(RecordLists, EveryRecordKeepsItsItemsAndTheNextRecord) {
  struct Case {
    const char* what;
    AnsiString list;
    size_t width;
    Records records;
  } cases[] = {
      {"a name before the type", "104~北辰\xD6~M^105~东海~N", 3, {{"104", "北辰\xD6", "M", ""}, {"105", "东海", "N", ""}}},
      // The last item ends in a lone lead byte, which took the "^" for its second byte.
      {"a name at the end", "01~国债\xD6^02~金融债^03~企业债", 2,
       {{"01", "国债\xD6", ""}, {"02", "金融债", ""}, {"03", "企业债", ""}}},
      {"both in one record", "7~甲\xB0~乙\xC8^8~丙~丁", 3, {{"7", "甲\xB0", "乙\xC8", ""}, {"8", "丙", "丁", ""}}},
      // A whole character that ends in "~" or "^" stays one: the records read whole without it.
      {"characters of their own", "1~\x81\x7E~x^2~\x81\x5E~y", 3, {{"1", "\x81\x7E", "x", ""}, {"2", "\x81\x5E", "y", ""}}},
      // Short records keep their items; missing ones read empty.
      {"a short record", "1~a^2", 2, {{"1", "a", ""}, {"2", "", ""}}},
      {"an empty record between", "1~a^^2~b", 2, {{"1", "a", ""}, {"", "", ""}, {"2", "b", ""}}},
      {"a trailing caret", "1~a^", 2, {{"1", "a", ""}, {"", "", ""}}},
      {"no records", "", 2, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Read(c.list, c.width), c.records);
  }
}

TEST(RecordLists, TheInitialDataItemsAreCutWithTheirWidths) {
  InitData = TInitData{};
  InitData.TraderInfo() = "T10101~张三\xD6~Z";
  InitData.ParticipantInfo() = "101~东方\xB0~M~1023";
  InitData.SystemStatus() = "O~5~5~2~~0";
  EXPECT_EQ(InitData.TraderItem(1), "T10101");
  EXPECT_EQ(InitData.TraderItem(2), "张三\xD6");
  EXPECT_EQ(InitData.TraderItem(3), "Z");
  EXPECT_EQ(InitData.TraderItem(4), "");
  EXPECT_EQ(InitData.ParticipantItem(2), "东方\xB0");
  EXPECT_EQ(InitData.ParticipantItem(3), "M");
  EXPECT_EQ(InitData.ParticipantItem(4), "1023");
  EXPECT_EQ(InitData.StatusItem(1), "O");
  EXPECT_EQ(InitData.StatusItem(4), "2");
  EXPECT_EQ(InitData.StatusItem(6), "0");
  // Item 0 and the empty text have no items.
  EXPECT_EQ(InitData.TraderItem(0), "");
  InitData.TraderInfo().clear();
  EXPECT_EQ(InitData.TraderItem(1), "");
  InitData = TInitData{};
}

}  // namespace
