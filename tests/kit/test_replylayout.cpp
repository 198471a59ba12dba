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
      // A lead byte that ends its field keeps it and the "~" after it: the record has its width.
      {"x\xC8~y", true, " <Record A=\"x\xC8\" B=\"y\" /> "},
      {"\xC8\x7E~y~z", false, ""},
      // No record holds a NUL: the value would be cut at it wherever the record is read.
      {AnsiString("a\0b~c", 5), false, ""},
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

// The record of a line made from the separate routines, one field at a time.
bool ReferenceRecord(AnsiString& out, std::string_view line, const std::vector<AnsiString>& names) {
  std::vector<size_t> cuts;
  rec::CutFields(line, cuts, names.size());
  if (cuts.size() != names.size()) return false;
  out += " <Record ";
  for (size_t f = 0; f < names.size(); ++f) {
    out += names[f] + "=\"";
    rec::AppendEscaped(out, rec::TrimBlanks(rec::FieldAt(line, cuts, f)));
    out += "\" ";
  }
  out += "/> ";
  return true;
}

TEST(RecordText, OnePassBuilderWritesWhatTheSeparateRoutinesWrite) {
  // Every text of up to five bytes from separators, escaped bytes, blanks, lead bytes (also
  // before a separator, an escaped byte or at the end) and other high bytes.
  const char alphabet[] = {'a', ' ', '~', '^', '&', '"', '\t', '\x81', '\xFE', '\x80', '\xFF'};
  const size_t k = sizeof alphabet;
  const std::vector<std::vector<AnsiString>> nameSets = {{"A"}, {"A", "B"}, {"A", "B", "C"}, {"\xB5\xA5", "B"}};
  std::vector<size_t> cuts;
  size_t texts = 0;
  for (size_t length = 0; length <= 5; ++length) {
    size_t count = 1;
    for (size_t i = 0; i < length; ++i) count *= k;
    for (size_t code = 0; code < count; ++code) {
      AnsiString text;
      for (size_t i = 0, c = code; i < length; ++i, c /= k) text += alphabet[c % k];
      ++texts;
      for (const std::vector<AnsiString>& names : nameSets) {
        AnsiString expected = "<R>";
        rec::ForEachLine(text, names.size(), [&](std::string_view line) { ReferenceRecord(expected, line, names); });
        AnsiString got = "<R>";
        const bool ascii = rec::AppendRecordLines(got, text, names);
        ASSERT_EQ(got, expected) << text;
        bool plain = true;
        for (unsigned char c : got) plain = plain && c < 0x80;
        ASSERT_EQ(ascii, plain) << text;

        AnsiString one = "x", reference = "x";
        const bool ok = ReferenceRecord(reference, text, names);
        ASSERT_EQ(rec::AppendRecordText(one, text, names, cuts), ok) << text;
        ASSERT_EQ(one, reference) << text;
      }
    }
  }
  EXPECT_GT(texts, 100000u);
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
