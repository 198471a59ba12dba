// File services, cab extraction, the warning box, library loading and the integer map.
#include "Vesk.h"
#include "dialogs.h"
#include "testcerts.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Checks the file, cabinet, alert, library and integer map services against real files in a new
// temporary folder for each fixture test. Expected bytes are written and read back with plain
// streams, so the services are not checked against themselves. Cabinets come from the gcab program
// and are then patched in place to carry names, dates and attributes chosen by the test. The
// library tests hold their own handle on a probe library and read its state to see what the
// services called. The two families of file services report failure differently, which the
// expected results keep apart.
const char* kZlibFolder = "/usr/lib/x86_64-linux-gnu";
const char* kZlib = "libz.so.1";

// A file that cannot be opened reads as an empty string, so a test that expects an empty file must
// check separately that it exists.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Creates the parent folders first and replaces old content. The stream is a temporary, so the
// bytes are flushed and the file closed when the statement ends.
void WriteAll(const std::string& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class TempFolder : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = testcerts::TempDir("vesk_files_"); }
  void TearDown() override {
    // Read-only extracted files stay removable: only the folders' permissions count.
    std::error_code ec;
    // The error_code form does not throw for a failed removal, so the cleanup cannot fail a test.
    fs::remove_all(dir_, ec);
  }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  std::string dir_;
};

// --- counted record files and whole files --------------------------------------------------

using RecordFiles = TempFolder;

TEST_F(RecordFiles, WriteThenReadThreeRecordsOfEightBytes) {
  uint64_t records[3] = {0x1111111111111111ull, 0x2222222222222222ull, 0x0123456789ABCDEFull};
  DLLRecord out{3, records};
  ASSERT_EQ(DLLWriteFile(Path("r.dat").c_str(), &out, 8), 0);
  const std::string bytes = ReadAll(Path("r.dat"));
  // A four-byte count followed by three records of eight bytes, with no padding between them: 4 +
  // 24 = 28.
  ASSERT_EQ(bytes.size(), 28u);
  // The explicit length keeps the zero bytes of the little-endian count, which would otherwise end
  // the string after one byte.
  EXPECT_EQ(bytes.substr(0, 4), std::string("\x03\x00\x00\x00", 4));
  EXPECT_EQ(std::memcmp(bytes.data() + 4, records, 24), 0);

  uint64_t back[3] = {};
  DLLRecord in{3, back};
  ASSERT_EQ(DLLReadFile(Path("r.dat").c_str(), 8, &in), 0);
  EXPECT_EQ(in.count, 3);
  EXPECT_EQ(std::memcmp(back, records, sizeof records), 0);
}

TEST_F(RecordFiles, ReadsNoMoreThanTheRoomNorMoreThanTheFileHolds) {
  struct Case {
    int32_t storedCount;   // the count written in the file
    int storedElements;    // the elements really in the file
    int32_t room;
    int32_t expected;
  };
  // The expected count is the smallest of the stored count, the elements present and the room,
  // with a negative count read as 0. So {10, 2, 8, 2} is a file that claims ten, holds two, and
  // meets room for eight: two are read.
  const Case cases[] = {
      {3, 3, 5, 3}, {3, 3, 2, 2}, {3, 3, 0, 0}, {10, 2, 8, 2}, {0, 0, 4, 0}, {-4, 0, 4, 0},
  };
  for (const Case& c : cases) {
    std::string file(reinterpret_cast<const char*>(&c.storedCount), 4);
    for (int i = 0; i < c.storedElements; ++i) file += std::string(4, static_cast<char>('a' + i));
    WriteAll(Path("r.dat"), file);
    // The largest room is eight elements of four bytes; the four bytes beyond it show an overrun
    // in that case too.
    char data[8 * 4 + 4];
    std::memset(data, '#', sizeof data);
    DLLRecord in{c.room, data};
    ASSERT_EQ(DLLReadFile(Path("r.dat").c_str(), 4, &in), 0);
    EXPECT_EQ(in.count, c.expected) << c.storedCount << "/" << c.room;
    for (int32_t i = 0; i < c.expected; ++i) EXPECT_EQ(data[i * 4], 'a' + i);
    // Nothing beyond the elements read is touched.
    for (size_t i = static_cast<size_t>(c.expected) * 4; i < sizeof data; ++i)
      ASSERT_EQ(data[i], '#') << "byte " << i << " case " << c.storedCount << "/" << c.room;
  }
}

