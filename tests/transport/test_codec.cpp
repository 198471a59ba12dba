// The compressed container, the digest and the error tables.
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "Vesk.h"

namespace {

// Checks the container that Zip writes and Unzip reads, the MD5 text and the two kinds of error
// text. A container is six hex digits of plain length, one sequence byte, then a zlib stream, so
// the tests index byte 6 for the sequence and byte 7 for the stream. ZipText offers Zip the room
// left after those seven bytes and gets back the length of the whole container, to which it trims
// the buffer. The sequence counter and the loaded error table outlive a single test, so the tests
// must hold wherever earlier calls left the counter.
std::vector<unsigned char> ZipText(const std::string& text) {
  std::vector<unsigned char> out(compressBound(text.size()) + 8);
  unsigned long length = out.size() - 7;
  EXPECT_EQ(Zip(out.data(), &length, reinterpret_cast<const unsigned char*>(text.data()), text.size()), 0);
  out.resize(length);
  return out;
}

TEST(Container, HeaderHoldsTheLengthInBlankPaddedHexThenASequenceByte) {
  auto z = ZipText("hello");
  ASSERT_GT(z.size(), 8u);
  // The number is right-aligned in lowercase hex: 5 takes one digit after five blanks, and 1000 is
  // 0x3e8, three digits after three blanks.
  EXPECT_EQ(std::string(z.begin(), z.begin() + 6), "     5");
  // 0x78 is the usual first byte of a zlib stream, which puts the stream's start right behind the
  // sequence byte.
  EXPECT_EQ(z[7], 0x78);
  std::string big(1000, 'x');
  auto zb = ZipText(big);
  EXPECT_EQ(std::string(zb.begin(), zb.begin() + 6), "   3e8");
  // The stream after the header is plain zlib.
  std::vector<unsigned char> plain(1001);
  // On input n is the room, on output the length. The room is one byte more than expected, so a
  // stream holding an extra byte would show in the comparison.
  uLongf n = plain.size();
  ASSERT_EQ(uncompress(plain.data(), &n, zb.data() + 7, zb.size() - 7), Z_OK);
  EXPECT_EQ(std::string(plain.begin(), plain.begin() + n), big);
}

TEST(Container, ConsecutiveZipsDifferOnlyInTheSequenceByte) {
  auto a = ZipText("same input");
  auto b = ZipText("same input");
  ASSERT_EQ(a.size(), b.size());
  EXPECT_EQ(static_cast<unsigned char>(b[6] - a[6]), 1u) << int(a[6]) << " " << int(b[6]);
  // With the sequence byte levelled, the length digits and the compressed stream must be identical
  // for identical input.
  a[6] = b[6] = 0;
  EXPECT_EQ(a, b);
}

TEST(Container, SequenceByteRunsThroughItsCycle) {
  // After 256 more calls the counter is back where it was; on the way it takes every value
  // of (counter % 96) + 32 with the counter's sign.
  std::vector<int> bytes;
  // Any 256 calls in a row cover the counter's full cycle, so the result does not depend on how
  // many containers earlier tests made.
  for (int i = 0; i < 256; ++i) bytes.push_back(ZipText("x")[6]);
  std::set<int> seenBytes(bytes.begin(), bytes.end());
  EXPECT_TRUE(seenBytes.count(32));   // counter 96
  EXPECT_TRUE(seenBytes.count(127));  // counter 95
  // The remainder keeps the counter's sign: -128 % 96 is -32, and -32 + 32 gives 0.
  EXPECT_TRUE(seenBytes.count(0));    // counter -128
}

TEST(Container, UnzipRoundTripAndRoom) {
  std::string text = "\xD6\xD0\xCE\xC4 text~^|";
  auto z = ZipText(text);
  // One byte more than the text, for the NUL that the comparison below reads up to; the length
  // reported does not count it.
  std::vector<unsigned char> out(text.size() + 1);
  unsigned long room = out.size();
  ASSERT_EQ(Unzip(out.data(), &room, z.data(), z.size()), 0);
  EXPECT_EQ(room, text.size());
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out.data())), text);

  // No room for the NUL: the data is copied, the length left as it was.
  std::vector<unsigned char> tight(text.size(), '#');
  room = tight.size();
  ASSERT_EQ(Unzip(tight.data(), &room, z.data(), z.size()), 0);
  EXPECT_EQ(room, text.size());
  EXPECT_EQ(std::string(tight.begin(), tight.end()), text);
}

