// The common library's small services: the hardware address, text files and comma lists.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if_arp.h>
#include <netpacket/packet.h>

#include <QImage>
#include <QTemporaryDir>

#include <fstream>
#include <sstream>

#include "Exceptions.h"
#include "GlobalRes.h"
#include "HttpParameter.h"
#include "SysServices.h"

namespace {

// Builds a list like the one getifaddrs returns, where an interface has one entry per address
// family and the entries share only its name. The entries point into the object itself, so it must
// not be copied or moved; the name is not copied and has to outlive it.
struct FakeInterfaces {
  sockaddr_in ip{};
  sockaddr_ll ll{};
  ifaddrs inet{}, packet{};
  FakeInterfaces(const char* name, const char* address, std::array<unsigned char, 6> mac, int hatype = ARPHRD_ETHER) {
    ip.sin_family = AF_INET;
    inet_pton(AF_INET, address, &ip.sin_addr);
    ll.sll_family = AF_PACKET;
    ll.sll_hatype = static_cast<unsigned short>(hatype);
    ll.sll_halen = 6;
    std::copy(mac.begin(), mac.end(), ll.sll_addr);
    packet.ifa_name = const_cast<char*>(name);
    packet.ifa_addr = reinterpret_cast<sockaddr*>(&ll);
    packet.ifa_next = &inet;
    inet.ifa_name = const_cast<char*>(name);
    inet.ifa_addr = reinterpret_cast<sockaddr*>(&ip);
  }
};

// The result is in network byte order, just as inet_pton stores it and as sin_addr holds it.
unsigned int Ip(const char* text) {
  in_addr a{};
  inet_pton(AF_INET, text, &a);
  return a.s_addr;
}

// Binary mode keeps the CR LF pairs visible to the comparisons.
std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

// The link entry stands before the IP entry, so the address can't be found by looking only at
// entries after the matching IP. Each byte is written as two upper-case hex digits, zeros
// included: 0x04 gives "04".
TEST(SysServices, MacAddressOfTheCarryingInterface) {
  FakeInterfaces eth("eth0", "10.1.2.3", {0x00, 0x1A, 0x2B, 0x3C, 0x04, 0x00});
  EXPECT_EQ(MacAddressOf(Ip("10.1.2.3"), &eth.packet), "00:1A:2B:3C:04:00");
  EXPECT_EQ(MacAddressOf(Ip("10.9.9.9"), &eth.packet), "NO MAC!");
  FakeInterfaces lo("lo", "127.0.0.1", {0, 0, 0, 0, 0, 0}, ARPHRD_LOOPBACK);
  EXPECT_EQ(MacAddressOf(Ip("127.0.0.1"), &lo.packet), "NO MAC!");
  EXPECT_EQ(MacAddressOf(Ip("10.1.2.3"), nullptr), "NO MAC!");
  // The host's interfaces are unknown here, so only the form is checked: six pairs of digits and
  // five colons make 17 characters.
  AnsiString mine = GetLocalMacAddress();  // whatever this host has, in one of the two forms
  EXPECT_TRUE(mine == "NO MAC!" || (mine.size() == 17 && mine[2] == ':')) << mine;
}

// The last argument chooses between replacing the file (true) and appending to it (false). Either
// way line ends become CR LF and an unfinished last line gets one, so "a\nb\r\n" is stored as
// "a\r\nb\r\n".
TEST(SysServices, SaveTextFile) {
  QTemporaryDir dir;
  std::string path = dir.path().toStdString() + "/t.txt";
  SaveTextFile(path, "one", false);  // missing file: the text alone
  EXPECT_EQ(Read(path), "one\r\n");
  SaveTextFile(path, "a\nb\r\n", true);
  EXPECT_EQ(Read(path), "a\r\nb\r\n");
  SaveTextFile(path, "中文", false);
  EXPECT_EQ(Read(path), "a\r\nb\r\n中文\r\n");
  EXPECT_THROW(SaveTextFile(dir.path().toStdString() + "/no/such/x.txt", "x", true), AppException);
}

// The list is emptied first, which the "old" item proves. Items before a comma are trimmed but the
// last one is not, so " a , b , c " ends in " c ". Empty text gives one empty item, not none.
TEST(SysServices, SplitText) {
  struct Case {
    AnsiString text;
    std::vector<AnsiString> items;
  } cases[] = {
      {"", {""}},
      {"a,b,", {"a", "b", ""}},
      {" a , b , c ", {"a", "b", " c "}},
  };
  for (const Case& c : cases) {
    std::vector<AnsiString> list{"old"};
    SplitText(c.text, ',', list);
    EXPECT_EQ(list, c.items) << c.text;
  }
}

// Without a module the image is left null and nothing is raised; a name missing from a real module
// raises.
TEST(SysServices, BitmapResource) {
  QImage image;
  LoadBitmapResource(QString(), image, "sort_asc", "bmp");
  EXPECT_TRUE(image.isNull());
  LoadBitmapResource(TresselModule(), image, "sort_asc", "bmp");
  EXPECT_FALSE(image.isNull());
  EXPECT_THROW(LoadBitmapResource(TresselModule(), image, "nothing", "bmp"), AppException);
}

TEST(SysServices, UpperCaseLetters) {
  // "@" and "[" are the neighbours of "A" and "Z" in ASCII, so a range that is off by one shows
  // here. The last entries check bytes of the Chinese character.
  const char text[] = "AZaz@[0 中";
  const bool upper[] = {true, true, false, false, false, false, false, false, false, false};
  for (size_t i = 0; i < sizeof upper; ++i) EXPECT_EQ(IsUpperCaseLetter(text + i), upper[i]) << i;
  EXPECT_FALSE(IsUpperCaseLetter(nullptr));
}

TEST(SysServices, LogLinesAreAppendedAsGiven) {
  QTemporaryDir dir;
  // BaseFolder is global and is read at each write, so pointing it elsewhere redirects the log at
  // once. The old value is put back at the end for the tests that follow.
  const AnsiString saved = BaseFolder;
  BaseFolder = dir.path().toStdString();
  WriteLog("第一行");
  WriteLog("second ~ line");
  EXPECT_EQ(Read(BaseFolder + "/log.txt"), "第一行\r\nsecond ~ line\r\n");
  WriteLogLine("stamped");
  const std::string text = Read(BaseFolder + "/log.txt");
  const std::string last = text.substr(text.rfind("line\r\n") + 6);
  // "yyyy-mm-dd hh:mm:ss " in front of the line
  ASSERT_EQ(last.size(), 20u + 7u + 2u) << last;
  // Position 4 is the "-" after the year and 13 the ":" after the hour. The stamp takes 19
  // characters, so the rest starts at its blank.
  EXPECT_EQ(last.substr(4, 1) + last.substr(13, 1) + last.substr(19), "-: stamped\r\n");
  // A log that can't be written is dropped silently, unlike SaveTextFile, which raises for a
  // missing folder.
  BaseFolder = dir.path().toStdString() + "/no/such/folder";
  EXPECT_NO_THROW(WriteLog("dropped"));
  BaseFolder = saved;
}