TEST_F(RecordFiles, MissingFileIsCreatedEmptyAndTheRecordStays) {
  char data[4] = {'k', 'e', 'e', 'p'};
  DLLRecord in{4, data};
  // Reading a file that is not there succeeds and leaves count and data alone, so a caller's
  // preset values survive a first run.
  ASSERT_EQ(DLLReadFile(Path("new.dat").c_str(), 1, &in), 0);
  EXPECT_TRUE(fs::exists(Path("new.dat")));
  EXPECT_EQ(fs::file_size(Path("new.dat")), 0u);
  EXPECT_EQ(in.count, 4);
  EXPECT_EQ(in.data, data);
  EXPECT_EQ(std::string(data, 4), "keep");
}

TEST_F(RecordFiles, FilesThatCannotBeOpened) {
  char data[4];
  DLLRecord record{1, data};
  // The parent folder is missing, so the services that create a file cannot do so either.
  const std::string nowhere = Path("missing/r.dat");
  EXPECT_EQ(DLLReadFile(nowhere.c_str(), 4, &record), -1);
  EXPECT_EQ(DLLWriteFile(nowhere.c_str(), &record, 4), -1);
  EXPECT_EQ(DLLWriteBuf(nowhere.c_str(), "x", 1), -1);
  int length = 4;
  EXPECT_EQ(DLLReadBuf(nowhere.c_str(), data, &length), -1);
  // LoadFromFile and WriteToFile return 1 for success and 0 for failure, while the DLL functions
  // return 0 and -1: the same 0 means opposite things.
  EXPECT_EQ(LoadFromFile(nowhere.c_str(), data, &length), 0);
  EXPECT_EQ(WriteToFile(nowhere.c_str(), "x", 1), 0);
  EXPECT_EQ(DLLRemoveFile(nowhere.c_str()), -1);
}

using WholeFiles = TempFolder;

TEST_F(WholeFiles, WriteBufEmptiesAndReadBufReadsAtMostTheLength) {
  // Longer than what is written next, so leftover bytes would show if the file were not emptied.
  WriteAll(Path("b.bin"), std::string(50, 'z'));
  ASSERT_EQ(DLLWriteBuf(Path("b.bin").c_str(), "0123456789", 10), 0);
  EXPECT_EQ(ReadAll(Path("b.bin")), "0123456789");
  for (const auto& [room, expected] : std::vector<std::pair<int, std::string>>{
           {4, "0123"}, {100, "0123456789"}, {0, ""}}) {
    char buffer[100] = {};
    int length = room;
    ASSERT_EQ(DLLReadBuf(Path("b.bin").c_str(), buffer, &length), 0);
    // The length goes in as room and comes out as bytes read. The string is built from it because
    // this function, unlike LoadFromFile, is not expected to add a NUL.
    EXPECT_EQ(std::string(buffer, static_cast<size_t>(length)), expected) << room;
  }
}

TEST_F(WholeFiles, LoadFromFileEndsTheTextWithNul) {
  WriteAll(Path("t.txt"), "abcdefghij");
  for (const auto& [room, expected] : std::vector<std::pair<int, std::string>>{{4, "abcd"}, {100, "abcdefghij"}}) {
    // One byte more than the largest room: the NUL goes behind the data, so LoadFromFile needs
    // length + 1 bytes. With room 4 it lands in buffer[4], and buffer[5] must still be '#'.
    char buffer[101];
    std::memset(buffer, '#', sizeof buffer);
    int length = room;
    ASSERT_EQ(LoadFromFile(Path("t.txt").c_str(), buffer, &length), 1);
    EXPECT_EQ(length, static_cast<int>(expected.size()));
    EXPECT_EQ(std::string(buffer), expected);
    EXPECT_EQ(buffer[expected.size() + 1], '#');
  }
}

