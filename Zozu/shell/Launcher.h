// Starting another program: the updater and, from the updater, the setup program. Programs are
// started by absolute path with their arguments as they stand, never through a shell. Tests
// put a recorder in place of the real starter.
#pragma once
#include <memory>
#include <vector>
#include "AnsiString.h"

class ProgramLauncher {
 public:
  virtual ~ProgramLauncher() = default;
  // Starts program (an absolute path) detached; false when it could not be started.
  virtual bool Start(const AnsiString& program, const std::vector<AnsiString>& arguments) = 0;
};

class DetachedLauncher : public ProgramLauncher {
 public:
  bool Start(const AnsiString& program, const std::vector<AnsiString>& arguments) override;
};

class RecordingLauncher : public ProgramLauncher {
 public:
  struct Started {
    AnsiString program;
    std::vector<AnsiString> arguments;
  };
  bool Start(const AnsiString& program, const std::vector<AnsiString>& arguments) override {
    started.push_back({program, arguments});
    return true;
  }
  std::vector<Started> started;
};

// Replaces the process-wide launcher and returns the previous one; null restores the real one.
std::shared_ptr<ProgramLauncher> SetProgramLauncher(std::shared_ptr<ProgramLauncher> launcher);
ProgramLauncher& CurrentProgramLauncher();
