// What the message boxes of a step said, from the recorder a test installed.
#pragma once

#include <exception>
#include <functional>

#include "Messages.h"

namespace testboxes {

// The text of the last box the recorder took; empty when none.
inline AnsiString LastText(const RecordingMessageService& boxes) {
  return boxes.Boxes().empty() ? AnsiString() : boxes.Boxes().back().text;
}

// What a step was refused with: the message it threw, else the last box it raised (the
// recorder is cleared first, so an earlier box does not count).
inline AnsiString Refusal(RecordingMessageService& boxes, const std::function<void()>& step) {
  boxes.Clear();
  try {
    step();
  } catch (const std::exception& e) {
    return ExceptionMessage(e);
  }
  return LastText(boxes);
}

}  // namespace testboxes