TEST_F(WholeFiles, WriteToFileLeavesExactlyTheBytes) {
  WriteAll(Path("w.txt"), std::string(20, 'x'));
  ASSERT_EQ(WriteToFile(Path("w.txt").c_str(), "hello", 5), 1);
  EXPECT_EQ(ReadAll(Path("w.txt")), "hello");
  ASSERT_EQ(WriteToFile(Path("new.txt").c_str(), "", 0), 1);
  EXPECT_TRUE(fs::exists(Path("new.txt")));
  EXPECT_EQ(fs::file_size(Path("new.txt")), 0u);
}

TEST_F(WholeFiles, WriteToFileOfAFileHeldByAnotherWriterFailsAndKeepsIt) {
  WriteAll(Path("held.txt"), "other writer");
  int fd = ::open(Path("held.txt").c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  // A flock belongs to the open file description, so a second open in the same process meets it
  // like another program's. The old content survives only if the writer gets its lock before it
  // empties the file.
  ASSERT_EQ(flock(fd, LOCK_EX), 0);
  EXPECT_EQ(WriteToFile(Path("held.txt").c_str(), "mine", 4), 0);
  ::close(fd);
  EXPECT_EQ(ReadAll(Path("held.txt")), "other writer");
}

TEST_F(WholeFiles, RemoveFile) {
  WriteAll(Path("gone.txt"), "x");
  EXPECT_EQ(DLLRemoveFile(Path("gone.txt").c_str()), 0);
  EXPECT_FALSE(fs::exists(Path("gone.txt")));
  EXPECT_EQ(DLLRemoveFile(Path("gone.txt").c_str()), -1);
  fs::create_directory(Path("folder"));
  // A folder is refused even when empty.
  EXPECT_EQ(DLLRemoveFile(Path("folder").c_str()), -1);
}

// --- cab archives ----------------------------------------------------------------------------

struct MemberPatch {
  // Written with slashes as given to MakeCab, which turns them into the backslashes stored in the
  // archive.
  std::string name;                // as stored by gcab
  // Put in as it stands, backslashes included. The equal length keeps every later offset in the
  // archive valid.
  std::optional<std::string> newName;  // same length
  std::optional<uint16_t> attribs;
  std::optional<std::tm> when;     // local time, even seconds
};

// Packs years since 1980 above bit 9, the month in bits 5 to 8 and the day in bits 0 to 4. 4 March
// 2021 gives 41 << 9 | 3 << 5 | 4 = 0x5264.
uint16_t DosDate(const std::tm& t) {
  return static_cast<uint16_t>(((t.tm_year + 1900 - 1980) << 9) | ((t.tm_mon + 1) << 5) | t.tm_mday);
}
// Hours go above bit 11, minutes in bits 5 to 10, and seconds are halved, so an odd second would
// be lost. 05:06:08 gives 5 << 11 | 6 << 5 | 4 = 0x28C4.
uint16_t DosTime(const std::tm& t) {
  return static_cast<uint16_t>((t.tm_hour << 11) | (t.tm_min << 5) | (t.tm_sec / 2));
}
// Overwrites two bytes in place, low byte first, as the cabinet format stores its numbers.
void Put16(std::string& bytes, size_t at, uint16_t v) {
  bytes[at] = static_cast<char>(v & 0xFF);
  bytes[at + 1] = static_cast<char>(v >> 8);
}

class Cab : public TempFolder {
 protected:
  // Makes an archive of the files (name in the archive -> content) with gcab, then patches the
  // CFFILE entries: ... date(2) time(2) attribs(2) name NUL.
  std::string MakeCab(const std::vector<std::pair<std::string, std::string>>& files,
                      const std::vector<MemberPatch>& patches = {}) {
    // The counter is shared with Target(), so a test can make several archives and folders without
    // their names meeting.
    const std::string src = Path("src" + std::to_string(++made_));
    std::string command = "cd '" + src + "' && gcab -c '" + src + ".cab'";
    for (const auto& [name, content] : files) {
      WriteAll(src + "/" + name, content);
      command += " '" + name + "'";
    }
    command += " >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::string bytes = ReadAll(src + ".cab");
    // A cabinet's checksums cover its data blocks, not the file entries, so these can be changed
    // without recomputing anything.
    for (const MemberPatch& p : patches) {
      std::string stored = p.name;
      for (char& c : stored)
        if (c == '/') c = '\\';
      // The first match counts, and the NUL fixes only the name's end: a patched name must not
      // also be the tail of an earlier one, as "b.txt" is of "ab.txt".
      size_t at = bytes.find(stored + '\0');
      EXPECT_NE(at, std::string::npos) << p.name;
      if (at == std::string::npos) continue;
      if (p.newName) {
        EXPECT_EQ(p.newName->size(), stored.size());
        bytes.replace(at, stored.size(), *p.newName);
      }
      if (p.attribs) Put16(bytes, at - 2, *p.attribs);
      if (p.when) {
        Put16(bytes, at - 6, DosDate(*p.when));
        Put16(bytes, at - 4, DosTime(*p.when));
      }
    }
    const std::string cab = src + ".cab";
    WriteAll(cab, bytes);
    // The sources must go: the test of refused names searches the whole folder for a member's
    // content and would find it here.
    fs::remove_all(src);
    return cab;
  }
  std::string Target() {
    std::string target = Path("out" + std::to_string(++made_));
    fs::create_directory(target);
    return target;
  }
  int made_ = 0;
};

TEST_F(Cab, ExtractsEveryFileIntoSubFolders) {
  const std::string cab = MakeCab({{"a.txt", "alpha"}, {"sub/b.txt", "beta"}, {"deep/er/c.txt", ""}});
  // The target is accepted with and without a slash at its end.
  for (const std::string& slash : {std::string(), std::string("/")}) {
    const std::string target = Target();
    ASSERT_EQ(UnCab(cab.c_str(), (target + slash).c_str()), 1) << GetLastErrorMessage();
    EXPECT_EQ(ReadAll(target + "/a.txt"), "alpha");
    EXPECT_EQ(ReadAll(target + "/sub/b.txt"), "beta");
    // This member is empty, so reading it could not tell it from a missing file.
    EXPECT_TRUE(fs::is_regular_file(target + "/deep/er/c.txt"));
  }
  // Over files of an earlier extraction.
  const std::string target = Target();
  // Longer than the new content, so the check fails if the old tail is left behind.
  WriteAll(target + "/a.txt", "a much longer old content");
  ASSERT_EQ(UnCab(cab.c_str(), target.c_str()), 1);
  EXPECT_EQ(ReadAll(target + "/a.txt"), "alpha");
}

TEST_F(Cab, DateTimeAsLocalTimeAndReadOnlyAttribute) {
  std::tm when{};
  when.tm_year = 2021 - 1900;
  when.tm_mon = 2;
  when.tm_mday = 4;
  when.tm_hour = 5;
  when.tm_min = 6;
  when.tm_sec = 8;
  std::tm other = when;
  other.tm_year = 2019 - 1900;
  other.tm_hour = 23;
  // 0x21 is read-only (0x01) with archive (0x20); 0x20 alone leaves the file writable. The second
  // file gets another year and hour, so a time taken from the wrong entry shows.
  const std::string cab = MakeCab({{"ro.txt", "r"}, {"rw.txt", "w"}},
                                  {{"ro.txt", std::nullopt, 0x21, when}, {"rw.txt", std::nullopt, 0x20, other}});
  const char* savedTz = std::getenv("TZ");
  // Copied, because the pointer from getenv may no longer hold after setenv.
  const std::optional<std::string> tz = savedTz ? std::optional<std::string>(savedTz) : std::nullopt;
  setenv("TZ", "CST-8", 1);  // eight hours east of UTC, no daylight saving
  tzset();
  const std::string target = Target();
  const int ok = UnCab(cab.c_str(), target.c_str());
  // Restored before the first assertion, which would leave the test early and pass the changed
  // zone on to later tests.
  if (tz) setenv("TZ", tz->c_str(), 1);
  else unsetenv("TZ");
  tzset();
  ASSERT_EQ(ok, 1) << GetLastErrorMessage();

  struct stat ro, rw;
  ASSERT_EQ(stat((target + "/ro.txt").c_str(), &ro), 0);
  ASSERT_EQ(stat((target + "/rw.txt").c_str(), &rw), 0);
  std::tm utc = when;
  // timegm reads the fields as UTC, so eight hours are taken off for the zone: 05:06:08 local time
  // is 21:06:08 UTC of the day before. It gets a copy because it may rewrite its argument.
  EXPECT_EQ(ro.st_mtime, timegm(&utc) - 8 * 3600);
  utc = other;
  EXPECT_EQ(rw.st_mtime, timegm(&utc) - 8 * 3600);
  EXPECT_EQ(ro.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH), 0u);
  EXPECT_NE(rw.st_mode & S_IWUSR, 0u);
}

