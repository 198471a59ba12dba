#include "WholeFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The temporaries of path are named path + ".tmp" + the writer's process id + "-" + a serial.
constexpr char kTemporaryMark[] = ".tmp";

void SplitPath(const std::string& path, std::string& folder, std::string& name) {
  const size_t slash = path.rfind('/');
  folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
  name = slash == std::string::npos ? path : path.substr(slash + 1);
}

// Removes the temporaries of name in folder whose writer is no longer running (or that carry no
// writer at all, as name + ".tmp" from an earlier version does).
void RemoveLeftovers(const std::string& folder, const std::string& name) {
  DIR* d = opendir(folder.c_str());
  if (d == nullptr) return;
  const std::string prefix = name + kTemporaryMark;
  while (dirent* e = readdir(d)) {
    const std::string entry = e->d_name;
    if (entry.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string rest = entry.substr(prefix.size());
    bool stale = rest.empty();
    if (!stale) {
      char* end = nullptr;
      const long pid = std::strtol(rest.c_str(), &end, 10);
      if (pid <= 0 || end == rest.c_str() || *end != '-') continue;  // not one of ours
      stale = pid != getpid() && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
    }
    if (stale) unlink((folder + "/" + entry).c_str());
  }
  closedir(d);
}

}  // namespace

std::function<void(const std::string&, const std::string&)>& BeforeFileReplaced() {
  static std::function<void(const std::string&, const std::string&)> hook;
  return hook;
}

bool ReplaceFileWhole(const std::string& path, std::string_view bytes) {
  static std::atomic<unsigned> serial{0};
  std::string folder, name;
  SplitPath(path, folder, name);
  if (name.empty()) return false;
  RemoveLeftovers(folder, name);
  const std::string temporary =
      path + kTemporaryMark + std::to_string(getpid()) + "-" + std::to_string(++serial);
  // The new file takes the old one's permissions, or the ordinary ones of a new file.
  struct stat old {};
  const mode_t mode = stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0666;
  const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t w = write(fd, bytes.data() + done, bytes.size() - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) break;
    done += static_cast<size_t>(w);
  }
  bool ok = done == bytes.size() && fsync(fd) == 0;
  ok = close(fd) == 0 && ok;
  if (ok && BeforeFileReplaced()) BeforeFileReplaced()(path, temporary);
  if (ok) ok = std::rename(temporary.c_str(), path.c_str()) == 0;
  if (!ok) unlink(temporary.c_str());
  return ok;
}
