// The parser fuzz targets: each feeds one input (bytes as the server or a file could send them)
// to one parser. A crash, a sanitizer report or a broken check ends the program.
#pragma once

#include <string>
#include <vector>

namespace fuzz {

struct Target {
  const char* name;
  void (*run)(const std::string& input);
  std::vector<std::string> (*seeds)();   // the seed corpus
  std::vector<std::string> tokens;        // pieces the mutations insert
  size_t maxLength;                       // mutants are cut to this
};

const std::vector<Target>& Targets();
// The targets of the business windows (windows.cpp), in the program that has the terminal
// (fuzz_windows; Targets() holds them there).
std::vector<Target> WindowTargets();

// A check of a target: on failure the input is kept and the program ends.
void Check(bool ok, const char* what);

// The text files of the simulator's default scenario, in GBK as the server sends them.
std::vector<std::string> ScenarioTexts();

}  // namespace fuzz