TEST_F(Cab, NotACabinetAndMissingFile) {
  WriteAll(Path("text.cab"), "this is plain text, long enough for a cabinet header");
  WriteAll(Path("empty.cab"), "");
  for (const char* name : {"text.cab", "empty.cab"}) {
    EXPECT_EQ(UnCab(Path(name).c_str(), Target().c_str()), 0);
    // An empty file and one without the cabinet signature give the same text; a file that cannot
    // be opened gets its own, with the path.
    EXPECT_STREQ(GetLastErrorMessage(), "not a cabinet") << name;
  }
  const std::string missing = Path("missing.cab");
  EXPECT_EQ(UnCab(missing.c_str(), Target().c_str()), 0);
  EXPECT_EQ(std::string(GetLastErrorMessage()), "无法打开cab文件:" + missing);
}

TEST_F(Cab, CorruptCabinetGivesTheCabinetText) {
  const std::string whole = ReadAll(MakeCab({{"a.txt", "alpha"}}));
  // Forty bytes keep the 36-byte fixed header and its signature but cut off what follows, so the
  // file passes as a cabinet and then fails as a damaged one.
  WriteAll(Path("cut.cab"), whole.substr(0, 40));
  EXPECT_EQ(UnCab(Path("cut.cab").c_str(), Target().c_str()), 0);
  EXPECT_STREQ(GetLastErrorMessage(), "Corrupt cabinet");
}

