/*
 * Checks Base64Encode and Base64Decode against known pairs, lenient input and a round trip of
 * every byte value. Two helpers own the output buffers and turn the returned lengths into strings,
 * so zero bytes survive the comparison.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Base64.h"

namespace {

// The buffer holds four characters for each started group of three bytes plus the terminator: "ab"
// needs 4 * (4 / 3) + 1 = 5. The '#' filling exposes a missing terminator.
std::string Encode(const std::string& bytes) {
  std::vector<char> out(4 * ((bytes.size() + 2) / 3) + 1, '#');
  int n = Base64Encode(out.data(), reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  EXPECT_EQ(out[static_cast<size_t>(n)], '\0');
  return std::string(out.data(), static_cast<size_t>(n));
}

std::string Decode(const std::string& text) {
  std::vector<unsigned char> out(text.size() + 4, 0xEE);
  int n = Base64Decode(out.data(), text.c_str());
  return std::string(reinterpret_cast<const char*>(out.data()), static_cast<size_t>(n));
}

struct Case {
  std::string bytes, text;
};

class Base64Table : public ::testing::TestWithParam<Case> {};

TEST_P(Base64Table, EncodesAndDecodes) {
  EXPECT_EQ(Encode(GetParam().bytes), GetParam().text);
  EXPECT_EQ(Decode(GetParam().text), GetParam().bytes);
}

// The zero bytes need the explicit length 3, or the string would end at once. "+/8=" covers the
// last two characters of the alphabet.
INSTANTIATE_TEST_SUITE_P(Cases, Base64Table,
                         ::testing::Values(Case{"abc", "YWJj"}, Case{"ab", "YWI="}, Case{"a", "YQ=="}, Case{"", ""},
                                           Case{std::string("\0\xFF\0", 3), "AP8A"},
                                           Case{"\xFB\xFF", "+/8="}));

struct DecodeCase {
  std::string text, bytes;
};

class Base64Decoding : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Base64Decoding, SkipsAndStops) { EXPECT_EQ(Decode(GetParam().text), GetParam().bytes); }

// Line breaks, spaces and bytes outside the alphabet are skipped; "=" ends the decoding. Without
// padding, "YW" holds 12 bits, which give one byte.
INSTANTIATE_TEST_SUITE_P(Cases, Base64Decoding,
                         ::testing::Values(DecodeCase{"YW\r\nJj", "abc"}, DecodeCase{"YW", "a"}, DecodeCase{"YWJ", "ab"},
                                           DecodeCase{"Y W\xC4\xE3Jj", "abc"}, DecodeCase{"YQ==YWJj", "a"},
                                           DecodeCase{"", ""}));

TEST(Base64, RoundTripsEveryByteValue) {
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  // Lengths 256 down to 253 leave remainders 1, 0, 2 and 1 on division by three, so each padding
  // occurs.
  for (size_t cut = 0; cut < 4; ++cut) EXPECT_EQ(Decode(Encode(all.substr(cut))), all.substr(cut));
}

}  // namespace
