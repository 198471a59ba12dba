// Small services of the library: whole files and counted record files, the warning box,
// libraries loaded from a folder or called once, server registration and the integer map.
#include "Vesk.h"

#include "dialogs.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace {

// Reads until `size` bytes are in or the file ends; the number read, or -1 on a read error.
ssize_t ReadFull(int fd, void* buffer, size_t size) {
  size_t done = 0;
  auto* out = static_cast<unsigned char*>(buffer);
  while (done < size) {
    ssize_t n = ::read(fd, out + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

bool WriteFull(int fd, const void* data, size_t size) {
  size_t done = 0;
  const auto* in = static_cast<const unsigned char*>(data);
  while (done < size) {
    ssize_t n = ::write(fd, in + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  bool ok() const { return fd_ >= 0; }
  // Closing reports a failed delayed write too.
  bool Close() {
    int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

int OpenNew(const char* path) { return ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666); }

// Creates or empties the file and writes the pieces; false when it cannot be opened or written.
bool WriteNew(const char* path, const void* head, size_t headSize, const void* body, size_t bodySize) {
  if (path == nullptr) return false;
  Fd fd(OpenNew(path));
  if (!fd.ok()) return false;
  bool ok = WriteFull(fd.get(), head, headSize) && WriteFull(fd.get(), body, bodySize);
  return fd.Close() && ok;
}

// Reads at most `room` bytes from the start of the file; -1 when it cannot be opened.
int ReadStart(const char* path, void* buffer, int room) {
  if (path == nullptr) return -1;
  Fd fd(::open(path, O_RDONLY | O_CLOEXEC));
  if (!fd.ok()) return -1;
  if (room <= 0 || buffer == nullptr) return 0;
  ssize_t n = ReadFull(fd.get(), buffer, static_cast<size_t>(room));
  return n < 0 ? -1 : static_cast<int>(n);
}

std::mutex g_mapLock;
std::map<int32_t, int32_t>& IntegerMap() {
  static std::map<int32_t, int32_t> map;
  return map;
}

// Loads the library, runs `use` on it and unloads it; false when it cannot be loaded.
template <typename F>
bool WithLibrary(const char* path, F use) {
  if (path == nullptr || *path == '\0') return false;
  void* module = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) return false;
  use(module);
  dlclose(module);
  return true;
}

int CallServerEntry(const char* path, const char* entry) {
  bool found = false;
  bool loaded = WithLibrary(path, [&](void* module) {
    auto function = reinterpret_cast<int (*)()>(dlsym(module, entry));
    if (function == nullptr) return;
    found = true;
    function();
  });
  return loaded && found ? 1 : 0;
}

}  // namespace

extern "C" {

VESK_API int DLLReadFile(const char* path, int elementSize, DLLRecord* record) {
  if (path == nullptr || record == nullptr || elementSize <= 0) return -1;
  Fd fd(::open(path, O_RDONLY | O_CREAT | O_CLOEXEC, 0666));
  if (!fd.ok()) return -1;
  unsigned char head[4];
  if (ReadFull(fd.get(), head, sizeof head) != static_cast<ssize_t>(sizeof head))
    return 0;  // empty (or shorter than a count): the record stays as it was
  int32_t stored = static_cast<int32_t>(static_cast<uint32_t>(head[0]) | static_cast<uint32_t>(head[1]) << 8 |
                                        static_cast<uint32_t>(head[2]) << 16 |
                                        static_cast<uint32_t>(head[3]) << 24);
  // Never more than the caller's room, and only whole elements the file really holds.
  int32_t room = record->data != nullptr ? std::max<int32_t>(record->count, 0) : 0;
  int32_t wanted = std::min(std::max<int32_t>(stored, 0), room);
  if (wanted == 0) {
    record->count = 0;
    return 0;
  }
  size_t bytes = static_cast<size_t>(wanted) * static_cast<size_t>(elementSize);
  ssize_t n = ReadFull(fd.get(), record->data, bytes);
  if (n < 0) n = 0;
  record->count = static_cast<int32_t>(static_cast<size_t>(n) / static_cast<size_t>(elementSize));
  return 0;
}

VESK_API int DLLWriteFile(const char* path, const DLLRecord* record, int elementSize) {
  if (record == nullptr || elementSize < 0) return -1;
  int32_t count = record->count;
  if (count > 0 && record->data == nullptr && elementSize > 0) return -1;
  unsigned char head[4] = {static_cast<unsigned char>(count), static_cast<unsigned char>(count >> 8),
                           static_cast<unsigned char>(count >> 16), static_cast<unsigned char>(count >> 24)};
  size_t bytes = count > 0 ? static_cast<size_t>(count) * static_cast<size_t>(elementSize) : 0;
  return WriteNew(path, head, sizeof head, record->data, bytes) ? 0 : -1;
}

VESK_API int DLLWriteBuf(const char* path, const void* data, int length) {
  if (length < 0 || (length > 0 && data == nullptr)) return -1;
  return WriteNew(path, nullptr, 0, data, static_cast<size_t>(length)) ? 0 : -1;
}

VESK_API int DLLReadBuf(const char* path, void* buffer, int* length) {
  if (length == nullptr) return -1;
  int n = ReadStart(path, buffer, *length);
  if (n < 0) return -1;
  *length = n;
  return 0;
}

VESK_API int LoadFromFile(const char* path, char* buffer, int* length) {
  if (length == nullptr || buffer == nullptr) return 0;
  int n = ReadStart(path, buffer, *length);
  if (n < 0) return 0;
  buffer[n] = '\0';
  *length = n;
  return 1;
}

VESK_API int WriteToFile(const char* path, const void* data, int length) {
  if (path == nullptr || length < 0 || (length > 0 && data == nullptr)) return 0;
  // Not emptied before the lock is held: another writer's file stays whole.
  Fd fd(::open(path, O_WRONLY | O_CREAT | O_CLOEXEC, 0666));
  if (!fd.ok()) return 0;
  if (flock(fd.get(), LOCK_EX | LOCK_NB) != 0) return 0;
  bool ok = WriteFull(fd.get(), data, static_cast<size_t>(length)) && ftruncate(fd.get(), length) == 0;
  return fd.Close() && ok ? 1 : 0;
}

VESK_API int DLLRemoveFile(const char* path) {
  if (path == nullptr) return -1;
  return ::unlink(path) == 0 ? 0 : -1;
}

VESK_API int Alert(const char* text) {
  return dialogs::ShowAlert(text != nullptr ? text : "", "警告信息窗口");
}

VESK_API void* LoadDLL(const char* name, const char* folder) {
  // Always the file in the folder given: an empty name or folder would leave the choice to the
  // loader's search or to the root folder.
  if (name == nullptr || *name == '\0' || folder == nullptr || *folder == '\0') return nullptr;
  std::string path = folder;
  if (path.back() != '/') path += '/';
  path += name;
  return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

VESK_API int CallDLLMethod(const char* path, const char* function, intptr_t argument) {
  int result = 1;
  bool loaded = WithLibrary(path, [&](void* module) {
    if (function == nullptr || *function == '\0') return;
    auto method = reinterpret_cast<intptr_t (*)(intptr_t)>(dlsym(module, function));
    if (method == nullptr) return;
    method(argument);
    result = 0;
  });
  return loaded ? result : 2;
}

VESK_API int RegisterServer(const char* path) { return CallServerEntry(path, "DllRegisterServer"); }

VESK_API int UnRegisterServer(const char* path) { return CallServerEntry(path, "DllUnregisterServer"); }

VESK_API void Set(int32_t key, int32_t value) {
  std::lock_guard<std::mutex> lock(g_mapLock);
  IntegerMap()[key] = value;
}

VESK_API int32_t Get(int32_t key) {
  std::lock_guard<std::mutex> lock(g_mapLock);
  return IntegerMap()[key];
}

VESK_API void GetMacAddress(void) {}

}  // extern "C"
