// The fields of a reply record cut with the width the record is known to have: a field that
// ends in a lone lead byte (a text cut in the middle of a character) keeps the separator after
// it, through the cutting routine and the split-text object alike.
#include <gtest/gtest.h>

#include "RecordText.h"
#include "StockString.h"

namespace {

using Fields = std::vector<AnsiString>;

TEST(FieldCuts, ALoneLeadByteEndsItsFieldWhereTheRecordsWidthIsKnown) {
  struct Case {
    AnsiString line;
    size_t width;
    char separator;
    Fields fields;
  } cases[] = {
      {"截断\xD6~备注~7", 3, '~', {"截断\xD6", "备注", "7"}},
      // Without the width, or with another one, the lead byte and "~" stay one character.
      {"截断\xD6~备注~7", 0, '~', {"截断\xD6~备注", "7"}},
      {"截断\xD6~备注~7", 4, '~', {"截断\xD6~备注", "7"}},
      {"a\xB0~b\xFE~c", 3, '~', {"a\xB0", "b\xFE", "c"}},
      {"a~b\x81", 2, '~', {"a", "b\x81"}},  // a lead byte at the end of the line stands alone
      // "~" as the second byte of a character is no separator.
      {"\x81\x7E~y", 2, '~', {"\x81\x7E", "y"}},
      {"x~~", 3, '~', {"x", "", ""}},
      {"", 2, '~', {""}},
      // Other one-byte separators: the items of a push reply, the records of a reply.
      {"2001\xD6|2002|2003", 3, '|', {"2001\xD6", "2002", "2003"}},
      {"\x81|a|b", 2, '|', {"\x81|a", "b"}},
      {"r1~\xC8^r2", 2, '^', {"r1~\xC8", "r2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line + " width " + std::to_string(c.width));
    EXPECT_EQ(rec::Fields(c.line, c.width, c.separator), c.fields);
    mox::StockString s(c.line);
    EXPECT_EQ(s.Split(AnsiString(1, c.separator), c.width), c.line.empty() ? Fields{} : c.fields);
    if (c.separator != '~') continue;
    mox::StockString items(c.line, c.width);
    for (size_t i = 0; i < c.fields.size(); ++i) EXPECT_EQ(items.Item(static_cast<unsigned>(i + 1)), c.fields[i]) << i;
    EXPECT_EQ(items.Item(static_cast<unsigned>(c.fields.size() + 1)), "");
  }
}

// A record whose last field ends in a lone lead byte keeps the "^" after it where the record's
// width is known, in the record loop and in the grid's records alike.
TEST(FieldCuts, ALoneLeadByteEndsItsRecordWhereTheRecordsWidthIsKnown) {
  struct Case {
    AnsiString reply;
    size_t width;
    Fields records;
  } cases[] = {
      {"a~b\xD6^c~d", 2, {"a~b\xD6", "c~d"}},
      {"a~b\xD6^c~d\xB0^e~f", 2, {"a~b\xD6", "c~d\xB0", "e~f"}},
      // The lone lead byte also before a "~" of its record.
      {"a\xC8~b\xD6^c~d", 2, {"a\xC8~b\xD6", "c~d"}},
      // Without the width, or where the text up to the next "^" reads as one record, the lead
      // byte and "^" stay one character.
      {"a~b\xD6^c~d", 0, {"a~b\xD6^c~d"}},
      {"a~b\xD6^c", 2, {"a~b\xD6^c"}},
      {"a~b\xD6^cd", 3, {"a~b\xD6^cd"}},
      {"a~b\xD6^c~d", 1, {"a~b\xD6^c~d"}},
      // A "^" in the middle of a field where the record would not read whole is left alone.
      {"a\xD6^b~c~d", 2, {"a\xD6^b~c~d"}},
      {"a~b^^c~d\x81", 2, {"a~b", "", "c~d\x81"}},
      {"", 2, {""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply + " width " + std::to_string(c.width));
    Fields records;
    rec::ForEachLine(c.reply, c.width, [&](std::string_view line) { records.emplace_back(line); });
    EXPECT_EQ(records, c.records);
    if (c.width == 0) continue;
    // The grid's records: one per record of that width, its fields in their places.
    std::vector<AnsiString> names;
    for (size_t f = 0; f < c.width; ++f) names.push_back("F" + std::to_string(f));
    AnsiString expected, written;
    std::vector<size_t> cuts;
    for (const AnsiString& r : c.records) rec::AppendRecordText(expected, r, names, cuts);
    rec::AppendRecordLines(written, c.reply, names);
    EXPECT_EQ(written, expected);
  }
}

}  // namespace
