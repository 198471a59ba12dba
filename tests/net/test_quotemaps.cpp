// The quote board's record maps: the digit complement, the rows of a quote and the ordered map.
#include <gtest/gtest.h>

#include <algorithm>

#include "QuoteMaps.h"

namespace {

// The generated texts carry their index, so an expected value such as f13 tells which source field
// a column was filled from.
std::vector<AnsiString> NumberedFields(int n, const char* prefix = "f") {
  std::vector<AnsiString> f;
  for (int i = 0; i < n; ++i) f.push_back(AnsiString(prefix) + std::to_string(i));
  return f;
}

}  // namespace

// Each character c becomes the one with code 105 - c, which swaps 0 with 9, 1 with 8 and so on.
// The same sum turns the point (46) into a semicolon (59) and a space (32) into I (73). Results
// stop at ten characters.
TEST(QuoteMaps, DescendingDigits) {
  EXPECT_EQ(DescendingDigits("123"), "876");
  EXPECT_EQ(DescendingDigits("99.50"), "00;49");
  EXPECT_EQ(DescendingDigits("100.25"), "899;74");
  EXPECT_EQ(DescendingDigits("123456789012").size(), 10u);
  EXPECT_EQ(DescendingDigits(""), "");
  EXPECT_EQ(DescendingDigits(" "), "I");
}

TEST(QuoteMaps, RowsTakeTheirFieldsAndKeys) {
  std::vector<AnsiString> f = NumberedFields(27);
  f[0] = "019001";
  f[5] = "101.50";
  f[6] = "300";
  f[7] = "200";
  f[8] = "99.80";
  f[3] = "  5000 ";
  Newsortxml rec(f);
  EXPECT_EQ(rec.Buy()->Texts[3], "5000");  // trimmed
  EXPECT_EQ(rec.Buy()->Texts[6], "f13");
  EXPECT_EQ(rec.Buy()->Texts[11], "300");
  // The buy key joins field 0, the complemented price and field 6; the sale key below keeps its
  // price as it is, so lower sale prices come first.
  EXPECT_EQ(rec.Buy()->Texts[13], "019001" + DescendingDigits("101.50") + "300");
  EXPECT_EQ(rec.Buy()->Texts[20], "f26");
  EXPECT_EQ(rec.Sale()->Texts[2], "f11");
  EXPECT_EQ(rec.Sale()->Texts[5], "99.80");
  EXPECT_EQ(rec.Sale()->Texts[10], "200");
  EXPECT_EQ(rec.Sale()->Texts[12], "01900199.80200");
  EXPECT_EQ(rec.Sale()->Texts[19], "f26");
}

TEST(QuoteMaps, ShortRecordReadsMissingFieldsAsEmpty) {
  Newsortxml rec(NumberedFields(3));
  EXPECT_EQ(rec.Buy()->Texts[2], "f2");
  EXPECT_EQ(rec.Buy()->Texts[3], "");
  // The sale key also joins fields 8 and 7, which are missing here, leaving field 0 alone.
  EXPECT_EQ(rec.Sale()->Texts[12], "f0");
}

TEST(QuoteMaps, HigherBuyPriceSortsFirst) {
  auto key = [](const char* price) {
    std::vector<AnsiString> f = NumberedFields(27);
    f[0] = "019001";
    f[5] = price;
    f[6] = "1";
    return Newsortxml(f).Buy()->Texts[13];
  };
  // 101.50 gives 898;49 and 100.75 gives 899;24, so the higher price has the smaller key.
  EXPECT_LT(key("101.50"), key("100.75"));
}

TEST(QuoteMaps, MapOrdersBytewiseAndWalks) {
  XMLRecordMap map;
  auto* b = new Newsortxml(NumberedFields(1, "B"));
  auto* a2 = new Newsortxml(NumberedFields(1, "A2"));
  auto* a10 = new Newsortxml(NumberedFields(1, "A10"));
  map.Put("B", b);
  map.Put("A2", a2);
  map.Put("A10", a10);
  std::vector<Newsortxml*> walk;
  map.First();
  while (Newsortxml* r = map.Next()) walk.push_back(r);
  // Bytewise order compares 1 with 2 at the second character, so A10 precedes A2.
  EXPECT_EQ(walk, (std::vector<Newsortxml*>{a10, a2, b}));
  EXPECT_EQ(map.Next(), nullptr);

  // Put of a present key replaces it (the old object is the caller's); the count stays.
  auto* b2 = new Newsortxml(NumberedFields(1));
  map.Put("B", b2);
  delete b;
  EXPECT_EQ(map.Count(), 3);

  // Remove of a missing key ends a walk in progress.
  map.First();
  EXPECT_EQ(map.Next(), a10);
  map.Remove("missing");
  EXPECT_EQ(map.Next(), nullptr);
  EXPECT_EQ(map.Count(), 3);
  map.Remove("A2");
  // Remove, like a replacing Put, leaves the object to the caller, who must delete it.
  delete a2;
  EXPECT_EQ(map.Count(), 2);
}  // the map destroys a10 and b2