TEST(Container, BrokenContainers) {
  auto z = ZipText(std::string(500, 'q'));
  // The filler shows whether a refused container wrote anything. The one room variable serves
  // several calls, and the last check of the test makes sure that the refusals left it at 600.
  std::vector<unsigned char> out(600, '#');
  unsigned long room = out.size();

  auto blanks = z;
  std::fill(blanks.begin(), blanks.begin() + 6, ' ');
  EXPECT_EQ(Unzip(out.data(), &room, blanks.data(), blanks.size()), -99);

  auto zero = z;
  std::copy_n("     0", 6, zero.begin());
  EXPECT_EQ(Unzip(out.data(), &room, zero.data(), zero.size()), -99);

  // Five bytes take away zlib's four-byte checksum and the last byte of the compressed data.
  // Either Z_BUF_ERROR (-5) or Z_DATA_ERROR (-3) is accepted for that, but no decoded part may
  // reach the caller's buffer.
  int cut = Unzip(out.data(), &room, z.data(), z.size() - 5);
  EXPECT_TRUE(cut == -5 || cut == -3) << cut;
  EXPECT_EQ(out[0], '#');  // nothing written

  auto garbage = z;
  // Bytes 7 and 8 are the zlib header, so these two flips damage the start of the compressed data
  // itself.
  garbage[9] ^= 0xFF;
  garbage[10] ^= 0xFF;
  EXPECT_NE(Unzip(out.data(), &room, garbage.data(), garbage.size()), 0);

  // A header that claims less than the stream holds.
  auto shorter = z;
  // Hex 10 claims 16 bytes where the stream holds 500.
  std::copy_n("    10", 6, shorter.begin());
  EXPECT_EQ(Unzip(out.data(), &room, shorter.data(), shorter.size()), -5);

  // A stream one or two bytes longer than the header's length: refused, nothing written.
  for (size_t extra : {1u, 2u}) {
    const size_t n = 40;
    // Built by hand because Zip would write the true length. The header says 40, as "    28",
    // while the stream holds 41 or 42 bytes; the caller's 600 bytes would have had room for them,
    // so the refusal must come from the header's length.
    std::vector<unsigned char> c(7 + compressBound(n + extra));
    char header[8];
    std::snprintf(header, sizeof header, "%6zx", n);
    std::copy_n(header, 6, c.begin());
    c[6] = 'z';
    uLongf streamLength = c.size() - 7;
    std::vector<unsigned char> data(n + extra, 'k');
    ASSERT_EQ(compress(c.data() + 7, &streamLength, data.data(), data.size()), Z_OK);
    c.resize(7 + streamLength);
    unsigned long wide = out.size();
    EXPECT_EQ(Unzip(out.data(), &wide, c.data(), c.size()), -5) << extra;
    EXPECT_EQ(wide, out.size());
    EXPECT_EQ(out[0], '#');
  }

  // Three bytes are fewer than the seven of the header, so there is no stream to look at.
  const unsigned char tiny[] = "  5";
  EXPECT_NE(Unzip(out.data(), &room, tiny, 3), 0);
  EXPECT_EQ(room, 600u);
}

TEST(Container, DataBeyondSixHexDigitsIsRefused) {
  std::vector<unsigned char> out(64);
  unsigned long length = out.size() - 7;
  // 0x1000000 is the first length that needs seven hex digits; 0xffffff is the last that fits the
  // header.
  std::vector<unsigned char> big(0x1000000, 'a');
  EXPECT_NE(Zip(out.data(), &length, big.data(), big.size()), 0);
}

TEST(Digest, Rfc1321Vectors) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "D41D8CD98F00B204E9800998ECF8427E"},
      {"a", "0CC175B9C0F1B6A831C399E269772661"},
      {"abc", "900150983CD24FB0D6963F7D28E17F72"},
      {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57EDF4A22BE3C955AC49DA2E2107B67A"},
  };
  for (const auto& [in, digest] : cases) {
    // 32 uppercase hex digits and the NUL. The digit count comes back both as the result and
    // through the pointer.
    char out[33];
    int length = 0;
    EXPECT_EQ(ToMD5(reinterpret_cast<const unsigned char*>(in.data()), in.size(), out, &length), 32);
    EXPECT_EQ(length, 32);
    EXPECT_EQ(std::string(out), digest) << in;
  }
}

