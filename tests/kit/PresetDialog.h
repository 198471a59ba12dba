// A save dialog of the tests: Execute answers the file name set in advance (cancelled when empty).
#pragma once

#include "Export.h"

class PresetDialog : public TSaveDialog {
 public:
  AnsiString answer;
  bool Execute(QWidget*) override {
    FileName = answer;
    return !answer.empty();
  }
};
