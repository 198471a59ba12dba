/*
 * Pins the wire codecs to literal bytes and round trips, from Zip framing to GBK conversion. Zip's
 * output is inflated by zlib itself, so a matching mistake in Zip and Unzip could not hide. The
 * tests share no state and can run in any order.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include "codec.h"

using namespace exsim;

TEST(Codec, ZipWritesLengthHeaderSequenceByteAndZlibStream) {
  std::string c = Zip("hello");
  ASSERT_GT(c.size(), 8u);
  EXPECT_EQ(c.substr(0, 6), "     5");
  EXPECT_EQ(static_cast<unsigned char>(c[7]), 0x78);
  // plain zlib reads the stream after the seven header bytes
  char out[16];
  // In and out: uncompress takes the buffer's capacity here and leaves the inflated size.
  uLongf len = sizeof out;
  ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(out), &len,
                       reinterpret_cast<const Bytef*>(c.data() + 7), c.size() - 7), Z_OK);
  EXPECT_EQ(std::string(out, len), "hello");
  std::string d = Zip("hello");
  EXPECT_EQ(c.substr(7), d.substr(7));  // only the sequence byte differs
  // 1000 is 0x3e8, which shows that the blank-padded length is hexadecimal; the 5 above reads the
  // same in decimal.
  EXPECT_EQ(Zip(std::string(1000, 'a')).substr(0, 6), "   3e8");
}

TEST(Codec, UnzipFailures) {
  std::string c = Zip("hello world, hello world");
  EXPECT_EQ(Unzip(c).data, "hello world, hello world");
  EXPECT_EQ(Unzip("      !" + c.substr(7)).code, -99);  // blank header
  // Six bytes off the end take zlib's four-byte Adler-32 trailer and two bytes of deflate data.
  int cut = Unzip(c.substr(0, c.size() - 6)).code;
  EXPECT_TRUE(cut == Z_BUF_ERROR || cut == Z_DATA_ERROR) << cut;
  EXPECT_EQ(Unzip("     5!garbage").code, Z_DATA_ERROR);
}

TEST(Codec, Base64) {
  struct Case { std::string plain, encoded; };
  for (const Case& c : {Case{"", ""}, Case{"f", "Zg=="}, Case{"fo", "Zm8="}, Case{"foo", "Zm9v"},
                        Case{"\xff\xfe", "//4="}}) {
    EXPECT_EQ(Base64Encode(c.plain), c.encoded);
    // The "?" keeps a refused decode apart from a valid empty result.
    EXPECT_EQ(Base64Decode(c.encoded).value_or("?"), c.plain);
  }
  EXPECT_EQ(Base64Decode("Zm9v\r\nZg==").value_or("?"), "foof");
  for (const char* bad : {"Zm9", "Zm9*", "Z===", "Zg==Zg=="}) EXPECT_FALSE(Base64Decode(bad)) << bad;
}

TEST(Codec, UrlDecodeAndFormOrder) {
  struct Case { const char* in; std::string out; };
  // Malformed escapes stay as they are, and %2B yields a plus that is not turned into a space
  // afterwards.
  for (const Case& c : {Case{"a+b", "a b"}, Case{"%D6%D0%CE%C4", "\xD6\xD0\xCE\xC4"},
                        Case{"%zz", "%zz"}, Case{"100%", "100%"}, Case{"%2B%3D%26", "+=&"}}) {
    EXPECT_EQ(UrlDecode(c.in), c.out) << c.in;
  }
  // Order, the repeated msg, the empty cmd and the flag without "=" must all survive, giving five
  // fields.
  Fields f = ParseForm("sid=abc&msg=x%2By&cmd=&msg=second&flag");
  ASSERT_EQ(f.size(), 5u);
  EXPECT_EQ(f[0], (std::pair<std::string, std::string>{"sid", "abc"}));
  EXPECT_EQ(f[1].second, "x+y");
  EXPECT_EQ(f[2].second, "");
  EXPECT_EQ(f[3].second, "second");
  EXPECT_EQ(f[4].first, "flag");
  EXPECT_EQ(ParseForm(BuildForm({{"msg", "a b+\xD6\xD0"}}))[0].second, "a b+\xD6\xD0");
}

TEST(Codec, DigestIsMd5OfMd5UpperCase) {
  EXPECT_EQ(Md5Hex(""), "D41D8CD98F00B204E9800998ECF8427E");
  // computed independently for the encoded keep-alive text of the protocol example
  EXPECT_EQ(RequestDigest("ICAgICA0IXicMzEwMgYAAfsAyg=="), "13CC35A297A70463F5A1783C9D59676E");
}

TEST(Codec, GbkConversion) {
  EXPECT_EQ(Utf8ToGbk("\xE4\xB8\xAD"), "\xD6\xD0");  // U+4E2D
  // Fails when the compiler's execution charset is UTF-8, where the literal would be three bytes.
  EXPECT_EQ(std::string("中"), "\xD6\xD0");          // narrow literals are GBK
  EXPECT_EQ(GbkToUtf8("\xD6\xD0"), "\xE4\xB8\xAD");
}