TEST(Digest, BlockBoundariesAndEmbeddedNul) {
  // Lengths around the 64-byte block, against the digest of the same bytes as one string.
  char a[33], b[33];
  int n;
  // MD5 adds one marker byte and an eight-byte length: 55 + 9 fills a block exactly, 56 spills
  // into a second one. 63, 64 and 65 put the end of the data itself around the edge.
  for (int len : {55, 56, 63, 64, 65}) {
    std::string s(len, 'a');
    ToMD5(reinterpret_cast<const unsigned char*>(s.data()), len, a, &n);
    EXPECT_EQ(std::string(a).size(), 32u);
    std::string t = s;
    // Only the last byte differs, so equal digests would mean that the tail of the data was not
    // hashed.
    t.back() = 'b';
    ToMD5(reinterpret_cast<const unsigned char*>(t.data()), len, b, &n);
    EXPECT_STRNE(a, b) << len;
  }
  const unsigned char withNul[] = {'a', 0, 'b'};
  ToMD5(withNul, 3, a, &n);
  // The length decides, not the NUL: three bytes and one byte of the same array differ, and the
  // one byte gives the digest of "a".
  ToMD5(withNul, 1, b, &n);
  EXPECT_STRNE(a, b);
  EXPECT_STREQ(b, "0CC175B9C0F1B6A831C399E269772661");
}

TEST(ErrorTable, LoadOnceAndLookUp) {
  std::string missing = ::testing::TempDir() + "no-such-errorlist.dz";
  // A failed load does not use up the single load allowed; the real file further down is still
  // read.
  EXPECT_FALSE(LoadErrorFile(missing.c_str()));
  EXPECT_STREQ(GetErrorMessage(2001), "unknown error");

  std::string path = ::testing::TempDir() + "errorlist-" + std::to_string(getpid()) + ".dz";
  {
    // Binary mode keeps the \r\n as written. The lines try, in order: a CRLF ending, a plain
    // entry, four lines that yield no entry, a sign and a blank before the number with a second
    // '=' in the text, a repeated number, an overlong line, and an end without a newline.
    std::ofstream f(path, std::ios::binary);
    f << "-1008=\xC1\xAC\xBD\xD3\xCA\xA7\xB0\xDC\r\n"
      << "2001=\xD3\xE0\xB6\xEE\xB2\xBB\xD7\xE3\n"
      << "=abc\n0=abc\nx12=abc\nno separator\n"
      << " +77=a=b\n"
      << "2001=replaced\n"
      << "9=" << std::string(1500, 'L') << "\n"
      << "5=last";
  }
  EXPECT_TRUE(LoadErrorFile(path.c_str()));
  // The \r is dropped and the newline stays part of the message; the last line of the file has
  // none, so its text ends without one.
  EXPECT_STREQ(GetErrorMessage(-1008), "\xC1\xAC\xBD\xD3\xCA\xA7\xB0\xDC\n");
  EXPECT_STREQ(GetErrorMessage(2001), "replaced\n");
  EXPECT_STREQ(GetErrorMessage(77), "a=b\n");
  EXPECT_STREQ(GetErrorMessage(0), "unknown error");
  EXPECT_STREQ(GetErrorMessage(5), "last");
  // The first piece holds 999 characters: "9=" and 997 of the 1500 letters. The other 503 have no
  // '=' and add nothing.
  EXPECT_EQ(std::string(GetErrorMessage(9)), std::string(997, 'L'));  // a line is read in pieces
  // Loaded once: another file changes nothing.
  std::string other = path + ".2";
  std::ofstream(other) << "2001=other\n";
  // The result is still true although the file was not taken over.
  EXPECT_TRUE(LoadErrorFile(other.c_str()));
  EXPECT_STREQ(GetErrorMessage(2001), "replaced\n");
}

TEST(ErrorTable, CertificateTextsAndResultCheck) {
  // An unlisted code gives null here, where GetErrorMessage gives a default text.
  EXPECT_EQ(DLLGetErrorDesc(-996), nullptr);
  EXPECT_STREQ(DLLGetErrorDesc(-991), "临时文件存储失败");
  EXPECT_STREQ(DLLGetErrorDesc(-983), "生成key失败");
  EXPECT_EQ(DLLGetErrorDesc(-982), nullptr);
  EXPECT_TRUE(CheckResult(0));
  EXPECT_FALSE(CheckResult(-1));
  // A positive code passes as well as 0; the negative one does not.
  EXPECT_TRUE(CheckResult(404));
}

}  // namespace
