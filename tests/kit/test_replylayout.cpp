// Records from reply text: the builder below the grid and the kit's reply layout on it.
#include <gtest/gtest.h>

#include "BaseData.h"
#include "QueryKit.h"
#include "RecordText.h"
#include "XmlString.h"

namespace {

TEST(RecordText, GridRecordsTrimEscapeAndKeepDoubleByteCharacters) {
  const std::vector<AnsiString> names = {"A", "B"};
  std::vector<size_t> cuts;
  struct Case {
    AnsiString line;
    bool ok;
    AnsiString out;
  } cases[] = {
      {" x ~\"<&>\"", true, " <Record A=\"x\" B=\"&quot;&lt;&amp;&gt;&quot;\" /> "},
      {"a\tb~c\r\nd", true, " <Record A=\"a&#9;b\" B=\"c&#13;&#10;d\" /> "},
      // 0x7E as the trail byte of a double-byte character is no separator.
      {"\x81\x7E~y", true, " <Record A=\"\x81\x7E\" B=\"y\" /> "},
      {"only", false, ""},
      {"a~b~c", false, ""},
  };
  for (const Case& c : cases) {
    AnsiString out;
    EXPECT_EQ(rec::AppendRecordText(out, c.line, names, cuts), c.ok) << c.line;
    EXPECT_EQ(out, c.out) << c.line;
  }
  std::vector<AnsiString> lines;
  rec::ForEachLine("a^\x81^b^", [&](std::string_view l) { lines.emplace_back(l); });
  EXPECT_EQ(lines, (std::vector<AnsiString>{"a", "\x81^b", ""}));
}

TEST(ReplyLayout, EveryKindOfField) {
  BaseData().Load(
      "<Root><Record FieldName=\"ST\"><Item Code=\"1\" Caption=\"有效\"/><Item Code=\"9\" Caption=\"其他\" "
      "Default=\"true\"/></Record></Root>");
  const ReplyLayout layout = {
      Kept("K"), Trimmed("T"), RawField("R"), Translated("S", "ST"),
      Computed("C", [](const ReplyRow& row) { return "T+" + row.Value("R") + "/" + std::to_string(row.Number()); }),
      SequenceNo()};
  std::vector<AnsiString> r = layout.Records(" a ~ b ~ 3 ~ 1 ~x^<'\t>~~~7^only", 5);
  ASSERT_EQ(r.size(), 3u);
  mox::XmlString first(r[0]), second(r[1]), third(r[2]);
  EXPECT_EQ(first.GetAttribute("K"), " a ");
  EXPECT_EQ(first.GetAttribute("T"), "b");
  EXPECT_EQ(first.GetRecord().find(" R="), AnsiString::npos);
  EXPECT_EQ(first.GetAttribute("S"), "有效");
  EXPECT_EQ(first.GetAttribute("C"), "T+3/5");
  EXPECT_EQ(first.GetAttribute("SEQUENCENO"), "5");
  EXPECT_EQ(second.GetAttribute("K"), "<'\t>");  // read back whole through the record object
  EXPECT_EQ(second.GetAttribute("S"), "其他");    // a code not in the table: the default's caption
  EXPECT_EQ(second.GetAttribute("SEQUENCENO"), "6");
  // A short record gives empty values; the missing code still translates to the default.
  EXPECT_EQ(third.GetAttribute("K"), "only");
  EXPECT_EQ(third.GetAttribute("T"), "");
  EXPECT_EQ(third.GetAttribute("S"), "其他");
  EXPECT_TRUE(layout.Records("").empty());
  EXPECT_EQ(layout.PositionOf("C"), 4);
  EXPECT_EQ(layout.PositionOf("SEQUENCENO"), -1);
}

}  // namespace
