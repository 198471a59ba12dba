// Loading of the CA adapter library. The library is taken from the program's own folder (the
// folder of the running executable), never from the working directory.
#pragma once

#include "AnsiString.h"

// The adapter's file in the program folder.
extern const char* const CALibraryName;  // "libMardis.so"

class DLLLoader {
 public:
  DLLLoader() = default;
  DLLLoader(const DLLLoader&) = delete;
  DLLLoader& operator=(const DLLLoader&) = delete;
  ~DLLLoader();  // unloads the library

  // Loads the adapter from the folder through the transport library and binds its twelve
  // exports into the process-wide CASecurity; an export the library lacks stays empty. A library
  // loaded earlier is unloaded first. When the library cannot be loaded, shows the alert
  // "can't not find cadll", leaves every address empty and returns false.
  bool Load(const AnsiString& folder);
  void Unload();
  bool Loaded() const { return handle_ != nullptr; }

 private:
  void* handle_ = nullptr;
};

// The process-wide loader of the CA adapter.
extern DLLLoader CALoader;

// The folder of the running executable, without a trailing separator; empty when unknown.
AnsiString ProgramFolder();
