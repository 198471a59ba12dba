// The error table loaded from its file, and the texts of the certificate operations' codes.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "Vesk.h"
#include "errortable.h"

namespace {
std::mutex lock;
bool loaded = false;
std::map<int, std::string>& table() {
  static std::map<int, std::string> t;
  return t;
}

// Filled on first use and const from then on, so DLLGetErrorDesc reads it without taking the lock.
const std::map<int, const char*>& certificateTexts() {
  static const std::map<int, const char*> t = {
      {-999, "文件打开失败"},
      {-998, "别名重复"},
      {-997, "请确认别名是否输入正确"},
      {-995, "请确认证书，密钥文件，密码是否输入正确"},
      {-994, "临时文件删除失败"},
      {-993, "文件读取失败"},
      {-992, "文件存储失败"},
      {-991, "临时文件存储失败"},
      {-990, "证书载入失败，请检查密码是否输入正确"},
      {-989, "修改密码失败"},
      {-988, "读取证书内容失败"},
      {-987, "证书载入失败，请检查密码是否输入正确"},
      {-986, "数据加密失败"},
      {-985, "数据解密失败"},
      {-984, "读取证书失败"},
      {-983, "生成key失败"},
  };
  return t;
}
}  // namespace

extern "C" {

// The first successful load is final: later calls return 1 without looking at path. A null path or
// a file that cannot be opened gives 0 and leaves loaded false, so another call can try again.
int LoadErrorFile(const char* path) {
  std::lock_guard g(lock);
  if (loaded) return 1;
  FILE* f = path ? std::fopen(path, "r") : nullptr;
  if (!f) return 0;
  vesk::ReadErrorTable(f, table());
  std::fclose(f);
  loaded = true;
  return 1;
}

// The table is filled at most once, so the returned pointer stays valid after the lock is
// released.
const char* GetErrorMessage(int code) {
  std::lock_guard g(lock);
  auto it = table().find(code);
  return it == table().end() ? "unknown error" : it->second.c_str();
}

// Null for a code without a text, such as -996, where GetErrorMessage would return a placeholder.
const char* DLLGetErrorDesc(int code) {
  auto it = certificateTexts().find(code);
  return it == certificateTexts().end() ? nullptr : it->second;
}

int CheckResult(int code) { return code >= 0; }

}  // extern "C"