TEST_F(Cab, LastErrorIsCutTo99BytesOnACharacterBoundary) {
  const std::string ascii = Path(std::string(150, 'p'));
  EXPECT_EQ(UnCab(ascii.c_str(), Target().c_str()), 0);
  // Single-byte characters can be cut anywhere, so the full 99 bytes are used.
  EXPECT_EQ(std::string(GetLastErrorMessage()), ("无法打开cab文件:" + ascii).substr(0, 99));
  // 16 bytes of prefix and double-byte characters: the 50th would end at byte 100.
  std::string chinese;
  for (int i = 0; i < 60; ++i) chinese += "文";
  EXPECT_EQ(UnCab(chinese.c_str(), Target().c_str()), 0);
  // 16 + 41 * 2 = 98. The next character would need bytes 99 and 100, so it is dropped whole
  // rather than split.
  EXPECT_EQ(std::string(GetLastErrorMessage()), ("无法打开cab文件:" + chinese).substr(0, 98));
}

TEST_F(Cab, RefusesNamesOutsideTheTargetAndKeepsEarlierFiles) {
  // Climbing out, absolute paths with either slash, drive letters, a climb after a step down, a
  // bare "..", and a name that ends as a folder. "sub\..\x.tx" would end inside the target, yet it
  // is refused too: a ".." part is not resolved first.
  const std::vector<std::string> badNames = {
      "..\\evil.txt", "\\abs_evil.t", "/abs_evil.tx", "C:\\evil.txt", "C:evil.txtx",
      "a\\..\\..\\e.t", "sub\\..\\x.tx", "..",          "dir\\",
  };
  for (const std::string& bad : badNames) {
    const std::string placeholder(bad.size(), 'q');
    // gcab packs a harmless name of the same length, which the patch then replaces. The bad member
    // stands in the middle to show that extraction stops there: the file before it stays, the one
    // after it is not written.
    const std::string cab = MakeCab({{"first.txt", "kept"}, {placeholder, "evil"}, {"last.txt", "never"}},
                                    {{placeholder, bad, std::nullopt, std::nullopt}});
    const std::string target = Target();
    EXPECT_EQ(UnCab(cab.c_str(), target.c_str()), 0) << bad;
    EXPECT_EQ(std::string(GetLastErrorMessage()), "cab文件中的非法文件名:" + bad);
    EXPECT_EQ(ReadAll(target + "/first.txt"), "kept") << bad;
    EXPECT_FALSE(fs::exists(target + "/last.txt")) << bad;
    // Nothing anywhere in the test's folder holds the member's content.
    for (const auto& entry : fs::recursive_directory_iterator(dir_)) {
      if (entry.is_regular_file() && entry.path().extension() != ".cab") {
        EXPECT_NE(ReadAll(entry.path().string()), "evil") << bad << " wrote " << entry.path();
      }
    }
  }
}

