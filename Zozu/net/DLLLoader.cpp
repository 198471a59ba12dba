/*
 * Opens the CA adapter library and publishes its functions as addresses in the process-wide
 * CASec.Api. Load begins with Unload, so addresses from an earlier library never stand beside a
 * new handle. ProgramFolder works apart from the loader's state and reads the executable's path
 * from the kernel.
 */
#include "DLLLoader.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "CASecurity.h"
#include "Vesk.h"

const char* const CALibraryName = "libMardis.so";

DLLLoader CALoader;

namespace {

template <class F>
void Bind(void* module, const char* name, F& address) {
  address = reinterpret_cast<F>(dlsym(module, name));
}

}  // namespace

DLLLoader::~DLLLoader() { Unload(); }

void DLLLoader::Unload() {
  // The addresses point into the library's code, so they are emptied before dlclose can unmap it.
  CASec.Api = CAExports{};
  if (handle_ != nullptr) dlclose(handle_);
  handle_ = nullptr;
}

bool DLLLoader::Load(const AnsiString& folder) {
  Unload();
  handle_ = LoadDLL(CALibraryName, folder.c_str());
  if (handle_ == nullptr) {
    Alert("can't not find cadll");
    return false;
  }
  CAExports& api = CASec.Api;
  Bind(handle_, "Init", api.Init);
  Bind(handle_, "Close", api.Close);
  Bind(handle_, "Encrypt", api.Encrypt);
  Bind(handle_, "DESEncrypt", api.DESEncrypt);
  Bind(handle_, "Decrypt", api.Decrypt);
  Bind(handle_, "DESDecrypt", api.DESDecrypt);
  Bind(handle_, "Encode", api.Encode);
  Bind(handle_, "Decode", api.Decode);
  Bind(handle_, "ChangePassword", api.ChangePassword);
  Bind(handle_, "Sign", api.Sign);
  Bind(handle_, "VerifySign", api.VerifySign);
  Bind(handle_, "GetCertInfo", api.GetCertInfo);
  return true;
}

AnsiString ProgramFolder() {
  char path[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  // readlink writes no terminating zero; n alone bounds the text.
  if (n <= 0) return AnsiString();
  std::string exe(path, static_cast<size_t>(n));
  size_t slash = exe.rfind('/');
  if (slash == std::string::npos) return AnsiString();
  // Directly under the root the slash stays, since an empty result means the folder is unknown.
  return slash == 0 ? AnsiString("/") : AnsiString(exe.substr(0, slash));
}
