// UnCab: extracts every file of a cab archive into a folder, and the process-wide text of the
// last failure.
#include "Vesk.h"

#include <mspack.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr size_t kLastErrorRoom = 99;
char g_lastError[kLastErrorRoom + 1];  // empty at load
std::mutex g_lastErrorLock;

// Cut to at most 99 bytes without splitting a double-byte character.
void SetLastError(const std::string& text) {
  size_t keep = 0;
  for (size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    size_t width = (c >= 0x81 && c <= 0xFE && i + 1 < text.size()) ? 2 : 1;
    if (i + width > kLastErrorRoom) break;
    i += width;
    keep = i;
  }
  std::lock_guard<std::mutex> lock(g_lastErrorLock);
  std::memcpy(g_lastError, text.data(), keep);
  g_lastError[keep] = '\0';
}

// Codes of the cabinet error texts used on their own below.
constexpr int kNoMemory = 5;
constexpr int kTargetFile = 8;

const char* CabinetText(int code) {
  switch (code) {
    case 0: return "No error";
    case 1: return "Cabinet not found";
    case 2: return "Not a cabinet";
    case 3: return "Unknown cabinet version";
    case 4: return "Corrupt cabinet";
    case 5: return "Memory allocation failed";
    case 6: return "Unknown compression type";
    case 7: return "Failure decompressing data";
    case 8: return "Failure writing to target file";
    case 9: return "Cabinets in set have different RESERVE sizes";
    case 10: return "Cabinet returned on fdintNEXT_CABINET is incorrect";
    case 11: return "User aborted";
    default: return "Unknown error";
  }
}

// The cabinet library's codes, by the nearest of the texts above. While extracting, a file that
// cannot be opened is the target file.
const char* MspackText(int code, bool extracting) {
  switch (code) {
    case MSPACK_ERR_OK: return CabinetText(0);
    case MSPACK_ERR_OPEN: return CabinetText(extracting ? 8 : 1);
    case MSPACK_ERR_READ:
    case MSPACK_ERR_SEEK:
    case MSPACK_ERR_DATAFORMAT:
    case MSPACK_ERR_CHECKSUM: return CabinetText(4);
    case MSPACK_ERR_WRITE: return CabinetText(8);
    case MSPACK_ERR_NOMEMORY: return CabinetText(5);
    case MSPACK_ERR_SIGNATURE: return CabinetText(2);
    case MSPACK_ERR_DECRUNCH: return CabinetText(7);
    default: return CabinetText(-1);
  }
}

// The header's fixed part: signature "MSCF", sizes, offsets, version, counts and flags.
bool IsCabinet(FILE* f) {
  unsigned char header[36];
  if (std::fread(header, 1, sizeof header, f) != sizeof header) return false;
  return std::memcmp(header, "MSCF", 4) == 0;
}

// Splits a member name at its separators ('\' or '/'; in a GBK name a byte that is the second
// of a double-byte character is no separator). False for a name that is absolute, names a drive
// or climbs out of the target folder, or names no file.
bool MemberParts(const std::string& name, bool utf8, std::vector<std::string>* parts) {
  if (name.empty() || name[0] == '\\' || name[0] == '/') return false;
  std::string current;
  for (size_t i = 0; i < name.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    if (!utf8 && c >= 0x81 && c <= 0xFE && i + 1 < name.size()) {
      current += name[i];
      current += name[++i];
      continue;
    }
    if (c == ':') return false;  // drive letters and alternate streams
    if (c == '\\' || c == '/') {
      if (current == "..") return false;
      if (!current.empty() && current != ".") parts->push_back(current);
      current.clear();
      continue;
    }
    current += name[i];
  }
  if (current.empty() || current == "." || current == "..") return false;
  parts->push_back(current);
  return true;
}

