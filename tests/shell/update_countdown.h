// The update window's countdown for the length of a test: 0 starts the download as soon as the
// login has shown the window.
#pragma once
#include "Update.h"

class TUpdateCountdown {
 public:
  explicit TUpdateCountdown(int seconds) : previous_(TUpdate::InitialCountdown) { TUpdate::InitialCountdown = seconds; }
  ~TUpdateCountdown() { TUpdate::InitialCountdown = previous_; }
  TUpdateCountdown(const TUpdateCountdown&) = delete;
  TUpdateCountdown& operator=(const TUpdateCountdown&) = delete;

 private:
  int previous_;
};
