// The split-text object and the fixed-width text functions.
#include <gtest/gtest.h>

#include "KitText.h"
#include "StockString.h"

using Items = std::vector<AnsiString>;

// Each separator ends an item, so n of them give n + 1 items and a leading, doubled or trailing
// one leaves an empty item. An empty text or an empty separator gives no items at all, not one
// empty item.
TEST(StockString, SplitCases) {
  struct Case {
    AnsiString text, sep;
    Items items;
  } cases[] = {
      {"a~b", "~", {"a", "b"}},
      {"a~~b", "~", {"a", "", "b"}},
      {"a~b~", "~", {"a", "b", ""}},
      {"~", "~", {"", ""}},
      {"abc", "~", {"abc"}},
      {"", "~", {}},
      {"a~b", "", {}},
      {"a<>b<>c", "<>", {"a", "b", "c"}},
      {"r1^r2^", "^", {"r1", "r2", ""}},
  };
  for (const Case& c : cases) {
    mox::StockString s;
    s.SetText(c.text);
    EXPECT_EQ(s.Split(c.sep), c.items) << c.text << " at " << c.sep;
  }
}

TEST(StockString, ItemCountsFromOneAndSplitsAtTildeWhenNeeded) {
  mox::StockString s;
  // No Split comes before these reads: Item splits at "~" by itself. An index outside 1 to 3 gives
  // "".
  s.SetText("x~y~z");
  EXPECT_EQ(s.Item(1), "x");
  EXPECT_EQ(s.Item(3), "z");
  EXPECT_EQ(s.Item(0), "");
  EXPECT_EQ(s.Item(4), "");
  s.SetText("a|b~c");
  s.Split("|");
  EXPECT_EQ(s.Item(1), "a");       // the "|" items hold no "~" in the first item
  s.SetText("a~b|c");
  s.Split("|");
  EXPECT_EQ(s.Item(1), "a");       // the first item holds "~": split at "~" again
  // The second split runs over the whole text, not over the first item "a~b", so "|c" is still
  // there.
  EXPECT_EQ(s.Item(2), "b|c");
}

// Width counts bytes, two for each Chinese character: "国债" is 4 bytes and gets 2 blanks at width
// 6. The flag chooses the side of the blanks; a cut keeps the head.
TEST(FitText, PadsAndCutsToExactWidth) {
  struct Case {
    AnsiString text;
    int width;
    bool left;
    AnsiString out;
  } cases[] = {
      {"abcd", 6, true, "  abcd"},
      {"abcd", 6, false, "abcd  "},
      {"abcdefgh", 6, true, "abcdef"},
      {"abc", 3, true, "abc"},
      {"abc", 0, true, ""},
      {"", 2, true, "  "},
      {"国债", 6, true, "  国债"},
      {"24国债01", 8, true, "24国债01"},
      {"24国债01", 6, true, "24国债"},
      // the cut would fall inside a double-byte character: it is left out for a blank
      {"abc浙江债", 8, true, "abc浙江 "},
      {"a国", 2, false, "a "},
  };
  for (const Case& c : cases) {
    AnsiString out = FitText(c.text, c.width, c.left);
    EXPECT_EQ(out, c.out) << c.width;
    EXPECT_EQ(out.size(), static_cast<size_t>(c.width));
  }
}

TEST(IntToAnsiString, Decimal) {
  EXPECT_EQ(IntToAnsiString(0), "0");
  EXPECT_EQ(IntToAnsiString(-42), "-42");
  EXPECT_EQ(IntToAnsiString(2147483647), "2147483647");
}