TEST_F(Cab, RefusesToWriteThroughALinkedSubFolder) {
  const std::string outside = Path("outside");
  fs::create_directory(outside);
  const std::string cab = MakeCab({{"sub/b.txt", "beta"}});
  const std::string target = Target();
  // The member's name is harmless; only the link already in the target leads outside, so checking
  // names alone would not catch it.
  fs::create_directory_symlink(outside, target + "/sub");
  EXPECT_EQ(UnCab(cab.c_str(), target.c_str()), 0);
  EXPECT_STREQ(GetLastErrorMessage(), "Failure writing to target file");
  EXPECT_FALSE(fs::exists(outside + "/b.txt"));
}

TEST_F(Cab, GbkNameWithBackslashTrailByteAndUtf8Names) {
  // 乗 is 81 5C in GBK: its second byte is no separator. 中 in UTF-8 is E4 B8 AD.
  const std::string gbk = "\x81\x5C.txt";
  const std::string utf8 = "\xE4\xB8\xAD\\b.txt";
  // The 0x80 in 0xA0 marks a name stored as UTF-8; without it the name is in the code page. Both
  // placeholders match their new names in bytes, six and nine.
  const std::string cab = MakeCab({{"qq.txt", "gbk"}, {"qqqqqqqqq", "utf8"}},
                                  {{"qq.txt", gbk, 0x20, std::nullopt}, {"qqqqqqqqq", utf8, 0xA0, std::nullopt}});
  const std::string target = Target();
  ASSERT_EQ(UnCab(cab.c_str(), target.c_str()), 1) << GetLastErrorMessage();
  // The name reaches the disk with its GBK bytes unchanged.
  EXPECT_EQ(ReadAll(target + "/" + gbk), "gbk");
  EXPECT_EQ(ReadAll(target + "/\xE4\xB8\xAD/b.txt"), "utf8");
}

TEST_F(Cab, EmptyTargetFolderIsRefused) {
  const std::string cab = MakeCab({{"a.txt", "alpha"}});
  EXPECT_EQ(UnCab(cab.c_str(), ""), 0);
  EXPECT_STRNE(GetLastErrorMessage(), "");
}

TEST_F(Cab, MissingTargetFolderFailsWritingTheTarget) {
  const std::string cab = MakeCab({{"a.txt", "alpha"}});
  // Subfolders named in the archive are created, but the target folder itself must already exist.
  EXPECT_EQ(UnCab(cab.c_str(), Path("no/such").c_str()), 0);
  EXPECT_STREQ(GetLastErrorMessage(), "Failure writing to target file");
}

// --- warning box, libraries, integer map --------------------------------------------------

TEST(Alert, ShowsTheTextWithTheWarningCaption) {
  std::string text, caption;
  for (int answer : {1, 2}) {
    // The handler stands in for the box and captures this test's locals by reference, so it must
    // be removed before they go out of scope, as the last line does.
    dialogs::SetAlertBox([&](const std::string& t, const std::string& c) {
      text = t;
      caption = c;
      return answer;
    });
    EXPECT_EQ(Alert("余额不足"), answer);
    EXPECT_EQ(text, "余额不足");
    EXPECT_EQ(caption, "警告信息窗口");
  }
  dialogs::SetAlertBox(nullptr);
}

// The probe library of the tests (PROBE_DIR) keeps its state while the test holds its own
// handle on it: the services load and unload the same copy.
const std::string kProbeName = "libvesk_probe.so";
const std::string kProbe = std::string(PROBE_DIR) + "/" + kProbeName;

class Libraries : public TempFolder {
 protected:
  void SetUp() override {
    TempFolder::SetUp();
    probe_ = dlopen(kProbe.c_str(), RTLD_NOW);
    ASSERT_NE(probe_, nullptr) << dlerror();
  }
  void TearDown() override {
    // TearDown also runs after a SetUp that failed to load the library, when there is no handle to
    // close.
    if (probe_) dlclose(probe_);
    TempFolder::TearDown();
  }
  template <typename F>
  F* Probe(const char* name) {
    return reinterpret_cast<F*>(dlsym(probe_, name));
  }
  void* probe_ = nullptr;
};

