// The DES block routines by known answers, and the stored proxy password of the login window
// written to and read back from Config.ini.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTemporaryDir>

#include <array>
#include <fstream>
#include <string>

#include "Des.h"
#include "HttpParameter.h"
#include "IniFile.h"
#include "ShellSettings.h"
#include "frmLogin.h"
#include "gbk.h"

namespace {

using Block = std::array<unsigned char, 8>;

// Takes two digits at a time, so "5d66..." gives 0x5d, 0x66. Digits past the sixteenth are
// ignored; a string that runs out early makes substr or stoi throw, which fails the test.
Block FromHex(const std::string& hex) {
  Block b{};
  for (size_t i = 0; i < 8; ++i) b[i] = static_cast<unsigned char>(std::stoi(hex.substr(2 * i, 2), nullptr, 16));
  return b;
}
// Writes the high half of a byte first and in lower case (0x5d gives "5d"), so expected strings
// must be lower case too.
std::string ToHex(const Block& b) {
  static const char d[] = "0123456789abcdef";
  std::string s;
  for (unsigned char c : b) s += {d[c >> 4], d[c & 0xF]};
  return s;
}

// The engine is shared by the whole process: DesSetKey takes no handle, so the last key set serves
// every later block. Each test therefore starts from a fresh mode 0 and releases it. When DesInit
// fails, the assertion keeps the test body from running.
class Des : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(DesInit(0), 0); }
  void TearDown() override { DesDone(); }
  // The key stays set after the return, and the decryption in KnownAnswersBothWays relies on that.
  // The block is enciphered in place in a local copy.
  static Block Encrypt(const std::string& key, const std::string& plain) {
    Block k = FromHex(key), b = FromHex(plain);
    DesSetKey(k.data());
    DesEncryptBlock(b.data());
    return b;
  }
};

// Key, block, enciphered block. The same key and block under standard DES (with the initial and
// final permutations, halves read big-endian) give other bytes: 85e813540f0ab405, 8ca64de9c1b123a7,
// 7359b2163e4edc58, 3fa40e8a984d4815, 63e5f909e653454b, ed39d950fa74bcc4.
struct Vector {
  const char *key, *plain, *cipher;
} const kVectors[] = {
    {"133457799bbcdff1", "0123456789abcdef", "55836b5b253c13e4"},
    {"0000000000000000", "0000000000000000", "fc87201cc20deabb"},
    {"ffffffffffffffff", "ffffffffffffffff", "0378dfe33df21544"},
    {"0123456789abcdef", "4e6f772069732074", "185c78255500b6c1"},
    {"716d76747078726c", "7365637265740000", "bea15b2e38618306"},  // "qmvtpxrl", "secret"
    {"fedcba9876543210", "0123456789abcdef", "bb051407a0bc33f4"},
};

TEST_F(Des, KnownAnswersBothWays) {
  for (const Vector& v : kVectors) {
    SCOPED_TRACE(v.key);
    Block b = Encrypt(v.key, v.plain);
    EXPECT_EQ(ToHex(b), v.cipher);
    DesDecryptBlock(b.data());
    EXPECT_EQ(ToHex(b), v.plain);
  }
}

TEST_F(Des, ParityBitsAndBytesAfterTheEighthPlayNoPart) {
  // Each key differs from the first only in the least significant bits of its bytes.
  Block reference = Encrypt("123456789abcdef0", "0123456789abcdef");
  // DES uses 56 of the 64 key bits and leaves out the lowest of each byte: 0x12 and 0x13, or 0x34
  // and 0x35, count as the same key byte.
  for (const char* key : {"133557799bbddff1", "133557799bbcdff1", "123557799bbcdef1"}) {
    SCOPED_TRACE(key);
    EXPECT_EQ(Encrypt(key, "0123456789abcdef"), reference);
  }
  // The first eight bytes are the "qmvtpxrl" key of kVectors, so the known answer for "secret"
  // must come out whatever the ninth byte is.
  unsigned char nine[9] = {'q', 'm', 'v', 't', 'p', 'x', 'r', 'l', 'a'};
  unsigned char other[9] = {'q', 'm', 'v', 't', 'p', 'x', 'r', 'l', 'z'};
  Block a = FromHex("7365637265740000"), b = a;
  DesSetKey(nine);
  DesEncryptBlock(a.data());
  DesSetKey(other);
  DesEncryptBlock(b.data());
  EXPECT_EQ(a, b);
  EXPECT_EQ(ToHex(a), "bea15b2e38618306");
}

TEST_F(Des, SecondInitKeepsTheEngineAndModeTwoTakesARawSchedule) {
  // If this call did switch to mode 2, DesSetKey would take the 8-byte key of the next line for a
  // 128-byte schedule.
  EXPECT_EQ(DesInit(2), 0);  // set up already: mode 0 stays
  EXPECT_EQ(ToHex(Encrypt("0000000000000000", "0000000000000000")), "fc87201cc20deabb");
  // The mode changes only after a release, so DesDone has to come before the second DesInit.
  DesDone();
  ASSERT_EQ(DesInit(2), 0);
  unsigned char zeros[128] = {};
  DesSetKey(zeros);  // the schedule of the all-zero key is all zero bytes
  Block b{};
  DesEncryptBlock(b.data());
  EXPECT_EQ(ToHex(b), "fc87201cc20deabb");
}

