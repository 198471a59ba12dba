// A spreadsheet program for tests: records every operation and fails the ones it is told to.
#pragma once

#include <QString>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "excel.h"

namespace excel {

class RecordingApplication : public Application {
 public:
  struct Log {
    std::vector<std::string> calls;                    // "Open", "SetCell", "PrintOut", "Close", "Quit"
    std::string path;                                  // of the last Open
    std::map<std::pair<int, int>, QString> cells;      // (row, column) -> text
    std::vector<std::pair<int, int>> order;            // cells in the order written
    std::string kept;                                  // what KeptFile tells after a PrintOut
  };
  // log outlives the application; failing names the operations that raise Error.
  explicit RecordingApplication(Log& log, std::set<std::string> failing = {})
      : log_(log), failing_(std::move(failing)) {}

  void Open(const std::string& path) override {
    Call("Open");
    log_.path = path;
  }
  void SetCell(int row, int column, const QString& text) override {
    Call("SetCell");
    log_.cells[{row, column}] = text;
    log_.order.emplace_back(row, column);
  }
  void PrintOut() override {
    Call("PrintOut");
    printed_ = true;
  }
  std::string KeptFile() const override { return printed_ ? log_.kept : std::string(); }
  void Close() override { Call("Close"); }
  void Quit() override { log_.calls.push_back("Quit"); }

 private:
  void Call(const char* name) {
    log_.calls.push_back(name);
    if (failing_.count(name)) throw Error(std::string(name) + " failed");
  }
  Log& log_;
  std::set<std::string> failing_;
  bool printed_ = false;
};

}  // namespace excel
