/*
 * Independent helpers around the operating system and files. The hardware address is found by
 * going from the host name to its IPv4 address and from there to the interface that carries it.
 * Saving builds the whole new content in memory before the file is replaced in one call. Saving
 * and picture loading report failure by AppException, while the log swallows its own failures so
 * that logging never disturbs its caller.
 */
#include "WholeFile.h"
#include "SysServices.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if_arp.h>
#include <netdb.h>
#include <netpacket/packet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QFile>
#include <QImage>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <mutex>
#include <sstream>

#include "Exceptions.h"
#include "GlobalRes.h"
#include "HttpParameter.h"
#include "gbk.h"

namespace {

const char kNoMac[] = "NO MAC!";

// Takes the first IPv4 address the resolver gives for the host name and leaves it in network
// order, so that it compares directly with the interface addresses.
bool HostAddress(unsigned int& ipv4) {
  char name[80] = {};
  // One byte is held back because gethostname may cut a long name without closing it with a zero.
  if (gethostname(name, sizeof name - 1) != 0) return false;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  addrinfo* found = nullptr;
  if (getaddrinfo(name, nullptr, &hints, &found) != 0 || !found) return false;
  ipv4 = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
  freeaddrinfo(found);
  return true;
}

}  // namespace

// getifaddrs lists an interface once for each of its addresses, so the first pass finds the name
// of the entry with this IPv4 address and the second finds the AF_PACKET entry of the same name,
// which holds the hardware address.
AnsiString MacAddressOf(unsigned int ipv4, const ifaddrs* interfaces) {
  const char* carrier = nullptr;
  for (const ifaddrs* i = interfaces; i; i = i->ifa_next) {
    if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET || !i->ifa_name) continue;
    if (reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr.s_addr == ipv4) {
      carrier = i->ifa_name;
      break;
    }
  }
  if (!carrier) return kNoMac;
  for (const ifaddrs* i = interfaces; i; i = i->ifa_next) {
    if (!i->ifa_addr || i->ifa_addr->sa_family != AF_PACKET || !i->ifa_name) continue;
    if (std::strcmp(i->ifa_name, carrier) != 0) continue;
    const auto* ll = reinterpret_cast<const sockaddr_ll*>(i->ifa_addr);
    if (ll->sll_hatype == ARPHRD_LOOPBACK || ll->sll_halen != 6) return kNoMac;
    // Six pairs of digits, five colons and the closing zero: 12 + 5 + 1.
    char text[18];
    std::snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", ll->sll_addr[0], ll->sll_addr[1],
                  ll->sll_addr[2], ll->sll_addr[3], ll->sll_addr[4], ll->sll_addr[5]);
    return text;
  }
  return kNoMac;
}

AnsiString GetLocalMacAddress() {
  unsigned int ipv4 = 0;
  if (!HostAddress(ipv4)) return kNoMac;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return kNoMac;
  AnsiString mac = MacAddressOf(ipv4, list);
  freeifaddrs(list);
  return mac;
}

namespace {

// Lines at CR, LF or CR LF; a final line break gives no empty line after it.
std::vector<AnsiString> SplitLines(const AnsiString& content) {
  std::vector<AnsiString> lines;
  size_t i = 0;
  while (i < content.size()) {
    size_t end = content.find_first_of("\r\n", i);
    if (end == AnsiString::npos) end = content.size();
    lines.push_back(content.substr(i, end - i));
    // CR LF is stepped over as one break: in "a\r\nb" end is 1 and i becomes 3. In "a\n\nb" each
    // LF counts, which gives an empty line between the two.
    i = (end + 1 < content.size() && content[end] == '\r' && content[end + 1] == '\n') ? end + 2 : end + 1;
  }
  return lines;
}

}  // namespace

void SaveTextFile(const AnsiString& fileName, const AnsiString& text, bool replace) {
  // The name as the file system holds it (fileName is the system's text).
  const std::string path = QFile::encodeName(FromGbk(fileName)).toStdString();
  AnsiString content = text;
  if (!replace) {
    std::ifstream in(path, std::ios::binary);
    if (in) {
      std::ostringstream old;
      old << in.rdbuf();
      // An empty old file sets the fail bit of old, not of in, so it passes here as a file without
      // lines.
      if (in.bad()) throw AppException("存文件失败!");
      AnsiString lines;
      // Closing the old lines first keeps the new text off the last of them: old "a" and text "b"
      // give "a\r\nb\r\n".
      for (const AnsiString& line : SplitLines(old.str())) lines += line + "\r\n";
      content = lines + text;
    }
  }
  AnsiString out;
  for (const AnsiString& line : SplitLines(content)) out += line + "\r\n";
  if (!ReplaceFileWhole(path, out)) throw AppException("存文件失败!");
}

void LoadBitmapResource(const QString& module, QImage& bitmap, const AnsiString& name, const AnsiString& type) {
  if (module.isEmpty()) return;
  QFile file(module + "/" + QString::fromLatin1(type.c_str()) + "/" + QString::fromLatin1(name.c_str()));
  QImage image;
  if (!file.open(QIODevice::ReadOnly) || !image.loadFromData(file.readAll()))
    throw AppException("LoadBitmapResource: resource " + name + " not found!");
  // Reached only after a full load, so a raise leaves the caller's picture as it was.
  bitmap = image;
}

// The search goes byte by byte, which suits separators such as ",", whose value lies below the
// second bytes of GBK characters (0x40 and up). With "," the text " a , b " gives "a" and " b ".
void SplitText(const AnsiString& text, char separator, std::vector<AnsiString>& list) {
  list.clear();
  auto trim = [](const AnsiString& s) {
    // The casts below matter where char is signed: GBK bytes from 0x80 up would be negative and be
    // trimmed as blanks.
    size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
    return s.substr(b, e - b);
  };
  size_t from = 0;
  for (size_t at; (at = text.find(separator, from)) != AnsiString::npos; from = at + 1)
    list.push_back(trim(text.substr(from, at - from)));
  list.push_back(text.substr(from));
}

bool IsUpperCaseLetter(const char* c) { return c != nullptr && *c >= 'A' && *c <= 'Z'; }

void WriteLog(const AnsiString& line) {
  static std::mutex lock;
  try {
    const AnsiString path = (BaseFolder.empty() ? AnsiString(".") : BaseFolder) + "/log.txt";
    const AnsiString text = line + "\r\n";
    // One lock for the whole process keeps the lines of different threads from mixing.
    std::lock_guard g(lock);
    if (FILE* f = std::fopen(path.c_str(), "ab")) {
      std::fwrite(text.data(), 1, text.size(), f);
      std::fclose(f);
    }
  } catch (...) {
  }
}

void WriteLogLine(const AnsiString& line) {
  try {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills the caller's own tm, as worker threads log here too and std::localtime
    // shares one buffer.
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S ", &local);
    WriteLog(stamp + line);
  } catch (...) {
  }
}