TEST_F(Des, DecryptUndoesEncryptForEveryBlock) {
  Block key = FromHex("0e329232ea6d0d73");
  DesSetKey(key.data());
  // A fixed seed gives the same 500 blocks on every run, so a failure can be repeated.
  uint64_t x = 0x9e3779b97f4a7c15ull;
  for (int i = 0; i < 500; ++i) {
    x = x * 6364136223846793005ull + 1442695040888963407ull;
    Block in;
    for (int j = 0; j < 8; ++j) in[j] = static_cast<unsigned char>(x >> (8 * j));
    Block b = in;
    DesEncryptBlock(b.data());
    // Without this check, a pair of routines that change nothing would pass the round trip.
    EXPECT_NE(b, in);
    DesDecryptBlock(b.data());
    ASSERT_EQ(b, in);
  }
}

// Each started group of 8 bytes is stored as 16 hex digits, the last one filled up with zero
// bytes: "secret" gives the same digits as its zero-filled block in kVectors. Groups are
// enciphered independently, so "123456789" begins with the digits of "12345678". The four Chinese
// characters are 8 bytes in GBK and fill one group.
TEST(ProxyPassword, StoredFormByTable) {
  struct Case {
    const char *key, *password, *stored;
  } cases[] = {
      {"qmvtpxrla", "", ""},
      {"qmvtpxrla", "a", "11ad0a010845c8da"},
      {"qmvtpxrla", "secret", "bea15b2e38618306"},
      {"qmvtpxrla", "12345678", "5d66411827c60807"},
      {"qmvtpxrla", "123456789", "5d66411827c60807f3c502d1ba9d9330"},
      {"qmvtpxrla", "代理口令", "f2dad8228b17d694"},
      {"12345678", "secret", "f0dc21eb3c4e283d"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.password);
    EXPECT_EQ(EncryptProxyPassword(c.key, c.password), c.stored);
    EXPECT_EQ(DecryptProxyPassword(c.key, c.stored), c.password);
  }
  // The password routines were called without a DesInit here; the release keeps whatever engine
  // they used from reaching the next test.
  DesDone();
}

// Reading needs 16 digits for a group: of 30 digits the last 14 are dropped, and 8 digits give
// nothing.
TEST(ProxyPassword, ReadingTakesWholeGroupsAndStoringAtMost120Bytes) {
  struct Case {
    const char *stored, *password;
  } cases[] = {
      {"5d66411827c60807f3c502d1ba9d93", "12345678"},  // a shorter rest is ignored
      {"5D66411827C60807", "12345678"},                // capitals read as their digits
      {"5d664118", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(DecryptProxyPassword("qmvtpxrla", c.stored), c.password) << c.stored;
  std::string longPassword(130, 'x');
  // The cut at 120 bytes leaves 15 groups of 16 digits, 240 in all.
  EXPECT_EQ(EncryptProxyPassword("qmvtpxrla", longPassword).size(), 240u);
  EXPECT_EQ(DecryptProxyPassword("qmvtpxrla", EncryptProxyPassword("qmvtpxrla", longPassword)), longPassword.substr(0, 120));
  // 119 bytes and a two-byte character make 121; a plain cut at 120 would keep half of the
  // character, so it is dropped whole and 119 bytes remain.
  std::string wide = std::string(119, 'x') + "口";  // the cut does not split the last character
  EXPECT_EQ(DecryptProxyPassword("qmvtpxrla", EncryptProxyPassword("qmvtpxrla", wide)), wide.substr(0, 119));
  DesDone();
}

TEST(ProxyPassword, LoginWindowWritesItEncipheredAndReadsItBack) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // Config.ini is written to and read from the temporary folder, which must outlive the forms
  // below.
  BaseFolder = ToGbk(dir.path());
  struct Case {
    const char *key, *password, *stored;
  } cases[] = {
      {"qmvtpxrla", "secret", "bea15b2e38618306"},
      {"12345678", "secret", "f0dc21eb3c4e283d"},  // the key is a setting
      {"qmvtpxrla", "", ""},
  };
  // The cases share one Config.ini, so each must replace the value that the one before it left.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    ShellSettings = TShellSettings();
    // The key is set before either form exists, so both work with the same one.
    ShellSettings.ProxyKey = c.key;
    {
      // The form is destroyed at the end of this block, before the file is read; no save is called
      // for here.
      TLoginForm f;
      f.ProxyPassword->setText(FromGbk(c.password));
    }
    TIniFile ini(BaseFolder + "/Config.ini");
    // The default "?" tells an entry that is absent from one stored empty.
    EXPECT_EQ(ini.ReadString("TLoginForm", "ProxyPassword", "?"), c.stored);
    TLoginForm again;
    EXPECT_EQ(ToGbk(again.ProxyPassword->text()), c.password);
  }
  // Puts the default settings back, so that the last case's key does not reach later tests.
  ShellSettings = TShellSettings();
}

}  // namespace