TEST_F(Libraries, LoadDllTakesTheFileOfTheFolderOnly) {
  char before[4096];
  ASSERT_NE(getcwd(before, sizeof before), nullptr);
  void* module = LoadDLL(kProbeName.c_str(), PROBE_DIR);
  ASSERT_NE(module, nullptr);
  // Loading the same file again yields the same handle with one more reference, so each successful
  // load is paired with a dlclose.
  EXPECT_EQ(module, probe_);
  dlclose(module);
  module = LoadDLL(kProbeName.c_str(), (std::string(PROBE_DIR) + "/").c_str());
  EXPECT_EQ(module, probe_);
  if (module) dlclose(module);
  fs::copy_file(kProbe, Path("adapter.so"));
  module = LoadDLL("adapter.so", dir_.c_str());
  EXPECT_NE(module, nullptr);
  if (module) dlclose(module);
  // Found by the loader's own search, but not in the folder given.
  EXPECT_EQ(LoadDLL(kZlib, dir_.c_str()), nullptr);
  EXPECT_EQ(LoadDLL(kZlib, ""), nullptr);
  EXPECT_EQ(LoadDLL("", PROBE_DIR), nullptr);
  char after[4096];
  ASSERT_NE(getcwd(after, sizeof after), nullptr);
  EXPECT_STREQ(before, after);
}

TEST_F(Libraries, CallDllMethodPassesTheArgument) {
  auto remembered = Probe<intptr_t()>("Remembered");
  ASSERT_NE(remembered, nullptr);
  // Needs more than 32 bits, so an argument narrowed to int on the way would come back changed.
  const intptr_t pointerSized = static_cast<intptr_t>(0x7FEDCBA987654321ll);
  EXPECT_EQ(CallDLLMethod(kProbe.c_str(), "Remember", pointerSized), 0);
  EXPECT_EQ(remembered(), pointerSized);
  // The results tell the cases apart: 0 called, 1 no such function, 2 library not loaded. The
  // failed calls leave the remembered value alone.
  EXPECT_EQ(CallDLLMethod(kProbe.c_str(), "NoSuchFunction", 5), 1);
  EXPECT_EQ(CallDLLMethod(kProbe.c_str(), "", 5), 1);
  EXPECT_EQ(remembered(), pointerSized);
  EXPECT_EQ(CallDLLMethod("/no/such/library.so", "Remember", 5), 2);
}

TEST_F(Libraries, RegisterAndUnregisterServer) {
  auto registered = Probe<int()>("Registered");
  ASSERT_NE(registered, nullptr);
  // Counts are compared with this start, since the probe's state may outlast a single test.
  const int start = registered();
  EXPECT_EQ(RegisterServer(kProbe.c_str()), 1);
  EXPECT_EQ(registered(), start + 1);
  // From a count of 1 the probe's own function returns 0 here, and 1 when registering, yet the
  // service answers 1 both times: its answer does not follow the entry's return value.
  EXPECT_EQ(UnRegisterServer(kProbe.c_str()), 1);
  EXPECT_EQ(registered(), start);
  // A library without the entries, and no library.
  const std::string zlib = std::string(kZlibFolder) + "/" + kZlib;
  EXPECT_EQ(RegisterServer(zlib.c_str()), 0);
  EXPECT_EQ(UnRegisterServer(zlib.c_str()), 0);
  EXPECT_EQ(RegisterServer("/no/such/library.so"), 0);
  EXPECT_EQ(UnRegisterServer("/no/such/library.so"), 0);
}

TEST(IntegerMap, SetAndGet) {
  // A key that was not set reads as 0. The map is reached through free functions, so this key must
  // stay unused by other tests in the process.
  EXPECT_EQ(Get(-123456), 0);
  Set(-5, 7);
  EXPECT_EQ(Get(-5), 7);
  Set(-5, -9);
  EXPECT_EQ(Get(-5), -9);
  Set(INT32_MIN, INT32_MAX);
  EXPECT_EQ(Get(INT32_MIN), INT32_MAX);
  // It only has to return; its result is not checked.
  GetMacAddress();
}

}  // namespace