// Creates the member's sub-folders below the target folder; each must be a real folder, not a
// link that leads elsewhere. Returns the path of the file.
bool PrepareTarget(const std::string& folder, const std::vector<std::string>& parts, std::string* path) {
  std::string current = folder;
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    current += parts[i];
    struct stat st;
    if (lstat(current.c_str(), &st) == 0) {
      if (!S_ISDIR(st.st_mode)) return false;
    } else if (mkdir(current.c_str(), 0777) != 0) {
      return false;
    }
    current += '/';
  }
  current += parts.back();
  struct stat st;
  if (lstat(current.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) return false;
  *path = current;
  return true;
}

// The archive's date and time are local time.
void SetFileTime(const std::string& path, const mscabd_file* file) {
  std::tm tm{};
  tm.tm_year = file->date_y - 1900;
  tm.tm_mon = file->date_m - 1;
  tm.tm_mday = file->date_d;
  tm.tm_hour = file->time_h;
  tm.tm_min = file->time_m;
  tm.tm_sec = file->time_s;
  tm.tm_isdst = -1;
  std::time_t t = std::mktime(&tm);
  if (t == static_cast<std::time_t>(-1)) return;
  struct timespec times[2];
  times[0].tv_sec = 0;
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = t;
  times[1].tv_nsec = 0;
  utimensat(AT_FDCWD, path.c_str(), times, 0);
}

void SetReadOnly(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) == 0) chmod(path.c_str(), st.st_mode & ~(S_IWUSR | S_IWGRP | S_IWOTH));
}

struct Decompressor {
  mscab_decompressor* cabd = mspack_create_cab_decompressor(nullptr);
  mscabd_cabinet* cab = nullptr;
  ~Decompressor() {
    if (cabd != nullptr) {
      if (cab != nullptr) cabd->close(cabd, cab);
      mspack_destroy_cab_decompressor(cabd);
    }
  }
};

bool Extract(const char* cabFile, const char* folderText) {
  std::string folder = folderText != nullptr ? folderText : "";
  // An empty folder would put the files at the root of the file system.
  if (folder.empty()) {
    SetLastError(std::string("无效的目标文件夹:") + folder);
    return false;
  }
  if (folder.back() != '/') folder += '/';

  const std::string cabPath = cabFile != nullptr ? cabFile : "";
  FILE* f = std::fopen(cabPath.c_str(), "rb");
  if (f == nullptr) {
    SetLastError("无法打开cab文件:" + cabPath);
    return false;
  }
  bool cabinet = IsCabinet(f);
  std::fclose(f);
  if (!cabinet) {
    SetLastError("not a cabinet");
    return false;
  }

  Decompressor d;
  if (d.cabd == nullptr) {
    SetLastError(CabinetText(kNoMemory));
    return false;
  }
  d.cab = d.cabd->open(d.cabd, cabPath.c_str());
  if (d.cab == nullptr) {
    SetLastError(MspackText(d.cabd->last_error(d.cabd), false));
    return false;
  }

  for (mscabd_file* file = d.cab->files; file != nullptr; file = file->next) {
    const std::string name = file->filename != nullptr ? file->filename : "";
    std::vector<std::string> parts;
    if (!MemberParts(name, (file->attribs & MSCAB_ATTRIB_UTF_NAME) != 0, &parts)) {
      SetLastError("cab文件中的非法文件名:" + name);
      return false;
    }
    std::string path;
    if (!PrepareTarget(folder, parts, &path)) {
      SetLastError(CabinetText(kTargetFile));
      return false;
    }
    if (d.cabd->extract(d.cabd, file, path.c_str()) != MSPACK_ERR_OK) {
      SetLastError(MspackText(d.cabd->last_error(d.cabd), true));
      return false;
    }
    SetFileTime(path, file);
    if (file->attribs & MSCAB_ATTRIB_RDONLY) SetReadOnly(path);
  }
  return true;
}

}  // namespace

extern "C" {

VESK_API int UnCab(const char* cabFile, const char* folder) {
  return Extract(cabFile, folder) ? 1 : 0;
}

VESK_API const char* GetLastErrorMessage(void) { return g_lastError; }

}  // extern "C"
